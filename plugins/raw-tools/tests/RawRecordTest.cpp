// The RAW records: information files and names read into them, their layouts and frame ranges,
// the frames read for sending and the information file written back.
#include "RawTestKit.h"
#include "MessageParts.h"

#include "WorkFolder.h"

#include "record/TbxRawInfoWriter.h"
#include "record/TbxRawManager.h"

#include "toolkit/TbxRawData.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

using RawTools::TbxRawFileInst;
using RawTools::TbxRawFrameInfo;
using RawTools::TbxRawInfoWriter;
using RawTools::TbxRawManager;
using namespace rawkit;

namespace {

// Writes RAW files, some with an information text beside them, loads them into records and checks
// the values taken, the ask flag and the message. A load can end in three ways: refused, accepted
// but in need of options, or accepted with a list of values that were dropped or limited. The
// later tests work on loaded records: their layouts, frame ranges, packets for sending, and the
// text that must read back into an equal record. Platform and alignment come from the table loaded
// last, so a test that needs others reloads it before making its record.
constexpr quint32 kSide = 120;
const quint32 kFrame8 = kSide * kSide;      // one non-compact 8-bit exposure
const quint32 kFrame16 = kSide * kSide * 2; // one non-compact exposure of 10 to 16 bits

class RawRecord : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(LoadTable(tableDir)); }
    void TearDown() override { UnloadTable(); }

    // A RAW file of bytes and, when text is not null, its information file.
    QString Write(const QString &name, const QByteArray &bytes, const QString &text = QString())
    {
        const QString path = work.FilePath(name);
        EXPECT_TRUE(WriteFile(path, bytes));
        // Null and empty differ: the default QString() is null and writes no information file,
        // while an empty text would still create one.
        if (!text.isNull()) {
            // The last dot decides: c0.raw gets c0.txt, and a name without a dot has .txt added.
            const int dot = name.lastIndexOf(QLatin1Char('.'));
            EXPECT_TRUE(WriteText(work.FilePath((dot < 0 ? name : name.left(dot)) + QStringLiteral(".txt")), text));
        }
        return path;
    }
    // Because ask starts as true, finding it false proves that Load cleared it.
    struct Result {
        bool ok = false;
        bool ask = true;
        QString message;
    };
    // The caller owns the record, so what a refused load left in it can still be examined.
    Result LoadInto(TbxRawFileInst &record, const QString &path)
    {
        Result r;
        r.ok = record.Load(path, r.ask, r.message);
        return r;
    }

    QTemporaryDir tableDir;
    WorkFolder work;
};

TEST_F(RawRecord, CommonSectionValuesAreMapped)
{
    // The last numbers are the record's codes: 8, 10 and 16 bits become 0, 1 and 3, while GRBG,
    // GBRG and BGGR become 1, 2 and 3. The file's modes 4 and 11 become 5 and 7. Both ends of the
    // size range, 120 and 8192, are accepted, and so is a leading plus sign.
    const struct {
        const char *name;
        QString text;
        quint32 width, height, depth, bayer, mode;
    } cases[] = {
        {"narrow and tall", QStringLiteral("[common]\nWidth=120\nHeight=8192\nBits=8\nBayer=GRBG\nWDR_Mode=0\n"), 120,
         8192, 0, 1, 0},
        {"signed width", QStringLiteral("[common]\nWidth=+8192\nHeight=120\nBits=10\nBayer=BGGR\nWDR_Mode=4\n"), 8192,
         120, 1, 3, 5},
        {"four in one", QStringLiteral("[common]\nWidth=128\nHeight=120\nBits=16\nBayer=GBRG\nWDR_Mode=11\n"), 128, 120,
         3, 2, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TbxRawFileInst record;
        // A name of its own for each case: the settings reader keeps what it read of a file.
        const QString path = Write(QStringLiteral("c%1.raw").arg(&c - cases), QByteArray(), c.text);
        const Result r = LoadInto(record, path);
        // An empty RAW file holds no frame and is refused with the size message.
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("The input file (0 Bytes)"))) << r.message.toStdString();
        // The common values are taken before the file is measured, so they can be checked even
        // though the load was refused.
        EXPECT_EQ(record.basic.width, c.width);
        EXPECT_EQ(record.basic.height, c.height);
        EXPECT_EQ(record.basic.bitDepth, c.depth);
        EXPECT_EQ(record.bayer, c.bayer);
        EXPECT_EQ(record.wdrMode, c.mode);
        EXPECT_EQ(record.infoFilePath, work.FilePath(QStringLiteral("c%1.txt").arg(&c - cases)));
    }
}

