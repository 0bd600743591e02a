// The IR-removal matrix fitted from a rendered 24-patch chart, without and with IR-cut filter,
// in every 4x4 layout: it must be the leakage model's own mapping between the two frames.

#include "rgbir_calib.h"

#include "SynthCapture.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>

#include <cstring>

namespace {

using synthcap::Capture;
using synthcap::SceneSpec;

// The two frames of a pair come from two calls that differ only in ir_cut, which also picks the
// seed: 1 without the filter, 2 with it. Geometry, reflectances and exposure stay equal, so apart
// from noise the frames differ by the infrared part alone.
SceneSpec ChartScene(int pattern, bool ir_cut, bool noise)
{
    SceneSpec scene = synthcap::BasicScene(synthcap::SceneKind::Chart24, "rgbir");
    scene.format.mosaic = synthcap::Mosaic::RgbIr;
    scene.format.irPattern = pattern;
    scene.ir.leakage = synthcap::DefaultIrLeakage();
    scene.ir.irCut = ir_cut;
    scene.exposure = 0.6;
    scene.noise.enabled = noise;
    scene.seed = ir_cut ? 2 : 1;
    // Infrared reflectances that vary across the patches apart from their colours.
    scene.patches = synthcap::ReferenceChart24();
    // Since 7 and 24 share no factor, (i * 7) % 24 takes each of 0..23 once over 24 patches. Patch
    // 0 gets 0.1, patch 1 gets 0.1 + 0.8 * 7 / 23 = 0.343, and patch 17 (119 % 24 = 23) gets the
    // top value 0.9.
    for (size_t i = 0; i < scene.patches.size(); ++i)
        scene.patches[i].ir = 0.1 + 0.8 * static_cast<double>((i * 7) % 24) / 23.0;
    return scene;
}

// The order of the truth patches must be kept: patch i of one frame is later fitted against patch
// i of the other. The coordinates are narrowed to 16 bits without a check.
rgbir4x4_roi RoiOf(const Capture &capture)
{
    rgbir4x4_roi roi;
    for (int i = 0; i < RGBIR_PATCHES; ++i) {
        const synthcap::Rect &r = capture.truth.patches[i].rect;
        roi.left[i] = uint16_t(r.left);
        roi.top[i] = uint16_t(r.top);
        roi.right[i] = uint16_t(r.right);
        roi.bottom[i] = uint16_t(r.bottom);
    }
    return roi;
}

// Patch-major values (R, G, B, IR) from the channel-major component table.
std::vector<double> Transposed(const std::vector<float> &component)
{
    std::vector<double> values(96);
    // The IR mean of patch 5, for example, moves from component[3 * 24 + 5] = component[77] to
    // values[5 * 4 + 3] = values[23]. get_component_value writes the first order and rgbir4x4calib
    // reads the second, so leaving out this step would mix patches with channels.
    for (int p = 0; p < RGBIR_PATCHES; ++p)
        for (int c = 0; c < RGBIR_CHANNELS; ++c)
            values[p * 4 + c] = component[c * RGBIR_PATCHES + p];
    return values;
}

// The mapping from the frame without to the frame with IR-cut filter: leakage x (IR removed)
// x inverse leakage.
Eigen::Matrix4d KnownMatrix()
{
    const synthcap::Mat4 l = synthcap::DefaultIrLeakage();
    Eigen::Matrix4d leak;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            leak(r, c) = l[r * 4 + c];
    Eigen::Matrix4d cut = Eigen::Matrix4d::Identity();
    // With the diagonal 1, 1, 1, 0 the fourth component, the pure infrared signal, is dropped
    // while the other three pass unchanged.
    cut(3, 3) = 0.0;
    // Read from the right: the inverse turns leaked channel values back into separate signals, the
    // middle factor drops the infrared, and the leakage is applied again because the frame with
    // the filter still passes through it. This needs an invertible leakage matrix.
    return leak * cut * leak.inverse();
}

struct CalibCase {
    int pattern;
    bool noise;
};

class RgbIrCalibration : public ::testing::TestWithParam<CalibCase>
{
};

// Renders both frames of one case, averages their patches through the library, fits the matrix and
// compares it with KnownMatrix. Each stage asserts success before the next one uses its output.
TEST_P(RgbIrCalibration, RecoversTheLeakageMapping)
{
    const CalibCase param = GetParam();
    const Capture without = synthcap::MustRender(ChartScene(param.pattern, false, param.noise));
    const Capture with = synthcap::MustRender(ChartScene(param.pattern, true, param.noise));
    // A clipped patch no longer follows the linear leakage model, so the fit could miss the known
    // matrix for a reason outside the library. The test stops here in that case.
    for (const auto &patch : without.truth.patches)
        ASSERT_FALSE(patch.clipped);

    rgbir4_x4_calib_cfg cfg;
    // Fields that are not set below must read as zero, not as stack contents, because the library
    // checks the configuration before it averages.
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.pattern = uint16_t(param.pattern);
    cfg.width = uint16_t(without.format.width);
    cfg.height = uint16_t(without.format.height);
    // roi[0] goes with the frame without the filter and roi[1] with the other one. The last
    // argument of get_component_value selects the entry, so 0 and 1 below must match this order.
    cfg.roi[0] = RoiOf(without);
    cfg.roi[1] = RoiOf(with);
    cfg.blc_enable = 1;
    cfg.black_level = uint16_t(synthcap::DefaultBlackLevel(without.format.bits));

    // 96 is 24 patches times 4 channels.
    std::vector<float> a(96), b(96);
    ASSERT_EQ(get_component_value(a.data(), without.frames[0].data(), &cfg, 0), 0);
    ASSERT_EQ(get_component_value(b.data(), with.frames[0].data(), &cfg, 1), 0);
    // The component table holds the patch means above black over 4095.
    const auto &truth = without.truth.patches[5];
    // Index 3 * 24 + 5 is the IR mean of patch 5. Multiplying by 4095 returns to sample codes, so
    // the tolerance is half a code without noise and two codes with it.
    EXPECT_NEAR(a[3 * 24 + 5] * 4095.0, truth.means[3] - cfg.black_level, param.noise ? 2.0 : 0.5);

    // Four output rows of five values: the coefficients of R, G, B and IR, then the one of the
    // constant offset input. Coefficient c of row r is therefore at r * 5 + c.
    double result[20];
    ASSERT_EQ(rgbir4x4calib(result, Transposed(a).data(), Transposed(b).data(), 0.0625), 0);
    const Eigen::Matrix4d known = KnownMatrix();
    const double tolerance = param.noise ? 0.02 : 0.01;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(result[r * 5 + c], known(r, c), tolerance) << "row " << r << " column " << c;
        // The fifth coefficient belongs to the constant input 0.0625 passed to the fit, so their
        // product is the offset actually added to a channel. A coefficient of 0.16 would mean an
        // offset of 0.01, the whole tolerance of a case without noise.
        EXPECT_NEAR(result[r * 5 + 4] * 0.0625, 0.0, tolerance) << "offset of row " << r;
    }
}

