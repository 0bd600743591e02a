/*
 * Checks the focus filter at three levels: the arithmetic helpers, the fixed-point cascade with
 * its overflow counts, and the calibration call with its refusals, plus the symbols the library
 * exports. Calibration tests start from a parameter array, pass it through Calibrate and examine
 * the returned Result, whose preset values reveal whether the call wrote anything. Cascade tests
 * use Row and Samples to build Eigen rows and call the filter directly. Many expectations are
 * exact integers, so a change of rounding or saturation order shows up here.
 */
#include "af_calib.h"

#include "ExportedSymbols.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Params = std::array<int, AF_PARAM_COUNT>;

// A band-pass cascade: gain 64, input shift 6, three stages of real coefficients.
const Params BAND = {64, 300, -200, 250, -220, 200, -230, 6, 1, 1, 1, 1, 1, 1};

// The presets are values a successful call is not expected to leave behind: after a refusal the
// response must still be all 123 and the shift -7.
struct Result
{
    int status = -1;
    std::vector<double> response = std::vector<double>(AF_RESPONSE_POINTS, 123.0);
    int shift = -7;
};

// Works on a fresh configuration, parameter record and Result each time, so nothing carries over
// from one case to the next.
Result Calibrate(int mode, const Params &values)
{
    af_calib_config config{mode};
    af_calib_params params{};
    std::memcpy(params.param, values.data(), sizeof params.param);
    Result result;
    result.status = AF_calibration(&config, &params, result.response.data(), &result.shift);
    return result;
}

Eigen::RowVectorXi Row(const Params &values)
{
    Eigen::RowVectorXi row(AF_PARAM_COUNT);
    for (int i = 0; i < AF_PARAM_COUNT; ++i)
        row[i] = values[size_t(i)];
    return row;
}

// Also builds the coefficient rows for freqz and poly_val, in ascending powers of e^(-jw).
Eigen::RowVectorXd Samples(std::initializer_list<double> values)
{
    Eigen::RowVectorXd x(Eigen::Index(values.size()));
    Eigen::Index i = 0;
    for (double v : values)
        x[i++] = v;
    return x;
}

TEST(FocusFilterHelpers, MedianShiftsRoundingAndRunningSums)
{
    EXPECT_EQ(median(5, 5, 9), 5);
    EXPECT_EQ(median(9, 5, 5), 5);
    EXPECT_EQ(median(1, 7, 3), 3);
    // The saturation case one below a 12-bit word: the first two arguments order to -2049 and
    // -2048, and the lower bound wins.
    EXPECT_EQ(median(-2048, -2049, 2047), -2048);
    // An arithmetic right shift rounds down, so -2.5 becomes -3 and not -2.
    EXPECT_EQ(SignedBitShift(-5, -1), -3);
    EXPECT_EQ(SignedBitShift(5, 0), 5);
    EXPECT_EQ(bitshift(3, 2), 12);
    EXPECT_EQ(bitshift(-3, 2), -12);
    EXPECT_EQ(SignedBitShift(-1, -40), -1) << "a shift past the word keeps the sign";
    EXPECT_EQ(bitshift(1, 40), 0);
    // The rounding offset r(s) = bitshift(1, s - 1).
    EXPECT_EQ(bitshift(1, 0 - 1), 0);
    // Zero and negative shifts need no offset, and the helper yields 0 for them without a special
    // case.
    EXPECT_EQ(bitshift(1, -2 - 1), 0);
    EXPECT_EQ(bitshift(1, 1 - 1), 1);
    EXPECT_EQ(bitshift(1, 4 - 1), 8);

    Eigen::MatrixXd row(1, 3);
    row << 1, 2, 3;
    Eigen::MatrixXd expected(1, 3);
    expected << 1, 3, 6;
    EXPECT_EQ(cumsum(row), expected);
    Eigen::MatrixXd column(3, 1);
    column << 1, 2, 3;
    EXPECT_EQ(cumsum(column), column);
}

