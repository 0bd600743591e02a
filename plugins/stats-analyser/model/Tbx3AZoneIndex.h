#pragma once

#include <QtGlobal>

#include <initializer_list>
#include <limits>

namespace TUNEBENCH {

// An element index as a sum of products of whole numbers (channel + b * column + b * columns * row
// ...), whose dimensions come from the table and the board: -1, which names no element, once a
// product or the sum leaves 64 bits.
inline qint64 ZoneIndex(std::initializer_list<std::initializer_list<qint64>> terms)
{
    qint64 sum = 0;
    for (const std::initializer_list<qint64> &term : terms) {
        qint64 product = 1;
        for (const qint64 factor : term) {
            if (__builtin_mul_overflow(product, factor, &product))
                return -1;
        }
        if (__builtin_add_overflow(sum, product, &sum))
            return -1;
    }
    return sum;
}

// An element index as an int; -1 where no int holds it.
inline int IntIndex(qint64 index)
{
    return index >= 0 && index <= std::numeric_limits<int>::max() ? int(index) : -1;
}

// A count of zones as the product of two dimensions; 0 (no zones) where no int holds it.
inline int ZoneCount(qint64 first, qint64 second)
{
    const int count = IntIndex(ZoneIndex({{first, second}}));
    return count < 0 ? 0 : count;
}

} // namespace TUNEBENCH
