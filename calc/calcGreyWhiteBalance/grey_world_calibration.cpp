/*
 * Turns the white points of several lights into static gains, a white-point curve and a mired line
 * in fixed point. The constructor refuses unusable input and orders the key lights; Run then
 * scales the ratios by the fixed gains or by those that bring the middle key light to (1, 1).
 * Three lights are solved directly, while more lights go through a grid search that fits a curve
 * to each gain pair it tries. The steps share vectors_, whose balanced ratios Balance overwrites,
 * so a step reads whatever gains were balanced last. Both paths end in ComposeResult, which
 * refuses values that cannot be stored.
 */
#include "grey_world_calibration.h"

#include "awb_numeric.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace greywb {

namespace {

constexpr int kKeyLights = 3;
constexpr double kFixedPoint = 256.0;
constexpr double kCurveConstant = 128.0;
// The board holds the static gains in 16 bits (fixed point, 256 is 1).
constexpr double kLargestGain = 65535.0;
// The colour temperatures a light can have, in kelvin (those a RAW frame keeps).
constexpr int32_t kLowestTemperature = 1000;
// With the lower bound this keeps 1000000 / temperature between 50 and 1000, so the mired line
// never divides by zero.
constexpr int32_t kHighestTemperature = 20000;
// Cost per unit of gain moved from the centre of the pass: a candidate 0.1 away in both red and
// blue pays 0.1 * 0.2 = 0.02.
constexpr double kGainDistanceWeight = 0.1;
// Start of a curve fit whose three-point solution lies outside the valid range.
constexpr double kDefaultStartA = 0.1875;
// The pair is itself a valid curve: c = 0.1875 + 0.640625 - 1 = -0.171875, and b - c a is about
// 0.673.
constexpr double kDefaultStartB = 0.640625;
// Radius and step of the two passes of the gain search: (radius 1, step 1 = radius 2, step 2).
const double kSearchSchedule[3] = {0.1, 0.02, 0.0078125};
// Radius 0 yields the centre as the single candidate. The step only has to be above 0, and the
// last entry is not used as a step because the search returns after that candidate.
const double kFixedSchedule[3] = {0.0, 1.0, 0.0};

[[noreturn]] void Refuse(const std::string &why)
{
    throw std::invalid_argument("awb_auto_calibrate: " + why);
}

bool PositiveFinite(double value)
{
    return std::isfinite(value) && value > 0;
}

void CheckLights(const awb_calib_sou &source)
{
    const size_t n = source.light_temp.size();
    if (n < 3)
        Refuse("at least three lights are needed, got " + std::to_string(n));
    // This has to come before the loop, which indexes all three lists with one counter.
    if (source.light_ratio.size() != n || source.light_weight.size() != n)
        Refuse("the temperature, ratio and weight lists differ in length (" + std::to_string(n) + ", " +
               std::to_string(source.light_ratio.size()) + ", " + std::to_string(source.light_weight.size()) + ")");
    for (size_t i = 0; i < n; ++i) {
        const std::string light = "light " + std::to_string(i + 1);
        const std::vector<double> &ratio = source.light_ratio[i];
        if (ratio.size() < 2)
            Refuse(light + " has no R/G and B/G pair");
        if (!PositiveFinite(ratio[0]) || !PositiveFinite(ratio[1]))
            Refuse(light + " has an R/G or B/G ratio that is not a finite number above 0");
        if (source.light_temp[i] < kLowestTemperature || source.light_temp[i] > kHighestTemperature)
            Refuse(light + " has the colour temperature " + std::to_string(source.light_temp[i]) + " K, outside " +
                   std::to_string(kLowestTemperature) + " to " + std::to_string(kHighestTemperature) + " K");
        // A weight of 0 passes, since it is the way to take a light out of the weighted sums.
        if (source.light_weight[i] < 0)
            Refuse(light + " has the weight " + std::to_string(source.light_weight[i]) + ", below 0");
    }
}

void CheckKeyPositions(const awb_calib_sou &source)
{
    const long n = static_cast<long>(source.light_temp.size());
    for (int i = 0; i < kKeyLights; ++i) {
        const long position = source.key_light[i];
        if (position < 1 || position > n)
            Refuse("key light position " + std::to_string(position) + " is outside 1 to " + std::to_string(n));
        // Comparing with the earlier positions is enough to find any pair: for 2, 5, 2 the third
        // position meets the first.
        for (int j = 0; j < i; ++j) {
            if (source.key_light[j] == position)
                Refuse("key light position " + std::to_string(position) + " is given twice");
        }
    }
}

bool GainInRange(double gain)
{
    return gain >= 1 && gain <= kLargestGain;
}

void CheckFixedGains(const awb_calib_sou &source)
{
    if (source.gain_mode == 1 && (!GainInRange(source.fixed_r_gain) || !GainInRange(source.fixed_b_gain)))
        Refuse("the fixed gains " + std::to_string(source.fixed_r_gain) + " and " +
               std::to_string(source.fixed_b_gain) + " must lie in 1 to 65535 (256 is 1)");
}

// The white-point curve y = (a x + b) / (x + c) with c = a + b - 1 in -1 ... 0 and b - c a above 0,
// as the curve fit takes it.
bool CurveIsValid(double a, double b)
{
    const double c = a + b - 1;
    // The slope of the curve has the sign of c a - b, so b - c a above 0 makes y fall as x grows.
    // A NaN in a or b fails the comparisons and counts as invalid.
    return c >= -1 && c <= 0 && b - c * a > 0;
}

KeyLights OrderKeyLights(const awb_calib_sou &source)
{
    std::vector<std::vector<int>> keys;
    for (int i = 0; i < kKeyLights; ++i) {
        const int position = source.key_light[i] - 1;
        // The index relies on CheckKeyPositions having run. Position is the second sort key, so
        // two lights of 5000 K at positions 0 and 2 keep that order however the caller listed
        // them.
        keys.push_back({source.light_temp[static_cast<size_t>(position)], position});
    }
    std::sort(keys.begin(), keys.end(), cmp);
    return {keys[0][1], keys[1][1], keys[2][1]};
}

} // namespace

