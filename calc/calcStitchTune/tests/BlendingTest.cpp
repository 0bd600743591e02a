#include "blending.h"
#include "frame_average.h"
#include "stitch_tune.h"

#include "FrameTestSupport.h"

#include "last_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stitchtune;
using stitchtest::constant;
using stitchtest::fill_frame;
using stitchtest::sample;

namespace {

constexpr int kRows = 4;

// Image 0 of 2100 columns and image 1 of 2040 that share 300 columns, joined at column 1800.
class TwoImageSeam : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(left.init(2100, kRows));
        ASSERT_TRUE(right.init(2040, kRows));
        ASSERT_TRUE(out.init(3840, kRows));
        fill_frame(left, constant(200), constant(100), constant(150));
        fill_frame(right, [](int c, int) { return 20 + c % 100; }, constant(180), constant(60));
        seam.left_width = 2100;
        seam.right_width = 2040;
        seam.height = kRows;
        seam.out_width = 3840;
        seam.out_height = kRows;
        seam.overlap_width = 300;
        seam.seam_column = 1800;
    }

    // Y of the output row 1 at column c.
    int y(int c) const { return sample(out, 0, c, 1); }

    int join(int position, int range, int blend)
    {
        seam.blend_start = position;
        seam.blend_end = position + range - 1;
        seam.enBlend = blend;
        return Bld_Func(&left, &right, &out, &seam);
    }

    yuv_frame left, right, out;
    blend_seam_cfg seam;
};

} // namespace

TEST_F(TwoImageSeam, BlendsOverItsRange)
{
    ASSERT_EQ(join(100, 64, 1), 0);
    for (int c = 0; c <= 1900; ++c)
        ASSERT_EQ(y(c), 200) << c;
    const unsigned step = 65536 / 63;
    for (int c = 1901; c <= 1962; ++c) {
        const unsigned w = (c - 1900) * step, r = 20 + (c - 1800) % 100;
        ASSERT_EQ(unsigned(y(c)), (200 * (65535 - w) + r * w + 32768) >> 16) << c;
    }
    for (int c = 1963; c < 3840; ++c)
        ASSERT_EQ(y(c), 20 + (c - 1800) % 100) << c;
    // Chroma follows the same weights.
    EXPECT_EQ(sample(out, 1, 1899 / 2, 0), 100);
    EXPECT_EQ(sample(out, 1, 1970 / 2, 0), 180);
    EXPECT_EQ(sample(out, 2, 1970 / 2, 0), 60);
}

TEST_F(TwoImageSeam, NarrowRangesAndHardSeams)
{
    // A range of 2 blends one column, which still shows the left image.
    ASSERT_EQ(join(100, 2, 1), 0);
    EXPECT_EQ(y(1900), 200);
    EXPECT_EQ(y(1901), 20 + 101 % 100);
    // A hard seam switches at the blend position.
    ASSERT_EQ(join(100, 64, 0), 0);
    EXPECT_EQ(y(1899), 200);
    EXPECT_EQ(y(1900), 20);
    testing::internal::CaptureStdout();
    EXPECT_EQ(join(100, 64, 2), -1);
    EXPECT_EQ(Bld_Func(nullptr, &right, &out, &seam), -1);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("error enBlend\n"), std::string::npos);
    EXPECT_NE(console.find("Empty Bld_Func parameter.\n"), std::string::npos);
}

TEST_F(TwoImageSeam, AbsentPixelsMixInAsBlack)
{
    // Where the right image shows nothing (Y 0, U and V 128 after warping).
    fill_frame(right, constant(0), constant(128), constant(128));
    ASSERT_EQ(join(100, 64, 1), 0);
    const unsigned w = 32 * (65536 / 63);
    EXPECT_EQ(unsigned(y(1932)), (200 * (65535 - w) + 32768) >> 16);
    // The chroma sample of columns 1932 and 1933 holds the second one's mix.
    const unsigned w2 = 33 * (65536 / 63);
    EXPECT_EQ(unsigned(sample(out, 1, 1932 / 2, 0)), (100 * (65535 - w2) + 128 * w2 + 32768) >> 16);

    // Columns a crop takes beyond its source.
    yuv_frame crop;
    ASSERT_TRUE(crop.init(8, kRows));
    crop_columns(left, crop, 2096);
    EXPECT_EQ(sample(crop, 0, 3, 0), 200);
    EXPECT_EQ(sample(crop, 0, 4, 0), 0);
    EXPECT_EQ(sample(crop, 1, 3, 0), 128);
    EXPECT_EQ(sample(crop, 2, 3, 0), 128);
    EXPECT_EQ(sample(crop, 1, 1, 0), 100);
}

