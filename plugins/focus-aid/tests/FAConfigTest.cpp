// AF configuration files packed into the 276-byte record, against a record the test builds from
// the layout of the board's structures.
#include "config/TbxFAConfigManager.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Record = std::array<std::uint8_t, TbxFAConfig::SIZE>;

struct Key {
    QString section;
    QString key;
    int offset; // in the record
    int width;
};

// Every key of the file with its place in the record, in the board's layout.
std::vector<Key> Layout()
{
    std::vector<Key> keys;
    auto add = [&](const QString &section, const QString &prefix, int base,
                   std::initializer_list<std::tuple<const char *, int, int>> fields) {
        for (const auto &[name, offset, width] : fields)
            keys.push_back({section, prefix + QLatin1String(name), base + offset, width});
    };
    add(QStringLiteral("ISP_AF_CFG_S"), QString(), 0,
        {{"stConfig.bEnable", 0, 4},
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
         {"stConfig.u16HighLumaTh", 60, 2}});
    for (int filter : {0, 1}) {
        add(QStringLiteral("ISP_AF_H_PARAM_S_IIR%1").arg(filter), QStringLiteral("stHParam_IIR%1.").arg(filter),
            64 + 64 * filter,
            {{"bNarrowBand", 0, 4},       {"abIIREn_0", 4, 4},         {"abIIREn_1", 8, 4},
             {"abIIREn_2", 12, 4},        {"u8IIRShift", 16, 1},       {"as16IIRGain_0", 18, 2},
             {"as16IIRGain_1", 20, 2},    {"as16IIRGain_2", 22, 2},    {"as16IIRGain_3", 24, 2},
             {"as16IIRGain_4", 26, 2},    {"as16IIRGain_5", 28, 2},    {"as16IIRGain_6", 30, 2},
             {"au16IIRShift_0", 32, 2},   {"au16IIRShift_1", 34, 2},   {"au16IIRShift_2", 36, 2},
             {"au16IIRShift_3", 38, 2},   {"stLd.bLdEn", 40, 4},       {"stLd.u16ThLow", 44, 2},
             {"stLd.u16GainLow", 46, 2},  {"stLd.u16SlpLow", 48, 2},   {"stLd.u16ThHigh", 50, 2},
             {"stLd.u16GainHigh", 52, 2}, {"stLd.u16SlpHigh", 54, 2},  {"stCoring.u16Th", 56, 2},
             {"stCoring.u16Slp", 58, 2},  {"stCoring.u16Lmt", 60, 2}});
    }
    for (int filter : {0, 1}) {
        add(QStringLiteral("ISP_AF_V_PARAM_S_FIR%1").arg(filter), QStringLiteral("stVParam_FIR%1.").arg(filter),
            192 + 36 * filter,
            {{"as16FIRH_0", 0, 2},       {"as16FIRH_1", 2, 2},        {"as16FIRH_2", 4, 2},
             {"as16FIRH_3", 6, 2},       {"as16FIRH_4", 8, 2},        {"stLd.bLdEn", 12, 4},
             {"stLd.u16ThLow", 16, 2},   {"stLd.u16GainLow", 18, 2},  {"stLd.u16SlpLow", 20, 2},
             {"stLd.u16ThHigh", 22, 2},  {"stLd.u16GainHigh", 24, 2}, {"stLd.u16SlpHigh", 26, 2},
             {"stCoring.u16Th", 28, 2},  {"stCoring.u16Slp", 30, 2},  {"stCoring.u16Lmt", 32, 2}});
    }
    add(QStringLiteral("ISP_AF_FV_PARAM_S"), QString(), 264,
        {{"stFVParam.u16AccShiftY", 0, 2},
         {"stFVParam.au16AccShiftH_0", 2, 2},
         {"stFVParam.au16AccShiftH_1", 4, 2},
         {"stFVParam.au16AccShiftV_0", 6, 2},
         {"stFVParam.au16AccShiftV_1", 8, 2},
         {"stFVParam.u16HlCntShift", 10, 2}});
    return keys;
}

void Put(Record &record, const Key &key, std::uint32_t value)
{
    for (int i = 0; i < key.width; ++i)
        record[size_t(key.offset + i)] = std::uint8_t(value >> (8 * i));
}

Record Loaded()
{
    Record record{};
    TbxFAConfigManager::GetInstance()->GetConfig(record.data());
    return record;
}

