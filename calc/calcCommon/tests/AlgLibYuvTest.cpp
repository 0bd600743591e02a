/*
 * Exercises planar and semi-planar YUV frames: memory layout, copies, field splitting, chroma
 * reordering, sample width conversion, planar and V210 files, and comparison. Most tests fill
 * planes with values computed from column and row, so a sample that lands in the wrong place gives
 * a wrong number. Frames come from the library's init functions and are released by the Frame
 * wrapper. Filled and Block serve the tests that must prove a refused call wrote nothing, by
 * comparing a frame's entire block before and after.
 */
#include "AlgLibTestSupport.h"

#include <limits.h>
#include <string.h>

#include <vector>

using namespace algtest;

namespace {

// Expected chroma figures for one format. chromaMem is the number of samples in memory for each
// chroma plane, stride times height. chromaCount is what ALG_LIB_GetChromSize reports, which is 0
// for several formats that do have chroma in memory.
struct FormatGeometry {
    uint32_t format;
    // Halved sizes round up: a width of 5 gives (5 + 1) / 2 = 3 and a height of 3 gives 2. So
    // 4:2:0 holds 3 x 2 = 6 samples a plane and 4:2:2 holds 3 x 3 = 9.
    uint32_t chromaW, chromaH, chromaStride, chromaMem, chromaCount;
};

/* A 5 x 3 picture in every format. */
const FormatGeometry kFormats[] = {
    {PIXEL_FORMAT_YUV_A422, 3, 3, 3, 9, 0},           {PIXEL_FORMAT_YUV_A444, 5, 3, 5, 15, 0},
    {PIXEL_FORMAT_YUV_PLANAR_422, 3, 3, 3, 9, 0},     {PIXEL_FORMAT_YUV_PLANAR_420, 3, 2, 3, 6, 6},
    {PIXEL_FORMAT_YUV_PLANAR_444, 5, 3, 5, 15, 0},    {PIXEL_FORMAT_YUV_SEMIPLANAR_422, 3, 3, 3, 9, 0},
    {PIXEL_FORMAT_YUV_SEMIPLANAR_420, 3, 2, 3, 6, 6}, {PIXEL_FORMAT_YUV_SEMIPLANAR_444, 5, 3, 5, 15, 0},
    {PIXEL_FORMAT_YUV_FULL_444_A, 5, 3, 5, 15, 15},   {PIXEL_FORMAT_YUV_FULL_444_B, 5, 3, 5, 15, 15},
    {PIXEL_FORMAT_YUV_PLANAR_400, 0, 0, 0, 0, 0},     {PIXEL_FORMAT_YUV_SEMIPLANAR_400, 0, 0, 0, 0, 0},
};

// Lets the tests do pointer arithmetic in bytes, whatever the sample width.
uint8_t *Bytes(void *p)
{
    return static_cast<uint8_t *>(p);
}

} // namespace

TEST(AlgLibYuv, GeometryOfEveryFormat)
{
    for (const FormatGeometry &g : kFormats) {
        SCOPED_TRACE(g.format);
        // One depth for each element size: 8 bits fit one byte, 12 bits take two.
        for (uint32_t bits : {8u, 12u}) {
            const uint32_t bytes = bits == 8 ? 1 : 2;
            Frame f;
            ASSERT_EQ(0, ALG_LIB_InitYuvMemEx(f.get(), 5, 3, g.format, bits));
            EXPECT_EQ(4u, f->u32Reserved0);
            EXPECT_EQ(1, f->s32ShiftMode);
            EXPECT_EQ(5u, f->u32Stride[Y_INDEX]);
            EXPECT_EQ(5u, f->u32Stride[A_INDEX]);
            EXPECT_EQ(g.chromaStride, f->u32Stride[U_INDEX]);
            EXPECT_EQ(g.chromaStride, f->u32Stride[V_INDEX]);
            // Starting at 99 shows that the function really stores the zeros of the luma-only
            // formats.
            uint32_t cw = 99, ch = 99;
            EXPECT_EQ(0, ALG_LIB_GetChromWH(f.get(), &cw, &ch));
            EXPECT_EQ(g.chromaW, cw);
            EXPECT_EQ(g.chromaH, ch);
            EXPECT_EQ(15u, ALG_LIB_GetLumaMemSize(f.get()));
            // The memory size and the count are checked separately because they differ: planar
            // 4:2:2 has 9 samples in memory and a count of 0.
            EXPECT_EQ(g.chromaMem, ALG_LIB_GetChromMemSize(f.get()));
            EXPECT_EQ(g.chromaCount, ALG_LIB_GetChromSize(f.get()));
            // One block: A, Y, U, V.
            EXPECT_EQ(Bytes(f->pVirAddr[A_INDEX]) + 15 * bytes, Bytes(f->pVirAddr[Y_INDEX]));
            // Luma-only formats must leave the chroma pointers null, not pointing at the end of
            // the block.
            if (g.chromaMem == 0) {
                EXPECT_EQ(nullptr, f->pVirAddr[U_INDEX]);
                EXPECT_EQ(nullptr, f->pVirAddr[V_INDEX]);
            } else {
                EXPECT_EQ(Bytes(f->pVirAddr[Y_INDEX]) + 15 * bytes, Bytes(f->pVirAddr[U_INDEX]));
                EXPECT_EQ(Bytes(f->pVirAddr[U_INDEX]) + g.chromaMem * bytes, Bytes(f->pVirAddr[V_INDEX]));
            }
        }
    }
}

