#include "util/TbxFiniteNumber.h"

#include <gtest/gtest.h>

namespace {

TEST(TbxFiniteNumber, NonFiniteTextIsToldApartFromText)
{
    struct Case {
        QString text;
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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        double d = -1.0;
        EXPECT_EQ(TbxFiniteNumber::ReadDouble(c.text, d), c.asDouble);
        EXPECT_EQ(d, c.value);
        float f = -1.0f;
        EXPECT_EQ(TbxFiniteNumber::ReadFloat(c.text, f), c.asFloat);
        EXPECT_EQ(f, c.asFloat == TbxFiniteNumber::NUMBER ? float(c.value) : 0.0f);
        bool ok = false;
        EXPECT_EQ(TbxFiniteNumber::ToDouble(c.text, &ok), c.value);
        EXPECT_EQ(ok, c.asDouble == TbxFiniteNumber::NUMBER);
        EXPECT_EQ(TbxFiniteNumber::ToFloat(c.text, &ok), f);
        EXPECT_EQ(ok, c.asFloat == TbxFiniteNumber::NUMBER);
    }
}

} // namespace
