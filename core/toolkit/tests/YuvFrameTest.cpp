/*
 * Checks TbxYUVData on frames described by a YUVHead: strides and sizes, conversion to pixels, and
 * transfer between files and buffers. A header's row lengths describe the side being read or
 * written, so the same picture gets different headers as a dense file and as a padded buffer. The
 * strides also depend on the table held by the shared TbxDebugManager, which the fixture therefore
 * resets before and after each test. Files are closed before their contents are compared, and
 * refused calls must leave both the buffer and the output file unchanged.
 */
#include "ToolkitTables.h"

#include "toolkit/GammaUtils.h"
#include "toolkit/TbxYUVData.h"
#include "util/QFileEx.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using YUVHead = TbxYUVData::YUVHead;

namespace {

// Builds a header in the order of the structure. The fifth member stays 0 in these tests, and
// compact is 0 unless a case needs another mode.
YUVHead Head(quint32 w, quint32 h, quint32 lumaRow, quint32 chromaRow, quint32 depth, quint32 format,
             quint32 compact = 0)
{
    return YUVHead{w, h, lumaRow, chromaRow, 0, depth, format, compact};
}

// A file that cannot be opened reads as empty, so comparisons with expected contents fail instead
// of crashing.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A semi-planar 8-bit frame with lines at the given row lengths and recognisable bytes.
std::vector<uchar> Frame420sp(const YUVHead &h)
{
    // Padding is filled with 0xEE to make it recognisable in a result. There are height / 2 chroma
    // lines, so the helper suits even heights.
    std::vector<uchar> data(h.height * h.lumaRowLength + (h.height / 2) * h.chromaRowLength, 0xEE);
    for (quint32 i = 0; i < h.height; ++i)
        for (quint32 j = 0; j < h.width; ++j)
            data[i * h.lumaRowLength + j] = static_cast<uchar>(i * 7 + j);
    // Chroma values fall while luma values rise, so swapping the planes or the V and U bytes
    // changes the result.
    for (quint32 i = 0; i < h.height / 2; ++i)
        for (quint32 j = 0; j < h.width; ++j)
            data[h.height * h.lumaRowLength + i * h.chromaRowLength + j] = static_cast<uchar>(200 - i * 3 - j);
    return data;
}

class YuvFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TbxDebugManager::getInstance()->Reset();
    }
    // Resetting here as well keeps a table loaded by the last case from changing strides in other
    // tests of the same process.
    void TearDown() override { TbxDebugManager::getInstance()->Reset(); }

    QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(YuvFrames, StridesAndFrameSizes)
{
    struct Case {
        const char *align; // "" = no table
        YUVHead h;
        quint32 stride;
        quint32 nonCompact;
        quint32 compact;
    };
    // The last three numbers are the stride, the size without padding and the size with it. For
    // 1000 x 1000 in 8-bit 4:2:0 these are 1024, 1000 * 1500 and 1024 * 1500. At 10 bits the
    // unpadded size counts two bytes per sample, while the stride is 1250 packed bytes rounded up
    // to 1280. An unknown format still has a stride, but both sizes are 0. The table's alignment
    // replaces the usual one: 1250 becomes 1300 with "100", while "0" yields 1024, as without a
    // table.
    const Case cases[] = {
        {"", Head(1000, 1000, 0, 0, 0, 3), 1024, 1500000, 1536000},
        {"", Head(1000, 1000, 0, 0, 1, 3), 1280, 3000000, 1920000},
        {"", Head(1000, 1000, 0, 0, 0, 3, 2), 2048, 2048000, 2048000},
        {"", Head(640, 480, 0, 0, 0, 4), 640, 307200, 307200},
        {"", Head(100, 10, 0, 0, 0, 0), 128, 2000, 2560},
        {"", Head(100, 10, 0, 0, 1, 2), 128, 4000, 2560},
        {"", Head(100, 10, 0, 0, 0, 1), 128, 1500, 1920},
        {"", Head(100, 10, 0, 0, 0, 7), 128, 0, 0},
        {"64", Head(1000, 10, 0, 0, 0, 3), 1024, 15000, 15360},
        {"100", Head(1000, 10, 0, 0, 1, 4), 1300, 20000, 13000},
        {"0", Head(1000, 10, 0, 0, 0, 4), 1024, 10000, 10240},
    };
    // The table outlives its case, so a case without one has to reset the manager explicitly.
    for (const Case &c : cases) {
        if (*c.align)
            ASSERT_TRUE(LoadTable(dir, CscTable(c.align)));
        else
            TbxDebugManager::getInstance()->Reset();
        EXPECT_EQ(TbxYUVData::CalcStride(&c.h), c.stride) << c.align << " " << c.h.width;
        EXPECT_EQ(TbxYUVData::CalcNonCompactFrameSize(&c.h), c.nonCompact) << c.align << " " << c.h.width;
        EXPECT_EQ(TbxYUVData::CalcCompactFrameSize(&c.h), c.compact) << c.align << " " << c.h.width;
    }
}

