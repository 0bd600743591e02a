// The image preparation of the chromatic aberration library: buffers, separation, white
// balance, filters, direction index, radius normalisation, border extension and variance.

#include "gcac.h"

#include "GcacTestConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

gcac_calib_cfg Defaults(int width, int height, int bayer = 0)
{
    return gcactest::DefaultConfig(width, height, bayer, 0, 0);
}

struct Buffer {
    gcac_buffer b = {};
    Buffer(int w, int h) { EXPECT_EQ(allocate_buffer(&b, w, h, w + 2, h + 2), 0); }
    ~Buffer() { clear_buffer(&b); }
};

struct InterpBuffer {
    gcac_interp_buffer b = {};
    InterpBuffer(int w, int h) { EXPECT_EQ(allocate_interp_buffer(&b, w, h, 1, 1), 0); }
    ~InterpBuffer() { clear_interp_buffer(&b); }
};

TEST(GcacBuffers, RefuseZeroSizesAndClearOnce)
{
    gcac_buffer b = {};
    EXPECT_EQ(allocate_buffer(&b, 0, 10, 2, 12), -1);
    EXPECT_EQ(allocate_buffer(&b, 10, 10, 12, 0), -1);
    EXPECT_EQ(allocate_buffer(nullptr, 10, 10, 12, 12), -1);
    EXPECT_EQ(allocate_buffer(&b, 10, 10, 12, 12), 0);
    EXPECT_NE(b.plane_b, nullptr);
    EXPECT_EQ(clear_buffer(&b), 0);
    EXPECT_EQ(clear_buffer(nullptr), -1);
    gcac_interp_buffer ib = {};
    EXPECT_EQ(allocate_interp_buffer(&ib, 10, 10, 0, 1), -1);
    EXPECT_EQ(allocate_interp_buffer(&ib, 10, 10, 1, 1), 0);
    for (int i = 0; i < 12 * 12; ++i)
        ASSERT_EQ(ib.ext_g[i], 0);
    EXPECT_EQ(clear_interp_buffer(&ib), 0);
}

TEST(GcacSeparation, SplitsTheSamplesByColourAndClampsThem)
{
    for (int bayer = 0; bayer < 4; ++bayer) {
        gcac_calib_cfg cfg = Defaults(4, 4, bayer);
        cfg.black_level[0] = 10;
        cfg.black_level[1] = 20;
        cfg.black_level[2] = 30;
        cfg.black_level[3] = 40;
        const std::vector<uint16_t> frame = {5, 100, 200, 300, 4000, 4095, 700, 800, 1, 2, 3, 4, 9, 10, 11, 12};
        InterpBuffer ib(4, 4);
        const uint8_t row[4] = {uint8_t(bayer), uint8_t(bayer ^ 1), uint8_t(bayer ^ 2), uint8_t(bayer ^ 3)};
        ASSERT_EQ(separate_rgb(frame.data(), &ib.b, row, &cfg), 0);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const int i = y * 4 + x;
                const int code = bayer ^ (((y & 1) << 1) | (x & 1));
                // Samples below their black level clamp to 0.
                const int expected = std::clamp(int(frame[i]) - cfg.black_level[code], 0, 4095);
                EXPECT_EQ(ib.b.sep_r[i], code == 0 ? expected : 0) << bayer << " " << i;
                EXPECT_EQ(ib.b.sep_g[i], code == 1 || code == 2 ? expected : 0) << bayer << " " << i;
                EXPECT_EQ(ib.b.sep_b[i], code == 3 ? expected : 0) << bayer << " " << i;
            }
        }
        cfg.blc_enable = 0;
        ASSERT_EQ(separate_rgb(frame.data(), &ib.b, row, &cfg), 0);
        // Without black levels the first sample (5) stays as it is, in its colour's plane.
        const int16_t *planes[4] = {ib.b.sep_r, ib.b.sep_g, ib.b.sep_g, ib.b.sep_b};
        EXPECT_EQ(planes[bayer][0], 5) << bayer;
        EXPECT_EQ(separate_rgb(nullptr, &ib.b, row, &cfg), -1);
        // Black levels outside the 12-bit range, a sample beyond it and an unknown Bayer order are
        // refused, the planes left as they were.
        cfg.blc_enable = 1;
        for (int32_t level : {INT32_MIN, -1, 4096, INT32_MAX}) {
            cfg.black_level[0] = cfg.black_level[1] = cfg.black_level[2] = cfg.black_level[3] = level;
            EXPECT_EQ(separate_rgb(frame.data(), &ib.b, row, &cfg), -1) << level;
            EXPECT_EQ(planes[bayer][0], 5) << bayer;
        }
        cfg.black_level[0] = cfg.black_level[1] = cfg.black_level[2] = cfg.black_level[3] = 0;
        std::vector<uint16_t> beyond = frame;
        beyond.back() = 4096;
        EXPECT_EQ(separate_rgb(beyond.data(), &ib.b, row, &cfg), -1);
        gcac_calib_cfg unknownOrder = cfg;
        unknownOrder.bayer = 4;
        EXPECT_EQ(separate_rgb(frame.data(), &ib.b, row, &unknownOrder), -1);
        EXPECT_EQ(planes[bayer][0], 5) << bayer;
    }
}

