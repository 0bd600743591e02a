// The marks drawn for a circle: the ring, the circle centre and the frame centre.

#include "fisheye_calib.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

/* A flat frame (luma 100, chroma 128) and its copy for the marks. */
struct MarkedFrames {
    algVIDEO_FRAME_S src{}, dst{};
    fisheye_video_frame_ex srcEx{}, dstEx{};
    uint32_t width, height;

    MarkedFrames(uint32_t w, uint32_t h, uint32_t format = PIXEL_FORMAT_YUV_SEMIPLANAR_420) : width(w), height(h)
    {
        for (algVIDEO_FRAME_S *f : {&src, &dst}) {
            EXPECT_EQ(0, ALG_LIB_InitYuvMemEx(f, w, h, format, 8));
            memset(f->pVirAddr[0], 100, static_cast<size_t>(w) * h);
            const size_t chroma = static_cast<size_t>(f->u32Stride[1]) * ((h + 1) / 2);
            memset(f->pVirAddr[1], 128, chroma);
            memset(f->pVirAddr[2], 128, chroma);
        }
        convert_frame(&src, &srcEx);
        convert_frame(&dst, &dstEx);
    }
    ~MarkedFrames()
    {
        ALG_LIB_FreeYuvMem(&src);
        ALG_LIB_FreeYuvMem(&dst);
    }
    int Mark(fisheye_calibrate_result r) { return fisheye_mark_result(&srcEx, &dstEx, &r); }
    uint8_t Luma(int x, int y) const { return static_cast<uint8_t *>(dst.pVirAddr[0])[y * width + x]; }
    const uint8_t *U() const { return static_cast<uint8_t *>(dst.pVirAddr[1]); }
    const uint8_t *V() const { return static_cast<uint8_t *>(dst.pVirAddr[2]); }
};

fisheye_calibrate_result Circle(int cx, int cy, int radius)
{
    return {0, 0, cx, cy, radius};
}

} // namespace

TEST(FisheyeMarks, RingAndCentres)
{
    MarkedFrames frames(160, 120);
    ASSERT_EQ(0, frames.Mark(Circle(60, 60, 14)));
    EXPECT_EQ(145, frames.Luma(72, 72)); // 16.97 from the centre: the radius + 2.97
    EXPECT_EQ(100, frames.Luma(43, 60)); // 17: the radius + 3
    EXPECT_EQ(145, frames.Luma(71, 61)); // 11.05: the radius - 2.95
    EXPECT_EQ(100, frames.Luma(60, 49)); // 11: the radius - 3
    EXPECT_EQ(82, frames.Luma(69, 60));  // exactly 9 from the circle centre
    EXPECT_EQ(82, frames.Luma(60, 60));
    EXPECT_EQ(100, frames.Luma(60, 70)); // 10 from the centre, 4 inside the ring
    EXPECT_EQ(30, frames.Luma(80, 60));  // the frame centre
    EXPECT_EQ(30, frames.Luma(80, 69));
    EXPECT_EQ(100, frames.Luma(80, 70));
}

TEST(FisheyeMarks, TheCircleCentreWinsWhereTheDotsOverlap)
{
    MarkedFrames frames(160, 120);
    ASSERT_EQ(0, frames.Mark(Circle(84, 60, 30)));
    EXPECT_EQ(82, frames.Luma(80, 60));
    EXPECT_EQ(82, frames.Luma(76, 60)); // 8 from the circle centre, 4 from the frame centre
    EXPECT_EQ(30, frames.Luma(72, 60)); // 12 from the circle centre, 8 from the frame centre
}

TEST(FisheyeMarks, SemiPlanarChromaFollowsTheBlocksLastPixel)
{
    MarkedFrames frames(160, 120);
    ASSERT_EQ(0, frames.Mark(Circle(60, 40, 14)));
    // Block (74..75, 40..41): its last pixel (75, 41) lies on the ring. Pairs are V, U.
    EXPECT_EQ(34, frames.U()[74 + 160 * (41 / 2)]);
    EXPECT_EQ(54, frames.U()[75 + 160 * (41 / 2)]);
    // Block (72..73, 52..53): (72, 52) is on the ring but (73, 53) is not.
    EXPECT_EQ(145, frames.Luma(72, 52));
    EXPECT_EQ(128, frames.U()[72 + 160 * (53 / 2)]);

    // In the lower half the pairs lie in the second chroma plane.
    MarkedFrames lower(160, 120);
    ASSERT_EQ(0, lower.Mark(Circle(60, 90, 14)));
    EXPECT_EQ(34, lower.V()[74 + 160 * ((91 - 60) / 2)]);
    EXPECT_EQ(54, lower.V()[75 + 160 * ((91 - 60) / 2)]);
}

TEST(FisheyeMarks, PlanarChromaHasOneSampleABlock)
{
    MarkedFrames frames(160, 120, PIXEL_FORMAT_YUV_PLANAR_420);
    ASSERT_EQ(0, frames.Mark(Circle(60, 40, 14)));
    EXPECT_EQ(54, frames.U()[75 / 2 + 80 * (41 / 2)]);
    EXPECT_EQ(34, frames.V()[75 / 2 + 80 * (41 / 2)]);
    EXPECT_EQ(240, frames.V()[60 / 2 + 80 * (40 / 2)]);
    EXPECT_EQ(107, frames.V()[80 / 2 + 80 * (60 / 2)]); // the frame centre
    EXPECT_EQ(128, frames.V()[10 / 2 + 80 * (10 / 2)]);
}