TEST(AlgLibYuv, OddSizedFrameAndMarginFrame)
{
    Frame f;
    ASSERT_EQ(0, ALG_LIB_InitYuvMemEx(f.get(), 1919, 1080, PIXEL_FORMAT_YUV_PLANAR_420, 8));
    EXPECT_EQ(1919u, f->u32Stride[Y_INDEX]);
    // The odd width rounds up: 1919 luma samples go with 960 chroma samples.
    EXPECT_EQ(960u, f->u32Stride[U_INDEX]);
    EXPECT_EQ(1919u * 1080u, ALG_LIB_GetLumaMemSize(f.get()));
    EXPECT_EQ(960u * 540u, ALG_LIB_GetChromMemSize(f.get()));
    // V comes after A, Y and U: 2 * 2072520 + 518400 = 4663440 bytes from the start.
    EXPECT_EQ(Bytes(f->pVirAddr[A_INDEX]) + 2 * 1919 * 1080 + 960 * 540, Bytes(f->pVirAddr[V_INDEX]));

    // Margins top 1, bottom 2, left 3, right 1 on a 4 x 2 picture of 16-bit samples.
    Frame m;
    ASSERT_EQ(0, ALG_LIB_InitYuvMemMargin(m.get(), 4, 2, PIXEL_FORMAT_YUV_PLANAR_420, 16, 1, 2, 3, 1));
    // 3 + 4 + 1 = 8 samples a row, and 1 + 2 + 2 = 5 rows. The chroma plane has 6 samples a row
    // and 1 + 1 + 2 = 4 rows, as margins are not halved for it.
    EXPECT_EQ(8u, m->u32Stride[Y_INDEX]);
    EXPECT_EQ(6u, m->u32Stride[U_INDEX]); // chroma width 2 plus the full margins
    EXPECT_EQ(8u * 5u, ALG_LIB_GetLumaMemSize(m.get()));
    EXPECT_EQ(6u * 4u, ALG_LIB_GetChromMemSize(m.get()));
    // pVirAddr points at the margin corner, ALG_LIB_GetAddr at the first visible sample. For Y
    // that is one row of 8 and 3 samples further, 11 samples or 22 bytes.
    EXPECT_EQ(Bytes(m->pVirAddr[Y_INDEX]) + (8 + 3) * 2, Bytes(ALG_LIB_GetAddr(m.get(), Y_INDEX)));
    EXPECT_EQ(Bytes(m->pVirAddr[U_INDEX]) + (6 + 3) * 2, Bytes(ALG_LIB_GetAddr(m.get(), U_INDEX)));
    EXPECT_EQ(nullptr, ALG_LIB_GetAddr(nullptr, Y_INDEX));
}

TEST(AlgLibYuv, CopyCloneAndSinglePlaneCopy)
{
    Frame src;
    ASSERT_EQ(0, ALG_LIB_InitYuvMemEx(src.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_420, 10));
    for (int p = 0; p < 4; ++p) {
        const uint32_t w = p == U_INDEX || p == V_INDEX ? 2 : 4;
        // The plane number is part of the value, so mixing up two planes is noticed too.
        FillPlane<uint16_t>(src.get(), p, w, w, [p](uint32_t x, uint32_t y) { return 100 * p + 10 * y + x; });
    }
    Frame copy;
    ASSERT_EQ(0, ALG_LIB_InitYuvMemEx(copy.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_420, 10));
    ASSERT_EQ(0, ALG_LIB_CopyYuvMem(copy.get(), src.get()));
    EXPECT_EQ(1, ALG_LIB_CompareYuv(copy.get(), src.get()));
    // Alpha is checked on its own: 16 samples of two bytes make 32 bytes.
    EXPECT_EQ(0, memcmp(copy->pVirAddr[A_INDEX], src->pVirAddr[A_INDEX], 32));

    src->au32Reserved1[0] = 7;
    Frame clone;
    ASSERT_EQ(0, ALG_LIB_CloneYuvMem(clone.get(), src.get()));
    EXPECT_NE(clone->pVirAddr[A_INDEX], src->pVirAddr[A_INDEX]);
    // The clone gets the picture but not the caller's reserved word, which is 7 in the source and
    // 0 here.
    EXPECT_EQ(0u, clone->au32Reserved1[0]);
    EXPECT_EQ(1, ALG_LIB_CompareYuv(clone.get(), src.get()));
    // Index 3 is the last sample of the 2 x 2 plane. The change is also what tells src apart from
    // the clone in the V comparison.
    Plane<uint16_t>(src.get(), V_INDEX)[3] = 999; // the clone is independent
    EXPECT_EQ(-1, ALG_LIB_CompareV(clone.get(), src.get()));

    // One plane at a time; plane numbers outside 0..3 are refused and copy nothing.
    Frame one;
    ASSERT_EQ(0, ALG_LIB_InitYuvMemEx(one.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_420, 10));
    // Component 2 is V, and 3 further down is alpha. U must still differ afterwards, which proves
    // that only one plane was copied.
    EXPECT_EQ(0, ALG_LIB_CopyYuvCompnet(one.get(), src.get(), 2));
    EXPECT_EQ(1, ALG_LIB_CompareV(one.get(), src.get()));
    EXPECT_EQ(-1, ALG_LIB_CompareU(one.get(), src.get()));
    EXPECT_EQ(-1, ALG_LIB_CopyYuvCompnet(one.get(), src.get(), 7));
    EXPECT_EQ(-1, ALG_LIB_CompareU(one.get(), src.get()));
    EXPECT_EQ(0, ALG_LIB_CopyYuvCompnet(one.get(), src.get(), 3));
    EXPECT_EQ(0, memcmp(one->pVirAddr[A_INDEX], src->pVirAddr[A_INDEX], 32));
}

