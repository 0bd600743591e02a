#pragma once

/* The auto-focus statistics filters: the magnitude responses of the horizontal IIR cascade and
 * the vertical FIR filter, and the IIR shift the board needs with the IIR coefficients. */

#include "CalcFocusFilterExport.h"

#define AF_RESPONSE_POINTS 4096
#define AF_PARAM_COUNT 14

#ifdef __cplusplus
extern "C" {
#endif

/* mode 0: the horizontal IIR filter; 1: the vertical FIR filter. */
typedef struct af_calib_config {
    int mode;
} af_calib_config;

/* IIR (mode 0): g0, c1 .. c6, s0, s1 .. s3, the enables of stages 1 .. 3 (1 is on).
 * FIR (mode 1): the taps t0 .. t13. */
typedef struct af_calib_params {
    int param[AF_PARAM_COUNT];
} af_calib_params;

/* Writes the version text into buf (128 bytes); 0, or -1 for a null buffer. */
CALC_FOCUS_FILTER_EXPORT int AF_calib_version(char *buf);

/* Fills response (AF_RESPONSE_POINTS doubles, dB, 0 at the peak, minus infinity at a zero) and the
 * IIR shift. Returns 0; 1, leaving both untouched, for another mode, a shift outside 0 .. 31, an
 * enabled IIR stage with a pole on or outside the unit circle, a response without a finite peak or
 * with a value that is not a number, or a simulated output without a positive maximum. */
CALC_FOCUS_FILTER_EXPORT int AF_calibration(const af_calib_config *config, const af_calib_params *params,
                                            double *response, int *iir_shift);

#ifdef __cplusplus
}

#include <Eigen/Dense>

#include <complex>
#include <utility>

/* The response of b / a at n frequencies i * pi / n: the complex column and the frequencies. Both
 * come back empty for more than 2^20 frequencies, no denominator, or a value that is not finite (a
 * pole on the unit circle, coefficients that are no numbers). */
CALC_FOCUS_FILTER_EXPORT std::pair<Eigen::MatrixXcd, Eigen::MatrixXd> freqz(Eigen::RowVectorXd b,
                                                                            Eigen::RowVectorXd a, int n);
/* The sum of p[k] e^(-j w k). */
CALC_FOCUS_FILTER_EXPORT std::complex<double> poly_val(Eigen::RowVectorXd p, double w);
/* The fixed-point cascade over x in words of bits bits: the 1 x N output and the 1 x 9 overflow
 * counts (accumulator and output of each stage). An x with a sample that is not finite, or a word
 * of other than 1 to 32 bits, gives an empty output. */
CALC_FOCUS_FILTER_EXPORT std::pair<Eigen::MatrixXd, Eigen::MatrixXd> AF_IIR_Biquad_Direct_2(Eigen::RowVectorXd x,
                                                                                            Eigen::RowVectorXi params,
                                                                                            int bits);
/* The floating-point response of the cascade at AF_RESPONSE_POINTS frequencies; empty when a stage
 * that is on has no finite response. */
CALC_FOCUS_FILTER_EXPORT std::pair<Eigen::MatrixXcd, Eigen::MatrixXd> AF_IIR_Biquad_Direct_2_Freq(
    Eigen::RowVectorXi params);
/* The running sum along a one-row matrix; other matrices come back unchanged. */
CALC_FOCUS_FILTER_EXPORT Eigen::MatrixXd cumsum(Eigen::MatrixXd m);
CALC_FOCUS_FILTER_EXPORT int median(int a, int b, int c);
/* a shifted left by n, or right (arithmetically) by -n. */
CALC_FOCUS_FILTER_EXPORT int bitshift(int a, int n);
CALC_FOCUS_FILTER_EXPORT int SignedBitShift(int a, int n);

#endif
