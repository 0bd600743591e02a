/*
 * Checks how TbxRawData moves raw frames between files, bit-packed lines padded to a stride, and
 * dense samples. The helpers make repeatable samples, write them out as file bytes and reassemble
 * unpacked output, so a frame can go from file to packed buffer to samples and be compared with
 * its start. The rowLength member describes whichever side is being read, so it has to be changed
 * between reading a file and unpacking the buffer. Refused calls must leave their buffers
 * unchanged and set an error text.
 */
#include "model/TbxDebugManager.h"
#include "toolkit/TbxRawData.h"
#include "util/QFileEx.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

using BasicInfo = TbxRawData::BasicInfo;

namespace {

class RawFrames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture cannot work without its directory. The reset gives each test the same
        // manager state, for which the strides expected below hold.
        ASSERT_TRUE(dir.isValid());
        TbxDebugManager::getInstance()->Reset();
    }

    QString WriteFile(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
};

quint32 BytesPerSample(quint32 depth)
{
    return depth == 0 ? 1 : 2;
}

std::vector<quint16> Samples(quint32 w, quint32 h, quint32 depth)
{
    // Depth codes 0 to 3 stand for 8, 10, 12 and 16 bits. Masking keeps each sample within its
    // depth, since higher bits would be lost in packing and break the comparison.
    const quint32 mask = depth == 0 ? 0xFF : depth == 1 ? 0x3FF : depth == 2 ? 0xFFF : 0xFFFF;
    std::vector<quint16> s(w * h);
    for (size_t k = 0; k < s.size(); ++k)
        s[k] = static_cast<quint16>((k * 2654435761u >> 7) & mask);
    return s;
}

// Samples as the bytes of a file with lines of width samples (one byte or two per sample).
QByteArray DenseBytes(const std::vector<quint16> &s, quint32 depth)
{
    QByteArray bytes;
    for (quint16 v : s) {
        // Low byte first; at depth 0 the sample has no second byte.
        bytes.append(static_cast<char>(v & 0xFF));
        if (depth != 0)
            bytes.append(static_cast<char>(v >> 8));
    }
    return bytes;
}

// Inverse of DenseBytes for a converted buffer: two bytes form one sample, low byte first, except
// at depth 0. Trailing bytes too few for a sample are dropped.
std::vector<quint16> Unpacked(const std::vector<uchar> &out, quint32 depth)
{
    std::vector<quint16> s;
    const size_t step = BytesPerSample(depth);
    for (size_t k = 0; k + step <= out.size(); k += step)
        s.push_back(static_cast<quint16>(out[k] | (step == 2 ? out[k + 1] << 8 : 0)));
    return s;
}

} // namespace

TEST_F(RawFrames, StridesAndSizes)
{
    // Line bytes rounded up to a multiple of 32: 1000 samples take 1000, 1250, 1500 or 2000 bytes
    // at the four depths. 1250 becomes 1280, for example.
    const quint32 strides[4] = {1024, 1280, 1504, 2016};
    for (quint32 depth = 0; depth < 4; ++depth) {
        const BasicInfo info{1000, 3, 0, depth};
        EXPECT_EQ(TbxRawData::CalcStride(&info), strides[depth]);
        EXPECT_EQ(TbxRawData::CalcCompactFrameSize(&info), strides[depth] * 3);
    }
    // An unknown depth code has no line length, and the stride 0 signals that.
    const BasicInfo unknown{1000, 3, 0, 4};
    EXPECT_EQ(TbxRawData::CalcStride(&unknown), 0u);
    const BasicInfo small12{4, 2, 0, 2};
    const BasicInfo small8{4, 2, 0, 0};
    // The non-compact size has no padding and spends two bytes on a 12-bit sample: 4 * 2 * 2 = 16.
    EXPECT_EQ(TbxRawData::CalcNonCompactFrameSize(&small12), 16u);
    EXPECT_EQ(TbxRawData::CalcNonCompactFrameSize(&small8), 8u);
}

TEST_F(RawFrames, PackedLineLayouts)
{
    const BasicInfo i12{2, 1, 3, 2};
    // Two samples share three bytes, low bits first: the first is 0x21 plus the low half of 0x43
    // as its top digit, 0x321; the second takes the high half, 4, below 0x65, 0x654.
    const uchar bytes12[3] = {0x21, 0x43, 0x65};
    quint16 s12[2] = {};
    ASSERT_TRUE(TbxRawData::Align12bit(&i12, bytes12, s12, 3, 4));
    EXPECT_EQ(s12[0], 0x321);
    EXPECT_EQ(s12[1], 0x654);
    // Packing writes lines of the stride, not of rowLength, so even this line of three bytes needs
    // a buffer of 32.
    uchar back12[32] = {};
    ASSERT_TRUE(TbxRawData::Compress12bit(&i12, s12, back12, 4, 32));
    EXPECT_EQ(0, std::memcmp(back12, bytes12, 3));

    const BasicInfo i10{4, 1, 5, 1};
    const quint16 s10[4] = {1, 2, 3, 4};
    uchar back10[32] = {};
    ASSERT_TRUE(TbxRawData::Compress10bit(&i10, s10, back10, 8, 32));
    // Four samples form 40 bits, the first lowest: 1 + (2 << 10) + (3 << 20) + (4 << 30) is
    // 0x100300801, stored from its low byte up.
    const uchar want10[5] = {0x01, 0x08, 0x30, 0x00, 0x01};
    EXPECT_EQ(0, std::memcmp(back10, want10, 5));

    // Width 6: one whole group; samples 4 and 5 are not touched.
    const BasicInfo i6{6, 1, 8, 1};
    const uchar packed6[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0xAA, 0xAA};
    quint16 s6[6] = {9, 9, 9, 9, 9, 9};
    ASSERT_TRUE(TbxRawData::Align10bit(&i6, packed6, s6, 8, 12));
    EXPECT_EQ(s6[3], 0x3FF);
    EXPECT_EQ(s6[4], 9);
    EXPECT_EQ(s6[5], 9);
}