namespace {

/* A frame of the given shape with every byte of its block set to fill. */
void Filled(Frame &f, uint32_t width, uint32_t height, uint32_t format, uint32_t bits, uint8_t fill)
{
    // ASSERT_EQ needs a function returning void, which is why the frame comes in as a parameter. A
    // failure ends this function only, not the test that called it.
    ASSERT_EQ(0, ALG_LIB_InitYuvMemEx(f.get(), width, height, format, bits));
    const uint32_t bytes = bits <= 8 ? 1 : 2;
    // A is as large as Y, and V as large as U, hence the factor 2. A 4 x 4 picture in 4:2:0 with 8
    // bits gives 2 * (16 + 4) * 1 = 40 bytes.
    memset(f->pVirAddr[A_INDEX], fill, 2 * (ALG_LIB_GetLumaMemSize(f.get()) + ALG_LIB_GetChromMemSize(f.get())) * bytes);
}

// Copies the whole block, including any margins, so writes outside the visible picture would show
// up as well.
std::vector<uint8_t> Block(Frame &f)
{
    const uint32_t bytes = f->u32BitWidth <= 8 ? 1 : 2;
    const uint8_t *start = Bytes(f->pVirAddr[A_INDEX]);
    return std::vector<uint8_t>(
        start, start + 2 * (ALG_LIB_GetLumaMemSize(f.get()) + ALG_LIB_GetChromMemSize(f.get())) * bytes);
}

} // namespace

