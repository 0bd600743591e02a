// The fixed-point GDC point query against its limits and against the lens formula it models.

#include "gdc_ldc.h"

#include "LensTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A 1920 x 1080 correction with focal length 1000 px about the image centre and no distortion.
gdc_pointquery_cfg PlainConfig()
{
    gdc_pointquery_cfg cfg{};
    cfg.width = cfg.query_width = cfg.range_width = 1920;
    cfg.height = cfg.query_height = cfg.range_height = 1080;
    cfg.flip_mode = 2;
    // Focal length and centre carry two fractional bits: 1000 x 4 = 4000 and 960 x 4 = 3840.
    cfg.focal_q2[0] = cfg.focal_q2[1] = 4000;
    cfg.center_q2[0] = 3840;
    cfg.center_q2[1] = 2160;
    cfg.kinv_dec_bits = 26;
    cfg.inv_focal[0] = cfg.inv_focal[1] = 67109;          // 2^26 / 1000
    cfg.offset[0] = -64424509;                            // -960 / 1000 x 2^26
    cfg.offset[1] = -36238787;                            // -540 / 1000 x 2^26
    cfg.out_shift = 2;
    cfg.junction_r2 = 4194304;
    // 8192 is 1.0 with 13 fractional bits, so the scale changes nothing.
    cfg.scale_q13[0] = cfg.scale_q13[1] = 8192;
    cfg.stage2_enable = 1;
    return cfg;
}

kz_point Query(const gdc_pointquery_cfg &cfg, int x, int y, bool &clamped, int &code)
{
    // The -7 marks a destination that was not written, which lets the callers see that a refused
    // query left it alone.
    kz_point dst{-7, -7};
    code = gdc_coor_convert_ldc_expert(&dst, {x, y}, &clamped, &cfg);
    return dst;
}

} // namespace

// A coordinate equal to the query width or height is still accepted, so 1920 passes and 1921 does
// not; below, -1 is refused.
TEST(GdcPointQuery, TheQueryRangeIncludesItsEnds)
{
    const gdc_pointquery_cfg cfg = PlainConfig();
    bool clamped = true;
    int code = 0;
    Query(cfg, 1920, 1080, clamped, code);
    EXPECT_EQ(0, code);
    for (const kz_point outside : {kz_point{1921, 0}, kz_point{-1, 0}, kz_point{0, 1081}, kz_point{0, -1}}) {
        // Set again before each query, so the check below shows that a refused query does not
        // clear the flag.
        clamped = true;
        const kz_point dst = Query(cfg, outside.x, outside.y, clamped, code);
        EXPECT_EQ(-1, code);
        EXPECT_EQ(-7, dst.x); // untouched
        EXPECT_TRUE(clamped);
    }
}

// Samples a coarse grid. Results carry four fractional bits, hence the factor 16, and the
// tolerance of 2 is an eighth of a pixel for the rounding of the fixed-point inverse focal length.
// The flag starts true so that the query has to clear it.
TEST(GdcPointQuery, WithoutDistortionAPixelMapsToItself)
{
    const gdc_pointquery_cfg cfg = PlainConfig();
    for (int y = 0; y < 1080; y += 53) {
        for (int x = 0; x < 1920; x += 97) {
            bool clamped = true;
            int code = -1;
            const kz_point q = Query(cfg, x, y, clamped, code);
            ASSERT_EQ(0, code);
            EXPECT_NEAR(16 * x, q.x, 2) << x << "," << y;
            EXPECT_NEAR(16 * y, q.y, 2) << x << "," << y;
            EXPECT_FALSE(clamped) << x << "," << y;
        }
    }
}

