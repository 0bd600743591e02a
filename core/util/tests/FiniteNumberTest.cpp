/*
 * Checks how text becomes a number: which spellings are accepted, which range applies, what the
 * error says and what the output holds after a refusal. The tests are mostly tables run through
 * one loop, each output starting from a marker value so that a write, or its absence, shows. The
 * refusal rule differs by family: ReadDouble and ReadFloat set the output to 0, while the readers
 * that take a range leave it as it was. Readers given a Field also build a message from its name,
 * file and line, and leave that message empty on success in the table cases.
 */
#include "util/TbxFiniteNumber.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <limits>

namespace {

// Three outcomes are kept apart: a number, a value that is not finite (spelled out or too large
// for the type), and text that is no plain decimal. The form is judged before the value, so
// "infinite" and "nan(1 2)" count as plain text although they begin like accepted spellings.
TEST(TbxFiniteNumber, NonFiniteTextIsToldApartFromText)
{
    struct Case {
        QString text;
        // Two readings are needed because the types have different ranges: 1e39 fits a double but
        // lies beyond the largest float, about 3.4e38.
        TbxFiniteNumber::Reading asDouble, asFloat;
        double value;
    };
    const Case cases[] = {
        {QStringLiteral("1.5"), TbxFiniteNumber::NUMBER, TbxFiniteNumber::NUMBER, 1.5},
        {QStringLiteral("-2e3"), TbxFiniteNumber::NUMBER, TbxFiniteNumber::NUMBER, -2000.0},
        {QStringLiteral("abc"), TbxFiniteNumber::NOT_A_NUMBER, TbxFiniteNumber::NOT_A_NUMBER, 0.0},
        {QString(), TbxFiniteNumber::NOT_A_NUMBER, TbxFiniteNumber::NOT_A_NUMBER, 0.0},
        {QStringLiteral("nan"), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        {QStringLiteral("NaN"), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        {QStringLiteral("inf"), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        {QStringLiteral("-inf"), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        {QStringLiteral("1e400"), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        {QString(400, QLatin1Char('9')), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        {QStringLiteral("1e39"), TbxFiniteNumber::NUMBER, TbxFiniteNumber::NOT_FINITE, 1e39},
        // The spellings Qt reads as 0 and printf or C libraries write for a value that is not finite.
        {QStringLiteral("-nan"), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        {QStringLiteral("NaN(0x1)"), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        {QStringLiteral("-nan(ind)"), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        {QStringLiteral("infinity"), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        {QStringLiteral("-Infinity"), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        {QStringLiteral("+INF"), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        {QStringLiteral("1.#INF00"), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        {QStringLiteral("-1.#IND"), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        {QStringLiteral("1e999"), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        {QStringLiteral("-1e5000000000000"), TbxFiniteNumber::NOT_FINITE, TbxFiniteNumber::NOT_FINITE, 0.0},
        // No plain decimal: hexadecimal forms, trailing text, separators.
        {QStringLiteral("0x1p3"), TbxFiniteNumber::NOT_A_NUMBER, TbxFiniteNumber::NOT_A_NUMBER, 0.0},
        {QStringLiteral("0x10"), TbxFiniteNumber::NOT_A_NUMBER, TbxFiniteNumber::NOT_A_NUMBER, 0.0},
        {QStringLiteral("1.5abc"), TbxFiniteNumber::NOT_A_NUMBER, TbxFiniteNumber::NOT_A_NUMBER, 0.0},
        {QStringLiteral("infinite"), TbxFiniteNumber::NOT_A_NUMBER, TbxFiniteNumber::NOT_A_NUMBER, 0.0},
        {QStringLiteral("nan(1 2)"), TbxFiniteNumber::NOT_A_NUMBER, TbxFiniteNumber::NOT_A_NUMBER, 0.0},
        {QStringLiteral("1,5"), TbxFiniteNumber::NOT_A_NUMBER, TbxFiniteNumber::NOT_A_NUMBER, 0.0},
        {QStringLiteral("1 5"), TbxFiniteNumber::NOT_A_NUMBER, TbxFiniteNumber::NOT_A_NUMBER, 0.0},
        {QStringLiteral("1e"), TbxFiniteNumber::NOT_A_NUMBER, TbxFiniteNumber::NOT_A_NUMBER, 0.0},
        {QStringLiteral("."), TbxFiniteNumber::NOT_A_NUMBER, TbxFiniteNumber::NOT_A_NUMBER, 0.0},
        {QStringLiteral("--1"), TbxFiniteNumber::NOT_A_NUMBER, TbxFiniteNumber::NOT_A_NUMBER, 0.0},
        {QStringLiteral("   "), TbxFiniteNumber::NOT_A_NUMBER, TbxFiniteNumber::NOT_A_NUMBER, 0.0},
        // Plain decimals, blanks around them allowed; a decimal too small for a double is 0.
        {QStringLiteral(" 1.5\t"), TbxFiniteNumber::NUMBER, TbxFiniteNumber::NUMBER, 1.5},
        {QStringLiteral("1."), TbxFiniteNumber::NUMBER, TbxFiniteNumber::NUMBER, 1.0},
        {QStringLiteral("+.5"), TbxFiniteNumber::NUMBER, TbxFiniteNumber::NUMBER, 0.5},
        {QStringLiteral("007"), TbxFiniteNumber::NUMBER, TbxFiniteNumber::NUMBER, 7.0},
        {QStringLiteral("2.5E-3"), TbxFiniteNumber::NUMBER, TbxFiniteNumber::NUMBER, 0.0025},
        {QStringLiteral("1e-400"), TbxFiniteNumber::NUMBER, TbxFiniteNumber::NUMBER, 0.0},
    };
    for (const Case &c : cases) {
        // Shortened because one case is 400 digits long.
        SCOPED_TRACE(c.text.left(20).toStdString());
        // No case expects -1, so a 0 found afterwards was written by the reader and is not left
        // over from the start.
        double d = -1.0;
        EXPECT_EQ(TbxFiniteNumber::ReadDouble(c.text, d), c.asDouble);
        EXPECT_EQ(d, c.value);
        float f = -1.0f;
        EXPECT_EQ(TbxFiniteNumber::ReadFloat(c.text, f), c.asFloat);
        // The conversion to float runs only when the float reading is a number. For 1e39 it would
        // be out of range, which C++ leaves undefined, so 0 is expected there instead.
        EXPECT_EQ(f, c.asFloat == TbxFiniteNumber::NUMBER ? float(c.value) : 0.0f);
    }
}

TEST(TbxFiniteNumber, FiniteNumbersReadAsQtReadsThem)
{
    for (const char *text : {"0", "-0", "3.14159265358979", "1.7976931348623157e308", "4.9e-324", "-123456789012345678901",
                             "0.1", "1e-5", "65535", "  -2.5e+10  "}) {
        SCOPED_TRACE(text);
        bool ok = false;
        const double qt = QString::fromLatin1(text).toDouble(&ok);
        // Qt must accept the sample first; otherwise there would be no value to compare with.
        ASSERT_TRUE(ok);
        double value = 0.0;
        ASSERT_EQ(TbxFiniteNumber::ReadDouble(QString::fromLatin1(text), value), TbxFiniteNumber::NUMBER);
        EXPECT_EQ(value, qt);
    }
}

TbxFiniteNumber::Field FileField(const char *name)
{
    return {QString::fromLatin1(name), QStringLiteral("/data/awb.txt"), 3};
}

// Both ends of the range belong to it: 0 and 16 pass for 0 to 16, while 16.0001 is refused. A
// value that is not finite gets the same message as one out of range, quoting the text as given.
TEST(TbxFiniteNumber, RangedDecimalsNameTheirField)
{
    struct Case {
        const char *text;
        double min, max;
        bool ok;
        const char *error;
    };
    // These stand for an end without a limit, and the message follows: both give "a finite
    // number", only the upper one gives "at least 0", only the lower one gives "at most 1".
    constexpr double lowest = -DBL_MAX, highest = DBL_MAX;
    const Case cases[] = {
        {"0.5", 0.0, 16.0, true, ""},
        {"16", 0.0, 16.0, true, ""},
        {"0", 0.0, 16.0, true, ""},
        {"16.0001", 0.0, 16.0, false, "/data/awb.txt, line 3, R/G: \"16.0001\" is not a number from 0 to 16."},
        {"-nan", 0.0, 16.0, false, "/data/awb.txt, line 3, R/G: \"-nan\" is not a number from 0 to 16."},
        {"", lowest, highest, false, "/data/awb.txt, line 3, R/G: \"\" is not a finite number."},
        {"-1", 0.0, highest, false, "/data/awb.txt, line 3, R/G: \"-1\" is not a number of at least 0."},
        {"1.5", lowest, 1.0, false, "/data/awb.txt, line 3, R/G: \"1.5\" is not a number of at most 1."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Lies outside what the accepted cases yield, so it proves that a refused text did not
        // touch the output.
        double value = -7.0;
        QString error;
        ASSERT_EQ(TbxFiniteNumber::ReadDoubleIn(QString::fromLatin1(c.text), c.min, c.max, FileField("R/G"), value, error),
                  c.ok);
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        if (c.ok)
            EXPECT_EQ(value, QString::fromLatin1(c.text).toDouble());
        else
            EXPECT_EQ(value, -7.0) << "a refused text leaves the value";
    }

    // Floats: beyond the float range is refused whatever the range; a page field has no file.
    float f = 2.0f;
    QString error;
    EXPECT_FALSE(TbxFiniteNumber::ReadFloatIn(QStringLiteral("1e39"), -FLT_MAX, FLT_MAX, {QStringLiteral("Square size")}, f,
                                              error));
    // With -FLT_MAX and FLT_MAX as ends the float reader also says "a finite number" and prints no
    // limits. A field with just a name gives neither file nor line.
    EXPECT_EQ(error, QStringLiteral("Square size: \"1e39\" is not a finite number."));
    EXPECT_EQ(f, 2.0f);
    // An empty field is allowed; on refusal its message then starts directly with the quoted text,
    // as the next check shows.
    EXPECT_TRUE(TbxFiniteNumber::ReadFloatIn(QStringLiteral("0.25"), 0.0f, 1.0f, {}, f, error));
    EXPECT_EQ(f, 0.25f);
    // A long text is shown shortened.
    EXPECT_FALSE(TbxFiniteNumber::ReadFloatIn(QString(1000, QLatin1Char('x')), 0.0f, 1.0f, {}, f, error));
    // Of the 1000 characters the message keeps the first 40 and adds three dots.
    EXPECT_EQ(error, QStringLiteral("\"%1...\" is not a number from 0 to 1.").arg(QString(40, QLatin1Char('x'))));
}

// Digits that do not fit are refused rather than wrapped or cut to the nearest limit. Form counts
// too: "1.0" and "1e3" have whole values but are refused, as a whole number here is only a sign
// and digits, with blanks around it allowed.
TEST(TbxFiniteNumber, WholeNumbersAreCheckedBeforeTheyAreConverted)
{
    // The full qint64 range, so that the cases just past its ends test overflow in the parsing and
    // not a narrower limit.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min(), highest = std::numeric_limits<qint64>::max();
    struct Case {
        const char *text;
        TbxFiniteNumber::Base base;
        qint64 min, max;
        bool ok;
        qint64 value;
    };
    // The edges lie one apart: 9223372036854775807 is accepted and 9223372036854775808 refused,
    // yet the latter's digits are valid with a minus sign, as the lowest value. DECIMAL refuses
    // "ff" and "0x10"; HEXADECIMAL takes digits with or without the prefix, in either case, but
    // not a prefix alone. 0x10000 is 65536, one above the limit 65535.
    const Case cases[] = {
        {"6500", TbxFiniteNumber::DECIMAL, 0, 20000, true, 6500},
        {" +7 ", TbxFiniteNumber::DECIMAL, 0, 20000, true, 7},
        {"-5", TbxFiniteNumber::DECIMAL, -10, 10, true, -5},
        {"-5", TbxFiniteNumber::DECIMAL, 0, 10, false, 0},
        {"99999999999", TbxFiniteNumber::DECIMAL, INT_MIN, INT_MAX, false, 0},
        {"2147483647", TbxFiniteNumber::DECIMAL, INT_MIN, INT_MAX, true, INT_MAX},
        {"9223372036854775807", TbxFiniteNumber::DECIMAL, lowest, highest, true, highest},
        {"-9223372036854775808", TbxFiniteNumber::DECIMAL, lowest, highest, true, lowest},
        {"9223372036854775808", TbxFiniteNumber::DECIMAL, lowest, highest, false, 0},
        {"99999999999999999999999", TbxFiniteNumber::DECIMAL, lowest, highest, false, 0},
        {"1.0", TbxFiniteNumber::DECIMAL, lowest, highest, false, 0},
        {"1e3", TbxFiniteNumber::DECIMAL, lowest, highest, false, 0},
        {"nan", TbxFiniteNumber::DECIMAL, lowest, highest, false, 0},
        {"", TbxFiniteNumber::DECIMAL, lowest, highest, false, 0},
        {"-", TbxFiniteNumber::DECIMAL, lowest, highest, false, 0},
        {"12abc", TbxFiniteNumber::DECIMAL, lowest, highest, false, 0},
        {"ff", TbxFiniteNumber::DECIMAL, lowest, highest, false, 0},
        {"0x10", TbxFiniteNumber::DECIMAL, lowest, highest, false, 0},
        {"ff", TbxFiniteNumber::HEXADECIMAL, 0, 65535, true, 255},
        {"0X3FF", TbxFiniteNumber::HEXADECIMAL, 0, 65535, true, 1023},
        {"0x10000", TbxFiniteNumber::HEXADECIMAL, 0, 65535, false, 0},
        {"0x", TbxFiniteNumber::HEXADECIMAL, 0, 65535, false, 0},
        {"0xg", TbxFiniteNumber::HEXADECIMAL, 0, 65535, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -3, so finding it again shows that the refused text left the output
        // alone.
        qint64 value = -3;
        QString error;
        ASSERT_EQ(TbxFiniteNumber::ReadWholeIn(QString::fromLatin1(c.text), c.min, c.max, FileField("Temp"), value, error,
                                               c.base),
                  c.ok);
        EXPECT_EQ(value, c.ok ? c.value : -3);
        // The message is filled exactly when the text is refused.
        EXPECT_EQ(error.isEmpty(), c.ok);
    }

    // Simply narrowing 99999999999 to 32 bits would give 1215752191, a believable but wrong value.
    // The check therefore has to come before the conversion to int, and kelvin keeps its 5.
    int kelvin = 5;
    QString error;
    EXPECT_FALSE(TbxFiniteNumber::ReadIntIn(QStringLiteral("99999999999"), INT_MIN, INT_MAX, FileField("Temp"), kelvin, error));
    EXPECT_EQ(error, QStringLiteral("/data/awb.txt, line 3, Temp: \"99999999999\" is not a whole number from -2147483648 to "
                                    "2147483647."));
    EXPECT_EQ(kelvin, 5);
    // 4095 equals the upper limit, which is included.
    EXPECT_TRUE(TbxFiniteNumber::ReadIntIn(QStringLiteral("4095"), 0, 4095, {}, kelvin, error));
    EXPECT_EQ(kelvin, 4095);
}

} // namespace

namespace {

// The largest quint32, 4294967295, passes in decimal and as 0xFFFFFFFF; one more is refused in
// both forms, and so is "-1", which must not wrap to that same largest value.
TEST(TbxFiniteNumber, UnsignedAndPrefixedWholeNumbers)
{
    struct Case {
        const char *text;
        TbxFiniteNumber::Base base;
        bool ok;
        quint32 value;
    };
    // PREFIXED lets the text choose its base: "0x1F" is 1 * 16 + 15 = 31 and "1000" is decimal,
    // but "1F" without the prefix is refused. HEXADECIMAL reads that same "1F" as 31.
    const Case cases[] = {
        {"4294967295", TbxFiniteNumber::DECIMAL, true, 4294967295u},
        {"4294967296", TbxFiniteNumber::DECIMAL, false, 0},
        {"-1", TbxFiniteNumber::DECIMAL, false, 0},
        {"0x1F", TbxFiniteNumber::PREFIXED, true, 31},
        {" 1000 ", TbxFiniteNumber::PREFIXED, true, 1000},
        {"1F", TbxFiniteNumber::PREFIXED, false, 0},
        {"1F", TbxFiniteNumber::HEXADECIMAL, true, 31},
        {"0xFFFFFFFF", TbxFiniteNumber::HEXADECIMAL, true, 4294967295u},
        {"0x100000000", TbxFiniteNumber::HEXADECIMAL, false, 0},
        {"nonsense", TbxFiniteNumber::PREFIXED, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Both readers start from 7, which no case expects, so the comparison between them also
        // covers refused texts.
        quint32 value = 7;
        EXPECT_EQ(TbxFiniteNumber::ReadUInt(QString::fromLatin1(c.text), 0, 4294967295u, value, c.base), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 7u);
        QString error;
        quint32 ranged = 7;
        // The form with a field must accept and refuse exactly as the one without; it only adds
        // the message.
        EXPECT_EQ(TbxFiniteNumber::ReadUIntIn(QString::fromLatin1(c.text), 0, 4294967295u, {QStringLiteral("Address")},
                                              ranged, error, c.base),
                  c.ok);
        EXPECT_EQ(ranged, value);
        EXPECT_EQ(error.isEmpty(), c.ok);
    }

    quint64 wide = 3;
    QString error;
    // A quint64 could hold 300, so it is the range given, 0 to 255, that refuses it. This field
    // carries its own file and line, and both reach the message.
    EXPECT_FALSE(TbxFiniteNumber::ReadUnsignedIn(QStringLiteral("300"), 0, 255, {QStringLiteral("AF_H0"), QStringLiteral("af.cfg"), 4},
                                                 wide, error));
    EXPECT_EQ(error, QStringLiteral("af.cfg, line 4, AF_H0: \"300\" is not a whole number from 0 to 255."));
    EXPECT_EQ(wide, 3u);
    int i = 3;
    // 70000 fits an int but not the 16-bit range asked for.
    EXPECT_FALSE(TbxFiniteNumber::ReadInt(QStringLiteral("70000"), -32768, 32767, i));
    // The sign comes before the prefix, so "-0x10" is minus 16.
    EXPECT_TRUE(TbxFiniteNumber::ReadInt(QStringLiteral("-0x10"), -32768, 32767, i, TbxFiniteNumber::PREFIXED));
    EXPECT_EQ(i, -16);
    qint64 whole = 3;
    // Read as a decimal, 1e3 would be 1000 and inside the range; its form alone makes it refused.
    EXPECT_FALSE(TbxFiniteNumber::ReadWhole(QStringLiteral("1e3"), 0, 100000, whole));
    EXPECT_EQ(whole, 3);
    // Unicode blanks around a number are taken as Qt takes them.
    EXPECT_TRUE(TbxFiniteNumber::ReadWhole(QString(QChar(0x00A0)) + QStringLiteral("12") + QChar(0x3000), 0, 100, whole));
    EXPECT_EQ(whole, 12);
}

} // namespace

// LimitedNote only words the message: it prints both values as handed in and does not compare
// them, as the pair 0.30000000000000004 and -128 shows.
TEST(FiniteNumberLimitedNote, NamesTheFieldItsLineTheValueGivenAndTheValueUsed)
{
    const TbxFiniteNumber::Field field(QStringLiteral("L*-meas"), QStringLiteral("/x/a.csv"), 4);
    EXPECT_EQ(TbxFiniteNumber::LimitedNote(field, 100.125, 100), QStringLiteral("/x/a.csv, line 4, L*-meas: 100.125 is limited to 100."));
    // In binary, 0.1 + 0.2 is not the double nearest to 0.3, so all 17 digits are needed to tell
    // them apart, while 100.125 and 100 above print without padding zeros.
    EXPECT_EQ(TbxFiniteNumber::LimitedNote(field, 0.1 + 0.2, -128),
              QStringLiteral("/x/a.csv, line 4, L*-meas: 0.30000000000000004 is limited to -128."));
    // Given texts instead of numbers, the note shows them unchanged and without quotes, unlike the
    // refusal messages.
    EXPECT_EQ(TbxFiniteNumber::LimitedNote(field, QStringLiteral("9"), QStringLiteral("8")),
              QStringLiteral("/x/a.csv, line 4, L*-meas: 9 is limited to 8."));
}
