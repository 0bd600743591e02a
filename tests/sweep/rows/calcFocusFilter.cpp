// Rows of calcFocusFilter: the filter calibration entry, its version text and the maths it
// exports. The Eigen helpers have no failure code: an empty matrix is their refusal.
#include "sweep.h"

#include "af_calib.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// A band-pass cascade: gain 64, input shift 6, three stable stages, all on.
const int kBand[AF_PARAM_COUNT] = {64, 300, -200, 250, -220, 200, -230, 6, 1, 1, 1, 1, 1, 1};

Eigen::RowVectorXd Row2(double first, double second)
{
    Eigen::RowVectorXd v(2);
    v << first, second;
    return v;
}

Eigen::RowVectorXi BandRow()
{
    Eigen::RowVectorXi row(AF_PARAM_COUNT);
    for (int i = 0; i < AF_PARAM_COUNT; ++i)
        row[i] = kBand[i];
    return row;
}

constexpr const char *kAsGiven = "the filter is computed with the gain as given (0 gives a flat zero response)";
constexpr const char *kPoles = "every coefficient is computed as given; a stage with a pole on or outside the unit circle is refused";
constexpr const char *kSigned32 = "the entries are signed 32-bit: UINT_MAX is -1 in them";
constexpr const char *kAnyShift = "every word shifts either way; 32 bits or more shift every bit out";

// AF_calibration into a response and a shift seeded first and recorded as outputs; false: refused.
bool Calibrate(const af_calib_config &config, const af_calib_params &params, double (&response)[AF_RESPONSE_POINTS],
               int &shift, sweep::Call &c)
{
    for (double &v : response)
        v = 7.5;
    c.output(response, sizeof(response), "response");
    c.output(shift, "iir_shift");
    return AF_calibration(&config, &params, response, &shift) == 0;
}

// The board's IIR cascade in 12-bit words: whether its outputs for an impulse pair and for a pulse,
// 150 samples apart from sample 127, each hold a positive sample (the settling is measured from
// their largest one).
bool EdgesLeavePositiveOutput(const int *param)
{
    for (int entry = 7; entry <= 10; ++entry)
        if (param[entry] < 0 || param[entry] > 31)
            return true; // a shift outside the register's is refused as such
    const auto shifted = [](long long v, int s) { return s > 0 ? (v + (1LL << (s - 1))) >> s : v; };
    const auto saturated = [](long long v) { return std::min<long long>(std::max<long long>(v, -2048), 2047); };
    for (int signal = 0; signal < 2; ++signal) {
        long long w[3][2] = {};
        long long largest = LLONG_MIN;
        for (int n = 0; n < 504; ++n) {
            const double x = signal == 0 ? (n == 127 ? 127.0 : n == 277 ? -127.0 : 0.0) : (n >= 127 && n < 277 ? 31.0 : 0.0);
            const int s0 = param[7];
            long long value = (long long)std::trunc(x * param[0] + (s0 > 0 ? std::ldexp(1.0, s0 - 1) : 0.0)) >> s0;
            for (int k = 0; k < 3; ++k) {
                const long long c1 = param[1 + 2 * k], c2 = param[2 + 2 * k];
                const long long now = saturated(value + ((2 * c1 * w[k][0] + c2 * w[k][1] + 256) >> 9));
                const long long sum = k == 0 ? now - 2 * w[k][0] + w[k][1] : k == 1 ? now - w[k][1] : now + 2 * w[k][0] + w[k][1];
                if (param[11 + k] == 1)
                    value = saturated(shifted(sum, param[8 + k]));
                w[k][1] = w[k][0];
                w[k][0] = now;
            }
            largest = std::max(largest, value);
        }
        if (largest <= 0)
            return false;
    }
    return true;
}

// The largest value of param[entry] from 0 up to which every one leaves a positive output (-1: none).
double LargestShiftWithOutput(af_calib_params params, int entry)
{
    int largest = -1;
    for (int shift = 0; shift <= 31; ++shift) {
        params.param[entry] = shift;
        if (!EdgesLeavePositiveOutput(params.param))
            break;
        largest = shift;
    }
    return largest;
}

