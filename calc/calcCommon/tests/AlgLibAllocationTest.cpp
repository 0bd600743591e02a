// The frame functions measure a record against its allocation: a height, stride or margin
// changed after the frame was made is refused before any sample is read or written, and the
// same frame taken as it was made is read and written in full.

#include "AlgLibTestSupport.h"

#include <QTemporaryDir>

#include <cstring>
#include <vector>

using namespace algtest;

namespace {

// The step of 7 repeats only after 256 bytes, so the eight 16-byte rows of a small frame all start
// with different values (row 1 with 112, row 7 with 784 mod 256 = 16) and a misplaced row shows up
// in a comparison.
QByteArray Bytes(int count)
{
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; ++i)
        bytes[i] = char(i * 7);
    return bytes;
}

// The record changes of the sweep's cases: rows past the block, a stride past it, a top
// margin that moves the rows past it.
struct Change {
    const char *what;
    void (*apply)(algVIDEO_FRAME_S &);
};

// Each change is applied to a 16 x 8 frame of 8 bits. The stride case keeps the 8 rows but spreads
// the luma over 7 * 16384 + 16 = 114704 bytes.
const Change kFrameChanges[] = {
    {"64 rows", [](algVIDEO_FRAME_S &f) { f.u32Height = 64; }},
    {"4096 rows", [](algVIDEO_FRAME_S &f) { f.u32Height = 4096; }},
    {"16384 rows", [](algVIDEO_FRAME_S &f) { f.u32Height = 16384; }},
    {"stride of 16384", [](algVIDEO_FRAME_S &f) { f.u32Stride[Y_INDEX] = 16384; }},
    {"top margin of 100", [](algVIDEO_FRAME_S &f) { f.u16OffsetTop = 100; }},
};

} // namespace

TEST(AlgLibAllocation, FrameFilesRefuseARecordBeyondItsBlock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("frame.yuv");
    // The file must be longer than the largest frame described, 16384 rows of 16 samples with
    // 4:2:0 chroma, or 393216 bytes. Otherwise a short file could cause the -1 that the record
    // should cause.
    ASSERT_TRUE(WriteAll(path, Bytes(1 << 20)));
    for (const Change &change : kFrameChanges) {
        // A new frame for each case keeps the changes from adding up.
        Frame frame;
        ASSERT_EQ(ALG_LIB_InitYuvMemEx(frame.get(), 16, 8, PIXEL_FORMAT_YUV_PLANAR_420, 8), 0);
        change.apply(frame.f);
        File in(path, "rb");
        ASSERT_NE(in.fp, nullptr);
        EXPECT_EQ(ALG_LIB_ReadOneFrameEx(frame.get(), 8, in.fp), -1) << change.what;
        // The position tells a refusal made before reading from one made after bytes were
        // consumed.
        EXPECT_EQ(ftell(in.fp), 0) << change.what << ": nothing read";
        File out(dir.filePath("out.yuv"), "wb");
        EXPECT_EQ(ALG_LIB_WriteOneFrameEx(frame.get(), 8, out.fp), -1) << change.what;
        EXPECT_EQ(ftell(out.fp), 0) << change.what << ": nothing written";
        EXPECT_EQ(ALG_LIB_DataConvert(frame.get(), 0), -1) << change.what;
    }
}

TEST(AlgLibAllocation, CopiesRefuseRecordsBeyondTheirBlocks)
{
    Frame source, destination;
    ASSERT_EQ(ALG_LIB_InitYuvMemEx(source.get(), 16, 8, PIXEL_FORMAT_YUV_PLANAR_420, 8), 0);
    ASSERT_EQ(ALG_LIB_InitYuvMemEx(destination.get(), 16, 8, PIXEL_FORMAT_YUV_PLANAR_420, 8), 0);
    // Both records describe 64 rows: they agree with each other, not with their blocks.
    source->u32Height = destination->u32Height = 64;
    EXPECT_EQ(ALG_LIB_CopyYuvMem(destination.get(), source.get()), -1);
    EXPECT_EQ(ALG_LIB_CopyYuvCompnet(destination.get(), source.get(), 0), -1);
    // Both blocks are zero-filled when allocated, so differing samples cannot explain the -1.
    EXPECT_EQ(ALG_LIB_CompareYuv(destination.get(), source.get()), -1);
    Frame clone;
    EXPECT_EQ(ALG_LIB_CloneYuvMem(clone.get(), source.get()), -1);
}

TEST(AlgLibAllocation, FramesAsMadeAreReadWholeAtTheirLimits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("frame.yuv");
    // 16 x 8 luma and two 8 x 4 chroma planes of 8 bits; margins stay outside the file.
    const QByteArray bytes = Bytes(16 * 8 + 2 * 8 * 4);
    ASSERT_TRUE(WriteAll(path, bytes));
    Frame frame;
    ASSERT_EQ(ALG_LIB_InitYuvMemMargin(frame.get(), 16, 8, PIXEL_FORMAT_YUV_PLANAR_420, 8, 3, 2, 4, 1), 0);
    File in(path, "rb");
    ASSERT_EQ(ALG_LIB_ReadOneFrameEx(frame.get(), 8, in.fp), 0);
    const uint8_t *y = static_cast<const uint8_t *>(ALG_LIB_GetAddr(frame.get(), Y_INDEX));
    // With 8-bit samples the stride is also a byte distance. The address is that of the visible
    // origin, so the margins need no offset here, and the last row is the one that a wrong row
    // step would displace furthest.
    EXPECT_EQ(std::memcmp(y + 7 * frame->u32Stride[Y_INDEX], bytes.constData() + 7 * 16, 16), 0) << "the last row";
    // A record made smaller than its block stays within it.
    frame->u32Height = 6;
    // Opened anew because the first read used up the whole file of 192 bytes. Six rows need less
    // than that, so the file suffices.
    File again(path, "rb");
    EXPECT_EQ(ALG_LIB_ReadOneFrameEx(frame.get(), 8, again.fp), 0);
}

