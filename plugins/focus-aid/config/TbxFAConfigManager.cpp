#include "config/TbxFAConfigManager.h"

#include "boundscheck.h"

#include <QFile>
#include <QSettings>

#include <cstdint>

namespace {

using Field = TbxFAConfigManager::Field;

const Field CFG_FIELDS[] = {
    {"stConfig.bEnable", 0, 4},
    {"stConfig.u16Hwnd", 4, 2},
    {"stConfig.u16Vwnd", 6, 2},
    {"stConfig.enPeakMode", 8, 4},
    {"stConfig.enSquMode", 12, 4},
    {"stConfig.stCrop.bEnable", 16, 4},
    {"stConfig.stCrop.u16X", 20, 2},
    {"stConfig.stCrop.u16Y", 22, 2},
    {"stConfig.stCrop.u16W", 24, 2},
    {"stConfig.stCrop.u16H", 26, 2},
    {"stConfig.feCrop.bEnable", 28, 4},
    {"stConfig.feCrop.u16X", 32, 2},
    {"stConfig.feCrop.u16Y", 34, 2},
    {"stConfig.feCrop.u16W", 36, 2},
    {"stConfig.feCrop.u16H", 38, 2},
    {"stConfig.enStatisticsPos", 40, 4},
    {"stConfig.stRawCfg.GammaGainLimit", 44, 1},
    {"stConfig.stRawCfg.GammaValue", 45, 1},
    {"stConfig.stRawCfg.enPattern", 48, 4},
    {"stConfig.stPreFltCfg.bEn", 52, 4},
    {"stConfig.stPreFltCfg.u16strength", 56, 2},
    {"stConfig.u16HighLumaTh", 60, 2},
};

const Field H_FIELDS[] = {
    {"bNarrowBand", 0, 4},        {"abIIREn_0", 4, 4},          {"abIIREn_1", 8, 4},
    {"abIIREn_2", 12, 4},         {"u8IIRShift", 16, 1},        {"as16IIRGain_0", 18, 2},
    {"as16IIRGain_1", 20, 2},     {"as16IIRGain_2", 22, 2},     {"as16IIRGain_3", 24, 2},
    {"as16IIRGain_4", 26, 2},     {"as16IIRGain_5", 28, 2},     {"as16IIRGain_6", 30, 2},
    {"au16IIRShift_0", 32, 2},    {"au16IIRShift_1", 34, 2},    {"au16IIRShift_2", 36, 2},
    {"au16IIRShift_3", 38, 2},    {"stLd.bLdEn", 40, 4},        {"stLd.u16ThLow", 44, 2},
    {"stLd.u16GainLow", 46, 2},   {"stLd.u16SlpLow", 48, 2},    {"stLd.u16ThHigh", 50, 2},
    {"stLd.u16GainHigh", 52, 2},  {"stLd.u16SlpHigh", 54, 2},   {"stCoring.u16Th", 56, 2},
    {"stCoring.u16Slp", 58, 2},   {"stCoring.u16Lmt", 60, 2},
};

const Field V_FIELDS[] = {
    {"as16FIRH_0", 0, 2},        {"as16FIRH_1", 2, 2},        {"as16FIRH_2", 4, 2},
    {"as16FIRH_3", 6, 2},        {"as16FIRH_4", 8, 2},        {"stLd.bLdEn", 12, 4},
    {"stLd.u16ThLow", 16, 2},    {"stLd.u16GainLow", 18, 2},  {"stLd.u16SlpLow", 20, 2},
    {"stLd.u16ThHigh", 22, 2},   {"stLd.u16GainHigh", 24, 2}, {"stLd.u16SlpHigh", 26, 2},
    {"stCoring.u16Th", 28, 2},   {"stCoring.u16Slp", 30, 2},  {"stCoring.u16Lmt", 32, 2},
};

const Field FV_FIELDS[] = {
    {"stFVParam.u16AccShiftY", 0, 2},    {"stFVParam.au16AccShiftH_0", 2, 2}, {"stFVParam.au16AccShiftH_1", 4, 2},
    {"stFVParam.au16AccShiftV_0", 6, 2}, {"stFVParam.au16AccShiftV_1", 8, 2}, {"stFVParam.u16HlCntShift", 10, 2},
};

// Record offsets of the parts.
constexpr int CFG_OFFSET = 0;
constexpr int H_IIR0_OFFSET = 64;
constexpr int H_IIR1_OFFSET = 128;
constexpr int V_FIR0_OFFSET = 192;
constexpr int V_FIR1_OFFSET = 228;
constexpr int FV_OFFSET = 264;

// The low width bytes of value, little-endian.
void Store(std::uint8_t *at, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        at[i] = std::uint8_t(value >> (8 * i));
}

// A text holding "0x" is hexadecimal, any other decimal; the 32 bits of the number, signed or
// unsigned, and 0 when the text is none.
int Convert(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, text.contains(QLatin1String("0x")) ? 16 : 10);
    if (!ok || value < qlonglong(INT32_MIN) || value > qlonglong(UINT32_MAX))
        return 0;
    return int(std::uint32_t(value));
}

