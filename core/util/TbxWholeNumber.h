#pragma once

#include "TbxCoreExport.h"

// A computed or read double made an int without an out-of-range conversion: a NaN passes
// std::clamp, and a value past the int range makes int() undefined.
class TBXCORE_EXPORT TbxWholeNumber
{
public:
    // The whole part of value (toward zero) limited to lo..hi; 0 (limited to lo..hi) for a NaN.
    static int TruncIn(double value, int lo, int hi);
};
