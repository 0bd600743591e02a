/*
 * Drives the numeric row editor through its text field, slider, step buttons and keys, and checks
 * three things: the item's value, the shown text and the number of undo records. A test publishes
 * a start value, builds a row for the item, acts on the child widgets and reads the item back. The
 * fixture holds one row at a time, so building the next one replaces the row before it. The undo
 * recorder is a single shared instance, which is why record counts are either reset or compared
 * with an earlier count.
 */
#include "RegviewTestSupport.h"

#include "regview/TbxValueEditCycle.h"
#include "regview/ValueEdit.h"
#include "widgets/SliderSp.h"

#include <QSignalSpy>

namespace {

class ValueEditTest : public RegviewTest
{
protected:
    // Rows go before the table they show.
    void TearDown() override
    {
        m_row.reset();
        RegviewTest::TearDown();
    }

    // A row for the item and its numeric editor.
    ValueEdit *Edit(const char *path)
    {
        m_row = Row(Item(path));
        auto *edit = qobject_cast<ValueEdit *>(m_row->GetEditor());
        EXPECT_NE(edit, nullptr) << path;
        return edit;
    }

    // The child widgets are found by object name, so renaming one in the editor makes these
    // lookups return null.
    static QLineEdit *Text(ValueEdit *edit) { return edit->findChild<QLineEdit *>(QStringLiteral("lineEdit")); }
    static SliderSp *Slider(ValueEdit *edit) { return edit->findChild<SliderSp *>(QStringLiteral("horizontalSlider")); }
    static int Records() { return ModifyRecorder::getInstance()->GetRecordCount(); }