std::vector<CalibCase> AllLayouts()
{
    std::vector<CalibCase> cases;
    // Eight layouts, each without and with noise, give 16 cases.
    for (int p = 0; p < 8; ++p)
        for (bool noise : {false, true})
            cases.push_back({p, noise});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, RgbIrCalibration, ::testing::ValuesIn(AllLayouts()),
                         [](const ::testing::TestParamInfo<CalibCase> &info) {
                             // GoogleTest needs a distinct name for each case; the suffix
                             // separates the two cases that share a layout.
                             return std::string(synthcap::IrPatternName(info.param.pattern)) +
                                    (info.param.noise ? "Noisy" : "Clean");
                         });

TEST(RgbIrMatrix, IdenticalFramesGiveTheIdentityAndSingularDataFails)
{
    std::vector<double> values(96);
    // The fractional parts scatter the values between 0.05 and 0.95 without random numbers, so the
    // system can be solved and the run is repeatable. The first value is 0.05 + 0.9 * 0.236 =
    // 0.2624.
    for (int p = 0; p < 24; ++p)
        for (int c = 0; c < 4; ++c)
            values[p * 4 + c] = 0.05 + 0.9 * std::fmod((p + 1) * (c + 2) * 0.618, 1.0);
    double result[20];
    ASSERT_EQ(rgbir4x4calib(result, values.data(), values.data(), 0.0625), 0);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(result[r * 5 + c], r == c ? 1.0 : 0.0, 1e-9);
        EXPECT_NEAR(result[r * 5 + 4], 0.0, 1e-9);
    }

    // A channel that is zero in every patch leaves the system singular: refused, result untouched.
    for (int p = 0; p < 24; ++p)
        values[p * 4 + 3] = 0.0;
    // 7.0 is a marker that no refused call may overwrite; the loop after the calls looks for it in
    // each of the 20 places.
    std::fill(std::begin(result), std::end(result), 7.0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(rgbir4x4calib(result, values.data(), values.data(), 0.0), -1);
    EXPECT_EQ(rgbir4x4calib(result, nullptr, values.data(), 0.0625), -1);
    EXPECT_EQ(rgbir4x4calib(result, values.data(), nullptr, 0.0625), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    // The two messages carry no line break, so those of the two null calls run together in call
    // order.
    EXPECT_NE(out.find("rgbir_value_without_ir_cut should not be NULLrgbir_value_with_ir_cut should not be NULL"),
              std::string::npos);
    for (double v : result)
        EXPECT_EQ(v, 7.0);

    // Tables no frame gives, or without contrast, and an offset of no size: refused with the name.
    const struct {
        const char *what;
        int table; // 0 without, 1 with IR-cut filter
        std::function<void(std::vector<double> &)> change;
        double offset;
        // Text that must occur somewhere in the printed output, not the whole output.
        const char *message;
    } cases[] = {
        {"NaN", 0, [](std::vector<double> &v) { v[5] = NAN; }, 0.0625, "rgbir_value_without_ir_cut[5] nan is outside"},
        {"negative", 1, [](std::vector<double> &v) { v[9] = -0.5; }, 0.0625, "rgbir_value_with_ir_cut[9] -0.5 is outside"},
        {"huge", 1, [](std::vector<double> &v) { v[0] = 1e308; }, 0.0625, "rgbir_value_with_ir_cut[0] 1e+308 is outside"},
        {"zero IR-cut table", 1, [](std::vector<double> &v) { std::fill(v.begin(), v.end(), 0.0); }, 0.0625,
         "rgbir_value_with_ir_cut: every R, G, B value is 0"},
        {"one colour", 0, [](std::vector<double> &v) { for (size_t i = 0; i < v.size(); ++i) v[i] = 0.1 * double(i % 4 + 1); }, 0.0625,
         "rgbir_value_without_ir_cut: every patch has the same R, G, B"},
        {"NaN offset", 0, [](std::vector<double> &) {}, NAN, "offset_value nan must be finite and not 0"},
        {"gains beyond the matrix", 0, [](std::vector<double> &v) { for (double &x : v) x /= 40.0; }, 0.0625,
         "the coefficient of output 0, input 0 is 40, beyond the conversion matrix's signed 16-bit thousandths"},
    };
    // In the last case the table without filter is divided by 40, so the fit needs a gain of 40.
    // In thousandths that is 40000, above the signed 16-bit limit of 32767.
    for (const auto &c : cases) {
        std::vector<double> tables[2];
        // Both tables are rebuilt for each case and start out equal, an input that was accepted
        // above with the offset 0.0625. The refusal thus comes from the case's own change or
        // offset.
        for (std::vector<double> &t : tables) {
            t.resize(96);
            for (int p = 0; p < 24; ++p)
                for (int k = 0; k < 4; ++k)
                    t[p * 4 + k] = 0.05 + 0.9 * std::fmod((p + 1) * (k + 2) * 0.618, 1.0);
        }
        c.change(tables[c.table]);
        std::fill(std::begin(result), std::end(result), 7.0);
        testing::internal::CaptureStdout();
        EXPECT_EQ(rgbir4x4calib(result, tables[0].data(), tables[1].data(), c.offset), -1) << c.what;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.what << ": " << printed;
        for (double v : result)
            EXPECT_EQ(v, 7.0) << c.what;
    }

    // The pseudo-inverse of a rank-deficient matrix drops the vanishing singular value.
    Eigen::MatrixXd m(3, 2);
    // The second column is twice the first, so the rank is 1 and one singular value is zero up to
    // rounding.
    m << 1, 2, 2, 4, 3, 6;
    const Eigen::MatrixXd p = pseudoInverse(m, 2.220446049250313e-16);
    ASSERT_EQ(p.rows(), 2);
    ASSERT_EQ(p.cols(), 3);
    // m * p * m = m is a defining property of the pseudo-inverse. Inverting the rounding-sized
    // singular value instead of dropping it would put huge entries into p and spoil this product.
    EXPECT_LT((m * p * m - m).norm(), 1e-12);
}

} // namespace

TEST(RgbIrMatrix, PseudoInverseOfNoMatrixIsNone)
{
    Eigen::MatrixXd withNan = Eigen::MatrixXd::Identity(3, 3);
    withNan(1, 2) = NAN;
    const struct {
        const char *what;
        Eigen::MatrixXd matrix;
        double epsilon;
    } cases[] = {{"0 x 0", Eigen::MatrixXd(), 1e-16},     {"0 x 3", Eigen::MatrixXd(0, 3), 1e-16},
                 {"3 x 0", Eigen::MatrixXd(3, 0), 1e-16}, {"a NaN", withNan, 1e-16},
                 {"epsilon 1", Eigen::MatrixXd::Identity(2, 2), 1.0},
                 {"epsilon 0.5 of a 2 x 2 matrix", Eigen::MatrixXd::Identity(2, 2), 0.5}, {"epsilon NaN", Eigen::MatrixXd::Identity(2, 2), NAN},
                 {"negative epsilon", Eigen::MatrixXd::Identity(2, 2), -1.0}};
    // The function returns a matrix and no status, so an empty result is how a refusal shows.
    for (const auto &c : cases)
        EXPECT_EQ(pseudoInverse(c.matrix, c.epsilon).size(), 0) << c.what;
}