TEST_F(RawRecord, CommonValuesThatCannotDescribeTheFileRefuseItNamingKeyAndLine)
{
    // Lines count from 1 with [common] on the first, so Width is on 2 and WDR_Mode on 6. 0x100
    // would be 256, inside the range, but hexadecimal is not accepted, and the pattern's name must
    // be in capitals.
    const struct {
        const char *key;
        const char *value;
        int line;
        const char *wanted;
    } cases[] = {
        {"Width", "abc", 2, "a whole number from 120 to 8192"},
        {"Width", "99999999999", 2, "a whole number from 120 to 8192"},
        {"Width", "-5", 2, "a whole number from 120 to 8192"},
        {"Width", "0", 2, "a whole number from 120 to 8192"},
        {"Width", "50", 2, "a whole number from 120 to 8192"},
        {"Width", "8193", 2, "a whole number from 120 to 8192"},
        {"Width", "0x100", 2, "a whole number from 120 to 8192"},
        {"Height", "1.5", 3, "a whole number from 120 to 8192"},
        {"Height", "-5", 3, "a whole number from 120 to 8192"},
        {"Height", "0", 3, "a whole number from 120 to 8192"},
        {"Bits", "13", 4, "one of 8, 10, 12, 16"},
        {"Bits", "14", 4, "one of 8, 10, 12, 16"},
        {"Bayer", "XYZW", 5, "one of RGGB, GRBG, GBRG, BGGR"},
        {"Bayer", "rggb", 5, "one of RGGB, GRBG, GBRG, BGGR"},
        {"WDR_Mode", "abc", 6, "a whole number from -2147483648 to 2147483647"},
        {"WDR_Mode", "0.9", 6, "a whole number from -2147483648 to 2147483647"},
        {"WDR_Mode", "nan", 6, "a whole number from -2147483648 to 2147483647"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        QString text = CommonText(kSide, kSide, 12, QStringLiteral("GBRG"), 4);
        // The leading newline ties the key to the start of a line; the replacement puts both
        // newlines back, so the line numbers stay right.
        text.replace(QRegularExpression(QStringLiteral("\n%1=[^\n]*\n").arg(QLatin1String(c.key))),
                     QStringLiteral("\n%1=%2\n").arg(QLatin1String(c.key), QLatin1String(c.value)));
        // The 28800 bytes are exactly one 12-bit exposure, while the unchanged mode 4 has two; the
        // key must be reported before the size is looked at.
        const QString path = Write(QStringLiteral("v%1.raw").arg(&c - cases), QByteArray(int(kFrame16), '\0'), text);
        TbxRawFileInst record;
        const Result r = LoadInto(record, path);
        EXPECT_FALSE(r.ok) << "refused, not described by the options";
        EXPECT_TRUE(Names(r.message, {QLatin1String(c.key), record.infoFilePath, QStringLiteral("line %1").arg(c.line),
                                      QStringLiteral("\"%1\" is not %2.").arg(QLatin1String(c.value), QLatin1String(c.wanted))}));
        // The refused value and those after it are not taken.
        const bool widthRefused = QLatin1String(c.key) == QLatin1String("Width");
        EXPECT_EQ(record.basic.width, widthRefused ? 0u : kSide);
        // Bits is read after Width and Height and before Bayer and WDR_Mode, so depth code 2 is
        // present just when one of the last two was refused.
        EXPECT_EQ(record.basic.bitDepth, QLatin1String(c.key) == QLatin1String("Bayer")
                                                 || QLatin1String(c.key) == QLatin1String("WDR_Mode")
                                             ? 2u
                                             : 0u);
        // The mode is read last, so whichever key is refused, it is still zero.
        EXPECT_EQ(record.wdrMode, 0u);
    }
}

TEST_F(RawRecord, BlackLevelsAndFrameValuesBeyondAWordStayZeroAndAreNamed)
{
    const QString levels = QStringLiteral("BlackLevel_R=-64\nBlackLevel_Gr=-1.5\nBlackLevel_Gb=5e9\nBlackLevel_B=200\n");
    QString file = CommonText(kSide, kSide, 8, QStringLiteral("RGGB"), 0, levels);
    file += QStringLiteral("[Frame0]\nISO=-7\nExposure_Time_0=-200\nA_Gain_0=5e9\nD_Gain_0=2048\n");
    const QString path = Write(QStringLiteral("b.raw"), QByteArray(int(kFrame8), '\0'), file);
    TbxRawFileInst record;
    const Result r = LoadInto(record, path);
    // A number that does not fit an unsigned word is dropped with a warning and the file still
    // loads; the next test shows that text which is no number refuses the file.
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.ask);
    EXPECT_EQ(record.blackLevel[0], 0u);
    EXPECT_EQ(record.blackLevel[1], 0u);
    EXPECT_EQ(record.blackLevel[2], 0u);
    EXPECT_EQ(record.blackLevel[3], 200u);
    ASSERT_EQ(record.FrameInfos().size(), 1u);
    const TbxRawFrameInfo &info = record.FrameInfos()[0];
    EXPECT_EQ(info.iso, 0u);
    EXPECT_EQ(info.expTime[0], 0u);
    EXPECT_EQ(info.aGain[0], 0u);
    // The good value next to the dropped ones must survive.
    EXPECT_EQ(info.dGain[0], 2048u);
    const QStringList lines = r.message.split(QStringLiteral("\r\n"));
    // Three opening lines and one line for each of the six dropped values make nine.
    ASSERT_EQ(lines.size(), 9) << r.message.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Result:Value of ISP information is not correct !"));
    EXPECT_EQ(lines[1], QStringLiteral("such as:ISOExposure_TimeA_Gain"));
    EXPECT_EQ(lines[2], record.infoFilePath);
    const struct {
        const char *key;
        int line;
        const char *text;
    } refused[] = {{"Frame0/ISO", 13, "-7"},      {"Frame0/Exposure_Time_0", 14, "-200"},
                   {"Frame0/A_Gain_0", 15, "5e9"}, {"BlackLevel_R", 7, "-64"},
                   {"BlackLevel_Gr", 8, "-1.5"},   {"BlackLevel_Gb", 9, "5e9"}};
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(Names(lines[3 + k], {QLatin1String(refused[k].key), record.infoFilePath,
                                         QStringLiteral("line %1").arg(refused[k].line),
                                         QStringLiteral("\"%1\" is not a number from 0 to 4294967295.")
                                             .arg(QLatin1String(refused[k].text))}));
}