Eigen::MatrixXd CurveFitStart(const Eigen::Vector3d &threePointCurve)
{
    const double a = threePointCurve(0), b = threePointCurve(1);
    Eigen::MatrixXd start(1, 2);
    // A solution that is not finite also takes the fixed start, so the simplex never begins from
    // NaN or infinity.
    if (CurveIsValid(a, b))
        start << a, b;
    else
        start << kDefaultStartA, kDefaultStartB;
    return start;
}

GreyWorldCalibration::GreyWorldCalibration(const awb_calib_sou &source)
    : source_(source),
      shift_([this](double a, double b) { return min_shift(vectors_, a, b); }),
      mired_([this](double k, double d) { return min_mried(vectors_, k, d); })
{
    CheckLights(source);
    CheckKeyPositions(source);
    CheckFixedGains(source);
    // Ordering indexes light_temp with the key positions, so it must follow the checks.
    keys_ = OrderKeyLights(source);

    const Eigen::Index n = static_cast<Eigen::Index>(source.light_temp.size());
    vectors_.TEMP_INFO = Eigen::Map<const Eigen::VectorXi>(source.light_temp.data(), n);
    vectors_.LIGHT_WT = Eigen::Map<const Eigen::VectorXi>(source.light_weight.data(), n);
    ratios_.resize(n, 2);
    for (Eigen::Index i = 0; i < n; ++i) {
        ratios_(i, 0) = source.light_ratio[static_cast<size_t>(i)][0];
        ratios_(i, 1) = source.light_ratio[static_cast<size_t>(i)][1];
    }

    // Balancing here gives the next test its values. Equal R/G of the outer key lights would make
    // KeyLightMiredLine divide by zero.
    Balance(CentreGains());
    if (vectors_.STATIC_RINFO(keys_.high) == vectors_.STATIC_RINFO(keys_.low))
        Refuse("the high and the low key light have the same balanced R/G");
}

awb_calib_res GreyWorldCalibration::Run()
{
    const Gains centre = CentreGains();
    // Balancing again makes Run independent of what an earlier Run left in vectors_. The curve and
    // the line must both be taken before the search, which overwrites the balanced ratios.
    Balance(centre);
    const Eigen::Vector3d curve = ThreePointCurve();
    const MiredLine line = KeyLightMiredLine();
    if (ratios_.rows() == kKeyLights)
        return ThreeLightResult(centre, curve, line);

    const Candidate best = SearchGains(centre);
    // The score starts at the number of lights and is replaced only by a lower one, so a score
    // still equal to that number means no candidate was taken.
    if (!(best.score < static_cast<double>(ratios_.rows())))
        Refuse("no gain candidate fits a white-point curve to the lights: check their R/G and B/G ratios");
    // Project the lights as the best gains balance them, then fit the mired line to that.
    Balance(best.gains);
    min_shift(vectors_, best.a, best.b);
    return SearchResult(best, line);
}

