/*
 * Drives the complete view of a page through its tree, grid and button bar, then checks both the
 * widgets and the table items behind them. Build creates and shows the view; Click and Command
 * stand for the user in the tree, while bar buttons are worked by emitting their signals. A
 * responder answers the dialogs and message boxes, so no test waits for input, and the recorded
 * requests show which boxes appeared and in what order. Group notifications are handled from the
 * event loop, so tests that depend on them process events before they look at the widgets.
 */
#include "NgFixture.h"

#include "ngview/TbxRegCheckNG.h"
#include "ngview/TbxRegControlNG.h"
#include "ngview/TbxRegEditNG.h"
#include "ngview/TbxRegPageContainerNG.h"
#include "ngview/TbxRegPageCtrlBarNG.h"
#include "ngview/TbxRegPageNG.h"
#include "ngview/TbxRegViewNG.h"

#include "util/PathManager.h"

#include "ui_TbxRegPageContainerNG.h"
#include "ui_TbxRegPageCtrlBarNG.h"
#include "ui_TbxRegViewNG.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <string>

namespace {

// Answers files and boxes as AnswerAll does and picks kind in the text-type dialog: 1 the
// debug type, 2 the struct type, anything else cancels.
TbxDialogSeam::Responder AnswerWithKind(const QString &path, int kind)
{
    // The general answers are made once and captured by value, so the returned responder does not
    // depend on this call's variables.
    const TbxDialogSeam::Responder others = AnswerAll(path);
    return [others, kind](const TbxDialogSeam::Request &request) {
        if (request.kind != TbxDialogSeam::ModalDialog)
            return others(request);
        return WorkDialog(request, [kind](QDialog *dialog) {
            // Kind 1 changes no radio button and relies on the debug type being preselected in the
            // dialog.
            if (kind == 2)
                dialog->findChild<QRadioButton *>(QStringLiteral("rbHexOrStruct"))->setChecked(true);
            const bool chosen = kind == 1 || kind == 2;
            dialog->findChild<QPushButton *>(chosen ? QStringLiteral("btnOk") : QStringLiteral("btnCancel"))->click();
        });
    };
}

// Starts each test with three data sets whose X values 1, 2 and 3 identify them, so that a list of
// X values tells where a data set has moved.
class NgView : public NgTable
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because the item helpers need the loaded page.
        NgTable::SetUp();
        SetCount(3);
        SetDataSet(0, 100, 1, 1, {1, 2, 3});
        SetDataSet(1, 200, 2, 0, {4, 5, 6});
        SetDataSet(2, 400, 3, 1, {7, 8, 9});
        // Installed before any view exists, so that a box raised while the view is being built is
        // answered too.
        TbxDialogSeam::SetResponder(AnswerAll(QString()));
    }

    void TearDown() override
    {
        // The view works on the layout's models, the page and the current tool, so it has to be
        // gone before the base class clears them.
        view.reset();
        NgTable::TearDown();
    }

    // The view of page P, or of a layout written into the temporary folder.
    bool Build(const QByteArray &layoutXml = QByteArray())
    {
        // Without XML the template folder stays on the test data. With XML the folder has to be
        // switched before Create reads the layout.
        if (!layoutXml.isEmpty()) {
            tool.folder = dir.path();
            EXPECT_TRUE(NgWriteFile(dir.filePath(QStringLiteral("3DNR/ng_layout.xml")), layoutXml));
        }
        QString error;
        // The view gets no parent, so the unique_ptr is its sole owner.
        view.reset(TbxRegViewNG::Create(page, nullptr, error));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        if (!view)
            return false;
        // A fixed size and a shown window are needed because the tests use real positions in the
        // tree and send keys to cells.
        view->resize(1024, 600);
        view->show();
        return QTest::qWaitForWindowExposed(view.get());
    }

    QTreeWidget *Tree() const { return view->GetTree(); }
    TbxRegPageContainerNG *Container() const { return view->GetContainer(); }
    TbxRegPageCtrlBarNG *Bar() const { return Container()->GetBar(); }
    TbxRegPageNG *Grid() const { return Container()->GetPage(); }
    TbxRegUIModelPageNG *ViewModel(int i) const { return view->GetLayout()->GetModel(i); }

    // An entry that does not exist gives an empty list.
    QStringList Entries(int model) const
    {
        QStringList texts;
        QTreeWidgetItem *entry = Tree()->topLevelItem(model);
        for (int i = 0; entry && i < entry->childCount(); ++i)
            texts << entry->child(i)->text(0);
        return texts;
    }

    // The index counts the widgets in the order of the layout, labels included, so with a label
    // first the first edit cell is Edit(1). The index is not checked; a label or check cell gives
    // null.
    TbxRegEditNG *Edit(int widget) const { return qobject_cast<TbxRegEditNG *>(Grid()->GetWidgets()[size_t(widget)]); }

    // Calls the slot directly instead of sending a mouse click. Data set -1 selects the model
    // entry itself.
    void Click(int model, int dataSet)
    {
        QTreeWidgetItem *entry = Tree()->topLevelItem(model);
        view->OnTreeSelectItemChanged(dataSet < 0 ? entry : entry->child(dataSet), 0);
    }

    // Opens the context menu of an entry (data set -1: the model entry) and runs a command.
    bool Command(int model, int dataSet, const QString &text)
    {
        QTreeWidgetItem *entry = Tree()->topLevelItem(model);
        if (dataSet >= 0)
            entry = entry->child(dataSet);
        // visualItemRect gives a usable position only for an entry that can be seen, so the entry
        // is scrolled into view first.
        Tree()->scrollToItem(entry);
        if (!view->PrepareContextMenu(Tree()->visualItemRect(entry).center()))
            return false;
        for (QAction *action : view->GetContextMenu()->actions()) {
            if (action->text() == text) {
                // Returns straight after the trigger, so the loop does not go on over actions once
                // the command has changed the view. True means that the command was found and run,
                // not that it was accepted.
                action->trigger();
                return true;
            }
        }
        return false;
    }

    QStringList MenuTexts() const
    {
        // Reads the menu as the last PrepareContextMenu left it, so a Command call has to come
        // first.
        QStringList texts;
        for (QAction *action : view->GetContextMenu()->actions())
            texts << action->text();
        return texts;
    }

    std::vector<TbxDialogSeam::Request> Boxes() const
    {
        // Filters a copy of the recorded requests down to message boxes. The counts in the tests
        // rely on SetResponder starting a new list.
        std::vector<TbxDialogSeam::Request> boxes;
        for (const TbxDialogSeam::Request &request : TbxDialogSeam::Requests()) {
            if (request.kind == TbxDialogSeam::MessageBox)
                boxes.push_back(request);
        }
        return boxes;
    }

    std::unique_ptr<TbxRegViewNG> view;
};

