#pragma once

/* Integer helpers of the fixed-point lens models. */

#include <cmath>
#include <cstdint>
#include <limits>

namespace camgeom {

/* sign(v) x ((|v| + 2^(s-1)) >> s): a right shift rounding half away from zero. A shift of 0 or
 * below leaves v as it is or scales it up. */
inline int64_t Rnd(int64_t v, int s)
{
    if (s <= 0)
        return s == 0 ? v : v * (int64_t(1) << -s);
    const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    const int64_t shifted = static_cast<int64_t>((magnitude + (uint64_t(1) << (s - 1))) >> s);
    return v < 0 ? -shifted : shifted;
}

inline int64_t Clamp(int64_t v, int64_t lo, int64_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

/* The value truncated towards zero into int64; out-of-range values saturate and NaN gives 0. */
inline int64_t TruncToI64(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9.2233720368547758e18)
        return std::numeric_limits<int64_t>::max();
    if (v <= -9.2233720368547758e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

/* The value truncated towards zero into int32; out-of-range values saturate and NaN gives 0. */
inline int32_t TruncToI32(double v)
{
    return static_cast<int32_t>(Clamp(TruncToI64(v), INT32_MIN, INT32_MAX));
}

/* Rounded to the nearest integer with halves away from zero, saturating into int32. */
inline int32_t RoundToI32(double v)
{
    return TruncToI32(std::round(v));
}

} // namespace camgeom
