/*
 * Checks the three curve-value patterns against one table of sample strings. A row says for each
 * pattern whether it takes the whole string, so a pattern that grows looser or tighter fails with
 * the value printed. The columns are independent: "0" is both integer and decimal, while "+5" fits
 * none.
 */
#include "shared/TbxCurveFileDefs.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

bool WholeMatch(const QString &pattern, const char *value)
{
    // regex_match needs the pattern to cover the entire value, so the result does not depend on
    // anchors in the pattern: "12.5" is no integer although it begins with one.
    const std::regex re(pattern.toStdString(), std::regex::ECMAScript);
    return std::regex_match(value, re);
}

struct PatternCase
{
    const char *value;
    bool integer;
    bool hex;
    bool decimal;
};

TEST(CurvePatterns, WholeValueMatching)
{
    const PatternCase cases[] = {
        // value   integer hex    decimal
        {"12",     true,   false, false},
        {"007",    true,   false, false},
        {"0",      true,   false, true},
        {"10",     true,   false, false},
        {"+5",     false,  false, false},
        {"0x1F",   false,  true,  false},
        {"0X1f",   false,  true,  false},
        {"0x",     false,  false, false},
        {"x1F",    false,  false, false},
        {"1F",     false,  false, false},
        {"12.5",   false,  false, true},
        {"3.",     false,  false, true},
        {"0.25",   false,  false, true},
        {"0.50",   false,  false, true},
        {"0.00",   false,  false, true},
        {".0",     false,  false, true},
        {"1.0",    false,  false, true},
        {"-1.5",   false,  false, false},
        {"1e3",    false,  false, false},
        {"00.5",   false,  false, false},
        {".5",     false,  false, false},
    };
    for (const PatternCase &c : cases) {
        EXPECT_EQ(WholeMatch(TBX_CURVE_INTEGER_PATTERN, c.value), c.integer) << c.value;
        EXPECT_EQ(WholeMatch(TBX_CURVE_HEX_PATTERN, c.value), c.hex) << c.value;
        EXPECT_EQ(WholeMatch(TBX_CURVE_DECIMAL_PATTERN, c.value), c.decimal) << c.value;
    }
}

}  // namespace
