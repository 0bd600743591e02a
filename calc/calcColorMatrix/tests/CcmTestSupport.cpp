/*
 * Builds inputs for calc_ccm, runs it with standard error captured and compares the record it
 * returns. The patches and the reference Lab both come from charttruth, so a test starts from a
 * chart with known truth and changes what it needs.
 */
#include "CcmTestSupport.h"

#include "ChartTruth.h"

#include <gtest/gtest.h>

#include <algorithm>


namespace ccmtest {

std::string FixtureFolder(const std::string &name)
{
    return std::string(CCM_FIXTURE_DIR) + "/" + name;
}

std::string PathStatement(const std::string &folder)
{
    return "sys.dont_write_bytecode = True\nsys.path.insert(0, '" + folder + "')";
}

void StartWithProgramModules()
{
    // Appended, so a module of the same name in a folder earlier on the path is found first.
    ccm_initialize(("sys.dont_write_bytecode = True\nsys.path.append('" + std::string(CCM_PYTHON_DIR) + "')").c_str());
}

CalcOutcome CaptureCalc(const double *patches, const ccm_user_data &options)
{
    CalcOutcome outcome;
    // The capture starts right before the call and ends right after it, so errors holds this
    // call's output alone; googletest allows one such capture at a time.
    testing::internal::CaptureStderr();
    outcome.code = calc_ccm(patches, &options, &outcome.result);
    outcome.errors = testing::internal::GetCapturedStderr();
    return outcome;
}

// The pointer stays valid for the life of the calling thread, but the next call on that thread
// overwrites the values behind it.
const double *PatchesStartingWith(double first)
{
    thread_local double patches[CCM_PATCH_NUM * 3]; // the interpreter tests call it on several threads
    const charttruth::Patches chart = charttruth::Render(charttruth::Space::Srgb, charttruth::KnownTruth());
    // Render does not clip: the green of full white would reach 255 / 0.83, about 307. first is
    // stored afterwards and is not clamped.
    for (int p = 0; p < CCM_PATCH_NUM; ++p)
        for (int c = 0; c < 3; ++c)
            patches[3 * p + c] = std::clamp(chart[p][c], 0.0, 255.0);
    patches[0] = first;
    return patches;
}

ccm_user_data PlainOptions()
{
    ccm_user_data options{};
    options.color_space = "sRGB";
    options.color_error_criterion = "CIE2000";
    options.color_error_metric = "dEab";
    for (int k = 0; k < CCM_GAMMA_LEN; ++k) {
        options.isp_gamma_file[k] = k / 1024.0;
        options.display_gamma_file[k] = k / 1024.0;
    }
    for (double &weight : options.color_patch_weights)
        weight = 1.0;
    for (int p = 0; p < CCM_PATCH_NUM; ++p)
        for (int c = 0; c < 3; ++c)
            options.lab_ref[p][c] = charttruth::ChartLab()[p][c];
    options.user_wb[0] = 256.0;
    options.user_wb[1] = 256.0;
    return options;
}

// Compares exactly with the identity matrix and factors of 1.0, so an all-zero record does not
// pass.
bool IsDefault(const ccm_user_res &result)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (result.ccm[i][j] != (i == j ? 1.0 : 0.0))
                return false;
        }
    }
    return result.hue == 1.0 && result.saturation == 1.0 && result.aux == 1.0 && result.wb_gain[0] == 1.0
        && result.wb_gain[1] == 1.0;
}

// EXPECT_EQ allows no tolerance and carries on after a mismatch, so one run shows each field that
// differs.
void ExpectResult(const ccm_user_res &actual, const ccm_user_res &expected)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(actual.ccm[i][j], expected.ccm[i][j]) << i << "," << j;
    }
    EXPECT_EQ(actual.hue, expected.hue);
    EXPECT_EQ(actual.saturation, expected.saturation);
    EXPECT_EQ(actual.aux, expected.aux);
    EXPECT_EQ(actual.wb_gain[0], expected.wb_gain[0]);
    EXPECT_EQ(actual.wb_gain[1], expected.wb_gain[1]);
}

} // namespace ccmtest
