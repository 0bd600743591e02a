/*
 * Drives the read/write panel, the register group box, the value editor and the matrix dialog as a
 * user would, and checks what an emulated board receives. The panel cases run without a board and
 * check switch, warnings and title. In the board cases a click or typed text changes the model or
 * starts a transfer, Idle waits for the number of packets expected since the last ClearPackets,
 * and then the packets and the board's bytes are compared. Reads appear as command 10 and writes
 * as command 11.
 */
#include "RegviewTestSupport.h"

#include "regview/MatrixEditButton.h"
#include "regview/MatrixEditDlg.h"
#include "regview/TbxRegGroupView.h"
#include "regview/TbxRegPageView.h"
#include "regview/ValueEdit.h"

#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

using Sent = QList<QPair<quint32, quint32>>;

QPushButton *PanelButton(TbxRWPanel *panel, const char *name)
{
    return panel->findChild<QPushButton *>(QLatin1String(name));
}

QString EditText(TbxRegItem *item)
{
    // An item without a ValueEdit gives an empty text, so a WaitUntil on it keeps waiting instead
    // of following a null pointer.
    auto *edit = qobject_cast<ValueEdit *>(item->GetOwnWidget());
    return edit ? edit->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->text() : QString();
}

using PanelTest = RegviewTest;

TEST_F(PanelTest, AutoWriteSwitchesAndItsLook)
{
    TbxRWPanel *panel = host.panel;
    QPushButton *button = PanelButton(panel, "btnAutoWrite");
    EXPECT_TRUE(panel->IsAutoWrite());
    EXPECT_EQ(button->styleSheet(),
              QStringLiteral("QPushButton{border-image: url(:/tunebench/res/RWPanel_AutoWrite_DOWN.bmp)}"));
    // One click switches off and the next on again. Panel and host are both asked because the
    // editors take the flag from TbxRWPanelHost, not from the panel.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(panel->IsAutoWrite());
    EXPECT_FALSE(TbxRWPanelHost::IsAutoWrite());
    EXPECT_TRUE(button->styleSheet().contains(QLatin1String("RWPanel_AutoWrite_HOVER.bmp")));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(panel->IsAutoWrite());
    EXPECT_TRUE(TbxRWPanelHost::IsAutoWrite());

    // Without a host (or a host without panel) auto write counts as off.
    OrbToolManager::getInstance()->currentTool = nullptr;
    EXPECT_FALSE(TbxRWPanelHost::IsAutoWrite());
}

TEST_F(PanelTest, TransfersWarnWhileDisconnected)
{
    // A page has to be set, or the two page buttons would stop before they come to the connection
    // warning.
    host.page = Page("Values");
    DialogAnswers answers;
    for (const char *name : {"btnAllRead", "btnAllWrite", "btnReadPage", "btnWritePage"})
        QTest::mouseClick(PanelButton(host.panel, name), Qt::LeftButton);
    // Four equal texts: each of the four buttons warns exactly once.
    EXPECT_EQ(answers.Messages(), QStringList(QVector<QString>(4, QStringLiteral("Warning: Communication is not ready.")).toList()));

    host.panel->SetPageTitle(QStringLiteral("Values"));
    EXPECT_EQ(host.panel->findChild<QLabel *>(QStringLiteral("pageTitle"))->text(), QStringLiteral("Values"));
    host.panel->ShowPageTitle(false);
    // isHidden reads the label's own flag, so the result does not depend on the panel being on
    // screen.
    EXPECT_TRUE(host.panel->findChild<QLabel *>(QStringLiteral("pageTitle"))->isHidden());
}

using BoardRoadTest = RegviewBoardTest;

