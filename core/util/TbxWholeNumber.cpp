#include "util/TbxWholeNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

int TbxWholeNumber::TruncIn(double value, int lo, int hi)
{
    // Limited as an integer: no floating clamp, which would let a NaN through.
    return static_cast<int>(std::clamp(TruncWide(value), qint64(lo), qint64(hi)));
}

int TbxWholeNumber::Trunc(double value)
{
    return TruncIn(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

bool TbxWholeNumber::TruncFitsInt(double value)
{
    // False for a NaN as well.
    return value > double(std::numeric_limits<int>::min()) - 1.0
           && value < double(std::numeric_limits<int>::max()) + 1.0;
}

int TbxWholeNumber::TruncOr(double value, int fallback)
{
    return TruncFitsInt(value) ? static_cast<int>(value) : fallback;
}

qint64 TbxWholeNumber::TruncWide(double value)
{
    if (std::isnan(value))
        return 0;
    // -2^63 is a double exactly; 2^63 - 1 is not, so every double from 2^63 up saturates.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}
