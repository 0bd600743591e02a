/*
 * Checks, without a board, which editor a row creates for an item and how that editor shows and
 * changes it. The cases build a row around a named item, set values with Publish or operate the
 * editor's child widgets, and compare the model value, the widget's look, the undo record count
 * and the item's notifications. BoolSelector and SwitchBox change the item without notifying other
 * views, while ListSelector notifies. Undo goes through the shared ModifyRecorder, and the editors
 * have to follow it.
 */
#include "RegviewTestSupport.h"

#include "regview/BoolSelector.h"
#include "regview/ListSelector.h"
#include "regview/MatrixEditButton.h"
#include "regview/SwitchBox.h"
#include "regview/ValueEdit.h"
#include "widgets/ComboxSp.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

using EditorsTest = RegviewTest;

int Records()
{
    // The recorder is a single shared object, so the exact counts below need a case to start with
    // an empty one.
    return ModifyRecorder::getInstance()->GetRecordCount();
}

TEST_F(EditorsTest, TheRowChoosesTheEditorByTheItemsKind)
{
    struct KindCase {
        const char *path;
        const char *editor; // null: no editor, InitField gives -1
    };
    // The type in the item's name does not settle the editor: u8Switch and u8Two differ, and
    // f32Unit gets a SwitchBox. Being an array comes first, as abFlags shows.
    const KindCase cases[] = {
        {"Kinds.KIND_S.abFlags", "MatrixEditButton"}, // BOOL, but 9 elements
        {"Kinds.KIND_S.bFlag", "BoolSelector"},
        {"Kinds.KIND_S.enMode", "ListSelector"},
        {"Kinds.KIND_S.enEmpty", nullptr}, // names an enumeration without entries
        {"Kinds.KIND_S.u8Switch", "SwitchBox"},
        {"Kinds.KIND_S.u8Two", "ValueEdit"},
        {"Kinds.KIND_S.f32Unit", "SwitchBox"},
        {"Values.VAL_S.u8Level", "ValueEdit"},
        {"Matrix.MAT_S.au8Cube", "MatrixEditButton"},
    };
    for (const KindCase &c : cases) {
        TbxRegItem *item = Item(c.path);
        ASSERT_NE(item, nullptr) << c.path;
        // The second argument is the result expected from InitField.
        auto row = Row(item, c.editor ? 0 : -1);
        QWidget *editor = row->GetEditor();
        if (!c.editor) {
            // A row without an editor stays untouched: the name field keeps the form's own text
            // "name", there is no tooltip, and the item has no bound window.
            EXPECT_EQ(editor, nullptr);
            EXPECT_EQ(row->findChild<QLineEdit *>(QStringLiteral("itemName"))->text(), QStringLiteral("name"));
            EXPECT_TRUE(row->toolTip().isEmpty());
            EXPECT_TRUE(item->GetBoundWindows().empty());
            continue;
        }
        ASSERT_NE(editor, nullptr) << c.path;
        // Compares the exact class name; a qobject_cast would also accept a derived class.
        EXPECT_STREQ(editor->metaObject()->className(), c.editor) << c.path;
        // The editor must be registered twice, as the item's own widget and in its list of bound
        // windows.
        EXPECT_EQ(item->GetOwnWidget(), editor);
        EXPECT_NE(std::find(item->GetBoundWindows().begin(), item->GetBoundWindows().end(), editor),
                  item->GetBoundWindows().end());
    }
}

TEST_F(EditorsTest, RowsShowNamesStylesAndUnbindWhenDestroyed)
{
    TbxRegItem *item = Item("Kinds.KIND_S.u8Ro");
    auto row = Row(item);
    QLineEdit *name = row->findChild<QLineEdit *>(QStringLiteral("itemName"));
    QLabel *icon = row->findChild<QLabel *>(QStringLiteral("icon"));
    EXPECT_EQ(row->toolTip(), QStringLiteral("A_very_long_register_display_name_that_does_not_fit : Read only value"));
    EXPECT_EQ(name->text(), item->GetDisplayName());
    // setText leaves the cursor at the end, which would scroll a long name to its tail; position 0
    // keeps the beginning in view.
    EXPECT_EQ(name->cursorPosition(), 0);
    EXPECT_TRUE(icon->styleSheet().contains(QLatin1String("RegFieldView_READONLY.bmp")));

    // Selection is a flag on the item, and the row takes it over in UpdateSelection. The ".bmp" in
    // the compared names tells the plain picture from its "_SEL" form.
    item->SetSelected(true);
    row->UpdateSelection();
    EXPECT_TRUE(icon->styleSheet().contains(QLatin1String("RegFieldView_READONLY_SEL.bmp")));
    EXPECT_TRUE(name->styleSheet().contains(QLatin1String("RegFieldView_NAME_SEL.bmp")));
    item->SetSelected(false);
    row->UpdateSelection();
    EXPECT_TRUE(icon->styleSheet().contains(QLatin1String("RegFieldView_READONLY.bmp")));
    EXPECT_TRUE(name->styleSheet().contains(QLatin1String("RegFieldView_NAME_Bg.bmp")));

    auto writable = Row(Item("Values.VAL_S.u8Level"));
    EXPECT_TRUE(writable->findChild<QLabel *>(QStringLiteral("icon"))->styleSheet().contains(
        QLatin1String("url(:/tunebench/res/RegFieldView.bmp)")));
    EXPECT_EQ(writable->toolTip(), QStringLiteral("Level : Level of the test"));

    // Destroying the row has to remove its editor from the item, or the notification below would
    // go to a dead widget.
    row.reset();
    EXPECT_TRUE(item->GetBoundWindows().empty());
    EXPECT_EQ(item->GetOwnWidget(), nullptr);
    item->NotifyChange(); // reaches no destroyed editor
}