TEST(FocusFilterHelpers, FreqzAndPolyVal)
{
    // A denominator of one entry takes the branch that divides the real and imaginary parts
    // separately, so 1 / 2 can be compared exactly.
    const auto [h, w] = freqz(Samples({1}), Samples({2}), 4);
    ASSERT_EQ(h.rows(), 4);
    ASSERT_EQ(w.rows(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(h(i, 0), std::complex<double>(0.5, 0)) << i;
        EXPECT_DOUBLE_EQ(w(i, 0), i * M_PI / 4) << i;
    }
    // (1, 2) at w: 1 + 2 e^(-jw).
    const std::complex<double> value = poly_val(Samples({1, 2}), M_PI / 2);
    // At w = pi/2, e^(-jw) is -j, so the value is 1 - 2j.
    EXPECT_NEAR(value.real(), 1, 1e-12);
    EXPECT_NEAR(value.imag(), -2, 1e-12);
    // A two-entry denominator divides as complex numbers.
    const auto [ratio, unused] = freqz(Samples({1, 0}), Samples({1, -0.5}), 2);
    // The two frequencies are 0 and pi/2. The denominator is 1 - 0.5 = 0.5 at the first, giving 2,
    // and 1 + 0.5j at the second.
    EXPECT_NEAR(std::abs(ratio(0, 0)), 2, 1e-12);
    EXPECT_NEAR(std::abs(ratio(1, 0)), 1 / std::abs(std::complex<double>(1, 0.5)), 1e-12);
}

TEST(FocusFilterCascade, SaturatesAndCountsAtTheWordEdges)
{
    // Gain 1, no shifts, no feedback: the accumulator is the input sample.
    Params params = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    auto [y, counts] = AF_IIR_Biquad_Direct_2(Samples({-2048}), Row(params), 12);
    EXPECT_EQ(counts(0, 0), 0) << "the lower bound itself is inside";
    EXPECT_EQ(y(0, 0), -2048);
    std::tie(y, counts) = AF_IIR_Biquad_Direct_2(Samples({-2049, 2048}), Row(params), 12);
    // -2049 is one below the 12-bit range and 2048 one above it, so each sample counts once.
    EXPECT_EQ(counts(0, 0), 2);
    EXPECT_EQ(y(0, 0), -2049) << "an off stage passes its input on";

    // Stage 1 on: its output is the saturated accumulator, then the second difference.
    params[11] = 1;
    // The saturated accumulators are -2048, 2047, -2048. Their second differences are -2048, then
    // 2047 + 4096 = 6143, then -2048 - 4094 - 2048 = -8190; the last two leave the word, which
    // makes the output count 2.
    std::tie(y, counts) = AF_IIR_Biquad_Direct_2(Samples({-2049, 2048, -2048}), Row(params), 12);
    EXPECT_EQ(y(0, 0), -2048);
    EXPECT_EQ(y(0, 1), 2047) << "2047 + 2 * 2048 is counted and saturates";
    EXPECT_EQ(counts(0, 0), 2);
    EXPECT_EQ(counts(0, 2), 2);
    EXPECT_EQ(counts(0, 1), 0);
    EXPECT_EQ(counts.cols(), 9);
    // An enable of 2 is off.
    params[11] = 2;
    std::tie(y, counts) = AF_IIR_Biquad_Direct_2(Samples({100, 100}), Row(params), 12);
    // Were the stage on, the second sample would give 100 - 2 * 100 = -100.
    EXPECT_EQ(y(0, 1), 100);
    // A word of no bits, or of more than 32, is none the cascade has (it was taken as 1 or 32).
    for (int bits : {0, -5, 33})
        EXPECT_EQ(AF_IIR_Biquad_Direct_2(Samples({100, 100}), Row(params), bits).first.size(), 0) << bits;
    // The input shift rounds: (7 * 1 + 2) >> 2.
    params = {7, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0};
    std::tie(y, counts) = AF_IIR_Biquad_Direct_2(Samples({1, -1}), Row(params), 12);
    EXPECT_EQ(y(0, 0), 2);
    EXPECT_EQ(y(0, 1), -2) << "(-7 + 2) >> 2 rounds towards minus infinity";
}

// Gain 64 over an input shift of 6 is exactly 1, so the response can be compared with 0 dB without
// a tolerance.
TEST(FocusFilterCalibration, AllStagesOffIsFlatWithShiftOne)
{
    const Result result = Calibrate(0, {64, 300, -200, 250, -220, 200, -230, 6, 1, 1, 1, 0, 0, 0});
    ASSERT_EQ(result.status, 0);
    for (double db : result.response)
        ASSERT_EQ(db, 0.0);
    EXPECT_EQ(result.shift, 1);
    // An enable is a flag: 2 and -1 are no stage's state.
    for (int enable : {2, -1})
        EXPECT_EQ(Calibrate(0, {64, 300, -200, 250, -220, 200, -230, 6, 1, 1, 1, enable, 0, 0}).status, 1) << enable;
}

// The numerators 1, -2, 1 and 1, 0, -1 both sum to 0, so the first two stages have no response at
// frequency 0 and its level in decibels is minus infinity. Each is tried alone, with the other
// stages off.
TEST(FocusFilterCalibration, ZerosAtDcGiveMinusInfinity)
{
    for (int stage : {0, 1}) {
        Params params = BAND;
        params[11] = params[12] = params[13] = 0;
        params[size_t(11 + stage)] = 1;
        const Result result = Calibrate(0, params);
        ASSERT_EQ(result.status, 0);
        EXPECT_EQ(result.response[0], -std::numeric_limits<double>::infinity()) << stage;
        EXPECT_GE(result.shift, 1);
        EXPECT_LE(result.shift, 63);
    }
    const Result band = Calibrate(0, BAND);
    ASSERT_EQ(band.status, 0);
    double peak = -1e9;
    for (double db : band.response)
        peak = std::max(peak, db);
    // The response is relative to its own peak, so the largest entry is 0 dB whatever the gain.
    EXPECT_NEAR(peak, 0.0, 1e-12);
    EXPECT_GT(band.shift, 1) << "a resonant cascade settles after more than one sample";
}

TEST(FocusFilterCalibration, FirAndRefusals)
{
    // A single tap only scales and delays: its magnitude is 7 at every frequency, which is 0 dB
    // relative to the peak.
    Params tap = {};
    tap[3] = 7;
    const Result fir = Calibrate(1, tap);
    ASSERT_EQ(fir.status, 0);
    for (double db : fir.response)
        ASSERT_NEAR(db, 0.0, 1e-12);
    EXPECT_EQ(fir.shift, 2);

    // Another mode, shifts outside 0..31, no peak, no positive maximum: 1 and nothing written.
    Params shift32 = BAND;
    // Position 9 is the shift of the second stage and position 7 the input shift; 32 and -1 lie
    // just outside the accepted range.
    shift32[9] = 32;
    Params negative = BAND;
    negative[7] = -1;
    Params noGain = BAND;
    // A gain of 0 makes the whole response 0, which leaves no peak to refer to.
    noGain[0] = 0;
    Params negativeOff = BAND;
    // With all stages off a negative gain still has a peak in magnitude, but a positive input
    // gives no positive output.
    negativeOff[0] = -64;
    negativeOff[11] = negativeOff[12] = negativeOff[13] = 0;
    const struct {
        const char *what;
        int mode;
        Params params;
    } cases[] = {{"mode 3", 3, BAND},          {"mode -1", -1, BAND},    {"shift 32", 0, shift32},
                 {"shift -1", 0, negative},    {"gain 0", 0, noGain},     {"no positive output", 0, negativeOff},
                 {"no taps", 1, Params{}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Result result = Calibrate(c.mode, c.params);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.response, std::vector<double>(AF_RESPONSE_POINTS, 123.0));
        EXPECT_EQ(result.shift, -7);
    }
}

TEST(FocusFilterLibrary, VersionAndExports)
{
    char buffer[128] = {};
    EXPECT_EQ(AF_calib_version(buffer), 0);
    EXPECT_STREQ(buffer, "V2.0.0");
    EXPECT_EQ(AF_calib_version(nullptr), -1);

    // The two C functions are looked up by their exact names. The C++ ones are matched by the
    // start of their readable signature, and those with Eigen arguments only up to the opening
    // bracket, so the spelling of the template types does not matter.
    const QStringList symbols = ExportedSymbols(QStringLiteral(FOCUS_FILTER_LIBRARY));
    for (const char *name : {"AF_calib_version", "AF_calibration"})
        EXPECT_TRUE(symbols.contains(QLatin1String(name))) << name;
    for (const char *prefix : {"freqz(", "poly_val(", "AF_IIR_Biquad_Direct_2(", "AF_IIR_Biquad_Direct_2_Freq(",
                               "cumsum(", "median(int, int, int)", "bitshift(int, int)", "SignedBitShift(int, int)"}) {
        bool found = false;
        for (const QString &symbol : symbols)
            found = found || symbol.startsWith(QLatin1String(prefix));
        EXPECT_TRUE(found) << prefix;
    }
}

} // namespace

