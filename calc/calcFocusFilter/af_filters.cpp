/*
 * Filters a row of samples through a cascade of three second-order IIR stages in integer
 * arithmetic, and computes the frequency response of the same cascade in floating point. Both
 * paths read one integer parameter row through the position constants below and share the
 * numerator table, so a change to either has to hold for both. The sample path leans on the shift,
 * median and 32-bit wrap helpers, the response path on freqz and poly_val. No state outlives a
 * call. Some refused input comes back as matrices without entries, so sizes must be checked before
 * values are read.
 */
#include "af_calib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int STAGES = 3;
// Three slots a stage: 3 * s counts accumulators outside the word, 3 * s + 2 counts outputs
// outside it, and 3 * s + 1 stays 0.
constexpr int COUNTS = 9;
constexpr int MAX_FREQUENCIES = 1 << 20;

// Parameter positions of the IIR layout.
constexpr int GAIN = 0;
// The two coefficients of a stage sit side by side: stage s has c1 at 1 + 2 * s and c2 at 2 + 2 *
// s, so the last one is at 6, just before INPUT_SHIFT.
constexpr int COEFFICIENTS = 1;
constexpr int INPUT_SHIFT = 7;
constexpr int STAGE_SHIFTS = 8;
constexpr int ENABLES = 11;

// A 64-bit value as the 32-bit word the board's arithmetic keeps.
int Word(int64_t value)
{
    // Going through unsigned types keeps the low 32 bits, so 2^31 wraps to -2^31 instead of
    // saturating.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int Rounding(int shift)
{
    // Half of the divisor 2^shift: 8 for a shift of 4, and 0 for a shift of 0, where bitshift(1,
    // -1) drops the only bit.
    return bitshift(1, shift - 1);
}

// The truncation of a double to a 32-bit integer; values beyond the range stop at its ends.
int Truncated(double value)
{
    // NaN would pass through the clamp, and its conversion to int is undefined.
    if (std::isnan(value))
        return 0;
    const double limited = std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()),
                                      double(std::numeric_limits<int>::max()));
    return static_cast<int>(limited);
}

// Numerators of the three stages: zeros at DC, at DC and half the rate, at half the rate.
const double NUMERATORS[STAGES][3] = {{1, -2, 1}, {1, 0, -1}, {1, 2, 1}};

// The two delays hold saturated accumulators, not outputs, so one pair serves both the feedback
// and the numerator (direct form II).
struct Stage
{
    int c1 = 0;
    int c2 = 0;
    int shift = 0;
    bool on = false;
    int w1 = 0;
    int w2 = 0;
};

} // namespace

