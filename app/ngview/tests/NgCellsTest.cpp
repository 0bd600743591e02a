/*
 * Exercises the edit and check cells directly on items of the fixture table, without a view or a
 * board. Each test binds a cell, sets the item's value behind the cell's back, calls UpdateValue
 * to show it, and then types, steps or clicks. What counts is the item's value, the text or tick
 * shown, and the number of undo records. The undo recorder is shared by the whole process, so
 * these counts depend on it being empty when a test starts.
 */
#include "NgFixture.h"

#include "ngview/TbxRegCheckNG.h"
#include "ngview/TbxRegEditNG.h"

#include <QApplication>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

class NgCells : public NgTable
{
protected:
    TbxRegItem *X() const { return Item("G", "astP[0].stA.u8X"); }
    TbxRegItem *Z() const { return Item("G", "astP[0].stB.au8Z"); }
    // Comes from the round-trip page because the display tests need an item that holds fractions
    // and negative values such as -2.5.
    TbxRegItem *Gain() const
    {
        return manager->QueryPage(QStringLiteral("3DNRX Round Trip"))->GetGroup(QStringLiteral("RG"))->QueryItem(
            QStringLiteral("astQ[0].fGain"));
    }
    int Records() const { return ModifyRecorder::getInstance()->GetRecordCount(); }