// The poles are the roots of z^2 - (c1 / 256) z - c2 / 512. For c1 = 128, c2 = 256 they are 1 and
// -0.5; for 512, -512 there is a double root at 1. A complex pair has the radius sqrt(-c2 / 512):
// about 1.008 for -520 and 0.988 for -500, which sets the refused case apart from the accepted
// one.
TEST(FocusFilterCalibration, StagesWithAPoleOnOrOutsideTheUnitCircleAreRefused)
{
    // {stage, c1, c2}: a pole at z = 1 (the simulator page's gains reach it; on a zero at DC its
    // response there is 0 / 0), at z = -1, and a resonance whose poles sit just outside the circle.
    const struct {
        const char *what;
        int stage, c1, c2;
        bool stable;
    } cases[] = {{"stage 1 pole at 1", 0, 256, 0, false},     {"stage 2 pole at 1", 1, 128, 256, false},
                 {"stage 3 pole at 1", 2, 512, -512, false},  {"stage 1 pole at -1", 0, -256, 0, false},
                 {"stage 2 poles outside", 1, 300, -520, false}, {"stage 2 poles just inside", 1, 300, -500, true},
                 {"stage 1 real poles inside", 0, 255, 0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Params params = BAND;
        // Only the coefficients of the stage under test are replaced; the others keep those of
        // BAND, so the verdict hangs on this stage.
        params[size_t(1 + 2 * c.stage)] = c.c1;
        params[size_t(2 + 2 * c.stage)] = c.c2;
        const Result result = Calibrate(0, params);
        if (!c.stable) {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.response, std::vector<double>(AF_RESPONSE_POINTS, 123.0));
            EXPECT_EQ(result.shift, -7);
            // With the stage off its feedback no longer shapes the output.
            params[size_t(11 + c.stage)] = 0;
            EXPECT_EQ(Calibrate(0, params).status, 0);
            continue;
        }
        ASSERT_EQ(result.status, 0);
        // Index 0 is left out because the zeros at DC of the first two stages make it minus
        // infinity; below it only has to be something other than NaN.
        for (size_t i = 1; i < result.response.size(); ++i)
            ASSERT_TRUE(std::isfinite(result.response[i])) << i;
        EXPECT_FALSE(std::isnan(result.response[0]));
    }
}
