/*
 * Runs the number readers over tables of texts and checks two things: the verdict, and the target,
 * which must hold the number after a success and its old content after a refusal. To make the
 * second visible, targets start from a value that a correct read of the text would not give. The
 * loops put the row at hand into the failure trace, since many rows share the same assertions. The
 * later tests cover unknown bases, the exact messages of the ranged forms, and the functions that
 * take only the start of a text.
 */
#include "number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

using namespace numbertext;

namespace {

// Safe to compare with ==, since -7.25 is exact in binary; no row that is read successfully
// expects it, so a refused text that wrote to the target would show.
constexpr double kUntouched = -7.25;

TEST(NumberText, DecimalsAreReadOnlyInTheirPlainForm)
{
    // The text is a std::string because some rows are built with 400 zeros and one has a NUL in
    // its middle, where a plain char pointer would end the text early.
    struct Case {
        std::string text;
        Reading reading;
        double value;
    };
    // The long rows show that digits and exponent must be judged together: a 1 with 400 zeros and
    // e-10 is 1e390, still above DBL_MAX, while 400 zeros after the point and then 1e10 is 1e-391,
    // below the smallest double. In the last row the literal is split so that the 2 does not
    // become part of the octal escape, and the length 3 keeps the NUL and the 2.
    const Case cases[] = {
        {"1.5", Reading::number, 1.5},
        {" -2e3\t", Reading::number, -2000.0},
        {"+.5", Reading::number, 0.5},
        {"5.", Reading::number, 5.0},
        {"007", Reading::number, 7.0},
        {"1.7976931348623157e308", Reading::number, DBL_MAX},
        {"4.9e-324", Reading::number, 4.9e-324},
        // Too small for a double: its nearest value, however the digits put it there.
        {"1e-400", Reading::number, 0.0},
        {"-0.0000000001e-320", Reading::number, 0.0},
        {"0." + std::string(400, '0') + "1e10", Reading::number, 0.0},
        // Too large, however the digits put it there.
        {"1.7976931348623159e308", Reading::not_finite, 0},
        {"1" + std::string(400, '0') + "e-10", Reading::not_finite, 0},
        {"1e5000000000000000000000", Reading::not_finite, 0},
        {"-1e999", Reading::not_finite, 0},
        {"nan", Reading::not_finite, 0},
        {"-NaN", Reading::not_finite, 0},
        {"nan(0x1)", Reading::not_finite, 0},
        {"-nan(ind)", Reading::not_finite, 0},
        {"+INF", Reading::not_finite, 0},
        {"-Infinity", Reading::not_finite, 0},
        {"1.#INF00", Reading::not_finite, 0},
        {"-1.#IND", Reading::not_finite, 0},
        {"1.#QNAN", Reading::not_finite, 0},
        {"", Reading::not_a_number, 0},
        {" \r\n", Reading::not_a_number, 0},
        {"0x1p3", Reading::not_a_number, 0},
        {"0x10", Reading::not_a_number, 0},
        {"12abc", Reading::not_a_number, 0},
        {"infinite", Reading::not_a_number, 0},
        {"nan(1 2)", Reading::not_a_number, 0},
        {"1.#INFx", Reading::not_a_number, 0},
        {"1,5", Reading::not_a_number, 0},
        {"1e", Reading::not_a_number, 0},
        {"1e+", Reading::not_a_number, 0},
        {".", Reading::not_a_number, 0},
        {"+-1", Reading::not_a_number, 0},
        {std::string("1\0" "2", 3), Reading::not_a_number, 0},
    };
    for (const Case &c : cases) {
        // Cut to 30 characters so that the rows with 400 zeros do not flood the output.
        SCOPED_TRACE(c.text.substr(0, 30));
        double value = kUntouched;
        EXPECT_EQ(read_decimal(c.text, value), c.reading);
        // The value column counts only for Reading::number; the 0 in the refused rows is a filler.
        // As -0.0 equals 0.0, the sign of a number that underflows is not checked here.
        EXPECT_EQ(value, c.reading == Reading::number ? c.value : kUntouched);
    }
}

TEST(NumberText, FloatsRefuseWhatLiesBeyondTheirRange)
{
    // One variable runs through all the reads. It still holds 3.4e38 before the last one, so the
    // final 0 proves that a too small number is written and not just accepted. 1e39 and 1e-50 both
    // fit a double, which makes the float's own range the deciding one.
    float value = 1.0f;
    EXPECT_EQ(read_decimal("3.4e38", value), Reading::number);
    EXPECT_EQ(value, 3.4e38f);
    EXPECT_EQ(read_decimal("-1e39", value), Reading::not_finite);
    EXPECT_EQ(read_decimal("1e-50", value), Reading::number);
    EXPECT_EQ(value, 0.0f);
}

TEST(NumberText, WholeNumbersAreCheckedOnTheFullNumberBeforeTheyAreConverted)
{
    // One row serves seven integer types: each flag says whether that type can hold the number,
    // and value is what the accepting types must then contain.
    struct Case {
        const char *text;
        Base base;
        bool asInt8, asUint8, asUint16, asInt32, asUint32, asInt64, asUint64;
        long double value;
    };
    const Base dec = Base::decimal, hex = Base::hexadecimal, prefixed = Base::prefixed;
    // Several rows would pass wrongly if the number were converted first and checked afterwards:
    // 300 cut to 8 bits is 44, 70000 cut to 16 bits is 4464, and -1 as an unsigned byte is 255.
    // "-0" is accepted by the unsigned types too, as its value is 0. With the prefixed base, "010"
    // is ten and not octal eight, and "1F" is refused because without "0x" only decimal digits
    // count.
    const Case cases[] = {
        {"127", dec, true, true, true, true, true, true, true, 127},
        {"-128", dec, true, false, false, true, false, true, false, -128},
        {"-0", dec, true, true, true, true, true, true, true, 0},
        {"300", dec, false, false, true, true, true, true, true, 300},
        {"70000", dec, false, false, false, true, true, true, true, 70000},
        {"-1", dec, true, false, false, true, false, true, false, -1},
        {"4294967295", dec, false, false, false, false, true, true, true, 4294967295.0L},
        {"4294967296", dec, false, false, false, false, false, true, true, 4294967296.0L},
        {"-9223372036854775808", dec, false, false, false, false, false, true, false, -9223372036854775808.0L},
        {"18446744073709551615", dec, false, false, false, false, false, false, true, 18446744073709551615.0L},
        {"18446744073709551616", dec, false, false, false, false, false, false, false, 0},
        {"ff", hex, false, true, true, true, true, true, true, 255},
        {"0X1FF", hex, false, false, true, true, true, true, true, 511},
        {" 0xffffffff ", hex, false, false, false, false, true, true, true, 4294967295.0L},
        {"ff", dec, false, false, false, false, false, false, false, 0},
        {"0x1F", prefixed, true, true, true, true, true, true, true, 31},
        {"-0x10", prefixed, true, false, false, true, false, true, false, -16},
        {"010", prefixed, true, true, true, true, true, true, true, 10},
        {"1F", prefixed, false, false, false, false, false, false, false, 0},
        {"0x", prefixed, false, false, false, false, false, false, false, 0},
        {"0x", hex, false, false, false, false, false, false, false, 0},
        {"zz", hex, false, false, false, false, false, false, false, 0},
        {"1.0", dec, false, false, false, false, false, false, false, 0},
        {"1e3", dec, false, false, false, false, false, false, false, 0},
        {"12abc", dec, false, false, false, false, false, false, false, 0},
        {"seven", dec, false, false, false, false, false, false, false, 0},
        {"", dec, false, false, false, false, false, false, false, 0},
        {"-", dec, false, false, false, false, false, false, false, 0},
        {"+-1", dec, false, false, false, false, false, false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.base == hex ? " (16)" : c.base == prefixed ? " (0x)" : " (10)"));
        // The type of the first argument selects the T of read_whole, so one lambda covers all
        // seven types. Both sides are compared as long double, which avoids mixing signed and
        // unsigned operands and prints the 8-bit types as numbers instead of characters.
        const auto check = [&c](auto untouched, bool ok) {
            auto value = untouched;
            EXPECT_EQ(read_whole(c.text, value, c.base), ok) << sizeof value << " bytes";
            EXPECT_EQ((long double)value, ok ? c.value : (long double)untouched) << sizeof value << " bytes";
        };
        // The casts matter: a bare 5 would be an int, and each call would then test int again. No
        // row expects 5, so an overwritten target is noticed.
        check(std::int8_t(5), c.asInt8);
        check(std::uint8_t(5), c.asUint8);
        check(std::uint16_t(5), c.asUint16);
        check(std::int32_t(5), c.asInt32);
        check(std::uint32_t(5), c.asUint32);
        check(std::int64_t(5), c.asInt64);
        check(std::uint64_t(5), c.asUint64);
    }
}

