/*
 * Tests two spin boxes that clamp to a range of their own, and helpers that write numbers to a
 * widget's window title and read them back. The boxes are driven by setters, key presses and
 * direct calls of the text slot, and their value is read after each step. The title tests use a
 * marker value in the output variable to show that a failed read leaves it alone.
 */
#include "widgets/QwidgetUtils.h"
#include "widgets/TbxDoubleSpinBox.h"
#include "widgets/TbxSpinBox.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Selecting everything first makes the first key replace the old text. The keys arrive one by one,
// so the box also sees the unfinished texts: "300" passes through "3" and "30".
template <typename Box>
void typeText(Box &box, const char *text)
{
    box.selectAll();
    QTest::keyClicks(&box, QString::fromLatin1(text));
}

TEST(TbxSpinBox, ClampsIntoItsOwnRange)
{
    TbxSpinBox box;
    // Qt's own range is opened to the limits of int, so that Qt lets an out-of-range text be typed
    // and the box can clamp it. With a Qt maximum of 255, the last key of "300" would be refused
    // and the value would stay 30.
    EXPECT_EQ(box.minimum(), std::numeric_limits<int>::min());
    EXPECT_EQ(box.maximum(), std::numeric_limits<int>::max());
    box.MSetValue(150); // own range starts as Qt's default 0 .. 99
    EXPECT_EQ(box.value(), 99);

    box.MSetRange(0, 255);
    typeText(box, "300");
    EXPECT_EQ(box.value(), 255);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.value(), 255);
    box.MSetValue(-4);
    EXPECT_EQ(box.value(), 0);

    box.MSetValue(5);
    box.MSetRange(10, 20);
    EXPECT_EQ(box.value(), 5); // not re-clamped until the next change
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.value(), 10);

    box.MSetRange(10, 5); // the minimum wins
    // With the limits reversed, 7 is above the maximum 5 and below the minimum 10, and it ends at
    // 10.
    box.MSetValue(7);
    EXPECT_EQ(box.value(), 10);
}

TEST(TbxDoubleSpinBox, ClampsIntoItsOwnRange)
{
    TbxDoubleSpinBox box;
    EXPECT_EQ(box.maximum(), std::numeric_limits<double>::max());
    box.MSetValue(150.0);
    EXPECT_DOUBLE_EQ(box.value(), 99.99);

    box.MSetRange(-1.5, 1.5);
    typeText(box, "2");
    EXPECT_DOUBLE_EQ(box.value(), 1.5);
    box.MSetValue(-7.0);
    EXPECT_DOUBLE_EQ(box.value(), -1.5);
    box.MSetValue(0.25);
    EXPECT_DOUBLE_EQ(box.value(), 0.25);
}

TEST(TbxSpinBoxes, ATextThatIsNoNumberYetLeavesTheValue)
{
    TbxSpinBox whole;
    whole.MSetRange(-100, 100);
    whole.MSetValue(42);
    typeText(whole, "-");
    EXPECT_EQ(whole.value(), 42);
    typeText(whole, "-7");
    EXPECT_EQ(whole.value(), -7);

    // The text as the box's line edit reports it.
    TbxDoubleSpinBox decimal;
    // Calling the slot by name goes past the line edit's validator, so texts that could not be
    // typed reach it too. The ASSERT leaves just the lambda, which must therefore return void.
    const auto textChanged = [&decimal](const char *text) {
        ASSERT_TRUE(QMetaObject::invokeMethod(&decimal, "OnTextChanged", Q_ARG(QString, QString::fromUtf8(text))));
    };
    decimal.MSetRange(-10.0, 10.0);
    decimal.MSetValue(2.5);
    for (const char *text : {"-", "", "nan", "1e999", "1.5x"}) {
        textChanged(text);
        EXPECT_DOUBLE_EQ(decimal.value(), 2.5) << text;
    }
    // A valid text changes the value, which shows that the slot was really reached in the loop
    // above.
    textChanged("-3.5");
    EXPECT_DOUBLE_EQ(decimal.value(), -3.5);
    // In its own locale the box takes its decimal comma, and the point as well.
    decimal.setLocale(QLocale(QLocale::German, QLocale::Germany));
    textChanged("1,25");
    EXPECT_DOUBLE_EQ(decimal.value(), 1.25);
    textChanged("0.75");
    EXPECT_DOUBLE_EQ(decimal.value(), 0.75);
    // The text is read as 20.5 and then clamped to the maximum of 10.
    textChanged("20,5");
    EXPECT_DOUBLE_EQ(decimal.value(), 10.0);
}

