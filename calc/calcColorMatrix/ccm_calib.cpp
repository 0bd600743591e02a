#include "ccm_calib.h"

#include "ccm_adjust.h"
#include "ccm_interpreter.h"
#include "ccm_lab.h"

#include "boundscheck.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char *kVersion = "V2.0.0";

// A CCM coefficient the board keeps: 15 bits of magnitude in 1/256.
constexpr double kLargestCoefficient = 32767.0 / 256.0;
// Each unit of hue away from 1 turns 20 degrees: two full turns either way.
constexpr double kLowestHue = -35.0;
constexpr double kHighestHue = 37.0;
// The saturation slider reaches 4.
constexpr double kHighestSaturation = 4.0;
// L* from black to white; no surface colour lies farther from grey in a* or b*.
constexpr double kHighestLightness = 100.0;
constexpr double kFarthestChroma = 500.0;

bool Within(double value, double lo, double hi)
{
    return value >= lo && value <= hi; // false for NaN
}

bool AllCoefficients(const double *values, int count)
{
    // false for NaN and infinities
    return std::all_of(values, values + count, [](double v) { return std::fabs(v) <= kLargestCoefficient; });
}

bool LabColour(const double *lab)
{
    return Within(lab[0], 0.0, kHighestLightness) && Within(lab[1], -kFarthestChroma, kFarthestChroma) &&
           Within(lab[2], -kFarthestChroma, kFarthestChroma);
}

bool LabImagePoint(const int32_t *point)
{
    return Within(point[0], 1, ccmcalib::kLabImageSize) && Within(point[1], 1, ccmcalib::kLabImageSize);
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
    if (!in || !out || !AllCoefficients(in, 9) || !Within(hue, kLowestHue, kHighestHue) ||
        !Within(saturation, 0.0, kHighestSaturation))
        return;
    double adjusted[9];
    ccmcalib::ManualAdjust(in, adjusted, hue, saturation);
    // The adjusted CCM goes to the board as the input did: a coefficient beyond it has no field.
    if (AllCoefficients(adjusted, 9))
        std::copy(adjusted, adjusted + 9, out);
}

void ccm_point2lab(const double *lab, double *out, const int32_t *point)
{
    if (lab && out && point && LabColour(lab) && LabImagePoint(point))
        ccmcalib::PointToLab(lab, out, point);
}

std::string ccm_lab2img(const double *lab, const std::string &colorSpace)
{
    if (!lab || !LabColour(lab))
        return std::string();
    return ccmcalib::WriteLabImage(lab, colorSpace);
}

} // extern "C"
