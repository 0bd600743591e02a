#pragma once

// Shared steps of the colour-matrix library tests. Each test runs in its own process (CTest),
// so each starts its own interpreter: the tests cannot share one, since the library keeps the
// first calc_ccm it imports for the life of its interpreter, reads its start-up configuration
// only when it starts it, and never starts it again once stopped.

#include "ccm_calib.h"

#include <string>

namespace ccmtest {

// The fixture module folder of that name (tests/fixtures/<name>).
std::string FixtureFolder(const std::string &name);

// A start-up statement that puts folder first on the module path and writes no byte code.
std::string PathStatement(const std::string &folder);

// Starts the interpreter with the program's Python folder (the real modules) on its path.
void StartWithProgramModules();

struct CalcOutcome {
    int32_t code = -1;
    ccm_user_res result{};
    std::string errors; // everything written to standard error during the call
};

// calc_ccm on the patches and options with standard error captured.
CalcOutcome CaptureCalc(const double *patches, const ccm_user_data &options);

// The patches of the rendered chart (ChartTruth) with the first value replaced by first (0 to 255).
const double *PatchesStartingWith(double first);

// Options filled with plain values: sRGB, identity ramps, weights 1, user_wb 256, the chart's
// reference Lab.
ccm_user_data PlainOptions();

bool IsDefault(const ccm_user_res &result);

// Every field of actual equals that of expected.
void ExpectResult(const ccm_user_res &actual, const ccm_user_res &expected);

} // namespace ccmtest