TEST_F(NgView, TheTreeListsTheModelsAndTheirDataSets)
{
    ASSERT_TRUE(Build());
    ASSERT_EQ(Tree()->topLevelItemCount(), 2);
    EXPECT_EQ(Tree()->topLevelItem(0)->text(0), QStringLiteral("Auto"));
    EXPECT_EQ(Tree()->topLevelItem(1)->text(0), QStringLiteral("Manual"));
    EXPECT_EQ(Entries(0), (QStringList{QStringLiteral("ISO 100"), QStringLiteral("ISO 200"), QStringLiteral("ISO 400")}));
    EXPECT_EQ(Entries(1), QStringList{QStringLiteral("Manual")});
    EXPECT_TRUE(Tree()->topLevelItem(0)->isExpanded());
    // The first data set of the first model is shown without any click.
    EXPECT_EQ(Edit(1)->text(), QStringLiteral("1"));

    Click(0, 2);
    EXPECT_EQ(ViewModel(0)->curDataSet, 2);
    // A click binds the same widget to another item: cell 1 goes from astP[0] to astP[2], and
    // later to the item of the manual model.
    EXPECT_EQ(Edit(1)->GetItem(), Item("G", "astP[2].stA.u8X"));
    EXPECT_EQ(Edit(1)->text(), QStringLiteral("3"));
    EXPECT_EQ(Bar()->ui->editIso->text(), QStringLiteral("400"));
    Click(1, -1);
    EXPECT_EQ(Container()->GetModel(), ViewModel(1));
    EXPECT_EQ(Edit(1)->GetItem(), Item("M", "stM.stA.u8X"));
    EXPECT_TRUE(Bar()->ui->btnExportAll->isHidden());

    // Right-clicking on empty tree space opens no menu.
    EXPECT_FALSE(view->PrepareContextMenu(QPoint(5, Tree()->viewport()->height() - 2)));
}

