/*
 * Drives the yuv sender window through its own widgets and checks what the table, the message
 * boxes and the shared file list show afterwards. Answers to file, folder and options dialogs are
 * queued before the click that opens them, since the click runs into the dialog before it returns.
 * The file list and the sender are singletons, so the fixture empties the list around a test and
 * releases the sender at its end. Tests that send use a second fixture, which adds an emulated
 * board behind a network link and waits for the send button to come back enabled.
 */
#include "file/TbxYuvFile.h"
#include "file/TbxYuvFileList.h"
#include "transfer/TbxYuvSendComm.h"
#include "window/TbxYuvSenderDlg.h"

#include "util/TbxFormFit.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "EmulatorYuvStream.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using TbxYuv::TbxYuvFileList;
using TbxYuv::TbxYuvSendComm;
using TbxYuv::TbxYuvSenderDlg;

namespace {

using Answers = QueuedAnswers;

// Holds one window for one test. A fatal failure in SetUp makes gtest skip the test body, so the
// tests may use table without checking it for null.
class YuvWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list outlives a test, so it is emptied before the window is built; files left by an
        // earlier test would shift the rows and counts expected below.
        TbxYuvFileList::GetInstance().Clear();
        window = std::make_unique<TbxYuvSenderDlg>();
        window->Init();
        table = window->findChild<QTableWidget *>(QStringLiteral("tabYuvList"));
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override
    {
        // The sender is released while the window still exists, then the window goes, and the list
        // is emptied last, when no window is left to show it.
        TbxYuvSendComm::GetInstance().Release();
        window.reset();
        TbxYuvFileList::GetInstance().Clear();
    }
    // A luma-only 128 x 120 file of frames frames named by the convention (or not, unnamed).
    QString Make(const QString &stem, quint32 frames, bool named = true)
    {
        // Without the convention the name carries no size or pixel format, and adding such a file
        // brings up the options dialog.
        const QString name = named ? QStringLiteral("%1_128x120_8bits_400_linear.yuv").arg(stem) : stem + ".yuv";
        QFile out(folder.FilePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // One byte a pixel makes 128 * 120 = 15360 bytes a frame; 0 frames give an empty file. The
        // QFile closes as it goes out of scope, so the bytes are written before the caller uses
        // the path.
        out.write(QByteArray(int(128 * 120 * frames), char(0x22)));
        return out.fileName();
    }
    void AddFiles(const QStringList &paths)
    {
        // Queued first because the click opens the file dialog, which takes this answer; when
        // click returns the files are listed and the table is filled.
        answers.selections.push_back(paths);
        Button("btnAddYuv")->click();
    }
    QStringList Many(int count, quint32 frames = 10)
    {
        // Names run from f0 to f(count - 1). A second call writes the same paths again, which is
        // how tests list a file twice.
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths << Make(QStringLiteral("f%1").arg(i), frames);
        return paths;
    }
    // An unknown object name gives null, and the callers use the result unchecked, so the name
    // must match the window's.
    QPushButton *Button(const char *name) const { return window->findChild<QPushButton *>(QLatin1String(name)); }
    QCheckBox *Box(const char *name) const { return window->findChild<QCheckBox *>(QLatin1String(name)); }
    QString Cell(int row, int col) const
    {
        // A cell without an item reads as empty text, the same as an item holding none.
        const QTableWidgetItem *item = table->item(row, col);
        return item ? item->text() : QString();
    }
    void Edit(int row, int col, const QString &text)
    {
        // A row without a file may have no item to write to. The table takes ownership of the new
        // one.
        if (!table->item(row, col))
            table->setItem(row, col, new QTableWidgetItem);
        // setText raises the table's change signal, so the window handles the text as if it had
        // been typed and may already have replaced it when this returns.
        table->item(row, col)->setText(text);
    }
    QString Name(int row) const { return Cell(row, 1); }

    WorkFolder folder;
    // selections feeds the file and folder dialogs, dialogs holds functions run on an options
    // dialog, and boxes collects the message box texts with their kind in front, such as "Warning:
    // ".
    Answers answers;
    std::unique_ptr<TbxYuvSenderDlg> window;
    // Owned by window, so it dangles once TearDown has reset the window.
    QTableWidget *table = nullptr;
};

TEST_F(YuvWindow, TheTableHasTwentyOneRowsUpToTwentyFilesAndOneRowPerFileBeyond)
{
    EXPECT_EQ(table->rowCount(), 21);
    EXPECT_EQ(table->columnCount(), 11);
    // Columns used by number in these tests: 0 check box, 1 file name, 2 pipe, 3 channel, 4 size,
    // 5 bits, 6 pixel format, 7 "linear", 8 first frame, 9 last frame, 10 GOP.
    EXPECT_EQ(table->horizontalHeaderItem(8)->text(), QStringLiteral("F.Start"));
    EXPECT_EQ(table->columnWidth(1), 470);
    AddFiles(Many(3));
    EXPECT_EQ(table->rowCount(), 21);
    EXPECT_EQ(Name(0), QStringLiteral("f0_128x120_8bits_400_linear.yuv"));
    EXPECT_EQ(Cell(0, 4), QStringLiteral("128x120"));
    EXPECT_EQ(Cell(0, 5), QStringLiteral("8bits"));
    EXPECT_EQ(Cell(0, 6), QStringLiteral("400"));
    EXPECT_EQ(Cell(0, 7), QStringLiteral("linear"));
    // Frames are shown counted from 1, so a file of 10 frames runs from 1 to 10, while the file
    // object counts its start from 0.
    EXPECT_EQ(Cell(0, 8), QStringLiteral("1"));
    EXPECT_EQ(Cell(0, 9), QStringLiteral("10"));
    EXPECT_FALSE(table->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(table->item(0, 2)->flags() & Qt::ItemIsEditable);
    // f0 to f2 come a second time here: 3 + 20 + 2 = 25 entries. The 21 rows are a minimum, and 25
    // files get 25 rows, with no spare one.
    AddFiles(Many(20));
    AddFiles(Many(2)); // the same files again are listed again
    EXPECT_EQ(TbxYuvFileList::GetInstance().Count(), 25u);
    EXPECT_EQ(table->rowCount(), 25);
}

TEST_F(YuvWindow, EditedCellsAreClampedAndWrittenBack)
{
    AddFiles(Many(1));
    // The rows build on each other, so their order counts. With start 4 and end 6 there are 6 - 4
    // + 1 = 3 frames, so a GOP of 5 becomes 3; a start of 9 then stops at the end, 6.
    const struct {
        int col;
        const char *typed, *shown;
    } cases[] = {
        {2, "12", "7"}, {3, "12", "7"}, {2, "0", "0"}, {3, "5", "5"},  {8, "0", "1"},   {9, "20", "10"},
        {10, "0", "1"}, {8, "4", "4"},  {9, "6", "6"},   {10, "5", "3"}, {8, "9", "6"},
    };
    for (const auto &c : cases) {
        Edit(0, c.col, QString::fromLatin1(c.typed));
        EXPECT_EQ(Cell(0, c.col).toStdString(), c.shown) << c.col << " <- " << c.typed;
    }
    EXPECT_EQ(Cell(0, 10), QStringLiteral("1")); // the start moved to the end: the GOP follows
    const TbxYuv::TbxYuvFile *file = TbxYuvFileList::GetInstance().At(0);
    EXPECT_EQ(file->GetPipe(), 0u);
    EXPECT_EQ(file->GetChn(), 5u);
    // Shown as 6, stored as 5, because the stored start counts from 0.
    EXPECT_EQ(file->GetStartFrame(), 5u);
    Edit(3, 2, QStringLiteral("4")); // a row without a file
    // The text typed into an empty row is wiped again, and no message box tells of it.
    EXPECT_EQ(Cell(3, 2), QString());
    EXPECT_TRUE(answers.boxes.isEmpty());

    // A text that is no unsigned number shows the file's value again, with the column and row.
    const struct {
        int col;
        const char *typed, *shown, *header;
    } refused[] = {{2, "abc", "0", "Pipe/Grp"}, {3, "-1", "5", "Chn"},     {8, "1.5", "6", "F.Start"},
                   {9, "", "6", "F.End"},       {10, "99999999999", "1", "F.Gop"}};
    // A number out of the column's range is clamped silently, as 20 was above; a text that does
    // not parse as a 32-bit unsigned number is refused with a box. 99999999999 is beyond
    // 4294967295 and so belongs to the second kind.
    for (const auto &c : refused) {
        Edit(0, c.col, QString::fromLatin1(c.typed));
        EXPECT_EQ(Cell(0, c.col).toStdString(), c.shown) << c.col << " <- " << c.typed;
        EXPECT_EQ(answers.boxes.last(), QStringLiteral("Warning: %1 of row 1: \"%2\" is not a whole number from 0 to "
                                                       "4294967295.")
                                            .arg(QLatin1String(c.header), QLatin1String(c.typed)));
    }
    // Five refusals, five boxes: putting the old value back changes the cell once more, and that
    // change must not raise a box of its own.
    EXPECT_EQ(answers.boxes.size(), 5);
    EXPECT_EQ(file->GetPipe(), 0u);
    EXPECT_EQ(file->GetChn(), 5u);
    EXPECT_EQ(file->GetStartFrame(), 5u);
}

TEST_F(YuvWindow, DeletingSelectedRowsRemovesTheirFiles)
{
    AddFiles(Many(6));
    table->clearSelection();
    // In the table's usual mode a second selectRow would replace the first; here both rows stay
    // selected.
    table->setSelectionMode(QAbstractItemView::MultiSelection);
    table->selectRow(2);
    table->selectRow(5);
    Button("btnDelete")->click();
    // Rows 2 and 5 of f0 to f5 go, leaving f0, f1, f3, f4. Index 2 is therefore f3, and the
    // selection rests on the row that moved up into the first gap.
    ASSERT_EQ(TbxYuvFileList::GetInstance().Count(), 4u);
    EXPECT_EQ(TbxYuvFileList::GetInstance().At(2)->GetFileName(), QStringLiteral("f3_128x120_8bits_400_linear.yuv"));
    EXPECT_EQ(table->selectedItems().first()->row(), 2);
    table->clearSelection();
    Button("btnDelete")->click();
    EXPECT_EQ(answers.boxes.last(), QStringLiteral("Warning: No yuv file is selected."));
    Button("btnDeleteAll")->click();
    EXPECT_EQ(TbxYuvFileList::GetInstance().Count(), 0u);
    EXPECT_EQ(table->rowCount(), 21);
}

TEST_F(YuvWindow, MovesAtTheEdgesChangeNothingAndKeepTheSelection)
{
    AddFiles(Many(3));
    table->selectRow(0);
    Button("btnMoveUp")->click();
    EXPECT_EQ(Name(0), QStringLiteral("f0_128x120_8bits_400_linear.yuv"));
    EXPECT_EQ(table->selectedItems().first()->row(), 0);
    // The selection travels with the file: f0 goes to row 1 and row 1 is selected, so a further
    // click would move the same file again.
    Button("btnMoveDown")->click();
    EXPECT_EQ(Name(1), QStringLiteral("f0_128x120_8bits_400_linear.yuv"));
    EXPECT_EQ(table->selectedItems().first()->row(), 1);
    table->selectRow(2);
    Button("btnMoveDown")->click();
    EXPECT_EQ(Name(2), QStringLiteral("f2_128x120_8bits_400_linear.yuv"));
    EXPECT_EQ(table->selectedItems().first()->row(), 2);
    EXPECT_TRUE(answers.boxes.isEmpty());
}

// The columns take the width of what the files put in them, after adding and after moving.
TEST_F(YuvWindow, EveryCellShowsItsTextWholeAfterAddingAndMoving)
{
    window->show();
    const QString wide = folder.FilePath(QStringLiteral("wide_1920x1080_8bits_400_linear.yuv"));
    QFile out(wide);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(1920 * 1080, char(0x22)));
    // Closed by hand because out stays in scope for the whole test, and bytes still in its buffer
    // would be missing from the file being added.
    out.close();
    AddFiles({wide, Make(QStringLiteral("f"), 2)});
    ASSERT_EQ(Cell(0, 4), QStringLiteral("1920x1080"));
    const auto fits = [this](const char *when) {
        // QTableView makes sizeHintForColumn protected while its base QAbstractItemView has it
        // public, so the call goes through a reference to the base.
        const QAbstractItemView &view = *table;
        // Column 0 is left out: it holds check box widgets, not texts.
        for (int column = 1; column < table->columnCount(); ++column)
            EXPECT_GE(table->columnWidth(column), view.sizeHintForColumn(column)) << when << ", column " << column;
    };
    fits("added");
    table->selectRow(1);
    Button("btnMoveUp")->click();
    fits("moved");
}

// A long file name elides in the file column and shows whole in its tooltip: the columns keep
// fitting across, every other cell shows whole and the window needs no more width than before.
TEST_F(YuvWindow, ALongFileNameElidesInItsColumnWhileTheColumnsFitAcross)
{
    window->show();
    AddFiles({Make(QStringLiteral("short"), 2)});
    // Pending layout events run first, so the width taken next is that of the settled window.
    QApplication::processEvents();
    const int least = window->minimumSizeHint().width();
    // 150 letters and the 29 characters of the convention make 179, far too wide for the column
    // yet within the 255 that common file systems allow.
    AddFiles({Make(QString(150, QLatin1Char('n')), 2)});
    ASSERT_EQ(TbxYuvFileList::GetInstance().Count(), 2u);
    QApplication::processEvents();

    // The columns together stay within the visible width, so the table has no need to scroll
    // sideways.
    EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width());
    EXPECT_EQ(window->minimumSizeHint().width(), least);
    EXPECT_EQ(table->item(1, 1)->toolTip(), Name(1));
    // Makes sure the name really is wider than its column; otherwise the test would pass without
    // anything being elided.
    EXPECT_GT(table->fontMetrics().horizontalAdvance(Name(1)), table->columnWidth(1));
    for (int c = 2; c < table->columnCount(); ++c)
        EXPECT_GE(table->columnWidth(c), TbxFormFit::ColumnWidth(*table, c)) << "column " << c;
}