TEST_F(YuvFrames, EightBitFramesToBitmapsThatOpenInQImage)
{
    struct Case {
        TbxYUVData::VideoStandard standard;
        bool limited;
        uchar yTop, yBottom, u, v;
        QRgb top, bottom;
    };
    // Results are rounded down after the sum. In the third case the lower line has green (4096 *
    // 100 - 1376 * 127 + 2859 * 21) / 4096 = 71.99, which becomes 71, and blue is 319, which
    // clamps to 255. In the fourth, luma 16 counts as 0 in limited range and red comes from V
    // alone: 7344 * 112 / 4096 = 200.8, so 200.
    const Case cases[] = {
        {TbxYUVData::VIDEO_STANDARD_BT601, true, 235, 16, 128, 128, qRgb(254, 254, 254), qRgb(0, 0, 0)},
        {TbxYUVData::VIDEO_STANDARD_BT601, true, 81, 81, 90, 240, qRgb(254, 0, 0), qRgb(254, 0, 0)},
        {TbxYUVData::VIDEO_STANDARD_BT601, false, 29, 100, 255, 107, qRgb(0, 0, 248), qRgb(71, 71, 255)},
        {TbxYUVData::VIDEO_STANDARD_BT709, true, 63, 16, 102, 240, qRgb(255, 0, 0), qRgb(200, 0, 0)},
        {TbxYUVData::VIDEO_STANDARD_BT709, false, 128, 0, 128, 128, qRgb(128, 128, 128), qRgb(0, 0, 0)},
    };
    // Three pixels per line (rows of 9 bytes padded to 12), two lines, luma lines 8 bytes apart.
    const YUVHead h = Head(3, 2, 8, 8, 0, 3);
    for (const Case &c : cases) {
        // Two luma lines of 8 bytes and one chroma line of 8 make 24.
        std::vector<uchar> yuv(24, 0);
        for (int j = 0; j < 3; ++j) {
            yuv[j] = c.yTop;
            yuv[8 + j] = c.yBottom;
        }
        // One chroma line: pairs V, U.
        yuv[16] = yuv[18] = c.v;
        yuv[17] = yuv[19] = c.u;
        // The filler shows whether the converter clears the padding, checked at byte 9.
        std::vector<uchar> rgb(2 * 12, 0xAB);
        ASSERT_TRUE(TbxYUVData::YUVtoRGB(c.standard, c.limited, &h, yuv.data(), rgb.data(), 24, 24))
            << TbxYUVData::GetLastError().toStdString();
        EXPECT_EQ(rgb[9], 0); // padding

        const QString path = Path("frame.bmp");
        FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
        ASSERT_NE(f, nullptr);
        // The header has to come first, with the pixel rows directly behind it.
        TUNEBENCH::BitmapheadWriteData(3, 2, f);
        // Bitmaps with a positive height store the bottom row first, so the second row is written
        // before the first. The pixels are already blue first, as the format wants, and need no
        // swap.
        std::fwrite(rgb.data() + 12, 1, 12, f); // bottom-up
        std::fwrite(rgb.data(), 1, 12, f);
        // Buffered bytes reach the file on closing, which has to happen before QImage opens it.
        std::fclose(f);

        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.size(), QSize(3, 2));
        for (int x = 0; x < 3; ++x) {
            // The mask removes alpha, which qRgb sets to 255, and leaves the colours to compare.
            EXPECT_EQ(image.pixel(x, 0) & 0xFFFFFF, c.top & 0xFFFFFF) << c.standard << " " << c.limited << " x " << x;
            EXPECT_EQ(image.pixel(x, 1) & 0xFFFFFF, c.bottom & 0xFFFFFF) << c.standard << " " << c.limited;
        }
    }
}