TEST_F(NgView, ALayoutThatDoesNotLoadMakesNoView)
{
    // The temporary folder holds no layout. Build cannot be used here, because it expects the
    // error text to stay empty.
    tool.folder = dir.path();
    QString error;
    EXPECT_EQ(TbxRegViewNG::Create(page, nullptr, error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Failed to load "))) << error.toStdString();
}

TEST_F(NgView, TheGridFollowsRowAndColumnDefinitions)
{
    // Six row definitions cover a fixed height, AUTO, a percentage, one above 100, zero and a
    // lower-case auto. The cells in rows 0 to 3 show how each definition affects its widgets.
    ASSERT_TRUE(Build("<L><MODELS><MODEL ID=\"Auto\" MAX_DATASET=\"16\" GROUP=\"G\"/></MODELS>"
                      "<LAYOUT ROWDEF=\"30,AUTO,50%,150%,0,auto\" COLDEF=\"100,200\">"
                      "<CONTROL TYPE=\"Label\" LOCATION=\"0,0\" STRING=\"Gain\"/>"
                      "<CONTROL TYPE=\"Edit\" LOCATION=\"0,1\" BIND=\"stA.u8X\" ALLOWEDIT=\"false\" BGCOLOR=\"00FF00\"/>"
                      "<CONTROL TYPE=\"Edit\" LOCATION=\"1,1\" BIND=\"stA.u8Y\" ALLOWEDIT=\"FALSE\" BGCOLOR=\"zz\"/>"
                      "<CONTROL TYPE=\"Check\" LOCATION=\"2,1\" BIND=\"stA.u8Y\"/>"
                      "<CONTROL TYPE=\"Label\" LOCATION=\"3,0\" STRING=\"AGAIN\" HIDE=\"TRUE\"/>"
                      "</LAYOUT></L>"));
    QGridLayout *grid = Grid()->GetGrid();
    EXPECT_EQ(grid->spacing(), 8);
    // A fixed height and a percentage both end up as the row's stretch, 30 and 50.
    EXPECT_EQ(grid->rowStretch(0), 30);
    EXPECT_EQ(grid->rowStretch(1), 0);
    EXPECT_EQ(grid->rowStretch(2), 50);
    EXPECT_EQ(grid->rowStretch(3), 0) << "150% is ignored";
    EXPECT_EQ(grid->rowStretch(5), 0) << "auto is no AUTO";
    // Both column widths each get the spacing of 8, and 24 are added once: 340 in all.
    EXPECT_EQ(Grid()->minimumWidth(), 100 + 8 + 200 + 8 + 24);
    const std::vector<QWidget *> &cells = Grid()->GetWidgets();
    ASSERT_EQ(cells.size(), 5u);
    // Fixed column width and fixed row height become both minimum and maximum, so the cell cannot
    // be resized by the grid.
    EXPECT_EQ(cells[1]->minimumSize(), QSize(200, 30));
    EXPECT_EQ(cells[1]->maximumSize(), QSize(200, 30));
    // The AUTO row has no height of its own, which gives its cell a maximum height of 0.
    EXPECT_EQ(cells[2]->maximumSize().height(), 0);
    EXPECT_EQ(grid->itemAtPosition(0, 1)->widget(), cells[1]);
    // ALLOWEDIT locks a cell with the upper-case text FALSE; "false" leaves it enabled.
    EXPECT_TRUE(cells[1]->isEnabled());
    EXPECT_FALSE(cells[2]->isEnabled());
    // BGCOLOR is read as red, green and blue in hexadecimal. A text that is no number, like "zz",
    // gives black.
    EXPECT_EQ(Edit(1)->GetBackgroundColor(), QColor(0, 255, 0));
    EXPECT_EQ(Edit(2)->GetBackgroundColor(), QColor(0, 0, 0));
    EXPECT_EQ(qobject_cast<QLabel *>(cells[0])->alignment(), Qt::AlignRight);
    EXPECT_TRUE(cells[4]->isHidden());
}

TEST_F(NgView, SearchStepsThroughTheLabels)
{
    ASSERT_TRUE(Build("<L><MODELS><MODEL ID=\"Auto\" MAX_DATASET=\"16\" GROUP=\"G\"/></MODELS>"
                      "<LAYOUT ROWDEF=\"30,30,30\" COLDEF=\"100,100\">"
                      "<CONTROL TYPE=\"Label\" LOCATION=\"0,0\" STRING=\"Gain\"/>"
                      "<CONTROL TYPE=\"Edit\" LOCATION=\"0,1\" BIND=\"stA.u8X\"/>"
                      "<CONTROL TYPE=\"Label\" LOCATION=\"1,0\" STRING=\"Mode\"/>"
                      "<CONTROL TYPE=\"Edit\" LOCATION=\"1,1\" BIND=\"stA.u8Y\"/>"
                      "<CONTROL TYPE=\"Label\" LOCATION=\"2,0\" STRING=\"AGAIN\" HIDE=\"TRUE\"/>"
                      "</LAYOUT></L>"));
    QSignalSpy scrolled(Grid(), SIGNAL(RegNGRefreshScroll(int, int)));
    // Blanks are removed and case is ignored, so "  ga in " finds "Gain" and also "AGAIN", which
    // contains it. "Mode" is passed over.
    view->ui->editInput->setText(QStringLiteral("  ga in "));
    view->OnBnClickedButtonSearch();
    ASSERT_EQ(Grid()->GetMatches().size(), 2u);
    EXPECT_EQ(Grid()->GetMatches()[1]->text(), QStringLiteral("AGAIN")) << "hidden labels are found";
    EXPECT_EQ(Grid()->GetCurrentMatch(), 0);
    // The current match is marked by its background, and the next search has to take the mark away
    // again.
    EXPECT_TRUE(Grid()->GetMatches()[0]->autoFillBackground());
    EXPECT_EQ(Grid()->GetMatches()[0]->palette().color(QPalette::Window), QColor(255, 128, 64));
    view->OnBnClickedButtonSearch();
    EXPECT_EQ(Grid()->GetCurrentMatch(), 1);
    EXPECT_FALSE(Grid()->GetMatches()[0]->autoFillBackground());
    view->OnBnClickedButtonSearch();
    EXPECT_EQ(Grid()->GetCurrentMatch(), 0) << "the third search wraps";
    // All three searches ask for scrolling, the wrapped one included.
    EXPECT_EQ(scrolled.count(), 3);
    EXPECT_TRUE(Boxes().empty());

    view->ui->editInput->setText(QStringLiteral("   "));
    view->OnBnClickedButtonSearch();
    EXPECT_TRUE(Boxes().empty()) << "blanks only search nothing";
    // The same failing text is searched twice to show that the warning comes back each time.
    for (int i = 0; i < 2; ++i) {
        view->ui->editInput->setText(QStringLiteral("zzz"));
        view->OnBnClickedButtonSearch();
    }
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].title, QStringLiteral("WARNING"));
    EXPECT_EQ(Boxes()[1].text, QStringLiteral("No matched items are found."));

    // Tab with Ctrl held reaches the cell: from the last edit cell to the first.
    TbxRegEditNG *last = Edit(3);
    // The widgets are label, edit, label, edit, hidden label. From Edit(3) the search passes the
    // labels, wraps at the end and stops at Edit(1).
    EXPECT_EQ(Grid()->GetNextDlgTab(*last), Edit(1));
    QSignalSpy tabbed(last, SIGNAL(PressTabKey(QWidget &)));
    QTest::keyClick(last, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabbed.count(), 1);

    // Keys never scroll the area.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The filter swallows key presses sent to the scroll area's viewport and lets those for other
    // objects through.
    EXPECT_TRUE(Container()->eventFilter(Container()->ui->scrollArea->viewport(), &key));
    EXPECT_FALSE(Container()->eventFilter(Container(), &key));
}