GreyWorldCalibration::Gains GreyWorldCalibration::CentreGains() const
{
    if (FixedGains())
        return {source_.fixed_r_gain / kFixedPoint, source_.fixed_b_gain / kFixedPoint};
    // The reciprocals balance the middle key light to (1, 1): ratios 2/3 and 0.5 give the gains
    // 1.5 and 2, which are 384 and 512 in fixed point.
    return {1.0 / ratios_(keys_.middle, 0), 1.0 / ratios_(keys_.middle, 1)};
}

void GreyWorldCalibration::Balance(const Gains &gains)
{
    vectors_.STATIC_RINFO = gains.red * ratios_.col(0);
    vectors_.STATIC_BINFO = gains.blue * ratios_.col(1);
}

Eigen::Vector3d GreyWorldCalibration::ThreePointCurve() const
{
    const double xH = vectors_.STATIC_RINFO(keys_.high), yH = vectors_.STATIC_BINFO(keys_.high);
    const double xL = vectors_.STATIC_RINFO(keys_.low), yL = vectors_.STATIC_BINFO(keys_.low);
    Eigen::Matrix3d system;
    // Multiplying out y = (a x + b) / (x + c) gives a x + b - c y = x y, one linear row per point.
    // The middle row is the point (1, 1), which forces c = a + b - 1, even when fixed gains leave
    // the middle key light elsewhere.
    system << xH, 1, -yH,
              1, 1, -1,
              xL, 1, -yL;
    const Eigen::Vector3d rhs(xH * yH, 1, xL * yL);
    return system.partialPivLu().solve(rhs);
}

GreyWorldCalibration::MiredLine GreyWorldCalibration::KeyLightMiredLine() const
{
    // Two points of mired = k sqrt(x) + d fix the line. For square roots 0.8660 and 1.1402 with
    // mireds 153.85 and 357.14, k is -203.30 / -0.2742, about 741.5, and d is about -488.3.
    const double sH = std::sqrt(vectors_.STATIC_RINFO(keys_.high));
    const double sL = std::sqrt(vectors_.STATIC_RINFO(keys_.low));
    const double mH = 1000000.0 / vectors_.TEMP_INFO(keys_.high);
    const double mL = 1000000.0 / vectors_.TEMP_INFO(keys_.low);
    return {(mH - mL) / (sH - sL), (mL * sH - sL * mH) / (sH - sL)};
}

GreyWorldCalibration::Candidate GreyWorldCalibration::SearchGains(const Gains &centre)
{
    const double *schedule = FixedGains() ? kFixedSchedule : kSearchSchedule;
    // The passes move the gains less than the sum of the schedule from the centre; from a centre
    // farther than that from the gains the board takes no candidate can be taken, and past 2^45 the
    // steps would not move the gains at all.
    const double reach = schedule[0] + schedule[1] + schedule[2];
    // For the normal schedule the reach is 0.1278, so a centre gain above about 256.12 is refused
    // here, as is an infinite one. Fixed gains that passed CheckFixedGains pass this as well.
    const auto reachable = [reach](double gain) {
        return gain >= 1 / kFixedPoint - reach && gain <= kLargestGain / kFixedPoint + reach;
    };
    if (!reachable(centre.red) || !reachable(centre.blue))
        Refuse("the middle key light's R/G and B/G ratios give the gains " + std::to_string(centre.red) + " and " +
               std::to_string(centre.blue) + ", farther from 1 to 65535 (256 is 1) than the gain search reaches");
    Candidate best{static_cast<double>(ratios_.rows()), centre, 0.0, 0.0};
    Gains passCentre = centre;
    for (int pass = 0; pass < 2; ++pass) {
        // The step of the first pass is the radius of the second, so the finer grid covers the
        // space between a coarse candidate and its neighbours.
        const double radius = schedule[pass];
        const double step = schedule[pass + 1];
        best.gains = passCentre;
        for (double w = passCentre.red - radius; w <= passCentre.red + radius; w += step) {
            for (double v = passCentre.blue - radius; v <= passCentre.blue + radius; v += step) {
                EvaluateCandidate({w, v}, passCentre, &best);
                if (FixedGains())
                    return best;
            }
        }
        // The score is carried over, so a finer candidate must beat the best coarse one. If the
        // first pass took nothing, the second searches around the original centre.
        passCentre = best.gains;
    }
    return best;
}

