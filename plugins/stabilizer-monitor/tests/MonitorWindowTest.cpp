// The monitor's window: the page, the status strip that follows the capture status, the title and
// the size limits; Escape keeps it open.
#include "window/TbxStabilizerMonitorDlg.h"

#include "view/TbxDISStreamForm.h"

#include "StreamSupport.h"
#include "TestLog.h"
#include "TestWait.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace TbxDIS;

TEST(MonitorWindow, StripTitleAndSize)
{
    TbxStabilizerMonitorDlg window;
    ASSERT_TRUE(window.InitDialog());
    window.show();
    EXPECT_EQ(window.StatusLabel()->text(), QStringLiteral("Ready"));
    EXPECT_FALSE(window.StatusBar()->isVisible());
    for (int i = 0; i < 3; ++i)
        window.repaint();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tbx DIS Debug Tool  [disconnect]"));
    EXPECT_EQ(window.minimumSize(), QSize(620, 400));
    EXPECT_EQ(window.findChild<QWidget *>(QStringLiteral("widgetStatus"))->height(), 40);
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("DIS Debug Capture"));
    EXPECT_TRUE(window.View().isVisible());

    emit window.View().CaptureStatus(true);
    EXPECT_EQ(window.StatusLabel()->text(), QStringLiteral("Busy.."));
    EXPECT_TRUE(window.StatusBar()->isVisible());
    emit window.View().CaptureStatus(false);
    EXPECT_EQ(window.StatusLabel()->text(), QStringLiteral("Ready"));
    EXPECT_FALSE(window.StatusBar()->isVisible());

    window.View().setFocus();
    QTest::keyClick(&window.View(), Qt::Key_Escape);
    QTest::keyClick(&window.View(), Qt::Key_Return);
    EXPECT_TRUE(window.isVisible());
    window.resize(300, 200);
    EXPECT_GE(window.width(), 620);
    EXPECT_GE(window.height(), 400);
}

class MonitorWindowBoard : public StreamBoardTest
{
protected:
    // Shows the window and starts a capture that has taken its first stretch.
    void ShowCapturing(TbxStabilizerMonitorDlg &window)
    {
        ASSERT_TRUE(window.InitDialog());
        window.show();
        TbxDISStream &view = window.View();
        view.SetClock(clock);
        Track(view);
        ASSERT_TRUE(Start(view));
        ASSERT_TRUE(WaitCaptures(1));
    }
};

TEST_F(MonitorWindowBoard, StripFollowsACapture)
{
    TbxStabilizerMonitorDlg window;
    ASSERT_TRUE(window.InitDialog());
    window.show();
    TbxDISStream &view = window.View();
    view.SetClock(clock);
    Track(view);
    window.repaint();
    EXPECT_EQ(window.windowTitle().count(QLatin1Char('[')), 1);
    EXPECT_NE(window.windowTitle(), QStringLiteral("Tbx DIS Debug Tool  [disconnect]"));
    ASSERT_TRUE(Start(view));
    EXPECT_EQ(window.StatusLabel()->text(), QStringLiteral("Busy.."));
    ASSERT_TRUE(WaitCaptures(1));
    ASSERT_TRUE(Stop(view));
    EXPECT_EQ(window.StatusLabel()->text(), QStringLiteral("Ready"));
    EXPECT_FALSE(window.StatusBar()->isVisible());
}

// The error lines of the log since the last drain.
QStringList LogErrors()
{
    QList<OrbLogLevel> levels;
    const QStringList lines = DrainLog(&levels);
    QStringList errors;
    for (int i = 0; i < lines.size(); ++i) {
        if (levels.at(i) == ORB_LOG_ERROR)
            errors << lines.at(i);
    }
    return errors;
}

TEST_F(MonitorWindowBoard, ClosingAToolNeverStartedSendsAndLogsNothing)
{
    // A board that knows no stop command would answer one with an error.
    link.board.SetHandler(EmulatorSensorStream::STOP_COMMAND, nullptr);
    {
        TbxStabilizerMonitorDlg window;
        ASSERT_TRUE(window.InitDialog());
        window.show();
        window.close();
    }
    QTest::qWait(50);
    EXPECT_EQ(link.board.PacketCount(), 0);
    EXPECT_EQ(LogErrors(), QStringList());
    EXPECT_EQ(answers.Messages(), QStringList());
}

