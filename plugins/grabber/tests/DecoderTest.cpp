// The debug-dump decoders on dumps laid out here from the record tables, compared byte for byte
// with texts built from the format strings.

#include "DialogAnswers.h"
#include "FullDisk.h"
#include "WorkFolder.h"

#include "debug/DebugDumpDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace TbxGrab;

namespace {

// A dump laid out field by field, little-endian.
class Dump
{
public:
    // Builders pass the full size at once, so every byte they leave out is zero.
    explicit Dump(int size = 0) : bytes(size, '\0') {}
    Dump &U8(int offset, quint8 v) { return Put(offset, &v, 1); }
    Dump &U16(int offset, quint16 v) { return Le(offset, v); }
    Dump &U32(int offset, quint32 v) { return Le(offset, v); }
    Dump &U64(int offset, quint64 v) { return Le(offset, v); }
    // Chains may start from a temporary: the reference returned is good to the end of that
    // expression, by when callers have copied the dump or used its bytes.
    Dump &Append(const Dump &other)
    {
        bytes += other.bytes;
        return *this;
    }
    QByteArray bytes;

private:
    template <typename T>
    Dump &Le(int offset, T v)
    {
        uchar b[sizeof(T)];
        qToLittleEndian<T>(v, b);
        return Put(offset, b, sizeof(T));
    }
    Dump &Put(int offset, const void *data, int n)
    {
        // Writing past the end grows the dump, but resize does not promise zeros in a gap; fields
        // inside the size given to the constructor avoid that.
        if (bytes.size() < offset + n)
            bytes.resize(offset + n);
        bytes.replace(offset, n, static_cast<const char *>(data), n);
        return *this;
    }
};

// A width pads on the left with blanks, not zeros: Hex(0x21, 4) is two blanks and 21.
QString Hex(quint64 v, int width = 0) { return QStringLiteral("%1").arg(v, width, 16, QLatin1Char(' ')); }
QString Dec(qint64 v, int width = 0) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char(' ')); }