TbxFAConfigManager instance;

} // namespace

TbxFAConfigManager *TbxFAConfigManager::GetInstance() { return &instance; }

TbxFAConfigManager::TbxFAConfigManager() = default;

TbxFAConfigManager::~TbxFAConfigManager() = default;

bool TbxFAConfigManager::LoadFile(const QString &path)
{
    {
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            m_lastError = QStringLiteral("Failed to load the input INI file!");
            return false;
        }
    }
    m_path = path;
    QSettings settings(m_path, QSettings::IniFormat);
    return ReadCfg(settings) && ReadHIir0(settings) && ReadHIir1(settings) && ReadVFir0(settings) &&
           ReadVFir1(settings) && ReadFvParam(settings);
}

void TbxFAConfigManager::GetConfig(void *destination) const
{
    memcpy_s(destination, TbxFAConfig::SIZE, m_record.bytes.data(), TbxFAConfig::SIZE);
}

bool TbxFAConfigManager::ReadValue(QSettings &settings, const QString &section, const QString &key, int *out)
{
    settings.beginGroup(section);
    const QString text = settings.value(key).toString();
    settings.endGroup();
    *out = Convert(text.trimmed());
    return true;
}

template <std::size_t N>
bool TbxFAConfigManager::ReadSection(QSettings &settings, const char *section, const char *prefix,
                                     const Field (&fields)[N], int partOffset)
{
    int values[N] = {};
    for (std::size_t i = 0; i < N; ++i) {
        const QString key = QLatin1String(prefix) + QLatin1String(fields[i].key);
        if (!ReadValue(settings, QLatin1String(section), key, &values[i])) {
            m_lastError = QStringLiteral("Failed to read arameter '%1'!").arg(key);
            return false;
        }
    }
    for (std::size_t i = 0; i < N; ++i)
        Store(m_record.bytes.data() + partOffset + fields[i].offset, std::uint32_t(values[i]), fields[i].width);
    return true;
}

bool TbxFAConfigManager::ReadCfg(QSettings &settings)
{
    return ReadSection(settings, "ISP_AF_CFG_S", "", CFG_FIELDS, CFG_OFFSET);
}

bool TbxFAConfigManager::ReadHIir0(QSettings &settings)
{
    return ReadSection(settings, "ISP_AF_H_PARAM_S_IIR0", "stHParam_IIR0.", H_FIELDS, H_IIR0_OFFSET);
}

bool TbxFAConfigManager::ReadHIir1(QSettings &settings)
{
    return ReadSection(settings, "ISP_AF_H_PARAM_S_IIR1", "stHParam_IIR1.", H_FIELDS, H_IIR1_OFFSET);
}

bool TbxFAConfigManager::ReadVFir0(QSettings &settings)
{
    return ReadSection(settings, "ISP_AF_V_PARAM_S_FIR0", "stVParam_FIR0.", V_FIELDS, V_FIR0_OFFSET);
}

bool TbxFAConfigManager::ReadVFir1(QSettings &settings)
{
    return ReadSection(settings, "ISP_AF_V_PARAM_S_FIR1", "stVParam_FIR1.", V_FIELDS, V_FIR1_OFFSET);
}

bool TbxFAConfigManager::ReadFvParam(QSettings &settings)
{
    return ReadSection(settings, "ISP_AF_FV_PARAM_S", "", FV_FIELDS, FV_OFFSET);
}