void GreyWorldCalibration::EvaluateCandidate(const Gains &trial, const Gains &passCentre, Candidate *best)
{
    Balance(trial);
    // shift_ reads vectors_, so the trial gains must be balanced before the fit starts.
    const Eigen::MatrixXd fit = fmin(shift_, CurveFitStart(ThreePointCurve()));
    const double distance = std::fabs(trial.blue - passCentre.blue) + std::fabs(trial.red - passCentre.red);
    // The fit returns only the parameters, so the objective is evaluated once more at them. The
    // strict comparison below keeps the earlier candidate on a tie and never takes a NaN score.
    const double score = min_shift(vectors_, fit(0), fit(1)) + kGainDistanceWeight * distance;
    if (score < best->score)
        *best = {score, trial, fit(0), fit(1)};
}

awb_calib_res GreyWorldCalibration::ThreeLightResult(const Gains &gains, const Eigen::Vector3d &curve,
                                                     const MiredLine &line) const
{
    /* With fixed gains the caller's gains decide the curve, which is kept as it comes. */
    if (!FixedGains() && !CurveIsValid(curve(0), curve(1)))
        Refuse("the three key lights give the white-point curve a = " + std::to_string(curve(0)) + ", b = " +
               std::to_string(curve(1)) + ", c = " + std::to_string(curve(2)) +
               ", outside the valid curves (c in -1 to 0, b - ac above 0): check their R/G and B/G ratios and colour "
               "temperatures");
    return ComposeResult(gains, curve(0), curve(1), curve(2), line, true);
}

awb_calib_res GreyWorldCalibration::SearchResult(const Candidate &best, const MiredLine &line) const
{
    Eigen::MatrixXd start(1, 2);
    // The line through the key lights at the centre gains is only the start; the fit itself works
    // on vectors_ as Run prepared it for the best gains.
    start << line.k, line.d;
    const Eigen::MatrixXd fit = fmin(mired_, start);
    return ComposeResult(best.gains, best.a, best.b, best.a + best.b - 1, {fit(0), fit(1)}, false);
}

awb_calib_res GreyWorldCalibration::ComposeResult(const Gains &gains, double a, double b, double c,
                                                  const MiredLine &line, bool roundLine)
{
    // Everything goes to the board as 32-bit integers.
    const double scaled[] = {kFixedPoint * gains.red, kFixedPoint * gains.blue, kFixedPoint * a,
                             kFixedPoint * b, kFixedPoint * c, kFixedPoint * line.k, kFixedPoint * line.d};
    // Every value is tested before any is rounded, because round_double is defined only within the
    // 32-bit range.
    for (double value : scaled) {
        if (!fits_round_double(value))
            Refuse("the lights' ratios and colour temperatures give gains, a curve or a mired line that are not "
                   "finite or exceed 32 bits (gains " + std::to_string(gains.red) + ", " +
                   std::to_string(gains.blue) + "; curve " + std::to_string(a) + ", " + std::to_string(b) +
                   "; mired line " + std::to_string(line.k) + ", " + std::to_string(line.d) + ")");
    }
    // The limits apply to the rounded gains: a scaled gain of 65535.4 is stored as 65535, while
    // 0.4 rounds to 0 and is refused.
    if (!GainInRange(round_double(scaled[0])) || !GainInRange(round_double(scaled[1])))
        Refuse("the lights give the static gains " + std::to_string(scaled[0]) + " and " + std::to_string(scaled[1]) +
               ", outside 1 to 65535 (256 is 1)");
    // Only the three-light path rounds k and d; a searched line keeps its fraction. Gains and
    // curve parameters are whole numbers on both paths.
    const auto lineValue = [roundLine](double value) { return roundLine ? round_double(value) : value; };
    awb_calib_res result{};
    result.static_r_gain = round_double(scaled[0]);
    result.static_b_gain = round_double(scaled[1]);
    result.curve_para[0] = round_double(scaled[2]);
    result.curve_para[1] = round_double(scaled[3]);
    result.curve_para[2] = round_double(scaled[4]);
    result.curve_para[3] = lineValue(scaled[5]);
    result.curve_para[4] = kCurveConstant;
    result.curve_para[5] = lineValue(scaled[6]);
    return result;
}

} // namespace greywb
