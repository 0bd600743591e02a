#include "paramviews/TbxSharpenHeader.h"

#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <cmath>

namespace {

// The member names that steer the text, by platform.
struct SharpenMembers
{
    const char *group;
    const char *enable;
    const char *opType;
    const char *manual;
    const char *automatic;
    const char *leftOut;
};

const SharpenMembers SHARPEN_ATTR_MEMBER_NAMES[3] = {
    {"ISP_SHARPEN_ATTR_S", "bEnable", "enOpType", "stManual", "stAuto", "WeakDetailGain"},
    {"isp_sharpen_attr", "enable", "op_type", "manual_attr", "auto_attr", "weak_detail_gain"},
    {"", "", "", "", "", ""},
};

#define SHARPEN_ISO_LINE                                                                                              \
    "        /* ISO: 100,  200,  400,  800,  1600,  3200,  6400, 12800, 25600, 51200, 102400, 204800, 409600, "     \
    "819200,1638400, 3276800 */\n"

const char *const SHARPEN_HEADER_PIECES[TbxSharpenHeader::PIECES] = {
    "    /* u8SkinUmin */\n",
    "    /* u8SkinVmin */\n",
    "    /* u8SkinUmax */\n",
    "    /* u8SkinVmax */\n",
    "    {\n        /* au8LumaWgt[ISP_SHARPEN_LUMA_NUM] */\n        {\n",
    "        },\n        /* au16TextureStr[ISP_SHARPEN_GAIN_NUM] */\n        {\n",
    "        },\n        /* au16EdgeStr[ISP_SHARPEN_GAIN_NUM] */\n        {\n",
    "        },\n        /* u16TextureFreq */\n",
    "        /* u16EdgeFreq */\n",
    "        /* u8OverShoot */\n",
    "        /* u8UnderShoot */\n",
    "        /* u8shootSupStr */\n",
    "        /* u8shootSupAdj */\n",
    "        /* u8DetailCtrl */\n",
    "        /* u8DetailCtrlThr */\n",
    "        /* u8EdgeFiltStr */\n",
    "        /* u8EdgeFiltMaxCap */\n",
    "        /* u8RGain */\n",
    "        /* u8GGain */\n",
    "        /* u8BGain */\n",
    "        /* u8SkinGain */\n",
    "        /* u16MaxSharpGain */\n",
    "    },\n    /* Auto Para */\n    {\n        /* au16LumaWgt[ISP_SHARPEN_GAIN_NUM][ISP_AUTO_ISO_STRENGTH_NUM] */\n"
    SHARPEN_ISO_LINE "        {\n",
    "        },\n        /* au16TextureStr[ISP_SHARPEN_GAIN_NUM][ISP_AUTO_ISO_STRENGTH_NUM] */\n" SHARPEN_ISO_LINE
    "        {\n",
    "        },\n        /* au16EdgeStr[ISP_SHARPEN_GAIN_NUM][ISP_AUTO_ISO_STRENGTH_NUM] */\n" SHARPEN_ISO_LINE
    "        {\n",
    "        },\n        /* au16TextureFreq[ISP_AUTO_ISO_STRENGTH_NUM] */\n" SHARPEN_ISO_LINE,
    "        /* au16EdgeFreq[ISP_AUTO_ISO_STRENGTH_NUM] */\n",
    "        /* au8OverShoot[ISP_AUTO_ISO_STRENGTH_NUM] */\n",
    "        /* au8UnderShoot[ISP_AUTO_ISO_STRENGTH_NUM] */\n",
    "        /* au8ShootSupStr[ISP_AUTO_ISO_STRENGTH_NUM] */\n",
    "        /* au8ShootSupAdj[ISP_AUTO_ISO_STRENGTH_NUM] */\n",
    "        /* au8DetailCtrl[ISP_AUTO_ISO_STRENGTH_NUM] */\n",
    "        /* au8DetailCtrlThr[ISP_AUTO_ISO_STRENGTH_NUM] */\n",
    "        /* au8EdgeFiltStr[ISP_AUTO_ISO_STRENGTH_NUM] */\n",
    "        /* au8EdgeFiltMaxCap[ISP_AUTO_ISO_STRENGTH_NUM] */\n",
    "        /* au8RGain[ISP_AUTO_ISO_STRENGTH_NUM] */\n",
    "        /* au8GGain[ISP_AUTO_ISO_STRENGTH_NUM] */\n",
    "        /* au8BGain[ISP_AUTO_ISO_STRENGTH_NUM] */\n",
    "        /* au8SkinGain[ISP_AUTO_ISO_STRENGTH_NUM] */\n",
    "        /* au16MaxSharpGain[ISP_AUTO_ISO_STRENGTH_NUM] */\n",
};

#undef SHARPEN_ISO_LINE

constexpr int ROW = 16;

QString Whole(double value)
{
    return std::isfinite(value) ? QString::number(qint64(std::trunc(value))) : QStringLiteral("0");
}

// Rows of 16 values after eleven blanks, comma after all but the last value.
void AppendManualArray(QString &text, const TbxRegItem &item)
{
    const quint32 count = item.GetElementCount();
    for (quint32 e = 0; e < count; ++e) {
        if (e % ROW == 0)
            text += QString(11, QLatin1Char(' '));
        text += QLatin1Char(' ') + Whole(item.GetValue(e));
        if (e + 1 < count)
            text += QLatin1Char(',');
        if (e % ROW == ROW - 1)
            text += QLatin1Char('\n');
    }
}

// Rows of 16 values in braces; the last row of a two-dimensional array closes without a comma.
void AppendAutoArray(QString &text, const TbxRegItem &item)
{
    const quint32 count = item.GetElementCount();
    for (quint32 e = 0; e < count; ++e) {
        if (e % ROW == 0)
            text += count <= quint32(ROW) ? QStringLiteral("        {") : QStringLiteral("            {");
        text += QLatin1Char(' ') + Whole(item.GetValue(e));
        if ((e + 1) % ROW != 0) {
            text += QLatin1Char(',');
        } else if (e + 1 == count && count > quint32(ROW)) {
            text += QStringLiteral("}\n");
            return;
        } else {
            text += QStringLiteral("},\n");
        }
    }
}

const SharpenMembers *Members(int platform)
{
    return platform == 0 || platform == 1 ? &SHARPEN_ATTR_MEMBER_NAMES[platform] : nullptr;
}

} // namespace