    // Delivers the event directly and synchronously, so the commit on focus loss can be checked
    // without showing a window or moving real focus.
    static void LoseFocus(QWidget &widget)
    {
        QFocusEvent event(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(&widget, &event);
    }
};

TEST_F(NgCells, ShowingAValueNeverChangesTheModel)
{
    TbxRegEditNG edit;
    // The value set below, 4, lies under this limit: limits apply to what is typed or stepped, not
    // to what is shown.
    edit.SetMin(QStringLiteral("10"));
    edit.BindItem(X());
    X()->SetValue(4, 0, false);
    edit.UpdateValue();
    EXPECT_EQ(edit.text(), QStringLiteral("4"));
    EXPECT_EQ(X()->GetValue(0), 4.0);
    EXPECT_EQ(Records(), 0);

    struct Shown {
        double value;
        const char *text;
    };
    edit.SetMin(QString());
    edit.BindItem(Gain());
    // Halves round away from zero, 2.5 to "3" and -2.5 to "-3", and -0.4 shows as "0" without a
    // sign.
    for (const Shown &s : {Shown{2.5, "3"}, Shown{-2.5, "-3"}, Shown{2.49, "2"}, Shown{-0.4, "0"}}) {
        Gain()->SetValue(s.value, 0, false);
        edit.UpdateValue();
        EXPECT_EQ(edit.text(), QString::fromLatin1(s.text)) << s.value;
        // Leaving the cell without typing keeps the fraction.
        LoseFocus(edit);
        EXPECT_EQ(Gain()->GetValue(0), s.value);
    }
    EXPECT_EQ(Records(), 0);
}

TEST_F(NgCells, TypedValuesAreLimitedAndRecordedWhenTheyChange)
{
    TbxRegEditNG edit;
    edit.SetMax(QStringLiteral("200"));
    edit.BindItem(X());
    QSignalSpy notified(X(), SIGNAL(ItemChangeNotify()));
    X()->SetValue(5, 0, false);
    edit.UpdateValue();

    // stored and records describe the state after the case, and records is a running total, so the
    // order of the cases matters.
    struct Typed {
        const char *text;
        bool focusOut;
        double stored;
        int records;
    };
    // Tracing the middle cases: 300 is cut to 200 and makes record 1, typing 200 again changes
    // nothing, and 12 makes record 2.
    const Typed cases[] = {
        {"abc", false, 5, 0},  // not a number: refused with a warning
        {"300", true, 200, 1}, // limited by MAX, committed on focus loss
        {"200", false, 200, 1}, // unchanged: no record
        {"12", true, 12, 2},
        {"nan", false, 12, 2}, // "nan" and "inf" are no numbers either
        {"inf", true, 12, 2},
    };
    DialogAnswers answers;
    for (const Typed &c : cases) {
        edit.selectAll();
        QTest::keyClicks(&edit, QString::fromLatin1(c.text));
        if (c.focusOut)
            LoseFocus(edit);
        else
            QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(X()->GetValue(0), c.stored) << c.text;
        EXPECT_EQ(edit.text(), QString::number(c.stored)) << c.text;
        EXPECT_EQ(Records(), c.records) << c.text;
    }
    // The spy was connected before the direct SetValue, so a count of 2 also shows that this call
    // and the refused inputs sent no notification.
    EXPECT_EQ(notified.count(), 2);
    const QString item = X()->GetPath();
    EXPECT_EQ(answers.Messages(), (QStringList{QStringLiteral("Warning: %1: \"abc\" is not a finite number.").arg(item),
                                               QStringLiteral("Warning: %1: \"nan\" is not a finite number.").arg(item),
                                               QStringLiteral("Warning: %1: \"inf\" is not a finite number.").arg(item)}));

    // Goes back to 200, the limited value that was stored, not to the typed 300.
    ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(X()->GetValue(0), 200.0);
    EXPECT_EQ(edit.text(), QStringLiteral("200"));
    ModifyRecorder::getInstance()->Redo();
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
}

TEST_F(NgCells, StepsStayInsideTheLimits)
{
    TbxRegEditNG edit;
    edit.SetMin(QStringLiteral("3"));
    edit.SetMax(QStringLiteral("6"));
    edit.BindItem(X());
    X()->SetValue(5, 0, false);
    edit.UpdateValue();
    // From 5 one step reaches the limit 6; the second press changes nothing and so leaves no
    // record.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(X()->GetValue(0), 6.0);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(X()->GetValue(0), 6.0) << "at MAX";
    EXPECT_EQ(Records(), 1);
    // The item is moved to MIN directly, which adds no record; the step down from there must not
    // add one either.
    X()->SetValue(3, 0, false);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(X()->GetValue(0), 3.0);
    EXPECT_EQ(edit.text(), QStringLiteral("3"));
    EXPECT_EQ(Records(), 1);
}

TEST_F(NgCells, UndoRestoresTheWholeItemAsItWasBeforeTheEdit)
{
    TbxRegEditNG first;
    first.SetIndex(0);
    first.BindItem(Z());
    TbxRegEditNG second;
    second.SetIndex(1);
    second.BindItem(Z());
    // These values bypass the recorder, so the undo below brings back 11 and 12 only if the record
    // takes the item's elements at the moment of the edit.
    for (int i = 0; i < 3; ++i)
        Z()->SetValue(10 + i, i, false); // as a data-set move or an import sets values
    first.UpdateValue();
    second.UpdateValue();

    first.selectAll();
    QTest::keyClicks(&first, QStringLiteral("99"));
    QTest::keyClick(&first, Qt::Key_Return);
    EXPECT_EQ(NgValues(Z()), (std::vector<double>{99, 11, 12}));
    ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(NgValues(Z()), (std::vector<double>{10, 11, 12}));
    EXPECT_EQ(first.text(), QStringLiteral("10"));
    EXPECT_EQ(second.text(), QStringLiteral("11"));
}

TEST_F(NgCells, StepsForOtherItemsOrWithoutValuesChangeNothing)
{
    TbxRegEditNG edit;
    edit.BindItem(X());
    X()->SetValue(7, 0, false);
    // If one of the two calls took effect, the 7 would turn into this 1.
    const double values[] = {1};
    edit.OnTbxMsgModifyRec(*Item("G", "astP[1].stA.u8X"), values);
    edit.OnTbxMsgModifyRec(*X(), nullptr);
    EXPECT_EQ(X()->GetValue(0), 7.0);
}

TEST_F(NgCells, CheckClicksRunTheBindingCycle)
{
    TbxRegCheckNG check;
    TbxRegItem *y = Item("G", "astP[0].stA.u8Y");
    check.BindItem(y);
    EXPECT_EQ(y->GetOwnWidget(), &check);
    struct Look {
        double value;
        bool checked;
    };
    TbxRegItem *gain = Gain();
    check.BindItem(gain);
    EXPECT_EQ(y->GetOwnWidget(), nullptr) << "rebinding leaves the previous item";
    // Of these values only 0.5 ticks the box: a fraction above zero counts as set, a negative
    // value does not.
    for (const Look &l : {Look{0.5, true}, Look{-1, false}, Look{0, false}}) {
        gain->SetValue(l.value, 0, false);
        check.UpdateValue();
        EXPECT_EQ(check.isChecked(), l.checked) << l.value;
    }

    check.BindItem(y);
    y->SetValue(0, 0, false);
    check.UpdateValue();
    QSignalSpy notified(y, SIGNAL(ItemChangeNotify()));
    check.click();
    EXPECT_EQ(y->GetValue(0), 1.0);
    EXPECT_EQ(Records(), 1);
    EXPECT_EQ(notified.count(), 1);
    check.click();
    EXPECT_EQ(y->GetValue(0), 0.0);
    EXPECT_EQ(Records(), 2);

    // Takes back the second click alone, so the value returns from 0 to 1.
    ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(y->GetValue(0), 1.0);
    EXPECT_TRUE(check.isChecked()) << "an undo step shows again";
    EXPECT_TRUE(std::find(y->GetBoundWindows().begin(), y->GetBoundWindows().end(), &check)
                != y->GetBoundWindows().end());
}

TEST_F(NgCells, CellsLeaveTheirItemWhenDestroyed)
{
    {
        // The inner scope ends the cell's life before the item's. If it stayed in the item's
        // lists, the item would keep a dangling pointer.
        TbxRegEditNG edit;
        edit.BindItem(X());
        EXPECT_EQ(X()->GetBoundWindows().size(), 1u);
    }
    EXPECT_TRUE(X()->GetBoundWindows().empty());
    EXPECT_EQ(X()->GetOwnWidget(), nullptr);
}

TEST_F(NgCells, TheBackgroundTextPutsBlueFirst)
{
    TbxRegEditNG edit;
    EXPECT_EQ(edit.GetBackgroundColor(), QColor(255, 255, 255));
    // QRgb is laid out as RRGGBB, so this is pure blue, and the style text carries its 255 in the
    // first place.
    edit.SetBackgroundColor(QColor(QRgb(0x0000FF)));
    EXPECT_EQ(edit.styleSheet(), QStringLiteral("background-color:rgba(255,0,0,255)"));
    EXPECT_TRUE(edit.autoFillBackground());
}

} // namespace
