/*
 * Exercises the shared undo history of value edits: how edits are recorded, stepped through, cut
 * off and limited in number. Edit changes an item and lets the item report the change to the
 * recorder. Undo and Redo then move a position through the records, and a handler connected to
 * ModifyRec writes the values back into the item. Since the recorder is a single instance, its
 * history would otherwise pass from one test to the next.
 */
#include "ModelTestUtil.h"

#include "model/ModifyRecorder.h"

#include <QSignalSpy>
#include <QWidget>

namespace {

class ModifyRecorderTest : public ::testing::Test
{
protected:
    // Records name items that live in a test's own Definitions, so the history is emptied before
    // those of another test come into use, and again at the end.
    void SetUp() override { ModifyRecorder::getInstance()->ReSet(); }
    void TearDown() override { ModifyRecorder::getInstance()->ReSet(); }

    // An edit as a value editor makes it: keep the old values, then report the change.
    static void Edit(TbxRegItem &item, double value, QWidget *widget)
    {
        item.SetValue(value, 0, true);
        item.OnValueChange(false, widget);
    }
};

TEST_F(ModifyRecorderTest, UndoAndRedoRestoreEachEditAcrossItemsAndGroups)
{
    Definitions defs;
    TbxRegItem &a = defs.Member("<MEMBER ID=\"a\" TYPE=\"OSAL_U8\" ACCESS=\"RW\"/>");
    TbxRegItem &b = defs.Member("<MEMBER ID=\"b\" TYPE=\"OSAL_U16\" ACCESS=\"RW\"/>");
    // Member builds a structure and a group for each call, so one history has to serve two groups
    // here.
    ASSERT_NE(a.GetGroup(), b.GetGroup());

    ModifyRecorder *recorder = ModifyRecorder::getInstance();
    QWidget editor;
    // Status signals start with this call; the next test leaves it out and counts none.
    recorder->Initialize(editor);
    // Bound value widgets apply what the recorder hands back.
    QObject::connect(recorder, &ModifyRecorder::ModifyRec,
                     [](TbxRegItem &item, const double *values) { item.FromRecord(values); });
    QSignalSpy undoStatus(recorder, SIGNAL(UndoStatusChanged(bool)));
    QSignalSpy redoStatus(recorder, SIGNAL(RedoStatusChanged(bool)));
    QSignalSpy aChanged(&a, SIGNAL(ItemChangeNotify(TbxRegItem *)));
    QSignalSpy bChanged(&b, SIGNAL(ItemChangeNotify(TbxRegItem *)));

    Edit(a, 1, &editor);
    Edit(a, 2, &editor);
    Edit(b, 500, &editor);
    EXPECT_EQ(recorder->GetRecordCount(), 3);
    EXPECT_EQ(undoStatus.count(), 3);
    EXPECT_TRUE(undoStatus.last().at(0).toBool());
    EXPECT_FALSE(redoStatus.last().at(0).toBool());

    // The history is a 0 to 1, a 1 to 2, b 0 to 500. The first undo returns b to 0, the second
    // returns a to 1, and one record stays undoable.
    recorder->Undo();
    EXPECT_EQ(b.GetValue(0), 0.0);
    EXPECT_EQ(bChanged.count(), 1);
    recorder->Undo();
    EXPECT_EQ(a.GetValue(0), 1.0) << "one undo restores the first edit's result";
    // The spy was attached before both edits of a, yet it counts 1: the notification comes from
    // applying a record, not from Edit.
    EXPECT_EQ(aChanged.count(), 1);
    EXPECT_TRUE(redoStatus.last().at(0).toBool());

    recorder->Redo();
    EXPECT_EQ(a.GetValue(0), 2.0);
    recorder->Redo();
    EXPECT_EQ(b.GetValue(0), 500.0);
    EXPECT_FALSE(recorder->CanRedo());
    EXPECT_FALSE(redoStatus.last().at(0).toBool());
    EXPECT_EQ(aChanged.count(), 2);
    EXPECT_EQ(bChanged.count(), 2);
}

TEST_F(ModifyRecorderTest, NewChangesDropTheRedoTailAndTheHistoryKeeps99)
{
    Definitions defs;
    TbxRegItem &a = defs.Member("<MEMBER ID=\"a\" TYPE=\"OSAL_U8\" ACCESS=\"RW\"/>");
    ModifyRecorder *recorder = ModifyRecorder::getInstance();
    QSignalSpy undoStatus(recorder, SIGNAL(UndoStatusChanged(bool)));
    QSignalSpy applied(recorder, SIGNAL(ModifyRec(TbxRegItem &, const double *)));

    for (int v = 1; v <= 3; ++v)
        Edit(a, v, nullptr);
    // Two undos move the position from 3 to 1. The edit to 9 then discards the two records after
    // it and adds its own, which gives count 2 and position 2.
    recorder->Undo();
    recorder->Undo();
    Edit(a, 9, nullptr);
    EXPECT_EQ(recorder->GetRecordCount(), 2);
    EXPECT_EQ(recorder->GetPosition(), 2);
    EXPECT_FALSE(recorder->CanRedo());
    EXPECT_EQ(undoStatus.count(), 0) << "no status signals before Initialize";
    EXPECT_EQ(applied.count(), 0) << "records without a widget are stepped over";

    // With the two records already there, 102 changes have been reported, of which 99 stay.
    for (int v = 0; v < 100; ++v)
        Edit(a, v % 200, nullptr);
    EXPECT_EQ(recorder->GetRecordCount(), 99);
    for (int i = 0; i < 99; ++i) {
        EXPECT_TRUE(recorder->CanUndo());
        recorder->Undo();
    }
    EXPECT_EQ(recorder->GetPosition(), 0);
    EXPECT_FALSE(recorder->CanUndo());

    recorder->ReSet();
    EXPECT_FALSE(recorder->CanUndo());
    EXPECT_FALSE(recorder->CanRedo());
}

TEST_F(ModifyRecorderTest, IncompleteDetailsAreIgnored)
{
    ModifyRecorder *recorder = ModifyRecorder::getInstance();
    double values[1] = {1};
    // Only the new values are filled in, so there is nothing to record. Undo and Redo on the empty
    // history must leave the position at 0.
    SModifyDetail detail;
    detail.newValues = values;
    recorder->Record(detail);
    EXPECT_EQ(recorder->GetRecordCount(), 0);
    recorder->Undo();
    recorder->Redo();
    EXPECT_EQ(recorder->GetPosition(), 0);
}

} // namespace
