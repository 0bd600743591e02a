/*
 * Pins down how the number and token helpers treat awkward text: they read the number at the
 * start, give 0 if there is none and hold integers within the range of int.
 */
#include "interface/text_numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

using namespace panocalib;

TEST(TextNumbers, LeadingDoubleTakesTheLongestDecimalNumber)
{
    // An exponent without digits is not part of the number, so "1e+" gives 1. Words such as inf
    // and nan and the hexadecimal prefix are not accepted, yet a decimal number too large for
    // double still becomes infinity.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"1920px", 1920.0}, {"abc", 0.0},     {"", 0.0},          {"-1.5e3x", -1500.0}, {"+2", 2.0},
        {".5", 0.5},        {"5.", 5.0},      {"1e", 1.0},        {"1e+", 1.0},         {"2E-2", 0.02},
        {"-", 0.0},         {"+-1", 0.0},     {".", 0.0},         {"inf", 0.0},         {"nan", 0.0},
        {"0x10", 0.0},      {"1,5", 1.0},     {"=0", 0.0},        {"1e999", inf},       {"-1e999", -inf},
        {"1e-999", 0.0},    {"3.14159265358979311600", 3.141592653589793},
    };
    for (const auto &c : cases)
        EXPECT_EQ(leading_double(c.text), c.value) << c.text;
}

TEST(TextNumbers, LeadingIntStopsAtTheFirstNonDigit)
{
    EXPECT_EQ(leading_int("12.7"), 12);
    EXPECT_EQ(leading_int("-3x"), -3);
    EXPECT_EQ(leading_int("+4"), 4);
    EXPECT_EQ(leading_int("x4"), 0);
    // An exponent is not read here: "1e3" gives 1, where leading_double would give 1000. Values
    // beyond int saturate instead of wrapping.
    EXPECT_EQ(leading_int("1e3"), 1);
    EXPECT_EQ(leading_int("99999999999"), INT_MAX);
    EXPECT_EQ(leading_int("-99999999999"), INT_MIN);
}

TEST(TextNumbers, TruncationHoldsIntRange)
{
    EXPECT_EQ(truncate_to_int(190.9), 190);
    EXPECT_EQ(truncate_to_int(-2.7), -2);
    // Converting an out-of-range double or a NaN to int is undefined in C++, so these inputs need
    // an answer of their own before the cast.
    EXPECT_EQ(truncate_to_int(1e300), INT_MAX);
    EXPECT_EQ(truncate_to_int(-std::numeric_limits<double>::infinity()), INT_MIN);
    EXPECT_EQ(truncate_to_int(std::nan("")), 0);
}

TEST(TextNumbers, TokensSplitAtBlanksTabsAndCarriageReturns)
{
    // The tokens are string views; the literal they are split from outlives them. Runs of
    // separators, also at either end, yield no empty tokens.
    const std::vector<std::string_view> tokens = split_tokens("  Width:800\tHeight:600 \r");
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0], "Width:800");
    EXPECT_EQ(tokens[1], "Height:600");
    EXPECT_TRUE(split_tokens(" \t\r").empty());
}
