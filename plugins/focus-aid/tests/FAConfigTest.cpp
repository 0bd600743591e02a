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

// Ties a key of the file to the bytes it fills, offset to offset + width - 1. isSigned only
// decides how a test writes the value in decimal, since the record holds the same bytes for -5 and
// 0xFFFB.
struct Key {
    QString section;
    QString key;
    int offset; // in the record
    int width;
    bool isSigned;
};

// Every key of the file with its place in the record, in the board's layout.
std::vector<Key> Layout()
{
    // The section bases add up to the record: 64 bytes of common settings, two filters of 64, two
    // of 36 and 12 at the end give 64 + 128 + 72 + 12 = 276.
    std::vector<Key> keys;
    auto add = [&](const QString &section, const QString &prefix, int base,
                   std::initializer_list<std::tuple<const char *, int, int>> fields) {
        // An offset counts from the start of its structure, so as16IIRGain_0 of the second IIR
        // filter lands at 128 + 18 = 146. Signed fields are recognised by as16 in the name; a
        // signed key without it would be written unsigned.
        for (const auto &[name, offset, width] : fields)
            keys.push_back({section, prefix + QLatin1String(name), base + offset, width,
                            QLatin1String(name).contains(QLatin1String("as16"))});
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
    // u8IIRShift takes the single byte 16 and the 16-bit gains begin at the even offset 18, which
    // leaves byte 17 as a gap. The last field ends at 62, and two more bytes fill the structure to
    // 64.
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
    // The five coefficients end at 10 but the 32-bit flag starts at 12, and the fields end at 34
    // of 36 bytes. Closing a gap would shift what follows: the second filter starts at 192 + 36 =
    // 228 and the last section at 264.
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
    // The lowest byte goes first whatever the host's byte order: 0x1234 with width 2 puts 0x34 at
    // the offset and 0x12 after it. Bits above the width are dropped.
    for (int i = 0; i < key.width; ++i)
        record[size_t(key.offset + i)] = std::uint8_t(value >> (8 * i));
}

// The largest code of a flag or a mode key; 0: the field's width.
std::uint32_t HighestCode(const QString &key)
{
    // Matching is by suffix, so one entry serves a field in several structures: bEnable covers the
    // main switch and both crops. A new 4-byte flag or mode needs an entry here, or the value
    // drawn for it in the full-file test spans all 32 bits.
    static const std::pair<const char *, std::uint32_t> codes[] = {
        {"bEnable", 1}, {".bEn", 1}, {"bNarrowBand", 1}, {"abIIREn_0", 1}, {"abIIREn_1", 1}, {"abIIREn_2", 1},
        {"bLdEn", 1}, {"enPeakMode", 1}, {"enSquMode", 1}, {"enStatisticsPos", 2}, {"enPattern", 3}};
    for (const auto &[suffix, highest] : codes)
        if (key.endsWith(QLatin1String(suffix)))
            return highest;
    return 0;
}

Record Loaded()
{
    // The array starts at zero, so a byte that GetConfig leaves alone compares as 0. GetConfig
    // gets a bare pointer, so the buffer must have all SIZE bytes.
    Record record{};
    TbxFAConfigManager::GetInstance()->GetConfig(record.data());
    return record;
}

// Each test has its own directory and layout, but the manager is one shared instance that the
// fixture does not reset, so a test must load what it compares.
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
        // On return the stream is destroyed before the file, which flushes the text and then
        // closes the file, so the contents are complete when the caller loads the path. Truncate
        // lets a test reuse a name without old lines remaining.
        return path;
    }

    const Key *Find(const QString &name) const
    {
        for (const Key &key : layout)
            if (key.key == name)
                return &key;
        // An unknown name fails the test without stopping it; the first key is returned so that
        // callers can dereference the result without a null check.
        ADD_FAILURE() << name.toStdString();
        return &layout.front();
    }

    QTemporaryDir dir;
    // Filled once and const, so the pointers handed out by Find, and the index computed from an
    // element's address, hold for the whole test.
    const std::vector<Key> layout = Layout();
};

