// The colour-matrix fit through the library, the embedded interpreter and the program's real
// Python modules, on a chart rendered with known truth.

#include "CcmTestSupport.h"
#include "ChartTruth.h"

#include <gtest/gtest.h>

using namespace charttruth;

namespace {

struct TruthCase {
    const char *name;
    FitOptions fit;
};

FitOptions Fit(Space space, const char *criterion, const char *metric, Gamma gamma, int userGamma, int weighted,
               int autoGain, int autoWb)
{
    FitOptions fit;
    fit.space = space;
    fit.criterion = criterion;
    fit.metric = metric;
    fit.gamma = gamma;
    fit.userGamma = userGamma;
    fit.weighted = weighted;
    fit.autoGain = autoGain;
    fit.autoWb = autoWb;
    const Truth truth = KnownTruth();
    fit.userWb[0] = 256.0 * truth.gainRed;
    fit.userWb[1] = 256.0 * truth.gainBlue;
    return fit;
}

void PrintTo(const TruthCase &truthCase, std::ostream *out)
{
    *out << truthCase.name;
}

class CcmGroundTruth : public testing::TestWithParam<TruthCase>
{
};

} // namespace

TEST_P(CcmGroundTruth, RecoversTheKnownMatrixGainsAndExposure)
{
    const FitOptions &fit = GetParam().fit;
    Truth truth = KnownTruth();
    if (!fit.autoGain)
        truth.exposure = 1.0;
    const Patches chart = Render(fit.space, truth);
    Patches measured = chart;
    for (int i = fit.weighted; i < CCM_PATCH_NUM; ++i)
        measured[i] = {0.0, 0.0, 0.0}; // as the CCM view leaves the patches it does not measure

    ccmtest::StartWithProgramModules();
    const ccmtest::CalcOutcome outcome = ccmtest::CaptureCalc(&measured[0][0], MakeOptions(fit));
    ASSERT_EQ(outcome.code, CCM_CALC_OK) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    EXPECT_LT(MatrixError(outcome.result, truth), 0.01);
    EXPECT_NEAR(outcome.result.aux, truth.exposure, 0.005 * truth.exposure);
    if (fit.autoWb) {
        EXPECT_NEAR(outcome.result.wb_gain[0], truth.gainRed, 0.005 * truth.gainRed);
        EXPECT_NEAR(outcome.result.wb_gain[1], truth.gainBlue, 0.005 * truth.gainBlue);
    } else {
        EXPECT_EQ(outcome.result.wb_gain[0], fit.userWb[0] / 256.0);
        EXPECT_EQ(outcome.result.wb_gain[1], fit.userWb[1] / 256.0);
    }
    EXPECT_EQ(outcome.result.hue, 1.0);
    EXPECT_EQ(outcome.result.saturation, 1.0);
    EXPECT_LT(MeanCie2000(CorrectedLab(chart, outcome.result, fit.space)), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Charts, CcmGroundTruth,
    testing::Values(
        TruthCase{"SrgbCie2000DeabAutoGains", Fit(Space::Srgb, "CIE2000", "dEab", Gamma::Srgb, 1, 24, 1, 1)},
        TruthCase{"SrgbCie2000DeabUserGains", Fit(Space::Srgb, "CIE2000", "dEab", Gamma::Srgb, 1, 24, 0, 0)},
        TruthCase{"Bt2020Cie76DcabEightPatchesIdentity",
                  Fit(Space::Bt2020, "CIE76", "dCab", Gamma::Identity, 0, 8, 1, 1)},
        TruthCase{"Bt2020Cie2000DcabBt2020Tables", Fit(Space::Bt2020, "CIE2000", "dCab", Gamma::Bt2020, 1, 24, 1, 0)}),
    [](const testing::TestParamInfo<TruthCase> &info) { return std::string(info.param.name); });

TEST(CcmGroundTruth, AnUnusableChartRaisesAClearPythonError)
{
    ccmtest::StartWithProgramModules();
    FitOptions fit;
    fit.weighted = 2;
    const Patches chart = Render(Space::Srgb, KnownTruth());
    const ccmtest::CalcOutcome outcome = ccmtest::CaptureCalc(&chart[0][0], MakeOptions(fit));
    EXPECT_EQ(outcome.code, CCM_CALC_CALL_FAILED);
    EXPECT_TRUE(ccmtest::IsDefault(outcome.result));
    EXPECT_NE(outcome.errors.find("calc_ccm.CcmInputError: color_patch_weights: at least 3 patches need a weight above 0, 2 have one"),
              std::string::npos)
        << outcome.errors;
}
