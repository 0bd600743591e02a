#pragma once

/* Hue, saturation and luma matrices in RGB and the white-preserving CCM adjustment. */

#include <Eigen/Dense>

namespace ccmcalib {

/* M^-1 * H(h, s, v) * M: M takes RGB to luma and two chroma components (Y, I, Q); H turns the
 * (I, Q) plane by hueDegrees (from I towards Q), scales chroma by s * v and luma by v. Every
 * row of the result sums to v. */
Eigen::MatrixXd gen_ccm(double hueDegrees, double saturation, double luma);

/* Divides every row of m by its sum; a row summing to 0 (within rounding of its elements) or to
 * a non-finite value is left as it is. */
void NormaliseRows(Eigen::MatrixXd &m);

/* The CCM in (9 doubles, row by row) with its rows normalised, adjusted on its output side by
 * gen_ccm(20 * hue - 20, saturation, 1) and normalised again, into out. in is read completely
 * before out is written, so both may be one array. */
void ManualAdjust(const double *in, double *out, double hue, double saturation);

} // namespace ccmcalib
