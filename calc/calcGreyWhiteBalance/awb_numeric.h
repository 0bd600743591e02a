#pragma once

/* Ordering and rounding rules of the white-balance calibration (internal). */

#include <cstdint>
#include <vector>

namespace greywb {

/* Key-light order: true when a[0] < b[0], or a[0] == b[0] and a[1] < b[1]. Both vectors hold
 * (temperature, position). */
bool cmp(const std::vector<int> &a, const std::vector<int> &b);

/* Rounds half away from zero. x must lie within the 32-bit range. */
int32_t round_double(double x);

/* True when round_double(x) is defined: x finite and its rounding inside the 32-bit range. */
bool fits_round_double(double x);

} // namespace greywb