TEST(NumberText, ABaseThatIsNoneOfTheThreeIsRefused)
{
    // "800" in base 17 would be 2312; base -1 would take a single digit.
    for (int code : {17, 8, 2, 1, -1, 36}) {
        SCOPED_TRACE(code);
        // A scoped enum without a stated type has int beneath it, so any int may be cast to Base,
        // and a reader cannot rely on meeting only the named values.
        const Base base = static_cast<Base>(code);
        // The texts have digits valid in several of these bases, and 2312 lies within 0 to 100000,
        // so neither the range nor, for "0", a digit too large for the base explains the refusal;
        // the base itself must be rejected.
        for (const char *text : {"800", "8", "0"}) {
            std::int64_t whole = -5;
            std::uint64_t count = 5;
            std::string error;
            EXPECT_FALSE(read_signed(text, 0, 100000, whole, base));
            EXPECT_FALSE(read_unsigned(text, 0, 100000, count, base));
            EXPECT_FALSE(read_signed_in(text, 0, 100000, Field("Width", "a.cfg", 3), whole, error, base));
            EXPECT_EQ(error, std::string("a.cfg, line 3, Width: \"") + text + "\" is not a whole number from 0 to 100000.");
            // Emptied so that the name found below can only come from the unsigned reader's own
            // message.
            error.clear();
            EXPECT_FALSE(read_unsigned_in(text, 0, 100000, Field("Count"), count, error, base));
            EXPECT_NE(error.find("Count"), std::string::npos);
            EXPECT_EQ(whole, -5);
            EXPECT_EQ(count, 5u);
        }
    }
}