TEST_F(BoardRoadTest, ReadPageAndWritePageRunTheWholeRoad)
{
    // Records message boxes for the whole case; the check for an empty list further down also
    // covers the click made before a page is set.
    DialogAnswers answers;
    // Before any page is shown Read Page does nothing, and says nothing.
    QTest::mouseClick(PanelButton(host.panel, "btnReadPage"), Qt::LeftButton);

    TbxRegPage *page = Page("Values");
    TbxRegPageView view;
    view.SetRegPage(page);
    view.CreateGroupViews();
    view.show();
    host.page = page;
    TbxRegItem *level = Item("Values.VAL_S.u8Level");
    TbxRegItem *wide = Item("Values.VAL_S.u16Wide");
    // The board gets values that the model does not hold yet, so a 42 in the editor can only have
    // come through the read.
    SetBoardValues(level->GetGroup(), 0x100, {{level, 42}, {wide, 4000}});

    QTest::mouseClick(PanelButton(host.panel, "btnReadPage"), Qt::LeftButton);
    ASSERT_TRUE(Idle(1));
    // The text is waited for on its own: an answered packet does not mean that the editor has been
    // redrawn already.
    ASSERT_TRUE(WaitUntil([level]() { return EditText(level) == QLatin1String("42"); })) << EditText(level).toStdString();
    EXPECT_EQ(CommandsAndAddresses(), (Sent{{10, 0x100}})) << "the group marked not to be read is skipped";
    EXPECT_EQ(wide->GetValue(0), 4000.0);
    EXPECT_EQ(EditText(wide), QStringLiteral("4000"));

    // Clearing restarts the count, which is why the next Idle expects 1 again and not 2.
    board.ClearPackets();
    // Publish changes the model without a packet of its own; the single write expected below
    // depends on that.
    Publish(level, {17});
    QTest::mouseClick(PanelButton(host.panel, "btnWritePage"), Qt::LeftButton);
    ASSERT_TRUE(Idle(1));
    EXPECT_EQ(CommandsAndAddresses(), (Sent{{11, 0x100}}));
    // One byte holding 17, as the item is one byte wide.
    EXPECT_EQ(BoardBytes(level, 0x100), LittleEndian(17, 1));
    EXPECT_TRUE(answers.Messages().isEmpty());

    board.ClearPackets();
    QTest::mouseClick(PanelButton(host.panel, "btnAllRead"), Qt::LeftButton);
    ASSERT_TRUE(Idle(8));
    QList<quint32> read;
    for (const auto &sent : CommandsAndAddresses()) {
        EXPECT_EQ(sent.first, 10u);
        read.append(sent.second);
    }
    // Sorted so that the case checks which groups are read, once each, and not the order in which
    // pages and groups are visited.
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, (QList<quint32>{0x100, 0x200, 0x300, 0x400, 0x500, 0x510, 0x520, 0x530}));

    board.ClearPackets();
    QTest::mouseClick(PanelButton(host.panel, "btnAllWrite"), Qt::LeftButton);
    ASSERT_TRUE(Idle(8));
    // Here the number of packets and their command are checked; the addresses were covered by the
    // read above.
    for (const auto &sent : CommandsAndAddresses())
        EXPECT_EQ(sent.first, 11u);
}