TEST_F(RawRecord, ABlackLevelOrFrameValueThatIsNoNumberRefusesTheFileNamingIt)
{
    const struct {
        const char *key;
        int line;
        QString frameKey; // empty: the value is the black level R
    } places[] = {{"BlackLevel_R", 7, QString()}, {"Frame0/ISO", 10, QStringLiteral("ISO")},
                  {"Frame0/A_Gain_0", 10, QStringLiteral("A_Gain_0")}};
    // 5e9 was still a number, just too large for a word; 1e999 is beyond a double and counts as
    // none, as does text after the digits.
    const char *const texts[] = {"abc", "nan", "12abc", "1e999", "1024xyz"};
    int n = 0;
    for (const auto &place : places) {
        for (const char *text : texts) {
            SCOPED_TRACE(std::string(place.key) + " = " + text);
            const QString value = QLatin1String(text);
            // The bad text goes into one place and the other gets a good value, 16 or 100, so the
            // message can stem just from the place under test. Both lines are present in each
            // case, which keeps the line numbers fixed.
            QString file = CommonText(kSide, kSide, 8, QStringLiteral("RGGB"), 0,
                                      QStringLiteral("BlackLevel_R=%1\n").arg(place.frameKey.isEmpty() ? value : "16"));
            file += QStringLiteral("[Frame0]\n%1=%2\n")
                        .arg(place.frameKey.isEmpty() ? QStringLiteral("ISO") : place.frameKey,
                             place.frameKey.isEmpty() ? QStringLiteral("100") : value);
            TbxRawFileInst record;
            // The counter gives each text its own file name, since the settings reader keeps what
            // it has read of a file.
            const Result r = LoadInto(record, Write(QStringLiteral("x%1.raw").arg(n++), QByteArray(int(kFrame8), '\0'), file));
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(Names(r.message, {QLatin1String(place.key), record.infoFilePath,
                                          QStringLiteral("line %1").arg(place.line),
                                          QStringLiteral("\"%1\" is not a number from 0 to 4294967295.").arg(value)}))
                << r.message.toStdString();
        }
    }
}

TEST_F(RawRecord, NameValuesThatAreNoneStayZeroAndAreNamed)
{
    // A value in a name must be a whole number, so 1.5 is dropped here, whereas the information
    // file accepts it and cuts the fraction.
    const char *const values[] = {"-200", "ABC", "5000000000", "1.5"};
    for (const char *value : values) {
        SCOPED_TRACE(value);
        const QString name = QStringLiteral("n_120x120_8bits_RGGB_iso%1_x.raw").arg(QLatin1String(value));
        TbxRawFileInst record;
        const Result r = LoadInto(record, Write(name, QByteArray(int(kFrame8), '\0')));
        // A bad piece in the name costs just its own value: even ABC, which would refuse an
        // information file, leaves the file described and loaded.
        ASSERT_TRUE(r.ok);
        EXPECT_FALSE(r.ask);
        ASSERT_EQ(record.FrameInfos().size(), 1u);
        EXPECT_EQ(record.FrameInfos()[0].iso, 0u);
        EXPECT_TRUE(Names(r.message, {QStringLiteral("iso"), name,
                                      QStringLiteral("\"%1\" is not a whole number from 0 to 4294967295.")
                                          .arg(QLatin1String(value))}));
    }
}

TEST_F(RawRecord, WdrModesByPlatformRefuseUnknownOnesAndMissingKeysAskForOptions)
{
    // The same number can mean different modes: 5 stays 5 on platform 0 but is 6 on platform 1,
    // and 8 is 6 on the one and 7 on the other.
    const struct {
        int platform;
        QString mode;
        quint32 expected; // 99: refused
    } modes[] = {{0, "5", 5}, {0, "8", 6}, {1, "5", 6}, {1, "7", 7}, {1, "8", 7}, {1, "4", 5},
                 {0, "12", 99}, {0, "-3", 99}, {2, "5", 5}};
    for (const auto &c : modes) {
        SCOPED_TRACE(c.mode.toStdString() + " on platform " + std::to_string(c.platform));
        // The table is reloaded before the record is made, because the record takes its platform
        // from it.
        ASSERT_TRUE(LoadTable(tableDir, c.platform));
        // Twelve exposures divide evenly by one, two, three and four, so the size fits whichever
        // mode is chosen and cannot be the cause of a refusal.
        const QString path = Write(QStringLiteral("m%1.raw").arg(&c - modes), QByteArray(int(kFrame8) * 12, '\0'),
                                   CommonText(kSide, kSide, 8, QStringLiteral("RGGB"), 0).replace(
                                       QStringLiteral("WDR_Mode=0"), QStringLiteral("WDR_Mode=") + c.mode));
        TbxRawFileInst record;
        const Result r = LoadInto(record, path);
        EXPECT_EQ(r.ok, c.expected != 99);
        if (c.expected == 99) {
            EXPECT_EQ(r.message, QStringLiteral("Invalid wdr mode %1\r\n%2").arg(c.mode, record.infoFilePath));
        } else {
            EXPECT_FALSE(r.ask) << r.message.toStdString();
            EXPECT_EQ(record.wdrMode, c.expected);
        }
    }
    // The loop ended on platform 2, so the usual table is put back before the second half.
    ASSERT_TRUE(LoadTable(tableDir));
    const QString keys[] = {QStringLiteral("Width"), QStringLiteral("Height"), QStringLiteral("Bits"),
                            QStringLiteral("Bayer"), QStringLiteral("WDR_Mode")};
    // The names used in the message run parallel to the keys; the width is spelled in lower case
    // there, so one array cannot serve for both.
    const QString names[] = {QStringLiteral("width"), QStringLiteral("Height"), QStringLiteral("Bits"),
                             QStringLiteral("Bayer"), QStringLiteral("WDR_Mode")};
    for (int k = 0; k < 5; ++k) {
        QString text = CommonText(kSide, kSide, 8, QStringLiteral("RGGB"), 0);
        // Four keys are cut out of the text, but Bits is set to -1: that counts as missing and
        // asks for options, where 13 would refuse the file.
        text.replace(QRegularExpression(QStringLiteral("%1=[^\n]*\n").arg(keys[k])),
                     k == 2 ? QStringLiteral("Bits=-1\n") : QString());
        const QString path = Write(QStringLiteral("k%1.raw").arg(k), QByteArray(int(kFrame8), '\0'), text);
        TbxRawFileInst record;
        const Result r = LoadInto(record, path);
        // A missing value is no failure: the load succeeds and ask tells the caller to get the
        // options from the user.
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.ask);
        EXPECT_EQ(r.message, QStringLiteral("Raw base informaton not found: %1\r\n%2").arg(names[k], record.infoFilePath));
    }
}

