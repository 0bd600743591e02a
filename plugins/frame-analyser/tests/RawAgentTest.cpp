// The RAW frame agent on files that the test packs itself: every depth compact and not, frame
// counts and positions, the name rules, the failure texts, the grey pictures and pixel queries.
#include "agent/TbxRAWAgent.h"

#include <QDir>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <tuple>
#include <vector>

using namespace TbxFrame;

namespace {

constexpr int kAlign = 32; // no table loaded

// A sample of a test frame: different in every pixel and frame, within the depth.
quint32 Sample(int frame, int x, int y, unsigned bits)
{
    // The unequal factors make a swapped axis, a wrong line length or a wrong frame show up as
    // wrong values. Frame 2, pixel (1, 1) at 8 bits gives 15838 + 131 + 977 + 1 = 16947, and
    // modulo 256 that is 51.
    return quint32((frame * 7919 + x * 131 + y * 977 + x * y) % (1u << bits));
}

// The frame as the files hold it: non-compact one byte (8 bits) or one little-endian word a
// sample; compact lines of the packed samples, least significant bits first, padded to the alignment.
QByteArray Pack(int width, int height, unsigned bits, bool compact, const std::function<quint32(int, int)> &sample)
{
    QByteArray out;
    // At 8 and 16 bits a sample fills whole bytes, so compact changes nothing but the padding at
    // the end of the line.
    if (!compact || bits == 8 || bits == 16) {
        const int bytes = bits == 8 ? 1 : 2;
        const int line = width * bytes;
        // Rounds up to the next multiple of 32: a line of 124 bytes takes 128, while one of 128
        // would stay as it is.
        const int stride = compact ? (line + kAlign - 1) / kAlign * kAlign : line;
        for (int y = 0; y < height; ++y) {
            QByteArray row;
            for (int x = 0; x < width; ++x) {
                const quint32 v = sample(x, y);
                row.append(char(v & 0xff));
                if (bytes == 2)
                    row.append(char(v >> 8));
            }
            row.append(QByteArray(stride - line, '\0'));
            out.append(row);
        }
        return out;
    }
    // The bits of a line are rounded up to whole bytes before the padding: 124 samples of 10 bits
    // are 1240 bits or 155 bytes, stored in 160.
    const int lineBytes = (width * int(bits) + 7) / 8;
    const int stride = (lineBytes + kAlign - 1) / kAlign * kAlign;
    for (int y = 0; y < height; ++y) {
        QByteArray row(stride, '\0');
        // The position starts again at 0 in each row, because packed samples never run on from one
        // line into the next.
        quint64 bitPos = 0;
        for (int x = 0; x < width; ++x) {
            const quint32 v = sample(x, y);
            for (unsigned b = 0; b < bits; ++b, ++bitPos) {
                // The shift binds tighter than the mask, so this tests bit b of the sample. Since
                // the row starts as zeros, only set bits need writing. At 10 bits, sample 1 starts
                // at bit position 10, which is bit 2 of byte 1.
                if (v >> b & 1u)
                    row[int(bitPos / 8)] = char(uchar(row[int(bitPos / 8)]) | (1u << (bitPos % 8)));
            }
        }
        out.append(row);
    }
    return out;
}

// Gives each test a temporary folder of its own, removed with the fixture, while the agent behind
// the pointer is one object that all tests share.
class RawAgent : public ::testing::Test
{
protected:
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // EXPECT is used because an ASSERT cannot return from a function that has a result; a
        // failed write is reported here and the path is returned all the same.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    // Builds a description whose defaults mean a non-compact RGGB file without a header. Compact
    // comes before the offset in the list, so a test that sets an offset or a Bayer order has to
    // state it too.
    static RawFrameInfoS Info(int width, int height, unsigned bits, bool compact = false, int offset = 0,
                              unsigned bayer = 0)
    {
        RawFrameInfoS info;
        info.width = width;
        info.height = height;
        info.bits = bits;
        info.compact = compact;
        info.offset = offset;
        info.bayer = bayer;
        return info;
    }