// The band-pass cascade with the entries of the row's parameters.
af_calib_params IirParams(const sweep::Args &a)
{
    af_calib_params params{};
    std::memcpy(params.param, kBand, sizeof(kBand));
    params.param[0] = static_cast<int>(a.whole("gain"));
    params.param[1] = static_cast<int>(a.whole("c1"));
    params.param[2] = static_cast<int>(a.whole("c2"));
    params.param[7] = static_cast<int>(a.whole("input shift"));
    params.param[8] = static_cast<int>(a.whole("stage 1 shift"));
    params.param[11] = static_cast<int>(a.whole("stage 1 enable"));
    return params;
}

} // namespace

SWEEP_ROW(calcFocusFilter, "AF_calib_version")
{
    row.noUserData = "writes its fixed version text into the caller's 128-byte buffer";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        char text[128];
        std::memset(text, 'x', sizeof(text));
        c.expect(AF_calib_version(text) == 0, "returns 0");
        c.expect(std::string(text) == "V2.0.0", "the text is V2.0.0");
        return c.accepted();
    };
}

SWEEP_ROW(calcFocusFilter, "AF_calibration")
{
    row.whole("mode", sweep::Kind::Choice, 0).upTo(1).codes({0, 1});
    // The entries the simulator page sets; the others keep the band-pass values. Gains and feedback
    // coefficients are the board's signed 16-bit registers (as16IIRGain), the enables its flags
    // (abIIREn): a shift outside 0 to 31 and a stage with a pole on or outside the unit circle are
    // refused too.
    row.whole("gain", sweep::Kind::Whole, 64).field({"param[0]", "param"}).domain(-32768, 32767)
        .without({"UINT_MAX"}, kSigned32);
    // A stage's feedback 1 - (c1 / 256) z^-1 - (c2 / 512) z^-2 has both poles inside the unit circle:
    // |c2| < 512 and |c1| < 256 - c2 / 2.
    row.whole("c1", sweep::Kind::Whole, 300).field({"param[1]", "param"}).domain(-511, 511)
        .within({"c2"}, "a stable stage with c2", [](const sweep::Args &a) {
            const double most = std::ceil(256.0 - double(a.whole("c2")) / 2.0) - 1.0;
            return sweep::Bounds{-most, most};
        })
        .without({"UINT_MAX"}, kSigned32);
    row.whole("c2", sweep::Kind::Whole, -200).field({"param[2]", "param"}).domain(-511, 511)
        .within({"c1"}, "a stable stage with c1", [](const sweep::Args &a) {
            return sweep::Bounds{-511.0, 511.0 - 2.0 * std::fabs(double(a.whole("c1")))};
        })
        .without({"UINT_MAX"}, kSigned32);
    // The shifts leave a positive sample of the simulated edges, whose settling gives the IIR shift.
    row.whole("input shift", sweep::Kind::Whole, 6).field({"param[7]", "param"}).domain(0, 31)
        .within({"gain"}, "a positive output of the edges", [](const sweep::Args &a) {
            return sweep::Bounds{0, LargestShiftWithOutput(IirParams(a), 7)};
        });
    row.whole("stage 1 shift", sweep::Kind::Whole, 1).field({"param[8]", "param"}).domain(0, 31)
        .within({"gain", "input shift"}, "a positive output of the edges", [](const sweep::Args &a) {
            return sweep::Bounds{0, LargestShiftWithOutput(IirParams(a), 8)};
        });
    row.flag("stage 1 enable", 1).field({"param[11]", "param"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        af_calib_config config{static_cast<int>(a.whole("mode"))};
        const af_calib_params params = IirParams(a);
        static double response[AF_RESPONSE_POINTS];
        int shift = -3;
        if (!Calibrate(config, params, response, shift, c))
            return c.refused();
        // dB below the peak: minus infinity only where a stage's zero sits (frequency 0).
        for (int i = 1; i < AF_RESPONSE_POINTS; ++i)
            c.within(response[i], -1000.0, 1e-9, "response[" + std::to_string(i) + "] in dB");
        c.expect(!std::isnan(response[0]) && response[0] <= 1e-9, "response[0] is a level at or below the peak");
        c.within(shift, 1, 63, "iir_shift");
        c.inField(shift, 8, "iir_shift (u8IIRShift)"); // the tool writes it into the 8-bit IIR shift
        return c.accepted();
    };
}

// The vertical FIR filter: its taps are the board's signed 16-bit registers (as16FIRH).
SWEEP_ROW(calcFocusFilter, "AF_calibration")
{
    row.whole("tap 0", sweep::Kind::Whole, -7).field({"param[0]", "param"}).domain(-32768, 32767)
        .without({"UINT_MAX"}, kSigned32);
    row.whole("tap 4", sweep::Kind::Whole, 3).field({"param[4]", "param"}).domain(-32768, 32767)
        .without({"UINT_MAX"}, kSigned32);
    row.unsweptFields({"mode"}, "1, the FIR filter, whose taps this row sweeps; the IIR filter's row sweeps the mode");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        af_calib_config config{1};
        af_calib_params params{};
        params.param[0] = static_cast<int>(a.whole("tap 0"));
        params.param[1] = 10;
        params.param[2] = -6;
        params.param[4] = static_cast<int>(a.whole("tap 4"));
        static double response[AF_RESPONSE_POINTS];
        int shift = -3;
        if (!Calibrate(config, params, response, shift, c))
            return c.refused();
        for (int i = 0; i < AF_RESPONSE_POINTS; ++i)
            c.expect(!std::isnan(response[i]) && response[i] <= 1e-9, "response[" + std::to_string(i) + "] at or below the peak");
        c.expect(shift == 2, "iir_shift 2");
        return c.accepted();
    };
}