TEST_F(RawRecord, FrameSectionsAreReadLimitedAndReported)
{
    // Three exposures per frame, two frames, sections numbered from the frame offset 5.
    QString file = CommonText(kSide, kSide, 12, QStringLiteral("RGGB"), 6,
                              QStringLiteral("FrameOffset=5\nBlackLevel_R=200.7\nBlackLevel_Gr=0\nBlackLevel_Gb=4095\n"));
    file += QStringLiteral("[Frame5]\nISO=100\nExposure_Time=3000\nExposure_Time_1=7\nA_Gain_0=1024\nA_Gain_1=1.5\n"
                           "ISP_D_Gain_0=5000\nD_Gain_0=20000\nRatio_0=1\nRatio_1=2\nRatio_2=0\n");
    file += QStringLiteral("[Frame6]\nISO=200\nExposure_Time_0=2000\nExposure_Time=3000\nA_Gain_0=1025\n");
    // Positions 2 to 5 become sections 7 to 10 with ISO 300 to 600, so the last position is
    // expected to show 600.
    for (int p = 2; p < 6; ++p)
        file += QStringLiteral("[Frame%1]\nISO=%2\nExposure_Time=3000\n").arg(p + 5).arg(100 * (p + 1));
    // This section lies below the frame offset and belongs to no position; if the offset were
    // ignored, its 999 would turn up at position 4.
    file += QStringLiteral("[Frame4]\nISO=999\n");

    // 28800 x 3 x 2 = 172800 bytes: two frames of three exposures, which makes six positions.
    const QString path = Write(QStringLiteral("wdr.raw"), QByteArray(int(kFrame16) * 3 * 2, '\0'), file);
    TbxRawFileInst record;
    const Result r = LoadInto(record, path);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.ask);
    EXPECT_EQ(record.frameCount, 2u);
    EXPECT_EQ(record.PositionCount(), 6u);
    EXPECT_EQ(record.GetFrameOffset(), 5u);
    ASSERT_EQ(record.FrameInfos().size(), 6u);
    EXPECT_TRUE(record.hasIspInfo);
    const TbxRawFrameInfo &first = record.FrameInfos()[0];
    EXPECT_EQ(first.iso, 100u);
    EXPECT_EQ(first.expTime[0], 3000u); // the plain key stands in for exposure 0
    EXPECT_EQ(first.expTime[1], 7u);
    EXPECT_EQ(first.aGain[1], 1u);          // 1.5 stored without its fraction
    EXPECT_EQ(first.ispDGain[0], 4096u);    // limited
    EXPECT_EQ(first.dGain[0], 16383u);      // an exclusive bound moves inside
    EXPECT_EQ(first.ratio[0], 64u);
    EXPECT_EQ(first.ratio[1], 64u);
    EXPECT_EQ(first.ratio[2], 0u);          // "0" is absent: neither limited nor reported
    EXPECT_EQ(record.FrameInfos()[1].expTime[0], 2000u); // the indexed key wins
    EXPECT_EQ(record.FrameInfos()[1].aGain[0], 1025u);
    EXPECT_EQ(record.FrameInfos()[5].iso, 600u);
    // The values limited by their registers follow, each with its key, line, the value given and the word taken.
    const QStringList lines = r.message.split(QStringLiteral("\r\n"));
    // Three opening lines and the eight limited values below make eleven.
    ASSERT_EQ(lines.size(), 11) << r.message.toStdString();
    EXPECT_EQ(lines.mid(0, 3).join(QStringLiteral("\r\n")),
              QStringLiteral("Result:Value of ISP information is not correct !\r\nsuch as:ISP_D_GainA_GainRatio \r\n")
                  + record.infoFilePath);
    const QString info = record.infoFilePath;
    const QStringList limited = {
        QStringLiteral("%1, line 18, Frame5/ISP_D_Gain_0: 5000 is taken as 4096").arg(info),
        QStringLiteral("%1, line 17, Frame5/A_Gain_1: 1.5 is taken as 1").arg(info),
        QStringLiteral("%1, line 19, Frame5/D_Gain_0: 20000 is taken as 16383").arg(info),
        QStringLiteral("%1, line 20, Frame5/Ratio_0: 1 is taken as 64").arg(info),
        QStringLiteral("%1, line 21, Frame5/Ratio_1: 2 is taken as 64").arg(info),
        QStringLiteral("%1, line 8, BlackLevel_R: 200.7 is taken as 200").arg(info),
        QStringLiteral("%1, line 9, BlackLevel_Gr: 0 is taken as 1").arg(info),
        QStringLiteral("%1, line 10, BlackLevel_Gb: 4095 is taken as 4094").arg(info)};
    for (int k = 0; k < limited.size(); ++k)
        EXPECT_EQ(lines[3 + k].toStdString(), (limited[k] + QStringLiteral(", within its register's range.")).toStdString());
    EXPECT_EQ(record.blackLevel[0], 200u);
    EXPECT_EQ(record.blackLevel[1], 1u);    // a stored 0 is limited: the exclusive lower bound moves it to 1
    EXPECT_EQ(record.blackLevel[2], 4094u);
    EXPECT_EQ(record.blackLevel[3], 0u);    // missing
}