TEST(GcacWhiteBalance, ManualGainsScaleEverySampleAndClip)
{
    gcac_calib_cfg cfg = Defaults(4, 4);
    cfg.wb_auto = 0;
    cfg.wb_gain[0] = 512;
    cfg.wb_gain[1] = 256;
    cfg.wb_gain[2] = 384;
    std::vector<uint16_t> r(36, 1000), g(36, 1000), b(36, 3000);
    uint16_t *const ext[3] = {r.data(), g.data(), b.data()};
    ASSERT_EQ(cac_white_balance(ext, 1, 1, &cfg), 0);
    EXPECT_EQ(r[0], 2000); // border included
    EXPECT_EQ(g[14], 1000);
    EXPECT_EQ(b[20], 4095); // 3000 x 1.5 clipped
    cfg.wb_gain[1] = 0;
    EXPECT_EQ(cac_white_balance(ext, 1, 1, &cfg), -1);
}

TEST(GcacFilter, InterpolatesOneColourPlane)
{
    // A 3 x 3 neighbourhood: G at the cross, R at the corners and the centre.
    const std::vector<uint16_t> plane = {8, 100, 12, 200, 40, 300, 16, 400, 20};
    double value = 0.0;
    ASSERT_EQ(get_cac_filter_value(plane.data(), 4, 3, "G", &value), 0);
    EXPECT_DOUBLE_EQ(value, (100 + 200 + 4 * 40 + 300 + 400) * 0.25);
    ASSERT_EQ(get_cac_filter_value(plane.data(), 4, 3, "R", &value), 0);
    EXPECT_DOUBLE_EQ(value, (8 + 2 * 100 + 12 + 2 * 200 + 4 * 40 + 2 * 300 + 16 + 2 * 400 + 20) * 0.25);
    EXPECT_EQ(get_cac_filter_value(plane.data(), 4, 3, nullptr, &value), -1);
}

TEST(GcacInterp, FlatGreyFrameHasNoDirectionAndGreyGreen)
{
    const int w = 64;
    const int h = 48;
    gcac_calib_cfg cfg = Defaults(w, h, 1);
    cfg.black_level[0] = cfg.black_level[1] = cfg.black_level[2] = cfg.black_level[3] = 64;
    const std::vector<uint16_t> frame(w * h, 64 + 1500);
    Buffer buffer(w, h);
    ASSERT_EQ(gcac_interp(frame.data(), &buffer.b, w, h, &cfg), 0);
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x)
            ASSERT_EQ(buffer.b.plane_g[y * w + x], 1500) << x << "," << y;

    InterpBuffer ib(w, h);
    const uint8_t row[4] = {1, 0, 3, 2};
    ASSERT_EQ(separate_rgb(frame.data(), &ib.b, row, &cfg), 0);
    uint16_t *const ext[3] = {ib.b.ext_r, ib.b.ext_g, ib.b.ext_b};
    ASSERT_EQ(mirror_cac_calib(&ib.b, ext, 1, 1, &cfg), 0);
    ASSERT_EQ(cac_ind_sci5x5(&ib.b, 1, 1, row, &cfg), 0);
    // All gradients inside are 0 (the zero border makes some at the frame's edge).
    for (int y = 2; y < h - 2; ++y) {
        for (int x = 2; x < w - 2; ++x) {
            ASSERT_EQ(ib.b.dir_hor[y * w + x], 0) << x << "," << y;
            ASSERT_EQ(ib.b.dir_ver[y * w + x], 0) << x << "," << y;
        }
    }
    EXPECT_EQ(cac_ind_sci5x5(&ib.b, 2, 2, row, &cfg), -1);
}

