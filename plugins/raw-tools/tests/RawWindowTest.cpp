// The window offscreen: the raw source and option boxes by platform and chip, adding files, cell
// edits, row commands, sends to the board emulator over TCP and the window ending mid-send.
#include "RawTestKit.h"
#include "MessageParts.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "EmulatorRawStream.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "dialogs/TbxRawISPInfoDlg.h"
#include "dialogs/TbxRawOptionsDlg.h"
#include "record/TbxRawManager.h"
#include "send/TbxRawSendComm.h"
#include "window/TbxRawToolsMainWin.h"

#include "comm/CommRequest.h"
#include "util/TbxFormFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using RawTools::TbxRawFileInst;
using RawTools::TbxRawManager;
using RawTools::TbxRawSendComm;
using RawTools::TbxRawToolsMainWin;
using namespace rawkit;

namespace {

constexpr quint32 kSide = 120;
// One 8-bit frame of 120 x 120 samples as stored in a file, 14400 bytes. The board gets rows of
// 128 bytes, so its frames are larger.
const int kFrame8 = int(kSide * kSide);

using Answers = QueuedAnswers;

// Looks a widget up by the object name of the form. A renamed widget or one of another type fails
// the test here with the name that was asked for.
template <typename T>
T *Child(QWidget &parent, const char *name)
{
    T *child = parent.findChild<T *>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

class RawWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadTable(tableDir));
        TbxRawManager::GetInstance().ClearAll();
    }
    void TearDown() override
    {
        // The window goes first, because it works on the records and the table that are cleared
        // after it.
        window.reset();
        TbxRawManager::GetInstance().ClearAll();
        UnloadTable();
    }
    TbxRawToolsMainWin &Open()
    {
        // A second call builds the new window before the old one is destroyed by the assignment.
        // The old one clears the shared records as it goes, and this happens before Initialize
        // runs on the new one.
        window = std::make_unique<TbxRawToolsMainWin>();
        EXPECT_TRUE(window->Initialize());
        // Shown because isVisible of a child is false as long as its window is hidden.
        window->show();
        return *window;
    }
    // A file described by its name: 8 bits, 120 x 120, frames frames.
    QString Named(const QString &stem, int frames, int width = 120)
    {
        const QString path = work.FilePath(QStringLiteral("%1_%2x120_8bits_RGGB_Linear_x.raw").arg(stem).arg(width));
        EXPECT_TRUE(WriteFile(path, QByteArray(int(CompactRow(quint32(width), 8) == quint32(width) ? 1 : 1) * width * int(kSide) * frames, '\0')));
        return path;
    }
    void Add(Answers &answers, const QStringList &paths)
    {
        // Queued before the click, because the click asks for the files and handles them before it
        // returns.
        answers.selections.push_back(paths);
        Child<QPushButton>(*window, "btnAdd")->click();
    }
    QTableWidget &Table() { return *Child<QTableWidget>(*window, "tableWidget"); }
    // An absent item and an empty one both read as an empty text.
    QString Cell(int row, int col) { return Table().item(row, col) ? Table().item(row, col)->text() : QString(); }
    // Setting the text of an item makes the table report a changed cell, as typing would, so the
    // window's own handling runs before this returns. Cells without an item get one first.
    void Edit(int row, int col, const QString &text)
    {
        if (!Table().item(row, col))
            Table().setItem(row, col, new QTableWidgetItem);
        Table().item(row, col)->setText(text);
    }
    TbxRawFileInst &Record(int i) { return *TbxRawManager::GetInstance().GetRawInst(i); }

    QTemporaryDir tableDir;
    WorkFolder work;
    std::unique_ptr<TbxRawToolsMainWin> window;
};

