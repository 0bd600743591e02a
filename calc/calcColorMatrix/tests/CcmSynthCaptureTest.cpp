// The colour-matrix fit through the library on the patch means of a 24-patch chart rendered by
// the synthetic-capture library: the camera's colour matrix, gains and exposure come back.

#include "CcmTestSupport.h"
#include "ChartTruth.h"
#include "SynthCapture.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CcmSynthCapture, RecoversTheColourMatrixOfARenderedChart)
{
    synthcap::SceneSpec scene = synthcap::BasicScene(synthcap::SceneKind::Chart24, "cc24");
    scene.noise.enabled = false;
    const synthcap::CaptureTruth truth = synthcap::MustRender(scene).truth;
    ASSERT_EQ(truth.patches.size(), static_cast<size_t>(CCM_PATCH_NUM));

    // Patch means above black on the 8-bit scale of the white's G (Bayer: R, Gr, Gb, B).
    ccm_user_data options = charttruth::MakeOptions(charttruth::FitOptions{});
    double patches[CCM_PATCH_NUM][3];
    const synthcap::Vec4 &black = truth.black.levels;
    for (int i = 0; i < CCM_PATCH_NUM; ++i) {
        const synthcap::PatchTruth &patch = truth.patches[i];
        const double green = (patch.means[1] - black[1] + patch.means[2] - black[2]) / 2.0;
        const double rgb[3] = {patch.means[0] - black[0], green, patch.means[3] - black[3]};
        for (int c = 0; c < 3; ++c) {
            patches[i][c] = 255.0 * rgb[c] / truth.white.signalG;
            options.lab_ref[i][c] = patch.labD65[c];
        }
        options.color_patch_weights[i] = patch.clipped ? 0.0 : 1.0;
    }

    ccmtest::StartWithProgramModules();
    const ccmtest::CalcOutcome outcome = ccmtest::CaptureCalc(&patches[0][0], options);
    ASSERT_EQ(outcome.code, CCM_CALC_OK) << outcome.errors;
    for (int n = 0; n < 9; ++n)
        EXPECT_NEAR(outcome.result.ccm[n / 3][n % 3], truth.ccm[n], 0.01) << n;
    EXPECT_NEAR(outcome.result.wb_gain[0], truth.white.gainR, 0.005 * truth.white.gainR);
    EXPECT_NEAR(outcome.result.wb_gain[1], truth.white.gainB, 0.005 * truth.white.gainB);
    EXPECT_NEAR(outcome.result.aux, 1.0, 0.005);
}