TEST_F(EditorsTest, BoolSelectorShowsTruncatedValuesAndWritesWithoutNotifying)
{
    TbxRegItem *item = Item("Kinds.KIND_S.bFlag");
    auto row = Row(item);
    auto *selector = qobject_cast<BoolSelector *>(row->GetEditor());
    QRadioButton *enable = selector->findChild<QRadioButton *>(QStringLiteral("rbEnable"));
    QRadioButton *disable = selector->findChild<QRadioButton *>(QStringLiteral("rbDisable"));
    struct ShowCase {
        double value;
        bool enabled;
    };
    // The value is cut towards zero before it is judged: 0.7 becomes 0 and shows disabled, 1.9
    // becomes 1 and shows enabled. -1 shows disabled, so the test is not simply for non-zero.
    for (const ShowCase &c : {ShowCase{0.7, false}, ShowCase{1.9, true}, ShowCase{-1, false}, ShowCase{1, true}}) {
        Publish(item, {c.value});
        EXPECT_EQ(enable->isChecked(), c.enabled) << c.value;
        EXPECT_EQ(disable->isChecked(), !c.enabled) << c.value;
    }

    // Created after the Publish loop, so that only the clicks can be counted.
    QSignalSpy notified(item, SIGNAL(ItemChangeNotify()));
    disable->click();
    EXPECT_EQ(item->GetValue(0), 0.0);
    EXPECT_TRUE(disable->isChecked());
    EXPECT_EQ(notified.count(), 0) << "other views are not told";
    enable->click();
    EXPECT_EQ(item->GetValue(0), 1.0);
    // One record for each click; the published values above left none.
    EXPECT_EQ(Records(), 2);
    ModifyRecorder::getInstance()->Undo();
    // Undo takes back the second click only, so the value is the 0 set by the first.
    EXPECT_EQ(item->GetValue(0), 0.0);
    EXPECT_TRUE(disable->isChecked());

    auto readOnly = Row(Item("Kinds.KIND_S.bRo"));
    EXPECT_FALSE(readOnly->findChild<QRadioButton *>(QStringLiteral("rbEnable"))->isEnabled());
    EXPECT_FALSE(readOnly->findChild<QRadioButton *>(QStringLiteral("rbDisable"))->isEnabled());
}

TEST_F(EditorsTest, SwitchBoxShowsItsStateAsCaption)
{
    TbxRegItem *item = Item("Kinds.KIND_S.u8Switch");
    // Published before the row exists, so this checks the state an editor takes over when it is
    // bound.
    Publish(item, {0.4});
    auto row = Row(item);
    QCheckBox *box = row->findChild<QCheckBox *>(QStringLiteral("checkBox"));
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(box->text(), QStringLiteral("0"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("[0,1]"));
    QSignalSpy notified(item, SIGNAL(ItemChangeNotify()));
    box->click();
    EXPECT_EQ(item->GetValue(0), 1.0);
    EXPECT_EQ(box->text(), QStringLiteral("1"));
    EXPECT_EQ(notified.count(), 0);
    EXPECT_EQ(Records(), 1);
    ModifyRecorder::getInstance()->Undo();
    // The record holds the exact value from before the click, so 0.4 returns and not the 0 shown
    // as caption.
    EXPECT_EQ(item->GetValue(0), 0.4);
    EXPECT_EQ(box->text(), QStringLiteral("0"));
}

TEST_F(EditorsTest, ListSelectorShowsTheFirstMatchingEntryAndNotifiesChoices)
{
    TbxRegItem *item = Item("Kinds.KIND_S.enMode");
    auto row = Row(item);
    ComboxSp *combo = row->findChild<ComboxSp *>(QStringLiteral("comboBox"));
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(2), QStringLiteral("MODE_AUTO"));
    struct ShowCase {
        double value;
        int entry;
    };
    // 3 and 0.5 are both shown as entry 0 while the item keeps them. 0.5 comes last and is the
    // starting point for the key press and the undo below.
    for (const ShowCase &c : {ShowCase{5, 2}, ShowCase{1, 1}, ShowCase{3, 0}, ShowCase{0.5, 0}}) {
        Publish(item, {c.value});
        EXPECT_EQ(combo->currentIndex(), c.entry) << c.value;
        EXPECT_EQ(item->GetValue(0), c.value) << "showing never writes";
    }
    EXPECT_EQ(Records(), 0);

    QSignalSpy notified(item, SIGNAL(ItemChangeNotify()));
    // From entry 0 one key press goes to entry 1, whose value is 1.
    QTest::keyClick(combo, Qt::Key_Down); // a user choice: entry 1
    EXPECT_EQ(item->GetValue(0), 1.0);
    EXPECT_EQ(notified.count(), 1);
    EXPECT_EQ(Records(), 1);
    ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(item->GetValue(0), 0.5);
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(EditorsTest, UndoStepsOfAnotherItemLeaveAnEditorAlone)
{
    TbxRegItem *level = Item("Values.VAL_S.u8Level");
    TbxRegItem *flag = Item("Kinds.KIND_S.bFlag");
    auto levelRow = Row(level);
    auto flagRow = Row(flag);
    // The recorder's signal reaches the editors of both items. The level editor has to ignore a
    // step that belongs to the flag, or it would put the flag's values into its own item.
    QSignalSpy levelNotified(level, SIGNAL(ItemChangeNotify()));
    flagRow->findChild<QRadioButton *>(QStringLiteral("rbEnable"))->click();
    ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(flag->GetValue(0), 0.0);
    EXPECT_EQ(levelNotified.count(), 0);
    EXPECT_EQ(levelRow->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->text(), QStringLiteral("0"));
}

} // namespace
