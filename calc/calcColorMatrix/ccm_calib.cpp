#include "ccm_calib.h"

#include "ccm_adjust.h"
#include "ccm_interpreter.h"
#include "ccm_lab.h"

#include "boundscheck.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char *kVersion = "V2.0.0";

// Coefficients beyond this are no CCM's; their rows lose their sums to rounding.
constexpr double kLargestCoefficient = 1e6;

bool AllFinite(const double *values, int count)
{
    return std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}

bool AllCoefficients(const double *values, int count)
{
    return std::all_of(values, values + count, [](double v) { return std::fabs(v) <= kLargestCoefficient; });
}

} // namespace

extern "C" {

int32_t ccm_calib_version(char *buffer)
{
    if (!buffer)
        return -1;
    return snprintf_s(buffer, CCM_VERSION_BUFFER_LEN, CCM_VERSION_BUFFER_LEN - 1, "%s", kVersion) < 0 ? -1 : 0;
}

void ccm_initialize(const char *statement)
{
    ccmcalib::EmbeddedInterpreter::Instance().Start(statement);
}

void ccm_finalize(void)
{
    ccmcalib::EmbeddedInterpreter::Instance().Stop();
}

int32_t calc_ccm(const double *patches, const ccm_user_data *options, ccm_user_res *result)
{
    if (!result)
        return CCM_CALC_BAD_ARGUMENT;
    if (!patches || !options) {
        ccmcalib::WriteDefaults(*result);
        return CCM_CALC_BAD_ARGUMENT;
    }
    return ccmcalib::EmbeddedInterpreter::Instance().CalcCcm(patches, *options, *result);
}

void manual_adjust_in(const double *in, double *out, double hue, double saturation)
{
    if (!in || !out || !AllCoefficients(in, 9) || !std::isfinite(hue) || !std::isfinite(saturation))
        return;
    double adjusted[9];
    ccmcalib::ManualAdjust(in, adjusted, hue, saturation);
    if (AllFinite(adjusted, 9))
        std::copy(adjusted, adjusted + 9, out);
}

void ccm_point2lab(const double *lab, double *out, const int32_t *point)
{
    if (lab && out && point && AllFinite(lab, 3))
        ccmcalib::PointToLab(lab, out, point);
}

std::string ccm_lab2img(const double *lab, const std::string &colorSpace)
{
    if (!lab || !AllFinite(lab, 3) || !ccmcalib::WriteLabImage(lab, colorSpace))
        return std::string();
    return ccmcalib::kLabImageFile;
}

} // extern "C"