TEST_F(NgView, ACellWithoutItemStopsTheGrid)
{
    // Cells are built in file order and building stops at the first unknown BIND. The label before
    // it stays, the Edit behind it is not made although its item exists, and one box names the
    // missing item.
    ASSERT_TRUE(Build("<L><MODELS><MODEL ID=\"Auto\" MAX_DATASET=\"16\" GROUP=\"G\"/></MODELS><LAYOUT>"
                      "<CONTROL TYPE=\"Label\" LOCATION=\"0,0\" STRING=\"Gain\"/>"
                      "<CONTROL TYPE=\"Check\" LOCATION=\"0,1\" BIND=\"nope\"/>"
                      "<CONTROL TYPE=\"Edit\" LOCATION=\"0,2\" BIND=\"stA.u8X\"/>"
                      "</LAYOUT></L>"));
    EXPECT_EQ(Grid()->GetWidgets().size(), 1u);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(Boxes()[0].text, QStringLiteral("cannot find nope"));
}

TEST_F(NgView, BoardReadsAndUndoRenameButNeverReSort)
{
    ASSERT_TRUE(Build());
    SetDataSet(0, 900, 1, 1, {1, 2, 3}); // as a board read brings it
    QSignalSpy changed(Container(), SIGNAL(RegNgSignatureChanged()));
    for (int i = 0; i < 5; ++i)
        page->GetGroup(QStringLiteral("G"))->NotifyChange();
    // The notifications are queued, so nothing has happened until the event loop runs.
    EXPECT_EQ(changed.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1) << "a burst of group notifications refreshes once";
    // The entry is renamed where it stands. 900 stays in front of 200, because sorting here would
    // change the table after a mere read.
    EXPECT_EQ(Entries(0), (QStringList{QStringLiteral("ISO 900"), QStringLiteral("ISO 200"), QStringLiteral("ISO 400")}));
    EXPECT_EQ(XValues(3), (std::vector<double>{1, 2, 3}));

    // A real edit goes through the keyboard so that the recorder has something to undo.
    Edit(1)->selectAll();
    QTest::keyClicks(Edit(1), QStringLiteral("50"));
    QTest::keyClick(Edit(1), Qt::Key_Return);
    ModifyRecorder::getInstance()->Undo();
    QCoreApplication::processEvents();
    // The undo brings X back to 1 and leaves the unsorted thresholds alone.
    EXPECT_EQ(Isos(3), (std::vector<double>{900, 200, 400}));
    EXPECT_EQ(XValues(3), (std::vector<double>{1, 2, 3}));
}

