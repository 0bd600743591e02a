/*
 * Translates the small indexes kept in a RAW record into display names, exposure counts and sample
 * bits, and maps an ISP value to its page, group and member in the register table. The order of
 * the name lists is a contract: the record code searches them and stores the position it finds, so
 * ExposuresOf and BitsOf have to change together with the lists. Unknown indexes and platforms get
 * a fallback result instead of an error.
 */
#include "names/TbxRawNames.h"

#include "names/TbxNameTables.h"

#include <array>

namespace RawTools {

namespace {

// The two spellings in group and member are picked by column: 0 for platform 0, 1 for platform 1.
// The page is shared by both.
struct NamePair {
    RegisterValue value;
    const QString *page;
    std::array<const char *, 2> group;
    std::array<const char *, 2> member;
};

const NamePair kRegisterNames[] = {
    {RegisterValue::ExposureTime, &TBX_PAGE_EXPOSURE_ATTR, {"ISP_ME_ATTR_S", "isp_me_attr"}, {"u32ExpTime", "exp_time"}},
    {RegisterValue::AnalogueGain, &TBX_PAGE_EXPOSURE_ATTR, {"ISP_ME_ATTR_S", "isp_me_attr"}, {"u32AGain", "a_gain"}},
    {RegisterValue::DigitalGain, &TBX_PAGE_EXPOSURE_ATTR, {"ISP_ME_ATTR_S", "isp_me_attr"}, {"u32DGain", "d_gain"}},
    {RegisterValue::IspDigitalGain, &TBX_PAGE_EXPOSURE_ATTR, {"ISP_ME_ATTR_S", "isp_me_attr"},
     {"u32ISPDGain", "isp_d_gain"}},
    {RegisterValue::WdrRatio, &TBX_PAGE_WDR_EXPOSURE_ATTR, {"ISP_WDR_EXPOSURE_ATTR_S", "isp_wdr_exposure_attr"},
     {"au32ExpRatio", "exp_ratio"}},
    {RegisterValue::BlackLevel, &TBX_PAGE_ISP_INFO, {"ISP_BLACK_LEVEL_S", "isp_inner_state_info"},
     {"au16BlackLevel", "black_level_actual"}},
    {RegisterValue::Iso, &TBX_PAGE_EXPOSURE_INFO, {"ISP_EXP_INFO_S", "isp_exp_info"}, {"u32ISO", "iso"}},
};

} // namespace

const QStringList &WdrModeNames()
{
    static const QStringList names = {QStringLiteral("Linear"),     QStringLiteral("WDR(VCNum0)"),
                                      QStringLiteral("WDR(VCNum1)"), QStringLiteral("WDR(VCNum2)"),
                                      QStringLiteral("WDR(VCNum3)"), QStringLiteral("WDR(2in1)"),
                                      QStringLiteral("WDR(3in1)"),   QStringLiteral("WDR(4in1)")};
    return names;
}

const QStringList &BitDepthNames()
{
    static const QStringList names = {QStringLiteral("8bits"), QStringLiteral("10bits"), QStringLiteral("12bits"),
                                      QStringLiteral("16bits")};
    return names;
}

const QStringList &BayerNames()
{
    static const QStringList names = {QStringLiteral("RGGB"), QStringLiteral("GRBG"), QStringLiteral("GBRG"),
                                      QStringLiteral("BGGR")};
    return names;
}

QString NameAt(const QStringList &names, quint32 index)
{
    return index < quint32(names.size()) ? names.at(int(index)) : QString();
}

quint32 ExposuresOf(quint32 modeIndex)
{
    // Modes 5 to 7 hold index minus 3 exposures: "WDR(3in1)" sits at index 6 and gives 3. The
    // VCNum modes 1 to 4 fall to the default, one exposure.
    switch (modeIndex) {
    case 5:
        return 2;
    case 6:
        return 3;
    case 7:
        return 4;
    default:
        return 1;
    }
}

quint32 BitsOf(quint32 bitDepthIndex)
{
    static constexpr quint32 kBits[kBitDepthCount] = {8, 10, 12, 16};
    return bitDepthIndex < kBitDepthCount ? kBits[bitDepthIndex] : 8;
}

RegisterPath RegisterNames(RegisterValue value, qint32 platform)
{
    RegisterPath path;
    for (const NamePair &pair : kRegisterNames) {
        if (pair.value != value)
            continue;
        int column = platform;
        // ISO accepts every platform: platform 3 uses column 1 here, while the other values leave
        // below with valid still false.
        if (value == RegisterValue::Iso)
            column = platform == 0 ? 0 : 1;
        if (column != 0 && column != 1)
            return path;
        path.page = *pair.page;
        path.group = QString::fromLatin1(pair.group[size_t(column)]);
        path.member = QString::fromLatin1(pair.member[size_t(column)]);
        path.valid = true;
        return path;
    }
    return path;
}

} // namespace RawTools