TEST(AlgLibYuv, FrameCopiesBetweenDisagreeingFramesWriteNothing)
{
    // The shape of the destination; the label describes how the source or the frames differ.
    struct Case {
        const char *what;
        uint32_t width, height, format, bits;
    };
    // Each destination holds as many bytes as the 4 x 4 8-bit source, or it has no chroma.
    const Case cases[] = {
        {"twice as wide at half the bits", 2, 4, PIXEL_FORMAT_YUV_PLANAR_420, 16},
        {"rows of another length", 8, 2, PIXEL_FORMAT_YUV_PLANAR_420, 8},
        {"another format", 4, 4, PIXEL_FORMAT_YUV_SEMIPLANAR_420, 8},
        {"another bit width", 4, 4, PIXEL_FORMAT_YUV_PLANAR_420, 7},
        {"no chroma", 4, 4, PIXEL_FORMAT_YUV_PLANAR_400, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Frame src, dst;
        // In the last case the source has no chroma either. The two frames then agree in
        // everything, and the copy is still expected to fail, because the chroma planes are
        // missing.
        const uint32_t srcFormat = c.format == PIXEL_FORMAT_YUV_PLANAR_400 ? uint32_t(PIXEL_FORMAT_YUV_PLANAR_400)
                                                                           : uint32_t(PIXEL_FORMAT_YUV_PLANAR_420);
        // Different fill bytes make even a one-byte copy visible.
        Filled(src, 4, 4, srcFormat, 8, 0x11);
        Filled(dst, c.width, c.height, c.format, c.bits, 0x77);
        const std::vector<uint8_t> before = Block(dst);
        EXPECT_EQ(-1, ALG_LIB_CopyYuvMem(dst.get(), src.get()));
        EXPECT_EQ(-1, ALG_LIB_CopyYuvCompnet(dst.get(), src.get(), 0));
        EXPECT_EQ(before, Block(dst));
    }
    // A frame copied onto itself (memcpy_s clears an overlapping destination).
    Frame self;
    Filled(self, 4, 4, PIXEL_FORMAT_YUV_PLANAR_420, 8, 0x11);
    const std::vector<uint8_t> before = Block(self);
    EXPECT_EQ(-1, ALG_LIB_CopyYuvMem(self.get(), self.get()));
    EXPECT_EQ(-1, ALG_LIB_CopyYuvCompnet(self.get(), self.get(), 1));
    uint8_t rows[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The first source row is rows[0] to rows[2] and the first destination row is rows[2] to
    // rows[4], so they share an element. Copying that row would put 3 into rows[4], which must
    // still be 5.
    EXPECT_EQ(-1, ALG_LIB_CopyCompnet(rows + 2, 4, rows, 4, 3, 2, 1));
    EXPECT_EQ(before, Block(self));
    EXPECT_EQ(5, rows[4]);
}

TEST(AlgLibYuv, CopyCompnetCopiesStridedRows)
{
    const uint16_t src[] = {1, 2, 3, 9, 4, 5, 6, 9};
    uint16_t dst[10] = {};
    // Strides count samples: 5 for the destination and 4 for the source, with 3 samples copied in
    // each of 2 rows. The 9s are source padding and must not arrive, and the destination's padding
    // stays 0.
    EXPECT_EQ(0, ALG_LIB_CopyCompnet(dst, 5, src, 4, 3, 2, 2));
    const uint16_t expected[] = {1, 2, 3, 0, 0, 4, 5, 6, 0, 0};
    EXPECT_EQ(0, memcmp(expected, dst, sizeof(dst)));
    // Samples of more than 128 bytes are refused, so 129 is the first bad value.
    EXPECT_EQ(-1, ALG_LIB_CopyCompnet(dst, 5, src, 4, 3, 2, 129));
}

TEST(AlgLibYuv, FieldsSplitAndInterleave)
{
    Frame frame, top, bottom, rebuilt;
    ASSERT_EQ(0, ALG_LIB_InitYuvMem(frame.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_420));
    ASSERT_EQ(0, ALG_LIB_InitYuvMem(top.get(), 4, 2, PIXEL_FORMAT_YUV_PLANAR_420));
    ASSERT_EQ(0, ALG_LIB_InitYuvMem(bottom.get(), 4, 2, PIXEL_FORMAT_YUV_PLANAR_420));
    ASSERT_EQ(0, ALG_LIB_InitYuvMem(rebuilt.get(), 4, 4, PIXEL_FORMAT_YUV_PLANAR_420));
    // Each plane has its own base, 0, 50, 100 or 200, and the tens give the row, so a value names
    // where it came from.
    FillPlane<uint8_t>(frame.get(), Y_INDEX, 4, 4, [](uint32_t x, uint32_t y) { return 10 * y + x; });
    FillPlane<uint8_t>(frame.get(), A_INDEX, 4, 4, [](uint32_t x, uint32_t y) { return 50 + 10 * y + x; });
    FillPlane<uint8_t>(frame.get(), U_INDEX, 2, 2, [](uint32_t x, uint32_t y) { return 100 + 10 * y + x; });
    FillPlane<uint8_t>(frame.get(), V_INDEX, 2, 2, [](uint32_t x, uint32_t y) { return 200 + 10 * y + x; });

    ASSERT_EQ(0, ALG_LIB_Frame2Field(top.get(), bottom.get(), frame.get()));
    const uint8_t *ty = Plane<uint8_t>(top.get(), Y_INDEX);
    const uint8_t *by = Plane<uint8_t>(bottom.get(), Y_INDEX);
    EXPECT_EQ(0, ty[0]);
    EXPECT_EQ(20, ty[4]); // frame row 2
    EXPECT_EQ(10, by[0]); // frame row 1
    EXPECT_EQ(33, by[7]); // frame row 3
    EXPECT_EQ(100, Plane<uint8_t>(top.get(), U_INDEX)[0]);
    // Bottom chroma comes from frame chroma row 1: 200 + 10 + 1 = 211.
    EXPECT_EQ(211, Plane<uint8_t>(bottom.get(), V_INDEX)[1]);
    // Index 7 is row 1, column 3 of the field, thus 50 + 20 + 3 = 73.
    EXPECT_EQ(73, Plane<uint8_t>(top.get(), A_INDEX)[7]); // frame row 2

    ASSERT_EQ(0, ALG_LIB_Field2Frame(rebuilt.get(), top.get(), bottom.get()));
    EXPECT_EQ(1, ALG_LIB_CompareYuv(rebuilt.get(), frame.get()));
    // The comparison of alpha is made by hand over its 16 one-byte samples.
    EXPECT_EQ(0, memcmp(rebuilt->pVirAddr[A_INDEX], frame->pVirAddr[A_INDEX], 16));
    // Either field may be left out; with both missing there is nothing to copy, and the call
    // succeeds.
    EXPECT_EQ(0, ALG_LIB_Field2Frame(rebuilt.get(), nullptr, nullptr));

    // A field that does not fit is found before the other field is copied.
    Frame narrow;
    ASSERT_EQ(0, ALG_LIB_InitYuvMem(narrow.get(), 2, 2, PIXEL_FORMAT_YUV_PLANAR_420));
    Frame blank;
    Filled(blank, 4, 4, PIXEL_FORMAT_YUV_PLANAR_420, 8, 0x77);
    const std::vector<uint8_t> untouched = Block(blank);
    // The top field would fit, so this fails only if both fields are checked before the first row
    // is written.
    EXPECT_EQ(-1, ALG_LIB_Field2Frame(blank.get(), top.get(), narrow.get()));
    EXPECT_EQ(untouched, Block(blank));
    const std::vector<uint8_t> topBefore = Block(top);
    EXPECT_EQ(-1, ALG_LIB_Frame2Field(top.get(), narrow.get(), frame.get()));
    EXPECT_EQ(-1, ALG_LIB_Frame2Field(top.get(), top.get(), frame.get())); // one record for both fields
    // A frame can't serve as its own field, since source and destination would overlap.
    EXPECT_EQ(-1, ALG_LIB_Frame2Field(frame.get(), nullptr, frame.get()));
    EXPECT_EQ(topBefore, Block(top));

    Frame odd;
    // Three rows can't be split into two fields of equal height.
    ASSERT_EQ(0, ALG_LIB_InitYuvMem(odd.get(), 4, 3, PIXEL_FORMAT_YUV_PLANAR_420));
    std::string out = CaptureStdout([&] { EXPECT_EQ(-1, ALG_LIB_Field2Frame(odd.get(), top.get(), nullptr)); });
    EXPECT_NE(std::string::npos, out.find("\"Frame height must be even \""));
}

TEST(AlgLibYuv, PlanarAndSemiPlanarReorder)
{
    Frame f;
    ASSERT_EQ(0, ALG_LIB_InitYuvMem(f.get(), 4, 2, PIXEL_FORMAT_YUV_PLANAR_420));
    ASSERT_EQ(2u, ALG_LIB_GetChromSize(f.get()));
    uint8_t *u = Plane<uint8_t>(f.get(), U_INDEX);
    uint8_t *v = Plane<uint8_t>(f.get(), V_INDEX);
    u[0] = 10; // U0
    u[1] = 11; // U1
    v[0] = 20; // V0
    v[1] = 21; // V1
    ASSERT_EQ(0, ALG_LIB_PlanToSemi(f.get()));
    // The pairs start with V and run on from the U plane into the V plane: V0 U0 in the first, V1
    // U1 in the second. This works because the two planes lie next to each other.
    EXPECT_EQ((std::vector<int>{20, 10, 21, 11}), (std::vector<int>{u[0], u[1], v[0], v[1]}));
    // Reordering leaves the format field alone, so the caller has to remember which order the
    // samples are in.
    EXPECT_EQ(PIXEL_FORMAT_YUV_PLANAR_420, f->enPixelFormat);
    ASSERT_EQ(0, ALG_LIB_SemiToPlan(f.get()));
    EXPECT_EQ((std::vector<int>{10, 11, 20, 21}), (std::vector<int>{u[0], u[1], v[0], v[1]}));

    // 16-bit samples move as whole samples.
    Frame w;
    // The frame is marked semi-planar, yet the planar data put into it is reordered as asked: the
    // calls don't depend on the mark matching the order.
    ASSERT_EQ(0, ALG_LIB_InitYuvMemEx(w.get(), 8, 2, PIXEL_FORMAT_YUV_SEMIPLANAR_420, 16));
    uint16_t *wu = Plane<uint16_t>(w.get(), U_INDEX);
    uint16_t *wv = Plane<uint16_t>(w.get(), V_INDEX);
    for (int i = 0; i < 4; ++i) {
        wu[i] = static_cast<uint16_t>(0x1000 + i);
        wv[i] = static_cast<uint16_t>(0x2000 + i);
    }
    ASSERT_EQ(0, ALG_LIB_PlanToSemi(w.get()));
    EXPECT_EQ((std::vector<int>{0x2000, 0x1000, 0x2001, 0x1001}), (std::vector<int>{wu[0], wu[1], wu[2], wu[3]}));
    EXPECT_EQ((std::vector<int>{0x2002, 0x1002, 0x2003, 0x1003}), (std::vector<int>{wv[0], wv[1], wv[2], wv[3]}));
    ASSERT_EQ(0, ALG_LIB_SemiToPlan(w.get()));
    EXPECT_EQ((std::vector<int>{0x1000, 0x1001, 0x1002, 0x1003}), (std::vector<int>{wu[0], wu[1], wu[2], wu[3]}));
}

TEST(AlgLibYuv, SampleWidthConversions)
{
    // One conversion: the bit widths, the mode (1 scales, -1 keeps the number) and the value
    // before and after.
    struct Case {
        uint32_t dstBits, srcBits;
        int32_t mode;
        uint64_t in, out;
    };
    // With mode 1 the shift is the difference in bits. From 10 to 16 it is 6 to the left, 0x3FF to
    // 0xFFC0; from 12 to 8 it is 4 to the right, 0xABC to 0xAB. The 40-bit case fixes the order of
    // steps: 0xFF00000100 is cut to 0x100 and then shifted by 8 to 1, whereas shifting first would
    // give 0xFF000001.
    const Case cases[] = {
        {16, 10, 1, 0x3FF, 0xFFC0},              // wider element: shifted left
        {8, 12, 1, 0xABC, 0xAB},                 // narrower element: top bits kept
        {16, 12, -1, 0xABC, 0xABC},              // unscaled
        {8, 16, -1, 0x1234, 0x34},               // unscaled narrowing truncates
        {32, 8, 1, 0xFF, 0xFF000000},            // 1 -> 4 bytes
        {10, 12, 1, 4095, 1023},                 // same element width, fewer bits
        {12, 10, 1, 1023, 4092},                 // same element width, more bits
        {64, 16, 1, 0xFFFF, 0xFFFF000000000000}, // 2 -> 8 bytes
        {32, 40, 1, 0xFF00000100, 1},            // 8-byte source: truncated first, then shifted
        {16, 64, 1, 0x123456789ABCDEF0, 0},      // everything shifted out
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.srcBits) + " -> " + std::to_string(c.dstBits));
        uint64_t src[2] = {c.in, c.in};
        uint64_t dst[2] = {0, 0};
        // Little-endian: the low bytes of each word hold a narrower sample; lay two samples out.
        const uint32_t sb = ALG_LIB_GetByteCnt(c.srcBits);
        const uint32_t db = ALG_LIB_GetByteCnt(c.dstBits);
        // 16 bytes hold two samples of the widest type, 8 bytes each, so the in-place run below
        // has room when samples grow.
        uint8_t srcBytes[16] = {};
        memcpy(srcBytes, &src[0], sb);
        memcpy(srcBytes + sb, &src[1], sb);
        ASSERT_EQ(0, ALG_LIB_ConvertByteEx(dst, srcBytes, c.dstBits, c.srcBits, 2, c.mode));
        uint64_t first = 0, second = 0;
        memcpy(&first, dst, db);
        memcpy(&second, reinterpret_cast<uint8_t *>(dst) + db, db);
        EXPECT_EQ(c.out, first);
        // The second sample shows that both sides advance by their own element size.
        EXPECT_EQ(c.out, second);
        // In place, the samples are read before they are overwritten.
        ASSERT_EQ(0, ALG_LIB_ConvertByteEx(srcBytes, srcBytes, c.dstBits, c.srcBits, 2, c.mode));
        // Converting in place is delicate when samples grow: from 8 to 32 bits, writing the first
        // result covers bytes 0 to 3, and the second source sample sits in byte 1.
        memcpy(&first, srcBytes, db);
        memcpy(&second, srcBytes + db, db);
        EXPECT_EQ(c.out, first) << "in place";
        EXPECT_EQ(c.out, second) << "in place";
    }
    uint8_t buf[32] = {};
    // 65 bits would need 16-byte samples, which the conversion doesn't take on either side.
    EXPECT_EQ(-1, ALG_LIB_ConvertByteEx(buf, buf, 8, 65, 1, 1));
    EXPECT_EQ(-1, ALG_LIB_ConvertByteEx(buf, buf, 65, 8, 1, 1));
    EXPECT_EQ(-1, ALG_LIB_ConvertByteEx(nullptr, buf, 8, 8, 1, 1));
    EXPECT_EQ(-1, ALG_LIB_ConvertByteEx_Src2Byte(buf, nullptr, 8, 8, 1, 1));
}