// Horizontal stripes of G make vertical gradients: the G is then taken along the rows.
TEST(GcacInterp, StripesSetTheDirectionAlongThem)
{
    const int w = 32;
    const int h = 32;
    gcac_calib_cfg cfg = Defaults(w, h, 0);
    std::vector<uint16_t> frame(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            frame[y * w + x] = static_cast<uint16_t>(((y / 2) % 2) ? 3000 : 500);
    InterpBuffer ib(w, h);
    const uint8_t row[4] = {0, 1, 2, 3};
    ASSERT_EQ(separate_rgb(frame.data(), &ib.b, row, &cfg), 0);
    uint16_t *const ext[3] = {ib.b.ext_r, ib.b.ext_g, ib.b.ext_b};
    ASSERT_EQ(mirror_cac_calib(&ib.b, ext, 1, 1, &cfg), 0);
    ASSERT_EQ(cac_ind_sci5x5(&ib.b, 1, 1, row, &cfg), 0);
    int horizontal = 0;
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x)
            horizontal += ib.b.dir_hor[y * w + x];
    EXPECT_GT(horizontal, 0);
    for (int y = 4; y < h - 4; ++y)
        for (int x = 4; x < w - 4; ++x)
            ASSERT_EQ(ib.b.dir_ver[y * w + x], 0) << x << "," << y;
    // A threshold above 254 sets no flag.
    cfg.dir_thr = 255;
    ASSERT_EQ(cac_ind_sci5x5(&ib.b, 1, 1, row, &cfg), 0);
    for (int i = 0; i < w * h; ++i)
        ASSERT_EQ(ib.b.dir_hor[i], 0);
}

TEST(GcacNormalisation, LargeFrameShiftFactorAndCoordinates)
{
    // c = 2048 from the width; e = 1500 from a short frame moved by its vertical offset.
    const int w = 4096;
    const int h = 16;
    gcac_calib_cfg cfg = Defaults(w, h);
    cfg.ver_offset = 1500 - (h + 1) / 2;
    const std::vector<uint16_t> frame(w * h, 1000);
    Buffer buffer(w, h);
    ASSERT_EQ(gcac_interp(frame.data(), &buffer.b, w, h, &cfg), 0);
    EXPECT_EQ(cfg.result.hor_norm_shift, 7);
    EXPECT_EQ(cfg.result.hor_norm_factor, 25);
    EXPECT_EQ(cfg.result.ver_norm_shift, 7);
    EXPECT_EQ(cfg.result.ver_norm_factor, 25);
    EXPECT_EQ(buffer.b.hor_coord[0], -200);
    EXPECT_EQ(buffer.b.hor_coord[w - 1], 200);
    for (int i = 1; i < w; ++i)
        ASSERT_GE(buffer.b.hor_coord[i], buffer.b.hor_coord[i - 1]);
    EXPECT_EQ(buffer.b.pos_x[0], 1 - w / 2);
    EXPECT_EQ(buffer.b.pos_y[(h - 1) * w], h - h / 2);
    // The radius grows away from the centre, its square / 256 with it.
    EXPECT_GT(buffer.b.radius[w - 1], buffer.b.radius[w / 2]);
    EXPECT_NEAR(buffer.b.radius_sq[w - 1], buffer.b.radius[w - 1] * buffer.b.radius[w - 1] / 256.0f, 1e-3);
}

TEST(GcacNormalisation, RefusesCentresTooFarFromTheFrame)
{
    const int w = 64;
    const int h = 48;
    const std::vector<uint16_t> frame(w * h, 1000);
    Buffer buffer(w, h);
    gcac_calib_cfg cfg = Defaults(w, h);
    cfg.hor_offset = 4196 - (w + 1) / 2;
    EXPECT_EQ(gcac_interp(frame.data(), &buffer.b, w, h, &cfg), 0);
    cfg.hor_offset = -(4197 - (w + 1) / 2);
    EXPECT_EQ(gcac_interp(frame.data(), &buffer.b, w, h, &cfg), -1);
    cfg.hor_offset = 0;
    cfg.ver_offset = 4197;
    EXPECT_EQ(gcac_interp(frame.data(), &buffer.b, w, h, &cfg), -1);
}

// An aspect whose normalisation no shift and factor fit is refused naming aspect_ratio, the
// record's normalisation as it was: one whose adjusted vertical pair fails its check (0.535 at
// 33 columns from the centre), and one whose radius leaves every factor 0. A nearer aspect fits.
TEST(GcacNormalisation, RefusedAspectsNameTheFieldAndLeaveTheRecord)
{
    const int w = 64;
    const int h = 48;
    const std::vector<uint16_t> frame(w * h, 1000);
    Buffer buffer(w, h);
    for (float aspect : {0.535f, 1e6f, 3.0e38f}) {
        gcac_calib_cfg cfg = Defaults(w, h);
        cfg.hor_offset = 1;
        cfg.aspect_ratio = aspect;
        std::memset(&cfg.result, 0x33, sizeof(cfg.result));
        const gcac_calib_result before = cfg.result;
        testing::internal::CaptureStdout();
        EXPECT_EQ(gcac_interp(frame.data(), &buffer.b, w, h, &cfg), -1) << aspect;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("with aspect_ratio"), std::string::npos) << out;
        EXPECT_EQ(std::memcmp(&cfg.result, &before, sizeof(before)), 0) << aspect;
    }
    gcac_calib_cfg cfg = Defaults(w, h);
    cfg.hor_offset = 1;
    cfg.aspect_ratio = 1.5f;
    EXPECT_EQ(gcac_interp(frame.data(), &buffer.b, w, h, &cfg), 0);
    EXPECT_GT(cfg.result.hor_norm_factor, 0);
    EXPECT_GT(cfg.result.ver_norm_factor, 0);
}