TEST_F(YuvFrames, LumaOnlyAndTenBitConversion)
{
    // Luma only: the Y column alone.
    const YUVHead grey = Head(2, 1, 4, 0, 0, 4);
    // In limited range 16 is black and 235 white: 219 * 4768 / 4096 = 254.9, rounded down to 254.
    // Two pixels take 6 bytes, padded to 8.
    const uchar y8[4] = {16, 235, 0, 0};
    uchar out[8] = {};
    ASSERT_TRUE(TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT601, true, &grey, y8, out, 4, 8));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[3], 254);
    EXPECT_EQ(out[5], 254);

    // 10-bit, packed lines: samples divided by 4 before the offsets.
    const YUVHead h10 = Head(4, 2, 5, 5, 1, 3);
    // Divided by 4 these are 235, 16 and 128: white, black and neutral chroma. The first two
    // groups are luma lines, the third is the chroma line the two share.
    const quint16 samples[12] = {940, 940, 64, 64, 940, 940, 64, 64, 512, 512, 512, 512};
    std::vector<uchar> packed(15, 0);
    for (int line = 0; line < 3; ++line) {
        // Each line is one group of four samples, 40 bits with the first sample lowest, and so
        // exactly 5 bytes.
        quint64 word = 0;
        for (int k = 0; k < 4; ++k)
            word |= quint64(samples[line * 4 + k]) << (10 * k);
        for (int b = 0; b < 5; ++b)
            packed[line * 5 + b] = static_cast<uchar>(word >> (8 * b));
    }
    std::vector<uchar> rgb(2 * 12, 0);
    ASSERT_TRUE(TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT601, true, &h10, packed.data(), rgb.data(), 15, 24))
        << TbxYUVData::GetLastError().toStdString();
    EXPECT_EQ(rgb[0], 254);
    EXPECT_EQ(rgb[6], 0);
    // The same frame as dense 16-bit samples (luma row length twice the width).
    const YUVHead dense = Head(4, 2, 8, 8, 1, 3);
    std::vector<uchar> bytes(24);
    for (int k = 0; k < 12; ++k) {
        bytes[2 * k] = static_cast<uchar>(samples[k] & 0xFF);
        bytes[2 * k + 1] = static_cast<uchar>(samples[k] >> 8);
    }
    std::vector<uchar> rgb2(24, 0);
    ASSERT_TRUE(TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT601, true, &dense, bytes.data(), rgb2.data(), 24, 24));
    // The layouts differ only in storage, so the whole buffers must agree, padding included.
    EXPECT_EQ(rgb, rgb2);

    // Planar frames are not converted.
    const YUVHead planar = Head(4, 2, 4, 4, 0, 1);
    // The refusal must come before any pixel is written, and the filler proves that.
    std::vector<uchar> untouched(24, 0x5A);
    EXPECT_FALSE(TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT601, true, &planar, bytes.data(), untouched.data(), 24, 24));
    EXPECT_EQ(untouched, std::vector<uchar>(24, 0x5A));
}