TEST(AlgLibYuv, PlanarFrameFileRoundTrips)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("frames.yuv");

    // A margin frame written and read back into a plain one; two frames back to back.
    Frame m, plain;
    // The margins are there to show that only visible samples reach the file: the plain frame of
    // the same picture size must read it back.
    ASSERT_EQ(0, ALG_LIB_InitYuvMemMargin(m.get(), 6, 4, PIXEL_FORMAT_YUV_PLANAR_420, 8, 2, 1, 3, 2));
    ASSERT_EQ(0, ALG_LIB_InitYuvMem(plain.get(), 6, 4, PIXEL_FORMAT_YUV_PLANAR_420));
    FillPlane<uint8_t>(m.get(), Y_INDEX, 6, 4, [](uint32_t x, uint32_t y) { return 10 * y + x; });
    FillPlane<uint8_t>(m.get(), U_INDEX, 3, 2, [](uint32_t x, uint32_t y) { return 100 + 10 * y + x; });
    FillPlane<uint8_t>(m.get(), V_INDEX, 3, 2, [](uint32_t x, uint32_t y) { return 200 + 10 * y + x; });
    {
        File out(path, "wb");
        ASSERT_EQ(0, ALG_LIB_WriteOneFrame(m.get(), out.fp));
        ASSERT_EQ(0, ALG_LIB_WriteOneFrame(m.get(), out.fp));
    }
    const QByteArray bytes = ReadAll(path);
    // 24 luma and twice 6 chroma samples for each of the two frames make 72 bytes.
    ASSERT_EQ(2 * (24 + 6 + 6), bytes.size());
    EXPECT_EQ(13, bytes[9]);  // Y row 1, column 3
    // 24 luma bytes, one chroma row of 3 and column 1 give offset 28; the value is 100 + 10 + 1 =
    // 111.
    EXPECT_EQ(111, static_cast<uint8_t>(bytes[28])); // U row 1, column 1
    {
        File in(path, "rb");
        ASSERT_EQ(0, ALG_LIB_ReadOneFrame(plain.get(), in.fp));
        EXPECT_EQ(1, ALG_LIB_CompareYuv(plain.get(), m.get()));
        // The second read continues where the first stopped; the third finds the file used up.
        ASSERT_EQ(0, ALG_LIB_ReadOneFrame(plain.get(), in.fp));
        std::string out = CaptureStdout([&] { EXPECT_EQ(-1, ALG_LIB_ReadOneFrame(plain.get(), in.fp)); });
        EXPECT_NE(std::string::npos, out.find("\"read file end\\n\""));
    }

    // A 12-bit frame written as 8 bits keeps the top 8 bits.
    Frame twelve;
    ASSERT_EQ(0, ALG_LIB_InitYuvMemEx(twelve.get(), 2, 1, PIXEL_FORMAT_YUV_PLANAR_400, 12));
    Plane<uint16_t>(twelve.get(), Y_INDEX)[0] = 0xABC;
    Plane<uint16_t>(twelve.get(), Y_INDEX)[1] = 0x00F;
    {
        File out(path, "wb");
        ASSERT_EQ(0, ALG_LIB_WriteOneFrameEx(twelve.get(), 8, out.fp));
    }
    // 0xABC >> 4 is 0xAB and 0x00F >> 4 is 0. The length is passed explicitly because the expected
    // data contains a zero byte.
    EXPECT_EQ(QByteArray("\xAB\x00", 2), ReadAll(path));

    // A 4:2:2 frame with alpha stores A before Y; a 4:4:4 frame stores only Y.
    struct LayoutCase {
        uint32_t format;
        int size;
        uint8_t first;
    };
    // The 4 x 2 picture has 8 samples in A and 8 in Y. The first format writes both, 16 bytes, and
    // the second writes 8; neither file contains chroma.
    for (const LayoutCase &c : {LayoutCase{PIXEL_FORMAT_YUV_A422, 16, 0xA0}, LayoutCase{PIXEL_FORMAT_YUV_PLANAR_444, 8, 0x10}}) {
        Frame f;
        ASSERT_EQ(0, ALG_LIB_InitYuvMem(f.get(), 4, 2, c.format));
        FillPlane<uint8_t>(f.get(), A_INDEX, 4, 2, [](uint32_t x, uint32_t) { return 0xA0 + x; });
        FillPlane<uint8_t>(f.get(), Y_INDEX, 4, 2, [](uint32_t x, uint32_t) { return 0x10 + x; });
        {
            File out(path, "wb");
            ASSERT_EQ(0, ALG_LIB_WriteOneFrame(f.get(), out.fp));
        }
        const QByteArray b = ReadAll(path);
        ASSERT_EQ(c.size, b.size());
        EXPECT_EQ(c.first, static_cast<uint8_t>(b[0]));
        // Y is the last plane in both files, so it starts 8 bytes before the end.
        EXPECT_EQ(0x10, static_cast<uint8_t>(b[c.size - 8]));
    }
}

