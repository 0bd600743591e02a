// The capture window offscreen: its form, the RAW panel's rules and RAW captures from the emulated
// board, the dialog seam answering the folder dialog and the message boxes.

#include "WindowFixture.h"
#include "MessageParts.h"

#include "TestWait.h"

#include "window/TbxGrabberDlg.h"

#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace TbxGrab;

// The window is not shown here, so none of its children is visible in Qt's sense. The checks
// therefore ask isHidden, which tells the boxes that were hidden themselves from those that merely
// wait for their parent.
TEST_F(CaptureWindow, AFreshWindow)
{
    // Connected: the title carries the connection's text.
    EXPECT_EQ(window->windowTitle(), TbxDebugManager::getInstance()->GetDialogTitle(QStringLiteral("Tbx Capture Tool")));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Tbx Capture Tool  [")));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    EXPECT_EQ(window->minimumSize(), QSize(1029, 594));
    EXPECT_EQ(window->maximumSize(), QSize(1029, 594));
    EXPECT_TRUE(Box("chkRawPipe0")->isChecked());
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Box(QStringLiteral("chkRawPipe%1").arg(i).toLatin1())->isHidden());
    EXPECT_TRUE(Box("chkRawInfo")->isChecked());
    EXPECT_EQ(Edit("edRawCapTimes")->text(), QStringLiteral("1"));
    EXPECT_EQ(Edit("edRawAcc")->text(), QStringLiteral("0"));
    EXPECT_FALSE(Edit("edRawAcc")->isEnabled());
    EXPECT_EQ(Edit("edRawPrefix")->text(), QStringLiteral("KZRaw"));
    EXPECT_FALSE(Edit("edRawPrefix")->isEnabled());
    EXPECT_FALSE(Button("btnCaptureCancel")->isEnabled());
    for (const char *name : {"btnRawCapture", "btnYuvCapture", "btnJpegCapture", "btnDbgAeStart"})
        EXPECT_TRUE(Button(name)->isEnabled()) << name;
    // No table: no BAS or FE capture point, no trigger, no Stitch source.
    EXPECT_TRUE(Box("chkRawBas")->isHidden());
    EXPECT_TRUE(Box("chkFe")->isHidden());
    EXPECT_TRUE(Box("chkRawTrigger")->isHidden());
    EXPECT_EQ(Find<QComboBox>("cbJpegFrom")->itemText(0), QStringLiteral("VI"));
    EXPECT_TRUE(Box("chkYuvRoute0")->isHidden());

    // The window is a new object from here on, so each widget is looked up again instead of being
    // kept in a variable from above.
    LoadTable();
    EXPECT_FALSE(Box("chkRawBas")->isHidden());
    EXPECT_FALSE(Box("chkFe")->isHidden());
    EXPECT_FALSE(Box("chkRawTrigger")->isHidden());
    EXPECT_EQ(Find<QComboBox>("cbJpegFrom")->itemText(0), QStringLiteral("Stitch"));
}