TEST_F(YuvWindow, ApplyToAllAsksOnceAndDropsAFileWithoutAWholeFrame)
{
    const QString first = Make(QStringLiteral("raw1"), 2, false);
    const QString second = Make(QStringLiteral("raw2"), 3, false);
    const QString tiny = Make(QStringLiteral("raw3"), 0, false);
    // Runs on the options dialog when AddFiles opens it, so it has to be queued before.
    answers.dialogs.push_back([](QDialog *dialog) {
        auto edit = [dialog](const char *name, const char *text) {
            auto *field = dialog->findChild<QLineEdit *>(QLatin1String(name));
            field->setText(QLatin1String(text));
            // QLineEdit does not emit editingFinished for setText, so it is raised by hand for the
            // dialog to take the value.
            emit field->editingFinished();
        };
        edit("edWidth", "128");
        edit("edHeight", "120");
        // Index 4 is the entry that the table shows as "400".
        dialog->findChild<QComboBox *>(QStringLiteral("cbPixelType"))->setCurrentIndex(4);
        dialog->findChild<QCheckBox *>(QStringLiteral("chkApplyAll"))->setChecked(true);
        dialog->findChild<QPushButton *>(QStringLiteral("btnKO"))->click();
    });
    AddFiles({first, second, tiny});
    EXPECT_EQ(answers.dialogCount, 1);
    // The one answer serves all three files. raw2 has 3 * 15360 bytes and so 3 frames; raw3 is
    // empty, holds no frame and is dropped with the warning.
    ASSERT_EQ(TbxYuvFileList::GetInstance().Count(), 2u);
    EXPECT_EQ(TbxYuvFileList::GetInstance().At(1)->GetFrameCount(), 3u);
    EXPECT_EQ(Cell(1, 6), QStringLiteral("400"));
    EXPECT_EQ(answers.boxes, QStringList({"Warning: The file's size is not large enough for even a single frame."}));
}