SWEEP_ROW(calcFocusFilter, "freqz")
{
    constexpr const char *kAnyCoefficient =
        "a rational transfer function of finite coefficients has a response; a pole on the unit circle gives none";
    row.real("b0", sweep::Kind::Real, 1.0).field({"b"}).anyValue(kAnyCoefficient);
    row.real("a1", sweep::Kind::Real, -0.5).field({"a"}).anyValue(kAnyCoefficient);
    // Points of the response: none up to 2^20.
    row.whole("n", sweep::Kind::Count, 64).domain(0, 1 << 20);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const auto [h, w] = freqz(Row2(a.real("b0"), 0.5), Row2(1.0, a.real("a1")), static_cast<int>(a.whole("n")));
        const long long n = a.whole("n");
        if (h.rows() == 0 && n != 0)
            return c.refused("freqz gives no response for b, a or n (a pole on the unit circle, no number, too many)");
        c.expect(h.rows() == std::max(0LL, n) && w.rows() == h.rows(), "n rows");
        for (Eigen::Index i = 0; i < h.rows(); ++i) {
            c.finite(std::abs(h(i, 0)), "|h|");
            c.within(w(i, 0), 0.0, M_PI, "w");
        }
        return c.accepted();
    };
}

SWEEP_ROW(calcFocusFilter, "poly_val")
{
    // IEEE arithmetic: a coefficient or a frequency that is no number gives no number, as any sum.
    constexpr const char *kIeee = "it has no failure result: a value that is no number gives none, as any sum";
    row.real("p0", sweep::Kind::Real, 1.0).field({"p"}).without({"NaN", "+inf", "-inf"}, kIeee)
        .anyValue("a polynomial has a value at every frequency");
    row.real("w", sweep::Kind::Angle, 0.5).without({"NaN", "+inf", "-inf"}, kIeee)
        .anyValue("a polynomial has a value at every frequency");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::complex<double> v = poly_val(Row2(a.real("p0"), 2.0), a.real("w"));
        c.finite(v.real(), "real part");
        c.finite(v.imag(), "imaginary part");
        return c.accepted();
    };
}

SWEEP_ROW(calcFocusFilter, "AF_IIR_Biquad_Direct_2")
{
    row.real("x", sweep::Kind::Real, 100.0)
        .anyValue("the input scaling truncates a sample to a 32-bit word and the stages saturate; one that is no number is refused");
    row.whole("gain", sweep::Kind::Whole, 64).field({"params"}).anyValue(kAsGiven);
    // The fixed-point word of 1 to 32 bits.
    row.whole("bits", sweep::Kind::BitDepth, 12).domain(1, 32);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Eigen::RowVectorXd x = Eigen::RowVectorXd::Zero(32);
        x[3] = a.real("x");
        x[10] = -a.real("x");
        Eigen::RowVectorXi params = BandRow();
        params[0] = static_cast<int>(a.whole("gain"));
        const auto [y, counts] = AF_IIR_Biquad_Direct_2(x, params, static_cast<int>(a.whole("bits")));
        if (y.size() == 0)
            return c.refused("AF_IIR_Biquad_Direct_2 gives no output for an x that is no number or bits outside 1 to 32");
        c.expect(y.cols() == 32 && counts.cols() == 9, "1 x 32 output, 1 x 9 counts");
        for (Eigen::Index i = 0; i < y.cols(); ++i)
            c.within(y(0, i), -2147483648.0, 2147483647.0, "y");
        for (Eigen::Index i = 0; i < counts.cols(); ++i)
            c.within(counts(0, i), 0.0, 32.0, "overflow count");
        return c.accepted();
    };
}

