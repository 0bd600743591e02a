// Frame files whose headers do not match the file or the buffer are refused before memory
// is taken for them, and no reader walks lines that hold no bytes.
#include "AllocationTracker.h"
#include "toolkit/TbxRawData.h"
#include "toolkit/TbxYUVData.h"
#include "util/QFileEx.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using YUVHead = TbxYUVData::YUVHead;
using BasicInfo = TbxRawData::BasicInfo;

// No reader may ask for more than this for a file of a few hundred bytes.
constexpr size_t kAllocationBound = 1 << 20;
// The largest 32-bit value. The product of two of them wraps to 1 in 32-bit arithmetic, so a size
// check that multiplies without widening would take a frame of these sizes for a tiny one.
constexpr quint32 kHuge = 0xFFFFFFFFu;
// Sixteen bytes short of 4 GiB, claimed for a buffer that really holds 4096. A claim this large
// lets the 4096 by 4096 frames pass the buffer check, so that the length of the file has to stop
// them.
constexpr quint32 kClaimedBuffer = 0xFFFFFFF0u;

// One refused frame: the file to write, the call that must return false, and the error that must
// be left behind.
struct BadFrame {
    const char *name;
    int fileBytes;
    // Reads the file; the buffer is small, the length the caller claims may not be.
    std::function<bool(QFileEx &f, uchar *buffer)> read;
    // A piece of the message, looked for with contains, so the readers may put more text around
    // it.
    const char *error;
    // The YUV and RAW readers each keep their own last error, so each case names the getter to ask
    // after its read.
    std::function<QString()> lastError;
};

QString YuvError()
{
    return TbxYUVData::GetLastError();
}

QString RawError()
{
    return TbxRawData::GetLastError();
}

// Fills the header by position: the fifth and the last field stay 0 in the cases built here, and a
// change in the order of the YUVHead fields would silently shift these values.
YUVHead Yuv(quint32 w, quint32 h, quint32 lumaRow, quint32 chromaRow, quint32 depth, quint32 format)
{
    return YUVHead{w, h, lumaRow, chromaRow, 0, depth, format, 0};
}

// Expected where the claimed buffer could hold the frame but the file cannot supply it.
const char kEnds[] = "The frame file ends before the frame does.";
// Expected where the frame does not fit the claimed length, or where its lines are empty.
const char kShort[] = "is shorter than the frame.";

class BadFrameFiles : public ::testing::TestWithParam<BadFrame>
{
};

TEST_P(BadFrameFiles, AreRefusedWithinBoundedMemory)
{
    const BadFrame &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("frame.bin"));
    {
        // The inner scope closes the file, which flushes its bytes to disk before QFileEx opens
        // the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(c.fileBytes, '\x5A'));
    }
    QFileEx in;
    ASSERT_TRUE(in.Open(path, QIODevice::ReadOnly));
    std::vector<uchar> buffer(4096, 0);
    // Reset directly before the read and queried directly after it, so that neither the setup
    // above nor the text built by the expectations below counts towards the largest request.
    AllocationTracker::Reset();
    const bool read = c.read(in, buffer.data());
    const size_t largest = AllocationTracker::LargestRequest();
    EXPECT_FALSE(read);
    EXPECT_LT(largest, kAllocationBound);
    EXPECT_TRUE(c.lastError().contains(QLatin1String(c.error))) << c.lastError().toStdString();
}