QString TbxSharpenHeader::GroupId(int platform)
{
    const SharpenMembers *members = Members(platform);
    return members ? QLatin1String(members->group) : QString();
}

QString TbxSharpenHeader::Piece(int w)
{
    return w >= 0 && w < PIECES ? QLatin1String(SHARPEN_HEADER_PIECES[w]) : QString();
}

QString TbxSharpenHeader::Text(const TbxRegGroup &group, int platform)
{
    const SharpenMembers *members = Members(platform);
    if (!members)
        return QString();
    const QLatin1String manual(members->manual);
    const QLatin1String automatic(members->automatic);
    QString text = QStringLiteral("static const ISP_CMOS_SHARPEN_S g_stIspYuvSharpen = {\n");
    int w = 0;
    for (const TbxRegItem *item : group.GetItems()) {
        if (w >= PIECES)
            break;
        const QString &name = item->GetName();
        if (name == QLatin1String(members->enable) || name == QLatin1String(members->opType) ||
            name.contains(QLatin1String(members->leftOut)))
            continue;
        text += Piece(w);
        if (item->GetElementCount() <= 1) {
            const bool nested = name.contains(manual) || name.contains(automatic);
            text += (nested ? QStringLiteral("        ") : QStringLiteral("    ")) + Whole(item->GetValue(0)) +
                    QStringLiteral(",\n");
        } else if (name.contains(manual)) {
            AppendManualArray(text, *item);
        } else {
            AppendAutoArray(text, *item);
        }
        ++w;
    }
    text += QStringLiteral("\n    }\n};\n");
    return text;
}
