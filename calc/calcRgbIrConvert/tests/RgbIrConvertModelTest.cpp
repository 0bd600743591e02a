// The conversion model stage by stage: registers, border extension, IR suppression and Bayer
// regeneration, and whole frames of known planes in every layout.

#include "rgbir_cvt_model.h"

#include "SynthCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <cstring>

namespace {

using namespace rgbircvt;

rgbir4x4_cvt_cfg BaseConfig(int w, int h)
{
    rgbir4x4_cvt_cfg cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.width = uint32_t(w);
    cfg.stride = uint32_t(w);
    cfg.height = uint32_t(h);
    cfg.in_bits = cfg.out_bits = 12;
    cfg.exp_ctrl[0] = 1500;
    cfg.exp_ctrl[1] = 75;
    cfg.gain[0] = cfg.gain[1] = 256;
    const int16_t minus_ir[12] = {1000, 0, 0, -1000, 0, 1000, 0, -1000, 0, 0, 1000, -1000};
    std::memcpy(cfg.conv_matrix, minus_ir, sizeof(minus_ir));
    return cfg;
}

TEST(RgbIrRegisters, DerivesHardwareUnitsFromTheConfiguration)
{
    rgbir4x4_cvt_cfg cfg = BaseConfig(128, 128);
    for (uint16_t &level : cfg.channel_black_level)
        level = 256;
    const int16_t matrix[12] = {-1000, 999, 1, 1000, -999, -1, 0, 500, 2000, -2000, 15, 16};
    std::memcpy(cfg.conv_matrix, matrix, sizeof(matrix));
    rgbir4x4_hw_regs regs;
    DeriveRegisters(cfg, regs);
    const int16_t expected[12] = {-64, 63, 0, 64, -63, 0, 0, 32, 128, -128, 0, 1};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(regs.conv_matrix[i], expected[i]) << i;
    for (uint16_t level : regs.channel_black_level)
        EXPECT_EQ(level, 64);
    EXPECT_EQ(regs.ir_range[0], 2339); // 4095 - (1500 + 256)
    EXPECT_EQ(regs.ir_gain[0], 448);   // (1169 + 1048320) / 2339
    EXPECT_EQ(regs.ir_range[1], 4095 - 331);
    EXPECT_EQ(regs.ext_x, 4);
    EXPECT_EQ(regs.dir_margin_v, 100);

    cfg.exp_ctrl[0] = 2048;
    for (uint16_t &level : cfg.channel_black_level)
        level = 0;
    DeriveRegisters(cfg, regs);
    EXPECT_EQ(regs.ir_range[0], 2050);
    EXPECT_EQ(regs.ir_gain[0], 511);
    cfg.exp_ctrl[0] = 2044; // just below the switch: range 2051
    DeriveRegisters(cfg, regs);
    EXPECT_EQ(regs.ir_range[0], 2051);
    EXPECT_EQ(regs.ir_gain[0], (1025 + 1048320) / 2051);
}

TEST(RgbIrModelStages, BordersRepeatWholePatternPeriods)
{
    const int w = 12, h = 8, ex = 4, ey = 4, ew = w + 8;
    std::vector<uint16_t> in(w * h);
    for (int i = 0; i < w * h; ++i)
        in[i] = uint16_t(i);
    std::vector<uint16_t> ext((w + 8) * (h + 8), 9999);
    ASSERT_TRUE(ExtendBorders(in.data(), w, h, ex, ey, ext.data()));
    const auto at = [&](int x, int y) { return ext[y * ew + x]; };
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(at(ex - 1, y + ey), in[y * w + 3]); // left of column 0: column 3
        EXPECT_EQ(at(0, y + ey), in[y * w + 0]);
        EXPECT_EQ(at(ex + w, y + ey), in[y * w + w - 4]);
        EXPECT_EQ(at(ew - 1, y + ey), in[y * w + w - 1]);
    }
    for (int x = 0; x < ew; ++x) {
        EXPECT_EQ(at(x, ey - 1), at(x, ey + 3)); // above row 0: row 3
        EXPECT_EQ(at(x, 0), at(x, ey));
        EXPECT_EQ(at(x, ey + h), at(x, ey + h - 4));
    }
    EXPECT_FALSE(ExtendBorders(in.data(), 3, h, ex, ey, ext.data()));
}