// The 21 rows are there without any record, one more than the 20 files the window accepts, so
// commands meet rows that stand for nothing and must answer with a warning.
TEST_F(RawWindow, ANewWindowHasAnEmptyTableAndProposesFullHd)
{
    TbxRawToolsMainWin &w = Open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tbx RAW Utilities  [disconnect]"));
    EXPECT_EQ(Table().rowCount(), 21);
    EXPECT_EQ(Table().columnCount(), 10);
    EXPECT_EQ(Table().horizontalHeaderItem(9)->text(), QStringLiteral("Info"));
    EXPECT_EQ(w.LastOptions().width, 1920u);
    EXPECT_EQ(w.LastOptions().height, 1080u);
    EXPECT_TRUE(Child<QCheckBox>(w, "cbLoop")->isChecked());
    // Select All on an empty table changes nothing.
    Child<QPushButton>(w, "btnDeselect")->click();
    EXPECT_EQ(Child<QPushButton>(w, "btnDeselect")->text(), QStringLiteral("Deselect All"));
    Answers answers;
    Child<QPushButton>(w, "btnUp")->click();
    Child<QPushButton>(w, "btnDel")->click();
    // One warning from btnUp and one from btnDel. The queue was created after the click on
    // btnDeselect, so this list says nothing about that click.
    EXPECT_EQ(answers.boxes, QStringList({"Warning: No raw file is selected.", "Warning: No raw file is selected."}));
    Child<QPushButton>(w, "btnSend")->click();
    EXPECT_EQ(answers.boxes.last(), QStringLiteral("Warning: No raw file instances checked."));
}

// The second source is named by the platform, while the chip decides which boxes can be used. On
// CHIP3 the source is fixed to the second entry, which is why its index is 1 and the box is
// disabled.
TEST_F(RawWindow, TheRawSourceAndOptionBoxesFollowPlatformAndChip)
{
    const struct {
        int platform;
        const char *chip;
        const char *second;
        int index;
        bool sourceEnabled, stitchEnabled, snapVisible;
    } cases[] = {
        {0, "CHIP6", "BE", 0, true, true, true},
        {1, "CHIP6", "USER", 0, true, true, true},
        {2, "CHIP6", "USER", 0, true, true, true},
        {0, "KV530", "BE", 0, true, true, false},
        {0, "CHIP3", "BE", 1, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.chip) + " platform " + std::to_string(c.platform));
        // The table is loaded before the window opens, as the window reads platform and chip from
        // it when it is set up.
        ASSERT_TRUE(LoadTable(tableDir, c.platform, QStringLiteral("32"), QLatin1String(c.chip)));
        TbxRawToolsMainWin &w = Open();
        auto *source = Child<QComboBox>(w, "comSource");
        ASSERT_EQ(source->count(), 2);
        EXPECT_EQ(source->itemText(0), QStringLiteral("FE"));
        EXPECT_EQ(source->itemText(1), QLatin1String(c.second));
        EXPECT_EQ(source->currentIndex(), c.index);
        EXPECT_EQ(source->isEnabled(), c.sourceEnabled);
        EXPECT_EQ(Child<QCheckBox>(w, "cbStitch")->isEnabled(), c.stitchEnabled);
        EXPECT_EQ(Child<QCheckBox>(w, "cbSnapMode")->isVisible(), c.snapVisible);
        // SnapMode can be used with the second source and not with the first, so its state follows
        // from the index, also where the box is hidden.
        EXPECT_EQ(Child<QCheckBox>(w, "cbSnapMode")->isEnabled(), c.index != 0);
    }
    // "BE" enables SnapMode; going back to "FE" unchecks and disables it.
    ASSERT_TRUE(LoadTable(tableDir));
    TbxRawToolsMainWin &w = Open();
    auto *snap = Child<QCheckBox>(w, "cbSnapMode");
    Child<QComboBox>(w, "comSource")->setCurrentIndex(1);
    EXPECT_TRUE(snap->isEnabled());
    snap->setChecked(true);
    Child<QComboBox>(w, "comSource")->setCurrentIndex(0);
    EXPECT_FALSE(snap->isEnabled());
    EXPECT_FALSE(snap->isChecked());
    // Multiple and StitchFlag exclude each other.
    Child<QCheckBox>(w, "cbMul")->setChecked(true);
    EXPECT_FALSE(Child<QCheckBox>(w, "cbStitch")->isEnabled());
    // Multiple has to be unchecked first: while it is checked, the stitch box is disabled and the
    // reverse direction could not be tried.
    Child<QCheckBox>(w, "cbMul")->setChecked(false);
    Child<QCheckBox>(w, "cbStitch")->setChecked(true);
    EXPECT_FALSE(Child<QCheckBox>(w, "cbMul")->isEnabled());
}