TEST_F(NgView, EditingAnIsoValueSortsRecordsAndFollowsTheDataSet)
{
    ASSERT_TRUE(Build());
    Click(0, 0);
    // Setting the text does not make a line edit emit editingFinished, so the signal is emitted by
    // hand.
    Bar()->ui->editIso->setText(QStringLiteral("800"));
    QSignalSpy changed(Bar(), SIGNAL(RegNgSignatureChanged()));
    emit Bar()->ui->editIso->editingFinished();
    EXPECT_EQ(changed.count(), 1);
    // Data set 0 changes from 100 to 800 and moves to the end: X 1, 2, 3 becomes 2, 3, 1. The
    // current data set follows it to number 2, so the grid still shows X 1.
    EXPECT_EQ(Isos(3), (std::vector<double>{200, 400, 800}));
    EXPECT_EQ(XValues(3), (std::vector<double>{2, 3, 1}));
    EXPECT_EQ(NgValues(Item("G", "astP[2].stB.au8Z")), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Entries(0), (QStringList{QStringLiteral("ISO 200"), QStringLiteral("ISO 400"), QStringLiteral("ISO 800")}));
    EXPECT_EQ(ViewModel(0)->curDataSet, 2);
    EXPECT_EQ(Edit(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(Bar()->ui->editIso->text(), QStringLiteral("800"));

    // Leaving the field unchanged is no edit.
    const int records = ModifyRecorder::getInstance()->GetRecordCount();
    emit Bar()->ui->editIso->editingFinished();
    EXPECT_EQ(ModifyRecorder::getInstance()->GetRecordCount(), records);

    // One edit of a threshold also moves values, so the undo runs until the recorder is empty and
    // the test does not depend on the number of records.
    while (ModifyRecorder::getInstance()->CanUndo())
        ModifyRecorder::getInstance()->Undo();
    EXPECT_EQ(Isos(3), (std::vector<double>{100, 200, 400}));
    EXPECT_EQ(XValues(3), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(NgValues(Item("G", "astP[0].stB.au8Z")), (std::vector<double>{1, 2, 3}));

    // A text that is no finite number is refused with a warning; the thresholds stay.
    Click(0, 2);
    DialogAnswers answers;
    // "nan" matters because it may parse as a number and would then make the sort order undefined.
    // After each refusal the field shows the threshold 400 of the current data set again.
    for (const char *text : {"nan", "abc", ""}) {
        Bar()->ui->editIso->setText(QString::fromLatin1(text));
        emit Bar()->ui->editIso->editingFinished();
        EXPECT_EQ(Isos(3), (std::vector<double>{100, 200, 400})) << text;
        EXPECT_EQ(Bar()->ui->editIso->text(), QStringLiteral("400")) << text;
    }
    EXPECT_EQ(answers.Messages(), (QStringList{QStringLiteral("Warning: ISO: \"nan\" is not a finite number."),
                                               QStringLiteral("Warning: ISO: \"abc\" is not a finite number."),
                                               QStringLiteral("Warning: ISO: \"\" is not a finite number.")}));
}

TEST_F(NgView, TheManualBarOffersTheAutoDataSetsToCopy)
{
    ASSERT_TRUE(Build());
    // A manual model has no threshold to edit, so the bar swaps the edit field for the list of the
    // auto model's thresholds.
    Click(1, 0);
    EXPECT_TRUE(Bar()->ui->btnImportAll->isHidden());
    EXPECT_TRUE(Bar()->ui->editIso->isHidden());
    EXPECT_FALSE(Bar()->ui->comIso->isHidden());
    EXPECT_FALSE(Bar()->ui->btnCopy->isHidden());
    QStringList listed;
    for (int i = 0; i < Bar()->ui->comIso->count(); ++i)
        listed << Bar()->ui->comIso->itemText(i);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("400")}));

    Bar()->ui->comIso->setCurrentIndex(2);
    emit Bar()->ui->btnCopy->released();
    EXPECT_EQ(Item("M", "stM.stA.u8X")->GetValue(0), 3.0) << "data set 2 of the auto model";
    // The item changes at once, but the grid follows the queued group notification, so the cell is
    // checked after the events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(Edit(1)->text(), QStringLiteral("3")) << "the copy notifies the group";

    Bar()->RefreshBar(ViewModel(1));
    EXPECT_EQ(Bar()->ui->comIso->currentIndex(), 2) << "the list index survives a refill";
    // With two data sets left the list has the indexes 0 and 1, so the old index 2 cannot be kept
    // and the list falls back to 0.
    SetCount(2);
    Bar()->RefreshBar(ViewModel(1));
    EXPECT_EQ(Bar()->ui->comIso->currentIndex(), 0);
}