class Decoder : public ::testing::Test
{
protected:
    QString Input(const QByteArray &bytes)
    {
        // One name serves all inputs, so a second call replaces the first dump. The file is
        // closed, and so flushed, when the function returns, before a decoder opens it.
        const QString path = work.FilePath(QStringLiteral("dump.tmp"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString Output() const { return work.FilePath(QStringLiteral("out.txt")); }
    QByteArray Text() const
    {
        QFile file(Output());
        // A missing file reads as empty too, so tests that expect no output ask Exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool Exists() const { return QFileInfo::exists(Output()); }
    // The boxes shown since the last Mark().
    QStringList Messages() const { return answers.Messages().mid(m_mark); }
    // For tests that run several decoders in one body, so that each round compares its own
    // messages only.
    void Mark() { m_mark = answers.Messages().size(); }

    WorkFolder work;
    DialogAnswers answers;

private:
    int m_mark = 0;
};

// BLC.

Dump BlcBlock()
{
    Dump d(104);
    // The first two words are negative to show that they are printed signed.
    d.U32(0, quint32(-2)).U32(4, quint32(-16)).U32(8, 8).U32(12, 1920).U32(16, 16).U16(20, 5).U16(22, 4000);
    for (int i = 0; i < 16; ++i) {
        // Entry 3 is 30 and entry 4 is -4, so a lost sign or a wrong order shows. The values from
        // 60000 lie above 32767 and come out right only when read unsigned.
        d.U16(24 + 2 * i, quint16(qint16(i % 2 == 0 ? -i : i * 10)));
        d.U16(60 + 2 * i, quint16(60000 + i));
    }
    // The gain 0x12345 is 74565, more than 16 bits hold, so a short read would show.
    d.U16(56, 7).U8(58, 3).U8(59, 1).U16(92, 12).U32(96, 0x12345);
    d.U32(100, 0xDEADBEEF); // skipped
    return d;
}

QString BlcAttributeText()
{
    // Fourteen labelled lines and two rows of values make the sixteen of the test's name; blank
    // lines are not counted.
    QString t;
    t += QStringLiteral("black_level_mode                    %1\r\n").arg(-2);
    t += QStringLiteral("ob_area.x                           %1\r\n").arg(-16);
    t += QStringLiteral("ob_area.y                           %1\r\n").arg(8);
    t += QStringLiteral("ob_area.width                       %1\r\n").arg(1920);
    t += QStringLiteral("ob_area.height                      %1\r\n").arg(16);
    t += QStringLiteral("low_threshold                       %1\r\n").arg(5);
    t += QStringLiteral("high_threshold                      %1\r\n").arg(4000);
    t += QStringLiteral("offset:\r\n");
    for (int i = 0; i < 16; ++i)
        t += QStringLiteral("%1  ").arg(i % 2 == 0 ? -i : i * 10);
    t += QStringLiteral("\r\n\r\n");
    t += QStringLiteral("tolerance                           %1\r\n").arg(7);
    t += QStringLiteral("filter_strength                     %1\r\n").arg(3);
    t += QStringLiteral("separate_en                         %1\r\n").arg(1);
    t += QStringLiteral("calibration_black_level:\r\n");
    for (int i = 0; i < 16; ++i)
        t += QStringLiteral("%1  ").arg(60000 + i);
    t += QStringLiteral("\r\n\r\n");
    t += QStringLiteral("filter_thr                          %1\r\n").arg(12);
    t += QStringLiteral("dgain                               %1\r\n").arg(0x12345);
    return t;
}

Dump BlcRecord(quint32 first, quint32 last, quint16 ori, quint16 actual)
{
    // The levels printed as Actual lie first, from 4, and those printed as Ori from 36, the
    // reverse of their order in the text.
    Dump r(72);
    r.U32(0, first).U32(68, last);
    for (int k = 0; k < 16; ++k) {
        r.U16(4 + 2 * k, actual);
        r.U16(36 + 2 * k, ori);
    }
    return r;
}

TEST_F(Decoder, BlcWithoutRecordsGivesTheSixteenAttributeLines)
{
    // The dump ends right behind the fixed part: for BLC no record is still a success, unlike AE.
    EXPECT_TRUE(DecodeBlcDebug(Input(BlcBlock().bytes), Output()));
    EXPECT_EQ(QString::fromLatin1(Text()), BlcAttributeText());
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(Decoder, BlcWritesOnlyRecordsWithTwoEqualFrameNumbers)
{
    struct Case {
        quint32 first, last;
        bool written;
    };
    // 7 and 8 differ and are skipped; 0 and 0 are equal and still not written, so a record needs a
    // frame number other than zero.
    for (const Case &c : {Case{7, 7, true}, Case{7, 8, false}, Case{0, 0, false}}) {
        SCOPED_TRACE(c.first * 10 + c.last);
        const Dump dump = BlcBlock().Append(BlcRecord(c.first, c.last, 256, 240));
        ASSERT_TRUE(DecodeBlcDebug(Input(dump.bytes), Output()));
        QString expected = BlcAttributeText();
        if (c.written) {
            expected += QStringLiteral("\r\n==================== Frame %1-%2 ====================\r\n").arg(7).arg(7);
            // Rows of four in hex without padding: 256 is 0x100 and 240 is 0xf0.
            for (int r = 0; r < 4; ++r)
                expected += QStringLiteral("BlcLevelOri[%1]: ").arg(r) + QStringLiteral("0x100 ").repeated(4) + "\r\n";
            for (int r = 0; r < 4; ++r)
                expected += QStringLiteral("BlcLevelActual[%1]: ").arg(r) + QStringLiteral("0xf0 ").repeated(4) + "\r\n";
        }
        EXPECT_EQ(QString::fromLatin1(Text()), expected);
    }
}

TEST_F(Decoder, BlcMatricesKeepRowsAndColumns)
{
    Dump record = BlcRecord(3, 3, 0, 0);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Cell (r, c) lies at 8 * r + 2 * c from the start of its matrix. Row 2 of Ori is 0x20
            // to 0x23; swapped axes would give 0x2, 0x12, 0x22 and 0x32.
            record.U16(4 + 8 * r + 2 * c, quint16(0xA0 + 4 * r + c));
            record.U16(36 + 8 * r + 2 * c, quint16(0x10 * r + c));
        }
    }
    ASSERT_TRUE(DecodeBlcDebug(Input(BlcBlock().Append(record).bytes), Output()));
    const QString text = QString::fromLatin1(Text());
    EXPECT_TRUE(text.contains(QStringLiteral("BlcLevelOri[2]: 0x20 0x21 0x22 0x23 \r\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("BlcLevelActual[3]: 0xac 0xad 0xae 0xaf \r\n")));
}

// AE.

const char *const kAeAttributes[] = {
    "MaxInttime                     %1\r\n", "MinInttime                     %1\r\n",
    "MaxAgain                       %1\r\n", "MinAgain                       %1\r\n",
    "MaxDgain                       %1\r\n", "MinDgain                       %1\r\n",
    "MaxISPDgain                    %1\r\n", "MinISPDgain                    %1\r\n",
    "MaxSysGain                     %1\r\n", "MinSysGain                     %1\r\n",
    "Compensation                   %1\r\n", "EVBias                         %1\r\n",
    "ManualExposureEnable           %1\r\n", "ManualTimeEnable               %1\r\n",
    "ManualAgainEnable              %1\r\n", "ManualDgainEnable              %1\r\n",
    "ManualISPDgainEnable           %1\r\n", "ManualExposureLines            %1\r\n",
    "ManualAgain                    %1\r\n", "ManualDgain                    %1\r\n",
    "ManualISPDgain                 %1\r\n"};

// Names, widths, the offsets in AeRecord and the values in AeRowText share one index, 0 to 18, so
// a change to a column touches all four.
const char *const kAeColumns[] = {"FrameCnt",   "FullLines", "IntTime",   "ShortIntTime", "u32MedIntTime",
                                  "LongIntTime", "Again",    "Dgain",     "ISPDgain",     "IrisFNOLin",
                                  "Exposure",   "Increment", "HistError", "HistOriAvg",   "LumaOffset",
                                  "ISO",        "ExpRatio",  "OverExpRatio", "OverExpRatioFilter"};
const int kAeWidths[] = {12, 12, 12, 16, 16, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 7, 12, 12, 12};

Dump AeBlock(quint32 weight)
{
    Dump d(1104);
    // Attribute i is 1000 + i, so each line shows which word it came from. 21 words end at 84, and
    // 255 weights bring the block to 84 + 1020 = 1104 bytes.
    for (int i = 0; i < 21; ++i)
        d.U32(4 * i, quint32(1000 + i));
    for (int k = 0; k < 255; ++k)
        d.U32(84 + 4 * k, weight);
    return d;
}

// A record whose values are the column number plus base, the Exposure and the signed ones as given.
Dump AeRecord(quint32 frame, quint64 exposure = 40, qint32 histError = -5)
{
    Dump r(80);
    // The step from 40 to 48 is column 10, Exposure, which takes eight bytes; each other column
    // takes four.
    const int offsets[] = {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 48, 52, 56, 60, 64, 68, 72, 76};
    for (int c = 0; c < 19; ++c)
        r.U32(offsets[c], quint32(c));
    // Written after the loop to replace the column numbers there; U64 also sets the high half of
    // Exposure, which the loop leaves zero.
    r.U32(0, frame).U64(40, exposure).U32(52, quint32(histError)).U32(56, quint32(-7)).U32(60, quint32(123456789));
    return r;
}

QString AeHeaderText(quint32 weight)
{
    QString t;
    for (int i = 0; i < 21; ++i)
        t += QString::fromLatin1(kAeAttributes[i]).arg(1000 + i);
    t += QStringLiteral("AEWeights:\r\n");
    // k counts from 1 so that the break falls behind the 17th weight. 255 is 15 * 17, so the last
    // row is closed too and the column header starts a line.
    for (int k = 1; k <= 255; ++k) {
        t += QStringLiteral("%1  ").arg(weight);
        if (k % 17 == 0)
            t += QStringLiteral("\r\n");
    }
    QString header = QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14 %15 %16 %17 %18 %19\r\n");
    // Each arg call fills the lowest numbered marker left, so the names go in by column. ISO is 5
    // wide here and 7 in the rows.
    for (int c = 0; c < 19; ++c)
        header = header.arg(QLatin1String(kAeColumns[c]), c == 15 ? 5 : kAeWidths[c]);
    return t + header;
}

QString AeRowText(quint32 frame, quint64 exposure, qint32 histError)
{
    const qint64 v[19] = {frame, 1, 2, 3, 4, 5, 6, 7, 8, 9, qint64(exposure), 11, histError, -7, 123456789, 15, 16, 17, 18};
    // Three pieces of 7, 6 and 6 columns, with blanks between columns but none where two pieces
    // meet.
    QString first = QStringLiteral("%1 %2 %3 %4 %5 %6 %7");
    QString second = QStringLiteral("%1 %2 %3 %4 %5 %6");
    QString third = QStringLiteral("%1 %2 %3 %4 %5 %6\r\n");
    for (int c = 0; c < 7; ++c)
        first = first.arg(v[c], kAeWidths[c]);
    for (int c = 7; c < 13; ++c)
        second = second.arg(v[c], kAeWidths[c]);
    for (int c = 13; c < 19; ++c)
        third = third.arg(v[c], kAeWidths[c]);
    return first + second + third;
}

TEST_F(Decoder, AeWritesTheAttributesTheWeightsAndOneRowPerRecord)
{
    const quint64 exposure = (quint64(1) << 32) + 5; // above 2^32: printed in full
    const Dump dump = AeBlock(1).Append(AeRecord(9, exposure, -5));
    ASSERT_TRUE(DecodeAeDebug(Input(dump.bytes), Output()));
    const QString text = QString::fromLatin1(Text());
    EXPECT_EQ(text, AeHeaderText(1) + AeRowText(9, exposure, -5));
    EXPECT_TRUE(text.contains(QStringLiteral("1  ").repeated(17) + "\r\n"));
    // 2^32 + 5 has ten digits, so a width of 12 leaves two blanks; cut to 32 bits it would print
    // 5.
    EXPECT_TRUE(text.contains(QStringLiteral("  4294967301")));
    // The pieces join without a space: Again touches Dgain, HistError touches HistOriAvg.
    EXPECT_TRUE(text.contains(QStringLiteral("           6           7")));
    EXPECT_TRUE(text.contains(QStringLiteral("          -5          -7    123456789")));
}

TEST_F(Decoder, AeRowsFollowTheRingFromTheFirstDrop)
{
    struct Case {
        std::vector<quint32> frames;
        std::vector<quint32> written;
    };
    // Writing starts at the first frame number below the one before it and wraps round: in 5, 6,
    // 7, 2, 3, 4 that is the 2 at index 3. Equal numbers are no drop, and in 5, 1, 6, 2 the later
    // drop to 2 changes nothing. Without a drop the order stays.
    const Case cases[] = {{{5, 6, 7, 2, 3, 4}, {2, 3, 4, 5, 6, 7}},
                          {{1, 2, 3}, {1, 2, 3}},
                          {{3, 3, 3}, {3, 3, 3}},
                          {{5, 1, 6, 2}, {1, 6, 2, 5}},
                          {{8}, {8}}};
    for (const Case &c : cases) {
        Dump dump = AeBlock(2);
        QString expected = AeHeaderText(2);
        for (quint32 f : c.frames)
            dump.Append(AeRecord(f));
        for (quint32 f : c.written)
            expected += AeRowText(f, 40, -5);
        ASSERT_TRUE(DecodeAeDebug(Input(dump.bytes), Output()));
        EXPECT_EQ(QString::fromLatin1(Text()), expected) << c.frames.size();
    }
}

TEST_F(Decoder, AeWithoutRecordsSaysTheMemoryIsZeroAndWritesNothing)
{
    // An AE dump with no record is an error, and no output file may be left by it.
    EXPECT_FALSE(DecodeAeDebug(Input(AeBlock(1).bytes), Output()));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("ERROR: Allocated memory is zero!")});
    EXPECT_FALSE(Exists());
}

// AWB.

const char *const kAwbAttributes[] = {
    "BayerCfg.WhiteLevel                 0x%1\r\n", "BayerCfg.BlackLevel                 0x%1\r\n",
    "BayerCfg.CrMax                      0x%1\r\n", "BayerCfg.CrMin                      0x%1\r\n",
    "BayerCfg.CbMax                      0x%1\r\n", "BayerCfg.CbMin                      0x%1\r\n",
    "BayerCfg.CrHigh                     0x%1\r\n", "BayerCfg.CrLow                      0x%1\r\n",
    "BayerCfg.CbHigh                     0x%1\r\n", "BayerCfg.CbLow                      0x%1\r\n",
    "WDRMode                             %1\r\n",   "AWBATTR.Enable                      %1\r\n",
    "WBATTR.WBType                       %1\r\n",   "AWBATTR.ZoneSel                     %1\r\n",
    "AWBATTR.HighColorTemp               %1\r\n",   "AWBATTR.LowColorTemp                %1\r\n",
    "AWBATTR.RefTemp                     %1\r\n",   "AWBATTR.StaticWB[0]                 0x%1\r\n",
    "AWBATTR.StaticWB[1]                 0x%1\r\n", "AWBATTR.StaticWB[3]                 0x%1\r\n",
    "AWBATTR.CurvePara[0]                %1\r\n",   "AWBATTR.CurvePara[1]                %1\r\n",
    "AWBATTR.CurvePara[2]                %1\r\n",   "AWBATTR.CurvePara[3]                %1\r\n",
    "AWBATTR.CurvePara[4]                %1\r\n",   "AWBATTR.CurvePara[5]                %1\r\n",
    "SaturationAttr.OpType               %1\r\n",   "SaturationAttr.SatTarget            %1\r\n"};

const char *const kAwbRecordLines[] = {
    "RGBSta.GlobalSum                    0x%1\r\n", "RGBSta.GlobalGR                     %1\r\n",
    "RGBSta.GlobalGB                     %1\r\n",   "BayerSta.CountAll                   0x%1\r\n",
    "BayerSta.CountMin                   0x%1\r\n", "BayerSta.CountMax                   0x%1\r\n",
    "BayerSta.GlobalR                    0x%1\r\n", "BayerSta.GlobalG                    0x%1\r\n",
    "BayerSta.GlobalB                    0x%1\r\n", "WBInfo.ColorTemp                    %1\r\n",
    "WBInfo.Rgain                        %1\r\n",   "WBInfo.Ggain                        %1\r\n",
    "WBInfo.Bgain                        %1\r\n",   "WBInfo.au16CCM[0]                   0x%1\r\n",
    "WBInfo.au16CCM[1]                   0x%1\r\n", "WBInfo.au16CCM[2]                   0x%1\r\n",
    "WBInfo.au16CCM[3]                   0x%1\r\n", "WBInfo.au16CCM[4]                   0x%1\r\n",
    "WBInfo.au16CCM[5]                   0x%1\r\n", "WBInfo.au16CCM[6]                   0x%1\r\n",
    "WBInfo.au16CCM[7]                   0x%1\r\n", "WBInfo.au16CCM[8]                   0x%1\r\n"};

// Attribute field k (of the block's 27) holds 0x100 + k; the curve parameters are negative.
Dump AwbBlock()
{
    Dump d(84);
    d.U32(0, 0xFFFFFFFF); // not decoded
    // 20 halfwords from offset 20, five signed words from 60 and two halfwords at 80 and 82 reach
    // the end of the 84 bytes.
    for (int k = 0; k < 20; ++k)
        d.U16(20 + 2 * k, quint16(0x100 + k));
    for (int k = 0; k < 5; ++k)
        d.U32(60 + 4 * k, quint32(-(k + 1) * 1000));
    d.U16(80, 2).U16(82, 300);
    return d;
}

QString AwbAttributeText()
{
    QString t;
    for (int k = 0; k < 20; ++k) {
        const bool hex = k < 10 || k >= 17;
        t += QString::fromLatin1(kAwbAttributes[k]).arg(0x100 + k, 0, hex ? 16 : 10);
    }
    for (int k = 0; k < 4; ++k)
        t += QString::fromLatin1(kAwbAttributes[20 + k]).arg(-(k + 1) * 1000);
    // The text has 28 lines for 27 fields: the line with index 24 shows 128, which is not in the
    // block, and the fifth parameter, -5000, comes in the line after it.
    t += QString::fromLatin1(kAwbAttributes[24]).arg(128);
    t += QString::fromLatin1(kAwbAttributes[25]).arg(-5000);
    t += QString::fromLatin1(kAwbAttributes[26]).arg(2);
    t += QString::fromLatin1(kAwbAttributes[27]).arg(300);
    return t;
}

struct Zone {
    quint16 sum, r, g, b, tk;
    qint16 shift;
};

// Three of the values change with k, so a shifted zone shows, and they stay in range: for k = 4095
// the sum is 0x2a2a and tk 12285, still five digits.
Zone ZoneOf(int k) { return {quint16(0x1a2b + k), quint16(k), quint16(0x5), quint16(0xffff), quint16(k * 3), qint16(-3)}; }

Dump AwbRecord(int zones, quint32 first, quint32 last)
{
    const int size = 1080 + 24 * zones;
    Dump r(size);
    // The frame number is the first word and also the last, at size - 4; the decoder writes a
    // record when the two agree.
    r.U32(0, first).U32(size - 4, last).U32(4, 0xabcdef);
    // 23 halfwords are filled but 21 printed; a reader that went too far would show 31 or 32.
    for (int k = 0; k < 23; ++k)
        r.U16(8 + 2 * k, quint16(10 + k));
    for (int k = 0; k < zones; ++k) {
        const Zone z = ZoneOf(k);
        // Zones are 24 bytes apart from 1082 on; the bytes between the fields set here stay zero.
        const int at = 1082 + 24 * k;
        r.U16(at, z.sum).U16(at + 6, z.r).U16(at + 8, z.g).U16(at + 10, z.b).U16(at + 12, z.tk);
        r.U16(at + 16, quint16(z.shift));
    }
    return r;
}

QString AwbRecordText(int zones, quint32 frame)
{
    QString t = QStringLiteral("\r\n==================== Frame %1-%2 ====================\r\n").arg(frame).arg(frame);
    t += QString::fromLatin1(kAwbRecordLines[0]).arg(0xabcdef, 0, 16);
    const int hexLines[] = {3, 4, 5, 6, 7, 8, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    for (int line = 1; line < 22; ++line) {
        const bool hex = std::find(std::begin(hexLines), std::end(hexLines), line) != std::end(hexLines);
        t += QString::fromLatin1(kAwbRecordLines[line]).arg(10 + line - 1, 0, hex ? 16 : 10);
    }
    t += QStringLiteral("\r\n\r\nRow&Col   u32Sum  u16AvgR  u16AvgG  u16AvgB  u16TK  s16Shift\r\n");
    for (int k = 0; k < zones; ++k) {
        const Zone z = ZoneOf(k);
        // The numbers are padded strings before they go in, since the form of arg with several
        // arguments takes strings and no widths.
        t += QStringLiteral("[%1, %2]: 0x%3  0x%4   0x%5   0x%6  %7  %8\r\n")
                 .arg(k / 32, 2)
                 .arg(k % 32, 2)
                 .arg(Hex(z.sum, 4), Hex(z.r, 4), Hex(z.g, 4), Hex(z.b, 4), Dec(z.tk, 5), Dec(z.shift, 5));
    }
    return t;
}

TEST_F(Decoder, AwbLayoutsWriteTheAttributesAndTheZonesOfEachWholeRecord)
{
    struct Case {
        int zones;
        std::function<bool(const QString &, const QString &)> decode;
        const char *lastZone;
    };
    const Case cases[] = {{1024, DecodeAwbDebug, "[31, 31]: "}, {4096, DecodeAwbDebugLarge, "[127, 31]: "}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zones);
        Dump dump = AwbBlock();
        // The middle record has 5 and 6 at its ends and must be left out without stopping the one
        // behind it.
        dump.Append(AwbRecord(c.zones, 4, 4)).Append(AwbRecord(c.zones, 5, 6)).Append(AwbRecord(c.zones, 6, 6));
        ASSERT_TRUE(c.decode(Input(dump.bytes), Output()));
        const QString text = QString::fromLatin1(Text());
        EXPECT_EQ(text, AwbAttributeText() + AwbRecordText(c.zones, 4) + AwbRecordText(c.zones, 6));
        // The padding comes after the format's "0x"; zone 33 is row 1, column 1.
        EXPECT_TRUE(text.contains(QStringLiteral("[ 1,  1]: 0x1a4c  0x  21   0x   5   0xffff     99     -3\r\n")));
        EXPECT_TRUE(text.contains(QLatin1String(c.lastZone)));
        EXPECT_TRUE(text.contains(QStringLiteral("AWBATTR.CurvePara[4]                128\r\n")));
    }
}

// Dehaze.

struct Grid {
    quint32 h, v;
};

Dump DehazeHeadDump(Grid grid)
{
    Dump d(16);
    d.U32(0, grid.h).U32(4, grid.v).U32(8, 1080).U32(12, 1920);
    return d;
}

// Record i of a layout with room for blocks: table t entry k = 100 * t + k + i, LUT entry k = k.
Dump DehazeRecord(int blocks, int i)
{
    // Everything behind the five tables moves with blocks: the parameters start at 80 + 10 *
    // blocks, the 32-bit table at 112 + 10 * blocks and the LUT of 256 bytes at 112 + 14 * blocks.
    // That gives 5744 bytes for 384 blocks and 14704 for 1024.
    Dump r(368 + 14 * blocks);
    for (int g = 0; g < 36; ++g)
        r.U16(2 * g, quint16(g + i));
    r.U32(76, quint32(9000 + i));
    for (int t = 0; t < 5; ++t) {
        for (int k = 0; k < blocks; ++k)
            r.U16(80 + 2 * blocks * t + 2 * k, quint16(100 * t + k + i));
    }
    r.U16(80 + 10 * blocks, 11).U16(82 + 10 * blocks, 12).U16(84 + 10 * blocks, 13).U16(88 + 10 * blocks, 7);
    r.U32(100 + 10 * blocks, 70000).U32(104 + 10 * blocks, 70001).U32(108 + 10 * blocks, 70002);
    for (int k = 0; k < blocks; ++k)
        r.U32(112 + 10 * blocks + 4 * k, quint32(0xabc000 + k));
    for (int k = 0; k < 256; ++k)
        r.U8(112 + 14 * blocks + k, quint8(k));
    return r;
}

QString DehazeHeadText(Grid grid)
{
    return QStringLiteral("hblk_num = %1\r\n").arg(grid.h) + QStringLiteral("vblk_num  = %1\r\n").arg(grid.v)
           + QStringLiteral("u32ImageHeight = %1\r\n").arg(1080) + QStringLiteral("u32ImageWidth = %1\r\n").arg(1920);
}

QString DehazeFrameText(Grid grid, int i)
{
    // Only the first h * v entries of each table are printed, in one run, however many blocks the
    // record has room for.
    const quint32 n = grid.h * grid.v;
    auto table = [&](int t) {
        QString s;
        for (quint32 k = 1; k <= n; ++k) {
            // Tables 0 to 4 are decimal and 8 wide, table 5 is hex and 12 wide.
            s += t < 5 ? QStringLiteral("%1").arg(100 * t + int(k) - 1 + i, 8) : Hex(0xabc000 + k - 1, 12);
            if (k % grid.h == 0)
                s += QStringLiteral("\n");
        }
        return s;
    };
    QString s = QStringLiteral("********Frame %1 Debug Start*******\r\n").arg(i);
    s += QStringLiteral("FrameNum=%1\r\nau8DehazeMinDout:\r\n").arg(9000 + i) + table(0);
    s += QStringLiteral("MinAdapt:\r\n") + table(1) + QStringLiteral("tmpr_min_flt:\r\n") + table(2);
    s += QStringLiteral("v_blur_flt_dout:\r\n") + table(3) + QStringLiteral("pre_dc:\r\n") + table(4);
    s += QStringLiteral("au32DehazeMaxStatDout:\r\n") + table(5) + QStringLiteral("LUT:\r\n");
    for (quint32 k = 0; k < 256; ++k) {
        s += QStringLiteral("%1").arg(k, 8);
        // The remainder by grid.h needs at least one column, so this function is not for a grid of
        // h = 0. The test for 255 closes a short last row and adds no second break after a full
        // one.
        if ((k + 1) % grid.h == 0 || k == 255)
            s += QStringLiteral("\n");
    }
    s += QStringLiteral("AirPre[FRAMECNT]:\r\n");
    // 12 rows of three use up the 36 halfwords at the start of the record; the labels stay 0 to 2
    // in each row.
    for (int g = 0; g < 12; ++g)
        s += QStringLiteral("AirPre[0]=%1, AirPre[1]=%2, AirPre[2]=%3\n")
                 .arg(3 * g + i, 4)
                 .arg(3 * g + 1 + i, 4)
                 .arg(3 * g + 2 + i, 4);
    // Printed before flt_a although it lies behind it in the record.
    s += QStringLiteral("curr_a[0]=%1, curr_a[1]=%2, curr_a[2]=%3\n").arg(70000).arg(70001).arg(70002);
    s += QStringLiteral("flt_a[0]=%1, flt_a[1]=%2, flt_a[2]=%3\n").arg(11).arg(12).arg(13);
    s += QStringLiteral("curve_index = %1\r\n").arg(7);
    s += QStringLiteral("********Frame %1 Debug End********\n").arg(i);
    return s;
}

enum class DehazeEntry { Plain, ByChip };

bool DecodeDehaze(DehazeEntry entry, const QString &in, const QString &out, const QString &chip)
{
    return entry == DehazeEntry::Plain ? DecodeDehazeDebugForChip(in, out, chip)
                                       : DecodeDehazeDebugByChipForChip(in, out, chip);
}

TEST_F(Decoder, DehazeWritesEveryFrameFromZero)
{
    // 6 of 1024 blocks are in use, so a reader that sized the record by the grid would look for
    // the second frame in the wrong place.
    const Grid grid{3, 2};
    Dump dump = DehazeHeadDump(grid);
    dump.Append(DehazeRecord(1024, 0)).Append(DehazeRecord(1024, 1));
    ASSERT_TRUE(DecodeDehazeDebugByChipForChip(Input(dump.bytes), Output(), QStringLiteral("CHIP2")));
    EXPECT_EQ(QString::fromLatin1(Text()), DehazeHeadText(grid) + DehazeFrameText(grid, 0) + DehazeFrameText(grid, 1));
}

TEST_F(Decoder, DehazeGridsAreCheckedAgainstTheLayout)
{
    struct Case {
        Grid grid;
        DehazeEntry entry;
        const char *chip;
        int blocks;
        bool accepted;
    };
    // The number of blocks alone does not decide: 32 by 12 and 24 by 16 are both 384, and CHIP14
    // takes just the second; 33 by 1 is refused by the 1024-block layout with only 33 blocks, one
    // column more than the 32 it accepts. Through ByChip, CHIP14 gets the 384-block layout, CHIP2
    // and KV520 the 1024-block one.
    const Case cases[] = {
        {{32, 32}, DehazeEntry::ByChip, "CHIP2", 1024, true},   {{32, 32}, DehazeEntry::Plain, "CHIP7", 384, false},
        {{32, 12}, DehazeEntry::Plain, "CHIP7", 384, true},     {{32, 12}, DehazeEntry::Plain, "CHIP14", 384, false},
        {{32, 12}, DehazeEntry::ByChip, "CHIP14", 384, false},  {{24, 16}, DehazeEntry::ByChip, "CHIP14", 384, true},
        {{24, 16}, DehazeEntry::Plain, "CHIP14", 384, true},    {{24, 16}, DehazeEntry::ByChip, "KV520", 1024, true},
        {{33, 1}, DehazeEntry::ByChip, "KV520", 1024, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 %3 %4").arg(c.grid.h).arg(c.grid.v).arg(int(c.entry)).arg(c.chip).toStdString());
        // A text from the round before would make Exists true for a refused grid.
        QFile::remove(Output());
        Mark();
        const Dump dump = DehazeHeadDump(c.grid).Append(DehazeRecord(c.blocks, 0));
        EXPECT_EQ(DecodeDehaze(c.entry, Input(dump.bytes), Output(), QLatin1String(c.chip)), c.accepted);
        EXPECT_EQ(Exists(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(QString::fromLatin1(Text()), DehazeHeadText(c.grid) + DehazeFrameText(c.grid, 0));
        } else {
            EXPECT_EQ(Messages(), QStringList{QStringLiteral("ERROR: The captured data is invalid!")});
        }
    }
}

TEST_F(Decoder, DehazeWithoutColumnsWritesTheHeadOnly)
{
    // Rows of no columns cannot be printed: the 1024-block layout writes the head, shows a message
    // and returns false.
    const Grid grid{0, 4};
    const Dump dump = DehazeHeadDump(grid).Append(DehazeRecord(1024, 0));
    EXPECT_FALSE(DecodeDehazeDebugByChipForChip(Input(dump.bytes), Output(), QString()));
    EXPECT_EQ(QString::fromLatin1(Text()), DehazeHeadText(grid));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("ERROR: hblk_num = 0 is invalid.")});

    // The 384-block layout ends with the same text but returns true.
    const Dump small = DehazeHeadDump(grid).Append(DehazeRecord(384, 0));
    EXPECT_TRUE(DecodeDehazeDebugForChip(Input(small.bytes), Output(), QString()));
    EXPECT_EQ(QString::fromLatin1(Text()), DehazeHeadText(grid));
    // There is no Mark between the two calls, so the one message is still that of the first.
    EXPECT_EQ(Messages().size(), 1) << "the 384-block layout shows nothing";
}

TEST_F(Decoder, DehazeLutRowsAreAsLongAsAGridRow)
{
    struct Case {
        Grid grid;
        int lines;
        int lastLineValues;
    };
    // 256 entries in rows of 4 make 64 lines; in rows of 5 they make 51 full lines and one with a
    // single value. With v = 0 the tables are empty but the LUT is not.
    for (const Case &c : {Case{{4, 0}, 64, 4}, Case{{5, 2}, 52, 1}}) {
        const Dump dump = DehazeHeadDump(c.grid).Append(DehazeRecord(1024, 0));
        ASSERT_TRUE(DecodeDehazeDebugByChipForChip(Input(dump.bytes), Output(), QString()));
        const QString text = QString::fromLatin1(Text());
        EXPECT_EQ(text, DehazeHeadText(c.grid) + DehazeFrameText(c.grid, 0));
        const int from = text.indexOf(QStringLiteral("LUT:\r\n")) + 6;
        const QStringList lines = text.mid(from, text.indexOf(QStringLiteral("AirPre[FRAMECNT]")) - from).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.last().size(), 8 * c.lastLineValues);
        if (c.grid.v == 0) {
            EXPECT_TRUE(text.contains(QStringLiteral("au8DehazeMinDout:\r\nMinAdapt:\r\n")));
        }
    }
}

// Messages shared by the decoders.

struct Entry {
    const char *name;
    std::function<bool(const QString &, const QString &)> decode;
    // Bytes in front of the first record; a dump of fixed + n * record bytes holds n records.
    int fixed;
    int record;
    // The text shown when the output cannot be opened; it is not the same for each decoder.
    const char *openOutput;
};

// The order matters: AMissingInputIsReported keeps a list of messages by the same index.
const Entry kEntries[] = {
    {"BLC", DecodeBlcDebug, 104, 72, "The target file is not invalid!"},
    {"AE", DecodeAeDebug, 1104, 80, "The target file is invalid!"},
    {"AWB1024", DecodeAwbDebug, 84, 25656, "The target file is invalid!"},
    {"AWB4096", DecodeAwbDebugLarge, 84, 99384, "The target file is invalid!"},
    {"Dehaze", DecodeDehazeDebug, 16, 5744, "The input file is not invalid!"},
    {"DehazeByChip", DecodeDehazeDebugByChip, 16, 14704, "The input file is not invalid!"}};

TEST_F(Decoder, AFiveByteInputIsRefusedWithoutOutput)
{
    for (const Entry &e : kEntries) {
        SCOPED_TRACE(e.name);
        Mark();
        // 5 bytes are fewer than the smallest fixed part, 16.
        EXPECT_FALSE(e.decode(Input(QByteArray(5, '\1')), Output()));
        QStringList expected{QStringLiteral("ERROR: The input file is not invalid!")};
        // AE shows a second message, the one it gives for a dump without records.
        if (QLatin1String(e.name) == QLatin1String("AE"))
            expected << QStringLiteral("ERROR: Allocated memory is zero!");
        EXPECT_EQ(Messages(), expected);
        EXPECT_FALSE(Exists());
    }
}

TEST_F(Decoder, AnIncompleteLastRecordIsIgnored)
{
    for (const Entry &e : kEntries) {
        SCOPED_TRACE(e.name);
        Mark();
        // Two records but one byte; grids and frame numbers of zero keep the text to the fixed part.
        Dump dump(e.fixed + 2 * e.record - 1);
        // For dehaze this is a grid of 1 by 1; h = 0 would end the 1024-block decoder with an
        // error.
        dump.U32(0, 1).U32(4, 1);
        if (e.fixed == 1104)
            dump.U32(e.fixed, 77); // AE writes every record: the one whole record shows
        ASSERT_TRUE(e.decode(Input(dump.bytes), Output()));
        EXPECT_TRUE(Messages().isEmpty()) << qPrintable(Messages().join('|'));
        const QString text = QString::fromLatin1(Text());
        if (e.fixed == 1104) {
            // 21 attributes, the label of the weights, 15 rows of weights, the column header and
            // one record: 39 line ends.
            EXPECT_EQ(text.count(QStringLiteral("\r\n")), 21 + 1 + 15 + 1 + 1);
            EXPECT_TRUE(text.contains(QStringLiteral("\r\n          77            0")));
        }
        if (e.fixed == 16) {
            EXPECT_EQ(text.count(QStringLiteral("Debug Start")), 1);
        }
    }
}

TEST_F(Decoder, AMissingOutputFolderGivesTheOutputMessage)
{
    const QString out = work.FilePath(QStringLiteral("missing/out.txt"));
    for (const Entry &e : kEntries) {
        SCOPED_TRACE(e.name);
        Mark();
        Dump dump(e.fixed + e.record);
        // The dump is valid, with one record, so the failing output is the one thing left to
        // report.
        dump.U32(0, 1).U32(4, 1).U32(e.fixed, 1);
        EXPECT_FALSE(e.decode(Input(dump.bytes), out));
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("ERROR: ") + QLatin1String(e.openOutput)});
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

TEST_F(Decoder, AFullDiskFailsTheDecodeAndLeavesNoText)
{
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    // The input is written before the disk is filled. Its text runs to more than 230 kB, 4096
    // zones of about 58 bytes each, so the decoder has plenty to write.
    const QString in = Input(AwbBlock().Append(AwbRecord(4096, 1, 1)).bytes);
    ASSERT_TRUE(disk.Fill());
    const QString out = disk.FilePath(QStringLiteral("awb.txt"));
    EXPECT_FALSE(DecodeAwbDebugLarge(in, out));
    const QStringList messages = Messages();
    ASSERT_EQ(messages.size(), 1);
    // The failure may come on opening or on writing, so either message will do.
    EXPECT_TRUE(messages[0] == QStringLiteral("ERROR: Failed to write data to the target file!")
                || messages[0] == QStringLiteral("ERROR: The target file is invalid!"))
        << qPrintable(messages[0]);
    // A text broken off half-way must not stay behind.
    EXPECT_TRUE(disk.Entries().isEmpty()) << qPrintable(disk.Entries().join(','));
}

TEST_F(Decoder, AMissingInputIsReported)
{
    const QString in = work.FilePath(QStringLiteral("none.tmp"));
    const char *expected[] = {"The input file is not invalid!", "Failed to open the input file!",
                              "Failed to open the input file!", "Failed to open the input file!",
                              "The input file is not invalid!", "The input file is not invalid!"};
    // Moves in step with kEntries: one step in each round, inside the comparison.
    int i = 0;
    for (const Entry &e : kEntries) {
        SCOPED_TRACE(e.name);
        Mark();
        EXPECT_FALSE(e.decode(in, Output()));
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("ERROR: ") + QLatin1String(expected[i++])});
    }
}

} // namespace
