// Capture of the depth unit's frames from the emulated board over TCP: the manager's runs and
// their failures, and the window's Dump loop.

#include "DepthTestKit.h"

#include "EmulatorDpuCapture.h"
#include "EmulatorLink.h"
#include "TestWait.h"
#include "manager/TbxDepthMapManager.h"
#include "window/TbxStereoDepthDlg.h"

#include "model/CommProxy.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <memory>

using namespace TbxStereoDepth;

namespace {

// The end signals of the manager, recorded in the GUI thread.
struct Ends {
    // The context object of the connection. It is destroyed together with this struct, and Qt then
    // drops the connection; otherwise the manager, which outlives each test, would call the lambda
    // with a dead this.
    QObject receiver;
    // One entry for each end signal, in the order they came. A run adds exactly one, so comparing
    // the whole vector also catches a second signal.
    std::vector<bool> values;
    Ends()
    {
        QObject::connect(TbxDepthMapManager::getInstance(), &TbxDepthMapManager::SignalCaptureEnd, &receiver,
                         [this](bool ret) { values.push_back(ret); });
    }
};

// Runs the manager against an emulated board over a network link. The manager and CommProxy are
// single objects that outlive a test, so SetUp and TearDown bring both back to rest: no busy flag,
// no pending request, no link.
class DepthCapture : public DepthTest
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }
    void SetUp() override
    {
        DepthTest::SetUp();
        // Reset before the link is opened, and again after it is closed, so that nothing of
        // another test's connection remains in the shared proxy.
        CommProxy::getInstance()->Reset();
        link.board.SetHandler(EmulatorDpuCapture::COMMAND, dpu);
        ASSERT_TRUE(link.OpenNetwork());
        TbxDepthMapManager::getInstance()->SetBusy(false);
    }
    void TearDown() override
    {
        // The last run ends before the link goes.
        link.board.SetHoldReplies(false);
        // A test that stopped half way may have left replies held. Unless they are released, the
        // wait below would run for its full 20 seconds.
        link.board.ReleaseHeld();
        // A request still pending would make the manager refuse the first capture of the next
        // test.
        WaitUntil([] { return !TbxDepthMapManager::getInstance()->IsRequestPending(); }, 20000);
        link.Close();
        CommProxy::getInstance()->Reset();
        DepthTest::TearDown();
    }
    void Serve(const EmulatorDpuFrames &frames) { dpu->SetPackages(frames.Packages()); }
    // Runs one capture of count frames; the end signals once the request has ended.
    std::vector<bool> Capture(int count)
    {
        // Connected before the request is made, so that no end signal can be missed.
        Ends ends;
        TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
        EXPECT_TRUE(manager->RequestCapture(count)) << manager->GetLastError().toStdString();
        EXPECT_TRUE(WaitUntil([&] { return !ends.values.empty(); }, 20000));
        // Nothing more follows once the board's answer has been read to its end.
        EXPECT_TRUE(WaitUntil([manager] { return !manager->IsRequestPending(); }, 20000));
        // Cleared here, so that the next capture of the same test starts from rest.
        manager->SetBusy(false);
        return ends.values;
    }
    // Each package begins with a head of 32 bytes; the rest is what the slot must hold.
    static QByteArray PackageFrame(const QByteArray &package) { return package.mid(32); }

    EmulatorLink link;
    std::shared_ptr<EmulatorDpuCapture> dpu = std::make_shared<EmulatorDpuCapture>();
};

} // namespace

TEST_F(DepthCapture, RunsOfFiveAndSevenFillTheSlotsInOrderWithOneEndSignal)
{
    for (const bool chip14 : {false, true}) {
        SCOPED_TRACE(chip14);
        depthkit::ClearSlots();
        // A mark in the last slot: the run of five must leave it alone, and the run of seven must
        // replace it.
        depthkit::PutSlot(6, depthkit::LumaHead(2, 2), QByteArray("kept", 4));
        EmulatorDpuFrames frames;
        frames.chip14 = chip14;
        Serve(frames);
        const int n = chip14 ? 7 : 5;
        EXPECT_EQ(Capture(n), std::vector<bool>({true}));
        const QList<QByteArray> packages = frames.Packages();
        for (int slot = 0; slot < n; ++slot)
            EXPECT_EQ(depthkit::SlotBytes(slot), PackageFrame(packages[slot])) << slot;
        TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
        EXPECT_EQ(manager->GetFrameHead(0).width, quint32(frames.beforeWidth));
        EXPECT_EQ(manager->GetFrameHead(2).width, quint32(frames.width));
        if (chip14) {
            EXPECT_EQ(manager->GetFrameHead(5).lumaRowLength, quint32(frames.ConfidenceStride()));
        } else {
            EXPECT_EQ(depthkit::SlotBytes(6), QByteArray("kept", 4));
        }
        const EmulatorPacket request = link.board.Packets().last();
        EXPECT_EQ(request.command, 101u);
        EXPECT_EQ(request.address, 0xff097000u);
        // The length is given because the bytes hold zeros, at which a plain C string would end.
        // They are the same for runs of five and of seven, so the number of frames asked for is
        // not among them.
        EXPECT_EQ(request.params.left(18), QByteArray("\x01\0\0\0\x04\0\0\0\0\0\0\0\x01\0\0\0\x01\0", 18));
    }
}