TEST(QwidgetUtils, TitleNumbersRoundTrip)
{
    QWidget widget;
    QwidgetUtils::SetWndValueInt(widget, -42);
    EXPECT_EQ(widget.windowTitle(), QStringLiteral("-42"));
    int i = 0;
    EXPECT_TRUE(QwidgetUtils::GetWndValueInt(widget, i));
    EXPECT_EQ(i, -42);

    QwidgetUtils::SetWndValueFloat(widget, 3.25f, QStringLiteral("%.2f"));
    EXPECT_EQ(widget.windowTitle(), QStringLiteral("3.25"));
    float f = 0;
    EXPECT_TRUE(QwidgetUtils::GetWndValueFloat(widget, f));
    EXPECT_FLOAT_EQ(f, 3.25f);

    QwidgetUtils::SetWndValueDouble(widget, 1.0 / 3, QStringLiteral("%.3f"));
    EXPECT_EQ(widget.windowTitle(), QStringLiteral("0.333"));
    double d = 0;
    EXPECT_TRUE(QwidgetUtils::GetWndValueDouble(widget, d));
    // What is read back is the printed text, not the value that was written: one third comes back
    // as 0.333.
    EXPECT_DOUBLE_EQ(d, 0.333);

    // A format that does not take one double writes nothing.
    QwidgetUtils::SetWndValueDouble(widget, 1.0, QStringLiteral("%s"));
    // The title held "0.333" before this call, so the refused format clears the old text instead
    // of keeping it.
    EXPECT_TRUE(widget.windowTitle().isEmpty());
}

TEST(QwidgetUtils, TitlesThatDoNotMatchLeaveTheValue)
{
    struct Case {
        const char *title;
        bool isInt;
        int intValue;
        bool isReal;
        double realValue;
    };
    const QString huge = QStringLiteral("1") + QString(400, QLatin1Char('0'));
    // An accepted title is an optional minus and digits, with a decimal point allowed for reals if
    // digits stand on both sides of it. Leading zeros pass; a plus sign, an exponent or trailing
    // letters do not.
    const Case cases[] = {
        {"007", true, 7, true, 7.0},
        {"-12", true, -12, true, -12.0},
        {"3.25", false, 0, true, 3.25},
        {"-0.5", false, 0, true, -0.5},
        {"3.", false, 0, false, 0},
        {".5", false, 0, false, 0},
        {"1e5", false, 0, false, 0},
        {"+3", false, 0, false, 0},
        {"12a", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"99999999999", false, 0, true, 99999999999.0}, // beyond int
    };
    QWidget widget;
    for (const Case &c : cases) {
        widget.setWindowTitle(QString::fromLatin1(c.title));
        // No row expects -1, so finding it afterwards proves that the variable was not written.
        int i = -1;
        EXPECT_EQ(QwidgetUtils::GetWndValueInt(widget, i), c.isInt) << c.title;
        EXPECT_EQ(i, c.isInt ? c.intValue : -1) << c.title;
        double d = -1;
        EXPECT_EQ(QwidgetUtils::GetWndValueDouble(widget, d), c.isReal) << c.title;
        EXPECT_DOUBLE_EQ(d, c.isReal ? c.realValue : -1) << c.title;
    }

    // Numbers beyond float or double leave the value alone.
    widget.setWindowTitle(QStringLiteral("1") + QString(50, QLatin1Char('0')));
    float f = -1;
    // The title is 1 followed by 50 zeros, above the float maximum of about 3.4e38. The 400 zeros
    // used next exceed the double maximum of about 1.8e308.
    EXPECT_FALSE(QwidgetUtils::GetWndValueFloat(widget, f));
    EXPECT_FLOAT_EQ(f, -1);
    widget.setWindowTitle(huge);
    double d = -1;
    EXPECT_FALSE(QwidgetUtils::GetWndValueDouble(widget, d));
    EXPECT_DOUBLE_EQ(d, -1);
}

} // namespace