// A file whose size is not a whole number of frames of its name's format is added with its whole
// frames and named with both figures; a file of whole frames says nothing.
TEST_F(YuvWindow, AFileThatIsNoWholeNumberOfFramesIsNamedWithBothSizes)
{
    const QString whole = Make(QStringLiteral("whole"), 2);
    const QString over = Make(QStringLiteral("over"), 2);
    {
        // The inner block closes the file, so the 50 extra bytes are on disk before it is added: 2
        // * 15360 + 50 = 30770.
        QFile file(over);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(50, char(0x22)));
    }
    AddFiles({whole, over});
    EXPECT_EQ(answers.boxes,
              QStringList(QStringLiteral("Warning: %1 holds 30770 bytes, which is not a whole number of frames of 128 x "
                                         "120, 8 bits (15360 bytes each): 2 whole frames are read and the last 50 bytes "
                                         "are left out.")
                              .arg(QDir::toNativeSeparators(over))));
    ASSERT_EQ(TbxYuvFileList::GetInstance().Count(), 2u);
    EXPECT_EQ(TbxYuvFileList::GetInstance().At(1)->GetFrameCount(), 2u);
}

TEST_F(YuvWindow, ACancelledOptionsDialogDropsOnlyThatFile)
{
    // No function is queued for the options dialog, so it ends cancelled. raw1 is dropped, and
    // named, which comes after it, is still added.
    AddFiles({Make(QStringLiteral("raw1"), 2, false), Make(QStringLiteral("named"), 2)});
    EXPECT_EQ(answers.dialogCount, 1);
    ASSERT_EQ(TbxYuvFileList::GetInstance().Count(), 1u);
    EXPECT_EQ(Name(0), QStringLiteral("named_128x120_8bits_400_linear.yuv"));
    AddFiles({folder.FilePath(QStringLiteral("missing.yuv"))});
    EXPECT_EQ(answers.boxes.last(),
              QStringLiteral("Error: Failed to open file '%1'!").arg(folder.FilePath(QStringLiteral("missing.yuv"))));
}