TEST(GcacRawExtend, BordersRepeatSamplesOfTheSamePhase)
{
    const int w = 6;
    const int h = 4;
    std::vector<uint16_t> src(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src[y * w + x] = static_cast<uint16_t>(10 * (y & 1) + (x & 1) + 100 * (x + y)); // phase in the low digits
    std::vector<uint16_t> dst((w + 4) * (h + 4), 0xFFFF);
    ASSERT_EQ(gcac_raw_extend(src.data(), dst.data(), 2, 2, h, w), 0);
    for (int y = 0; y < h + 4; ++y) {
        for (int x = 0; x < w + 4; ++x) {
            const int phase = 10 * (y & 1) + (x & 1);
            EXPECT_EQ(dst[y * (w + 4) + x] % 100, phase) << x << "," << y;
        }
    }
    EXPECT_EQ(dst[2 * (w + 4) + 2], src[0]);
    EXPECT_EQ(dst[0], src[0]);                             // corner: two steps in both directions
    EXPECT_EQ(dst[(h + 3) * (w + 4) + (w + 3)], src[(h - 1) * w + (w - 1)]);

    testing::internal::CaptureStdout();
    EXPECT_EQ(gcac_raw_extend(nullptr, dst.data(), 2, 2, h, w), -1);
    EXPECT_EQ(gcac_raw_extend(src.data(), dst.data(), 0, 0, 0, 8), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Input proc: NULL POINTER exception\nWarning: ExtWidth cannot be 0!\n");
}

TEST(GcacVariance, MaximumOfTheTwoDirectionsAgainstTheThresholds)
{
    // A vertical step in a 5 x 5 neighbourhood: the horizontal differences hold one step of
    // 1000 per row (5 of 20), the vertical ones none.
    const int s = 5;
    std::vector<uint16_t> plane(s * s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x)
            plane[y * s + x] = x < 3 ? 200 : 1200;
    // a = 5000 / 20 = 250, b = 5 x 10^6 / 20 = 250000: |b - a^2| = 187500.
    uint32_t result = 7;
    ASSERT_EQ(variance_cal(plane.data(), 2, 2, s, 0, 1000000, &result), 0);
    EXPECT_EQ(result, 187500u);
    ASSERT_EQ(variance_cal(plane.data(), 2, 2, s, 187500, 187500, &result), 0);
    EXPECT_EQ(result, 0u);
    ASSERT_EQ(variance_cal(plane.data(), 2, 2, s, 2000, 2000, &result), 0);
    EXPECT_EQ(result, 2000u);
    EXPECT_EQ(variance_cal(nullptr, 2, 2, s, 0, 0, &result), -1);
    EXPECT_EQ(variance_cal(plane.data(), 1, 2, s, 0, 0, &result), -1);
}

// Reads that would leave the row or the plane, and sizes that give no result, are refused with
// a line naming the field; the outputs stay as they were.
TEST(GcacPieces, RefuseReadsOutsideTheirPlaneAndNameTheField)
{
    std::vector<uint16_t> plane(8 * 8, 1000);
    uint32_t variance = 7;
    double value = -1.5;
    std::vector<uint16_t> destination(16, 9);
    testing::internal::CaptureStdout();
    // Column x + 2 = 8 is past a row of 8: it would read the next row.
    EXPECT_EQ(variance_cal(plane.data(), 6, 3, 8, 0, 1000000, &variance), -1);
    // row_length + 1 overflows an int.
    EXPECT_EQ(get_cac_filter_value(plane.data(), 20, INT32_MAX, "G", &value), -1);
    EXPECT_EQ(gcac_raw_extend(plane.data(), destination.data(), 1, 1, 2, 0), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(variance, 7u);
    EXPECT_EQ(value, -1.5);
    EXPECT_EQ(destination, std::vector<uint16_t>(16, 9));
    for (const char *text : {"invalid x 6 / y 3 for row_length 8", "invalid index 20 for row_length 2147483647",
                             "invalid source size width 0 x height 2"})
        EXPECT_NE(out.find(text), std::string::npos) << text << " in " << out;
    ASSERT_EQ(variance_cal(plane.data(), 5, 3, 8, 0, 1000000, &variance), 0);
    EXPECT_EQ(variance, 0u);
}

} // namespace
