/*
 * Builds two texts from register items and curve points: a C header with eight gain tables and two
 * grid arrays, and a comma-separated list of control points. HeaderText puts each table together
 * through GainTableText, and LutText formats each point through FormatPoint. No state is kept.
 * Callers must pass non-null gain items with at least rows * cols elements and a scale other than
 * 0, since none of this is tested here.
 */
#include "paramviews/TbxMeshShadingText.h"

#include "curves/TbxCurveText.h"

#include "model/TbxRegItem.h"
#include "util/TbxWholeNumber.h"

#include <QStringList>

#include <cmath>

namespace {

// Indexed by channel, so the order must match the channel order of GainItems.
const char *const CHANNEL_COMMENTS[TbxMeshShadingText::CHANNELS] = {
    "        /* Channel RGain */\n",
    "        /* Channel GrRGain */\n",
    "        /* Channel GbRGain */\n",
    "        /* Channel BRGain */\n",
};

// NaN and infinities count as 0.
int Truncated(double value) { return std::isfinite(value) ? TbxWholeNumber::Trunc(value) : 0; }

QString GridValues(const TbxRegItem &item)
{
    QStringList values;
    // The values are printed as unsigned 32-bit numbers, so a negative one wraps: -1 becomes
    // 4294967295.
    for (quint32 i = 0; i < item.GetElementCount(); ++i)
        values << QString::number(quint32(qint64(Truncated(item.GetValue(i)))));
    return QStringLiteral("    {") + values.join(QStringLiteral(", ")) + QStringLiteral("},\n");
}

} // namespace

QString TbxMeshShadingText::GainTableText(const TbxRegItem &item, int rows, int cols)
{
    QString text = QStringLiteral("        {\r\n");
    for (int r = 0; r < rows; ++r) {
        text += QString(12, QLatin1Char(' '));
        // With 17 columns, row 1 starts at element 17. The comma after the last value is legal in
        // a C initializer.
        for (int c = 0; c < cols; ++c)
            text += QString::asprintf("%4d, ", Truncated(item.GetValue(quint32(r * cols + c))));
        text += QLatin1Char('\n');
    }
    text += QStringLiteral("        },\r\n");
    return text;
}

QString TbxMeshShadingText::HeaderText(const GainItems &gains, const TbxRegItem &xGrid, const TbxRegItem &yGrid,
                                       int rows, int cols)
{
    QString text = QStringLiteral("#ifndef __ALG_SHADINGLUT_INFO_H__\n#define __ALG_SHADINGLUT_INFO_H__\n\n"
                                  "#define ISP_LSC_LIGHT_NUM %1\n\n")
                       .arg(LIGHT_SOURCES);
    text += QStringLiteral("static SHADINGLUT_UNI_TABLE_S g_stCmosLscUniTable = \n{\n");
    text += QStringLiteral("    /* Mesh Grid Info: Width */\n") + GridValues(xGrid);
    text += QStringLiteral("    /* Mesh Grid Info: Height */\n") + GridValues(yGrid);
    text += QStringLiteral("};\n\n");
    text += QStringLiteral("static ISP_LSC_CABLI_TABLE_S g_stCmosLscTable[ISP_LSC_LIGHT_NUM] = \n{\n");
    for (int light = 0; light < LIGHT_SOURCES; ++light) {
        text += QStringLiteral("    /* Light Source %1 */\n    {\n").arg(light);
        for (int channel = 0; channel < CHANNELS; ++channel) {
            text += QLatin1String(CHANNEL_COMMENTS[channel]);
            // Light 1, channel 2 takes gain item 1 * 4 + 2 = 6.
            text += GainTableText(*gains[size_t(light * CHANNELS + channel)], rows, cols);
        }
        text += QStringLiteral("    },\n");
    }
    text += QStringLiteral("};\n");
    text += QStringLiteral("\n#endif   // __MESH_SHADING_CALIB_INFO_H__\n");
    return text;
}

QString TbxMeshShadingText::FormatPoint(double y, double scale, int saveType)
{
    if (saveType == TbxCurveText::SAVE_FLOAT)
        return QString::asprintf("%10.6f", y / scale);
    // Half rounds up, so 511.5 gives 512, or 0x00000200 in hex. The cap keeps the cast within int;
    // zero, negatives and NaN give 0.
    const int rounded = y > 0 ? int(std::fmin(y + 0.5, 2147483647.0)) : 0;
    return saveType == TbxCurveText::SAVE_HEX ? QString::asprintf("0x%08X", unsigned(rounded))
                                              : QString::asprintf("%10d", rounded);
}

QString TbxMeshShadingText::LutText(const std::vector<double> &ys, double scale, int saveType)
{
    QString text;
    for (size_t i = 0; i < ys.size(); ++i) {
        text += FormatPoint(ys[i], scale, saveType);
        // The last point gets no separator and thus no line break: 16 points make one line, and 17
        // break after the sixteenth comma.
        if (i + 1 < ys.size()) {
            text += QLatin1Char(',');
            if ((i + 1) % POINTS_PER_LINE == 0)
                text += QLatin1Char('\n');
        }
    }
    return text;
}