// Cells count frames from 1 and records from 0, so a file of 10 frames shows 1 and 10 while its
// record holds 0 and 9. Every edit is checked on both sides, since the cell must end up showing
// what the record holds.
TEST_F(RawWindow, CellEditsKeepPipesAndFrameRangesConsistent)
{
    Open();
    Answers answers;
    Add(answers, {Named("a", 10), Named("b", 10), Named("c-d", 10)});
    ASSERT_EQ(TbxRawManager::GetInstance().GetCount(), 3);
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('\n').toStdString();
    // The dash of the file name appears as an underscore in the cell.
    EXPECT_EQ(Cell(2, 1), QStringLiteral("c_d_120x120_8bits_RGGB_Linear_x.raw"));
    EXPECT_EQ(Cell(0, 3), QStringLiteral("Linear"));
    EXPECT_EQ(Cell(0, 4), QStringLiteral("120x120 (8bits)"));
    EXPECT_EQ(Cell(0, 5), QStringLiteral("RGGB"));
    EXPECT_EQ(Cell(0, 6), QStringLiteral("1"));
    EXPECT_EQ(Cell(0, 7), QStringLiteral("10"));
    EXPECT_EQ(Table().selectionModel()->selectedRows().value(0).row(), 0);

    // A number, so there is no warning, but below the first frame: the cell goes back to 1.
    Edit(1, 6, QStringLiteral("0"));
    EXPECT_EQ(Cell(1, 6), QStringLiteral("1"));
    // A text that is no number is refused with the column and row; the cell shows the record again.
    const struct {
        int col;
        const char *typed;
        const char *name;
        const char *wanted;
    } refused[] = {{6, "xyz", "F.Start, row 2", "a whole number from 0 to 4294967295"},
                   {7, "1e3", "F.End, row 2", "a whole number from 0 to 4294967295"},
                   {8, "-1", "F.Gop, row 2", "a whole number from 0 to 4294967295"},
                   {2, "99999999999", "Pipe, row 2", "a whole number from 0 to 2147483647"},
                   {2, "pipeX", "Pipe, row 2", "a whole number from 0 to 2147483647"}};
    // Taken before the refused edits and compared after all of them, so an edit that changes
    // another column of the row is noticed too.
    const QString shown[] = {Cell(1, 2), Cell(1, 6), Cell(1, 7), Cell(1, 8)};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.typed);
        const int boxes = answers.boxes.size();
        Edit(1, c.col, QLatin1String(c.typed));
        // Exactly one box for each refused edit: putting the old text back into the cell must not
        // set off a second warning.
        ASSERT_EQ(answers.boxes.size(), boxes + 1);
        EXPECT_TRUE(Names(answers.boxes.last(), {QStringLiteral("Warning: "), QLatin1String(c.name),
                                                 QStringLiteral("\"%1\" is not %2.").arg(QLatin1String(c.typed),
                                                                                          QLatin1String(c.wanted))}));
    }
    EXPECT_EQ(QStringList({Cell(1, 2), Cell(1, 6), Cell(1, 7), Cell(1, 8)}), QStringList(std::begin(shown), std::end(shown)));
    EXPECT_EQ(Record(1).frameStart, 0u);
    EXPECT_EQ(Record(1).frameEnd, 9u);
    EXPECT_EQ(Record(1).frameStep, 1u);
    EXPECT_EQ(Record(0).pipe, 0);
    // Past the last frame, so the end is limited to the 10 frames of the file.
    Edit(1, 7, QStringLiteral("99"));
    EXPECT_EQ(Cell(1, 7), QStringLiteral("10"));
    Edit(1, 8, QStringLiteral("4"));
    Edit(1, 6, QStringLiteral("5"));
    // The end may not lie before the start, so 2 is raised to 5. The range is then the single
    // frame 5, and the step of 4 no longer fits it and drops to 1.
    Edit(1, 7, QStringLiteral("2"));
    EXPECT_EQ(Cell(1, 7), QStringLiteral("5"));
    EXPECT_EQ(Cell(1, 8), QStringLiteral("1"));
    Edit(5, 2, QStringLiteral("7")); // a row below the records stays empty
    EXPECT_EQ(Cell(5, 2), QString());
    Edit(0, 3, QStringLiteral("x")); // a column that takes no edit
    EXPECT_EQ(Cell(0, 3), QString());

    // Without "Multiple" one pipe is everybody's; with it each row keeps its own.
    Edit(2, 2, QStringLiteral("3"));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Record(r).pipe, 3) << r;
    Child<QCheckBox>(*window, "cbMul")->setChecked(true);
    Edit(0, 2, QStringLiteral("4"));
    Edit(1, 2, QStringLiteral("1"));
    Edit(2, 2, QStringLiteral("2"));
    EXPECT_EQ(Record(1).pipe, 1);
    // The rows hold 4, 1 and 2 at this point. Unchecking Multiple brings them back to one pipe,
    // that of row 0.
    Child<QCheckBox>(*window, "cbMul")->setChecked(false);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(Record(r).pipe, 4) << r;
        EXPECT_EQ(Cell(r, 2), QStringLiteral("4")) << r;
    }

    // Check boxes and Select All.
    qobject_cast<QCheckBox *>(Table().cellWidget(1, 0))->setChecked(false);
    EXPECT_FALSE(Record(1).checked);
    EXPECT_EQ(TbxRawManager::GetInstance().GetCheckedCount(), 2);
    // Two of the three records are checked here. The button still reads Deselect All, so the first
    // click clears every box and the second checks them all.
    Child<QPushButton>(*window, "btnDeselect")->click();
    EXPECT_EQ(Child<QPushButton>(*window, "btnDeselect")->text(), QStringLiteral("Select All"));
    EXPECT_EQ(TbxRawManager::GetInstance().GetCheckedCount(), 0);
    Child<QPushButton>(*window, "btnDeselect")->click();
    EXPECT_EQ(TbxRawManager::GetInstance().GetCheckedCount(), 3);

    // Moves follow the row.
    TbxRawFileInst *first = &Record(0);
    Table().selectRow(0);
    Child<QPushButton>(*window, "btnDown")->click();
    // Compares addresses: the record itself changed its place in the list, and the selection went
    // with it, so a second click would move the same file further.
    EXPECT_EQ(&Record(1), first);
    EXPECT_EQ(Table().selectionModel()->selectedRows().value(0).row(), 1);
}