TEST_F(NgView, ALayoutWithOneModelHasNothingToCopyFrom)
{
    // The only model is a manual one. Without a second model the copy label, list and button are
    // all hidden, and so is the export of all data sets.
    ASSERT_TRUE(Build("<L><MODELS><MODEL ID=\"Man\" MAX_DATASET=\"1\" GROUP=\"M\"/></MODELS><LAYOUT>"
                      "<CONTROL TYPE=\"Edit\" LOCATION=\"0,0\" BIND=\"stA.u8X\"/></LAYOUT></L>"));
    EXPECT_TRUE(Bar()->ui->label->isHidden());
    EXPECT_TRUE(Bar()->ui->comIso->isHidden());
    EXPECT_TRUE(Bar()->ui->btnCopy->isHidden());
    EXPECT_TRUE(Bar()->ui->btnExportAll->isHidden());
}

TEST_F(NgView, SaveSlotsEnableTheirLoadButtonPerDataSet)
{
    ASSERT_TRUE(Build());
    Click(0, 2);
    // Nothing has been saved yet, so the Load button is off; saving to slot 1 enables its own
    // button and leaves that of slot 2 off.
    EXPECT_FALSE(Bar()->ui->btnLoad1->isEnabled());
    emit Bar()->ui->btnTo1->released();
    EXPECT_TRUE(Bar()->ui->btnLoad1->isEnabled());
    EXPECT_FALSE(Bar()->ui->btnLoad2->isEnabled());
    // Changes the item behind the saved value, so that loading visibly brings 3 back.
    Item("G", "astP[2].stA.u8X")->SetValue(77, 0, false);
    emit Bar()->ui->btnLoad1->released();
    EXPECT_EQ(Item("G", "astP[2].stA.u8X")->GetValue(0), 3.0);
    EXPECT_EQ(Edit(1)->text(), QStringLiteral("3"));

    // The slot was filled for data set 2, so its Load button is off for data set 1 and on again
    // for 2.
    Click(0, 1);
    EXPECT_FALSE(Bar()->ui->btnLoad1->isEnabled());
    Click(0, 2);
    EXPECT_TRUE(Bar()->ui->btnLoad1->isEnabled());
    // A click on the model entry moves to data set 0, for which nothing was saved, yet the button
    // keeps the state it had for data set 2.
    Click(0, -1);
    EXPECT_EQ(ViewModel(0)->curDataSet, 0);
    EXPECT_TRUE(Bar()->ui->btnLoad1->isEnabled()) << "a model entry leaves the Load buttons";
}