TEST(GdcPointQuery, FlipModeZeroMirrorsTheInputRows)
{
    gdc_pointquery_cfg cfg = PlainConfig();
    cfg.poly0[0] = -1000; // some distortion, so that rows differ
    bool clamped = false;
    int code = 0;
    // With 1080 rows, row 200 mirrors to 1079 - 200 = 879, so the unflipped query there must equal
    // the flipped query at row 200.
    const kz_point plain = Query(cfg, 300, 1079 - 200, clamped, code);
    cfg.flip_mode = 0;
    const kz_point flipped = Query(cfg, 300, 200, clamped, code);
    EXPECT_EQ(plain.x, flipped.x);
    EXPECT_EQ(plain.y, flipped.y);
}

TEST(GdcPointQuery, ANegativeRadialPolynomialCollapsesOntoThePrincipalPoint)
{
    gdc_pointquery_cfg cfg = PlainConfig();
    cfg.poly0[0] = -4 * 8192; // 1 - 4 r^2 < 0 beyond r = 0.5
    bool clamped = false;
    int code = 0;
    // This pixel has the ray (0.84, 0.46), so r^2 is about 0.917 and the polynomial about -2.67. A
    // negative factor would throw the point to the opposite side of the centre; the query returns
    // the principal point instead.
    const kz_point far = Query(cfg, 1800, 1000, clamped, code);
    EXPECT_EQ(16 * 960, far.x);
    EXPECT_EQ(16 * 540, far.y);
    // Close to the centre r^2 is 0.002 and the factor 0.992, so the pixel keeps its place to
    // within a fraction of a pixel.
    const kz_point near = Query(cfg, 1000, 560, clamped, code);
    EXPECT_NE(16 * 960, near.x);
}

TEST(GdcPointQuery, AResultBeyondTheImageIsFlaggedButNotClamped)
{
    gdc_pointquery_cfg cfg = PlainConfig();
    // At the last pixel r^2 is about 1.21 and the factor 1 + 2 r^2 about 3.42, which puts x near
    // 4240, far right of the image but well under the final limit.
    cfg.poly0[0] = 2 * 8192; // pincushion: corners map far outside
    bool clamped = false;
    int code = 0;
    const kz_point q = Query(cfg, 1919, 1079, clamped, code);
    EXPECT_EQ(0, code);
    EXPECT_TRUE(clamped);
    EXPECT_GT(q.x, 16 * 1919);
    EXPECT_LE(q.x, 0x1fffff);

    // An enormous focal length runs into the final limit of +-0x1fffff.
    cfg.focal_q2[0] = 0x1ffff;
    // Scaling the inverse focal length and the offset together widens the rays fourfold about the
    // same centre. The factor grows to about 40 and the formula asks for millions of pixels, while
    // 0x1fffff in sixteenths is just under 131072.
    for (int i = 0; i < 2; ++i) {
        cfg.inv_focal[i] *= 4;
        cfg.offset[i] *= 4;
    }
    const kz_point limit = Query(cfg, 1919, 1079, clamped, code);
    EXPECT_EQ(0x1fffff, limit.x);
}

TEST(GdcPointQuery, PerspectiveStage)
{
    gdc_pointquery_cfg cfg = PlainConfig();
    // Twice the identity also doubles the homogeneous divisor, so the point must come back
    // unchanged: 200 / 2 = 100, or 1600 in sixteenths.
    const int64_t doubled[9] = {2, 0, 0, 0, 2, 0, 0, 0, 2};
    std::copy(doubled, doubled + 9, cfg.persp_matrix);
    kz_point dst{};
    EXPECT_EQ(0, perspective_mapping_function(&dst, {100, 50}, &cfg));
    EXPECT_EQ(1600, dst.x); // disabled: plain Q4
    cfg.persp_enable = 1;
    EXPECT_EQ(0, perspective_mapping_function(&dst, {100, 50}, &cfg));
    EXPECT_EQ(1600, dst.x);
    EXPECT_EQ(800, dst.y);
    // A shift common to the matrix cancels in the division, so the result stays the same.
    cfg.persp_shift_enable = 1;
    cfg.persp_shift = 1;
    EXPECT_EQ(0, perspective_mapping_function(&dst, {100, 50}, &cfg));
    EXPECT_EQ(1600, dst.x);
    cfg.persp_matrix[0] = int64_t(1) << 20;
    EXPECT_EQ(-1, perspective_mapping_function(&dst, {100, 50}, &cfg));

    // In the query, a shift of the principal point by the perspective stage moves the result.
    gdc_pointquery_cfg shifted = PlainConfig();
    shifted.persp_enable = 1;
    // Adds 10 to x before the lens stage. Without distortion that stage changes nothing, so pixel
    // 500 must arrive at 510.
    const int64_t translate[9] = {1, 0, 10, 0, 1, 0, 0, 0, 1};
    std::copy(translate, translate + 9, shifted.persp_matrix);
    bool clamped = false;
    int code = 0;
    const kz_point q = Query(shifted, 500, 500, clamped, code);
    EXPECT_NEAR(16 * 510, q.x, 2);
}