TEST_F(RawWindow, DeleteRemovesTheSelectedRowsAndAddTakesTwentyFiles)
{
    Open();
    Answers answers;
    QStringList seven;
    for (int i = 0; i < 7; ++i)
        seven << Named(QStringLiteral("f%1").arg(i), 1);
    Add(answers, seven);
    ASSERT_EQ(TbxRawManager::GetInstance().GetCount(), 7);
    // Adding files leaves a row selected, which would be deleted along with rows 2 and 5 in the
    // multiple selection mode set next.
    Table().clearSelection();
    Table().setSelectionMode(QAbstractItemView::MultiSelection);
    Table().selectRow(2);
    Table().selectRow(5);
    Child<QPushButton>(*window, "btnDel")->click();
    ASSERT_EQ(TbxRawManager::GetInstance().GetCount(), 5);
    // f0, f1, f3, f4 and f6 remain. Taking out index 2 and then index 5 without allowing for the
    // shift would have removed f6 and kept f5.
    EXPECT_TRUE(Cell(2, 1).startsWith(QStringLiteral("f3_")));
    EXPECT_TRUE(Cell(4, 1).startsWith(QStringLiteral("f6_")));
    // The selection stays at the place of the first deleted row, now taken by f3.
    EXPECT_EQ(Table().selectionModel()->selectedRows().value(0).row(), 2);

    Child<QPushButton>(*window, "btnDelAll")->click();
    EXPECT_EQ(TbxRawManager::GetInstance().GetCount(), 0);
    EXPECT_EQ(Table().rowCount(), 21);
    QStringList many;
    for (int i = 0; i < 25; ++i)
        many << Named(QStringLiteral("m%1").arg(i), 1);
    Add(answers, many);
    // The first 20 of 25 files are taken, and the table keeps its 21 rows.
    EXPECT_EQ(TbxRawManager::GetInstance().GetCount(), 20);
    EXPECT_EQ(Table().rowCount(), 21);
}