TEST(FrameAverage, WeightsOfTheCamerasThatShowAPixel)
{
    // Pixel (0, 0): cameras 0 and 1 (100, 50); (1, 0): camera 1 alone; (0, 1): none; (1, 1): all three 255.
    std::vector<yuv_frame> frames(3);
    const int y[3][4] = {{100, 0, 0, 255}, {50, 77, 0, 255}, {0, 0, 0, 255}};
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(frames[std::size_t(k)].init(2, 2));
        fill_frame(frames[std::size_t(k)], [&](int c, int r) { return y[k][r * 2 + c]; }, constant(10 + k),
                   constant(128));
    }
    yuv_frame average;
    ASSERT_TRUE(average.init(2, 2));
    average_frames(frames, average);
    EXPECT_EQ(sample(average, 0, 0, 0), 75);
    EXPECT_EQ(sample(average, 0, 1, 0), 77);
    EXPECT_EQ(sample(average, 0, 0, 1), 0);
    EXPECT_EQ(sample(average, 0, 1, 1), 254);
    // The chroma sample holds the value of the block's last pixel: all three cameras.
    EXPECT_EQ(sample(average, 1, 0, 0), (341 * 10 + 341 * 11 + 341 * 12) >> 10);

    // A pixel only camera 1 covers keeps camera 1's Y, U and V.
    std::vector<yuv_frame> two(2);
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(two[std::size_t(k)].init(2, 2));
        fill_frame(two[std::size_t(k)], constant(k == 0 ? 0 : 140), constant(k == 0 ? 128 : 90),
                   constant(k == 0 ? 128 : 170));
    }
    average_frames(two, average);
    EXPECT_EQ(sample(average, 0, 1, 1), 140);
    EXPECT_EQ(sample(average, 1, 0, 0), 90);
    EXPECT_EQ(sample(average, 2, 0, 0), 170);
}

namespace {

// Two images of 2100 and 2040 columns; the checks fail before any file is read.
stitch_image_cfg two_images(int overlap)
{
    static std::int32_t point[2] = {};
    stitch_image_cfg cfg{};
    cfg.image_num = 2;
    cfg.range[0].end_x = 2100 - overlap;
    cfg.range[1].start_x = overlap;
    cfg.image[0].lut = {960, 720, 2100, 1024, 133, 65, 0, 65 * 1072, point};
    cfg.image[1].lut = {960, 720, 2040, 1024, 129, 65, 0, 65 * 1040, point};
    return cfg;
}

std::string failure_of(stitch_image_cfg cfg, int position, int range)
{
    stitch_blend_param blend{};
    blend.seam[0] = {position, range};
    if (stitch_image(&cfg, &blend, 0, "/nonexistent/cam", "/nonexistent/out.png") != -1)
        return "succeeded";
    return stitchcommon::last_error();
}

} // namespace

TEST(StitchImageChecks, MessagesInTheirOrder)
{
    struct Case {
        int overlap, position, range;
        const char *message;
    };
    const Case cases[] = {
        {301, 100, 64, "OverlapPointX, BlendPositionX, BlendRange must be even number!\n"},
        {300, 240, 64, "BlendPositionX[0] + BlendRange[0] must be smaller than OverlapPointX[0]!\n"},
        {300, 300, 2, "BlendPositionX[0] must be smaller than OverlapPointX[0]!\n"},
        {2100, 100, 64, "Please check OverlapPointX[0]!\n"},
        {-2, 100, 64, "Please check OverlapPointX[0]!\n"},
        {300, -2, 64, "OverlapPointX and BlendPositionX must >= 0!\n"},
        {300, 100, 1, "BlendRange must >= 2!\n"},
        {300, 101, 64, "OverlapPointX, BlendPositionX, BlendRange must be even number!\n"},
        {300, 100, 63, "OverlapPointX, BlendPositionX, BlendRange must be even number!\n"},
        {300, 100, 64, "Error opening input video 0, exit\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(failure_of(two_images(c.overlap), c.position, c.range), c.message)
            << c.overlap << ", " << c.position << ", " << c.range;

    for (int count : {1, 5, -3}) {
        stitch_image_cfg cfg = two_images(300);
        cfg.image_num = count;
        EXPECT_EQ(failure_of(cfg, 100, 64), "image_num must be in range 2..4, got: " + std::to_string(count) + "\n");
    }
    // An end column at either side of image 0's columns leaves nothing of it, or no overlap, to join.
    const struct {
        std::int32_t end;
        const char *message;
    } ends[] = {{0, "the end column of image 0 lies outside its width\n"},
                {2101, "the end column of image 0 lies outside its width\n"},
                {2100, "the end column of image 0 is its width: no column overlaps image 1\n"},
                {2099, "Error opening input video 0, exit\n"},
                {1, "Error opening input video 0, exit\n"}};
    for (const auto &e : ends) {
        stitch_image_cfg cfg = two_images(300);
        cfg.range[0].end_x = e.end;
        EXPECT_EQ(failure_of(cfg, 100, 64), e.message) << e.end;
    }
    // A LUT whose rows are shorter than its width needs.
    stitch_image_cfg narrow = two_images(300);
    narrow.image[1].lut.points_per_row = 100;
    EXPECT_EQ(failure_of(narrow, 100, 64), "the LUT of image 1 does not describe its mesh\n");
    stitch_blend_param blend{};
    EXPECT_EQ(stitch_image(nullptr, &blend, 0, "a", "b"), -1);
}