TEST_F(FAConfig, AFullFileFillsEveryFieldAndLeavesThePadding)
{
    // Expects that no file has been loaded earlier in the process, because the manager is shared
    // between tests.
    EXPECT_EQ(Loaded(), Record{}) << "nothing loaded yet";
    ASSERT_EQ(layout.size(), 110u);
    Record expected{};
    std::vector<std::pair<const Key *, QString>> values;
    std::uint32_t seed = 0x9E3779B9u;
    for (const Key &key : layout) {
        // A linear congruential step; the unsigned product wraps at 32 bits by definition, so each
        // run and platform draws the same values.
        seed = seed * 1664525u + 1013904223u;
        const std::uint32_t highest = HighestCode(key.key);
        // Coded keys take the upper half modulo the number of codes, so a highest code of 2 gives
        // 0 to 2. Other keys take the top bits that fit: width 1 shifts by 24, width 2 by 16.
        const std::uint32_t value = highest > 0 ? (seed >> 16) % (highest + 1) : seed >> (32 - 8 * key.width);
        Put(expected, key, value);
        // Every other value in hexadecimal, the others in decimal, signed for a signed field.
        const QString decimal = key.isSigned ? QString::number(qint16(value)) : QString::number(value);
        values.push_back({&key, (&key - layout.data()) % 2 ? QStringLiteral("0x%1").arg(value, 0, 16) : decimal});
    }
    TbxFAConfigManager &manager = *TbxFAConfigManager::GetInstance();
    const QString path = Write(values);
    ASSERT_TRUE(manager.LoadFile(path)) << manager.GetLastError().toStdString();
    EXPECT_EQ(manager.GetPath(), path);
    EXPECT_EQ(Loaded(), expected);
    // The comparison above already covers these bytes, as expected stays 0 wherever no key is
    // placed; the loop names the padding byte that was written.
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
    // Offsets and bytes are literals, so these cases also check the layout table: 82 is 64 + 18
    // and 200 is 192 + 8. The second byte expected for GammaGainLimit belongs to GammaValue and
    // shows that a one-byte field does not spill over.
    const struct {
        const char *key;
        const char *text;
        int offset;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"stConfig.u16Hwnd", "0x11", 4, {0x11, 0}},
        {"stConfig.u16Hwnd", "17", 4, {0x11, 0}},
        {"stConfig.u16Hwnd", " 65535 ", 4, {0xFF, 0xFF}},
        {"stConfig.u16Hwnd", "18 ; the comment of a line", 4, {0x12, 0}},
        {"stConfig.u16Hwnd", "\"0x13\"", 4, {0x13, 0}},
        {"stHParam_IIR0.as16IIRGain_0", "-5", 82, {0xFB, 0xFF}},
        {"stHParam_IIR0.as16IIRGain_0", "0xFFFB", 82, {0xFB, 0xFF}},
        {"stHParam_IIR0.as16IIRGain_0", "0XFFFB", 82, {0xFB, 0xFF}},
        {"stHParam_IIR0.as16IIRGain_0", "-32768", 82, {0x00, 0x80}},
        {"stVParam_FIR0.as16FIRH_4", "32767", 200, {0xFF, 0x7F}},
        {"stConfig.stRawCfg.GammaGainLimit", "255", 44, {0xFF, 0}},
        {"stConfig.bEnable", "1", 0, {0x01, 0, 0, 0}},
        {"stConfig.bEnable", "0x1", 0, {0x01, 0, 0, 0}},
        {"stConfig.enStatisticsPos", "2", 40, {0x02, 0, 0, 0}},
        {"stConfig.stRawCfg.enPattern", "0x3", 48, {0x03, 0, 0, 0}},
        {"stVParam_FIR1.stCoring.u16Lmt", "0x1234", 228 + 32, {0x34, 0x12}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        const QString path = Write({{Find(QLatin1String(c.key)), QLatin1String(c.text)}});
        ASSERT_TRUE(TbxFAConfigManager::GetInstance()->LoadFile(path))
            << TbxFAConfigManager::GetInstance()->GetLastError().toStdString();
        const Record record = Loaded();
        // Only the bytes of the case are compared, not the rest of the record.
        EXPECT_EQ(std::vector<std::uint8_t>(record.begin() + c.offset, record.begin() + c.offset + int(c.bytes.size())),
                  c.bytes);
    }
}

