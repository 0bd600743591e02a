/*
 * Sends synthetic mouse and wheel events to the small input widgets and checks the shared curve
 * constants against fixed tables. The widget tests build their own widgets on the stack and read
 * the result straight after each event, because the events are delivered synchronously. In the
 * slider test the order matters: the clicks come first, then one long drag whose last position the
 * release must keep. The constant tests need no widget and only compare table entries, key formats
 * and number patterns.
 */
#include "curves/TbxCurveModelDefs.h"
#include "curves/TbxCurvePageDefs.h"
#include "widgets/ComboxSp.h"
#include "widgets/SliderSp.h"

#include "util/QRegexEx.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Delivers one vertical wheel turn to the middle of the widget. sendEvent returns after the widget
// has handled the event, so the caller can check at once. A delta of 120 is one notch away from
// the user, -120 one notch back.
void Wheel(QWidget *widget, int delta)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// A move is caused by no button, hence NoButton first; the held button goes into the second
// argument. The helper sends no press itself, so without an earlier press the slider must ignore
// the move.
void MoveWhilePressed(QWidget *widget, int x)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(x, widget->height() / 2.0), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

TEST(SmallWidgets, TheWheelChangesNeitherTheChoiceNorTheSlider)
{
    ComboxSp combo;
    combo.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    combo.setCurrentIndex(1);
    SliderSp slider;
    slider.setRange(0, 100);
    slider.setValue(40);
    for (int delta : {120, -120}) {
        Wheel(&combo, delta);
        Wheel(&slider, delta);
    }
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(slider.value(), 40);
}

TEST(SmallWidgets, SliderJumpsToAClickAndFollowsADrag)
{
    SliderSp slider;
    slider.resize(200, 20); // handle taken as 10 pixels wide
    slider.setRange(0, 100);
    QSignalSpy moved(&slider, SIGNAL(sliderMoved(int)));

    struct ClickCase {
        int x;
        int value; // whole width, rounded
    };
    // A click maps x over the full 200 pixels: 50 gives 25, 1 gives 0.5 and rounds up to 1, 199
    // gives 99.5 and rounds up to 100.
    for (const ClickCase &c : {ClickCase{50, 25}, ClickCase{1, 1}, ClickCase{199, 100}, ClickCase{0, 0}}) {
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, 10));
        EXPECT_TRUE(slider.pressed);
        EXPECT_TRUE(slider.isSliderDown());
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, 10));
        EXPECT_EQ(slider.value(), c.value) << c.x;
        EXPECT_FALSE(slider.pressed);
        EXPECT_FALSE(slider.isSliderDown());
    }
    // Drops what the clicks recorded, so that the checks below see only signals of the drag.
    moved.clear();

    // A drag: handle-corrected position over 190 pixels, truncated.
    struct DragCase {
        int x;
        int position;
    };
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Half the handle (5) is taken off x: 110 gives 105 * 100 / 190 = 55.2, cut to 55, and 66
    // gives 61 * 100 / 190 = 32.1, cut to 32. 2 and 400 lie off the track and end at the bounds.
    for (const DragCase &c : {DragCase{110, 55}, DragCase{2, 0}, DragCase{400, 100}, DragCase{66, 32}}) {
        MoveWhilePressed(&slider, c.x);
        EXPECT_EQ(slider.sliderPosition(), c.position) << c.x;
        // Ends the test on an empty list, since takeLast needs an entry.
        ASSERT_FALSE(moved.isEmpty());
        EXPECT_EQ(moved.takeLast().at(0).toInt(), c.position);
    }
    EXPECT_TRUE(slider.moved);
    // Treated as a click, x 66 would give 33 (66 * 100 / 200), so 32 tells the two mappings apart.
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(66, 10));
    EXPECT_EQ(slider.value(), 32) << "a release after a drag keeps the dragged position";
    EXPECT_FALSE(slider.moved);
    EXPECT_FALSE(slider.pressed);

    // Moves without a press do nothing.
    MoveWhilePressed(&slider, 150);
    EXPECT_EQ(slider.value(), 32);
}

TEST(CurveConstants, ModelKeysAndValueFormats)
{
    EXPECT_EQ(CURVE_MODEL_KEY_FORMAT.arg(0), CURVE_MODEL_KEYS[0]);
    EXPECT_EQ(CURVE_MODEL_KEY_FORMAT.arg(12), QStringLiteral("curve_model12"));
    EXPECT_EQ(COORDINATE_MODEL_KEY_FORMAT.arg(4), COORDINATE_MODEL_KEYS[4]);

    struct FormatCase {
        bool singleLine;
        TbxComm::TbxDataTypeE type;
        int format;
        const char *text;
    };
    const FormatCase cases[] = {
        {false, TbxComm::TBX_TYPE_S16, VALUE_TEXT_HEX, "0x%04X"},
        {true, TbxComm::TBX_TYPE_S16, VALUE_TEXT_HEX, "0x%X"},
        {false, TbxComm::TBX_TYPE_U32, VALUE_TEXT_DEC, "%10d"},
        {false, TbxComm::TBX_TYPE_S8, VALUE_TEXT_HEX, "0x%02X"},
        {false, TbxComm::TBX_TYPE_FLOAT, VALUE_TEXT_DEC, "%3d"},
        {true, TbxComm::TBX_TYPE_U8, VALUE_TEXT_FLOAT, "%.6f"},
    };
    // The row follows from the line mode and the data type, the column from the value format. The
    // texts are compared by content, not by address.
    for (const FormatCase &c : cases)
        EXPECT_STREQ(VALUE_TEXT_FORMATS[ValueTextFormatRow(c.singleLine, c.type)][c.format], c.text) << c.text;
}

TEST(CurveConstants, NumberPatternsClassifyWholeValues)
{
    struct PatternCase {
        const char *value;
        bool integer;
        bool hex;
        bool real;
    };
    // "0" is the one value here that counts as both integer and real. Signs, exponents and a
    // missing leading digit match no pattern, and "12.5" is no integer although it starts with
    // digits.
    const PatternCase cases[] = {
        {"12", true, false, false}, {"0", true, false, true},      {"10", true, false, false},
        {"0x7f", false, true, false}, {"0XFF", false, true, false}, {"12.5", false, false, true},
        {"0.05", false, false, true}, {"3.", false, false, true},   {"-3", false, false, false},
        {"1e3", false, false, false}, {"+2", false, false, false},  {".5", false, false, false},
        {"0x", false, false, false},
    };
    for (const PatternCase &c : cases) {
        const QString value = QLatin1String(c.value);
        EXPECT_EQ(QRegexEx::QuickMatch(INTEGER_NUMBER_PATTERN, value), c.integer) << c.value;
        EXPECT_EQ(QRegexEx::QuickMatch(HEX_NUMBER_PATTERN, value), c.hex) << c.value;
        EXPECT_EQ(QRegexEx::QuickMatch(DECIMAL_NUMBER_PATTERN, value), c.real) << c.value;
    }
}

} // namespace