// A long file name elides in the file column and shows whole in its tooltip: the columns keep
// fitting across, every other cell shows whole and the window needs no more width than before.
TEST_F(RawWindow, ALongFileNameElidesInItsColumnWhileTheColumnsFitAcross)
{
    TbxRawToolsMainWin &w = Open();
    Answers answers;
    Add(answers, {Named(QStringLiteral("short"), 1)});
    QApplication::processEvents();
    // Measured with a short name already listed and the layout settled, so the long name is the
    // one difference when it is compared below.
    const int least = w.minimumSizeHint().width();
    Add(answers, {Named(QString(150, QLatin1Char('n')), 1)});
    ASSERT_EQ(TbxRawManager::GetInstance().GetCount(), 2);
    QApplication::processEvents();

    QTableWidget &table = Table();
    EXPECT_LE(table.horizontalHeader()->length(), table.viewport()->width());
    EXPECT_EQ(w.minimumSizeHint().width(), least);
    EXPECT_EQ(table.item(1, 1)->toolTip(), Cell(1, 1));
    // Proves that the name really is wider than its column; otherwise the width checks around it
    // would pass without any eliding.
    EXPECT_GT(table.fontMetrics().horizontalAdvance(Cell(1, 1)), table.columnWidth(1));
    // Column 0 holds the check boxes and column 1 the elided names, so the full-width rule starts
    // at column 2.
    for (int c = 2; c < table.columnCount(); ++c)
        EXPECT_GE(table.columnWidth(c), TbxFormFit::ColumnWidth(table, c)) << "column " << c;
}

TEST_F(RawWindow, UnresolvedFilesAskOnceWhenApplyToAllIsTicked)
{
    Open();
    Answers answers;
    QStringList plain;
    for (int i = 0; i < 3; ++i) {
        plain << work.FilePath(QStringLiteral("plain%1.raw").arg(i));
        // File i holds i + 1 frames of 1280 x 720 samples in two bytes, 1843200 bytes each.
        // Neither the name nor an information file says so, which is why the dialog has to ask.
        ASSERT_TRUE(WriteFile(plain.last(), QByteArray(1280 * 720 * 2 * (i + 1), '\0')));
    }
    // Just one answer is queued for three files. The dialog count of 1 and the three finished
    // records show that the ticked box carried the options to the other two.
    answers.dialogs.push_back([](QDialog *dialog) {
        Child<QComboBox>(*dialog, "comSize")->setCurrentIndex(1);
        Child<QComboBox>(*dialog, "comDepth")->setCurrentIndex(2);
        Child<QComboBox>(*dialog, "comFormat")->setCurrentIndex(1);
        Child<QCheckBox>(*dialog, "cbToAll")->setChecked(true);
        Child<QPushButton>(*dialog, "btnOK")->click();
    });
    Add(answers, plain);
    EXPECT_EQ(answers.dialogCount, 1);
    ASSERT_EQ(TbxRawManager::GetInstance().GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Record(i).basic.width, 1280u) << i;
        EXPECT_EQ(Record(i).basic.bitDepth, 2u) << i;
        EXPECT_EQ(Record(i).bayer, 1u) << i;
        // The options are shared, but each file gets its frame count from its own size.
        EXPECT_EQ(Record(i).frameCount, quint32(i + 1)) << i;
        EXPECT_EQ(Record(i).FrameInfos().size(), size_t(i + 1)) << i;
    }
    // The chosen options take the place of the Full HD proposal of a new window.
    EXPECT_EQ(window->LastOptions().width, 1280u);
    // A cancelled dialog drops its file; a file that cannot be opened gives its error.
    Add(answers, {plain[0], work.FilePath(QStringLiteral("missing.raw"))});
    EXPECT_EQ(TbxRawManager::GetInstance().GetCount(), 3);
    EXPECT_EQ(answers.boxes.last(),
              QStringLiteral("Error: Failed to open file '%1'!").arg(work.FilePath(QStringLiteral("missing.raw"))));
}