TEST_F(YuvWindow, TheStitchFlagFollowsTheStitchTarget)
{
    QComboBox *target = window->findChild<QComboBox *>(QStringLiteral("cbSendTo"));
    // Index 2 is the stitch target. Choosing it sets the flag, and leaving it does not clear the
    // flag.
    target->setCurrentIndex(2);
    EXPECT_TRUE(Box("chkStitchFlag")->isChecked());
    target->setCurrentIndex(0);
    EXPECT_TRUE(Box("chkStitchFlag")->isChecked());
    Box("chkStitchFlag")->click(); // off at any time
    EXPECT_FALSE(Box("chkStitchFlag")->isChecked());
    Box("chkStitchFlag")->click(); // on only with "Stitch"
    EXPECT_FALSE(Box("chkStitchFlag")->isChecked());
}

TEST_F(YuvWindow, SelectAllTogglesEveryFile)
{
    // With an empty list the button still changes its text, so the next click is the one that
    // unchecks.
    Button("btnDeSelectAll")->click();
    EXPECT_EQ(Button("btnDeSelectAll")->text(), QStringLiteral("Deselect All"));
    AddFiles(Many(2));
    Button("btnDeSelectAll")->click();
    EXPECT_EQ(Button("btnDeSelectAll")->text(), QStringLiteral("Select All"));
    EXPECT_EQ(TbxYuvFileList::GetInstance().CheckedCount(), 0u);
    // A row's box checks its own file.
    qobject_cast<QCheckBox *>(table->cellWidget(1, 0))->click();
    // States are those of Qt::CheckState: 2 is checked, 0 is unchecked.
    EXPECT_EQ(TbxYuvFileList::GetInstance().At(1)->GetCheckState(), 2u);
    EXPECT_EQ(TbxYuvFileList::GetInstance().At(0)->GetCheckState(), 0u);
    // A second click unchecks the last checked file, so the send is refused before the window
    // disables anything.
    qobject_cast<QCheckBox *>(table->cellWidget(1, 0))->click();
    Button("btnSendYuv")->click();
    EXPECT_EQ(answers.boxes.last(), QStringLiteral("Warning: No yuv file instances checked."));
    EXPECT_TRUE(Button("btnSendYuv")->isEnabled());
}