// All Write says in the host's status that it runs and then how it went: every group taken, or how
// many the board refused.
TEST_F(BoardRoadTest, AllWriteSaysHowItWent)
{
    DialogAnswers answers;
    const QString wrote = QStringLiteral("Wrote the table to the board: 8 register groups.");
    QTest::mouseClick(PanelButton(host.panel, "btnAllWrite"), Qt::LeftButton);
    // The first text must be there as soon as the click returns, because the watch shows it from
    // within Start and not from its timer.
    ASSERT_FALSE(host.statuses.isEmpty());
    EXPECT_EQ(host.statuses.front(), QStringLiteral("Writing the table to the board: 8 register groups ..."));
    ASSERT_TRUE(WaitUntil([this, &wrote]() { return host.statuses.last() == wrote; }))
        << host.statuses.join(QLatin1Char('|')).toStdString();
    // Exactly two texts, start and end: polls in between report nothing.
    EXPECT_EQ(host.statuses.size(), 2);

    host.statuses.clear();
    // One queued reply spoils one group and the other seven are answered normally, hence "1 of 8".
    // The text still comes only after the last group has ended.
    board.QueueReply(EmulatorReply::Status(0xE0));
    QTest::mouseClick(PanelButton(host.panel, "btnAllWrite"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([this]() { return host.statuses.size() == 2; }))
        << host.statuses.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(host.statuses.last(),
              QStringLiteral("Writing the table to the board: 1 of 8 register groups failed (see the log)."));
    // Failures are told in the status alone, without a message box.
    EXPECT_TRUE(answers.Messages().isEmpty());
}

TEST_F(BoardRoadTest, EditsWriteWithAutoWriteAndUndoRedoWriteAgain)
{
    TbxRegItem *level = Item("Values.VAL_S.u8Level");
    auto row = Row(level);
    QLineEdit *text = row->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    ModifyRecorder *recorder = ModifyRecorder::getInstance();

    struct Step {
        std::function<void()> act;
        double value;
    };
    // Typing 5 and 9 leaves two undo records over the initial 0. Undo gives 5, redo 9, and two
    // more undos go through 5 back to 0.
    const Step steps[] = {
        {[text]() { TypeAndReturn(text, QStringLiteral("5")); }, 5},
        {[text]() { TypeAndReturn(text, QStringLiteral("9")); }, 9},
        {[recorder]() { recorder->Undo(); }, 5},
        {[recorder]() { recorder->Redo(); }, 9},
        {[recorder]() { recorder->Undo(); }, 5},
        {[recorder]() { recorder->Undo(); }, 0},
    };
    int packets = 0;
    for (const Step &step : steps) {
        step.act();
        EXPECT_EQ(level->GetValue(0), step.value);
        // The count runs on through the loop without clearing, so a step that sent two packets, or
        // none, would fail here.
        ASSERT_TRUE(Idle(++packets));
        EXPECT_EQ(board.Packets().last().command, 11u);
        EXPECT_EQ(board.Packets().last().address, 0x100u);
        EXPECT_EQ(BoardBytes(level, 0x100), LittleEndian(quint64(step.value), 1)) << step.value;
    }

    // With auto write off the model changes and the board does not hear of it.
    SetAutoWrite(false);
    // Redo brings back 5 in the model only, and the typed 33 replaces it. The board keeps the 0
    // written by the last undo.
    recorder->Redo();
    TypeAndReturn(text, QStringLiteral("33"));
    EXPECT_EQ(level->GetValue(0), 33.0);
    // Nothing is expected to arrive, so there is no event to wait for; the pause gives an unwanted
    // packet time to show up.
    QTest::qWait(100);
    ASSERT_TRUE(Idle(packets));
    EXPECT_EQ(board.PacketCount(), packets);
    EXPECT_EQ(BoardBytes(level, 0x100), LittleEndian(0, 1));
}

TEST_F(BoardRoadTest, GroupBoxReadsAndWritesItsGroup)
{
    TbxRegGroup *group = Page("Group")->GetGroups().front();
    TbxRegGroupView box;
    box.SetRegGroup(group);
    box.InitGroupView();
    box.InitGroupHead();
    TbxRegItem *first = group->GetItems().front();
    // 77 exists only on the board until the read button is clicked.
    SetBoardValues(group, 0x400, {{first, 77}});

    box.findChild<QPushButton *>(QStringLiteral("read"))->click();
    ASSERT_TRUE(Idle(1));
    ASSERT_TRUE(WaitUntil([first]() { return EditText(first) == QLatin1String("77"); }));

    Publish(first, {12});
    box.findChild<QPushButton *>(QStringLiteral("write"))->click();
    ASSERT_TRUE(Idle(2));
    EXPECT_EQ(BoardBytes(first, 0x400), LittleEndian(12, 1));

    // A set loaded right after saving writes the saved values.
    box.findChild<QPushButton *>(QStringLiteral("btnTo1"))->click();
    // 50 overwrites the 12 saved in set 1, so that loading has something to bring back.
    Publish(first, {50});
    box.findChild<QPushButton *>(QStringLiteral("btnLoad1"))->click();
    // Loading a set writes the group by itself: the third packet comes without a click on the
    // write button.
    ASSERT_TRUE(Idle(3));
    EXPECT_EQ(first->GetValue(0), 12.0);
    EXPECT_EQ(CommandsAndAddresses(), (Sent{{10, 0x400}, {11, 0x400}, {11, 0x400}}));
    EXPECT_EQ(BoardBytes(first, 0x400), LittleEndian(12, 1));
}

TEST_F(BoardRoadTest, MatrixImportsAndCellEditsFollowTheAutoWriteSwitch)
{
    TbxRegItem *pair = Item("Matrix.MAT_S.af32Pair");
    auto row = Row(pair);
    auto *button = qobject_cast<MatrixEditButton *>(row->GetEditor());
    button->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    MatrixEditDlg *dialog = button->GetDialog();
    QTemporaryDir dir;
    DialogAnswers answers;
    // The import button asks for a file; this path is the answer it gets.
    answers.file = dir.filePath(QStringLiteral("pair.txt"));
    QFile file(answers.file);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1,2");
    // Closing flushes the text to disk before the dialog reads it.
    file.close();

    SetAutoWrite(false);
    dialog->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    EXPECT_EQ(pair->GetValue(1), 2.0);
    QTest::qWait(100);
    EXPECT_EQ(board.PacketCount(), 0) << "an import honours the auto-write switch";

    // The same file is imported again, so the values already equal those in the model; the write
    // is expected all the same.
    SetAutoWrite(true);
    dialog->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    ASSERT_TRUE(Idle(1));
    EXPECT_EQ(CommandsAndAddresses(), (Sent{{11, 0x300}}));

    // Cell (0, 0) edits element 0 of the item, so -4 replaces the imported 1 and causes the second
    // packet.
    auto *cell = qobject_cast<QLineEdit *>(
        dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget"))->cellWidget(0, 0));
    TypeAndReturn(cell, QStringLiteral("-4"));
    ASSERT_TRUE(Idle(2));
    EXPECT_EQ(pair->GetValue(0), -4.0);
    EXPECT_EQ(CommandsAndAddresses().size(), 2);
}

} // namespace