rgbir4x4_hw_regs SuppressionRegs()
{
    rgbir4x4_cvt_cfg cfg = BaseConfig(128, 128);
    rgbir4x4_hw_regs regs;
    DeriveRegisters(cfg, regs); // T0 = 2595, T1 = 4020
    return regs;
}

TEST(RgbIrModelStages, SuppressionBranchEdges)
{
    rgbir4x4_hw_regs regs = SuppressionRegs();
    const uint32_t t0 = regs.ir_range[0], t1 = regs.ir_range[1];
    ASSERT_EQ(t0, 2595u);
    ASSERT_EQ(t1, 4020u);
    // Luma below T1: everything kept, IR clipped to 12 bits.
    Suppressed s = Suppress(1000, 1000, 1000, 5000, regs);
    EXPECT_EQ(s.r, 1000u);
    EXPECT_EQ(s.ir, 4095u);
    // Luma equal to T1 (equal R, G, B give luma = that value) takes the IR-dependent branch.
    const uint32_t ir = 1000;
    const uint32_t a = (ir * regs.ir_gain[0]) >> 13, b = (ir * regs.ir_gain[1]) >> 13;
    s = Suppress(t1, t1, t1, ir, regs);
    const uint32_t krb = uint16_t(b + 128 - a);
    EXPECT_EQ(s.r, std::min<uint32_t>((t1 * krb) >> 7, 4095));
    EXPECT_EQ(s.g, s.r); // a G gain of 256 takes the R and B gain
    EXPECT_EQ(s.ir, (ir * (128 - std::min<uint32_t>(a, 128))) >> 7);
    // IR equal to T1 keeps no IR and no gain; IR equal to T0 uses the gain b.
    s = Suppress(t1, t1, t1, t1, regs);
    EXPECT_EQ(s.r, t1);
    EXPECT_EQ(s.ir, 0u);
    s = Suppress(t1, t1, t1, t0, regs);
    const uint32_t b0 = (t0 * regs.ir_gain[1]) >> 13;
    EXPECT_EQ(s.r, std::min<uint32_t>((t1 * b0) >> 7, 4095));
    EXPECT_EQ(s.ir, 0u);
    // Another G gain scales G apart from R and B.
    regs.g_gain[1] = 512;
    s = Suppress(t1, t1, t1, t0, regs);
    const uint32_t a1 = std::min<uint32_t>((t0 * regs.ir_gain[0]) >> 13, 128);
    EXPECT_EQ(s.g, std::min<uint32_t>((t1 * uint16_t(((((a1 + 64) * b0) >> 7) * 512) >> 8)) >> 7, 4095));
}

TEST(RgbIrModelStages, RegeneratedSamplesRoundAndClip)
{
    rgbir4x4_hw_regs regs = SuppressionRegs();
    const int16_t identity[12] = {64, 0, 0, 0, 0, 64, 0, 0, 0, 0, 64, 0};
    std::memcpy(regs.conv_matrix, identity, sizeof(identity));
    struct Case {
        int16_t weight;
        uint32_t r;
        uint32_t expected;
    };
    // Sum = weight x r; output (sum + 32) / 64 truncated toward zero, limited to 0..4095.
    for (const Case &c : {Case{1, 95, 1}, Case{1, 31, 0}, Case{-1, 33, 0}, Case{-64, 10, 0}, Case{64, 4095, 4095},
                          Case{100, 4095, 4095}, Case{64, 262112 / 64, 4095}}) {
        regs.conv_matrix[0] = c.weight;
        EXPECT_EQ(RegenerateSample({c.r, 0, 0, 0}, 0, regs), c.expected) << c.weight << " x " << c.r;
    }
    regs.conv_matrix[0] = 64;
    regs.out_blc_enable = 1;
    regs.channel_black_level[0] = 64;
    EXPECT_EQ(RegenerateSample({4090, 0, 0, 0}, 0, regs), 4095u);
    EXPECT_EQ(RegenerateSample({100, 0, 0, 0}, 0, regs), 164u);
}