int median(int a, int b, int c)
{
    // With b <= c this clamps a to [b, c]: median(2050, -2048, 2047) is max(-2048, min(2050,
    // 2047)) = 2047.
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

int bitshift(int a, int n)
{
    // Shifts of 32 or more are answered apart, as C++ leaves them undefined for a 32-bit int. The
    // unsigned widening lets negative values shift left: -3 by 2 gives -12.
    if (n >= 0)
        return n >= 32 ? 0 : Word(int64_t(static_cast<uint32_t>(a)) << n);
    // Compared before it is negated: -INT_MIN does not exist.
    if (n <= -32)
        return a < 0 ? -1 : 0;
    return a >> -n;
}

int SignedBitShift(int a, int n)
{
    return bitshift(a, n);
}

Eigen::MatrixXd cumsum(Eigen::MatrixXd m)
{
    // Only a single row is accumulated, 1 2 3 becoming 1 3 6; other shapes come back unchanged.
    if (m.rows() != 1)
        return m;
    for (Eigen::Index i = 1; i < m.cols(); ++i)
        m(0, i) += m(0, i - 1);
    return m;
}

std::complex<double> poly_val(Eigen::RowVectorXd p, double w)
{
    const std::complex<double> z(std::cos(w), -std::sin(w));
    std::complex<double> acc(0.0, 0.0);
    // Horner's scheme from the last entry down, so p[k] ends up multiplied by e^(-jwk). An empty p
    // gives 0.
    for (Eigen::Index k = p.size() - 1; k >= 0; --k)
        acc = acc * z + p[k];
    return acc;
}

std::pair<Eigen::MatrixXcd, Eigen::MatrixXd> freqz(Eigen::RowVectorXd b, Eigen::RowVectorXd a, int n)
{
    // Zero rows are the sign of refusal, but n <= 0 gives them too.
    if (n > MAX_FREQUENCIES || a.size() == 0 || !a.allFinite() || !b.allFinite())
        return {Eigen::MatrixXcd(0, 1), Eigen::MatrixXd(0, 1)};
    const int count = std::max(n, 0);
    Eigen::MatrixXcd h(count, 1);
    Eigen::MatrixXd w(count, 1);
    for (int i = 0; i < count; ++i) {
        // The grid stops short of pi: n = 4 gives 0, pi/4, pi/2 and 3pi/4.
        w(i, 0) = (double(i) * M_PI) / double(count);
        const std::complex<double> numerator = poly_val(b, w(i, 0));
        if (a.size() == 1)
            h(i, 0) = std::complex<double>(numerator.real() / a[0], numerator.imag() / a[0]);
        else
            h(i, 0) = numerator / poly_val(a, w(i, 0));
        // A denominator of zero at one grid frequency discards the whole response.
        if (!std::isfinite(h(i, 0).real()) || !std::isfinite(h(i, 0).imag()))
            return {Eigen::MatrixXcd(0, 1), Eigen::MatrixXd(0, 1)};
    }
    return {h, w};
}

std::pair<Eigen::MatrixXd, Eigen::MatrixXd> AF_IIR_Biquad_Direct_2(Eigen::RowVectorXd x, Eigen::RowVectorXi params,
                                                                   int bits)
{
    Eigen::MatrixXd counts = Eigen::MatrixXd::Zero(1, COUNTS);
    // A word of 1 to 32 bits.
    if (!x.allFinite() || bits < 1 || bits > 32)
        return {Eigen::MatrixXd(1, 0), counts};
    Eigen::MatrixXd y = Eigen::MatrixXd::Zero(1, x.size());
    if (params.size() < AF_PARAM_COUNT)
        return {y, counts};
    const int width = bits;
    // A width of 12 gives -2048 to 2047. The 64-bit one is needed for a width of 32, where 2^31
    // does not fit an int.
    const int lower = Word(-(int64_t(1) << (width - 1)));
    const int upper = Word((int64_t(1) << (width - 1)) - 1);
    const int gain = params[GAIN];
    const int inputShift = params[INPUT_SHIFT];
    Stage stages[STAGES];
    for (int s = 0; s < STAGES; ++s) {
        stages[s].c1 = params[COEFFICIENTS + 2 * s];
        stages[s].c2 = params[COEFFICIENTS + 2 * s + 1];
        stages[s].shift = params[STAGE_SHIFTS + s];
        stages[s].on = params[ENABLES + s] == 1;
    }
    auto outside = [lower, upper](int64_t v) { return v < lower || v > upper; };
    for (Eigen::Index n = 0; n < x.size(); ++n) {
        int passed = SignedBitShift(Truncated(x[n] * double(gain) + double(Rounding(inputShift))), -inputShift);
        for (int s = 0; s < STAGES; ++s) {
            Stage &stage = stages[s];
            // c1 counts in 1/256 and c2 in 1/512: doubling c1 gives both the divisor 512 of the
            // shift by 9, and 256 rounds it.
            const int feedback =
                Word(2 * int64_t(stage.c1) * stage.w1 + int64_t(stage.c2) * stage.w2 + 256);
            const int acc = Word(int64_t(passed) + SignedBitShift(feedback, -9));
            if (outside(acc))
                counts(0, 3 * s) += 1;
            const int w = median(acc, lower, upper);
            // A stage that is off hands on its unclipped input, yet still counts its accumulator
            // and updates its delays.
            if (stage.on) {
                const double *b = NUMERATORS[s];
                const int sum = Word(int64_t(b[0]) * w + int64_t(b[1]) * stage.w1 + int64_t(b[2]) * stage.w2 +
                                     Rounding(stage.shift));
                const int v = SignedBitShift(sum, -stage.shift);
                if (outside(v))
                    counts(0, 3 * s + 2) += 1;
                passed = median(v, lower, upper);
            }
            // The older delay must be taken first, or both would hold the new value.
            stage.w2 = stage.w1;
            stage.w1 = w;
        }
        y(0, n) = double(passed);
    }
    return {y, counts};
}

std::pair<Eigen::MatrixXcd, Eigen::MatrixXd> AF_IIR_Biquad_Direct_2_Freq(Eigen::RowVectorXi params)
{
    // With every stage off the response stays flat and w keeps zero rows.
    Eigen::MatrixXcd h = Eigen::MatrixXcd::Constant(AF_RESPONSE_POINTS, 1, std::complex<double>(1.0, 0.0));
    Eigen::MatrixXd w(0, 1);
    if (params.size() < AF_PARAM_COUNT)
        return {h, w};
    for (int s = 0; s < STAGES; ++s) {
        if (params[ENABLES + s] != 1)
            continue;
        const double scale = std::pow(2.0, double(params[STAGE_SHIFTS + s]));
        Eigen::RowVectorXd b(3);
        b << NUMERATORS[s][0] / scale, NUMERATORS[s][1] / scale, NUMERATORS[s][2] / scale;
        Eigen::RowVectorXd a(3);
        // The feedback is added in the filter, hence the minus signs here: c1 = 300 and c2 = -200
        // give 1, -1.171875, 0.390625.
        a << 1.0, -double(params[COEFFICIENTS + 2 * s]) / 256.0, -double(params[COEFFICIENTS + 2 * s + 1]) / 512.0;
        std::pair<Eigen::MatrixXcd, Eigen::MatrixXd> stage = freqz(b, a, AF_RESPONSE_POINTS);
        if (stage.first.rows() != AF_RESPONSE_POINTS) // a pole on the unit circle
            return {Eigen::MatrixXcd(0, 1), Eigen::MatrixXd(0, 1)};
        h = h.cwiseProduct(stage.first);
        w = stage.second;
    }
    h *= double(params[GAIN]) / std::pow(2.0, double(params[INPUT_SHIFT]));
    return {h, w};
}