TEST_F(DepthCapture, AFailureAfterTwoPackagesKeepsThemAndEndsFalseWithAnEmptyText)
{
    EmulatorDpuFrames frames;
    Serve(frames);
    EmulatorCaptureFaults faults;
    faults.failAfter = 2;
    dpu->SetFaults(faults);
    // The third package never comes, so slot 2 must keep these old bytes while slots 0 and 1 get
    // the new frames.
    depthkit::PutSlot(2, depthkit::LumaHead(2, 2), QByteArray("old2", 4));
    EXPECT_EQ(Capture(7), std::vector<bool>({false}));
    ASSERT_EQ(answers.Messages().size(), 1);
    EXPECT_TRUE(answers.Messages().first().startsWith(
        QStringLiteral("Warning: An error occurred when trying to receive data. Maybe an out of memory exception")));
    EXPECT_TRUE(answers.Messages().first().contains(QStringLiteral("\r\n\r\nNow you can save the data already captured")));
    // The manager has shown its own box for this failure. The empty text lets the window tell that
    // nothing is left to report, so the user does not see two boxes.
    EXPECT_EQ(TbxDepthMapManager::getInstance()->GetLastError(), QString());
    const QList<QByteArray> packages = frames.Packages();
    EXPECT_EQ(depthkit::SlotBytes(0), PackageFrame(packages[0]));
    EXPECT_EQ(depthkit::SlotBytes(1), PackageFrame(packages[1]));
    EXPECT_EQ(depthkit::SlotBytes(2), QByteArray("old2", 4));
}

// Each case makes one run fail and then repeats it without the fault. The second run shows that
// the packages left over from the failed one were taken and dropped, and did not end up in the
// slots of the next.
TEST_F(DepthCapture, BadRunsEndOnceWithFalseAndTheNextRunSucceeds)
{
    struct Case {
        const char *what;
        int announced; // -1 as many as served
        int cutPackage;
        int cut;
        const char *error;
    };
    // Wrong counts are refused in both directions. Package 3, cut to 31 bytes, is one byte short
    // of the head itself. Package 0, cut to 32 + 64 x 48 - 1 = 3103, has its head but lacks the
    // last byte of its frame. Package 6, cut to 40, shows that the last package is checked like
    // the others.
    const std::vector<Case> cases = {
        {"more packages than asked", 8, -1, 0, "The board sends 8 frames; 7 were asked for."},
        {"fewer packages than asked", 6, -1, 0, "The board sends 6 frames; 7 were asked for."},
        {"a package of 31 bytes", -1, 3, 31, "The YUV data is invalid."},
        {"a frame shorter than its head", -1, 0, 32 + 64 * 48 - 1, "The YUV data is invalid."},
        {"a short last package", -1, 6, 40, "The YUV data is invalid."},
    };
    EmulatorDpuFrames frames;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<QByteArray> packages = frames.Packages();
        if (c.cutPackage >= 0)
            packages[c.cutPackage].truncate(c.cut);
        dpu->SetPackages(packages);
        EmulatorCaptureFaults faults;
        faults.packageCount = c.announced;
        dpu->SetFaults(faults);
        EXPECT_EQ(Capture(7), std::vector<bool>({false}));
        EXPECT_EQ(TbxDepthMapManager::getInstance()->GetLastError(), QLatin1String(c.error));

        // Both are put back: the fault settings and the packages, which may have been cut.
        dpu->SetFaults(EmulatorCaptureFaults());
        Serve(frames);
        EXPECT_EQ(Capture(7), std::vector<bool>({true}));
        EXPECT_EQ(depthkit::SlotBytes(6), PackageFrame(frames.Packages()[6]));
    }
}