TEST(AlgLibAllocation, RawFramesRefuseRowsBeyondTheirBlock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("frame.raw");
    ASSERT_TRUE(WriteAll(path, Bytes(1 << 20)));
    struct RawChange {
        const char *what;
        void (*apply)(algRAW_FRAME_S &);
    };
    // The block holds 16 * 4 samples of 2 bytes, 128 bytes. 64 rows would need 2048 bytes and the
    // large stride (3 * 16384 + 16) * 2 = 98336, while 32-bit samples double the need to 256 with
    // the geometry unchanged.
    const RawChange changes[] = {
        {"64 rows", [](algRAW_FRAME_S &f) { f.u32Height = 64; }},
        {"4096 rows", [](algRAW_FRAME_S &f) { f.u32Height = 4096; }},
        {"stride of 16384", [](algRAW_FRAME_S &f) { f.u32Stride = 16384; }},
        {"32-bit samples in a block of 12-bit ones", [](algRAW_FRAME_S &f) { f.u32BitWidth = 32; }},
    };
    for (const RawChange &change : changes) {
        Raw raw;
        ASSERT_EQ(ALG_LIB_InitRawMemEx(raw.get(), 16, 4, RAW_RGrGbB, 12), 0);
        change.apply(raw.f);
        File in(path, "rb");
        EXPECT_EQ(ALG_LIB_ReadOneRawFrameEx(raw.get(), 16, in.fp), -1) << change.what;
        EXPECT_EQ(ftell(in.fp), 0) << change.what;
        File out(dir.filePath("out.raw"), "wb");
        EXPECT_EQ(ALG_LIB_WriteOneRawFrameEx(raw.get(), 16, out.fp), -1) << change.what;
        EXPECT_EQ(ftell(out.fp), 0) << change.what;
    }
    // The frame as made: all four rows read.
    Raw raw;
    ASSERT_EQ(ALG_LIB_InitRawMemEx(raw.get(), 16, 4, RAW_RGrGbB, 12), 0);
    File in(path, "rb");
    EXPECT_EQ(ALG_LIB_ReadOneRawFrameEx(raw.get(), 16, in.fp), 0);
    // Four rows of 16 two-byte samples make 128 bytes; the file is far longer, so this also shows
    // that reading stops at the end of one frame.
    EXPECT_EQ(ftell(in.fp), 16 * 4 * 2);
}

TEST(AlgLibAllocation, ConversionCountsAreOneRowAtMost)
{
    // One element more than the largest row, left at 0 in the destination, reveals a write past
    // the count.
    std::vector<uint16_t> source(16384 + 1, 3), destination(16384 + 1, 0);
    EXPECT_EQ(ALG_LIB_ConvertByteEx(destination.data(), source.data(), 16, 12, 16384, -1), 0);
    EXPECT_EQ(destination[16383], 3);
    EXPECT_EQ(destination[16384], 0);
    // The first count above the limit, then the largest signed and unsigned 32-bit values, where a
    // count taken as signed would become -1.
    for (uint32_t count : {16385u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        EXPECT_EQ(ALG_LIB_ConvertByteEx(destination.data(), source.data(), 16, 12, count, -1), -1) << count;
    EXPECT_EQ(destination[16384], 0);
}

TEST(AlgLibAllocation, BitmapsRefuseAHeaderBeyondTheirPixels)
{
    QTemporaryDir dir;
    Bitmap bitmap;
    ASSERT_EQ(ALG_LIB_BMP_Create(bitmap.get(), 16, 8), 0);
    Frame frame;
    ASSERT_EQ(ALG_LIB_InitYuvMem(frame.get(), 16, 8, PIXEL_FORMAT_YUV_PLANAR_444), 0);
    EXPECT_EQ(ALG_LIB_BMP_DumpFromFrame(bitmap.get(), frame.get()), 0) << "the bitmap as made";
    File out(dir.filePath("bitmap.bmp"), "wb");
    EXPECT_EQ(ALG_LIB_BMP_Save(bitmap.get(), out.fp), 0);
    bitmap->m_pstBMI->bmiHeader.biHeight = 64;
    // The frame is changed along with the header so that the two heights still agree and a size
    // mismatch is not what gets refused.
    frame->u32Height = 64;
    EXPECT_EQ(ALG_LIB_BMP_DumpFromFrame(bitmap.get(), frame.get()), -1);
    // This frame really has 64 rows, which leaves the bitmap's header as the one description that
    // exceeds its memory.
    Frame wide;
    ASSERT_EQ(ALG_LIB_InitYuvMem16bit(wide.get(), 16, 64, PIXEL_FORMAT_YUV_A444), 0);
    EXPECT_EQ(ALG_LIB_BMP_DumpToFrame(wide.get(), bitmap.get()), -1);
    File again(dir.filePath("again.bmp"), "wb");
    EXPECT_EQ(ALG_LIB_BMP_Save(bitmap.get(), again.fp), -1);
    EXPECT_EQ(ftell(again.fp), 0);
    // The coordinates are in range for the old height and the new one, so the null comes from the
    // changed header.
    EXPECT_EQ(ALG_LIB_BMP_GetPixelAddress(bitmap.get(), 0, 0), nullptr);
}
