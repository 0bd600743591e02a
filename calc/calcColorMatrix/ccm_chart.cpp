#include "ccm_chart.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <array>

namespace ccmcalib {

namespace {

// No surface colour lies farther from grey than this in a* or b*.
constexpr double kFarthestChroma = 500.0;
// Weights are relative: beyond this their sum loses the small ones.
constexpr double kHeaviest = 1e6;
// The manual white-balance gains, on the scale where 256 is 1: the board's gain register holds
// 128 to 4095 (0.5 to 16), the range the calibration page keeps them in.
constexpr double kLightestUserGain = 128.0;
constexpr double kHeaviestUserGain = 4095.0;
// Patches are measured on the 8-bit scale, unclipped: this is sixteen times its full scale.
constexpr double kHighestPatch = 16 * 255.0;
constexpr std::size_t kFewestWeighted = 3;
// Smallest to largest singular value of the weighted patches below which they hold fewer than
// three independent colours.
constexpr double kSmallestSpread = 1e-3;
// Reference colours closer than this (in L*a*b*) are one colour.
constexpr double kSameColour = 1.0;
// |det(CCM)| below this sends the colours to a plane: to one colour or black.
constexpr double kSmallestDeterminant = 1e-3;

std::string Format(const char *format, double a, double b = 0, double c = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

std::string ValueFault(const double *patches, const ccm_user_data &options)
{
    static const char kChannels[] = "RGB";
    for (int p = 0; p < CCM_PATCH_NUM; ++p) {
        for (int c = 0; c < 3; ++c) {
            const double value = patches[3 * p + c];
            if (!std::isfinite(value) || value < 0.0 || value > kHighestPatch) {
                char text[128];
                std::snprintf(text, sizeof text, "patches: patch %d, channel %c = %g lies outside 0 to 4080 (sixteen times the 8-bit scale)", p + 1,
                              kChannels[c], value);
                return text;
            }
        }
        const double *lab = options.lab_ref[p];
        if (!std::isfinite(lab[0]) || !std::isfinite(lab[1]) || !std::isfinite(lab[2]))
            return Format("lab_ref: the reference of patch %.0f is not finite", p + 1);
        if (lab[0] < 0.0 || lab[0] > 100.0)
            return Format("lab_ref: L* of patch %.0f = %g lies outside 0 to 100", p + 1, lab[0]);
        for (int c = 1; c < 3; ++c)
            if (std::fabs(lab[c]) > kFarthestChroma)
                return Format(c == 1 ? "lab_ref: a* of patch %.0f = %g lies outside -500 to 500"
                                     : "lab_ref: b* of patch %.0f = %g lies outside -500 to 500",
                              p + 1, lab[c]);
        const double weight = options.color_patch_weights[p];
        if (!std::isfinite(weight) || weight < 0.0 || weight > kHeaviest)
            return Format("color_patch_weights: the weight of patch %.0f = %g lies outside 0 to 1e6", p + 1, weight);
    }
    for (int g = 0; g < 2; ++g) {
        const double gain = options.user_wb[g];
        if (!std::isfinite(gain) || (options.auto_wb_gain == 0 && (gain < kLightestUserGain || gain > kHeaviestUserGain))) {
            char text[128];
            std::snprintf(text, sizeof text, "user_wb: the %s gain = %g lies outside 128 to 4095 (0.5 to 16, 256 is 1)",
                          g == 0 ? "red" : "blue", gain);
            return text;
        }
    }
    return {};
}

} // namespace

std::string ChartFault(const double *patches, const ccm_user_data &options)
{
    const std::string valueFault = ValueFault(patches, options);
    if (!valueFault.empty())
        return valueFault;
    std::array<int, CCM_PATCH_NUM> weighted;
    std::size_t count = 0;
    for (int p = 0; p < CCM_PATCH_NUM; ++p)
        if (options.color_patch_weights[p] > 0.0)
            weighted[count++] = p;
    if (count < kFewestWeighted)
        return {}; // the computation refuses so few, with its own message

    Eigen::MatrixXd colours(Eigen::Index(count), 3);
    double farthest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double *rgb = patches + 3 * weighted[i];
        colours.row(Eigen::Index(i)) << rgb[0], rgb[1], rgb[2];
        const double *lab = options.lab_ref[weighted[i]];
        const double *first = options.lab_ref[weighted[0]];
        farthest = std::max(farthest, std::hypot(lab[0] - first[0], std::hypot(lab[1] - first[1], lab[2] - first[2])));
    }
    const Eigen::Vector3d spread = Eigen::JacobiSVD<Eigen::MatrixXd>(colours).singularValues();
    if (!(spread(0) > 0.0) || spread(2) < kSmallestSpread * spread(0))
        return "patches: the weighted patches do not differ in colour (a constant, saturated or grey chart)";
    if (farthest < kSameColour)
        return "lab_ref: the weighted reference colours are all one colour";
    return {};
}

std::string MatrixFault(const ccm_user_res &result)
{
    Eigen::Matrix3d ccm;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            ccm(i, j) = result.ccm[i][j];
    const double determinant = ccm.determinant();
    if (!ccm.allFinite() || !(std::fabs(determinant) >= kSmallestDeterminant))
        return Format("ccm: the fitted CCM sends the colours to one colour or to black (determinant %g)", determinant);
    return {};
}

} // namespace ccmcalib
