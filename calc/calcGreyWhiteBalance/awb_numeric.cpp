/*
 * Numeric helpers: an ordering of integer pairs and rounding to 32 bits with its range test.
 */
#include "awb_numeric.h"

#include <cmath>
#include <limits>

namespace greywb {

// Orders by the first entry, then the second; both vectors need at least two.
bool cmp(const std::vector<int> &a, const std::vector<int> &b)
{
    if (a[0] != b[0])
        return a[0] < b[0];
    return a[1] < b[1];
}

int32_t round_double(double x)
{
    // Halves go away from zero: 2.5 gives 3, -2.5 gives -3.
    if (x > 0)
        return static_cast<int32_t>(x + 0.5);
    return static_cast<int32_t>(x - 0.5);
}

bool fits_round_double(double x)
{
    // The truncation of x +- 0.5 must lie strictly inside (min - 1, max + 1).
    const double low = static_cast<double>(std::numeric_limits<int32_t>::min()) - 0.5;
    const double high = static_cast<double>(std::numeric_limits<int32_t>::max()) + 0.5;
    // Must hold before round_double is called, whose cast is undefined outside this range.
    return std::isfinite(x) && x > low && x < high;
}

} // namespace greywb