SWEEP_ROW(calcFocusFilter, "AF_IIR_Biquad_Direct_2_Freq")
{
    row.whole("gain", sweep::Kind::Whole, 64).field({"params"}).anyValue(kAsGiven);
    row.whole("c1", sweep::Kind::Whole, 300).field({"params"}).anyValue(kPoles);
    row.whole("stage 1 shift", sweep::Kind::Whole, 1).field({"params"})
        .anyValue("the ideal response divides by 2 to the shift's power, for every shift");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Eigen::RowVectorXi params = BandRow();
        params[0] = static_cast<int>(a.whole("gain"));
        params[1] = static_cast<int>(a.whole("c1"));
        params[8] = static_cast<int>(a.whole("stage 1 shift"));
        const auto [h, w] = AF_IIR_Biquad_Direct_2_Freq(params);
        if (h.rows() == 0)
            return c.refused("AF_IIR_Biquad_Direct_2_Freq gives no response for params with a pole on the circle");
        c.expect(h.rows() == AF_RESPONSE_POINTS, "4096 rows");
        for (Eigen::Index i = 0; i < h.rows(); ++i)
            c.finite(std::abs(h(i, 0)), "|h|");
        return c.accepted();
    };
}

SWEEP_ROW(calcFocusFilter, "cumsum")
{
    // IEEE arithmetic: a value that is no number makes the sums after it none, as any sum.
    row.real("m0", sweep::Kind::Real, 0.25).field({"m"})
        .without({"NaN", "+inf", "-inf"}, "it has no failure result: a value that is no number makes the sums after it none")
        .anyValue("every row of numbers has its running sums");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Eigen::MatrixXd m(1, 3);
        m << a.real("m0"), 1.0, -1.0;
        const Eigen::MatrixXd sums = cumsum(m);
        c.expect(sums.rows() == 1 && sums.cols() == 3, "1 x 3");
        c.expect(sums(0, 0) == a.real("m0") && sums(0, 2) == sums(0, 1) - 1.0, "running sums");
        return c.accepted();
    };
}

SWEEP_ROW(calcFocusFilter, "median")
{
    for (const char *name : {"a", "b", "c"})
        row.whole(name, sweep::Kind::Whole, name[0] == 'a' ? 3 : name[0] == 'b' ? -7 : 12)
            .anyValue("any three integers have a middle one");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const int x = static_cast<int>(a.whole("a")), y = static_cast<int>(a.whole("b")), z = static_cast<int>(a.whole("c"));
        const int m = median(x, y, z);
        c.expect((m == x || m == y || m == z) && m >= std::min({x, y, z}) && m <= std::max({x, y, z}),
                 "one of the three, between the others");
        return c.accepted();
    };
}

SWEEP_ROW(calcFocusFilter, "bitshift")
{
    row.whole("a", sweep::Kind::Whole, 5).anyValue(kAnyShift);
    row.whole("n", sweep::Kind::Whole, 3).anyValue(kAnyShift);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const int x = static_cast<int>(a.whole("a")), n = static_cast<int>(a.whole("n"));
        const int v = bitshift(x, n);
        if (n >= 0 && n < 32)
            c.expect(v == static_cast<int32_t>(static_cast<uint32_t>(x) << n), "a << n in 32 bits");
        else if (n < 0 && n > -32)
            c.expect(v == (x >> -n), "a >> -n");
        else
            c.expect(v == (n > 0 ? 0 : (x < 0 ? -1 : 0)), "all bits shifted out");
        return c.accepted();
    };
}

SWEEP_ROW(calcFocusFilter, "SignedBitShift")
{
    row.whole("a", sweep::Kind::Whole, -40).anyValue(kAnyShift);
    row.whole("n", sweep::Kind::Whole, -2).anyValue(kAnyShift);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const int x = static_cast<int>(a.whole("a")), n = static_cast<int>(a.whole("n"));
        c.expect(SignedBitShift(x, n) == bitshift(x, n), "the same as bitshift");
        return c.accepted();
    };
}