// A flat frame: every plane interpolates to the level, so the output is the matrix applied to it.
TEST(RgbIrModelFrames, FlatFramesInEveryLayoutAndBayerOrder)
{
    const int w = 128, h = 128;
    for (int pattern = 0; pattern < 8; ++pattern) {
        for (uint32_t out = 0; out < 4; ++out) {
            rgbir4x4_cvt_cfg cfg = BaseConfig(w, h);
            cfg.in_pattern = uint8_t(pattern);
            cfg.out_pattern = out;
            std::vector<uint16_t> in(w * h, 1000), bayer(w * h, 7), ir(w * h, 7);
            ASSERT_EQ(isp_rgbir4x4_func(in.data(), bayer.data(), ir.data(), &cfg), 0);
            EXPECT_EQ(std::count(bayer.begin(), bayer.end(), 0), w * h) << pattern << " " << out;
            EXPECT_EQ(std::count(ir.begin(), ir.end(), 1000), w * h) << pattern << " " << out;
            const int16_t identity[12] = {1000, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 1000, 0};
            std::memcpy(cfg.conv_matrix, identity, sizeof(identity));
            ASSERT_EQ(isp_rgbir4x4_func(in.data(), bayer.data(), ir.data(), &cfg), 0);
            EXPECT_EQ(std::count(bayer.begin(), bayer.end(), 1000), w * h) << pattern << " " << out;
        }
    }
}

TEST(RgbIrModelFrames, InputBlackLevelIsSubtractedInPlace)
{
    const int w = 128, h = 128;
    rgbir4x4_cvt_cfg cfg = BaseConfig(w, h);
    cfg.in_blc_enable = 1;
    cfg.channel_black_level[0] = 400; // R: 100 on 12 bits
    cfg.channel_black_level[3] = 800; // IR: 200
    std::vector<uint16_t> in(w * h, 150), bayer(w * h), ir(w * h);
    ASSERT_EQ(isp_rgbir4x4_func(in.data(), bayer.data(), ir.data(), &cfg), 0);
    // GRGBI: (1, 0) is R, (0, 1) IR, (0, 0) G.
    EXPECT_EQ(in[1], 50);
    EXPECT_EQ(in[w], 0);
    EXPECT_EQ(in[0], 150);
}