TEST_F(CaptureWindow, RawOptionRules)
{
    auto *bits = Find<QComboBox>("cbRawBits");
    auto *mode = Find<QComboBox>("cbRawMode");
    // Indexes 1 and 5 differ from the 2 and 0 that chkRawBas forces, so the checks after the click
    // can tell that it changed them.
    bits->setCurrentIndex(1);
    mode->setCurrentIndex(5);
    Box("chkRawBas")->click();
    EXPECT_FALSE(Box("chkRawInfo")->isChecked());
    EXPECT_EQ(bits->currentIndex(), 2);
    EXPECT_EQ(mode->currentIndex(), 0);
    for (QWidget *w : std::initializer_list<QWidget *>{Box("chkRawInfo"), bits, mode, Box("chkRawMulti"), Box("chkFe")})
        EXPECT_FALSE(w->isEnabled());
    // A disabled combo box still takes an index from code. The 3 outlives the second click, so
    // unchecking chkRawBas neither brings back the earlier 1 nor forces 2 again, while chkRawInfo
    // does get its check mark back.
    bits->setCurrentIndex(3);
    Box("chkRawBas")->click();
    EXPECT_TRUE(Box("chkRawInfo")->isChecked());
    EXPECT_EQ(bits->currentIndex(), 3);
    for (QWidget *w : std::initializer_list<QWidget *>{Box("chkRawInfo"), bits, mode, Box("chkRawMulti"), Box("chkFe")})
        EXPECT_TRUE(w->isEnabled());

    // Each of the next pairs of clicks switches an option on and off again, so that the following
    // rule is tested from a panel without it.
    Box("chkFe")->click();
    EXPECT_FALSE(Box("chkRawMulti")->isEnabled());
    EXPECT_FALSE(Box("chkRawBas")->isEnabled());
    Box("chkFe")->click();
    Box("chkRawStitch")->click();
    EXPECT_FALSE(Box("chkRawMulti")->isEnabled());
    Box("chkRawStitch")->click();

    // Multiple swaps the single pipe combo box for the row of pipe boxes, and it excludes
    // stitching just as stitching excludes it.
    Box("chkRawMulti")->click();
    EXPECT_FALSE(Box("chkRawPipe3")->isHidden());
    EXPECT_FALSE(Find<QComboBox>("cbRawPipe")->isEnabled());
    EXPECT_FALSE(Box("chkRawStitch")->isEnabled());
    // Pipe 0 is checked from the start, so this click makes it 0 and 3. Unchecking 0 leaves 3
    // alone, and the click on 3 after that would leave none: the box is checked again and the one
    // warning appears.
    Box("chkRawPipe3")->click();
    // Unchecking the last pipe is refused.
    Box("chkRawPipe0")->click();
    Box("chkRawPipe3")->click();
    EXPECT_TRUE(Box("chkRawPipe3")->isChecked());
    EXPECT_EQ(answers.Messages(), QStringList({QStringLiteral("Warning: PIPE ID needs at least one!")}));
    RawCapParam collected;
    ASSERT_TRUE(window->CollectRawCapParam(collected));
    EXPECT_EQ(collected.pipeCount, 1u);
    // Leaving Multiple puts the pipe boxes back to their starting state, pipe 0 alone, even though
    // pipe 3 was the only one checked.
    Box("chkRawMulti")->click();
    EXPECT_TRUE(Box("chkRawPipe3")->isHidden());
    EXPECT_FALSE(Box("chkRawPipe3")->isChecked());
    EXPECT_TRUE(Box("chkRawPipe0")->isChecked());
    EXPECT_TRUE(Find<QComboBox>("cbRawPipe")->isEnabled());

    // A new prefix restarts the numbering; the same one keeps it.
    Box("chkRawCustom")->click();
    EXPECT_TRUE(Edit("edRawAcc")->isEnabled());
    Edit("edRawAcc")->setText(QStringLiteral("9"));
    Edit("edRawPrefix")->setText(QStringLiteral("scene"));
    // setText does not emit editingFinished, so the signal is sent by hand. The first time the
    // prefix has changed to "scene" and the 9 becomes 0; the second time it is still "scene" and
    // the 4 stays.
    emit Edit("edRawPrefix")->editingFinished();
    EXPECT_EQ(Edit("edRawAcc")->text(), QStringLiteral("0"));
    Edit("edRawAcc")->setText(QStringLiteral("4"));
    emit Edit("edRawPrefix")->editingFinished();
    EXPECT_EQ(Edit("edRawAcc")->text(), QStringLiteral("4"));
}