TEST_F(DepthCapture, NoPackageEndsFalseSayingSoAndNoTextOfAnEarlierRunStays)
{
    Serve(EmulatorDpuFrames());
    EmulatorCaptureFaults faults;
    // This first run is only there to leave an error text behind, so that the second one shows the
    // text being replaced.
    faults.packageCount = 6;
    dpu->SetFaults(faults);
    EXPECT_EQ(Capture(7), std::vector<bool>({false}));
    faults.packageCount = 0;
    dpu->SetFaults(faults);
    EXPECT_EQ(Capture(7), std::vector<bool>({false}));
    EXPECT_EQ(TbxDepthMapManager::getInstance()->GetLastError(), QStringLiteral("The board sent no frame."));
    // Failures of this kind are told through GetLastError alone; the manager shows a box of its
    // own when receiving breaks off.
    EXPECT_TRUE(answers.Messages().isEmpty());
}

TEST_F(DepthCapture, ARequestWhileARunIsInFlightIsRefusedAndClearsTheBusyFlag)
{
    Serve(EmulatorDpuFrames());
    // Held replies keep the run in flight for as long as the test needs, independent of how fast
    // the machine is.
    link.board.SetHoldReplies(true);
    Ends ends;
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    ASSERT_TRUE(manager->RequestCapture(7));
    EXPECT_TRUE(manager->IsBusy());
    // The board has the request and holds its answer, packages and all.
    ASSERT_TRUE(WaitUntil([&] { return link.board.HeldCount() == 1; }, 10000));
    // The refusal clears the busy flag although the first run is still under way. The flag alone
    // therefore does not tell whether a request is out; IsRequestPending does.
    EXPECT_FALSE(manager->RequestCapture(7));
    EXPECT_FALSE(manager->IsBusy());
    link.board.SetHoldReplies(false);
    link.board.ReleaseHeld();
    EXPECT_TRUE(WaitUntil([&] { return !ends.values.empty(); }, 20000));
    // The single entry belongs to the first run: the refused request gave no signal.
    EXPECT_EQ(ends.values, std::vector<bool>({true}));
}