TEST_F(RawFrames, PackAndUnpackRoundTripsWithAndWithoutPadding)
{
    struct Case {
        quint32 depth;
        quint32 width;
        bool padded;
    };
    // Unpadded widths fill a multiple of 32 bytes exactly, such as 128 * 10 / 8 = 160. Padded ones
    // do not: 100 samples of 10 bits take 125 bytes in a stride of 128.
    const Case cases[] = {{0, 64, false}, {0, 70, true},  {1, 128, false}, {1, 100, true},
                          {2, 64, false}, {2, 66, true},  {3, 32, false},  {3, 40, true}};
    const quint32 height = 5;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " width " << c.width);
        BasicInfo info{c.width, height, 0, c.depth};
        const quint32 stride = TbxRawData::CalcStride(&info);
        const quint32 bits[4] = {8, 10, 12, 16};
        const quint32 lineBytes = bits[c.depth] * c.width / 8;
        EXPECT_EQ(stride != lineBytes, c.padded);
        const std::vector<quint16> samples = Samples(c.width, height, c.depth);
        const quint32 outLen = TbxRawData::CalcNonCompactFrameSize(&info);

        // Files of dense lines: 8 and 16 bits as lines of the row length, 10 and 12 bits as 16-bit samples.
        info.rowLength = c.width * BytesPerSample(c.depth);
        const QString path = WriteFile("frame.raw", DenseBytes(samples, c.depth));
        std::vector<uchar> packed(TbxRawData::CalcCompactFrameSize(&info), 0);
        QFileEx in;
        ASSERT_TRUE(in.Open(path, QIODevice::ReadOnly));
        ASSERT_TRUE(TbxRawData::FileToBuffer(&info, in, packed.data(), quint32(packed.size())))
            << TbxRawData::GetLastError().toStdString();

        // The packed buffer has lines of the stride, whereas rowLength still held the length of
        // the file's lines. Unpacking with the old value would step through the buffer wrongly.
        info.rowLength = stride;
        std::vector<uchar> out(outLen, 0);
        ASSERT_TRUE(TbxRawData::AlignBuffer(&info, packed.data(), out.data(), quint32(packed.size()), outLen))
            << TbxRawData::GetLastError().toStdString();
        EXPECT_EQ(Unpacked(out, c.depth), samples);

        if (c.depth == 1 || c.depth == 2) {
            // Packing from samples gives the same lines, and a packed file (row length = stride) reads as it is.
            std::vector<uchar> repacked(packed.size(), 0);
            // Both packers take lengths in bytes, and outLen fits the samples because it counts
            // two bytes for each at these depths.
            const bool ok = c.depth == 1
                ? TbxRawData::Compress10bit(&info, samples.data(), repacked.data(), outLen, quint32(repacked.size()))
                : TbxRawData::Compress12bit(&info, samples.data(), repacked.data(), outLen, quint32(repacked.size()));
            ASSERT_TRUE(ok);
            EXPECT_EQ(repacked, packed);
            const QString packedPath = WriteFile("packed.raw", QByteArray(reinterpret_cast<const char *>(packed.data()),
                                                                          int(packed.size())));
            std::vector<uchar> read(packed.size(), 0);
            QFileEx pin;
            ASSERT_TRUE(pin.Open(packedPath, QIODevice::ReadOnly));
            ASSERT_TRUE(TbxRawData::FileToBuffer(&info, pin, read.data(), quint32(read.size())));
            EXPECT_EQ(read, packed);
        }
    }
}