TEST_F(MonitorWindowBoard, ClosingAStoppedToolSendsNoSecondStop)
{
    {
        TbxStabilizerMonitorDlg window;
        ASSERT_TRUE(window.InitDialog());
        TbxDISStream &view = window.View();
        view.SetClock(clock);
        Track(view);
        ASSERT_TRUE(Start(view));
        ASSERT_TRUE(WaitCaptures(1));
        ASSERT_TRUE(Stop(view));
    }
    QTest::qWait(50);
    EXPECT_EQ(stream->Stops(), 1);
}

TEST_F(MonitorWindowBoard, AFailedStartShowsOneBox)
{
    // The capture and the stop that follows it both fail on the board.
    link.board.SetHandler(EmulatorSensorStream::STOP_COMMAND, nullptr);
    link.board.QueueReply(EmulatorReply::Status(0xE7));
    TbxStabilizerMonitorDlg window;
    ASSERT_TRUE(window.InitDialog());
    TbxDISStream &view = window.View();
    view.SetClock(clock);
    ASSERT_TRUE(Start(view));
    ASSERT_TRUE(WaitUntil([&view]() { return view.Form().btnStart->isEnabled(); }));
    EXPECT_EQ(answers.Messages(), QStringList{"Error: Failed to capture Stream image: Unexpected error has occurred.\n"});
    EXPECT_EQ(window.StatusLabel()->text(), QStringLiteral("Ready"));
}

// Closing the window with the window manager while it captures stops the capture as Stop does:
// one stop reaches the board, no box appears, and the reopened window can start again.
TEST_F(MonitorWindowBoard, ClosingTheWindowDuringACaptureStopsIt)
{
    TbxStabilizerMonitorDlg window;
    ASSERT_NO_FATAL_FAILURE(ShowCapturing(window));
    TbxDISStream &view = window.View();
    ASSERT_TRUE(window.close());
    EXPECT_FALSE(view.IsRunning());
    ASSERT_TRUE(WaitUntil([&view]() { return view.Form().btnStart->isEnabled(); }));
    EXPECT_EQ(stream->Stops(), 1);
    EXPECT_EQ(window.StatusLabel()->text(), QStringLiteral("Ready"));
    EXPECT_EQ(answers.Messages(), QStringList());

    window.show();
    EXPECT_TRUE(view.Form().btnStart->isEnabled());
    EXPECT_FALSE(view.Form().btnStop->isEnabled());
    ASSERT_TRUE(Start(view));
    ASSERT_TRUE(Stop(view));
    EXPECT_EQ(stream->Stops(), 2);
}

// A stop that fails after the window was closed tells nothing.
TEST_F(MonitorWindowBoard, AStopThatFailsAfterTheCloseShowsNoBox)
{
    TbxStabilizerMonitorDlg window;
    ASSERT_NO_FATAL_FAILURE(ShowCapturing(window));
    TbxDISStream &view = window.View();
    link.board.SetHandler(EmulatorSensorStream::STOP_COMMAND, nullptr);
    ASSERT_TRUE(window.close());
    ASSERT_TRUE(WaitUntil([&view]() { return view.Form().btnStart->isEnabled(); }));
    EXPECT_EQ(answers.Messages(), QStringList());
}

// A capture in flight when the window closes that then fails at the board tells nothing: the
// agent's own box of a receive error stays back too.
TEST_F(MonitorWindowBoard, AReceiveErrorAfterTheCloseShowsNoBox)
{
    TbxStabilizerMonitorDlg window;
    ASSERT_NO_FATAL_FAILURE(ShowCapturing(window));
    TbxDISStream &view = window.View();
    EmulatorCaptureFaults faults;
    faults.failAfter = 1; // one of the two packages, then the connection drops
    stream->SetFaults(faults);
    link.board.SetHoldReplies(true);
    const int asked = stream->Requests().size();
    ASSERT_TRUE(WaitUntil([&]() { return stream->Requests().size() > asked; }));
    // The answer comes while the close waits for the capture to end.
    QTimer::singleShot(0, [this]() {
        link.board.SetHoldReplies(false);
        link.board.ReleaseHeld();
    });
    ASSERT_TRUE(window.close());
    ASSERT_TRUE(WaitUntil([&view]() { return view.Form().btnStart->isEnabled(); }));
    EXPECT_EQ(answers.Messages(), QStringList());
}
