// Under a comma-decimal desktop locale the program's start keeps the C library's number format at
// "C": the numbers that our code and the libraries in the process write read back, while the
// widgets' numbers follow the user's locale.

#include "CommaLocale.h"

#include "paramviews/TbxSamplePositions.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char *const CHILD_TEST = "NumericLocaleChild.NumbersAreWrittenAndReadWithAPoint";

TEST(NumericLocaleChild, NumbersAreWrittenAndReadWithAPoint)
{
    if (!InCommaLocaleChild())
        GTEST_SKIP() << "runs only as the child of NumericLocale.TheStartKeepsTheCNumberFormatUnderACommaLocale";
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    // The rest of the locale is the environment's, and Qt's number texts follow it.
    EXPECT_STREQ(std::setlocale(LC_MONETARY, nullptr), COMMA_LOCALE);
    EXPECT_EQ(QLocale().decimalPoint(), QLatin1Char(','));
    EXPECT_EQ(QLocale().toString(1.5), QStringLiteral("1,5"));

    char text[32];
    std::snprintf(text, sizeof text, "%.12e", 1.5);
    EXPECT_STREQ(text, "1.500000000000e+00");
    EXPECT_EQ(std::to_string(2.5), "2.500000");
    EXPECT_EQ(std::strtod("0.25", nullptr), 0.25);
    // The tone curves' sample positions, written with "%.12e" and read back in process.
    const double *power = TbxSamplePositions::Row(0);
    EXPECT_NEAR(power[0], 65536.0 / 65535.0, 1e-12);
    EXPECT_EQ(power[200], 1.52590218967e-05);
}

TEST(NumericLocale, TheStartKeepsTheCNumberFormatUnderACommaLocale)
{
    EXPECT_TRUE(PassesUnderCommaLocale(CHILD_TEST));
}

} // namespace