TEST_F(CaptureWindow, RawSettingsFromThePanel)
{
    // The fields after set are the values expected in RawCapParam. set looks its widgets up when
    // it is called and not when the table is built, because the loop replaces the window before
    // each case.
    struct Case {
        const char *name;
        std::function<void()> set;
        quint32 type;
        quint32 count;
        std::vector<quint32> pipes;
        quint32 point;
        quint32 times;
    };
    const std::vector<Case> cases = {
        {"defaults", [] {}, 0, 1, {0}, 0, 1},
        {"PIPE0, PIPE3, PIPE6",
         [this] {
             // Pipe 0 is already checked, so two clicks give three pipes, expected in ascending
             // order.
             Box("chkRawMulti")->click();
             Box("chkRawPipe3")->click();
             Box("chkRawPipe6")->click();
         },
         2, 3, {0, 3, 6}, 0, 1},
        {"StitchFlag with Multiple",
         [this] {
             // setChecked is needed here: Multiple has disabled the Stitch box, and click does
             // nothing on a disabled button. With both checked, stitching decides: type 1 and the
             // one pipe of the combo box, index 4 giving pipe 4.
             Box("chkRawMulti")->click();
             Box("chkRawStitch")->setChecked(true);
             Find<QComboBox>("cbRawPipe")->setCurrentIndex(4);
         },
         1, 1, {4}, 0, 1},
        {"Bas and FE: FE wins",
         [this] {
             // A click on chkRawBas would disable chkFe, so the two can only be combined from
             // code. The point expected is then 2, that of FE alone, and not the 1 of Bas.
             Box("chkRawBas")->setChecked(true);
             Box("chkFe")->setChecked(true);
         },
         0, 1, {0}, 2, 1},
        {"Bas", [this] { Box("chkRawBas")->setChecked(true); }, 0, 1, {0}, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case keeps the options of one from leaking into the next.
        window = std::make_unique<TbxGrabberDlg>();
        c.set();
        RawCapParam p;
        ASSERT_TRUE(window->CollectRawCapParam(p));
        EXPECT_EQ(p.captureType, c.type);
        EXPECT_EQ(p.pipeCount, c.count);
        // Only the first pipeCount entries are compared; what the rest of the array holds is left
        // open.
        for (size_t i = 0; i < c.pipes.size(); ++i)
            EXPECT_EQ(p.pipes[i], c.pipes[i]);
        EXPECT_EQ(p.capturePoint, c.point);
        EXPECT_EQ(p.capTimes, c.times);
        // These two hold for every case, also those with chkRawBas, because setChecked does not
        // set off what a click does: RawOptionRules shows a click moving the bits to index 2 and
        // clearing chkRawInfo.
        EXPECT_EQ(p.bits, 0u);
        EXPECT_TRUE(p.rawInfo);
    }
    // A capture count that is no number is named, and nothing is collected to send.
    for (const char *times : {"", "x", "1.5"}) {
        SCOPED_TRACE(times);
        window = std::make_unique<TbxGrabberDlg>();
        Edit("edRawCapTimes")->setText(QLatin1String(times));
        // answers keeps its messages over the whole test, so each round counts from where the one
        // before ended. The ASSERT on the size also makes sure that last() has a message to
        // return.
        const int before = answers.Messages().size();
        RawCapParam p;
        EXPECT_FALSE(window->CollectRawCapParam(p));
        ASSERT_EQ(answers.Messages().size(), before + 1);
        EXPECT_TRUE(Names(answers.Messages().last(),
                          {QStringLiteral("Error: The capture times must be 1 to 4999.\n"), QStringLiteral("Times"),
                           QStringLiteral("\"%1\" is not a whole number").arg(QLatin1String(times))}));
    }
}

TEST_F(CaptureWindow, TheAccumulatorAdvancesOnSuccessOnly)
{
    StartCustomCapture(QStringLiteral("7"));
    // No events have run since the click, so the capture is surely still under way and the buttons
    // must show it.
    EXPECT_FALSE(Button("btnRawCapture")->isEnabled());
    EXPECT_TRUE(Button("btnCaptureCancel")->isEnabled());
    ASSERT_TRUE(WaitIdle());
    // The number in the field is the one the next file gets: 7 went into the file name, so 8 is
    // left.
    EXPECT_EQ(Edit("edRawAcc")->text(), QStringLiteral("8"));
    EXPECT_TRUE(QFile::exists(work.FilePath(
        QStringLiteral("7_cap_4x2_12bits_RGGB_iso100_ag2048_dg4096_ispdg1024_exp10000_nococnt1.raw"))));
    EXPECT_TRUE(answers.Messages().contains(
        QStringLiteral("Info: Successfully captured RAW image, The storage location is %1.\n").arg(Folder())));
    Settle();

    Edit("edRawAcc")->setText(QStringLiteral("7"));
    EmulatorRawFrame bad = TestRawFrame(4, 2, 2, 6, 0);
    // A bayer value of 9 makes the tool refuse the frame. The field was set back to 7 first, so an
    // advance in spite of the failure would show as 8.
    bad.bayer = 9;
    raw->SetFrames({bad});
    Button("btnRawCapture")->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Edit("edRawAcc")->text(), QStringLiteral("7"));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Failed to capture RAW image: Invalid raw option.\n"));
    // The second capture went into the folder chosen for the first, without another dialog.
    EXPECT_EQ(answers.FileDialogs(), 1);
}