TEST(GdcPointQuery, ARealCorrectionFollowsTheLensFormula)
{
    // The firmware parameters of a barrel lens.
    const gdc_comm_cfg comm{1920, 1080};
    const gdc_ldc_v3_attr attr = camgeomtest::BarrelAttributes();
    gdc_fw_comm_param fwComm{};
    gdc_fw_ldc_exp_param fw{};
    ASSERT_EQ(0, gdc_ldc_exp_cfg(&comm, &attr, &fwComm, &fw));

    // Takes the sizes, flip mode and scale from the plain configuration and replaces the ray,
    // focal, centre and first polynomial fields with those computed for the firmware.
    gdc_pointquery_cfg cfg = PlainConfig();
    for (int i = 0; i < 2; ++i) {
        cfg.inv_focal[i] = fw.inv_focal[i];
        cfg.offset[i] = fw.offset[i];
        cfg.focal_q2[i] = fw.focal_q2[i];
        cfg.center_q2[i] = fw.center_q2[i];
    }
    cfg.kinv_dec_bits = fw.kinv_dec_bits;
    std::copy(fw.poly0, fw.poly0 + 3, cfg.poly0);

    const double one = std::ldexp(1.0, fw.kinv_dec_bits);
    int compared = 0;
    for (int y = 0; y < 1080; y += 37) {
        for (int x = 0; x < 1920; x += 41) {
            bool clamped = false;
            int code = -1;
            const kz_point q = Query(cfg, x, y, clamped, code);
            ASSERT_EQ(0, code);
            // Results flagged as beyond the image are left out; the comparison covers the points
            // that land inside.
            if (clamped)
                continue;
            // Repeats the query in floating point: the ray from the fixed-point inverse focal
            // length and offset, then the polynomial with 13 fractional bits. Both sides are
            // brought to pixels, by 4 for the focal length and centre and by 16 for the result,
            // and may differ by a quarter pixel.
            const double xn = (fw.inv_focal[0] * double(x) + fw.offset[0]) / one;
            const double yn = (fw.inv_focal[1] * double(y) + fw.offset[1]) / one;
            const double r2 = xn * xn + yn * yn;
            const double p = 1 + fw.poly0[0] / 8192.0 * r2 + fw.poly0[1] / 8192.0 * r2 * r2
                             + fw.poly0[2] / 8192.0 * r2 * r2 * r2;
            EXPECT_NEAR(fw.focal_q2[0] / 4.0 * xn * p + fw.center_q2[0] / 4.0, q.x / 16.0, 0.25) << x << "," << y;
            EXPECT_NEAR(fw.focal_q2[1] / 4.0 * yn * p + fw.center_q2[1] / 4.0, q.y / 16.0, 0.25) << x << "," << y;
            ++compared;
        }
    }
    // The grid has 30 x 47 = 1410 points. Requiring more than 1000 comparisons keeps the test from
    // passing because most points were skipped.
    EXPECT_GT(compared, 1000);
}