// The name of a case becomes the end of its test name, so names must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Readers, BadFrameFiles,
    ::testing::Values(
        BadFrame{"Yuv10BitSamplesFromAShortFile", 16,
                 [](QFileEx &f, uchar *b) {
                     // Luma takes 4096 * 8192 = 33554432 bytes and chroma half of that, 50331648
                     // in all. That fits the claimed buffer, but the file of 16 bytes does not
                     // hold even one line.
                     const YUVHead h = Yuv(4096, 4096, 8192, 8192, 1, 3);
                     return TbxYUVData::Read420sp10bit(&h, f, b, kClaimedBuffer);
                 },
                 kEnds, YuvError},
        BadFrame{"Yuv10BitBeyond32Bits", 200,
                 [](QFileEx &f, uchar *b) {
                     // Luma alone needs 70000 * 140000 = 9800000000 bytes. Cut to 32 bits that is
                     // 1210065408, which would pass for a frame that fits the claimed buffer.
                     const YUVHead h = Yuv(70000, 70000, 140000, 140000, 1, 3);
                     return TbxYUVData::Read420sp10bit(&h, f, b, kClaimedBuffer);
                 },
                 kShort, YuvError},
        BadFrame{"Yuv10BitHugeSizes", 200,
                 [](QFileEx &f, uchar *b) {
                     // Goes through FileToBuffer instead of a reader for one format, so the
                     // general entry point is covered too.
                     const YUVHead h = Yuv(kHuge, kHuge, kHuge, kHuge, 1, 3);
                     return TbxYUVData::FileToBuffer(&h, f, b, kClaimedBuffer);
                 },
                 kShort, YuvError},
        BadFrame{"YuvPlanarFromAShortFile", 200,
                 [](QFileEx &f, uchar *b) {
                     const YUVHead h = Yuv(4096, 4096, 4096, 4096, 0, 1);
                     return TbxYUVData::Read420p8bit(h, f, *b, kClaimedBuffer);
                 },
                 kEnds, YuvError},
        BadFrame{"YuvPlanarEmptyLines", 200,
                 [](QFileEx &f, uchar *b) {
                     // Lines of 0 bytes add up to a frame of 0 bytes, which a check of the total
                     // size alone would accept. A loop over the lines would then run 4000000000
                     // times without using up the file.
                     const YUVHead h = Yuv(0, 4000000000u, 0, 0, 0, 1);
                     return TbxYUVData::Read420p8bit(h, f, *b, 4096);
                 },
                 kShort, YuvError},
        BadFrame{"YuvSemiPlanarEmptyLines", 200,
                 [](QFileEx &f, uchar *b) {
                     // Here the rows are 1 byte long while the width is 0, so the row length alone
                     // does not reveal the empty lines.
                     const YUVHead h = Yuv(0, 4000000000u, 1, 1, 0, 3);
                     return TbxYUVData::Read420sp8bit(&h, f, b, 4096);
                 },
                 kShort, YuvError},
        BadFrame{"YuvLumaOnlyEmptyLines", 200,
                 [](QFileEx &f, uchar *b) {
                     const YUVHead h = Yuv(0, 4000000000u, 0, 0, 0, 4);
                     return TbxYUVData::Read400n8bit(h, f, *b, 4096);
                 },
                 kShort, YuvError},
        BadFrame{"YuvLumaOnlyHugeSizes", 200,
                 [](QFileEx &f, uchar *b) {
                     const YUVHead h = Yuv(kHuge, kHuge, kHuge, 0, 0, 4);
                     return TbxYUVData::Read400n8bit(h, f, *b, kClaimedBuffer);
                 },
                 kShort, YuvError},
        BadFrame{"YuvConvertHeaderBeyondTheInput", 200,
                 [](QFileEx &f, uchar *b) {
                     Q_UNUSED(f)
                     const YUVHead h = Yuv(16384, 16384, 20480, 20480, 1, 3);
                     // The input length of 200 is true and the output length is the large claim,
                     // so it is the input that must be found too short: its luma rows alone would
                     // need 16384 * 20480 = 335544320 bytes.
                     return TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT601, false, &h, b, b, 200,
                                                 kClaimedBuffer);
                 },
                 "luma lines", YuvError},
        // A packed 10-bit frame without lines whose width no 85-byte input holds (found by the
        // frame fuzz target: the line buffers were sized by the width before any check).
        BadFrame{"YuvConvertPackedWithoutLines", 200,
                 [](QFileEx &f, uchar *b) {
                     Q_UNUSED(f)
                     const YUVHead h{536878351u, 0, 0x5A5A5A5Au, 0x5A5A5A5Au, 0, 1, 3, 0};
                     // The output starts 1024 bytes into the buffer, which leaves 4096 - 1024 =
                     // 3072 bytes, the length passed here.
                     return TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT709, false, &h, b, b + 1024, 85, 3072);
                 },
                 "luma lines", YuvError},
        BadFrame{"Raw16BitSamplesFromAShortFile", 16,
                 [](QFileEx &f, uchar *b) {
                     const BasicInfo i{4096, 4096, 8192, 1};
                     return TbxRawData::FileToBuffer(&i, f, b, kClaimedBuffer);
                 },
                 kEnds, RawError},
        BadFrame{"Raw12BitSamplesFromAShortFile", 16,
                 [](QFileEx &f, uchar *b) {
                     // Differs from the case above only in the last field, which leads to another
                     // sample format with the same limits.
                     const BasicInfo i{4096, 4096, 8192, 2};
                     return TbxRawData::FileToBuffer(&i, f, b, kClaimedBuffer);
                 },
                 kEnds, RawError},
        BadFrame{"RawEmptyLines", 200,
                 [](QFileEx &f, uchar *b) {
                     // The RAW form of the empty lines: width 0 with a row of 1 byte and
                     // 4000000000 lines.
                     const BasicInfo i{0, 4000000000u, 1, 0};
                     return TbxRawData::FileToBuffer(&i, f, b, 4096);
                 },
                 kShort, RawError},
        BadFrame{"RawHugeSizes", 200,
                 [](QFileEx &f, uchar *b) {
                     const BasicInfo i{kHuge, kHuge, kHuge, 1};
                     return TbxRawData::FileToBuffer(&i, f, b, kClaimedBuffer);
                 },
                 kShort, RawError}),
    [](const ::testing::TestParamInfo<BadFrame> &info) { return std::string(info.param.name); });

} // namespace
