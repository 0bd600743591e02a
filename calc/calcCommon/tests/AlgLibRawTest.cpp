/*
 * Checks how the library allocates, fills, writes, reads and frees single-plane RAW frames. Each
 * test makes records through the Raw wrapper, pokes samples with SetSample and reads them back
 * with Sample, then compares memory with the bytes of a temporary file. Both helpers step through
 * the buffer by sample index alone, so they fit only frames whose stride equals the width.
 */
#include "AlgLibTestSupport.h"

#include <string.h>

using namespace algtest;

namespace {

// Copies a 1, 2, 4 or 8 byte sample into the low bytes of a zeroed 64-bit value, which gives the
// right number on a little-endian machine. With 12 bits, sample 7 starts at byte 14.
uint64_t Sample(const algRAW_FRAME_S *raw, uint32_t i)
{
    uint64_t v = 0;
    memcpy(&v, static_cast<const uint8_t *>(raw->pRawData) + i * ALG_LIB_GetByteCnt(raw->u32BitWidth),
           ALG_LIB_GetByteCnt(raw->u32BitWidth));
    return v;
}

void SetSample(algRAW_FRAME_S *raw, uint32_t i, uint64_t v)
{
    memcpy(static_cast<uint8_t *>(raw->pRawData) + i * ALG_LIB_GetByteCnt(raw->u32BitWidth), &v,
           ALG_LIB_GetByteCnt(raw->u32BitWidth));
}

} // namespace

TEST(AlgLibRaw, FileRoundTripsAtEachBitDepth)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("frame.raw");
    for (uint32_t bits : {8u, 10u, 12u, 16u}) {
        SCOPED_TRACE(bits);
        const uint32_t w = 5, h = 3;
        const uint64_t max = (1ull << bits) - 1;
        Raw out, in;
        ASSERT_EQ(0, ALG_LIB_InitRawMemEx(out.get(), w, h, RAW_RGrGbB, bits));
        ASSERT_EQ(0, ALG_LIB_InitRawMemEx(in.get(), w, h, RAW_RGrGbB, bits));
        EXPECT_EQ(w, out->u32Stride);
        EXPECT_EQ(w * h, ALG_LIB_GetRawMemSize(out.get()));
        for (uint32_t i = 0; i < w * h; ++i)
            SetSample(out.get(), i, (i * 37 + 1) & max);
        // A full-scale value proves that the top bits survive at every depth; the pattern alone
        // need not reach it.
        SetSample(out.get(), 7, max);
        {
            File f(path, "wb");
            ASSERT_EQ(0, ALG_LIB_WriteOneRawFrameEx(out.get(), bits, f.fp));
            ASSERT_EQ(0, ALG_LIB_WriteOneRawFrameEx(out.get(), bits, f.fp));
        }
        const QByteArray bytes = ReadAll(path);
        const uint32_t sampleBytes = bits == 8 ? 1 : 2;
        ASSERT_EQ(static_cast<int>(2 * w * h * sampleBytes), bytes.size());
        // The low byte comes first in the file: at 12 bits, 4095 is stored as FF 0F, so byte 14 is
        // 0xFF.
        EXPECT_EQ(max & 0xFF, static_cast<uint8_t>(bytes[7 * sampleBytes]));
        File f(path, "rb");
        for (int frame = 0; frame < 2; ++frame) {
            ASSERT_EQ(0, ALG_LIB_ReadOneRawFrameEx(in.get(), bits, f.fp));
            for (uint32_t i = 0; i < w * h; ++i)
                ASSERT_EQ(Sample(out.get(), i), Sample(in.get(), i)) << i;
        }
        // Two frames were written, so the third read meets the end of the file.
        std::string msg = CaptureStdout([&] { EXPECT_EQ(-1, ALG_LIB_ReadOneRawFrameEx(in.get(), bits, f.fp)); });
        EXPECT_NE(std::string::npos, msg.find("\"read file end\\n\""));
    }
}

TEST(AlgLibRaw, ValuesAreCopiedUnscaledBetweenBitDepths)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("twelve.raw");
    ASSERT_TRUE(WriteAll(path, QByteArray("\xFF\x0F\x34\x02", 4))); // 4095, 0x234
    Raw raw;
    ASSERT_EQ(0, ALG_LIB_InitRawMem16bit(raw.get(), 2, 1, RAW_RGBIR));
    {
        File in(path, "rb");
        ASSERT_EQ(0, ALG_LIB_ReadOneRawFrameEx(raw.get(), 12, in.fp));
    }
    EXPECT_EQ(4095u, Sample(raw.get(), 0));
    EXPECT_EQ(0x234u, Sample(raw.get(), 1));
    {
        File out(path, "wb");
        ASSERT_EQ(0, ALG_LIB_WriteOneRawFrameEx(raw.get(), 10, out.fp)); // no shift, no clipping
    }
    EXPECT_EQ(QByteArray("\xFF\x0F\x34\x02", 4), ReadAll(path));
}

TEST(AlgLibRaw, AllocationAndRelease)
{
    Raw raw;
    ASSERT_EQ(0, ALG_LIB_InitRawMemEx(raw.get(), 4, 2, RAW_EXTRA, 8));
    // Two bytes a sample are allocated, rows are packed one byte a sample.
    SetSample(raw.get(), 4, 0x7F);
    EXPECT_EQ(0x7F, static_cast<uint8_t *>(raw->pRawData)[4]);
    EXPECT_EQ(0, ALG_LIB_FreeRawMem(raw.get()));
    // A second release succeeds because the first one leaves the pointer null.
    EXPECT_EQ(0, ALG_LIB_FreeRawMem(raw.get()));
    EXPECT_EQ(nullptr, raw->pRawData);
    EXPECT_EQ(-1, ALG_LIB_FreeRawMem(nullptr));
    for (uint32_t bits : {32u, 64u}) {
        ASSERT_EQ(0, bits == 32 ? ALG_LIB_InitRawMem32bit(raw.get(), 3, 3, RAW_RGrGbB)
                                : ALG_LIB_InitRawMem64bit(raw.get(), 3, 3, RAW_RGrGbB));
        EXPECT_EQ(bits, raw->u32BitWidth);
        // Sample 8 of the 3 x 3 frame ends at byte 72 with 64 bits; its top bit shows that the
        // full width is stored.
        SetSample(raw.get(), 8, 1ull << (bits - 1)); // the last sample fits
        EXPECT_EQ(1ull << (bits - 1), Sample(raw.get(), 8));
        EXPECT_EQ(0, ALG_LIB_FreeRawMem(raw.get()));
    }
}

TEST(AlgLibRaw, RowsShorterThanTheWidthGetNoMemory)
{
    // The stride of 15 is one sample short of the 16-sample row.
    algRAW_FRAME_S record{RAW_RGrGbB, 16, 8, 12, 15, 0, nullptr};
    std::string msg = CaptureStdout([&] { EXPECT_EQ(0xFFFFFFFFu, ALG_LIB_GetRawMemSize(&record)); });
    EXPECT_NE(std::string::npos, msg.find("u32Stride"));
    CaptureStdout([&] { EXPECT_EQ(-1, ALG_LIB_GetRawMem(&record)); });
    EXPECT_EQ(nullptr, record.pRawData);
    record.u32Stride = 16; // the nearest stride that holds a row
    EXPECT_EQ(16u * 8u, ALG_LIB_GetRawMemSize(&record));
}