class YuvWindowBoard : public YuvWindow
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns from that function alone; the lines below
        // still run, and gtest then skips the test body.
        YuvWindow::SetUp();
        EmulatorYuvStream::ServeOn(link.board, board);
        // The board answers a finished stream with one picture, so a successful send ends with the
        // folder dialog, for which tests queue an answer.
        board->SetJpegs({"jpeg"});
        ASSERT_TRUE(link.OpenNetwork());
    }
    void TearDown() override
    {
        // Sender and window go before the link is closed beneath them.
        YuvWindow::TearDown();
        link.Close();
    }

    EmulatorLink link;
    std::shared_ptr<EmulatorYuvStream> board = std::make_shared<EmulatorYuvStream>();
};

TEST_F(YuvWindowBoard, ASendDisablesAllButCancelUntilItsEnd)
{
    AddFiles(Many(1, 3));
    answers.selections.push_back(QStringList()); // the folder dialog is cancelled
    // The click returns with the send still running, so the disabled state can be checked before
    // events are handled again.
    Button("btnSendYuv")->click();
    EXPECT_FALSE(Button("btnSendYuv")->isEnabled());
    EXPECT_FALSE(table->isEnabled());
    EXPECT_TRUE(Button("btnCancel")->isEnabled());
    // The status bar shows the packets sent while the send runs.
    auto *progress = window->findChild<QProgressBar *>(QStringLiteral("progressSend"));
    ASSERT_NE(progress, nullptr);
    // The window is never shown in this test, so isVisible would be false in any case; isHidden
    // tells whether the bar itself was hidden.
    EXPECT_FALSE(progress->isHidden());
    ASSERT_TRUE(WaitUntil([this] { return Button("btnSendYuv")->isEnabled(); }, 20000));
    EXPECT_EQ(answers.boxes, QStringList({"Information: Successfully sent yuv data to the device."}));
    EXPECT_TRUE(table->isEnabled());
    EXPECT_TRUE(progress->isHidden());
    EXPECT_EQ(progress->maximum(), 4) << "the first packet and three frames";
}