TEST_F(RawWindow, AnInformationFileThatCannotDescribeItsRawIsAnErrorAndAsksNoOptions)
{
    Open();
    Answers answers;
    const QString raw = work.FilePath(QStringLiteral("narrow.raw"));
    ASSERT_TRUE(WriteFile(raw, QByteArray(kFrame8, '\0')));
    // A width of 50 lies below the minimum of 120. The information file is there but wrong, so the
    // window must report its line rather than fall back to asking for options.
    ASSERT_TRUE(WriteText(work.FilePath(QStringLiteral("narrow.txt")), CommonText(50, kSide, 8, QStringLiteral("RGGB"), 0)));
    Add(answers, {raw});
    EXPECT_EQ(answers.dialogCount, 0) << "no options with defaults";
    EXPECT_EQ(TbxRawManager::GetInstance().GetCount(), 0);
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_EQ(answers.boxes.last(), QStringLiteral("Error: %1, line 2, Width: \"50\" is not a whole number from 120 to 8192.")
                                        .arg(work.FilePath(QStringLiteral("narrow.txt"))));
}

class RawWindowBoard : public RawWindow
{
public:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

protected:
    void SetUp() override
    {
        RawWindow::SetUp();
        EmulatorRawStream::ServeOn(link.board, board);
        ASSERT_TRUE(link.OpenNetwork());
    }
    void TearDown() override
    {
        // The window goes while the link is still open, so a send in progress ends before its
        // connection does. The base class resets the pointer again, which does nothing on an empty
        // one.
        window.reset();
        link.Close();
        RawWindow::TearDown();
    }
    EmulatorLink link;
    std::shared_ptr<EmulatorRawStream> board = std::make_shared<EmulatorRawStream>();
};

TEST_F(RawWindowBoard, SendAndFlushGoToTheBoardAndTheControlsComeBack)
{
    Open();
    Answers answers;
    Add(answers, {Named("a", 3), Named("b", 2)});
    EXPECT_EQ(window->windowTitle().endsWith(QStringLiteral("  [disconnect]")), false);
    Child<QCheckBox>(*window, "cbIspInfo")->setChecked(true);
    Child<QPushButton>(*window, "btnSend")->click();
    // Checked right after the click, before any event is handled: the controls have to be locked
    // by the click itself, not by the first progress report.
    EXPECT_FALSE(Table().isEnabled());
    EXPECT_FALSE(Child<QPushButton>(*window, "btnSend")->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return !answers.boxes.isEmpty(); }, 30000));
    EXPECT_EQ(answers.boxes, QStringList({"Tunebench: Successfully sent raw data to the device."}));
    EXPECT_TRUE(Table().isEnabled());
    ASSERT_EQ(board->Streams().size(), 1);
    const EmulatorRawStreamRecord stream = board->Streams().last();
    // Three frames of a and two of b, both on the same pipe.
    EXPECT_EQ(stream.Param(0), 5u);
    EXPECT_EQ(stream.Param(12), 1u); // "FE" on platform 0
    EXPECT_EQ(stream.params.at(20), 1);
    // The 120-byte rows are padded to 128 for the board, so a frame is 120 x 128 = 15360 bytes,
    // and 15472 with its information block; five of them make 77360.
    EXPECT_EQ(stream.frameData.size(), 5 * (112 + kFrame8 / 120 * 128));
    EXPECT_TRUE(stream.checksumOk);
    // The parameter block is cleared after the send.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(const_cast<CommRequest *>(TbxRawSendComm::GetInstance().SendRequest())->GetParams()), 64),
              QByteArray(64, '\0'));

    Child<QPushButton>(*window, "btnFlush")->click();
    ASSERT_TRUE(WaitUntil([&] { return answers.boxes.size() >= 2; }, 10000));
    EXPECT_EQ(answers.boxes.last(), QStringLiteral("Tunebench: Successfully flushed."));
    board->SetFlushFails(true);
    Child<QPushButton>(*window, "btnFlush")->click();
    ASSERT_TRUE(WaitUntil([&] { return answers.boxes.size() >= 3; }, 10000));
    EXPECT_EQ(answers.boxes.last(), QStringLiteral("Error: Failed to flush raw data. Communication interrupted."));
    EXPECT_TRUE(Child<QPushButton>(*window, "btnFlush")->isEnabled());
}

