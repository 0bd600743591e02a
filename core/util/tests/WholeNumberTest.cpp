// Whole numbers from doubles: truncated toward zero and limited, with no undefined conversion for
// NaN, infinities or values past the int range.

#include "util/TbxWholeNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

TEST(WholeNumber, TruncatesAndLimitsEveryDouble)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int lo, hi, expected;
    } cases[] = {
        {2.9, 0, 10, 2},          {-2.9, -10, 10, -2},    {-0.7, 0, 10, 0},       {10.99, 0, 10, 10},
        {1e300, 0, 4095, 4095},   {-1e300, 0, 4095, 0},   {kInf, 0, 255, 255},    {-kInf, 0, 255, 0},
        {kNaN, 0, 255, 0},        {kNaN, 5, 9, 5},        {kNaN, -9, -5, -5},     {3e9, INT_MIN, INT_MAX, INT_MAX},
        {-3e9, INT_MIN, INT_MAX, INT_MIN}, {2147483647.9, INT_MIN, INT_MAX, INT_MAX},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TbxWholeNumber::TruncIn(c.value, c.lo, c.hi), c.expected) << c.value << " in " << c.lo << ".." << c.hi;
}
