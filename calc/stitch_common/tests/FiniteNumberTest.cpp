/*
 * Runs tables of spellings through read_finite_number and read_whole_number, checking both the
 * returned flag and the target. The target starts each row at a value that no row expects, which
 * shows whether a refused text left it alone.
 */
#include "finite_number.h"

#include <gtest/gtest.h>

#include <climits>

using namespace stitchcommon;

namespace {

constexpr double kUntouched = -7.25;

TEST(FiniteNumber, SpellingsOfDecimals)
{
    struct Case {
        const char *text;
        bool read;
        double value;
    };
    const Case cases[] = {
        {"50", true, 50.0},          {"50.0", true, 50.0},        {" 37.5 ", true, 37.5},   {"+2.5", true, 2.5},
        {"-40", true, -40.0},        {".5", true, 0.5},           {"5.", true, 5.0},        {"1e3", true, 1000.0},
        {"2.5E-1", true, 0.25},      {"\t7\r", true, 7.0},        {"1e308", true, 1e308},
        {"nan", false, 0},           {"-nan", false, 0},          {"NaN", false, 0},        {"NaN(0x1)", false, 0},
        {"inf", false, 0},           {"-inf", false, 0},          {"infinity", false, 0},   {"-Infinity", false, 0},
        {"1e999", false, 0},         {"-1e999", false, 0},        {"0x1p3", false, 0},      {"0x10", false, 0},
        {"50mm", false, 0},          {"50.0}", false, 0},         {"5 0", false, 0},        {"1e", false, 0},
        {"1e+", false, 0},           {"", false, 0},              {"  ", false, 0},         {"-", false, 0},
        {".", false, 0},             {"+-1", false, 0},           {"1,5", false, 0},        {"abc", false, 0},
    };
    for (const Case &c : cases) {
        double value = kUntouched;
        EXPECT_EQ(read_finite_number(c.text, value), c.read) << '"' << c.text << '"';
        // On refused rows the table's 0 is only a filler: the comparison is with kUntouched.
        EXPECT_EQ(value, c.read ? c.value : kUntouched) << '"' << c.text << '"';
    }
}

TEST(FiniteNumber, FloatRangeAndWholeNumbers)
{
    float f = 1.0f;
    EXPECT_TRUE(read_finite_number("3.4e38", f));
    // 1e39 fits a double but lies beyond the largest float, about 3.4e38, so the float form must
    // refuse it and leave f at the value read just before.
    EXPECT_FALSE(read_finite_number("1e39", f));
    EXPECT_EQ(f, 3.4e38f);
    EXPECT_FALSE(read_finite_number("nan", f));

    struct Case {
        const char *text;
        bool read;
        int value;
    };
    // 2147483648 is INT_MAX + 1. 1e3 is refused although it equals 1000, because a whole number
    // takes no exponent and no decimal point.
    const Case cases[] = {
        {"1920", true, 1920}, {" -1 ", true, -1},      {"+3", true, 3},          {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},                {"2147483648", false, 0}, {"1.5", false, 0},
        {"1e3", false, 0},    {"nan", false, 0},       {"inf", false, 0},        {"12px", false, 0},
        {"", false, 0},       {"0x10", false, 0},
    };
    for (const Case &c : cases) {
        int value = 99;
        EXPECT_EQ(read_whole_number(c.text, value), c.read) << '"' << c.text << '"';
        EXPECT_EQ(value, c.read ? c.value : 99) << '"' << c.text << '"';
    }
}

} // namespace
