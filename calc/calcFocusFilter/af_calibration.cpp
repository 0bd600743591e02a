/*
 * Computes the normalised dB response of the IIR cascade or the FIR filter, and for the IIR also a
 * shift taken from how quickly its simulated output settles. AF_calibration copies the parameters
 * and branches on the mode. The IIR path checks registers, flags, shifts and stability before it
 * evaluates the floating-point response and runs the fixed-point cascade on two test signals. Both
 * paths normalise through WriteResponse. Results gather in local variables and reach the caller
 * after the last check has passed, so a refusal leaves the caller's buffers untouched.
 */
#include "af_calib.h"

#include "boundscheck.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <new>
#include <vector>

namespace {

// Must reach past the second edge and its window: 277 + 150 = 427 samples.
constexpr int SIGNAL_LENGTH = 504;
constexpr int FIRST_EDGE = 127;
constexpr int SECOND_EDGE = 277;
// Equals the distance between the edges, so the first window, samples 127 to 276, stops just
// before the second edge.
constexpr int WINDOW = 150;
constexpr int WORD_BITS = 12;
constexpr int MAX_IIR_SHIFT = 63;
constexpr int FIR_IIR_SHIFT = 2;
// Scales all taps alike, so it cancels when the response is divided by its peak.
constexpr int FIR_TAP_DIVISOR = 4;
constexpr int SHIFT_ENTRIES[] = {7, 8, 9, 10};
constexpr int STAGES = 3;
// The 14 parameters split into entries 0 to 6 (gains), 7 to 10 (shifts) and 11 to 13 (enables).
constexpr int ENABLES = 11;
constexpr int GAINS = 7;
// The board's gain and tap registers are signed 16-bit fields (as16IIRGain, as16FIRH).
constexpr int REGISTER_LOWEST = -32768;
constexpr int REGISTER_HIGHEST = 32767;

// Entries from..to - 1 within the board's signed 16-bit register.
bool InRegister(const af_calib_params &params, int from, int to, const char *what)
{
    for (int entry = from; entry < to; ++entry) {
        if (params.param[entry] < REGISTER_LOWEST || params.param[entry] > REGISTER_HIGHEST) {
            printf("AF_calibration: the %s param[%d] = %d is outside the register's %d..%d\n", what, entry,
                   params.param[entry], REGISTER_LOWEST, REGISTER_HIGHEST);
            return false;
        }
    }
    return true;
}

// Each stage's enable is a flag: 0 (off) or 1 (on).
bool EnablesAreFlags(const af_calib_params &params)
{
    // Has to pass before StagesAreStable, which examines stages whose enable equals 1 and would
    // skip one set to 2.
    for (int entry = ENABLES; entry < ENABLES + STAGES; ++entry) {
        if (params.param[entry] != 0 && params.param[entry] != 1) {
            printf("AF_calibration: the enable param[%d] = %d is neither 0 nor 1\n", entry, params.param[entry]);
            return false;
        }
    }
    return true;
}

// Where the settled energy after the two edges splits in halves; false when the output has no
// positive maximum to measure against.
bool SettlingIndex(const Eigen::MatrixXd &y, int &index)
{
    // The signed maximum, not the largest magnitude: an output that is empty or nowhere above zero
    // is refused, and dividing by m stays valid.
    const double m = y.size() > 0 ? y.maxCoeff() : 0.0;
    if (!(m > 0))
        return false;
    std::vector<double> c(WINDOW);
    for (int i = 0; i < WINDOW; ++i)
        c[size_t(i)] = (std::abs(y(0, FIRST_EDGE + i)) / m + std::abs(y(0, SECOND_EDGE + i)) / m) / 2;
    Eigen::MatrixXd e(1, WINDOW);
    double total = 0;
    for (int i = 0; i < WINDOW; ++i) {
        // The window's last value serves as the settled floor. Differences below it become 0,
        // since a negative base to the power 1.5 is not a number; the power gives large samples
        // more weight.
        e(0, i) = std::pow(std::max(c[size_t(i)] - c[WINDOW - 1], 0.0), 1.5);
        total += e(0, i);
    }
    const Eigen::MatrixXd running = cumsum(e);
    index = 0;
    double smallest = 0;
    for (int i = 0; i < WINDOW; ++i) {
        // The difference between the energy up to and including i and the energy after it. For
        // energies 4, 3, 2, 1 the differences are 2, 4, 8, 10, so the index is 0. A tie keeps the
        // earliest index, and a window without energy gives 0.
        const double q = std::abs(running(0, i) - (total - running(0, i)));
        if (i == 0 || q < smallest) {
            smallest = q;
            index = i;
        }
    }
    return true;
}

// Divides by the peak and writes dB; false for a response without a finite positive peak or with
// a value that is not a number (a pole cancelled by a zero). A true zero stays minus infinity.
bool WriteResponse(const Eigen::MatrixXcd &h, std::vector<double> &response)
{
    double peak = 0;
    for (Eigen::Index i = 0; i < h.rows(); ++i) {
        const double magnitude = std::abs(h(i, 0));
        if (!std::isfinite(magnitude))
            return false;
        peak = std::max(peak, magnitude);
    }
    // An empty matrix, which is how a failed evaluation comes back, leaves the peak at 0 and is
    // refused here.
    if (!(peak > 0) || h.rows() < AF_RESPONSE_POINTS)
        return false;
    response.resize(AF_RESPONSE_POINTS);
    // The peak maps to 0 dB and half of it to about -6.02 dB.
    for (int i = 0; i < AF_RESPONSE_POINTS; ++i)
        response[size_t(i)] = 20.0 * std::log10(std::abs(h(i, 0) / peak));
    return true;
}

// Both poles of 1 - (c1 / 256) z^-1 - (c2 / 512) z^-2 strictly inside the unit circle.
bool StageIsStable(int c1, int c2)
{
    const double a1 = -double(c1) / 256.0;
    const double a2 = -double(c2) / 512.0;
    // The stability triangle of a second-order denominator 1 + a1 z^-1 + a2 z^-2. With c1 = 256
    // and c2 = 0, a1 is -1 and the test 1 < 1 fails: the pole lies on the circle at z = 1. With c1
    // = 400 and c2 = -300, 1.5625 < 1.5859 passes.
    return std::fabs(a2) < 1.0 && std::fabs(a1) < 1.0 + a2;
}

// Every stage that is on has a stable feedback; a pole on or outside the unit circle has no
// finite response to show.
bool StagesAreStable(const af_calib_params &params)
{
    for (int s = 0; s < STAGES; ++s) {
        const int c1 = params.param[1 + 2 * s];
        const int c2 = params.param[2 + 2 * s];
        if (params.param[ENABLES + s] == 1 && !StageIsStable(c1, c2)) {
            printf("AF_calibration: stage %d (param[%d] = %d, param[%d] = %d) has a pole on or outside the unit "
                   "circle\n",
                   s + 1, 1 + 2 * s, c1, 2 + 2 * s, c2);
            return false;
        }
    }
    return true;
}

bool CalibrateIir(const af_calib_params &params, std::vector<double> &response, int &shift)
{
    if (!InRegister(params, 0, GAINS, "gain") || !EnablesAreFlags(params))
        return false;
    for (int entry : SHIFT_ENTRIES) {
        if (params.param[entry] < 0 || params.param[entry] > 31) {
            printf("AF_calibration: the shift param[%d] = %d is outside 0..31\n", entry, params.param[entry]);
            return false;
        }
    }
    if (!StagesAreStable(params))
        return false;
    Eigen::RowVectorXi row(AF_PARAM_COUNT);
    for (int i = 0; i < AF_PARAM_COUNT; ++i)
        row[i] = params.param[i];
    if (!WriteResponse(AF_IIR_Biquad_Direct_2_Freq(row).first, response)) {
        printf("AF_calibration: the response has no finite positive peak (gain param[0] = %d, input shift "
               "param[7] = %d)\n",
               params.param[0], params.param[7]);
        return false;
    }
    Eigen::RowVectorXd impulses = Eigen::RowVectorXd::Zero(SIGNAL_LENGTH);
    impulses[FIRST_EDGE] = 127;
    impulses[SECOND_EDGE] = -127;
    Eigen::RowVectorXd pulse = Eigen::RowVectorXd::Zero(SIGNAL_LENGTH);
    // A step up at sample 127 and down at 277, the same positions as the impulses, so
    // SettlingIndex can use the same windows for both signals.
    pulse.segment(FIRST_EDGE, SECOND_EDGE - FIRST_EDGE).setConstant(31);
    int k1 = 0;
    int k2 = 0;
    if (!SettlingIndex(AF_IIR_Biquad_Direct_2(impulses, row, WORD_BITS).first, k1) ||
        !SettlingIndex(AF_IIR_Biquad_Direct_2(pulse, row, WORD_BITS).first, k2)) {
        printf("AF_calibration: the simulated output has no positive maximum (gain param[0] = %d, input shift "
               "param[7] = %d)\n",
               params.param[0], params.param[7]);
        return false;
    }
    // The faster settling decides, counted in samples from 1: indices 9 and 14 give 10. The result
    // lies in 1 to 63.
    shift = std::min({k1 + 1, MAX_IIR_SHIFT, k2 + 1});
    return true;
}

bool CalibrateFir(const af_calib_params &params, std::vector<double> &response)
{
    if (!InRegister(params, 0, AF_PARAM_COUNT, "tap"))
        return false;
    Eigen::RowVectorXd b(AF_PARAM_COUNT);
    for (int i = 0; i < AF_PARAM_COUNT; ++i)
        b[i] = double(params.param[i]) / FIR_TAP_DIVISOR;
    // A denominator of 1 means no feedback, so no stability check is needed.
    Eigen::RowVectorXd a(1);
    a << 1.0;
    // With the taps in range this fails when all 14 are 0.
    if (WriteResponse(freqz(b, a, AF_RESPONSE_POINTS).first, response))
        return true;
    printf("AF_calibration: the FIR taps param[0..13] give no response with a positive peak\n");
    return false;
}

} // namespace

