// The colour-matrix fit through the library, the embedded interpreter and the program's real
// Python modules, on a chart rendered with known truth.

#include "CcmTestSupport.h"
#include "ChartTruth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace charttruth;

namespace {

// One parameter set for the test below: the label that becomes the test's name and the options
// under which the chart is rendered and fitted.
struct TruthCase {
    const char *name;
    FitOptions fit;
};

// Builds the options of one case. Fields not passed in keep the FitOptions defaults, and the user
// gains always come from the known truth, so a case with autoWb 0 is handed the right white
// balance and only the matrix, and the exposure if autoGain is set, are left to find.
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
    // User gains are given in units of 1/256, so a gain of 1.0 is 256 and a gain of 1.5 would be
    // 384. The result reports them divided by 256 again.
    fit.userWb[0] = 256.0 * truth.gainRed;
    fit.userWb[1] = 256.0 * truth.gainBlue;
    return fit;
}

// Found by GoogleTest through the argument type; a failing case then prints its label instead of
// the bytes of the struct.
void PrintTo(const TruthCase &truthCase, std::ostream *out)
{
    *out << truthCase.name;
}

class CcmGroundTruth : public testing::TestWithParam<TruthCase>
{
};

} // namespace

// Renders a chart from the truth, fits it and expects the same truth back. The matrix error must
// stay below 0.01, while exposure and automatic gains may be off by 0.5 percent of their true
// value.
TEST_P(CcmGroundTruth, RecoversTheKnownMatrixGainsAndExposure)
{
    const FitOptions &fit = GetParam().fit;
    Truth truth = KnownTruth();
    // With autoGain 0 the fit does not estimate an exposure, so the chart itself is rendered at
    // 1.0 and the result is expected to report 1.0 in aux.
    if (!fit.autoGain)
        truth.exposure = 1.0;
    const Patches chart = Render(fit.space, truth);
    // The fit gets a copy that may lose patches; the full chart is kept for the colour check at
    // the end.
    Patches measured = chart;
    // Patches from index weighted onward are blanked. With weighted 8 the patches 0 to 7 keep
    // their colour and the rest turn black; with 24 nothing changes.
    for (int i = fit.weighted; i < CCM_PATCH_NUM; ++i)
        measured[i] = {0.0, 0.0, 0.0}; // as the CCM view leaves the patches it does not measure

    ccmtest::StartWithProgramModules();
    const ccmtest::CalcOutcome outcome = ccmtest::CaptureCalc(&measured[0][0], MakeOptions(fit));
    // Stops here on failure, since the comparisons below would only measure the default result
    // against the truth.
    ASSERT_EQ(outcome.code, CCM_CALC_OK) << outcome.errors;
    // A successful call must also be silent: a warning printed by the Python modules would fail
    // the case.
    EXPECT_EQ(outcome.errors, "");
    EXPECT_LT(MatrixError(outcome.result, truth), 0.01);
    EXPECT_NEAR(outcome.result.aux, truth.exposure, 0.005 * truth.exposure);
    if (fit.autoWb) {
        EXPECT_NEAR(outcome.result.wb_gain[0], truth.gainRed, 0.005 * truth.gainRed);
        EXPECT_NEAR(outcome.result.wb_gain[1], truth.gainBlue, 0.005 * truth.gainBlue);
    } else {
        // Exact comparison is possible because dividing by 256, a power of two, loses no digits.
        // User gains have to pass through unaltered, without the tolerance granted to fitted ones.
        EXPECT_EQ(outcome.result.wb_gain[0], fit.userWb[0] / 256.0);
        EXPECT_EQ(outcome.result.wb_gain[1], fit.userWb[1] / 256.0);
    }
    EXPECT_EQ(outcome.result.hue, 1.0);
    EXPECT_EQ(outcome.result.saturation, 1.0);
    // Corrects the unblanked chart, so in the eight-patch case this also covers colours the fit
    // was never given.
    EXPECT_LT(MeanCie2000(CorrectedLab(chart, outcome.result, fit.space)), 1.0);
}

// The cases vary colour space, criterion, metric, gamma, patch count and both automatic switches.
// The four combinations of autoGain and autoWb are not all present: 1/1 occurs twice, 0/0 and 1/0
// once.
INSTANTIATE_TEST_SUITE_P(
    Charts, CcmGroundTruth,
    testing::Values(
        TruthCase{"SrgbCie2000DeabAutoGains", Fit(Space::Srgb, "CIE2000", "dEab", Gamma::Srgb, 1, 24, 1, 1)},
        TruthCase{"SrgbCie2000DeabUserGains", Fit(Space::Srgb, "CIE2000", "dEab", Gamma::Srgb, 1, 24, 0, 0)},
        TruthCase{"Bt2020Cie76DcabEightPatchesIdentity",
                  Fit(Space::Bt2020, "CIE76", "dCab", Gamma::Identity, 0, 8, 1, 1)},
        TruthCase{"Bt2020Cie2000DcabBt2020Tables", Fit(Space::Bt2020, "CIE2000", "dCab", Gamma::Bt2020, 1, 24, 1, 0)}),
    [](const testing::TestParamInfo<TruthCase> &info) { return std::string(info.param.name); });