    std::unique_ptr<TbxRegFieldView> m_row;
};

TEST_F(ValueEditTest, TypedTextCommitsTheNumberAtItsStart)
{
    struct TypedCase {
        const char *path;
        const char *typed;
        double value; // the item's value afterwards (it starts at 7)
        const char *shown;
    };
    // Text is read as far as it forms a number: "12abc" gives 12 and "0x1Fzz" gives 31. Text
    // without a usable number, such as "+5", "1.2.3" or a hexadecimal value over 32 bits, leaves
    // the 7. 500 is held at the upper bound 100. Hexadecimal input is taken as a bit pattern, so
    // 0x80 is -128 in the signed 8-bit item and 128 in the unsigned one. -3.5 is stored whole but
    // shown as -3.
    const TypedCase cases[] = {
        {"Values.VAL_S.f32Gain", "12abc", 12, "12"},
        {"Values.VAL_S.f32Gain", "-3.5", -3.5, "-3"},
        {"Values.VAL_S.f32Gain", "0x1Fzz", 31, "31"},
        {"Values.VAL_S.f32Gain", "+5", 7, "7"},
        {"Values.VAL_S.f32Gain", "abc", 7, "7"},
        {"Values.VAL_S.f32Gain", "1.2.3", 7, "7"},
        {"Values.VAL_S.f32Gain", "-", 7, "7"},
        {"Values.VAL_S.f32Gain", "0x", 7, "7"},
        {"Values.VAL_S.f32Gain", "0x123456789", 7, "7"},
        {"Values.VAL_S.f32Gain", "500", 100, "100"},
        {"Values.VAL_S.s8Off", "0x80", -128, "-128"},
        {"Values.VAL_S.u8Off", "0x80", 128, "128"},
        {"Values.VAL_S.u8Off", "0X0aq", 10, "10"},
        {"Values.VAL_S.u8Off", "7", 7, "7"},
    };
    for (const TypedCase &c : cases) {
        TbxRegItem *item = Item(c.path);
        Publish(item, {7});
        ValueEdit *edit = Edit(c.path);
        // Cleared once the row is set up, so that the count below belongs to this case alone.
        ModifyRecorder::getInstance()->ReSet();
        QSignalSpy returned(edit, SIGNAL(SigEditReturned()));
        TypeAndReturn(Text(edit), QLatin1String(c.typed));
        EXPECT_EQ(item->GetValue(0), c.value) << c.typed;
        EXPECT_EQ(Text(edit)->text(), QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(Records(), c.value != 7 ? 1 : 0) << c.typed << ": one record per change, none without";
        // The signal reports the Return key, not a change, so it also comes when the text was
        // rejected.
        EXPECT_EQ(returned.count(), 1);
    }
}

TEST_F(ValueEditTest, FinishedEditingCommitsWithoutTheReturnSignal)
{
    TbxRegItem *item = Item("Values.VAL_S.u8Level");
    ValueEdit *edit = Edit("Values.VAL_S.u8Level");
    // Key clicks insert into the text already there, so the field is emptied first.
    Text(edit)->clear();
    QTest::keyClicks(Text(edit), QStringLiteral("77"));
    QSignalSpy returned(edit, SIGNAL(SigEditReturned()));
    // Emits the line edit's signal directly, as losing the focus would, without a Return key
    // press.
    QMetaObject::invokeMethod(Text(edit), "editingFinished");
    EXPECT_EQ(item->GetValue(0), 77.0);
    EXPECT_EQ(returned.count(), 0);
    EXPECT_EQ(Records(), 1);

    // Leaving a field without typing keeps the value its text only shows truncated.
    TbxRegItem *gain = Item("Values.VAL_S.f32Gain");
    Publish(gain, {0.75});
    ValueEdit *gainEdit = Edit("Values.VAL_S.f32Gain");
    EXPECT_EQ(Text(gainEdit)->text(), QStringLiteral("0"));
    QMetaObject::invokeMethod(Text(gainEdit), "editingFinished");
    QTest::keyClick(Text(gainEdit), Qt::Key_Return);
    EXPECT_EQ(gain->GetValue(0), 0.75);
    // Still the record of the 77: neither way of leaving the field added one.
    EXPECT_EQ(Records(), 1);
}

TEST_F(ValueEditTest, SliderCoversTheRange)
{
    struct SliderCase {
        const char *path;
        const char *toolTip;
        int maximum;
        int position;
        double value; // the value the position stands for
    };
    // With a span of 255 or 200, one slider step is one unit, counted from the lower bound:
    // position 150 of [-100 ,100] is 50. The span of 4095 is spread over 1000 steps, so position
    // 500 stands for 500 * 4095 / 1000 = 2047.5. An open lower bound changes the tool tip but not
    // the slider's range.
    const SliderCase cases[] = {
        {"Values.VAL_S.u8Level", "Value Range:[0 ,255]", 255, 100, 100},
        {"Values.VAL_S.u8Open", "Value Range:(0 ,255)", 255, 100, 100},
        {"Values.VAL_S.u16Wide", "Value Range:[0 ,4095]", 1000, 500, 2047.5},
        {"Values.VAL_S.f32Gain", "Value Range:[-100 ,100]", 200, 150, 50},
    };
    for (const SliderCase &c : cases) {
        TbxRegItem *item = Item(c.path);
        ValueEdit *edit = Edit(c.path);
        SliderSp *slider = Slider(edit);
        EXPECT_EQ(slider->toolTip(), QLatin1String(c.toolTip));
        EXPECT_EQ(Text(edit)->toolTip(), QLatin1String(c.toolTip));
        EXPECT_EQ(slider->maximum(), c.maximum) << c.path;
        slider->setValue(c.position); // as a keyboard move: applied at once
        EXPECT_DOUBLE_EQ(item->GetValue(0), c.value) << c.path;
        EXPECT_EQ(slider->value(), c.position) << c.path;

        // A value set elsewhere moves the slider without writing the item.
        const int records = Records();
        Publish(item, {c.value});
        EXPECT_EQ(slider->value(), c.position);
        EXPECT_EQ(Records(), records);
    }

    // A span of 0: the slider stays at 0 and a release applies nothing.
    ValueEdit *same = Edit("Values.VAL_S.u8Same");
    EXPECT_EQ(Slider(same)->maximum(), 0);
    EXPECT_EQ(Slider(same)->value(), 0);
    const int records = Records();
    // Emits the pressed and released signals without any mouse event, so only the release handling
    // is exercised.
    Slider(same)->setSliderDown(true);
    Slider(same)->setSliderDown(false);
    EXPECT_EQ(Records(), records);
    EXPECT_EQ(Item("Values.VAL_S.u8Same")->GetValue(0), 5.0);
}

TEST_F(ValueEditTest, SliderDragWritesOnceAtRelease)
{
    TbxRegItem *item = Item("Values.VAL_S.u8Level");
    ValueEdit *edit = Edit("Values.VAL_S.u8Level");
    SliderSp *slider = Slider(edit);
    // Lets pending events run first, so that a queued layout pass does not override the size set
    // next.
    QCoreApplication::processEvents();
    slider->resize(265, 20); // handle 10, track 255
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    // With half the handle taken off, 105 is track pixel 100 of 255, which is the value 100.
    for (int x : {50, 105}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
    }
    EXPECT_EQ(Text(edit)->text(), QStringLiteral("100")) << "the text follows the drag";
    EXPECT_EQ(item->GetValue(0), 0.0) << "nothing is written during the drag";
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(105, 10));
    EXPECT_EQ(item->GetValue(0), 100.0);
    EXPECT_EQ(Records(), 1);

    // A click without drag jumps and writes once.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(53, 10));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(53, 10));
    EXPECT_EQ(item->GetValue(0), 51.0);
    EXPECT_EQ(Records(), 2);
}

TEST_F(ValueEditTest, ValuesShowInTheItemsRadixAndSign)
{
    struct ShowCase {
        const char *path;
        double value;
        const char *shown;
    };
    // -1 appears as its 32-bit two's complement pattern, while 4294967295, the largest unsigned
    // 32-bit value, must not turn into -1. The fraction 0.75 is cut, not rounded.
    const ShowCase cases[] = {
        {"Values.VAL_S.u32Raw", 255, "0xFF"},
        {"Values.VAL_S.s32Neg", -1, "0xFFFFFFFF"},
        {"Values.VAL_S.u32Big", 4294967295.0, "4294967295"},
        {"Values.VAL_S.f32Gain", 0.75, "0"},
        {"Values.VAL_S.s8Off", -5, "-5"},
    };
    for (const ShowCase &c : cases) {
        // Published before the row is built, so this checks the text a new editor starts with.
        Publish(Item(c.path), {c.value});
        EXPECT_EQ(Text(Edit(c.path))->text(), QLatin1String(c.shown)) << c.path;
    }
}

TEST_F(ValueEditTest, DisplayConversionShowsAndReadsConvertedValues)
{
    struct CalcCase {
        const char *path;
        double raw;
        const char *converted;
        const char *typed;
        double written;
    };
    // 1536 shown as 1.50 means a divisor of 1024, so 2 is written as 2048 and 1.7 as 1740.8 cut to
    // 1740. The second item shows four times its raw value, so 20 is written as 5. In the last
    // case the converted number equals the raw one.
    const CalcCase cases[] = {
        {"Values.VAL_S.u16Calc", 1536, "1.50", "2", 2048},
        {"Values.VAL_S.u16Calc", 1536, "1.50", "1.7", 1740},
        {"Values.VAL_S.u16Mul", 3, "12.00", "20", 5},
        {"Values.VAL_S.u16Zero", 7, "7.00", "9", 9},
    };
    for (const CalcCase &c : cases) {
        TbxRegItem *item = Item(c.path);
        Publish(item, {c.raw});
        ValueEdit *edit = Edit(c.path);
        EXPECT_EQ(Text(edit)->text(), QString::number(c.raw)) << "raw display first";
        edit->SwitchDisplay();
        EXPECT_EQ(Text(edit)->text(), QLatin1String(c.converted)) << c.path;
        TypeAndReturn(Text(edit), QLatin1String(c.typed));
        EXPECT_EQ(item->GetValue(0), c.written) << c.path << " " << c.typed;
        // Back to the raw display, which must show the value just written. QString::number keeps
        // six significant digits, enough for these values.
        edit->SwitchDisplay();
        EXPECT_EQ(Text(edit)->text(), QString::number(c.written));
    }
}

TEST_F(ValueEditTest, StepsStayInsideTheRange)
{
    TbxRegItem *level = Item("Values.VAL_S.u8Level");
    // Starts at the upper bound, so the first step up has nowhere to go.
    Publish(level, {255});
    ValueEdit *edit = Edit("Values.VAL_S.u8Level");
    QPushButton *up = edit->findChild<QPushButton *>(QStringLiteral("btnUp"));
    QPushButton *down = edit->findChild<QPushButton *>(QStringLiteral("btnDown"));
    // A held button repeats after one second and then steps 20 times a second.
    EXPECT_TRUE(up->autoRepeat());
    EXPECT_EQ(up->autoRepeatDelay(), 1000);
    EXPECT_EQ(up->autoRepeatInterval(), 50);
    up->click();
    EXPECT_EQ(level->GetValue(0), 255.0);
    EXPECT_EQ(Records(), 0) << "a step at the bound changes nothing";
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(level->GetValue(0), 254.0);
    QTest::keyClick(Text(edit), Qt::Key_Down); // reaches the editor through the text field
    EXPECT_EQ(level->GetValue(0), 253.0);
    up->click();
    EXPECT_EQ(level->GetValue(0), 254.0);
    down->click();
    EXPECT_EQ(level->GetValue(0), 253.0);
    // A key without a step meaning leaves the value alone.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(level->GetValue(0), 253.0);
    // Two Down keys, one click up and one click down make one record each; the step at the bound
    // and the A key add none.
    EXPECT_EQ(Records(), 4);

    TbxRegItem *half = Item("Values.VAL_S.f32Half");
    Publish(half, {254.5});
    // A full step of 1 would reach 255.5, so the value stops at 255.
    QTest::keyClick(Edit("Values.VAL_S.f32Half"), Qt::Key_Up);
    EXPECT_EQ(half->GetValue(0), 255.0);
}

TEST_F(ValueEditTest, TwoEditsThenUndoRestoresTheFirstEdit)
{
    TbxRegItem *item = Item("Values.VAL_S.u8Level");
    ValueEdit *edit = Edit("Values.VAL_S.u8Level");
    TypeAndReturn(Text(edit), QStringLiteral("5"));
    TypeAndReturn(Text(edit), QStringLiteral("9"));
    ModifyRecorder *recorder = ModifyRecorder::getInstance();
    recorder->Undo();
    EXPECT_EQ(item->GetValue(0), 5.0);
    // The editor follows undo and redo as well, not just the item.
    EXPECT_EQ(Text(edit)->text(), QStringLiteral("5"));
    recorder->Undo();
    EXPECT_EQ(item->GetValue(0), 0.0);
    recorder->Redo();
    recorder->Redo();
    EXPECT_EQ(item->GetValue(0), 9.0);
    EXPECT_EQ(Text(edit)->text(), QStringLiteral("9"));
}

TEST_F(ValueEditTest, UndoOfAnElementEditRestoresEveryElementAsItWas)
{
    // A change that reached the item without a record (a board read) must not be undone
    // to a stale value by the next element edit's undo.
    TbxRegItem *item = Item("Matrix.MAT_S.au8Plain");
    // The item is dereferenced below, so a missing one must end the test here.
    ASSERT_NE(item, nullptr);
    m_row = Row(item); // its editor applies the undo steps
    TbxValueEditCycle::CommitChange(*item, 5, 0, true);
    item->SetValue(7, 1, false);
    // The elements are now 5 and 7, and undoing this edit must return to exactly that. A step that
    // kept the array as the first edit left it would also wipe out the 7.
    TbxValueEditCycle::CommitChange(*item, 6, 0, true);
    ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(item->GetValue(0), 5.0);
    EXPECT_EQ(item->GetValue(1), 7.0);
}

TEST_F(ValueEditTest, ReadOnlyItemsTakeNoInput)
{
    // A read-only item still gets the numeric editor, but with its input widgets disabled.
    ValueEdit *edit = Edit("Kinds.KIND_S.u8Ro");
    EXPECT_FALSE(Text(edit)->isEnabled());
    EXPECT_FALSE(Slider(edit)->isEnabled());
    EXPECT_FALSE(edit->findChild<QPushButton *>(QStringLiteral("btnUp"))->isEnabled());
    EXPECT_FALSE(edit->findChild<QPushButton *>(QStringLiteral("btnDown"))->isEnabled());
}

} // namespace