class FAConfig : public ::testing::Test
{
protected:
    // Writes an INI file of the sections with the texts; keys in file order.
    QString Write(const std::vector<std::pair<const Key *, QString>> &values, const QString &name = "af.ini")
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream out(&file);
        QString section;
        for (const auto &[key, text] : values) {
            if (key->section != section) {
                section = key->section;
                out << '[' << section << "]\r\n";
            }
            out << key->key << '=' << text << "\r\n";
        }
        return path;
    }

    const Key *Find(const QString &name) const
    {
        for (const Key &key : layout)
            if (key.key == name)
                return &key;
        ADD_FAILURE() << name.toStdString();
        return &layout.front();
    }

    QTemporaryDir dir;
    const std::vector<Key> layout = Layout();
};

TEST_F(FAConfig, AFullFileFillsEveryFieldAndLeavesThePadding)
{
    EXPECT_EQ(Loaded(), Record{}) << "nothing loaded yet";
    ASSERT_EQ(layout.size(), 110u);
    Record expected{};
    std::vector<std::pair<const Key *, QString>> values;
    std::uint32_t seed = 0x9E3779B9u;
    for (const Key &key : layout) {
        seed = seed * 1664525u + 1013904223u;
        const std::uint32_t value = seed >> (32 - 8 * key.width);
        Put(expected, key, value);
        // Every other value in hexadecimal.
        values.push_back({&key, (&key - layout.data()) % 2 ? QStringLiteral("0x%1").arg(value, 0, 16)
                                                           : QString::number(qint32(value))});
    }
    TbxFAConfigManager &manager = *TbxFAConfigManager::GetInstance();
    const QString path = Write(values);
    ASSERT_TRUE(manager.LoadFile(path)) << manager.GetLastError().toStdString();
    EXPECT_EQ(manager.GetPath(), path);
    EXPECT_EQ(Loaded(), expected);
    for (int padding : {46, 47, 58, 59, 62, 63, 64 + 17, 64 + 62, 128 + 63, 192 + 10, 192 + 35, 228 + 11})
        EXPECT_EQ(Loaded()[size_t(padding)], 0) << padding;

    // A path that does not exist keeps the record and the path.
    EXPECT_FALSE(manager.LoadFile(dir.filePath(QStringLiteral("missing.ini"))));
    EXPECT_EQ(manager.GetLastError(), QStringLiteral("Failed to load the input INI file!"));
    EXPECT_EQ(Loaded(), expected);
    EXPECT_EQ(manager.GetPath(), path);
}

TEST_F(FAConfig, ValuesAreReadAsTheirTextSays)
{
    const struct {
        const char *key;
        const char *text;
        int offset;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"stConfig.u16Hwnd", "0x11", 4, {0x11, 0}},
        {"stConfig.u16Hwnd", "17", 4, {0x11, 0}},
        {"stConfig.u16Hwnd", "0X11", 4, {0, 0}},
        {"stConfig.u16Hwnd", "seven", 4, {0, 0}},
        {"stConfig.u16Hwnd", "", 4, {0, 0}},
        {"stHParam_IIR0.as16IIRGain_0", "-5", 82, {0xFB, 0xFF}},
        {"stConfig.stRawCfg.GammaGainLimit", "300", 44, {44, 0}},
        {"stConfig.bEnable", "0xFFFFFFFE", 0, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"stConfig.bEnable", "0x100000000", 0, {0, 0, 0, 0}},
        {"stConfig.bEnable", "-1", 0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"stVParam_FIR1.stCoring.u16Lmt", "0x12345", 228 + 32, {0x45, 0x23}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        const QString path = Write({{Find(QLatin1String(c.key)), QLatin1String(c.text)}});
        ASSERT_TRUE(TbxFAConfigManager::GetInstance()->LoadFile(path));
        const Record record = Loaded();
        EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + c.offset, record.begin() + c.offset + int(c.bytes.size())),
                  c.bytes);
    }
}

TEST_F(FAConfig, AFileWithOneKeyLoadsAsZerosAndThatKey)
{
    ASSERT_TRUE(TbxFAConfigManager::GetInstance()->LoadFile(
        Write({{Find(QStringLiteral("stHParam_IIR1.stLd.u16ThHigh")), QStringLiteral("7")}})));
    ASSERT_TRUE(TbxFAConfigManager::GetInstance()->LoadFile(
        Write({{Find(QStringLiteral("stConfig.bEnable")), QStringLiteral("1")}})));
    Record expected{};
    expected[0] = 1;
    EXPECT_EQ(Loaded(), expected) << "each load writes every part it reads";
}

} // namespace