TEST_F(CaptureWindow, TheAccumulatorFollowsTheNumberACaptureMovedOnTo)
{
    const QString tail = QStringLiteral("_cap_4x2_12bits_RGGB_iso100_ag2048_dg4096_ispdg1024_exp10000_nococnt1.raw");
    QFile earlier(work.FilePath(QStringLiteral("7") + tail));
    // Occupies number 7 before the capture starts. write returns the bytes written, and "earlier"
    // has seven, which has nothing to do with the file's number.
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier") == 7);
    earlier.close();
    StartCustomCapture(QStringLiteral("7"));
    ASSERT_TRUE(WaitIdle());
    // 7 is taken, so the capture is stored as 8 and the field moves on to 9. Counting on from the
    // 7 that was typed would give 8, a number already in use.
    EXPECT_EQ(Edit("edRawAcc")->text(), QStringLiteral("9"));
    EXPECT_EQ(ReadFile(work.FilePath(QStringLiteral("7") + tail)), QByteArray("earlier"));
    EXPECT_TRUE(QFile::exists(work.FilePath(QStringLiteral("8") + tail)));
    Settle();
}

TEST_F(CaptureWindow, AutoCaptureRepeatsIntoOneFileAndAsksForTheFolderOnce)
{
    raw->SetFrames({TestRawFrame(4, 2, 2, 6, 0), TestRawFrame(4, 2, 2, 6, 1)});
    answers.File(Folder());
    Edit("edRawCapTimes")->setText(QStringLiteral("2"));
    Box("chkChangeFileDir")->setChecked(true);
    Box("chkRawAutoCap")->setChecked(true);
    int ends = 0;
    // Slots run in the order they were connected, so the window has acted on the end before this
    // one does. Clearing the box at the first end is too late to stop the second capture but
    // prevents a third.
    QObject::connect(&window->RawAgent(), &TbxRAWAgent::SignalTbxRawCaptureEnd, [&]() {
        // Runs after the window has started the repeat: the second capture ends the series.
        if (++ends == 1)
            Box("chkRawAutoCap")->setChecked(false);
    });
    Button("btnRawCapture")->click();
    // The count tells that the second capture has ended, Idle that the window has also finished
    // handling it.
    ASSERT_TRUE(WaitUntil([&]() { return ends == 2 && Idle(); }, 4 * int(TEST_STEP_MS)));
    Settle();
    // Compared only after settling, so that an unwanted third capture would have had time to end
    // and be counted.
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(answers.FileDialogs(), 1);
    const QString name = QStringLiteral("RAW_4x2_12bits_RGGB_Linear_20240102030405");
    EXPECT_EQ(Files(Folder()), QStringList({name + ".raw", name + ".txt"}));
    // Two captures of two frames each make four frames, and 4 x 2 samples of two bytes are 16
    // bytes a frame. The frames are numbered from 0 through both captures, so [Frame3] is the
    // last. [common] is written once although the file is written to twice.
    EXPECT_EQ(ReadFile(work.FilePath(name + ".raw")).size(), 4 * 16);
    const QString info = QString::fromLatin1(ReadFile(work.FilePath(name + ".txt")));
    EXPECT_TRUE(info.contains(QStringLiteral("[Frame3]")));
    EXPECT_FALSE(info.contains(QStringLiteral("[Frame4]")));
    EXPECT_EQ(info.count(QStringLiteral("[common]")), 1);

    // The next capture asks again, because "Change file directory" is checked.
    answers.File(Folder());
    // The lambda above stays connected and counts this end too, as the third, which is why ends
    // was checked before.
    Button("btnRawCapture")->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(answers.FileDialogs(), 2);
}

TEST_F(CaptureWindow, ARepeatThatCannotStartShowsWhyAndTheWindowIsIdle)
{
    raw->SetFrames({TestRawFrame(4, 2, 2, 6, 0)});
    answers.File(Folder());
    Box("chkRawAutoCap")->setChecked(true);
    // The first capture has read its count of 1 by the time click returns, so clearing the field
    // afterwards can only touch the repeat.
    Button("btnRawCapture")->click();
    Edit("edRawCapTimes")->clear(); // the repeat reads no number
    ASSERT_TRUE(WaitUntil([this]() { return Idle(); }, 4 * int(TEST_STEP_MS)));
    EXPECT_TRUE(answers.Messages().last().startsWith(QStringLiteral("Error: The capture times must be 1 to 4999.")))
        << answers.Messages().last().toStdString();
    // The failed repeat must also end the automatic mode in the agent; an enabled button alone
    // would not prove that.
    EXPECT_FALSE(window->RawAgent().IsAutoCapture());
    EXPECT_FALSE(window->RawAgent().IsRunning());
}