TEST(NumberText, TheRangedFormsNameFieldFileAndLine)
{
    const Field inFile{"R/G", "/data/awb.txt", 3};
    struct Case {
        const char *text;
        double min, max;
        const char *error;
    };
    // The bounds choose the wording: both at the type's limits give "a finite number", only the
    // upper one "at least", only the lower one "at most", otherwise "from" and "to". An empty
    // error marks a row that must succeed. Bounds are shown rounded, 123456789012 as
    // 1.23456789e+11, while the text is quoted as written.
    const Case cases[] = {
        {"0.5", 0.0, 16.0, ""},
        {"16", 0.0, 16.0, ""},
        {"16.0001", 0.0, 16.0, "/data/awb.txt, line 3, R/G: \"16.0001\" is not a number from 0 to 16."},
        {"-nan", 0.0, 16.0, "/data/awb.txt, line 3, R/G: \"-nan\" is not a number from 0 to 16."},
        {"", -DBL_MAX, DBL_MAX, "/data/awb.txt, line 3, R/G: \"\" is not a finite number."},
        {"-1", 0.0, DBL_MAX, "/data/awb.txt, line 3, R/G: \"-1\" is not a number of at least 0."},
        {"1.5", -DBL_MAX, 0.25, "/data/awb.txt, line 3, R/G: \"1.5\" is not a number of at most 0.25."},
        {"2e12", 1e-7, 123456789012.0, "/data/awb.txt, line 3, R/G: \"2e12\" is not a number from 1e-07 to 1.23456789e+11."},
        // A bound that is no number refuses every value.
        {"1", NAN, 2.0, "/data/awb.txt, line 3, R/G: \"1\" is not a number from nan to 2."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        double value = kUntouched;
        std::string error;
        const bool ok = *c.error == '\0';
        // ASSERT leaves the whole test at the first wrong verdict, so the checks after the table
        // do not run then either.
        ASSERT_EQ(read_decimal_in(c.text, c.min, c.max, inFile, value, error), ok);
        EXPECT_EQ(error, c.error);
        if (!ok) {
            EXPECT_EQ(value, kUntouched);
        }
    }

    std::string error;
    float f = 2.0f;
    // The float overload has to compare with the limits of float, not double, to find the "finite
    // number" wording. The field has neither file nor line, so the message starts with its name.
    EXPECT_FALSE(read_decimal_in("1e39", -FLT_MAX, FLT_MAX, Field{"Square size"}, f, error));
    EXPECT_EQ(error, "Square size: \"1e39\" is not a finite number.");
    EXPECT_EQ(f, 2.0f);

    std::int64_t whole = 9;
    EXPECT_FALSE(read_signed_in("70000", 0, 65535, Field{"AF_HSTART", "af.cfg", 12}, whole, error));
    EXPECT_EQ(error, "af.cfg, line 12, AF_HSTART: \"70000\" is not a whole number from 0 to 65535.");
    EXPECT_EQ(whole, 9);
    std::uint64_t address = 9;
    // The text is hexadecimal, but the message gives the bounds in decimal: 0xFF appears as 255.
    EXPECT_FALSE(read_unsigned_in("0x1FF", 0, 0xFF, Field{"Data", {}, 0}, address, error, Base::hexadecimal));
    EXPECT_EQ(error, "Data: \"0x1FF\" is not a whole number from 0 to 255.");
    EXPECT_TRUE(read_unsigned_in("0xFE", 0, 0xFF, Field{"Data"}, address, error, Base::hexadecimal));
    EXPECT_EQ(address, 0xFEu);

    // A long text is shown shortened, never inside a character of several bytes.
    EXPECT_FALSE(read_signed_in(std::string(1000, 'x'), 0, 1, Field{}, whole, error));
    // The first 40 bytes are kept and dots mark the cut. An empty Field adds no prefix, so the
    // message begins with the quote.
    EXPECT_EQ(error, "\"" + std::string(40, 'x') + "...\" is not a whole number from 0 to 1.");
    // The two bytes after the 39 x's are one UTF-8 character. A cut at 40 would split it, so the
    // text shown ends at 39.
    EXPECT_FALSE(read_signed_in(std::string(39, 'x') + "\xc3\xa9" + "yyy", 0, 1, Field{}, whole, error));
    EXPECT_EQ(error, "\"" + std::string(39, 'x') + "...\" is not a whole number from 0 to 1.");
}

TEST(NumberText, ScansTakeTheLeadingNumberAsACScanDoes)
{
    struct Case {
        const char *text;
        std::size_t wholeLength;
        std::int64_t whole;
        std::size_t decimalLength;
        double decimal;
    };
    // Lengths include the skipped blanks: two spaces, a tab and "-12" make 6. A number out of
    // range is refused as a whole and not shortened until it fits: "99999999999" gives 0 for the
    // int range, and "1e999" gives 0 as a decimal although its leading "1" alone would be finite.
    const Case cases[] = {
        {"640", 3, 640, 3, 640.0},
        {"  \t-12 34", 6, -12, 6, -12.0},
        {"+7px", 2, 7, 2, 7.0},
        {"2.5e1 rest", 1, 2, 5, 25.0},
        {"1e", 1, 1, 1, 1.0},
        {"99999999999", 0, 0, 11, 99999999999.0},
        {"1e999", 1, 1, 0, 0},
        {"", 0, 0, 0, 0},
        {"  ", 0, 0, 0, 0},
        {"x1", 0, 0, 0, 0},
        {"nan", 0, 0, 0, 0},
        {"-", 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::int64_t whole = -1;
        // The int limits make this the range of "%d"; the 64-bit target alone would admit
        // 99999999999.
        EXPECT_EQ(scan_signed(c.text, INT_MIN, INT_MAX, whole), c.wholeLength);
        EXPECT_EQ(whole, c.wholeLength ? c.whole : -1);
        double decimal = kUntouched;
        EXPECT_EQ(scan_decimal(c.text, decimal), c.decimalLength);
        EXPECT_EQ(decimal, c.decimalLength ? c.decimal : kUntouched);
    }
}

TEST(NumberText, LengthOfTheLeadingNumber)
{
    struct Case {
        const char *text;
        std::size_t decimal, whole;
    };
    // Unlike the scans, this function does not skip blanks, so " 5" gives 0. In "-1.5e3x" the
    // decimal form takes 6 characters and the whole form stops at the point after 2; "0x10" yields
    // only its leading 0 in both.
    const Case cases[] = {
        {"1920px", 4, 4}, {"-1.5e3x", 6, 2}, {"+2", 2, 2}, {".5", 2, 0},  {"5.", 2, 1},   {"1e", 1, 1},
        {"1e+", 1, 1},    {"2E-2", 4, 1},    {" 5", 0, 0}, {"", 0, 0},    {"-", 0, 0},    {"+-1", 0, 0},
        {".", 0, 0},      {"inf", 0, 0},     {"0x10", 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(leading_number_length(c.text, true), c.decimal);
        EXPECT_EQ(leading_number_length(c.text, false), c.whole);
    }
}

} // namespace