    QTemporaryDir dir;
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
};

TEST_F(RawAgent, SamplesOfEveryDepthCompactAndNot)
{
    for (unsigned bits : {8u, 10u, 12u, 16u}) {
        for (bool compact : {false, true}) {
            const int width = 124, height = 122;
            QByteArray file;
            // Two frames are packed and the second is loaded, so a wrong line or frame length
            // moves the reading position and spoils the samples.
            for (int frame = 1; frame <= 2; ++frame)
                file += Pack(width, height, bits, compact, [&](int x, int y) { return Sample(frame, x, y, bits); });
            const QString path = Write(QStringLiteral("d%1_%2.raw").arg(bits).arg(compact), file);
            ASSERT_TRUE(agent->SetRawInfo(Info(width, height, bits, compact)));
            ASSERT_TRUE(agent->LoadFrame(2, path)) << qPrintable(agent->GetLastError());
            EXPECT_EQ(agent->GetFrameCount(), std::make_pair(2u, 2u)) << bits << compact;
            int mismatches = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // Both start at -1, so a query that writes nothing is counted as a mismatch:
                    // as an unsigned number, -1 is larger than any sample.
                    int value = -1, channel = -1;
                    agent->GetPixel(x, y, value, channel);
                    // Mismatches are counted and checked once, instead of filling the output with
                    // up to 15128 failures for one file.
                    mismatches += quint32(value) == Sample(2, x, y, bits) ? 0 : 1;
                }
            EXPECT_EQ(mismatches, 0) << bits << " bits, compact " << compact;
        }
    }
}

TEST_F(RawAgent, FrameCountsAndPositionsOfAFullHdFile)
{
    // 1920 x 1080 at 12 bits, not compact: F = 4,147,200 bytes; the first sample of each frame
    // names its frame.
    const qint64 frameBytes = 1920LL * 1080 * 2;
    ASSERT_EQ(frameBytes, 4147200);
    QByteArray bytes(int(frameBytes * 3), '\0');
    // Writes the low byte of the frame's first sample, so pixel (0, 0) reads 1, 2 or 3 and tells
    // which frame was really loaded.
    for (int frame = 0; frame < 3; ++frame)
        bytes[int(frame * frameBytes)] = char(frame + 1);
    const QString path = Write(QStringLiteral("full.raw"), bytes);
    ASSERT_EQ(QFile(path).size(), 12441600);
    ASSERT_TRUE(agent->SetRawInfo(Info(1920, 1080, 12)));
    ASSERT_TRUE(agent->LoadFrame(3, path));
    EXPECT_EQ(agent->GetFrameCount(), std::make_pair(3u, 3u));
    int value = 0, channel = 0;
    agent->GetPixel(0, 0, value, channel);
    EXPECT_EQ(value, 3) << "frame 3 starts at byte 8,294,400";

    const QString longer = Write(QStringLiteral("longer.raw"), bytes + QByteArray(1, '\x7f'));
    // No new description is set, so the one used for the first file applies to this one as well.
    ASSERT_TRUE(agent->LoadFrame(1, longer));
    EXPECT_EQ(agent->GetFrameCount().first, 3u) << "a partial frame is not counted";

    ASSERT_TRUE(agent->SetRawInfo(Info(1920, 1080, 12, false, 100)));
    ASSERT_TRUE(agent->LoadFrame(1, path));
    // The 100 bytes skipped at the start are missing at the end: 12441500 bytes hold two whole
    // frames and a part of a third.
    EXPECT_EQ(agent->GetFrameCount().first, 2u);
}

TEST_F(RawAgent, CompactStridesFollowTheAlignment)
{
    // 10 bits: width 1920 packs into 2400 bytes a line, width 1000 into 1250 rounded up to 1280.
    for (const auto &c : {std::make_pair(1920, 2400), std::make_pair(1000, 1280)}) {
        // The file holds exactly two frames at the expected stride, so a stride only one byte
        // longer would bring the count down to 1.
        const QString path = Write(QStringLiteral("s%1.raw").arg(c.first), QByteArray(c.second * 120 * 2, '\0'));
        ASSERT_TRUE(agent->SetRawInfo(Info(c.first, 120, 10, true)));
        ASSERT_TRUE(agent->LoadFrame(1, path)) << qPrintable(agent->GetLastError());
        EXPECT_EQ(agent->GetFrameCount().first, 2u) << c.first;
        // One byte less than a single frame is the largest size that must be refused. For width
        // 1000 that is 1280 x 120 - 1 = 153599 bytes.
        const QString shorter = Write(QStringLiteral("t%1.raw").arg(c.first), QByteArray(c.second * 120 - 1, '\0'));
        EXPECT_FALSE(agent->LoadFrame(1, shorter));
        EXPECT_EQ(agent->GetLastError(), QStringLiteral("The input file (%1 quint8s) is not large enough for even a "
                                                        "single frame (%2 quint8s at least).")
                                             .arg(c.second * 120 - 1)
                                             .arg(c.second * 120));
    }
}