TEST_F(NgView, ContextMenuCommandsEditTheDataSets)
{
    ASSERT_TRUE(Build());
    // Adding copies the last data set behind itself and doubles its threshold: 400 gives 800, X 3
    // appears twice, and the new data set becomes current.
    ASSERT_TRUE(Command(0, -1, QStringLiteral("Add Data Set")));
    EXPECT_EQ(MenuTexts(), (QStringList{QStringLiteral("Add Data Set"), QStringLiteral("Sort"), QStringLiteral("Read"),
                                        QStringLiteral("Write"), QStringLiteral("Export"), QStringLiteral("Import")}));
    EXPECT_EQ(Entries(0).size(), 4);
    EXPECT_EQ(Entries(0).last(), QStringLiteral("ISO 800"));
    EXPECT_EQ(ViewModel(0)->curDataSet, 3);
    EXPECT_EQ(XValues(4), (std::vector<double>{1, 2, 3, 3}));

    // Inserting at data set 0 places a copy behind it with the doubled threshold 200, in front of
    // the existing 200. The copy is number 1 and becomes current.
    ASSERT_TRUE(Command(0, 0, QStringLiteral("Insert Data Set")));
    EXPECT_EQ(MenuTexts(), (QStringList{QStringLiteral("Insert Data Set"), QStringLiteral("Delete Data Set")}));
    EXPECT_EQ(Entries(0), (QStringList{QStringLiteral("ISO 100"), QStringLiteral("ISO 200"), QStringLiteral("ISO 200"),
                                       QStringLiteral("ISO 400"), QStringLiteral("ISO 800")}));
    EXPECT_EQ(ViewModel(0)->curDataSet, 1);

    // Removes the original and leaves its copy as data set 0, which is why the X values read 1, 2,
    // 3, 3 again.
    ASSERT_TRUE(Command(0, 0, QStringLiteral("Delete Data Set")));
    EXPECT_EQ(Entries(0).size(), 4);
    EXPECT_EQ(ViewModel(0)->curDataSet, 0);
    // The entry the menu was opened on no longer exists, so the view must not keep a pointer to
    // it.
    EXPECT_EQ(view->GetContextEntry(), nullptr);
    EXPECT_EQ(XValues(4), (std::vector<double>{1, 2, 3, 3}));

    // Writes the threshold past the bar, so the order is wrong until the command sorts it. Data
    // set 3 with X 3 then comes first and is the one shown.
    Item("G", "au32ISO")->SetValue(50, 3, false);
    ASSERT_TRUE(Command(0, -1, QStringLiteral("Sort")));
    EXPECT_EQ(Entries(0).first(), QStringLiteral("ISO 50"));
    EXPECT_EQ(Edit(1)->text(), QStringLiteral("3")) << "the sorted values are shown";

    // Without a link "Read" and "Write" show the communicator's box and queue nothing.
    ASSERT_TRUE(Command(0, -1, QStringLiteral("Read")));
    ASSERT_TRUE(Command(0, -1, QStringLiteral("Write")));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, QStringLiteral("The communicator is not ready."));
}

TEST_F(NgView, FullAndLastDataSetsAreRefused)
{
    // A capacity of 4 lets the model be filled with a single change of the count.
    ASSERT_TRUE(Build("<L><MODELS><MODEL ID=\"Four\" MAX_DATASET=\"4\" GROUP=\"G\"/>"
                      "<MODEL ID=\"Man\" MAX_DATASET=\"1\" GROUP=\"M\"/></MODELS><LAYOUT>"
                      "<CONTROL TYPE=\"Edit\" LOCATION=\"0,0\" BIND=\"stA.u8X\"/></LAYOUT></L>"));
    SetCount(4);
    // The count was written without a notification, so the tree is refreshed by hand before
    // Command looks for its entries.
    view->OnSignatureValueChanged();
    // The commands stay in the menu of a full model; the refusal comes from the box and leaves the
    // count at 4.
    ASSERT_TRUE(Command(0, -1, QStringLiteral("Add Data Set")));
    ASSERT_TRUE(Command(0, 1, QStringLiteral("Insert Data Set")));
    ASSERT_EQ(Boxes().size(), 2u);
    for (const TbxDialogSeam::Request &box : Boxes()) {
        EXPECT_EQ(box.title, QStringLiteral("Warning"));
        EXPECT_EQ(box.text, QStringLiteral("Cannot add any data sets to the group 'Four'. It can contain 4 data sets at most."));
    }
    EXPECT_EQ(ViewModel(0)->GetDataSetCount(), 4);

    // The manual model has exactly one data set, which makes it the case of the last one that must
    // remain.
    ASSERT_TRUE(Command(1, 0, QStringLiteral("Delete Data Set")));
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[2].text, QStringLiteral("A group must have at least 1 data set."));
    EXPECT_EQ(Entries(1).size(), 1);
}