TEST(RgbIrModelFrames, FailuresReturnMinusOne)
{
    const int w = 128, h = 128;
    std::vector<uint16_t> in(w * h, 100), bayer(w * h), ir(w * h);
    rgbir4x4_cvt_cfg cfg = BaseConfig(w, h);
    rgbir4x4_hw_regs regs;
    DeriveRegisters(cfg, regs);
    regs.out_pattern = 4;
    rgbir4x4_image a = {128, 128, 12, 128, 0, in.data()}, b = a, c = a;
    b.data = bayer.data();
    c.data = ir.data();
    testing::internal::CaptureStdout();
    EXPECT_EQ(zx_isp_rgbir4x4_hw(&a, &b, &c, &regs), -1);
    // Refused before the input's black level is taken off: the input is as it was.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid register input: out_pattern 4 is outside 0..3!\n");
    EXPECT_EQ(in, std::vector<uint16_t>(w * h, 100));
    regs.out_pattern = 0;
    in[w + 3] = 4096;
    testing::internal::CaptureStdout();
    EXPECT_EQ(zx_isp_rgbir4x4_hw(&a, &b, &c, &regs), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid input: in sample 4096 at 3, 1 is above 4095!\n");
    EXPECT_EQ(in[0], 100);
    in[w + 3] = 100;
    regs.out_pattern = 0;
    // A frame whose descriptor (the buffer it was made for) holds fewer samples than the registers'
    // size is refused before anything is written: the model would read or write past it.
    struct Disagreeing {
        rgbir4x4_image *frame;
        uint32_t rgbir4x4_image::*field;
        uint32_t value;
        const char *text;
    };
    const Disagreeing disagreeing[] = {
        {&b, &rgbir4x4_image::stride, 127, "Invalid frame: bayer_out stride 127 is below its width 128!\n"},
        {&c, &rgbir4x4_image::height, 127,
         "Invalid frame: ir_out of stride 128 and height 127 holds fewer than the registers' width x height 128 x 128!\n"},
        {&a, &rgbir4x4_image::height, 1,
         "Invalid frame: in of stride 128 and height 1 holds fewer than the registers' width x height 128 x 128!\n"},
    };
    const std::vector<uint16_t> before = bayer;
    for (const Disagreeing &d : disagreeing) {
        const uint32_t kept = d.frame->*d.field;
        d.frame->*d.field = d.value;
        testing::internal::CaptureStdout();
        EXPECT_EQ(zx_isp_rgbir4x4_hw(&a, &b, &c, &regs), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), d.text);
        d.frame->*d.field = kept;
    }
    EXPECT_EQ(bayer, before);
    EXPECT_EQ(in, std::vector<uint16_t>(w * h, 100));
    testing::internal::CaptureStdout();
    EXPECT_EQ(zx_isp_rgbir4x4_hw(nullptr, &b, &c, &regs), -1);
    a.data = nullptr;
    EXPECT_EQ(zx_isp_rgbir4x4_hw(&a, &b, &c, &regs), -1);
    a.data = in.data();
    b.data = nullptr;
    EXPECT_EQ(zx_isp_rgbir4x4_hw(&a, &b, &c, &regs), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Input proc: NULL POINTER exception\nInput proc: NULL POINTER exception\n"
              "Intp error: raw extension error!\nNULL pointer !\n"
              "RawGen error: something went wrong when generating RawData!\n");
    // The model works on its register geometry alone.
    regs.width = 16;
    regs.height = 16;
    b.data = bayer.data();
    EXPECT_EQ(zx_isp_rgbir4x4_hw(&a, &b, &c, &regs), 0);
    // Geometry the interpolation reads beyond, and a layout that does not exist: refused untouched.
    const struct {
        const char *fault;
        std::function<void(rgbir4x4_hw_regs &)> change;
    } cases[] = {{"ext_x 3 is outside 4..64", [](rgbir4x4_hw_regs &r) { r.ext_x = 3; }},
                 {"ext_y 0 is outside 4..64", [](rgbir4x4_hw_regs &r) { r.ext_y = 0; }},
                 {"width 3 is outside 4..8192", [](rgbir4x4_hw_regs &r) { r.width = 3; }},
                 {"height 0 is outside 4..8192", [](rgbir4x4_hw_regs &r) { r.height = 0; }},
                 {"in_pattern 8 is outside 0..7", [](rgbir4x4_hw_regs &r) { r.in_pattern = 8; }},
                 // Flags are 0 or 1 (2 acted as off), black levels 12-bit samples.
                 {"in_blc_enable 2 is outside 0..1", [](rgbir4x4_hw_regs &r) { r.in_blc_enable = 2; }},
                 {"out_blc_enable 4294967295 is outside 0..1", [](rgbir4x4_hw_regs &r) { r.out_blc_enable = UINT32_MAX; }},
                 {"channel_black_level[3] 4096 is outside 0..4095", [](rgbir4x4_hw_regs &r) { r.channel_black_level[3] = 4096; }}};
    for (const auto &k : cases) {
        rgbir4x4_hw_regs changed = regs;
        k.change(changed);
        std::fill(bayer.begin(), bayer.end(), 7);
        testing::internal::CaptureStdout();
        EXPECT_EQ(zx_isp_rgbir4x4_hw(&a, &b, &c, &changed), -1) << k.fault;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("Invalid register input: ") + k.fault + "!\n");
        EXPECT_EQ(bayer, std::vector<uint16_t>(w * h, 7)) << k.fault;
    }
}

// Smooth rendered planes in every layout: the default matrix gives R - IR, G - IR, B - IR.
class RgbIrSmoothPlanes : public ::testing::TestWithParam<int>
{
};