TEST(AlgLibYuv, TenBitFileIntoSixteenBitFrames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ten.yuv");
    ASSERT_TRUE(WriteAll(path, QByteArray("\xFF\x03\x55\x01", 4))); // 0x3FF, 0x155
    struct Case {
        bool shiftModeOff;
        uint16_t first, second;
    };
    // The frame's s32ShiftMode decides how the 10-bit samples are stored. With -1 the numbers stay
    // as they are; with the default of 1 they move up by 16 - 10 = 6 bits, so 0x155 becomes
    // 0x5540.
    for (const Case &c : {Case{true, 0x3FF, 0x155}, Case{false, 0xFFC0, 0x5540}}) {
        Frame f;
        if (c.shiftModeOff) {
            ASSERT_EQ(0, ALG_LIB_InitYuvMem16bit(f.get(), 2, 1, PIXEL_FORMAT_YUV_PLANAR_400));
            EXPECT_EQ(-1, f->s32ShiftMode);
        } else {
            ASSERT_EQ(0, ALG_LIB_InitYuvMemEx(f.get(), 2, 1, PIXEL_FORMAT_YUV_PLANAR_400, 16));
        }
        File in(path, "rb");
        ASSERT_EQ(0, ALG_LIB_ReadOneFrameEx(f.get(), 10, in.fp));
        EXPECT_EQ(c.first, Plane<uint16_t>(f.get(), Y_INDEX)[0]);
        EXPECT_EQ(c.second, Plane<uint16_t>(f.get(), Y_INDEX)[1]);
    }
}

