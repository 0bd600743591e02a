/*
 * Pins down how TbxXmlDef reads and writes the small texts found in table files: numbers, ranges,
 * dimensions, bit formats, display conversions, access letters and type names. Most tests hold a
 * local table of cases and run its rows through one static function, adding the input text to the
 * failure message. Rows marked as refused expect false, and the loops then usually skip the output
 * checks. The tests share no state and can run in any order.
 */
#include "XmlTestUtil.h"

#include "xml/TbxXmlDef.h"

#include <cmath>
#include <vector>

using namespace TbxComm;

namespace {

// One expected interval. The closed flags are 1 for a square bracket and 0 for a parenthesis, so
// "[20,30)" is {1, 20, 0, 30}.
struct Interval {
    quint32 lowerClosed;
    double lower;
    quint32 upperClosed;
    double upper;
};

} // namespace

// Conversion is lenient and has no failure result: "abc" gives 0 and trailing text is dropped. A
// 0x prefix selects base 16 for integer types, so "0x1Fg" stops at g and gives 31, while "1F"
// without it is decimal and gives 1. The width of the type is not applied, which is why "200"
// stays 200 for an S8 and BOOL keeps 4294967295. Unsigned types turn "-5" into 0, and numbers too
// long for 64 bits stop at the 64-bit limit.
TEST(ValueSyntax, ConvertValueByType)
{
    struct Case {
        TbxDataTypeE type;
        const char *text;
        // Results are doubles even for 64-bit types, so the largest U64 is compared as its nearest
        // double, 2^64.
        double expected;
    };
    const Case cases[] = {
        {TBX_TYPE_U16, "0x10", 16},
        {TBX_TYPE_U16, "0X10", 16},
        {TBX_TYPE_SL, "0X10", 16},
        // As the C library reads numbers: the leading number counts, what follows is ignored.
        {TBX_TYPE_U16, "1F", 1},
        {TBX_TYPE_U16, "4095.0", 4095},
        {TBX_TYPE_S32, " -7 mV", -7},
        {TBX_TYPE_U16, "0x1Fg", 31},
        {TBX_TYPE_SL, "2.5e1x", 25},
        {TBX_TYPE_UL, "12.0", 12},
        {TBX_TYPE_FLOAT, "1.0f", 1},
        {TBX_TYPE_DOUBLE, ".5", 0.5},
        {TBX_TYPE_U64, "99999999999999999999999", 18446744073709551615.0},
        {TBX_TYPE_S64, "-99999999999999999999999", -9223372036854775808.0},
        // Integers are read at full width; the range clamps them later.
        {TBX_TYPE_U8, "300", 300},
        {TBX_TYPE_U8, "-5", 0},
        {TBX_TYPE_S8, "200", 200},
        {TBX_TYPE_S8, "-0x80", -128},
        {TBX_TYPE_S16, "-2", -2},
        {TBX_TYPE_S32, "abc", 0},
        {TBX_TYPE_S32, "-0x10", -16},
        {TBX_TYPE_S64, "-9000000000", -9000000000.0},
        {TBX_TYPE_BOOL, "4294967295", 4294967295.0},
        {TBX_TYPE_U32, "0xFFFFFFFF", 4294967295.0},
        {TBX_TYPE_U64, "18446744073709551615", 18446744073709551615.0},
        // Signed and unsigned long read integers in either base, decimal fractions as before.
        {TBX_TYPE_SL, "0x10", 16},
        {TBX_TYPE_SL, "-5", -5},
        {TBX_TYPE_SL, "1.5", 1.5},
        {TBX_TYPE_UL, "0xFFFFFFFF", 4294967295.0},
        {TBX_TYPE_UL, "4294967295", 4294967295.0},
        // Floating types read decimal single precision only.
        {TBX_TYPE_FLOAT, "0x10", 0},
        {TBX_TYPE_FLOAT, "-1.5", -1.5},
        {TBX_TYPE_DOUBLE, "0.1", 0.1},
        {TBX_TYPE_DOUBLE, "2.2000000000000006", 2.2000000000000006},
        {TBX_TYPE_FLOAT, "0.1", double(0.1f)},
        {TBX_TYPE_STRING, "12", 12},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all failing rows. The
    // comparison is exact: "0.1" has to give the widened single-precision value for FLOAT and the
    // double 0.1 for DOUBLE.
    for (const Case &c : cases)
        EXPECT_EQ(TbxXmlDef::ConvertValue(c.type, QString::fromLatin1(c.text)), c.expected)
            << c.type << " " << c.text;
}

// The range follows from the field width and not from the type alone. A signed field of n bits
// runs from -2^(n-1) to 2^(n-1)-1, so 4 bits give -8 to 7; an unsigned one ends at 2^n-1, so 5
// bits give 31. A width beyond the type's own, such as 9 bits for an S8, is refused. STRING,
// zero-bit and one-bit BOOL fields have results of their own in the table.
TEST(ValueSyntax, BasicRange)
{
    struct Case {
        TbxDataTypeE type;
        quint32 bits;
        bool ok;
        double lower;
        double upper;
    };
    const double two31 = 2147483648.0;
    // A double cannot hold 2^63-1, so two63 - 1 rounds back to 2^63 and the 64-bit signed rows
    // expect that value. For two31 the subtraction is exact.
    const double two63 = 9223372036854775808.0;
    const Case cases[] = {
        {TBX_TYPE_S8, 4, true, -8, 7},
        {TBX_TYPE_S8, 9, false, 0, 0},
        {TBX_TYPE_S8, 0, true, 0, 1},
        {TBX_TYPE_S64, 64, true, -two63, two63 - 1},
        {TBX_TYPE_U32, 32, true, 0, 4294967295.0},
        {TBX_TYPE_U32, 5, true, 0, 31},
        {TBX_TYPE_U16, 17, false, 0, 0},
        {TBX_TYPE_U64, 64, true, 0, 18446744073709551615.0},
        {TBX_TYPE_UL, 32, true, 0, 4294967295.0},
        {TBX_TYPE_STRING, 8, true, 0, 127},
        // A one-bit BOOL allows -1 and 1 (both set it) and 0; wider BOOL fields are signed.
        {TBX_TYPE_BOOL, 1, true, -1, 1},
        {TBX_TYPE_BOOL, 2, true, -2, 1},
        // Signed long and floating types have signed ranges.
        {TBX_TYPE_SL, 32, true, -two31, two31 - 1},
        {TBX_TYPE_SL, 8, true, -128, 127},
        {TBX_TYPE_FLOAT, 32, true, -two31, two31 - 1},
        {TBX_TYPE_DOUBLE, 64, true, -two63, two63 - 1},
        {TBX_TYPE_NONE, 0, false, 0, 0},
    };
    for (const Case &c : cases) {
        RangeInfo lower;
        RangeInfo upper;
        ASSERT_EQ(TbxXmlDef::CalBasicRange(c.type, c.bits, lower, upper), c.ok) << c.type << "/" << c.bits;
        // The zeros in refused rows only fill the struct; the bounds are not looked at after a
        // refusal.
        if (!c.ok)
            continue;
        EXPECT_EQ(lower.value, c.lower) << c.type << "/" << c.bits;
        EXPECT_EQ(upper.value, c.upper) << c.type << "/" << c.bits;
        EXPECT_EQ(lower.closed, 1u);
        EXPECT_EQ(upper.closed, 1u);
    }
}

// A range text is a list of bracketed pairs separated by semicolons. Empty pieces between pairs
// are skipped, but ";;" alone is refused, while an empty text means the full range of the field.
// One bad piece refuses the whole text, as "[0,10];[0,x]" shows. Bounds are cut to the field's
// range: "[0,100]" on a 4-bit U32 becomes 0 to 15. Open bounds keep their number, so "(0,10)"
// stays 0 and 10 with both flags 0.
TEST(ValueSyntax, RangeTexts)
{
    struct Case {
        TbxDataTypeE type;
        quint32 bits;
        const char *text;
        bool ok;
        std::vector<Interval> intervals;
    };
    const std::vector<Case> cases = {
        {TBX_TYPE_U8, 8, "", true, {{1, 0, 1, 255}}},
        {TBX_TYPE_U8, 8, "[0,255]", true, {{1, 0, 1, 255}}},
        {TBX_TYPE_U8, 8, "[0,10];[20,30)", true, {{1, 0, 1, 10}, {1, 20, 0, 30}}},
        {TBX_TYPE_U8, 8, "[0,10];;[20,30]", true, {{1, 0, 1, 10}, {1, 20, 1, 30}}},
        {TBX_TYPE_U8, 8, "[-5,5]", true, {{1, 0, 1, 5}}},
        {TBX_TYPE_U8, 8, "[0,300]", true, {{1, 0, 1, 255}}},
        {TBX_TYPE_S8, 8, "[-200,0x200]", true, {{1, -128, 1, 127}}},
        {TBX_TYPE_U8, 8, "(0,10)", true, {{0, 0, 0, 10}}},
        {TBX_TYPE_U8, 8, " ( 1 , 9 ] ", true, {{0, 1, 1, 9}}},
        {TBX_TYPE_U16, 16, "[0x10,0x20]", true, {{1, 16, 1, 32}}},
        {TBX_TYPE_U16, 16, "[0X10,0X20]", true, {{1, 16, 1, 32}}},
        // A bound that is no number of its type is refused, not read as 0.
        {TBX_TYPE_FLOAT, 32, "[0x10,0x20]", false, {}},
        {TBX_TYPE_U8, 8, "[abc,10]", false, {}},
        {TBX_TYPE_U8, 8, "[0,12abc]", false, {}},
        {TBX_TYPE_U8, 8, "[0x,10]", false, {}},
        {TBX_TYPE_U8, 8, "[0,nan]", false, {}},
        {TBX_TYPE_U8, 8, "[0,inf]", false, {}},
        {TBX_TYPE_U8, 8, "[0,1e999]", false, {}},
        {TBX_TYPE_DOUBLE, 64, "[0,1e999]", false, {}},
        {TBX_TYPE_FLOAT, 32, "[0,1e39]", false, {}},
        {TBX_TYPE_FLOAT, 32, "[0,1.0f]", false, {}},
        {TBX_TYPE_U8, 8, "[0,1,5]", false, {}},
        {TBX_TYPE_U8, 8, "[0,10];[0,x]", false, {}},
        {TBX_TYPE_U16, 16, "[0X10,20]", true, {{1, 16, 1, 20}}},
        // Decimal forms on integer types read as before.
        {TBX_TYPE_U16, 16, "[0,1.0]", true, {{1, 0, 1, 1}}},
        {TBX_TYPE_U64, 64, "[0,99999999999999999999999]", true, {{1, 0, 1, 18446744073709551615.0}}},
        {TBX_TYPE_FLOAT, 32, "[-1.5,2.5]", true, {{1, -1.5, 1, 2.5}}},
        {TBX_TYPE_SL, 32, "[-0x10,0x10]", true, {{1, -16, 1, 16}}},
        {TBX_TYPE_U32, 4, "[0,100]", true, {{1, 0, 1, 15}}},
        {TBX_TYPE_U8, 8, "[10,5]", false, {}},
        {TBX_TYPE_U8, 8, "0,10", false, {}},
        {TBX_TYPE_U8, 8, "[0,10", false, {}},
        {TBX_TYPE_U8, 8, "[0,5]]", false, {}},
        {TBX_TYPE_U8, 8, "[,]", false, {}},
        {TBX_TYPE_U8, 8, "[ ,5]", false, {}},
        {TBX_TYPE_U8, 8, "[0 10]", false, {}},
        {TBX_TYPE_U8, 8, ";;", false, {}},
        {TBX_TYPE_U8, 9, "", false, {}},
    };
    for (const Case &c : cases) {
        std::vector<RangeInfo> lowers;
        std::vector<RangeInfo> uppers;
        // Stricter than ConvertValue, which would read "12abc" as 12. For FLOAT "1e39" is refused
        // as beyond single precision, whereas an oversized whole number on a U64 is cut to the
        // maximum. An empty text still fails when the width itself is invalid, as with 9 bits on a
        // U8.
        const bool ok = TbxXmlDef::CalcRange(c.type, c.bits, QString::fromLatin1(c.text), lowers, uppers);
        ASSERT_EQ(ok, c.ok) << c.text;
        if (!ok)
            continue;
        // Both sizes are asserted before the loop below, which indexes the two lists by the
        // expected count.
        ASSERT_EQ(lowers.size(), c.intervals.size()) << c.text;
        ASSERT_EQ(uppers.size(), c.intervals.size()) << c.text;
        for (size_t i = 0; i < c.intervals.size(); ++i) {
            EXPECT_EQ(lowers[i].closed, c.intervals[i].lowerClosed) << c.text;
            EXPECT_EQ(lowers[i].value, c.intervals[i].lower) << c.text;
            EXPECT_EQ(uppers[i].closed, c.intervals[i].upperClosed) << c.text;
            EXPECT_EQ(uppers[i].value, c.intervals[i].upper) << c.text;
        }
    }
}

// Dimensions are hexadecimal with or without 0x, so "10" means 16. The two parsers differ on gaps
// and zeros: ResolveCountArray skips an empty entry, refuses 0 and reads an empty text as {1},
// while ResolveSDKCount reads an empty entry as 0, accepts 0 and refuses an empty text.
TEST(ValueSyntax, DimensionLists)
{
    struct Case {
        const char *text;
        bool ok;
        std::vector<quint32> dims;
    };
    const std::vector<Case> countCases = {
        {"", true, {1}},
        {"10", true, {16}},
        {"2,,3", true, {2, 3}},
        {"0x4", true, {4}},
        {"0", false, {}},
        {"2,0", false, {}},
        {"x", false, {}},
        {"ffff,ffff,ffff", false, {}}, // element count beyond 32 bits
    };
    for (const Case &c : countCases) {
        // Starting with a 7 in the list shows that a successful call replaces the old content and
        // does not append to it.
        std::vector<quint32> dims{7};
        ASSERT_EQ(TbxXmlDef::ResolveCountArray(dims, QString::fromLatin1(c.text)), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(dims, c.dims) << c.text;
        }
    }

    const std::vector<Case> sdkCases = {
        {"0,2", true, {0, 2}},
        {"3,,1", true, {3, 0, 1}},
        {"10", true, {16}},
        {"", false, {}},
        {"3,x", false, {}},
        {"1,100000000", false, {}},
    };
    for (const Case &c : sdkCases) {
        std::vector<quint32> dims;
        // "1,100000000" is refused because hexadecimal 100000000 is 2^32, one more than a 32-bit
        // entry can hold.
        ASSERT_EQ(TbxXmlDef::ResolveSDKCount(dims, QString::fromLatin1(c.text)), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(dims, c.dims) << c.text;
        }
    }

    // ResolveCount appends to the text it is given, so the caller's prefix must survive. It writes
    // hexadecimal without 0x, 16 and 255 becoming 10 and ff.
    QString text = QStringLiteral("COUNT=");
    EXPECT_TRUE(TbxXmlDef::ResolveCount(text, {16, 2, 255}));
    EXPECT_EQ(text, QStringLiteral("COUNT=10,2,ff"));
    EXPECT_FALSE(TbxXmlDef::ResolveCount(text, {}));
    EXPECT_EQ(TbxXmlDef::GetTotalCount({2, 3, 4}), 24u);
    // With no dimensions the product is 1, so an item without a count still has one element.
    EXPECT_EQ(TbxXmlDef::GetTotalCount({}), 1u);
}

// A format is "integer bits.fraction bits". One that asks for more bits than the type has is still
// accepted but falls back to the full width without fraction: "10.10" needs 20 bits of a U16 and
// gives 16 and 0. A missing fraction part does the same, "16." on an S32 giving 32 and 0.
TEST(ValueSyntax, Formats)
{
    struct Case {
        TbxDataTypeE type;
        const char *text;
        quint32 intBits;
        quint32 fracBits;
        // Rows that leave this out are expected to be accepted.
        bool ok = true;
    };
    const Case cases[] = {
        {TBX_TYPE_U16, "10.10", 16, 0},
        {TBX_TYPE_U16, "12.4", 12, 4},
        {TBX_TYPE_U16, " 8 . 8 ", 8, 8},
        {TBX_TYPE_U8, "", 8, 0},
        {TBX_TYPE_S32, "16.", 32, 0},
        {TBX_TYPE_S32, "16", 32, 0},
        {TBX_TYPE_FLOAT, "16.16", 16, 16},
        {TBX_TYPE_S32, "33.1", 32, 0},
        // A part that is no whole number of 32 bits is refused, the bits left as they were.
        {TBX_TYPE_S32, "4294967296.0", 99, 99, false},
        {TBX_TYPE_U16, "a.b", 99, 99, false},
        {TBX_TYPE_U16, "8.-1", 99, 99, false},
        {TBX_TYPE_U16, "8.8x", 99, 99, false},
    };
    for (const Case &c : cases) {
        // 99 matches no accepted result in the table, so it shows whether the call wrote the
        // outputs. They are checked for refused rows too, where both must still be 99.
        quint32 intBits = 99;
        quint32 fracBits = 99;
        EXPECT_EQ(TbxXmlDef::ResolveFormat(c.type, QString::fromLatin1(c.text), intBits, fracBits), c.ok) << c.text;
        EXPECT_EQ(intBits, c.intBits) << c.text;
        EXPECT_EQ(fracBits, c.fracBits) << c.text;
    }
}

// The text is cut at its first semicolon only, so "a;b;c" gives "a" and "b;c". A non-empty text
// without a semicolon is refused.
TEST(ValueSyntax, DisplayConversions)
{
    struct Case {
        const char *text;
        bool ok;
        const char *toDisplay;
        const char *fromDisplay;
    };
    const Case cases[] = {
        {"", true, "", ""},
        {"x*2;x/2", true, "x*2", "x/2"},
        {"a;b;c", true, "a", "b;c"},
        {";", true, "", ""},
        {"abc", false, "", ""},
    };
    for (const Case &c : cases) {
        // The "old" content shows that an accepted text with empty parts, such as ";", clears both
        // outputs.
        QString to = QStringLiteral("old");
        QString back = QStringLiteral("old");
        ASSERT_EQ(TbxXmlDef::ResolveDisplayCalc(QString::fromLatin1(c.text), to, back), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(to, QString::fromLatin1(c.toDisplay));
        EXPECT_EQ(back, QString::fromLatin1(c.fromDisplay));
    }
}

// Letters count in either case and any order, and characters other than r, w and h are passed
// over, so "h-r-w" sets three flags and "X" none. Printing uses one fixed form: read alone is
// "RO", write alone "W", and hidden adds an H at the end.
TEST(ValueSyntax, AccessLetters)
{
    struct Case {
        const char *text;
        quint64 flags;
        const char *printed;
    };
    const Case cases[] = {
        {"rw", ACCESS_READ | ACCESS_WRITE, "RW"},
        {"WR", ACCESS_READ | ACCESS_WRITE, "RW"},
        {"R", ACCESS_READ, "RO"},
        {"ro", ACCESS_READ, "RO"},
        {"w", ACCESS_WRITE, "W"},
        {"h-r-w", ACCESS_READ | ACCESS_WRITE | ACCESS_HIDDEN, "RWH"},
        {"X", 0, ""},
        {"", 0, ""},
    };
    for (const Case &c : cases) {
        const quint64 flags = TbxXmlDef::ResolveAccessFlag(QString::fromLatin1(c.text));
        EXPECT_EQ(flags, c.flags) << c.text;
        // The quint64 argument picks the overload that prints flags. The result is the fixed
        // spelling and not the input, "WR" coming back as "RW".
        EXPECT_EQ(TbxXmlDef::ResolveAccessFlag(flags), QString::fromLatin1(c.printed)) << c.text;
    }
}

// An unknown or empty name gives TBX_TYPE_NONE and no error, so callers have to test for that
// value.
TEST(ValueSyntax, BasicTypeNames)
{
    EXPECT_EQ(TbxXmlDef::GetBasicTypeFromString(QStringLiteral("OSAL_BOOL")), TBX_TYPE_BOOL);
    EXPECT_EQ(TbxXmlDef::GetBasicTypeFromString(QStringLiteral("OSAL_STRING")), TBX_TYPE_STRING);
    EXPECT_EQ(TbxXmlDef::GetBasicTypeFromString(QStringLiteral("osal_u8")), TBX_TYPE_NONE);
    EXPECT_EQ(TbxXmlDef::GetBasicTypeFromString(QString()), TBX_TYPE_NONE);
    // TBX_TYPE_NONE also ends the enumeration here: values from 0 up to it must be real types with
    // distinct names. A type added below it without a name entry fails this loop.
    for (int t = 0; t < TBX_TYPE_NONE; ++t) {
        const auto type = TbxDataTypeE(t);
        EXPECT_EQ(TbxXmlDef::GetBasicTypeFromString(TbxXmlDef::GetBasicTypeName(type)), type);
    }
}

// Whole numbers are written as plain digits, 1e6 as "1000000" and not in exponent form.
TEST(ValueSyntax, NumbersWrittenRoundTripExactly)
{
    struct Case {
        double value;
        const char *text;
    };
    const Case cases[] = {
        {5, "5"}, {-3, "-3"}, {2.5, "2.5"}, {0.1, "0.1"}, {1e6, "1000000"}, {4294967295.0, "4294967295"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TbxXmlDef::FormatNumber(c.value), QString::fromLatin1(c.text));
    // These values have no short decimal form or lie at extreme exponents, so the check is on the
    // number read back and not on the text. A third needs more than 15 digits to return as the
    // same double.
    for (double v : {1.0 / 3.0, -2.0 / 7.0, 1e-300, 123456789.123456789, 1e300})
        EXPECT_EQ(TbxXmlDef::FormatNumber(v).toDouble(), v);
}