TEST_P(RgbIrSmoothPlanes, RemoveTheInfrared)
{
    const int layout = GetParam(); // numbered as the RAW options (and the calibration) number them
    synthcap::SceneSpec scene = synthcap::BasicScene(synthcap::SceneKind::Flat, "rgbir_flat");
    scene.format.width = 256;
    scene.format.height = 192;
    scene.format.mosaic = synthcap::Mosaic::RgbIr;
    scene.format.irPattern = layout;
    scene.noise.enabled = false;
    scene.black.levels = {0, 0, 0, 0};
    scene.ir.irCut = false;
    scene.ir.leakage = synthcap::DefaultIrLeakage();
    scene.useFlatSignal = true;
    scene.flatSignal = {0.55, 0.8, 0.45, 0.35};
    scene.exposure = 0.5;
    // A smooth fall-off of a tenth towards the corners, a little off centre.
    scene.gain.kind = synthcap::GainModel::Kind::Radial;
    for (auto &surface : scene.gain.radial) {
        surface.cx = 120;
        surface.cy = 90;
        surface.coeffs = {-0.1};
    }
    const synthcap::Capture capture = synthcap::MustRender(scene);
    std::vector<double> planes[4];
    std::string error;
    for (int c = 0; c < 4; ++c)
        ASSERT_TRUE(synthcap::RenderPlane(scene, c, planes[c], error)) << error;

    const int w = scene.format.width, h = scene.format.height;
    rgbir4x4_cvt_cfg cfg = BaseConfig(w, h);
    cfg.in_pattern = uint8_t(layout < 6 ? layout : 13 - layout); // 6 and 7 swap here
    std::vector<uint16_t> in = capture.frames[0], bayer(w * h), ir(w * h);
    ASSERT_EQ(isp_rgbir4x4_func(in.data(), bayer.data(), ir.data(), &cfg), 0);
    // Away from the borders, where the interpolation (reaching 4 samples) sees no repeated period.
    // The samples are whole codes: their rounding and the model's own add up to about 2 codes at
    // a few pixels.
    const int border = 8;
    int within = 0, total = 0;
    for (int y = border; y < h - border; ++y) {
        for (int x = border; x < w - border; ++x) {
            const size_t i = size_t(y) * w + x;
            const double expected = planes[BayerColourAt(0, x, y)][i] - planes[3][i];
            ASSERT_NEAR(bayer[i], expected, 3.0) << x << ", " << y;
            ASSERT_NEAR(ir[i], planes[3][i], 2.0) << x << ", " << y;
            within += std::abs(bayer[i] - expected) <= 2.0;
            ++total;
        }
    }
    EXPECT_GE(within, total - total / 1000);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RgbIrSmoothPlanes, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(synthcap::IrPatternName(info.param));
                         });

// Planes that are linear in whole codes: the conversion is exact up to the rounding of its output.
class RgbIrLinearPlanes : public ::testing::TestWithParam<int>
{
};

TEST_P(RgbIrLinearPlanes, ConvertExactly)
{
    const int pattern = GetParam(); // numbered as the conversion numbers them
    const int w = 128, h = 128;
    const auto plane = [](int colour, int x, int y) {
        const int base[4] = {1200, 1500, 1000, 400};
        const int gx[4] = {4, 2, 6, 2};
        const int gy[4] = {2, 4, 2, 2};
        return base[colour] + gx[colour] * x + gy[colour] * y;
    };
    std::vector<uint16_t> in(w * h), bayer(w * h), ir(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            in[y * w + x] = uint16_t(plane(SiteAt(pattern, x, y), x, y));
    rgbir4x4_cvt_cfg cfg = BaseConfig(w, h);
    cfg.in_pattern = uint8_t(pattern);
    cfg.exp_ctrl[1] = 0; // T1 = 4095: luma stays below it
    ASSERT_EQ(isp_rgbir4x4_func(in.data(), bayer.data(), ir.data(), &cfg), 0);
    for (int y = 8; y < h - 8; ++y) {
        for (int x = 8; x < w - 8; ++x) {
            const int colour = BayerColourAt(0, x, y);
            ASSERT_NEAR(bayer[y * w + x], plane(colour, x, y) - plane(3, x, y), 1) << x << ", " << y;
            ASSERT_NEAR(ir[y * w + x], plane(3, x, y), 1) << x << ", " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, RgbIrLinearPlanes, ::testing::Range(0, 8));

} // namespace