// A load that fails keeps the record and the path of the load before it.
class FAConfigRefusal : public FAConfig
{
protected:
    // Loads a record that is not all zeros, with 9 at byte 6, so a refused load that cleared the
    // record would be noticed. The name kept.ini differs from the files loaded later, which makes
    // a changed path visible too.
    void SetUp() override
    {
        kept = Write({{Find(QStringLiteral("stConfig.u16Vwnd")), QStringLiteral("9")}}, QStringLiteral("kept.ini"));
        ASSERT_TRUE(manager.LoadFile(kept));
        before = Loaded();
    }

    // Checks all that a refusal must leave behind: the result, the full message, the old record
    // and the old path. It holds only while the load from SetUp is the last one that succeeded.
    void ExpectRefused(const QString &path, const QString &error)
    {
        EXPECT_FALSE(manager.LoadFile(path));
        EXPECT_EQ(manager.GetLastError().toStdString(), error.toStdString());
        EXPECT_EQ(Loaded(), before);
        EXPECT_EQ(manager.GetPath(), kept);
    }

    // Writes the bytes unchanged, so a case can hold mixed line ends, NULs and bytes that are not
    // text. The file closes on return, before the path is loaded.
    QString WriteText(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("refused.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    TbxFAConfigManager &manager = *TbxFAConfigManager::GetInstance();
    QString kept;
    Record before;
};

TEST_F(FAConfigRefusal, AValueThatIsNoNumberOfItsFieldIsRefusedWithTheKeyAndLine)
{
    // The range must be checked on the uncut number: 0x100000000 reduced to 32 bits would be 0 and
    // pass as a flag, and 70000 reduced to 16 bits would be 4464. For a signed field the wanted
    // range depends on the notation, as hexadecimal may give any 16-bit pattern up to 65535.
    const struct {
        const char *key;
        const char *text;
        const char *wanted;
    } cases[] = {
        {"stConfig.u16Hwnd", "seven", "a whole number from 0 to 65535"},
        {"stConfig.u16Hwnd", "17abc", "a whole number from 0 to 65535"},
        {"stConfig.u16Hwnd", "1.5", "a whole number from 0 to 65535"},
        {"stConfig.u16Hwnd", "nan", "a whole number from 0 to 65535"},
        {"stConfig.u16Hwnd", "1e3", "a whole number from 0 to 65535"},
        {"stConfig.u16Hwnd", "", "a whole number from 0 to 65535"},
        {"stConfig.u16Hwnd", "70000", "a whole number from 0 to 65535"},
        {"stConfig.u16Hwnd", "-1", "a whole number from 0 to 65535"},
        {"stVParam_FIR1.stCoring.u16Lmt", "0x12345", "a whole number from 0 to 65535"},
        {"stConfig.stRawCfg.GammaGainLimit", "300", "a whole number from 0 to 255"},
        {"stConfig.bEnable", "99999999999", "a whole number from 0 to 1"},
        {"stConfig.bEnable", "0x100000000", "a whole number from 0 to 1"},
        {"stConfig.bEnable", "-1", "a whole number from 0 to 1"},
        {"stConfig.bEnable", "2", "a whole number from 0 to 1"},
        {"stConfig.bEnable", "0xFFFFFFFF", "a whole number from 0 to 1"},
        {"stConfig.enPeakMode", "99", "a whole number from 0 to 1"},
        {"stConfig.enStatisticsPos", "1000", "a whole number from 0 to 2"},
        {"stConfig.stRawCfg.enPattern", "4", "a whole number from 0 to 3"},
        {"stHParam_IIR1.abIIREn_2", "7", "a whole number from 0 to 1"},
        {"stHParam_IIR0.as16IIRGain_0", "32768", "a whole number from -32768 to 32767"},
        {"stHParam_IIR0.as16IIRGain_0", "-32769", "a whole number from -32768 to 32767"},
        {"stHParam_IIR0.as16IIRGain_0", "0x10000", "a whole number from -32768 to 65535"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        // The bad value on the third line, after a good one of the first section.
        const Key *key = Find(QLatin1String(c.key));
        const QString path = Write({{Find(QStringLiteral("stConfig.enPeakMode")), QStringLiteral("1")}, {key, QLatin1String(c.text)}});
        const int line = key->section == layout.front().section ? 3 : 4;
        ExpectRefused(path, QStringLiteral("Failed to read arameter '%1'! %2, line %3, %1: \"%4\" is not %5.")
                                .arg(key->key, path)
                                .arg(line)
                                .arg(QLatin1String(c.text), QLatin1String(c.wanted)));
    }
    // A number followed by a NUL is no number.
    const Key *key = Find(QStringLiteral("stConfig.u16Hwnd"));
    // QString and std::string carry their length, so the NUL is written to the file and also
    // compared inside the message. Reading the text as a C string would end at the NUL and accept
    // 17.
    const QString nul = QStringLiteral("17") + QChar(0);
    const QString path = Write({{key, nul}});
    ExpectRefused(path, QStringLiteral("Failed to read arameter '%1'! %2, line 2, %1: \"%3\" is not a whole number from 0 "
                                       "to 65535.")
                            .arg(key->key, path, nul));
}

// A crop that is on has a size; one that is off may leave it 0.
TEST_F(FAConfigRefusal, ACropThatIsOnNeedsAWidthAndAHeight)
{
    const Key *enable = Find(QStringLiteral("stConfig.stCrop.bEnable"));
    const Key *width = Find(QStringLiteral("stConfig.stCrop.u16W"));
    const Key *height = Find(QStringLiteral("stConfig.stCrop.u16H"));
    const QString path = Write({{enable, QStringLiteral("1")}, {width, QStringLiteral("0")}, {height, QStringLiteral("64")}});
    ExpectRefused(path, QStringLiteral("Failed to read arameter 'stConfig.stCrop.u16W'! %1, line 3, stConfig.stCrop.u16W: a "
                                       "crop that is on (stConfig.stCrop.bEnable = 1) needs a width and a height of at "
                                       "least 1.")
                            .arg(path));
    // One by one is the smallest size accepted. This load replaces the kept record and path, so
    // ExpectRefused cannot be used after it.
    const QString sized = Write({{enable, QStringLiteral("1")}, {width, QStringLiteral("1")}, {height, QStringLiteral("1")}},
                                QStringLiteral("sized.ini"));
    EXPECT_TRUE(manager.LoadFile(sized)) << manager.GetLastError().toStdString();
    const QString off = Write({{enable, QStringLiteral("0")}, {width, QStringLiteral("0")}}, QStringLiteral("off.ini"));
    EXPECT_TRUE(manager.LoadFile(off)) << manager.GetLastError().toStdString();
}

TEST_F(FAConfigRefusal, AFileThatIsNoAfConfigurationIsRefusedWithItsLine)
{
    const struct {
        const char *what;
        // A QByteArray built from a plain literal ends at its first NUL, so the case with a NUL
        // inside passes its length of 14.
        QByteArray bytes;
        int line; // 0: the file as a whole
        const char *why;
    } cases[] = {
        {"a misspelt key", "[ISP_AF_CFG_S]\r\nstConfig.bEnable=1\r\nstConfig.u16Hwd=17\r\n", 3,
         "[ISP_AF_CFG_S] of an AF configuration has no key 'stConfig.u16Hwd'."},
        {"a key of another section", "[ISP_AF_FV_PARAM_S]\nstConfig.bEnable=1\n", 2,
         "[ISP_AF_FV_PARAM_S] of an AF configuration has no key 'stConfig.bEnable'."},
        {"the editor's device file", "[I2C Device Info]\r\nI2CNumber=0\r\nDevAddr=0x34\r\nAddrBytes=2\r\n", 1,
         "[I2C Device Info] is not a section of an AF configuration."},
        {"an unknown section after a good one", "[ISP_AF_CFG_S]\nstConfig.bEnable=1\n\n; note\n[General]\nx=1\n", 5,
         "[General] is not a section of an AF configuration."},
        {"a key before any section", "stConfig.bEnable=1\n[ISP_AF_CFG_S]\n", 1,
         "the key 'stConfig.bEnable' stands before any section of an AF configuration."},
        {"random bytes", QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00\x9c\xff\n\x13=\x88", 14), 1,
         "not a line of an INI file; the file is no AF configuration."},
        {"an empty file", "", 0, ""},
        {"comments only", "; nothing\r\n# here\r\n", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = WriteText(c.bytes);
        ExpectRefused(path, c.line ? QStringLiteral("%1, line %2: %3").arg(path).arg(c.line).arg(QLatin1String(c.why))
                                   : QStringLiteral("%1 is not an AF configuration: it has none of its sections.")
                                         .arg(path));
    }
}

TEST_F(FAConfigRefusal, ABadValueInTheLastSectionKeepsEveryPart)
{
    // The value 1 is valid for every key and gives both crops a size, so the last key is the only
    // fault. A load that stored each section as it was read would have changed the record by then.
    std::vector<std::pair<const Key *, QString>> values;
    for (const Key &key : layout)
        values.push_back({&key, QStringLiteral("1")});
    values.back().second = QStringLiteral("x");
    const QString path = Write(values);
    EXPECT_FALSE(manager.LoadFile(path));
    EXPECT_TRUE(manager.GetLastError().startsWith(QStringLiteral("Failed to read arameter 'stFVParam.u16HlCntShift'!")))
        << manager.GetLastError().toStdString();
    EXPECT_EQ(Loaded(), before);
}

TEST_F(FAConfig, AFileWithOneKeyLoadsAsZerosAndThatKey)
{
    // The first load puts 7 at byte 128 + 50 = 178. The second file does not mention that key, so
    // the byte must be 0 again and not carried over.
    ASSERT_TRUE(TbxFAConfigManager::GetInstance()->LoadFile(
        Write({{Find(QStringLiteral("stHParam_IIR1.stLd.u16ThHigh")), QStringLiteral("7")}})));
    ASSERT_TRUE(TbxFAConfigManager::GetInstance()->LoadFile(
        Write({{Find(QStringLiteral("stConfig.bEnable")), QStringLiteral("1")}})));
    Record expected{};
    expected[0] = 1;
    EXPECT_EQ(Loaded(), expected) << "each load writes every part it reads";
}

TEST_F(FAConfig, AByteOrderMarkBeforeTheFirstSectionIsSkipped)
{
    const QString path = dir.filePath(QStringLiteral("bom.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\xEF\xBB\xBF[ISP_AF_CFG_S]\r\nstConfig.bEnable=1\r\n");
    // The file object is still in scope here, so it must be closed for the buffered bytes to reach
    // the disk before the load.
    file.close();
    ASSERT_TRUE(TbxFAConfigManager::GetInstance()->LoadFile(path))
        << TbxFAConfigManager::GetInstance()->GetLastError().toStdString();
    Record expected{};
    expected[0] = 1;
    EXPECT_EQ(Loaded(), expected);
}

} // namespace