extern "C" int AF_calib_version(char *buf)
{
    if (!buf)
        return -1;
    // The size is fixed at 128, so a caller's shorter buffer would go unnoticed.
    return snprintf_s(buf, 128, 127, "%s", "V2.0.0") < 0 ? -1 : 0;
}

extern "C" int AF_calibration(const af_calib_config *config, const af_calib_params *params, double *response,
                              int *iir_shift)
{
    if (!config || !params || !response || !iir_shift)
        return 1;
    // The parameters are copied first: the caller may reuse its record meanwhile.
    const af_calib_params copy = *params;
    std::vector<double> computed;
    int shift = 0;
    // An exception must not cross the C interface, so a failed allocation becomes return code 1.
    try {
        if (config->mode == 0) {
            if (!CalibrateIir(copy, computed, shift))
                return 1;
        } else if (config->mode == 1) {
            if (!CalibrateFir(copy, computed))
                return 1;
            shift = FIR_IIR_SHIFT;
        } else {
            printf("AF_calibration: mode %d is neither 0 (IIR) nor 1 (FIR)\n", config->mode);
            return 1;
        }
    } catch (const std::bad_alloc &) {
        printf("AF_calibration: no memory for the response\n");
        return 1;
    }
    // Either path has filled computed with AF_RESPONSE_POINTS values by now, and response must
    // have room for them all.
    std::copy(computed.begin(), computed.end(), response);
    *iir_shift = shift;
    return 0;
}
