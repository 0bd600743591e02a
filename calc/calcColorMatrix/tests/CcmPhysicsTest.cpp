// The colour-matrix fit on the patch means measured from 24-patch charts of a physical sensor at
// its extremes: lights from 2300 to 7500 K, ISO 100 to 6400 with read noise of half the black
// level, 10 to 16 bits, DCG, dim and bright (the brightest patches clipped, left out as the tool
// leaves them). The chart rules take each and the light's colour matrix comes back.

#include "CcmTestSupport.h"
#include "ChartTruth.h"
#include "SynthCapture.h"

#include <Eigen/Dense>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct ChartCase {
    const char *name;
    double cct;
    int bits;
    int iso;
    int dcgIso;
    double exposure;
};

// The means above black of a patch's rectangle on the 8-bit scale of the white's G (R, the two
// G, B), and whether a sample of it lies at white.
bool MeasurePatch(const synthcap::Capture &capture, const synthcap::PatchTruth &patch, double rgb[3])
{
    const synthcap::CaptureTruth &truth = capture.truth;
    const int width = truth.format.width;
    const double white = truth.fullScale;
    double sums[4] = {}, counts[4] = {};
    bool clipped = false;
    for (int y = patch.rect.top; y <= patch.rect.bottom; ++y) {
        for (int x = patch.rect.left; x <= patch.rect.right; ++x) {
            const int c = truth.Channel(x, y);
            const double value = capture.frames[0][static_cast<size_t>(y) * width + x];
            clipped = clipped || value >= white;
            sums[c] += value - truth.black.levels[c];
            counts[c] += 1.0;
        }
    }
    const double green = (sums[1] + sums[2]) / (counts[1] + counts[2]);
    const double means[3] = {sums[0] / counts[0], green, sums[3] / counts[3]};
    for (int c = 0; c < 3; ++c)
        rgb[c] = 255.0 * means[c] / truth.white.signalG;
    return clipped;
}

class CcmPhysics : public ::testing::TestWithParam<ChartCase>
{
};

// Taken; each matrix entry within 0.02 of the light's up to ISO 800 (0.01 without noise), and the
// gains within 1 %. Above that one frame's photons bound the fit: the dark patches' means hold a
// few hundred electrons at ISO 1600 and a few tens in the dim charts at ISO 6400, so the entries
// (up to 2.5 in size) may move by 0.05 and 0.1, the gains by 2 % and 3 %.
TEST_P(CcmPhysics, RecoversTheLightsColourMatrix)
{
    const ChartCase &c = GetParam();
    synthcap::SceneSpec scene = synthcap::BasicScene(synthcap::SceneKind::Chart24, "cc24");
    scene.name = std::string("cc24_") + c.name;
    scene.light.clear();
    scene.cct = c.cct;
    synthcap::ChangeBits(scene, c.bits);
    const double pedestal = 64.0 * std::ldexp(1.0, c.bits - 12);
    scene.black.levels = {pedestal, pedestal, pedestal, pedestal};
    scene.black.bowl = 0.0;
    scene.noise = synthcap::PhotonSensor::WithReadSigma(c.bits, 6400, pedestal / 2.0, c.dcgIso).Noise();
    scene.iso = c.iso;
    scene.exposure = c.exposure;
    const synthcap::Capture capture = synthcap::MustRender(scene);
    const synthcap::CaptureTruth &truth = capture.truth;
    ASSERT_EQ(truth.patches.size(), static_cast<size_t>(CCM_PATCH_NUM));

    ccm_user_data options = charttruth::MakeOptions(charttruth::FitOptions{});
    double patches[CCM_PATCH_NUM][3];
    for (int i = 0; i < CCM_PATCH_NUM; ++i) {
        const bool clipped = MeasurePatch(capture, truth.patches[i], patches[i]);
        for (int k = 0; k < 3; ++k)
            options.lab_ref[i][k] = truth.patches[i].labD65[k];
        options.color_patch_weights[i] = clipped ? 0.0 : 1.0;
    }
    // The chart rule refuses patches whose colours span fewer than three directions (the smallest
    // singular value of the weighted patches below 1e-3 of the largest: a constant, clipped or grey
    // chart); a real chart under any of these lights keeps ten times that.
    Eigen::MatrixXd colours(CCM_PATCH_NUM, 3);
    for (int i = 0; i < CCM_PATCH_NUM; ++i)
        for (int k = 0; k < 3; ++k)
            colours(i, k) = options.color_patch_weights[i] > 0.0 ? patches[i][k] : 0.0;
    const Eigen::Vector3d spread = Eigen::JacobiSVD<Eigen::MatrixXd>(colours).singularValues();
    EXPECT_GT(spread(2), 1e-2 * spread(0));

    ccmtest::StartWithProgramModules();
    const ccmtest::CalcOutcome outcome = ccmtest::CaptureCalc(&patches[0][0], options);
    ASSERT_EQ(outcome.code, CCM_CALC_OK) << outcome.errors;
    const bool dimHigh = c.iso >= 6400 && c.exposure < 0.5;
    const double tolerance = c.iso <= 800 ? 0.02 : dimHigh ? 0.1 : 0.05;
    const double gainTolerance = c.iso <= 800 ? 0.01 : dimHigh ? 0.03 : 0.02;
    for (int n = 0; n < 9; ++n)
        EXPECT_NEAR(outcome.result.ccm[n / 3][n % 3], truth.ccm[n], tolerance) << n;
    EXPECT_NEAR(outcome.result.wb_gain[0], truth.white.gainR, gainTolerance * truth.white.gainR);
    EXPECT_NEAR(outcome.result.wb_gain[1], truth.white.gainB, gainTolerance * truth.white.gainB);
}

INSTANTIATE_TEST_SUITE_P(SensorAndLightExtremes, CcmPhysics,
                         ::testing::Values(ChartCase{"Warm2300KIso100Bright", 2300, 12, 100, 0, 0.9},
                                           ChartCase{"Warm2300KIso6400Dim", 2300, 12, 6400, 0, 0.15},
                                           ChartCase{"A2856KBits10Iso800", 2856, 10, 800, 0, 0.6},
                                           ChartCase{"D50Bits14Iso1600", 5003, 14, 1600, 0, 0.6},
                                           ChartCase{"D65Bits16DcgIso3200", 6504, 16, 3200, 800, 0.7},
                                           ChartCase{"Cool7500KIso6400Dim", 7500, 12, 6400, 0, 0.15}),
                         [](const ::testing::TestParamInfo<ChartCase> &info) { return std::string(info.param.name); });

} // namespace