TEST_F(RawWindowBoard, InfoOpensTheRecordsDialogAndRefreshTakesTheBoardsBlackLevels)
{
    Open();
    Answers answers;
    Add(answers, {Named("a", 4)});
    QByteArray levels(32, '\0');
    for (int c = 0; c < 16; ++c)
        levels[2 * c] = char(60 + c);
    link.board.SetRegister(1, 0xA300, levels);
    QStringList shown;
    // The handler is queued before the click on Info, because that click does not return until the
    // dialog has closed. What the test wants to see is copied into shown while the dialog still
    // exists.
    answers.dialogs.push_back([&](QDialog *dialog) {
        Child<QPushButton>(*dialog, "btnRefresh")->click();
        for (int c = 0; c < 4; ++c)
            shown << Child<QLineEdit>(*dialog, QStringLiteral("edBL%1").arg(c).toLatin1().constData())->text();
        Child<QComboBox>(*dialog, "comCompact")->setCurrentIndex(1); // four 128-byte-row frames fit three
        // The dialog is rejected, yet the record keeps the new levels and the packed layout
        // checked below: the controls act on the record at once.
        dialog->reject();
    });
    auto *info = qobject_cast<QPushButton *>(Table().cellWidget(0, 9));
    ASSERT_NE(info, nullptr);
    info->click();
    EXPECT_EQ(answers.dialogCount, 1);
    EXPECT_EQ(shown, QStringList({"60", "61", "62", "63"}));
    EXPECT_EQ(Record(0).blackLevel[3], 63u);
    EXPECT_TRUE(Record(0).compact);
    // The file has 4 x 14400 = 57600 bytes. Packed frames take 15360, so 3.75 would fit and the
    // end drops from 4 to 3.
    EXPECT_EQ(Cell(0, 7), QStringLiteral("3"));
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('\n').toStdString();

    // A board that fails the read: the warning, and the levels stay.
    link.board.QueueReply(EmulatorReply::Status(0xE7));
    answers.dialogs.push_back([&](QDialog *dialog) {
        Child<QPushButton>(*dialog, "btnRefresh")->click();
        dialog->reject();
    });
    info->click();
    // Comparing the whole list shows that the failed read gave one warning and that the successful
    // one before it gave none.
    EXPECT_EQ(answers.boxes, QStringList({"Warning: Wait answer from board timeout."}));
    EXPECT_EQ(Record(0).blackLevel[0], 60u);
}