TEST_F(RawAgent, NamesOfRawFiles)
{
    // A width of 0 in a row means that the width is not checked. The Bayer order is accepted in
    // any letter case and with a number in brackets after it, whereas "Bits" with a capital is
    // refused. Several refused names still expect a width, because the parser stores what it has
    // read before it meets the bad part.
    const struct {
        const char *name;
        bool parsed;
        int width;
        int height;
        unsigned bits;
        unsigned bayer;
    } cases[] = {
        {"RAW_1920x1080_12bits_RGGB_0.raw", true, 1920, 1080, 12, 0},
        {"RAW_1920x1080_12bits_rggb(0)_1.raw", true, 1920, 1080, 12, 0},
        {"cap_640x480_8bits_GBRG_3.raw", true, 640, 480, 8, 2},
        {"cap_640x480_16bits_bggr_3.raw", true, 640, 480, 16, 3},
        {"cap_640x480_10bits_GrBg_3.raw", true, 640, 480, 10, 1},
        {"RAW_1920x1080_12Bits_RGGB_0.raw", false, 1920, 1080, 0, 0},
        {"a_b_c_1920x1080_12bits.raw", false, 0, 0, 0, 0}, // fewer than two parts after the size
        {"RAW_1920x1081_12bits_RGGB_0.raw", false, 1920, 1081, 0, 0},
        {"RAW_100x1080_12bits_RGGB_0.raw", false, 100, 1080, 0, 0},
        {"RAW_x1080_12bits_RGGB_0.raw", false, 0, 0, 0, 0},
        {"RAW_1920x1080_12bits_RGBG_0.raw", false, 1920, 1080, 12, 0},
        {"RAW_1920x1080_12bits.raw", false, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        // Without this reset, a width left by the previous name could pass for one read from the
        // current name.
        ASSERT_TRUE(agent->SetRawInfo(Info(200, 200, 0))); // a known pending description
        EXPECT_EQ(agent->ParseFileName(QString::fromLatin1(c.name)), c.parsed) << c.name;
        if (c.width != 0) {
            EXPECT_EQ(agent->GetPendingInfo().width, c.width) << c.name << ": kept also on a failure";
        }
        if (c.parsed) {
            EXPECT_EQ(agent->GetPendingInfo().height, c.height) << c.name;
            EXPECT_EQ(agent->GetPendingInfo().bits, c.bits) << c.name;
            EXPECT_EQ(agent->GetPendingInfo().bayer, c.bayer) << c.name;
        }
    }
    // Only the base name is parsed: a folder with an "x" before its first "_" spoils nothing.
    const QString folder = dir.filePath(QStringLiteral("box_data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(agent->ParseFileName(folder + QStringLiteral("/RAW_1920x1080_12bits_RGGB_0.raw")));
    EXPECT_EQ(agent->GetPendingInfo().width, 1920);
}

TEST_F(RawAgent, FailureTexts)
{
    // Each row breaks one rule and keeps the others: 118 and 8194 are even but out of range, while
    // 201 is in range but odd.
    const struct {
        RawFrameInfoS info;
        const char *text;
    } refused[] = {
        {Info(118, 200, 8), "The width of the image is out of range (120 ~ 8192)."},
        {Info(8194, 200, 8), "The width of the image is out of range (120 ~ 8192)."},
        {Info(201, 200, 8), "The width of the image must an even number."},
        {Info(200, 100, 8), "The height of the image is out of range (120 ~ 8192)."},
        {Info(200, 201, 8), "The height of the image must an even number."},
    };
    for (const auto &c : refused) {
        EXPECT_FALSE(agent->SetRawInfo(c.info));
        EXPECT_EQ(agent->GetLastError(), QString::fromLatin1(c.text));
        // A refused description leaves no half-filled one behind, so a later load cannot pick up
        // its values.
        EXPECT_EQ(agent->GetPendingInfo().width, 0) << "cleared";
    }
    // 200 x 200 bytes are exactly one frame at 8 bits. The table below relies on this: 16 bits
    // would need 80000 bytes, and an offset of 1 needs one byte more than there is.
    const QString frame = Write(QStringLiteral("one.raw"), QByteArray(200 * 200, '\x10'));
    const QString empty = Write(QStringLiteral("empty.raw"), QByteArray());
    // A depth of 40 bits passes SetRawInfo and is refused by LoadFrame, so the description has to
    // be accepted in each row before the load can fail. Frames are numbered from 1, which makes 0
    // a failure of its own.
    const struct {
        RawFrameInfoS info;
        quint32 frame;
        QString path;
        const char *text;
    } loads[] = {
        {Info(200, 200, 8), 1, dir.filePath(QStringLiteral("missing.raw")),
         "The file does not exist, or it is opened by another program in a way that writes."},
        {Info(200, 200, 40), 1, frame, "error, please check file format."},
        {Info(200, 200, 8), 1, empty, "error, file content is empty."},
        {Info(200, 200, 16), 1, frame, "The input file (40000 quint8s) is not large enough for even a single frame "
                                       "(80000 quint8s at least)."},
        {Info(200, 200, 8, false, 1), 1, frame, "The input file (40000 quint8s) is not large enough for even a single "
                                                "frame (40001 quint8s at least)."},
        {Info(200, 200, 8), 2, frame, "Frame 2 is not in %1, which holds 1 whole frames."},
        {Info(200, 200, 8), 0, frame, "Error occurred when seeking the frame position."},
    };
    for (const auto &c : loads) {
        ASSERT_TRUE(agent->SetRawInfo(c.info)) << c.text;
        EXPECT_FALSE(agent->LoadFrame(c.frame, c.path));
        const QString text = QString::fromLatin1(c.text);
        // Only the text with a place for the path gets it filled in; calling arg on the others
        // would make Qt print a warning.
        EXPECT_EQ(agent->GetLastError(), text.contains(QLatin1String("%1")) ? text.arg(c.path) : text);
    }
    ASSERT_TRUE(agent->SetRawInfo(Info(200, 200, 8)));
    EXPECT_TRUE(agent->LoadFrame(1, frame));
    EXPECT_TRUE(agent->LoadFrame(1, QString())) << "the open file again";
    // A refused load keeps the open file, its frame number and its count, and the open file's
    // frames are read with its own description, not the refused file's.
    ASSERT_TRUE(agent->SetRawInfo(Info(200, 200, 16)));
    // The pending description now says 16 bits, while the open file was loaded with 8. The checks
    // that follow show that the refused load did not mix the two.
    EXPECT_FALSE(agent->LoadFrame(1, empty));
    EXPECT_EQ(agent->GetFrameCount(), std::make_pair(1u, 1u));
    EXPECT_TRUE(agent->LoadFrame(1, QString())) << "the open file, not the refused one";
    EXPECT_EQ(agent->GetCurrentInfo().bits, 8u);
    QFile::remove(dir.filePath(QStringLiteral("pipe.raw")));
    // Opening a named pipe for reading normally blocks until something writes to it. Nothing ever
    // does here, so an agent that simply opened the path would hang the test instead of failing.
    ASSERT_EQ(::mkfifo(qPrintable(dir.filePath(QStringLiteral("pipe.raw"))), 0600), 0);
    EXPECT_FALSE(agent->LoadFrame(1, dir.filePath(QStringLiteral("pipe.raw"))));
    EXPECT_TRUE(agent->GetLastError().contains(QStringLiteral("pipe.raw"))) << qPrintable(agent->GetLastError());
}

TEST_F(RawAgent, GreyPicturesShiftTheSamplesAndGatherThePhases)
{
    const int width = 120, height = 120;
    // Each entry is depth, sample and expected grey. The grey is the top 8 bits: at 12 bits 0xABC
    // shifted right by 4 is 0xAB, at 10 bits 1023 shifted by 2 is 255, and at 8 bits nothing is
    // shifted.
    for (const auto &c : {std::make_tuple(12u, 0x0ABCu, 0xABu), std::make_tuple(10u, 1023u, 255u),
                          std::make_tuple(8u, 0x5Au, 0x5Au), std::make_tuple(16u, 0x1234u, 0x12u)}) {
        const unsigned bits = std::get<0>(c);
        const QString path = Write(QStringLiteral("g%1.raw").arg(bits),
                                   Pack(width, height, bits, false, [&](int, int) { return std::get<1>(c); }));
        ASSERT_TRUE(agent->SetRawInfo(Info(width, height, bits)));
        ASSERT_TRUE(agent->LoadFrame(1, path));
        const QColor grey = agent->GetRawImage().pixelColor(7, 9);
        EXPECT_EQ(grey, QColor(int(std::get<2>(c)), int(std::get<2>(c)), int(std::get<2>(c)))) << bits;
    }
    // Each channel of an RGGB frame has its own value: R 10, Gr 20, Gb 30, B 40.
    const QString path = Write(QStringLiteral("phases.raw"), Pack(width, height, 8, false, [](int x, int y) {
                                   // The lowest bits of x and y give the place in the 2 x 2 cell:
                                   // an odd column adds 10 and an odd row adds 20.
                                   return quint32(10 * (1 + 2 * (y & 1) + (x & 1)));
                               }));
    ASSERT_TRUE(agent->SetRawInfo(Info(width, height, 8)));
    ASSERT_TRUE(agent->LoadFrame(1, path));
    const QImage &parts = agent->GetComponentImage();
    ASSERT_EQ(parts.size(), QSize(width, height));
    // The component picture gathers each channel into a quarter of 60 x 60 pixels. The points sit
    // on both sides of the seams at 59 and 60, so a shift by one pixel is noticed.
    const struct {
        QPoint p;
        int grey;
    } quadrants[] = {{{0, 0}, 10}, {{59, 59}, 10}, {{60, 0}, 20}, {{119, 59}, 20}, {{0, 60}, 30}, {{60, 60}, 40}, {{119, 119}, 40}};
    for (const auto &q : quadrants)
        EXPECT_EQ(parts.pixelColor(q.p).red(), q.grey) << q.p.x() << ", " << q.p.y();
    // The raw picture keeps the samples in place: pixel (1, 1) shows 40 here, while the same point
    // of the component picture belongs to the first quarter.
    EXPECT_EQ(agent->GetRawImage().pixelColor(1, 1).red(), 40);
}

TEST_F(RawAgent, PixelChannelsByBayerOrder)
{
    const QString path = Write(QStringLiteral("bayer.raw"), QByteArray(120 * 120, '\x01'));
    // One row for each Bayer order, one column for each place in the cell. Each entry equals the
    // exclusive or of its two indices: order 2 at place 3 gives 1.
    const int expected[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 3, 0, 1}, {3, 2, 1, 0}};
    for (unsigned bayer = 0; bayer < 4; ++bayer) {
        ASSERT_TRUE(agent->SetRawInfo(Info(120, 120, 8, false, 0, bayer)));
        ASSERT_TRUE(agent->LoadFrame(1, path));
        for (int phase = 0; phase < 4; ++phase) {
            int value = -1, channel = -1;
            // Starts from the even pixel (10, 20), so phase 3 asks for (11, 21). An odd start
            // would swap the columns of the table.
            agent->GetPixel(10 + (phase & 1), 20 + phase / 2, value, channel);
            EXPECT_EQ(channel, expected[bayer][phase]) << bayer << " " << phase;
            EXPECT_EQ(value, 1);
        }
    }
    // Outside the frame GetPixel leaves both outputs untouched, which the start value -7 shows.
    // The coordinate 120 is the first one past the last pixel, 119. Callers have to set their own
    // start values to notice such a query.
    int value = -7, channel = -7;
    agent->GetPixel(-1, 0, value, channel);
    agent->GetPixel(120, 0, value, channel);
    agent->GetPixel(0, 120, value, channel);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(channel, -7);
}

} // namespace