TEST_F(DepthCapture, DumpCapturesAgainAndAgainUntilARunFails)
{
    depthkit::LoadChip(Folder(), QStringLiteral("CHIP14"));
    EmulatorDpuFrames frames;
    Serve(frames);
    TbxStereoDepthDlg window;
    window.show();
    Ends ends;
    QCheckBox *dump = window.findChild<QCheckBox *>(QStringLiteral("chkCapture"));
    QPushButton *open = window.findChild<QPushButton *>(QStringLiteral("pbtOpen"));
    QPushButton *save = window.findChild<QPushButton *>(QStringLiteral("pbtSave"));
    QLineEdit *fps = window.findChild<QLineEdit *>(QStringLiteral("lineEditRefresh"));
    // A text that is no number marks the box, so that a rate written by the window can be
    // recognised.
    fps->setText(QStringLiteral("none"));
    dump->setChecked(true);
    ASSERT_TRUE(WaitUntil([&] { return ends.values.size() >= 3; }, 30000));
    EXPECT_TRUE(window.IsCapturing());
    EXPECT_FALSE(open->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    bool number = false;
    fps->text().toInt(&number);
    // Both the mark and a number are accepted; any other text would be a failure.
    EXPECT_TRUE(number || fps->text() == QStringLiteral("none")) << fps->text().toStdString();
    EXPECT_EQ(window.Image(0).size(), QSize(frames.width, frames.height));
    EXPECT_EQ(window.Image(1).size(), QSize(frames.width, frames.height));

    // Set while the window is dumping. A run already answered may still end well, so the test
    // waits for the box to be unticked and not for the next signal.
    EmulatorCaptureFaults faults;
    faults.failAfter = 1;
    dpu->SetFaults(faults);
    ASSERT_TRUE(WaitUntil([&] { return !dump->isChecked(); }, 30000));
    EXPECT_FALSE(window.IsCapturing());
    EXPECT_EQ(ends.values.back(), false);
    EXPECT_TRUE(open->isEnabled());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(TbxDepthMapManager::getInstance()->IsBusy());
    // The slots are read only now that no run writes them. The failed run kept its first package;
    // the disparity is the last full run's, its invalid codes cleared.
    EXPECT_EQ(depthkit::SlotBytes(4).mid(2 * 3, 2), QByteArray(2, '\0'));
    const size_t count = ends.values.size();
    // The condition is never true, so this just lets events run for 200 ms. A run that was still
    // started would add a signal in that time.
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(ends.values.size(), count);
}

// Closing the window with the window manager while it dumps stops the dump as unticking "Dump"
// does: the run in flight ends and no further one starts.
TEST_F(DepthCapture, ClosingTheWindowStopsDumping)
{
    depthkit::LoadChip(Folder(), QStringLiteral("CHIP14"));
    Serve(EmulatorDpuFrames());
    TbxStereoDepthDlg window;
    window.show();
    Ends ends;
    QCheckBox *dump = window.findChild<QCheckBox *>(QStringLiteral("chkCapture"));
    dump->setChecked(true);
    // One full run has ended by now, so the close comes in the middle of the loop and not before
    // its start.
    ASSERT_TRUE(WaitUntil([&] { return !ends.values.empty(); }, 30000));
    ASSERT_TRUE(window.close());
    EXPECT_FALSE(dump->isChecked());
    EXPECT_FALSE(window.IsCapturing());
    // The box is unticked at once by the close, but the run in flight goes on until the board has
    // answered, so the busy flag has to be waited for.
    ASSERT_TRUE(WaitUntil([] { return !TbxDepthMapManager::getInstance()->IsBusy(); }, 30000));
    EXPECT_FALSE(window.IsCapturing()) << "no tick starts another run";
    EXPECT_TRUE(answers.Messages().isEmpty());
}

// A run in flight when the window closes that then fails at the board tells nothing: neither the
// window's box nor the manager's own appears once the window is gone.
TEST_F(DepthCapture, AReceiveErrorAfterTheWindowClosedShowsNoBox)
{
    depthkit::LoadChip(Folder(), QStringLiteral("CHIP14"));
    Serve(EmulatorDpuFrames());
    EmulatorCaptureFaults faults;
    faults.failAfter = 2;
    dpu->SetFaults(faults);
    // Held back, so that the window is certain to be closed before the failure reaches the
    // manager.
    link.board.SetHoldReplies(true);
    TbxStereoDepthDlg window;
    window.show();
    TbxDepthMapManager *manager = TbxDepthMapManager::getInstance();
    window.findChild<QCheckBox *>(QStringLiteral("chkCapture"))->setChecked(true);
    ASSERT_TRUE(WaitUntil([manager] { return manager->IsRequestPending(); }, 30000));
    ASSERT_TRUE(window.close());
    link.board.SetHoldReplies(false);
    link.board.ReleaseHeld();
    // Waits for both: the manager's request has seen its last notification, and the busy flag has
    // been cleared.
    ASSERT_TRUE(WaitUntil([manager] { return !manager->IsRequestPending() && !manager->IsBusy(); }, 30000));
    EXPECT_EQ(answers.Messages(), QStringList());

    // Shown again, the window's next failure is told.
    window.show();
    // The fault is still set, so this run breaks off after two packages as well, this time with
    // the window open.
    window.findChild<QCheckBox *>(QStringLiteral("chkCapture"))->setChecked(true);
    ASSERT_TRUE(WaitUntil([&] { return !answers.Messages().isEmpty(); }, 30000));
    EXPECT_TRUE(answers.Messages().first().startsWith(QStringLiteral("Warning: An error occurred when trying to receive")));
    window.findChild<QCheckBox *>(QStringLiteral("chkCapture"))->setChecked(false);
}

// Covers both ways a dump can fail. A wrong package count is told by the window, with the
// manager's error text; a receive error has already been told by the manager, so the window adds
// nothing. Save then offers just the frames that came in.
TEST_F(DepthCapture, AFailedDumpSaysWhyAndSaveKeepsOnlyWhatWasCaptured)
{
    depthkit::LoadChip(Folder(), QStringLiteral("CHIP14"));
    EmulatorDpuFrames frames;
    Serve(frames);
    struct Case {
        const char *what;
        EmulatorCaptureFaults faults;
        QStringList shown;     // after the capture ends
        QString saveMessage;   // the last message of Save
        int savedFrames;
    };
    EmulatorCaptureFaults fewer;
    fewer.packageCount = 6;
    EmulatorCaptureFaults cut;
    cut.failAfter = 2;
    const Case cases[] = {
        {"fewer packages than asked", fewer,
         {"Warning: Failed to capture YUV image: The board sends 6 frames; 7 were asked for."},
         "Waring: No frame has been captured: nothing to save.", 0},
        // The manager's own box tells of this failure; the frames that came are saved, no data set.
        {"a failure after two packages", cut, {},
         "Waring: Saved the captured frames only; not captured: afterCorrectionLeft, afterCorrectionRight, disp, conf, "
         "depth. No dpu file was written.",
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The slots are shared, so frames of an earlier run would otherwise count as something to
        // save.
        depthkit::ClearSlots();
        dpu->SetFaults(c.faults);
        TbxStereoDepthDlg window;
        QCheckBox *dump = window.findChild<QCheckBox *>(QStringLiteral("chkCapture"));
        // The messages of both cases pile up in one list; only those after this mark belong to the
        // current case.
        const int before = answers.Messages().size();
        dump->setChecked(true);
        ASSERT_TRUE(WaitUntil([&] { return !dump->isChecked(); }, 30000));
        QStringList shown;
        for (const QString &message : answers.Messages().mid(before)) {
            // The manager's box for a receive error is left out, so that what remains is what the
            // window itself has shown.
            if (!message.startsWith(QLatin1String("Warning: An error occurred")))
                shown << message;
        }
        EXPECT_EQ(shown, c.shown);
        // Save is enabled after a failed dump even if nothing came in; the slot then refuses with
        // a message.
        ASSERT_TRUE(window.findChild<QPushButton *>(QStringLiteral("pbtSave"))->isEnabled());
        // The distance from the start of the array is the case's index, 0 or 1. Each case gets its
        // own folder, so the files counted below are those of this save.
        const QString folder = QDir(Folder()).filePath(QString::number(&c - cases));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.savedFrames > 0) // with nothing captured no folder is asked for
            answers.File(folder);
        window.OnPbtSaveClicked();
        EXPECT_EQ(answers.Messages().last(), c.saveMessage);
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.yuv"), QStringLiteral("*.bin")}).size(), c.savedFrames);
        EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.ini")}).isEmpty());
        // Lets the request end before the next case empties the slots and sets other faults.
        WaitUntil([] { return !TbxDepthMapManager::getInstance()->IsRequestPending(); }, 20000);
    }
}

TEST_F(DepthCapture, DumpWaitsForTheLinkAndRetriesARefusedRequest)
{
    depthkit::LoadChip(Folder(), QStringLiteral("KV530"));
    EmulatorDpuFrames frames;
    frames.chip14 = false;
    Serve(frames);
    TbxStereoDepthDlg window;
    Ends ends;
    // A run started elsewhere holds the request on a slow board: the window's ticks are refused
    // until it ends, and then the window captures by itself.
    link.board.SetReplyDelay(400);
    ASSERT_TRUE(TbxDepthMapManager::getInstance()->RequestCapture(5));
    // Cleared by hand, so that the busy flag does not keep the window back. Its ticks then reach
    // RequestCapture and are refused there, because the first request is still pending.
    TbxDepthMapManager::getInstance()->SetBusy(false);
    window.findChild<QCheckBox *>(QStringLiteral("chkCapture"))->setChecked(true);
    // Much shorter than the reply delay of 400 ms, so the first run is still waiting for its
    // answer when the checks below are made.
    WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(ends.values.empty());
    EXPECT_FALSE(TbxDepthMapManager::getInstance()->IsBusy());
    link.board.SetReplyDelay(0);
    // The first signal comes from the run started above. The other two can only come from runs the
    // window started by itself after its refused tries.
    ASSERT_TRUE(WaitUntil([&] { return ends.values.size() >= 3; }, 30000));
    // A refused try is no failed run: it emits no signal and does not untick the box.
    EXPECT_EQ(std::count(ends.values.begin(), ends.values.end(), false), 0);
    window.findChild<QCheckBox *>(QStringLiteral("chkCapture"))->setChecked(false);
    EXPECT_FALSE(window.IsCapturing());
}

TEST_F(DepthCapture, DumpWithTheLinkDownStartsNothing)
{
    // SetUp has opened the link, so it is taken down before the window exists.
    link.Close();
    TbxStereoDepthDlg window;
    Ends ends;
    window.findChild<QCheckBox *>(QStringLiteral("chkCapture"))->setChecked(true);
    WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(ends.values.empty());
    EXPECT_TRUE(answers.Messages().isEmpty());
    // Ticking the box alone does not lock Open; with no link no capture has begun.
    EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("pbtOpen"))->isEnabled());
    ASSERT_TRUE(link.OpenNetwork());
    Serve(EmulatorDpuFrames());
    // The box is not touched again: still ticked, it is enough to start a capture once the link is
    // there.
    EXPECT_TRUE(WaitUntil([&] { return !ends.values.empty(); }, 30000));
    window.findChild<QCheckBox *>(QStringLiteral("chkCapture"))->setChecked(false);
}