// A board that holds its answer: the status bar shows the packets sent, Cancel gives the window back
// at once.
TEST_F(RawWindowBoard, ASendShowsItsProgressAndCancelEndsItOnAStalledBoard)
{
    Open();
    Answers answers;
    Add(answers, {Named("a", 3)});
    auto *progress = Child<QProgressBar>(*window, "progressSend");
    EXPECT_FALSE(progress->isVisible());
    link.board.SetHoldReplies(true);
    Child<QPushButton>(*window, "btnSend")->click();
    // The header and three frames. The maximum shows that the bar belongs to this send before its
    // value is looked at.
    ASSERT_TRUE(WaitUntil([&] { return progress->maximum() == 4; }, 5000));
    EXPECT_TRUE(progress->isVisible());
    QTest::qWait(300); // the board takes what it can before it holds its answer
    // The last step needs the board's answer, so the bar cannot be full while that is held. How
    // far it gets before is left open, and the text is therefore built from the value.
    EXPECT_LT(progress->value(), 4);
    EXPECT_EQ(progress->text(), QStringLiteral("%1 of 4 packets sent").arg(progress->value()));
    EXPECT_TRUE(Child<QPushButton>(*window, "btnCancel")->isEnabled());
    Child<QPushButton>(*window, "btnCancel")->click();
    // No event loop runs between the click and this check, so the message has to come from the
    // click on Cancel itself.
    EXPECT_EQ(answers.boxes, QStringList({"Tunebench: Sending raw data was cancelled."})) << "at once";
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(Child<QPushButton>(*window, "btnSend")->isEnabled());
    link.board.SetHoldReplies(false);
    link.board.ReleaseHeld();
}

TEST_F(RawWindowBoard, TheWindowEndsARunningSendWhenItIsDestroyed)
{
    Open();
    Answers answers;
    // 60 frames, so the send is still busy when the window is destroyed under it.
    Add(answers, {Named("long", 60)});
    Child<QPushButton>(*window, "btnSend")->click();
    ASSERT_TRUE(TbxRawSendComm::GetInstance().IsBusy());
    QTest::qWait(150);
    window.reset();
    // Destroying the window empties the shared list and releases the sender, whose request is then
    // null. Both are singletons, so the next window would otherwise inherit them.
    EXPECT_EQ(TbxRawManager::GetInstance().GetCount(), 0);
    EXPECT_EQ(TbxRawSendComm::GetInstance().SendRequest(), nullptr);
    // A new window sends again.
    Open();
    Add(answers, {Named("short", 1)});
    // Starts the list afresh, so the wait below is ended by a message of the new window.
    answers.boxes.clear();
    Child<QPushButton>(*window, "btnSend")->click();
    ASSERT_TRUE(WaitUntil([&] { return !answers.boxes.isEmpty(); }, 30000));
    EXPECT_EQ(answers.boxes.last(), QStringLiteral("Tunebench: Successfully sent raw data to the device."));
}

} // namespace

namespace {

// Closing the window with the window manager during a send (the board holds its answer) ends the
// send as Cancel does, without a word while the window is closed; shown again, it sends as before.
TEST_F(RawWindowBoard, ClosingTheWindowDuringASendCancelsItWithoutAWord)
{
    Open();
    Answers answers;
    Add(answers, {Named("a", 3)});
    auto *progress = Child<QProgressBar>(*window, "progressSend");
    link.board.SetHoldReplies(true);
    Child<QPushButton>(*window, "btnSend")->click();
    ASSERT_TRUE(WaitUntil([&] { return progress->maximum() == 4; }, 5000));
    ASSERT_TRUE(TbxRawSendComm::GetInstance().IsBusy());
    ASSERT_TRUE(window->close());
    // Checked before any event is handled: close itself ends the send, as Cancel does.
    EXPECT_FALSE(TbxRawSendComm::GetInstance().IsBusy()) << "ended with the window";
    EXPECT_TRUE(TbxRawSendComm::GetInstance().WasCancelled());
    link.board.SetHoldReplies(false);
    link.board.ReleaseHeld();
    // Delivers whatever the released answers have queued by now, which must not bring up a message
    // for the closed window.
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('\n').toStdString();

    window->show();
    EXPECT_TRUE(Child<QPushButton>(*window, "btnSend")->isEnabled());
    // The same window object is used again and nothing is added, so closing must have kept the
    // record of file a, unlike destroying the window.
    Child<QPushButton>(*window, "btnSend")->click();
    ASSERT_TRUE(WaitUntil([&] { return !answers.boxes.isEmpty(); }, 30000));
    EXPECT_EQ(answers.boxes, QStringList({"Tunebench: Successfully sent raw data to the device."}));
}

} // namespace