// A configuration with a field outside what the query's arithmetic and the firmware's fields hold is
// refused naming the field, the destination untouched; the field's nearest valid value is taken. The
// scale searches refuse it too, changing nothing.
TEST(GdcPointQuery, AConfigurationOutsideItsRangesIsRefused)
{
    using Change = void (*)(gdc_pointquery_cfg &, bool outside);
    // Each change sets a field just outside or at its limit, depending on the flag. The width case
    // also sets query_width to 0, so that a width of 1 is not refused for a query range wider than
    // the image.
    const struct {
        Change change;
        const char *named;
    } cases[] = {
        {[](gdc_pointquery_cfg &c, bool o) { c.width = o ? 0 : 1, c.query_width = 0; }, "width"},
        {[](gdc_pointquery_cfg &c, bool o) { c.height = o ? 8192 : 8191; }, "height"},
        {[](gdc_pointquery_cfg &c, bool o) { c.query_width = o ? 1921 : 1920; }, "query_width"},
        {[](gdc_pointquery_cfg &c, bool o) { c.range_height = o ? -1 : 0; }, "range_height"},
        {[](gdc_pointquery_cfg &c, bool o) { c.focal_q2[1] = o ? 0x20000 : 0x1ffff; }, "focal_q2[1]"},
        {[](gdc_pointquery_cfg &c, bool o) { c.center_q2[0] = o ? -1 : 0; }, "center_q2[0]"},
        {[](gdc_pointquery_cfg &c, bool o) { c.inv_focal[0] = o ? -1 : 0; }, "inv_focal[0]"},
        {[](gdc_pointquery_cfg &c, bool o) { c.offset[1] = o ? 1 : 0; }, "offset[1]"},
        {[](gdc_pointquery_cfg &c, bool o) { c.out_shift = o ? 52 : 51; }, "out_shift"},
        {[](gdc_pointquery_cfg &c, bool o) { c.kinv_dec_bits = o ? 255 : 13; }, "kinv_dec_bits"},
        {[](gdc_pointquery_cfg &c, bool o) { c.kinv_dec_bits = o ? 12 : 26; }, "kinv_dec_bits"},
        {[](gdc_pointquery_cfg &c, bool o) { c.poly1[3] = o ? 131073 : -131072; }, "poly1[3]"},
        {[](gdc_pointquery_cfg &c, bool o) { c.junction_r2 = o ? -1 : 0; }, "junction_r2"},
        {[](gdc_pointquery_cfg &c, bool o) { c.persp_shift = o ? 128 : 127; }, "persp_shift"},
    };
    for (const auto &k : cases) {
        for (const bool outside : {false, true}) {
            gdc_pointquery_cfg cfg = PlainConfig();
            k.change(cfg, outside);
            bool clamped = false;
            int code = 0;
            testing::internal::CaptureStdout();
            // Queries pixel (0, 0), which stays within the query range even where a case shrinks
            // the range to zero.
            const kz_point dst = Query(cfg, 0, 0, clamped, code);
            const std::string out = testing::internal::GetCapturedStdout();
            if (!outside) {
                EXPECT_EQ(0, code) << k.named << ": " << out;
                continue;
            }
            EXPECT_EQ(-1, code) << k.named;
            EXPECT_EQ(-7, dst.x) << k.named;
            EXPECT_NE(std::string::npos, out.find(std::string("configuration's ") + k.named)) << out;
            gdc_pointquery_cfg searched = cfg;
            // The factor starts at -3 so that a write by a refused search would show.
            float factor = -3.0f;
            testing::internal::CaptureStdout();
            EXPECT_TRUE(std::isnan(boarder_error_with_scale(&searched, {1.0f, 0}, {960, 540}, {0, 540}, &factor)));
            EXPECT_EQ(10, cal_scale_with_bi_search(&searched, 0, {0, 540}, {960, 540}, {0.5f, -0.5f}));
            // Ends the capture and drops its text; gtest allows one stdout capture at a time, so
            // the next round could not start its own otherwise.
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(-3.0f, factor) << k.named;
            EXPECT_EQ(cfg.inv_focal[0], searched.inv_focal[0]) << k.named;
        }
    }
}