// The count of weighted patches is checked in Python, so the refusal arrives as a raised exception
// with CCM_CALC_CALL_FAILED, unlike the CCM_CALC_BAD_ARGUMENT of the charts refused below.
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

// Charts no fit can explain are refused before the computation, naming the field, with the
// defaults kept.
TEST(CcmGroundTruth, ChartsThatCannotGiveACcmAreRefused)
{
    ccmtest::StartWithProgramModules();
    const Patches chart = Render(Space::Srgb, KnownTruth());
    struct Case {
        const char *name;
        // Damages either the patches or the options in place; each case changes just what its
        // message names.
        std::function<void(Patches &, ccm_user_data &)> spoil;
        const char *message;
    };
    // Messages count patches from 1, so p[5][2] is reported as patch 6, channel B. Values scaled
    // by 1e300 are still finite doubles, which separates that case from the NaN one; its message
    // stops before the number. The gain cases switch auto_wb_gain off first, and 127.5 and 4096
    // lie just outside the accepted 128 to 4095.
    const Case cases[] = {
        {"constant", [](Patches &p, ccm_user_data &) { p.fill({90.0, 100.0, 80.0}); }, "patches: the weighted patches do not differ in colour"},
        {"saturated", [](Patches &p, ccm_user_data &) { p.fill({255.0, 255.0, 255.0}); }, "patches: the weighted patches do not differ in colour"},
        {"grey", [](Patches &p, ccm_user_data &) { for (auto &rgb : p) rgb = {rgb[1], rgb[1], rgb[1]}; }, "patches: the weighted patches do not differ in colour"},
        {"all huge", [](Patches &p, ccm_user_data &) { for (auto &rgb : p) for (double &v : rgb) v *= 1e300; },
         "patches: patch 1, channel R = "},
        {"a NaN patch", [](Patches &p, ccm_user_data &) { p[5][2] = std::nan(""); }, "patches: patch 6, channel B = nan"},
        {"zero Lab reference", [](Patches &, ccm_user_data &o) { for (auto &lab : o.lab_ref) lab[0] = lab[1] = lab[2] = 0.0; },
         "lab_ref: the weighted reference colours are all one colour"},
        {"a reference beyond L* 100", [](Patches &, ccm_user_data &o) { o.lab_ref[3][0] = 100.5; }, "lab_ref: L* of patch 4 = 100.5 lies outside 0 to 100"},
        {"a huge weight", [](Patches &, ccm_user_data &o) { o.color_patch_weights[0] = 1e308; }, "color_patch_weights: the weight of patch 1 = 1e+308"},
        {"a user gain of 0", [](Patches &, ccm_user_data &o) { o.auto_wb_gain = 0; o.user_wb[1] = 0.0; }, "user_wb: the blue gain = 0 lies outside"},
        {"a user gain below the register's", [](Patches &, ccm_user_data &o) { o.auto_wb_gain = 0; o.user_wb[0] = 127.5; },
         "user_wb: the red gain = 127.5 lies outside 128 to 4095"},
        {"a user gain above the register's", [](Patches &, ccm_user_data &o) { o.auto_wb_gain = 0; o.user_wb[1] = 4096.0; },
         "user_wb: the blue gain = 4096 lies outside 128 to 4095"},
    };
    for (const Case &c : cases) {
        // Patches and options are built anew for each case, so one case's damage cannot reach the
        // next.
        Patches patches = chart;
        FitOptions fit;
        ccm_user_data options = MakeOptions(fit);
        c.spoil(patches, options);
        const ccmtest::CalcOutcome outcome = ccmtest::CaptureCalc(&patches[0][0], options);
        EXPECT_EQ(outcome.code, CCM_CALC_BAD_ARGUMENT) << c.name;
        EXPECT_TRUE(ccmtest::IsDefault(outcome.result)) << c.name;
        // rfind with position 0 matches only at the start of the text, so the refusal must be the
        // first thing printed.
        EXPECT_EQ(outcome.errors.rfind(std::string("calc_ccm: ") + c.message, 0), 0u) << c.name << ": " << outcome.errors;
    }
}

// A text that is not UTF-8 is refused naming its option.
TEST(CcmGroundTruth, ATextThatIsNotUtf8NamesItsOption)
{
    ccmtest::StartWithProgramModules();
    const Patches chart = Render(Space::Srgb, KnownTruth());
    ccm_user_data options = MakeOptions(FitOptions());
    // The byte 0xFF occurs in no valid UTF-8 sequence, so this text cannot be turned into a Python
    // string.
    options.color_error_metric = "\xff";
    const ccmtest::CalcOutcome outcome = ccmtest::CaptureCalc(&chart[0][0], options);
    EXPECT_EQ(outcome.code, CCM_CALC_CALL_FAILED);
    EXPECT_NE(outcome.errors.find("ValueError: color_error_metric is not UTF-8 text"), std::string::npos) << outcome.errors;
}