TEST_F(NgView, ExportAndImportGoThroughTheDialogs)
{
    ASSERT_TRUE(Build());
    const QString path = dir.filePath(QStringLiteral("all.txt"));
    TbxDialogSeam::SetResponder(AnswerWithKind(path, 2));
    emit Bar()->ui->btnExportAll->released();
    // Takes a copy, because a new responder is installed further down.
    const std::vector<TbxDialogSeam::Request> requests = TbxDialogSeam::Requests();
    // The order is fixed: the type dialog, the save dialog, then the result box.
    ASSERT_EQ(requests.size(), 3u);
    ASSERT_EQ(requests[0].kind, TbxDialogSeam::ModalDialog);
    EXPECT_EQ(requests[1].kind, TbxDialogSeam::SaveFileName);
    EXPECT_EQ(requests[1].filter, QStringLiteral("Data Files (*.txt)"));
    // Keeps the part behind the last slash, so the pattern does not depend on the folder offered.
    const QString offered = requests[1].startPath.mid(requests[1].startPath.lastIndexOf(QLatin1Char('/')) + 1);
    // The name joins page, model, type and ALL, followed by 14 digits of date and time.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^P3DNR_Auto_STRUCT_ALL_\\d{14}$")).match(offered).hasMatch())
        << offered.toStdString();
    EXPECT_EQ(requests[2].title, QStringLiteral("Tunebench"));
    EXPECT_EQ(requests[2].text, QStringLiteral("Successfully export the 3DNR text file."));
    // The count line proves that the three data sets went into the file, not just the one shown.
    EXPECT_TRUE(NgReadFile(path).startsWith("[static_threednr_struct_type]\nThreeDNRCount            = \"3\"\n"));

    // From the tree: every data set, a name without ALL_.
    TbxDialogSeam::SetResponder(AnswerWithKind(dir.filePath(QStringLiteral("tree")), 1));
    ASSERT_TRUE(Command(0, -1, QStringLiteral("Export")));
    const QString treeName = TbxDialogSeam::Requests()[1].startPath;
    // The 2 is the first digit of the year and follows DEBUG_ directly, which shows that no ALL_
    // stands between them.
    EXPECT_TRUE(treeName.contains(QStringLiteral("P3DNR_Auto_DEBUG_2"))) << treeName.toStdString();
    EXPECT_TRUE(NgReadFile(dir.filePath(QStringLiteral("tree.txt"))).startsWith("[static_threednr_iq_debug_type]"))
        << "the save dialog's suffix is added";

    // Import of all data sets through the bar.
    SetDataSet(1, 200, 0, 0, {0, 0, 0});
    SetCount(1);
    TbxDialogSeam::SetResponder(AnswerAll(path));
    emit Bar()->ui->btnImportAll->released();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, QStringLiteral("Successfully import the 3DNR text file."));
    EXPECT_EQ(XValues(3), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Entries(0).size(), 3);

    // A failed import shows the model's error; cancelled dialogs do nothing.
    ASSERT_TRUE(NgWriteFile(dir.filePath(QStringLiteral("bad.txt")), "nothing"));
    // The new responder starts a new request list, so the one box counted below belongs to this
    // import.
    TbxDialogSeam::SetResponder(AnswerAll(dir.filePath(QStringLiteral("bad.txt"))));
    emit Bar()->ui->btnImportAll->released();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(Boxes()[0].text, QStringLiteral("The file format error.\nFile: ") + dir.filePath(QStringLiteral("bad.txt")));
    // An empty path cancels the file dialog of the import; for the export, kind -1 cancels the
    // type dialog before a file name is asked for.
    TbxDialogSeam::SetResponder(AnswerAll(QString()));
    emit Bar()->ui->btnImport->released();
    TbxDialogSeam::SetResponder(AnswerWithKind(QString(), -1));
    emit Bar()->ui->btnExport->released();
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(NgView, DefaultNamesCarryPageModelKindAndTime)
{
    // The page name holds a prefix and blanks, and the file name carries it as RoundTrip.
    TbxRegPage *rt = manager->QueryPage(QStringLiteral("3DNRX Round Trip"));
    QString error;
    // Build makes a view of page P, so this one is created directly; the fixture still destroys it
    // in time.
    view.reset(TbxRegViewNG::Create(rt, nullptr, error));
    ASSERT_NE(view, nullptr) << error.toStdString();
    const QRegularExpression stamp(QStringLiteral("^RoundTrip3DNR_RoundTrip_(DEBUG|STRUCT)_\\d{14}$"));
    // Both types are tried with the model entry, -1, and with data set 0. Neither name contains
    // ALL_, which belongs to the bar's export.
    for (int kind : {1, 2})
        for (int index : {-1, 0})
            EXPECT_TRUE(stamp.match(view->GetDefaultFileName(kind, index)).hasMatch())
                << view->GetDefaultFileName(kind, index).toStdString();
}

} // namespace