TEST_F(YuvFrames, LumaOnlyFilesReadTheirLumaLinesOnly)
{
    // 40 x 3 luma-only frames, two in a row: dense lines read into the board's 64-byte lines, and a file
    // whose lines already have the board's stride read as they are; the second frame follows unread.
    const struct {
        quint32 row;
    } cases[] = {{40}, {64}};
    for (const auto &c : cases) {
        const YUVHead file = Head(40, 3, c.row, c.row, 0, 4);
        const quint32 stride = TbxYUVData::CalcStride(&file);
        ASSERT_EQ(stride, 64u);
        const quint32 size = TbxYUVData::CalcCompactFrameSize(&file);
        ASSERT_EQ(size, 64u * 3);
        QByteArray bytes;
        // The frames start at 0 and 100, so a second read that returned the first frame again
        // would fail.
        for (int frame = 0; frame < 2; ++frame)
            for (quint32 i = 0; i < 3 * c.row; ++i)
                bytes.append(char(frame * 100 + i % 97));
        QFile out(Path("y.yuv"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        QFileEx in;
        ASSERT_TRUE(in.Open(Path("y.yuv"), QIODevice::ReadOnly));
        // FileToBuffer goes on from the current position of the file. Had the first call also read
        // chroma lines, which this format lacks, the second would begin in the wrong place.
        for (int frame = 0; frame < 2; ++frame) {
            std::vector<uchar> back(size, 0xEE);
            ASSERT_TRUE(TbxYUVData::FileToBuffer(&file, in, back.data(), size))
                << c.row << ": " << TbxYUVData::GetLastError().toStdString();
            // Only the 40 samples of a line are compared, since buffer lines are 64 bytes apart
            // whatever row length the file has.
            for (quint32 i = 0; i < 3; ++i)
                for (quint32 j = 0; j < 40; ++j)
                    ASSERT_EQ(back[i * stride + j], uchar(bytes[int(frame * 3 * c.row + i * c.row + j)]))
                        << c.row << " frame " << frame << " line " << i;
        }
    }
}

TEST_F(YuvFrames, FileRoundTrips)
{
    // Planar file and back, stride equal to the width.
    {
        // Format 1 describes the file; the buffer stays semi-planar with V before U. Writing
        // therefore separates the pairs into a U plane and a V plane, and reading joins them
        // again.
        const YUVHead h = Head(64, 4, 64, 64, 0, 1);
        const std::vector<uchar> frame = Frame420sp(h);
        QFileEx out;
        ASSERT_TRUE(out.Open(Path("p.yuv"), QIODevice::WriteOnly));
        ASSERT_TRUE(TbxYUVData::Save420p8bit(out, &h, frame.data(), quint32(frame.size())));
        out.Close();
        const QByteArray file = ReadFile(Path("p.yuv"));
        ASSERT_EQ(file.size(), 64 * 4 * 3 / 2);
        // The planes follow 64 * 4 = 256 luma bytes. U comes from the odd bytes of the buffer's
        // chroma, V from the even ones, and each plane holds 32 * 2 = 64 bytes.
        EXPECT_EQ(uchar(file[256]), frame[256 + 1]);      // first U sample
        EXPECT_EQ(uchar(file[256 + 64]), frame[256 + 0]); // first V sample
        std::vector<uchar> back(frame.size(), 0);
        QFileEx in;
        ASSERT_TRUE(in.Open(Path("p.yuv"), QIODevice::ReadOnly));
        ASSERT_TRUE(TbxYUVData::FileToBuffer(&h, in, back.data(), quint32(back.size())));
        EXPECT_EQ(back, frame);
    }
    // Semi-planar with padded buffer lines: dense file, read back into stride-aligned lines.
    {
        const YUVHead buffer = Head(40, 4, 48, 56, 0, 3);
        const std::vector<uchar> frame = Frame420sp(buffer);
        QFileEx out;
        ASSERT_TRUE(out.Open(Path("sp.yuv"), QIODevice::WriteOnly));
        // BufferToFile expects the 32-byte header directly in front of the frame and takes the
        // line lengths from it.
        std::vector<uchar> withHead(32 + frame.size());
        std::memcpy(withHead.data(), &buffer, 32);
        std::memcpy(withHead.data() + 32, frame.data(), frame.size());
        ASSERT_TRUE(TbxYUVData::BufferToFile(out, withHead.data(), quint32(withHead.size()), false));
        out.Close();
        // 40 samples in six lines make 240 bytes, so none of the padding has reached the file.
        ASSERT_EQ(ReadFile(Path("sp.yuv")).size(), 40 * 6);
        QByteArray bytes;
        ASSERT_TRUE(TbxYUVData::BufferToBytes(withHead.data(), quint32(withHead.size()), bytes));
        EXPECT_EQ(bytes, ReadFile(Path("sp.yuv"))) << "the bytes the file gets";

        // The file is dense, so reading it needs a new header with row length 40. The buffer then
        // gets lines of the stride, 64, and not the 48 and 56 of the frame it came from.
        const YUVHead file = Head(40, 4, 40, 40, 0, 3);
        const quint32 stride = TbxYUVData::CalcStride(&file);
        ASSERT_EQ(stride, 64u);
        std::vector<uchar> back(TbxYUVData::CalcCompactFrameSize(&file), 0);
        QFileEx in;
        ASSERT_TRUE(in.Open(Path("sp.yuv"), QIODevice::ReadOnly));
        ASSERT_TRUE(TbxYUVData::FileToBuffer(&file, in, back.data(), quint32(back.size())));
        for (quint32 i = 0; i < 4; ++i)
            for (quint32 j = 0; j < 40; ++j)
                ASSERT_EQ(back[i * stride + j], frame[i * 48 + j]);
        // Chroma starts behind four luma lines, at 256 in the new buffer and at 4 * 48 = 192 in
        // the old one, and the line distances differ as well: 64 and 56.
        for (quint32 i = 0; i < 2; ++i)
            for (quint32 j = 0; j < 40; ++j)
                ASSERT_EQ(back[4 * stride + i * stride + j], frame[4 * 48 + i * 56 + j]);
    }
    // 10-bit: packed lines to a 16-bit sample file and back into packed lines.
    {
        // 64 samples of 10 bits take 80 bytes and are padded to the stride of 96.
        const YUVHead h = Head(64, 4, 96, 96, 1, 3);
        ASSERT_EQ(TbxYUVData::CalcStride(&h), 96u);
        std::vector<quint16> samples(64 * 6);
        for (size_t k = 0; k < samples.size(); ++k)
            samples[k] = static_cast<quint16>((k * 37) & 0x3FF);
        std::vector<uchar> packed(96 * 6, 0);
        // The lengths are in bytes, hence twice the number of samples.
        ASSERT_TRUE(TbxYUVData::Compress420sp10bit(&h, samples.data(), packed.data(), quint32(samples.size() * 2),
                                                   quint32(packed.size())));
        std::vector<quint16> unpacked(samples.size(), 0);
        ASSERT_TRUE(TbxYUVData::Align420sp10bit(&h, packed.data(), unpacked.data(), quint32(packed.size()),
                                                quint32(unpacked.size() * 2)));
        EXPECT_EQ(unpacked, samples);

        QFileEx out;
        ASSERT_TRUE(out.Open(Path("10.yuv"), QIODevice::WriteOnly));
        ASSERT_TRUE(TbxYUVData::Save420sp10bit(out, &h, packed.data(), quint32(packed.size())));
        out.Close();
        const QByteArray file = ReadFile(Path("10.yuv"));
        ASSERT_EQ(file.size(), 64 * 6 * 2);
        // The file stores samples low byte first, so sample 1 occupies bytes 2 and 3.
        EXPECT_EQ(uchar(file[2]) | (uchar(file[3]) << 8), samples[1]);

        // Row length 128, twice the width, announces 16-bit samples. The stride of 96 would
        // announce packed lines, to be read as they are.
        const YUVHead fileHead = Head(64, 4, 128, 128, 1, 3);
        std::vector<uchar> back(packed.size(), 0);
        QFileEx in;
        ASSERT_TRUE(in.Open(Path("10.yuv"), QIODevice::ReadOnly));
        ASSERT_TRUE(TbxYUVData::FileToBuffer(&fileHead, in, back.data(), quint32(back.size())))
            << TbxYUVData::GetLastError().toStdString();
        // Comparing whole buffers works because both started as zeros, so the 16 padding bytes of
        // each line agree.
        EXPECT_EQ(back, packed);
    }
    // Compact mode 2 writes the bytes behind the header as they are.
    {
        // 77 bytes fit no frame of the size in the header, which shows that this mode goes by the
        // buffer's length and not by the geometry.
        std::vector<uchar> buffer(32 + 77, 0x42);
        const YUVHead h = Head(8, 8, 16, 16, 0, 3, 2);
        std::memcpy(buffer.data(), &h, 32);
        QFileEx out;
        ASSERT_TRUE(out.Open(Path("c.yuv"), QIODevice::WriteOnly));
        ASSERT_TRUE(TbxYUVData::BufferToFile(out, buffer.data(), quint32(buffer.size()), true));
        out.Close();
        EXPECT_EQ(ReadFile(Path("c.yuv")), QByteArray(77, 0x42));
        // Earlier contents are replaced on success and not appended to. The failing call below
        // must leave the result of the successful one in place.
        QByteArray bytes("kept");
        ASSERT_TRUE(TbxYUVData::BufferToBytes(buffer.data(), quint32(buffer.size()), bytes));
        EXPECT_EQ(bytes, QByteArray(77, 0x42));
        EXPECT_FALSE(TbxYUVData::BufferToBytes(buffer.data(), 31, bytes)) << "no header";
        EXPECT_EQ(bytes, QByteArray(77, 0x42));
    }
}

TEST_F(YuvFrames, InconsistentHeadersAreRefusedBeforeAnyByteMoves)
{
    const QString sourcePath = Path("source.yuv");
    {
        QFile file(sourcePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The source is longer than any frame described below, so a refusal cannot come from the
        // end of the file.
        file.write(QByteArray(100000, 0x33));
    }
    std::vector<uchar> data(4096, 0x77);
    std::vector<quint16> samples(2048, 0x77);
    const TbxYUVData::YUVtoRGBCoeff coeff{{4096, 0, 0, 4096, 0, 0, 4096, 0, 0}, 0};
    // Opening the file for each call starts it at position 0, so no case depends on what an
    // earlier one read.
    auto read = [&](const YUVHead &h, quint32 len, const std::function<bool(const YUVHead &, QFileEx &, quint32)> &fn) {
        QFileEx in;
        EXPECT_TRUE(in.Open(sourcePath, QIODevice::ReadOnly));
        return fn(h, in, len);
    };
    // The file is truncated on opening and must still be empty after closing. A writer that fails
    // only after its first line would be caught here.
    auto write = [&](const std::function<bool(QFileEx &)> &fn) {
        QFileEx out;
        EXPECT_TRUE(out.Open(Path("out.yuv"), QIODevice::WriteOnly | QIODevice::Truncate));
        const bool ok = fn(out);
        out.Close();
        EXPECT_EQ(ReadFile(Path("out.yuv")).size(), 0);
        return ok;
    };
    struct Case {
        const char *what;
        std::function<bool()> call;
    };
    const Case cases[] = {
        {"file lines longer than the stride", [&] {
             // Width 32 has a stride of 32, and file lines of 40 bytes would run into the next
             // buffer line.
             return read(Head(32, 8, 40, 32, 0, 3), 4096, [&](const YUVHead &h, QFileEx &f, quint32 len) {
                 return TbxYUVData::Read420sp8bit(&h, f, data.data(), len);
             });
         }},
        {"semi-planar buffer too short", [&] {
             return read(Head(32, 64, 40, 40, 0, 3), 3000, [&](const YUVHead &h, QFileEx &f, quint32 len) {
                 return TbxYUVData::Read420sp8bit(&h, f, data.data(), len);
             });
         }},
        {"luma-only buffer too short", [&] {
             // The frame needs 64 * 64 = 4096 bytes, one more than offered.
             return read(Head(64, 64, 64, 0, 0, 4), 4095, [&](const YUVHead &h, QFileEx &f, quint32 len) {
                 return TbxYUVData::Read400n8bit(h, f, data[0], len);
             });
         }},
        {"planar buffer too short", [&] {
             return read(Head(64, 48, 64, 64, 0, 1), 4096, [&](const YUVHead &h, QFileEx &f, quint32 len) {
                 return TbxYUVData::Read420p8bit(h, f, data[0], len);
             });
         }},
        {"10-bit file row length fits no layout", [&] {
             // For 16 samples both the stride and the dense length are 32, so 40 matches neither
             // layout.
             return read(Head(16, 4, 40, 40, 1, 3), 4096, [&](const YUVHead &h, QFileEx &f, quint32 len) {
                 return TbxYUVData::FileToBuffer(&h, f, data.data(), len);
             });
         }},
        {"10-bit buffer too short", [&] {
             return read(Head(1024, 8, 2048, 2048, 1, 3), 4096, [&](const YUVHead &h, QFileEx &f, quint32 len) {
                 return TbxYUVData::Read420sp10bit(&h, f, data.data(), len);
             });
         }},
        {"writer: width beyond the luma row length", [&] {
             return write([&](QFileEx &f) {
                 const YUVHead h = Head(64, 4, 32, 64, 0, 3);
                 return TbxYUVData::Save420sp8bit(f, &h, data.data(), 4096);
             });
         }},
        {"writer: luma-only buffer too short", [&] {
             return write([&](QFileEx &f) {
                 const YUVHead h = Head(64, 65, 64, 0, 0, 4);
                 return TbxYUVData::Save400n8bit(f, &h, data.data(), 4096);
             });
         }},
        {"writer: 10-bit lines beyond their row length", [&] {
             return write([&](QFileEx &f) {
                 // 64 samples of 10 bits need 80 bytes, but the lines are 64 apart.
                 const YUVHead h = Head(64, 4, 64, 64, 1, 3);
                 return TbxYUVData::Save420sp10bit(f, &h, data.data(), 4096);
             });
         }},
        {"writer: empty lines outnumbering the buffer", [&] {
             return write([&](QFileEx &f) {
                 // Zero bytes per line would satisfy a check on size alone, yet four billion lines
                 // would remain to be processed.
                 const YUVHead h = Head(0, 4000000000u, 0, 0, 0, 3);
                 return TbxYUVData::Save420p8bit(f, &h, data.data(), 4096);
             });
         }},
        {"writer: no header", [&] {
             return write([&](QFileEx &f) { return TbxYUVData::BufferToFile(f, data.data(), 31, false); });
         }},
        {"unpack: sample buffer too short", [&] {
             // The packed side fits with 80 * 48 = 3840 bytes; the samples need 64 * 48 * 2 = 6144
             // and do not.
             const YUVHead h = Head(64, 32, 80, 80, 1, 3);
             return TbxYUVData::Align420sp10bit(&h, data.data(), samples.data(), 4096, 4096);
         }},
        {"unpack: packed buffer too short", [&] {
             const YUVHead h = Head(64, 40, 80, 80, 1, 3);
             return TbxYUVData::Align420sp10bit(&h, data.data(), samples.data(), 4096, 4096);
         }},
        {"pack: packed buffer too short", [&] {
             const YUVHead h = Head(64, 32, 0, 0, 1, 3);
             return TbxYUVData::Compress420sp10bit(&h, samples.data(), data.data(), 4096, 4096);
         }},
        {"convert: odd height without the last chroma line", [&] {
             // Five luma lines need three chroma lines, eight in all, and the length given covers
             // seven.
             const YUVHead h = Head(32, 5, 32, 32, 0, 3);
             return TbxYUVData::Convert420sp8bit(coeff, &h, data.data(), data.data() + 2048, 32 * 7, 2048);
         }},
        {"convert: odd width without the last chroma pair", [&] {
             // The 31st pixel needs a full V, U pair, so a chroma line takes 32 bytes while its
             // row length is 31.
             const YUVHead h = Head(31, 2, 31, 31, 0, 3);
             return TbxYUVData::Convert420sp8bit(coeff, &h, data.data(), data.data() + 2048, 2048, 2048);
         }},
        {"convert: pixel buffer too short", [&] {
             // Eight pixel rows of 96 bytes are needed, and the length is one byte short.
             const YUVHead h = Head(32, 8, 32, 32, 0, 4);
             return TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT709, false, &h, data.data(), data.data() + 2048,
                                         2048, 8 * 96 - 1);
         }},
        {"convert: 10-bit samples too short", [&] {
             const YUVHead h = Head(32, 32, 64, 64, 1, 3);
             return TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT709, false, &h, data.data(), data.data() + 2048,
                                         2048, 2048);
         }},
    };
    for (const Case &c : cases) {
        // A fresh fill for each case means that the count below shows what this call alone has
        // changed.
        std::fill(data.begin(), data.end(), 0x77);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_FALSE(TbxYUVData::GetLastError().isEmpty()) << c.what;
        EXPECT_EQ(std::count(data.begin(), data.end(), 0x77), 4096) << c.what;
    }
    // A frame without lines writes nothing, whatever its width claims.
    for (auto save : {&TbxYUVData::Save420p8bit, &TbxYUVData::Save420sp10bit}) {
        // The helper also checks that the file stays empty. This is the reverse of the refused
        // case with width 0: here the number of lines is 0, and the call succeeds.
        EXPECT_TRUE(write([&](QFileEx &f) {
            const YUVHead h = Head(4000000000u, 0, 0, 0, 0, 3);
            return save(f, &h, data.data(), 4096);
        }));
    }
}