TEST_F(YuvWindowBoard, CancelEndsTheSendAsCancelledAndAFailedStartLeavesTheWindowIdle)
{
    AddFiles(Many(1, 30));
    Button("btnSendYuv")->click();
    ASSERT_FALSE(Button("btnSendYuv")->isEnabled());
    // Lets part of the 30 frames go out, so that Cancel meets a transfer under way.
    QTest::qWait(200);
    Button("btnCancel")->click();
    EXPECT_TRUE(Button("btnSendYuv")->isEnabled()) << "ended at once";
    EXPECT_EQ(answers.boxes, QStringList({"Information: Sending yuv data was cancelled."}));
    // The board lists no stream that was broken off.
    EXPECT_TRUE(board->Streams().isEmpty());

    // Two routes of 30 and 20 frames: refused at once, nothing disabled.
    Edit(0, 2, QStringLiteral("7"));
    AddFiles({Make(QStringLiteral("g"), 20)});
    Edit(1, 3, QStringLiteral("3"));
    // Drops the message of the cancelled send, so the list below holds the refusal alone.
    answers.boxes.clear();
    Button("btnSendYuv")->click();
    EXPECT_EQ(answers.boxes, QStringList({"Warning: The total num of every Route should be equal\uFF01"}));
    EXPECT_TRUE(Button("btnSendYuv")->isEnabled());
}

// Closing the window with the window manager during a send cancels it as Cancel does; nothing
// of the send is told while the window is closed, and once shown again it sends as before.
TEST_F(YuvWindowBoard, ClosingTheWindowDuringASendCancelsItWithoutAWord)
{
    AddFiles(Many(1, 30));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Button("btnSendYuv")->click();
    auto *progress = window->findChild<QProgressBar *>(QStringLiteral("progressSend"));
    // A value of 2 of 31 means the send is well begun and far from its end when the window closes.
    ASSERT_TRUE(WaitUntil([&] { return progress->value() >= 2; }, 20000)) << "packets on their way";
    ASSERT_TRUE(TbxYuvSendComm::GetInstance().IsBusy());
    ASSERT_TRUE(window->close());
    EXPECT_FALSE(TbxYuvSendComm::GetInstance().IsBusy()) << "ended with the window";
    EXPECT_TRUE(TbxYuvSendComm::GetInstance().WasCancelled());
    ASSERT_TRUE(WaitUntil([&] { return board->Streams().isEmpty(); }, 20000));
    // Delivers signals still queued, so a late message box would show up in the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('\n').toStdString();

    window->show();
    EXPECT_TRUE(Button("btnSendYuv")->isEnabled());
    answers.selections.push_back(QStringList()); // the folder dialog is cancelled
    Button("btnSendYuv")->click();
    ASSERT_TRUE(WaitUntil([this] { return Button("btnSendYuv")->isEnabled(); }, 60000));
    EXPECT_EQ(answers.boxes, QStringList({"Information: Successfully sent yuv data to the device."}));
}

TEST_F(YuvWindowBoard, TheAnsweredPicturesAreSavedIntoTheChosenFolder)
{
    AddFiles(Many(1, 2));
    answers.selections.push_back({folder.Path()});
    Button("btnSendYuv")->click();
    ASSERT_TRUE(WaitUntil([this] { return Button("btnSendYuv")->isEnabled(); }, 20000));
    // The order matters: the pictures are saved first, and the success of the send is told after
    // that.
    EXPECT_EQ(answers.boxes, QStringList({"Information: Successfully saved JPEG files.",
                                          "Information: Successfully sent yuv data to the device."}));
    // The folder also holds the yuv file, hence the filter; _1 is the picture's place in the
    // board's answer.
    const QStringList saved = QDir(folder.Path()).entryList({QStringLiteral("JPEG_*_1.jpg")}, QDir::Files);
    ASSERT_EQ(saved.size(), 1);
}

TEST_F(YuvWindowBoard, FlushReportsItsEnd)
{
    Button("btnFlush")->click();
    // The button is disabled while the flush runs, and the message must already be there when it
    // is enabled again.
    ASSERT_TRUE(WaitUntil([this] { return Button("btnFlush")->isEnabled(); }, 10000));
    EXPECT_EQ(answers.boxes, QStringList({"Information: Successfully flushed."}));
}

} // namespace
