// Whole numbers from doubles: truncated toward zero and limited, with no undefined conversion for
// NaN, infinities or values past the int range.

#include "util/TbxWholeNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

// TruncIn first cuts toward zero and then limits to lo..hi, both included: 10.99 in 0..10 gives
// 10, and -0.7 gives 0. NaN gives the number in the range that is nearest to 0, so 5 in 5..9 and
// -5 in -9..-5.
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
        EXPECT_EQ(TbxWholeNumber::TruncIn(c.value, c.lo, c.hi), c.expected)
            << c.value << " in " << c.lo << ".." << c.hi;
    // Trunc is the same with the whole int range as limits, where NaN gives 0.
    const struct {
        double value;
        int expected;
    } whole[] = {{2.9, 2}, {-2.9, -2}, {3e9, INT_MAX}, {-3e9, INT_MIN}, {kInf, INT_MAX}, {-kInf, INT_MIN}, {kNaN, 0}};
    for (const auto &c : whole)
        EXPECT_EQ(TbxWholeNumber::Trunc(c.value), c.expected) << c.value;
}

TEST(WholeNumber, TruncatesToAnIntOrFallsBackAndToAWideNumberOrSaturates)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    // narrow is the TruncOr result with -1 as fallback, and wide the TruncWide result. The fit is
    // judged after truncation: -2147483648.5 still becomes INT_MIN, while 2147483648.0 falls back.
    // 9007199254740993 has no double of its own and is already 9007199254740992 when passed.
    // 9223372036854775808.0 is one past the qint64 maximum and saturates. NaN gives the fallback
    // and a wide 0.
    const struct {
        double value;
        int narrow;
        qint64 wide;
    } cases[] = {
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {2147483647.9, INT_MAX, 2147483647},
        {-2147483648.5, INT_MIN, -2147483648LL},
        {2147483648.0, -1, 2147483648LL},
        {-2147483649.0, -1, -2147483649LL},
        {4e9, -1, 4000000000LL},
        {9007199254740993.0, -1, 9007199254740992LL},
        {-9223372036854775808.0, -1, kMin},
        {9223372036854775808.0, -1, kMax},
        {1e300, -1, kMax},
        {-1e300, -1, kMin},
        {kInf, -1, kMax},
        {-kInf, -1, kMin},
        {kNaN, -1, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TbxWholeNumber::TruncOr(c.value, -1), c.narrow) << c.value;
        // -1 doubles as the mark for "does not fit", so a row whose true result is -1 cannot be
        // added to this table.
        EXPECT_EQ(TbxWholeNumber::TruncFitsInt(c.value), c.narrow != -1) << c.value;
        EXPECT_EQ(TbxWholeNumber::TruncWide(c.value), c.wide) << c.value;
    }
}