TEST(AlgLibYuv, V210RoundTrips)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("frame.v210");
    for (uint32_t bits : {10u, 8u}) {
        SCOPED_TRACE(bits);
        Frame f, back;
        ASSERT_EQ(0, ALG_LIB_InitYuvMemEx(f.get(), 6, 2, PIXEL_FORMAT_YUV_PLANAR_422, bits));
        ASSERT_EQ(0, ALG_LIB_InitYuvMemEx(back.get(), 6, 2, PIXEL_FORMAT_YUV_PLANAR_422, bits));
        auto fill = [&](int plane, uint32_t w, uint32_t base) {
            // The 8-bit frame gets a quarter of each base, 100 instead of 400, so that after
            // scaling to 10 bits both files start from the same numbers.
            if (bits == 8)
                FillPlane<uint8_t>(f.get(), plane, w, 2, [base](uint32_t x, uint32_t y) { return base / 4 + 10 * y + x; });
            else
                FillPlane<uint16_t>(f.get(), plane, w, 2, [base](uint32_t x, uint32_t y) { return base + 10 * y + x; });
        };
        fill(Y_INDEX, 6, 400);
        fill(U_INDEX, 3, 600);
        fill(V_INDEX, 3, 800);
        {
            File out(path, "wb");
            ASSERT_EQ(0, ALG_LIB_WriteOneFrameV210(f.get(), 10, out.fp));
        }
        const QByteArray b = ReadAll(path);
        ASSERT_EQ(32, b.size()); // one group of four words per row
        // A step of 1 between 8-bit samples becomes a step of 4 in the 10-bit file.
        const uint32_t scale = bits == 8 ? 4 : 1;
        const uint32_t y0 = 400, u0 = 600, v0 = 800;
        // Each 32-bit word packs three 10-bit samples from the low end up: U0, Y0, V0 in the first
        // word and Y1, U1, Y2 in the second.
        EXPECT_EQ(u0 | y0 << 10 | v0 << 20, Le32(b, 0));
        EXPECT_EQ((y0 + scale) | (u0 + scale) << 10 | (y0 + 2 * scale) << 20, Le32(b, 4));
        {
            File in(path, "rb");
            ASSERT_EQ(0, ALG_LIB_ReadOneFrameV210(back.get(), 10, in.fp));
        }
        const size_t bytes = bits == 8 ? 1 : 2;
        // Without margins the rows are contiguous, so each plane compares in one piece: 12 luma
        // samples or 6 chroma samples.
        for (int p : {Y_INDEX, U_INDEX, V_INDEX})
            EXPECT_EQ(0, memcmp(back->pVirAddr[p], f->pVirAddr[p], (p == Y_INDEX ? 12 : 6) * bytes)) << p;
    }
}

TEST(AlgLibYuv, V210OtherCombinationsReadNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("frame.v210");
    ASSERT_TRUE(WriteAll(path, QByteArray(32, '\x55')));
    struct Case {
        uint32_t format, fileBits;
    };
    // The first case has the right frame format but an 8-bit file, the second a 10-bit file but a
    // 4:2:0 frame. V210 needs 4:2:2 and 10 bits together.
    for (const Case &c : {Case{PIXEL_FORMAT_YUV_PLANAR_422, 8}, Case{PIXEL_FORMAT_YUV_PLANAR_420, 10}}) {
        Frame f;
        ASSERT_EQ(0, ALG_LIB_InitYuvMemEx(f.get(), 6, 2, c.format, 10));
        File in(path, "rb");
        EXPECT_EQ(-1, ALG_LIB_ReadOneFrameV210(f.get(), c.fileBits, in.fp));
        // The stream position shows that the refusal came before any byte was consumed.
        EXPECT_EQ(0, ftell(in.fp));
        EXPECT_EQ(0, Plane<uint16_t>(f.get(), Y_INDEX)[0]);
        EXPECT_EQ(-1, ALG_LIB_WriteOneFrameV210(f.get(), c.fileBits, in.fp));
    }
}