// One 4 x 2 frame that the board holds back for 300 ms before it sends it.
void HoldFirstFrame(EmulatorRawCapture &board)
{
    board.SetFrames({TestRawFrame(4, 2, 2, 6, 0)});
    EmulatorCaptureFaults faults;
    faults.pauseBefore = 0;
    // The pause gives the tests a stretch of time in which the capture is surely running, to press
    // Cancel or to close the window.
    faults.pauseMs = 300;
    board.SetFaults(faults);
}

TEST_F(CaptureWindow, CancelEndsTheCaptureAndRefusalsStartNothing)
{
    HoldFirstFrame(*raw);
    answers.File(QString()); // the folder dialog cancelled
    Button("btnRawCapture")->click();
    // No wait is needed: the cancelled dialog is dealt with inside the click, and the packet count
    // shows that the board was not asked for anything.
    EXPECT_TRUE(Idle());
    EXPECT_EQ(link.board.PacketCount(), 0);

    answers.File(Folder());
    Button("btnRawCapture")->click();
    ASSERT_TRUE(Button("btnCaptureCancel")->isEnabled());
    Button("btnCaptureCancel")->click();
    // Cancel can be pressed once only. The capture itself ends later, which is what WaitIdle waits
    // for.
    EXPECT_FALSE(Button("btnCaptureCancel")->isEnabled());
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(window->RawAgent().IsRunning());
    Settle();

    link.Close();
    // mid(shown) below leaves out the messages of the captures before, so exactly one warning may
    // follow the click on the closed link.
    const int shown = int(answers.Messages().size());
    Button("btnRawCapture")->click();
    EXPECT_EQ(answers.Messages().mid(shown), QStringList({QStringLiteral("Warning: Communication is not ready.")}));
    EXPECT_TRUE(Idle());
}

// Closing the window with the window manager during a capture cancels it as Cancel does, and
// nothing of it is told while the window is closed; shown again, the window captures as before.
TEST_F(CaptureWindow, ClosingTheWindowDuringACaptureCancelsItWithoutAWord)
{
    HoldFirstFrame(*raw);
    window->show();
    answers.File(Folder());
    Button("btnRawCapture")->click();
    ASSERT_TRUE(window->RawAgent().IsRunning());
    // Taken before the close, so that a message shown during the closing would count as well.
    const int shown = int(answers.Messages().size());
    // close returns true when the window accepts it. The window is then hidden but not destroyed,
    // so its buttons and its agent can still be asked.
    ASSERT_TRUE(window->close());
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(window->RawAgent().IsRunning());
    Settle();
    EXPECT_EQ(answers.Messages().mid(shown), QStringList());

    // Default faults take the pause away, so this capture runs through.
    raw->SetFaults(EmulatorCaptureFaults());
    window->show();
    answers.File(Folder());
    Button("btnRawCapture")->click();
    ASSERT_TRUE(WaitIdle());
    // One message more than before the close: the success of this capture, and nothing held over
    // from the cancelled one.
    ASSERT_EQ(answers.Messages().size(), shown + 1);
    EXPECT_TRUE(answers.Messages().last().startsWith(QStringLiteral("Info: Successfully captured RAW image")))
        << answers.Messages().last().toStdString();
}

// A capture in flight when the window closes whose receive then fails at the board tells nothing:
// the agents' own boxes of a receive error stay back too.
TEST_F(CaptureWindow, AReceiveErrorAfterTheCloseShowsNoBox)
{
    raw->SetFrames({TestRawFrame(4, 2, 2, 6, 0), TestRawFrame(4, 2, 2, 6, 1)});
    EmulatorCaptureFaults faults;
    faults.packageCount = 2;
    faults.failAfter = 1;
    raw->SetFaults(faults);
    // Holding the replies fixes the order: the window is closed while the answer to the request is
    // still at the board, so the failure can only reach a closed window.
    link.board.SetHoldReplies(true);
    window->show();
    answers.File(Folder());
    Button("btnRawCapture")->click();
    ASSERT_TRUE(window->RawAgent().IsRunning());
    // Waits until the board has taken the request and has a reply in hand; closing earlier would
    // test a request that was never answered.
    ASSERT_TRUE(WaitUntil([this]() { return link.board.HeldCount() > 0; }));
    const int shown = int(answers.Messages().size());
    ASSERT_TRUE(window->close());
    // Holding is switched off before the release, so that later replies go out directly instead of
    // being held in their turn.
    link.board.SetHoldReplies(false);
    link.board.ReleaseHeld();
    ASSERT_TRUE(WaitIdle());
    Settle();
    EXPECT_EQ(answers.Messages().mid(shown), QStringList());
}
