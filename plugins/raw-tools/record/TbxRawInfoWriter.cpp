/*
 * Turns a record into the text of its ISP information file: one common section, then a numbered
 * section for each exposure position. Save joins the two texts in memory and hands them to the
 * atomic writer in one call. Both texts take the frame offset from the record, so the offset named
 * in the common section and the section numbers agree.
 */
#include "record/TbxRawInfoWriter.h"

#include "names/TbxRawNames.h"
#include "record/TbxRawFileInst.h"

#include "util/TbxAtomicWriter.h"

namespace RawTools {

namespace {

// The stored WDR_Mode of each mode index; modes 1 to 4 are stored as linear.
constexpr quint32 kStoredWdrMode[kWdrModeCount] = {0, 0, 0, 0, 0, 3, 6, 9};

// The key is put in before the value, so a key must not hold a percent sign with a digit: the
// second arg would replace it.
QString Line(const char *key, quint64 value) { return QStringLiteral("%1=%2\n").arg(QLatin1String(key)).arg(value); }

} // namespace

QString TbxRawInfoWriter::CommonBlock(const TbxRawFileInst &record)
{
    QString text = QStringLiteral("[common]\n");
    text += Line("Width", record.basic.width);
    text += Line("Height", record.basic.height);
    text += Line("Bits", BitsOf(record.basic.bitDepth));
    text += QStringLiteral("Bayer=%1\n").arg(NameAt(BayerNames(), record.bayer));
    text += Line("SensorID", 0);
    text += Line("Sensor_Mode", 0);
    text += Line("BlackLevel_R", record.blackLevel[0]);
    text += Line("BlackLevel_Gr", record.blackLevel[1]);
    text += Line("BlackLevel_Gb", record.blackLevel[2]);
    text += Line("BlackLevel_B", record.blackLevel[3]);
    // The range test comes before the table lookup, so a mode outside the table is stored as 0.
    // Mode 6, for example, is stored as 6 and mode 7 as 9.
    text += Line("WDR_Mode", record.wdrMode < kWdrModeCount ? kStoredWdrMode[record.wdrMode] : 0);
    text += QStringLiteral("FrameOffset=%1\n\n").arg(record.GetFrameOffset());
    return text;
}

QString TbxRawInfoWriter::FrameBlocks(const TbxRawFileInst &record)
{
    QString text;
    const quint32 offset = record.GetFrameOffset();
    const quint32 positions = record.PositionCount();
    QString unused;
    // Positions count exposures, not frames: 3 frames of 2 exposures give 6 sections.
    for (quint32 p = 0; p < positions; ++p) {
        TbxRawFrameInfo info;
        // A position that cannot be read still gets its section, filled with zeros, so the
        // numbering has no gap.
        if (!record.GetFrameInfo(p, info, unused))
            info = TbxRawFrameInfo();
        // With an offset of 100, position 3 becomes Frame103. The sum is taken in 64 bits, so a
        // large offset does not wrap.
        text += QStringLiteral("[Frame%1]\n").arg(quint64(p) + offset);
        text += Line("VC_Number", 0);
        text += Line("F_Number", 0);
        text += Line("ISO", info.iso);
        const struct {
            const char *key;
            const quint32 *words;
        } indexed[] = {{"Exposure_Time", info.expTime}, {"ISP_D_Gain", info.ispDGain}, {"A_Gain", info.aGain},
                       {"D_Gain", info.dGain}};
        for (const auto &value : indexed) {
            for (int e = 0; e < 4; ++e)
                text += QStringLiteral("%1_%2=%3\n").arg(QLatin1String(value.key)).arg(e).arg(value.words[e]);
        }
        for (int r = 0; r < 3; ++r)
            text += QStringLiteral("Ratio_%1=%2\n").arg(r).arg(info.ratio[r]);
        text += Line("Isp_NR_Strength", 0);
        text += QStringLiteral("Pts=0\n\n");
    }
    return text;
}

bool TbxRawInfoWriter::Save(const TbxRawFileInst &record, const QString &path, QString *error)
{
    const QString text = CommonBlock(record) + FrameBlocks(record);
    return TbxAtomicWriter::Write(path, text.toUtf8(), error);
}

} // namespace RawTools