TEST(FisheyeMarks, OddSizesStayInsideTheirPlanes)
{
    // Row counts whose half is odd, and odd widths; a sanitizer build checks every access.
    for (const auto &size : {std::pair{15u, 10u}, std::pair{14u, 6u}, std::pair{17u, 13u}}) {
        MarkedFrames frames(size.first, size.second);
        EXPECT_EQ(0, frames.Mark(Circle(size.first / 2, size.second / 2, 3))) << size.first << "x" << size.second;
        MarkedFrames planar(size.first, size.second, PIXEL_FORMAT_YUV_PLANAR_420);
        EXPECT_EQ(0, planar.Mark(Circle(size.first / 2, size.second / 2, 3)));
    }
}

TEST(FisheyeMarks, MissingOrMismatchedFramesAreRefused)
{
    MarkedFrames frames(64, 48);
    fisheye_calibrate_result r = Circle(30, 20, 10);
    EXPECT_EQ(-1, fisheye_mark_result(nullptr, &frames.dstEx, &r));
    EXPECT_EQ(-1, fisheye_mark_result(&frames.srcEx, &frames.dstEx, nullptr));
    fisheye_video_frame_ex noChroma = frames.dstEx;
    noChroma.pVirAddr[2] = nullptr;
    EXPECT_EQ(-1, fisheye_mark_result(&frames.srcEx, &noChroma, &r));
    MarkedFrames other(32, 48);
    EXPECT_EQ(-1, fisheye_mark_result(&frames.srcEx, &other.dstEx, &r));
    // A circle centred outside the frame, of no radius or beyond its diagonal.
    const uint8_t *luma = static_cast<const uint8_t *>(frames.dst.pVirAddr[0]);
    const std::vector<uint8_t> before(luma, luma + 64 * 48);
    for (const fisheye_calibrate_result &outside : {Circle(64, 20, 10), Circle(-1, 20, 10), Circle(30, 48, 10),
                                                    Circle(30, 20, 0), Circle(30, 20, 81)}) {
        fisheye_calibrate_result circle = outside;
        EXPECT_EQ(-1, fisheye_mark_result(&frames.srcEx, &frames.dstEx, &circle));
    }
    EXPECT_EQ(std::vector<uint8_t>(luma, luma + 64 * 48), before);
}

TEST(FisheyeFrames, ConversionsCarryTheDescription)
{
    algVIDEO_FRAME_S frame{};
    ASSERT_EQ(0, ALG_LIB_InitYuvMemEx(&frame, 64, 48, PIXEL_FORMAT_YUV_SEMIPLANAR_420, 8));
    frame.u32Reserved0 = 5;
    frame.au32Reserved1[2] = 9;
    frame.au64Reserved3[0] = 0x1122334455667788ull;
    frame.au64Reserved3[1] = 0x99aabbccddeeff00ull;
    fisheye_video_frame_ex ex;
    memset(&ex, 0x7e, sizeof(ex));
    ASSERT_EQ(0, convert_frame(&frame, &ex));
    EXPECT_EQ(19, ex.enPixelFormat);
    EXPECT_EQ(64u, ex.u32Width);
    EXPECT_EQ(8, ex.s32BitWidth);
    EXPECT_EQ(9u, ex.au64Reserved1[2]);
    EXPECT_EQ(0x7e7e7e7e7e7e7e7eull, ex.au64Reserved1[3]); // the fourth entries are left as they were
    EXPECT_EQ(frame.pVirAddr[1], ex.pVirAddr[1]);
    EXPECT_EQ(32u, ex.u32Stride[1]);
    EXPECT_EQ(0, ex.s32Reserved4);

    algVIDEO_FRAME_S back{};
    back.u32BitWidth = 16;
    ASSERT_EQ(0, convert_frame_ex(&back, &ex));
    EXPECT_EQ(8u, back.u32BitWidth);
    EXPECT_EQ(frame.pVirAddr[0], back.pVirAddr[0]);
    EXPECT_EQ(nullptr, back.pVirAddr[3]);
    EXPECT_EQ(5u, back.u32Reserved0);
    EXPECT_EQ(frame.au64Reserved3[0], back.au64Reserved3[0]);
    EXPECT_EQ(frame.au64Reserved3[1], back.au64Reserved3[1]);
    ALG_LIB_FreeYuvMem(&frame);

    fisheye_calibrate_result from{1, 2, 3, 4, 5};
    Result to{};
    ASSERT_EQ(0, convert_result(&from, &to));
    EXPECT_EQ(0, memcmp(&from, &to, sizeof(to)));
    EXPECT_EQ(-1, convert_frame(nullptr, &ex));
}

TEST(FisheyeFrames, VariablesAtLoad)
{
    EXPECT_EQ(2160, Height);
    EXPECT_EQ(3840, Width);
    EXPECT_TRUE(YUVMat.empty());
    EXPECT_TRUE(YUVMatSrc.empty());
    EXPECT_EQ(0, readYUVorRGB);
    EXPECT_EQ('\0', nameout[0]);
    EXPECT_EQ(&result_output, getCalibResult());
}