TEST_F(RawFrames, CaptureBufferKeepsItsHeader)
{
    const quint32 w = 8, h = 3;
    BasicInfo info{w, h, 32, 3};
    // Lines start 32 bytes apart but hold 16 bytes of samples, so the conversion must drop the
    // padding behind each of them.
    std::vector<uchar> buffer(TbxRawData::CAPTURE_HEAD_SIZE + 32 * h, 0);
    std::memcpy(buffer.data(), &info, sizeof(info));
    buffer[100] = 0x5C; // rest of the capture header
    // The values run from 0 to 47 without repeats, so a byte taken from a wrong line or column
    // shows up.
    for (quint32 i = 0; i < h; ++i)
        for (quint32 k = 0; k < 2 * w; ++k)
            buffer[TbxRawData::CAPTURE_HEAD_SIZE + i * 32 + k] = static_cast<uchar>(i * 16 + k);
    std::vector<uchar> out(TbxRawData::CAPTURE_HEAD_SIZE + 2 * w * h, 0);
    ASSERT_TRUE(TbxRawData::AlignBuffer(buffer.data(), quint32(buffer.size()), out.data(), quint32(out.size())));
    // The header is copied byte for byte, which means it still carries rowLength 32 although the
    // output lines are 16 bytes apart.
    EXPECT_EQ(0, std::memcmp(out.data(), buffer.data(), TbxRawData::CAPTURE_HEAD_SIZE));
    for (quint32 i = 0; i < h; ++i)
        for (quint32 k = 0; k < 2 * w; ++k)
            ASSERT_EQ(out[TbxRawData::CAPTURE_HEAD_SIZE + i * 2 * w + k], i * 16 + k);
}

TEST_F(RawFrames, InconsistentDescriptionsAreRefused)
{
    // The file is longer than any frame read below, so a refusal comes from the description or the
    // buffer length and not from missing file data.
    const QString path = WriteFile("any.raw", QByteArray(8192, 0x11));
    std::vector<uchar> data(4096, 0x77);
    std::vector<quint16> samples(2048, 0x77);
    auto read = [&](BasicInfo info, quint32 len) {
        QFileEx in;
        EXPECT_TRUE(in.Open(path, QIODevice::ReadOnly));
        return TbxRawData::FileToBuffer(&info, in, data.data(), len);
    };
    struct Case {
        const char *what;
        std::function<bool()> call;
    };
    const Case cases[] = {
        {"10-bit row length neither stride nor twice the width", [&] { return read({100, 8, 150, 1}, 4096); }},
        {"file lines longer than the stride", [&] { return read({64, 8, 80, 0}, 4096); }},
        {"buffer shorter than stride x height", [&] { return read({64, 65, 60, 0}, 4096); }},
        {"unknown depth code", [&] { return read({64, 8, 64, 7}, 4096); }},
        {"packed lines shorter than a line", [&] {
             // 64 samples of 10 bits need 80 bytes, ten more than rowLength gives.
             const BasicInfo i{64, 4, 70, 1};
             return TbxRawData::Align10bit(&i, data.data(), samples.data(), 4096, 4096);
         }},
        {"packed buffer too short", [&] {
             const BasicInfo i{64, 40, 96, 2};
             return TbxRawData::AlignBuffer(&i, data.data(), data.data() + 100, 3000, 3000);
         }},
        {"output too short", [&] {
             // The output needs 64 * 8 = 512 bytes and is offered one less.
             const BasicInfo i{64, 8, 64, 0};
             return TbxRawData::Align8bit(&i, data.data(), data.data() + 1024, 1024, 511);
         }},
        {"16-bit output too short", [&] {
             const BasicInfo i{64, 8, 128, 3};
             return TbxRawData::Align16bit(&i, data.data(), samples.data(), 1024, 1023);
         }},
        {"pack into a short buffer", [&] {
             // The stride is 96, since 80 bytes are padded, and 50 lines take 4800 bytes.
             const BasicInfo i{64, 50, 0, 1};
             return TbxRawData::Compress10bit(&i, samples.data(), data.data(), 4096, 4096);
         }},
        {"empty lines outnumbering the buffer", [&] {
             // With width 0 a size check on bytes alone would pass at 0, leaving four billion
             // empty lines to walk through.
             const BasicInfo i{0, 4000000000u, 0, 0};
             return TbxRawData::Align8bit(&i, data.data(), data.data() + 2048, 2048, 2048);
         }},
        {"capture buffer without a header", [&] {
             return TbxRawData::AlignBuffer(data.data(), 151, data.data() + 2048, 2048);
         }},
        {"capture header describing more than the buffer", [&] {
             // The header announces 512 bytes of lines, but 100 follow it.
             std::vector<uchar> buffer(152 + 100, 0);
             const BasicInfo i{64, 8, 64, 0};
             std::memcpy(buffer.data(), &i, sizeof(i));
             return TbxRawData::AlignBuffer(buffer.data(), quint32(buffer.size()), data.data(), 4096);
         }},
    };
    for (const Case &c : cases) {
        // Refilling keeps a write made by one case from being blamed on the next.
        std::fill(data.begin(), data.end(), 0x77);
        std::fill(samples.begin(), samples.end(), 0x77);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_FALSE(TbxRawData::GetLastError().isEmpty()) << c.what;
        EXPECT_EQ(std::count(data.begin(), data.end(), 0x77), 4096) << c.what;
        EXPECT_EQ(std::count(samples.begin(), samples.end(), 0x77), 2048) << c.what;
    }
}