TEST(AlgLibYuv, CompareAcrossStridesAndMissingPlanes)
{
    Frame plain, margin;
    ASSERT_EQ(0, ALG_LIB_InitYuvMem(plain.get(), 4, 3, PIXEL_FORMAT_YUV_PLANAR_400));
    // The margins make rows of 2 + 4 + 1 = 7 samples against 4 in the plain frame, so comparing
    // the memory as one piece would fail.
    ASSERT_EQ(0, ALG_LIB_InitYuvMemMargin(margin.get(), 4, 3, PIXEL_FORMAT_YUV_PLANAR_400, 8, 1, 0, 2, 1));
    auto value = [](uint32_t x, uint32_t y) { return 7 * y + x; };
    FillPlane<uint8_t>(plain.get(), Y_INDEX, 4, 3, value);
    FillPlane<uint8_t>(margin.get(), Y_INDEX, 4, 3, value);
    EXPECT_EQ(1, ALG_LIB_CompareY(plain.get(), margin.get()));
    // The full comparison still reports equality although U and V are absent; a missing plane
    // doesn't count as a difference.
    EXPECT_EQ(1, ALG_LIB_CompareYuv(plain.get(), margin.get()));
    // The plane comparisons return 1 for equal, -1 for different and 0 when there is nothing to
    // compare.
    EXPECT_EQ(0, ALG_LIB_CompareU(plain.get(), margin.get())); // no chroma planes
    // Row 2, column 3 is the last visible sample, so the comparison has to cover the whole plane
    // to notice it.
    Plane<uint8_t>(margin.get(), Y_INDEX)[2 * 7 + 3] = 0;
    EXPECT_EQ(-1, ALG_LIB_CompareY(plain.get(), margin.get()));
    EXPECT_EQ(0, ALG_LIB_CompareY(nullptr, margin.get()));
    // For a null frame the full comparison gives -1, where the single-plane one gives 0.
    EXPECT_EQ(-1, ALG_LIB_CompareYuv(nullptr, margin.get()));

    // 4:4:4 planes are in memory but not counted: only Y is compared.
    Frame a, b;
    ASSERT_EQ(0, ALG_LIB_InitYuvMem(a.get(), 2, 2, PIXEL_FORMAT_YUV_PLANAR_444));
    ASSERT_EQ(0, ALG_LIB_InitYuvMem(b.get(), 2, 2, PIXEL_FORMAT_YUV_PLANAR_444));
    Plane<uint8_t>(b.get(), U_INDEX)[0] = 9;
    EXPECT_EQ(1, ALG_LIB_CompareYuv(a.get(), b.get()));
}

TEST(AlgLibYuv, DataConvertRescalesSixteenBitSamples)
{
    Frame f;
    ASSERT_EQ(0, ALG_LIB_InitYuvMemEx(f.get(), 4, 2, PIXEL_FORMAT_YUV_PLANAR_420, 16));
    for (int p = 0; p < 4; ++p)
        FillPlane<uint16_t>(f.get(), p, p == U_INDEX || p == V_INDEX ? 2 : 4, p == U_INDEX || p == V_INDEX ? 1 : 2,
                            [](uint32_t, uint32_t) { return 400; });
    // Mode 0 divides by 4, so 400 becomes 100; mode 1 multiplies by 4 and restores it.
    ASSERT_EQ(0, ALG_LIB_DataConvert(f.get(), 0));
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(100, Plane<uint16_t>(f.get(), p)[0]) << p;
    ASSERT_EQ(0, ALG_LIB_DataConvert(f.get(), 1));
    EXPECT_EQ(-1, ALG_LIB_DataConvert(f.get(), 5)); // no other rescaling: refused, samples kept
    // Looks at the last sample of each plane, index 7 of 4 x 2 and index 1 of 2 x 1, to show that
    // the rescaling reached the end and the refused call changed nothing.
    EXPECT_EQ(400, Plane<uint16_t>(f.get(), Y_INDEX)[7]);
    EXPECT_EQ(400, Plane<uint16_t>(f.get(), V_INDEX)[1]);
}

TEST(AlgLibYuv, AlignAndSampleBytes)
{
    EXPECT_EQ(100u, ALIGN(100, 1));
    // For a value or an alignment out of range the result is 1, not a rounded number, so a caller
    // can't take it for a usable size.
    EXPECT_EQ(1u, ALIGN(17000, 1));
    EXPECT_EQ(1u, ALIGN(100, 256));
    // Pairs of bits and bytes on both sides of each step. Sample sizes are powers of two, so 17
    // bits take 4 bytes, not 3, and 0 bits still take 1.
    const uint32_t table[][2] = {{0, 1}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 4}, {32, 4}, {33, 8}, {64, 8}, {65, 16}, {1024, 128}};
    for (const auto &row : table)
        EXPECT_EQ(row[1], ALG_LIB_GetByteCnt(row[0])) << row[0];
}

TEST(AlgLibYuv, FopenRefusesOverlongPath)
{
    FILE *fp = reinterpret_cast<FILE *>(0x1);
    // PATH_MAX characters leave no room for the terminating null in a buffer of that size.
    const std::string path(PATH_MAX, 'a');
    std::string out = CaptureStdout([&] { EXPECT_EQ(-1, ALG_LIB_FOPEN(&fp, path.c_str(), "rb")); });
    EXPECT_EQ(nullptr, fp);
    EXPECT_NE(std::string::npos, out.find("file path name is too long, error code is -1"));
    // The pointer is set again so that the second failure, a missing directory, has to clear it by
    // itself.
    fp = reinterpret_cast<FILE *>(0x1);
    out = CaptureStdout([&] { EXPECT_EQ(-1, ALG_LIB_FOPEN(&fp, "/nonexistent/dir/file", "rb")); });
    EXPECT_EQ(nullptr, fp);
    EXPECT_NE(std::string::npos, out.find("fopen_s failed"));
}
