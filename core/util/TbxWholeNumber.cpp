#include "util/TbxWholeNumber.h"

#include <algorithm>
#include <cmath>

int TbxWholeNumber::TruncIn(double value, int lo, int hi)
{
    if (std::isnan(value))
        return std::clamp(0, lo, hi);
    return static_cast<int>(std::clamp(std::trunc(value), double(lo), double(hi)));
}
