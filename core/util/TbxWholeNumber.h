#pragma once

#include "TbxCoreExport.h"

#include <QtGlobal>

// A computed or read double made an integer without an out-of-range conversion: a NaN passes
// std::clamp, and a value past the integer's range makes the conversion undefined.
class TBXCORE_EXPORT TbxWholeNumber
{
public:
    // The whole part of value (toward zero) limited to lo..hi; 0 (limited to lo..hi) for a NaN.
    static int TruncIn(double value, int lo, int hi);
    // The whole part of value (toward zero) limited to the int range; 0 for a NaN.
    static int Trunc(double value);
    // The whole part of value (toward zero) when an int holds it; fallback for a NaN, an infinity
    // or a value past the int range.
    static int TruncOr(double value, int fallback);
    // Whether the whole part of value (toward zero) is an int: false for a NaN and infinities.
    static bool TruncFitsInt(double value);
    // The whole part of value (toward zero) limited to the qint64 range; 0 for a NaN.
    static qint64 TruncWide(double value);
};