TEST_F(RawRecord, NamesDescribeFilesWithoutInformation)
{
    // 1920 x 1080 x 2 = 4147200 bytes, one non-compact 12-bit frame, as the name will say.
    const QByteArray frame12(int(1920 * 1080 * 2), '\0');
    TbxRawFileInst street;
    const Result r = LoadInto(street, Write(QStringLiteral("street_1920x1080_12bits_RGGB_Linear_iso100_exp10000_ag1024_"
                                                           "dg1024_ispdg1024_001.raw"),
                                            frame12));
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.ask);
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(street.basic.width, 1920u);
    EXPECT_EQ(street.basic.height, 1080u);
    EXPECT_EQ(street.basic.bitDepth, 2u);
    EXPECT_EQ(street.wdrMode, 0u);
    EXPECT_EQ(street.frameCount, 1u);
    ASSERT_EQ(street.FrameInfos().size(), 1u);
    const TbxRawFrameInfo &info = street.FrameInfos()[0];
    EXPECT_EQ(info.iso, 100u);
    EXPECT_EQ(info.expTime[0], 10000u);
    EXPECT_EQ(info.aGain[0], 1024u);
    EXPECT_EQ(info.dGain[0], 1024u);
    EXPECT_EQ(info.ispDGain[0], 1024u);
    EXPECT_EQ(street.blackLevel[0], 0u);

    const QByteArray frame8(int(kFrame8), '\0');
    // Two Ratio pieces stand for three exposures and so for mode 6. Of the names not accepted,
    // four Ratio pieces or 5in1 match no mode, 100 is below the smallest side, 9 bits is no depth
    // and grbg is not in capitals.
    const struct {
        const char *name;
        int frames;      // of the 120 x 120 8-bit exposure
        bool described;
        quint32 mode;
        quint32 dGain, ispDGain, exp;
        quint32 ratios[3];
    } cases[] = {
        {"a_120x120_8bits_GRBG_ispdg7_dg9_x.raw", 1, true, 0, 0, 0, 0, {0, 0, 0}},
        {"a_120x120_8bits_GRBG_Ratio16_Ratio16_x.raw", 3, true, 6, 0, 0, 0, {16, 16, 0}},
        {"a_120x120_8bits_GRBG_Ratio4_Ratio8_Ratio16_Ratio2.raw", 4, false, 0, 0, 0, 0, {0, 0, 0}},
        {"a_120x120_8bits_GRBG_Linear_VCNum1.raw", 1, false, 0, 0, 0, 0, {0, 0, 0}},
        {"a_120x120_8bits_GRBG_WDR(VCNum2)_x.raw", 1, true, 3, 0, 0, 0, {0, 0, 0}},
        {"a_120x120_8bits_GRBG_WDR(4in1)_x.raw", 4, true, 7, 0, 0, 0, {0, 0, 0}},
        {"a_120x120_8bits_GRBG_WDR(5in1)_x.raw", 1, false, 0, 0, 0, 0, {0, 0, 0}},
        {"a_120x120_8bits_GRBG_dg5_exp10000.raw", 1, true, 0, 5, 0, 10000, {0, 0, 0}},
        {"a_120x120_8bits_GRBG_dg5_exp1000.raw", 1, true, 0, 5, 0, 1000, {0, 0, 0}},
        {"a_120x120_8bits_GRBG_Ratio4_Ratio16.raw", 3, true, 6, 0, 0, 0, {4, 16, 0}},
        {"a_120x120_8bits_GRBG_exp1000", 1, true, 0, 0, 0, 1000, {0, 0, 0}},
        {"a_100x120_8bits_GRBG_x_y.raw", 1, false, 0, 0, 0, 0, {0, 0, 0}},
        {"a_120x120_9bits_GRBG_x_y.raw", 1, false, 0, 0, 0, 0, {0, 0, 0}},
        {"a_120x120_8bits_grbg_x_y.raw", 1, false, 0, 0, 0, 0, {0, 0, 0}},
        {"a_120x120_8bits_GRBG.raw", 1, false, 0, 0, 0, 0, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TbxRawFileInst record;
        // The file is made as large as one frame set of the expected mode, for example three
        // exposures for mode 6, so the size check passes.
        const Result n = LoadInto(record, Write(QString::fromLatin1(c.name), frame8.repeated(c.frames)));
        // A name that cannot be understood does not fail the load; it just leaves ask set.
        EXPECT_TRUE(n.ok);
        EXPECT_EQ(n.ask, !c.described);
        if (!c.described)
            continue;
        EXPECT_EQ(record.bayer, 1u);
        EXPECT_EQ(record.wdrMode, c.mode);
        ASSERT_EQ(record.FrameInfos().size(), record.PositionCount());
        // Looking at the last position shows that the name's values reached the later exposures
        // and not just the first.
        const TbxRawFrameInfo &i = record.FrameInfos().back();
        EXPECT_EQ(i.dGain[0], c.dGain);
        EXPECT_EQ(i.ispDGain[0], c.ispDGain);
        EXPECT_EQ(i.expTime[0], c.exp); // the last piece's extension is no part of its value
        if (c.exp != 0) {
            EXPECT_TRUE(n.message.isEmpty()) << n.message.toStdString();
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(i.ratio[k], c.ratios[k]);
    }
}

TEST_F(RawRecord, LayoutsFollowTheFileSize)
{
    // Two bytes a sample give 4147200 bytes a frame; packed to 1.5 bytes a sample, a row takes
    // 2880 and a frame 3110400.
    const quint32 nonCompact = 1920 * 1080 * 2;
    const quint32 compact = 2880 * 1080;
    const QString common = CommonText(1920, 1080, 12, QStringLiteral("RGGB"), 0);
    // Each accepted size fits one layout alone: 8294400 bytes are 2 non-compact frames but 2.67
    // compact ones, and 6220800 are 2 compact frames but 1.5 non-compact ones.
    const struct {
        const char *name;
        quint32 size;
        bool ok;
        bool compact;
        quint32 frames;
    } cases[] = {{"non-compact", 2 * nonCompact, true, false, 2},
                 {"compact", 2 * compact, true, true, 2},
                 {"1000 bytes", 1000, false, false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TbxRawFileInst record;
        const Result r = LoadInto(record, Write(QStringLiteral("l.raw"), QByteArray(int(c.size), '\0'), common));
        EXPECT_EQ(r.ok, c.ok);
        // Both frame sizes follow from the description, so they are known even when the file's
        // size is refused.
        EXPECT_EQ(record.NonCompactFrameSize(), quint64(nonCompact));
        EXPECT_EQ(record.CompactFrameSize(), quint64(compact));
        if (!c.ok) {
            EXPECT_EQ(r.message, QStringLiteral("The input file (1000 Bytes) should be the integer times of the value "
                                                "(%1 Bytes).\r\n%2: frames of Width 1920, Height 1080 and Bits %3 in 1 "
                                                "exposure(s) do not divide the 1000 Bytes of l.raw.")
                                     .arg(nonCompact)
                                     .arg(work.FilePath(QStringLiteral("l.txt")), QStringLiteral("12bits")));
            continue;
        }
        EXPECT_EQ(record.compact, c.compact);
        EXPECT_EQ(record.frameCount, c.frames);
        // frameEnd is the last frame itself and not one past it.
        EXPECT_EQ(record.frameEnd, c.frames - 1);
    }

    // The compact switch: refused below one frame set, else it resets the step and the frames.
    TbxRawFileInst record;
    // 9331200 bytes are 2.25 non-compact frames, so loading settles on compact.
    ASSERT_TRUE(LoadInto(record, Write(QStringLiteral("s.raw"), QByteArray(int(3 * compact), '\0'), common)).ok);
    ASSERT_TRUE(record.compact);
    ASSERT_EQ(record.frameCount, 3u);
    // A step other than 1 is set first, otherwise the reset by the switch could not be seen.
    record.SetFrameGop(2);
    QString message;
    // Loading demands whole frames, but the switch drops the remainder: 2.25 becomes 2.
    record.SetCompact(false, message); // three compact frames hold two non-compact ones
    EXPECT_FALSE(record.compact);
    EXPECT_EQ(record.frameCount, 2u);
    EXPECT_EQ(record.frameStep, 1u);
    EXPECT_EQ(record.frameEnd, 1u);
    TbxRawFileInst small;
    ASSERT_TRUE(LoadInto(small, Write(QStringLiteral("t.raw"), QByteArray(int(compact), '\0'), common)).ok);
    // 3110400 bytes are less than one non-compact frame of 4147200, so the switch is turned down
    // and the layout kept.
    small.SetCompact(false, message);
    EXPECT_TRUE(small.compact);
    EXPECT_EQ(small.frameCount, 1u);
}

TEST_F(RawRecord, FrameRangesKeepStartEndAndStepConsistent)
{
    const QString path = Write(QStringLiteral("r_120x120_8bits_RGGB_x_y.raw"), QByteArray(int(kFrame8) * 10, '\0'));
    // Builds a new record for each case and sets the members directly, past the setters, so that
    // each starts from frames 2 to 7 with step 3.
    auto fresh = [&] {
        auto record = Loaded(path);
        record->frameStart = 2;
        record->frameEnd = 7;
        record->frameStep = 3;
        return record;
    };
    auto a = fresh();
    // A start past the end stops at 7 and the current frame goes with it. One frame is left in the
    // range, so the step falls to 1.
    a->SetFrameStart(8);
    EXPECT_EQ(a->frameStart, 7u);
    EXPECT_EQ(a->currentFrame, 7u);
    EXPECT_EQ(a->frameStep, 1u);
    auto b = fresh();
    // The end stops at the last of ten frames, 9; a step of 3 still fits the wider range and
    // stays.
    b->SetFrameEnd(20);
    EXPECT_EQ(b->frameEnd, 9u);
    EXPECT_EQ(b->frameStep, 3u);
    auto c = fresh();
    // The step can be no larger than the range: 7 - 2 + 1 = 6 frames.
    c->SetFrameGop(10);
    EXPECT_EQ(c->frameStep, 6u);
    auto d = fresh();
    d->frameStart = 4;
    d->frameStep = 2;
    // An end before the start is raised to the start, 4, which leaves one frame and brings the
    // step down from 2 to 1.
    d->SetFrameEnd(0);
    EXPECT_EQ(d->frameEnd, 4u);
    EXPECT_EQ(d->frameStep, 1u);
    auto e = fresh();
    e->frameStart = 0;
    e->frameEnd = 9;
    e->frameStep = 3;
    // Frames 0, 3, 6 and 9 are sent, four packets; with a step of 4 they are 0, 4 and 8, so the
    // part step at the end adds none.
    EXPECT_EQ(e->GetPacketCount(), 4u);
    e->frameStep = 4;
    EXPECT_EQ(e->GetPacketCount(), 3u);
}

TEST_F(RawRecord, TheJobListOwnsOrdersAndCountsItsRecords)
{
    TbxRawManager &list = TbxRawManager::GetInstance();
    // The list is shared by the process, so it is emptied first and cannot hold records of another
    // test.
    list.ClearAll();
    EXPECT_FALSE(list.MoveUp(0));
    EXPECT_FALSE(list.MoveDown(0));
    // Plain pointers kept for comparing: the list owns the records once they are moved in, and
    // deleting one there ends its life.
    std::vector<TbxRawFileInst *> made;
    for (int i = 0; i < 3; ++i) {
        auto record = std::make_unique<TbxRawFileInst>();
        EXPECT_TRUE(record->checked);
        EXPECT_EQ(record->pipe, 0);
        EXPECT_EQ(record->frameStep, 1u);
        record->pipe = i;
        made.push_back(record.get());
        list.AddRawInst(std::move(record));
    }
    made[1]->checked = false;
    EXPECT_EQ(list.GetCheckedCount(), 2);
    EXPECT_EQ(list.GetRawInst(3), nullptr);
    EXPECT_EQ(list.GetRawInst(-1), nullptr);
    EXPECT_FALSE(list.MoveUp(0));
    EXPECT_FALSE(list.MoveDown(2));
    // By the order of making, the list goes from 0 1 2 to 1 0 2 here, to 1 2 0 after MoveUp(2),
    // and to 2 0 once the first entry is deleted.
    EXPECT_TRUE(list.MoveDown(0));
    EXPECT_EQ(list.GetRawInst(0), made[1]);
    EXPECT_TRUE(list.MoveUp(2));
    EXPECT_EQ(list.GetRawInst(1), made[2]);
    // Index 3 is one past the end; the call must leave the list unchanged.
    list.DeleteRawInst(3);
    EXPECT_EQ(list.GetCount(), 3);
    list.DeleteRawInst(0);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetRawInst(0), made[2]);
    list.ClearAll();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(RawRecord, FramesAreReadPackedAsThePackerPacksThem)
{
    // A 124-sample row with an alignment of 64 pads every depth but 16 bits.
    ASSERT_TRUE(LoadTable(tableDir, 0, QStringLiteral("64")));
    // At 8, 10 and 12 bits the 124 samples take 124, 155 and 186 bytes, which rows aligned to 64
    // extend to 128, 192 and 192.
    const quint32 width = 124;
    const quint32 bitsOf[4] = {8, 10, 12, 16};
    for (quint32 depth = 0; depth < 4; ++depth) {
        for (bool compact : {false, true}) {
            for (quint32 mode : {0u, 5u}) {
                const quint32 bits = bitsOf[depth];
                const quint32 exposures = mode == 5 ? 2 : 1;
                SCOPED_TRACE(std::to_string(bits) + (compact ? " compact" : " non-compact") + " mode " + std::to_string(mode));
                const quint32 row = CompactRow(width, bits, 64);
                // The file's mode 3 is the record's mode 5, with two exposures; mode 0 is written
                // the same in both.
                QString text = CommonText(width, kSide, bits, QStringLiteral("RGGB"), mode == 5 ? 3 : 0);
                // One section for each exposure of the three frames, with ISO 100 + position, so a
                // packet's information shows which position it was taken from.
                for (quint32 p = 0; p < 3 * exposures; ++p)
                    text += QStringLiteral("[Frame%1]\nISO=%2\n").arg(p).arg(100 + p);
                const QString path = Write(QStringLiteral("p%1_%2_%3.raw").arg(depth).arg(int(compact)).arg(mode), RawFile(3, exposures, width, kSide, bits, compact, row), text);
                auto record = Loaded(path);
                ASSERT_EQ(record->compact, compact);
                ASSERT_EQ(record->frameCount, 3u);
                record->ResetFrameCursor();
                // The last frame is chosen, because with frame 0 a wrong offset into the file
                // could go unnoticed. The cursor is reset before, so this choice stands.
                record->currentFrame = 2;
                const quint64 size = record->GetPacketBytes(true);
                // Each exposure brings its own 112 bytes of information: at 12 bits with two
                // exposures that is 2 x (192 x 120 + 112) = 46304 bytes.
                ASSERT_EQ(size, quint64(exposures) * (row * kSide + 112));
                QByteArray packet(int(size), '\x55'); // padding comes out zero
                ASSERT_TRUE(record->ReadFrameSet(reinterpret_cast<uchar *>(packet.data()), size, true));
                int at = 0;
                for (quint32 e = 0; e < exposures; ++e) {
                    // The block opens with the ISO as a little-endian word. For frame 2 of a
                    // two-exposure record the positions are 4 and 5, so 104 and 105 are expected.
                    EXPECT_EQ(qFromLittleEndian<quint32>(packet.constData() + at), 100 + 2 * exposures + e);
                    at += 112;
                    // Whatever layout the file has, the packet holds packed rows, so one expected
                    // exposure serves for both.
                    EXPECT_EQ(packet.mid(at, int(row * kSide)), CompactExposure(2, e, width, kSide, bits, row));
                    at += int(row * kSide);
                }
                // Too small a buffer is refused.
                EXPECT_FALSE(record->ReadFrameSet(reinterpret_cast<uchar *>(packet.data()), size - 1, true));
            }
        }
    }
}

TEST_F(RawRecord, ACapturedBufferOfAPackedFrameUnpacksToItsSamples)
{
    const quint32 width = 160;
    auto record = Loaded(Write(QStringLiteral("u_160x120_12bits_BGGR_x_y.raw"), RawFile(1, 1, width, kSide, 12, false)));
    record->ResetFrameCursor();
    const quint64 size = record->GetPacketBytes(false);
    QByteArray captured(int(TbxRawData::CAPTURE_HEAD_SIZE + size), '\0');
    // The frame is read in behind the space for the capture head, which is filled in afterwards,
    // so that the buffer looks like a captured one.
    ASSERT_TRUE(record->ReadFrameSet(reinterpret_cast<uchar *>(captured.data()) + TbxRawData::CAPTURE_HEAD_SIZE, size, false));
    // The head's words are the width, the height, the bytes of a packed row and depth code 2 for
    // 12 bits.
    const quint32 head[4] = {width, kSide, CompactRow(width, 12), 2};
    std::memcpy(captured.data(), head, sizeof(head));
    // The unpacked samples take two bytes each and stand behind a head as well, so the output
    // needs room for both.
    QByteArray out(int(TbxRawData::CAPTURE_HEAD_SIZE + width * kSide * 2), '\0');
    ASSERT_TRUE(TbxRawData::AlignBuffer(reinterpret_cast<const uchar *>(captured.constData()), quint32(captured.size()),
                                        reinterpret_cast<uchar *>(out.data()), quint32(out.size())))
        << TbxRawData::GetLastError().toStdString();
    // Packing by the record and unpacking here must cancel out, so the result equals the samples
    // first written to the file.
    EXPECT_EQ(out.mid(int(TbxRawData::CAPTURE_HEAD_SIZE)), NonCompactExposure(0, 0, width, kSide, 12));
}

TEST_F(RawRecord, AShortReadFailsTheFrame)
{
    const QString path = Write(QStringLiteral("s_120x120_10bits_RGGB_x_y.raw"), RawFile(2, 1, kSide, kSide, 10, false));
    auto record = Loaded(path);
    ASSERT_EQ(record->frameCount, 2u);
    QFile::resize(path, qint64(kFrame16 + kFrame16 / 2)); // the second frame cut short after loading
    record->ResetFrameCursor();
    // The second frame now has 14400 of its 28800 bytes. The record still counts two frames from
    // loading, so the shortage has to be noticed while reading.
    record->currentFrame = 1;
    QByteArray packet(int(record->GetPacketBytes(false)), '\0');
    EXPECT_FALSE(record->ReadFrameSet(reinterpret_cast<uchar *>(packet.data()), quint64(packet.size()), false));
    // The failure must not stick: the first frame is whole and can still be read afterwards.
    record->currentFrame = 0;
    EXPECT_TRUE(record->ReadFrameSet(reinterpret_cast<uchar *>(packet.data()), quint64(packet.size()), false));
}

TEST_F(RawRecord, TheWrittenInformationReadsBackIntoTheSameRecord)
{
    // All the levels differ and each position below gets numbers of its own, so swapped channels
    // or shifted sections cannot pass unseen.
    const QString extra = QStringLiteral("BlackLevel_R=60\nBlackLevel_Gr=61\nBlackLevel_Gb=62\nBlackLevel_B=63\nFrameOffset=5\n");
    QString text = CommonText(kSide, kSide, 10, QStringLiteral("GBRG"), 3, extra);
    for (int p = 0; p < 4; ++p)
        text += QStringLiteral("[Frame%1]\nISO=%2\nExposure_Time_0=%3\nExposure_Time_1=%4\nA_Gain_0=%5\nD_Gain_1=2000\n"
                               "ISP_D_Gain_0=%6\nRatio_0=%7\n")
                    .arg(p + 5).arg(100 + p).arg(1000 + p).arg(10 + p).arg(1024 + p).arg(50 + p).arg(64 + p);
    const QString path = Write(QStringLiteral("w.raw"), RawFile(2, 2, kSide, kSide, 10, false), text);
    auto record = Loaded(path);
    ASSERT_EQ(record->wdrMode, 5u);
    // The common block comes first and the frame sections follow, in the order the reader expects
    // them in a file.
    const QString written = TbxRawInfoWriter::CommonBlock(*record) + TbxRawInfoWriter::FrameBlocks(*record);
    EXPECT_TRUE(written.startsWith(QStringLiteral("[common]\nWidth=120\nHeight=120\nBits=10\nBayer=GBRG\nSensorID=0\n"
                                                  "Sensor_Mode=0\nBlackLevel_R=60\nBlackLevel_Gr=61\nBlackLevel_Gb=62\n"
                                                  "BlackLevel_B=63\nWDR_Mode=3\nFrameOffset=5\n\n[Frame5]\nVC_Number=0\n"
                                                  "F_Number=0\nISO=100\nExposure_Time_0=1000\n")));
    // Two frames of two exposures are four positions, so from offset 5 the sections run to Frame8
    // and stop there.
    EXPECT_TRUE(written.contains(QStringLiteral("[Frame8]\n")));
    EXPECT_FALSE(written.contains(QStringLiteral("[Frame9]")));
    EXPECT_FALSE(written.contains(QLatin1Char('\r')));

    // Saved beside a copy of the RAW file, it describes the copy as the original was described.
    QFile::copy(path, work.FilePath(QStringLiteral("copy.raw")));
    // A new name is needed for the text as well, so that reading the copy cannot fall back on what
    // was kept of w.txt.
    ASSERT_TRUE(TbxRawInfoWriter::Save(*record, work.FilePath(QStringLiteral("copy.txt"))));
    auto again = Loaded(work.FilePath(QStringLiteral("copy.raw")));
    EXPECT_EQ(again->basic.width, record->basic.width);
    EXPECT_EQ(again->basic.bitDepth, record->basic.bitDepth);
    EXPECT_EQ(again->bayer, record->bayer);
    EXPECT_EQ(again->wdrMode, record->wdrMode);
    EXPECT_EQ(again->GetFrameOffset(), 5u);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(again->blackLevel[c], record->blackLevel[c]);
    ASSERT_EQ(again->FrameInfos().size(), record->FrameInfos().size());
    // 112 bytes is the size of the information block that goes out with an exposure, so everything
    // the board would be given is compared.
    for (size_t p = 0; p < again->FrameInfos().size(); ++p)
        EXPECT_EQ(std::memcmp(&again->FrameInfos()[p], &record->FrameInfos()[p], 112), 0) << p;
}

TEST_F(RawRecord, PlatformTwoFindsNoRegisterNames)
{
    // The record below learns its platform from the table, so the table comes first.
    ASSERT_TRUE(LoadTable(tableDir, 2));
    TbxRawFileInst record;
    EXPECT_EQ(record.Platform(), 2);
    for (RawTools::RegisterValue v : {RawTools::RegisterValue::ExposureTime, RawTools::RegisterValue::BlackLevel,
                                      RawTools::RegisterValue::WdrRatio}) {
        // Values without a register are reported through valid; an unknown platform such as -1 is
        // answered the same way.
        EXPECT_FALSE(RawTools::RegisterNames(v, 2).valid);
        EXPECT_FALSE(RawTools::RegisterNames(v, -1).valid);
    }
    // ISO still has its names on platform 2, so the lack of names concerns single values and not
    // the platform as a whole.
    EXPECT_EQ(RawTools::RegisterNames(RawTools::RegisterValue::Iso, 2).group, QStringLiteral("isp_exp_info"));
    EXPECT_EQ(RawTools::RegisterNames(RawTools::RegisterValue::BlackLevel, 1).member, QStringLiteral("black_level_actual"));
    // Unlimited: a gain of 20000 stays, though the table's item would limit it.
    QString text = CommonText(kSide, kSide, 8, QStringLiteral("RGGB"), 0) + QStringLiteral("[Frame0]\nD_Gain_0=20000\n");
    const QString path = Write(QStringLiteral("p2.raw"), QByteArray(int(kFrame8), '\0'), text);
    auto loaded = Loaded(path);
    // With the usual table the same 20000 would be stored as 16383.
    EXPECT_EQ(loaded->FrameInfos().at(0).dGain[0], 20000u);
}

} // namespace
