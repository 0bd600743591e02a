// The YUV, JPEG and debug-information panels of the capture window offscreen, with captures from
// the emulated board and the dialog seam answering.

#include "WindowFixture.h"

#include "EmulatorDebugInfo.h"


#include <QComboBox>
#include <QDir>
#include <QStackedWidget>
#include <QtEndian>

#include <array>

using namespace TbxGrab;

namespace {

// Puts the debug-information service on the emulated board for the tests of this suite. The tests
// change that service through dbi while the window is already talking to it.
class Panels : public CaptureWindow
{
protected:
    void SetUp() override
    {
        CaptureWindow::SetUp();
        // The folder is a static setting and not one of the window's own, so it would outlast this
        // test. TearDown() therefore sets it back to an empty string.
        TbxDBIAgent::SetTempFolder(work.FilePath(QStringLiteral("tmp/")));
        link.board.SetHandler(EmulatorDebugInfo::COMMAND, dbi);
    }
    void TearDown() override
    {
        // A test that holds replies can leave early through a failed ASSERT and skip its own
        // release. Letting the replies go here, before the base tears down, keeps requests from
        // waiting for answers that would not come.
        link.board.SetHoldReplies(false);
        link.board.ReleaseHeld();
        CaptureWindow::TearDown();
        TbxDBIAgent::SetTempFolder(QString());
    }

    QComboBox *Combo(const char *name) const { return Find<QComboBox>(name); }
    // Types like a user: setText() alone does not send editingFinished(), so the signal is emitted
    // by hand to run whatever the window does at the end of an edit.
    void SetEdit(const char *name, const QString &text)
    {
        Edit(name)->setText(text);
        emit Edit(name)->editingFinished();
    }
    // Counts the packets the board has received so far. A test that expects zero has to call
    // Settle() first, or a packet still on its way would be missed.
    int Commands(quint32 command) const
    {
        int n = 0;
        for (const EmulatorPacket &p : link.board.Packets())
            n += p.command == command ? 1 : 0;
        return n;
    }
    // The idle state of the window: each panel can start a capture and there is nothing to cancel.
    // The Ae button stands for the four debug Starts.
    bool CaptureButtonsEnabled() const
    {
        for (const char *name : {"btnRawCapture", "btnYuvCapture", "btnJpegCapture", "btnDbgAeStart"}) {
            if (!Button(name)->isEnabled())
                return false;
        }
        return !Button("btnCaptureCancel")->isEnabled();
    }

    std::shared_ptr<EmulatorDebugInfo> dbi = std::make_shared<EmulatorDebugInfo>();
};

// Eight luma samples, 10 to 17, fill the 4 x 2 picture, and the four chroma samples, 100 to 103,
// are half as many, as in 4:2:0. The two ranges do not overlap, so a mixed-up plane would show in
// the values.
EmulatorYuvFrame SmallFrame()
{
    EmulatorYuvFrame f;
    f.width = 4;
    f.height = 2;
    f.pixelFormat = 3;
    for (quint16 i = 0; i < 8; ++i)
        f.luma.push_back(quint16(10 + i));
    for (quint16 i = 0; i < 4; ++i)
        f.chroma.push_back(quint16(100 + i));
    return f;
}

TEST_F(Panels, OutputCapturePointsHaveNoTriggerStitchOrRoutes)
{
    for (const char *name : {"chkYuvTrigger", "chkYuvStitch", "chkYuvMulti"})
        Box(name)->setChecked(true);
    // The box is already checked, so the first click clears it and the second checks it again.
    // Unlike setChecked(), click() also sends clicked(), and the route boxes are expected to be
    // shown after it.
    Box("chkYuvMulti")->click();
    Box("chkYuvMulti")->click();
    EXPECT_FALSE(Box("chkYuvRoute0")->isHidden());
    for (int point : {2, 3}) {
        // Each pass goes back to the first capture point and checks the box again, so that the
        // change to point 2 or 3 has a check to clear and routes to hide.
        Combo("cbYuvCapFrom")->setCurrentIndex(0);
        Box("chkYuvMulti")->setChecked(true);
        Combo("cbYuvCapFrom")->setCurrentIndex(point);
        for (const char *name : {"chkYuvTrigger", "chkYuvStitch", "chkYuvMulti"}) {
            EXPECT_FALSE(Box(name)->isChecked()) << name << point;
            EXPECT_FALSE(Box(name)->isEnabled()) << name << point;
        }
        EXPECT_TRUE(Box("chkYuvRoute0")->isHidden());
        EXPECT_TRUE(Edit("edYuvChn17")->isHidden());
    }
    // Going back enables the boxes but does not bring back the checks they had before.
    Combo("cbYuvCapFrom")->setCurrentIndex(0);
    for (const char *name : {"chkYuvTrigger", "chkYuvStitch", "chkYuvMulti"}) {
        EXPECT_TRUE(Box(name)->isEnabled()) << name;
        EXPECT_FALSE(Box(name)->isChecked()) << name;
    }
}

// In edYuvChn<s><r> the first digit is the slot, 0 or 1, and the second is the route. edYuvChn14
// is thus the second channel of route 4.
TEST_F(Panels, CheckedRoutesGiveTheirChannelsInOrder)
{
    Box("chkYuvMulti")->click();
    EXPECT_FALSE(Combo("cbYuvDevId")->isEnabled());
    EXPECT_FALSE(Box("chkYuvStitch")->isEnabled());
    Box("chkYuvRoute1")->click();
    // Checking a route presets its first channel to 0 and its second to -1. A slot of -1 gives no
    // entry in the collected routes.
    EXPECT_EQ(Edit("edYuvChn01")->text(), QStringLiteral("0"));
    EXPECT_EQ(Edit("edYuvChn11")->text(), QStringLiteral("-1"));
    Edit("edYuvChn01")->setText(QStringLiteral("2"));
    Box("chkYuvRoute4")->click();
    Edit("edYuvChn14")->setText(QStringLiteral("3"));
    Box("chkYuvRoute6")->click();
    Box("chkYuvRoute6")->click(); // unchecked again
    // Clearing the route sets both of its slots to -1, the preset 0 included.
    EXPECT_EQ(Edit("edYuvChn06")->text(), QStringLiteral("-1"));
    EXPECT_EQ(Edit("edYuvChn16")->text(), QStringLiteral("-1"));

    TbxYuvCaptureParam param;
    ASSERT_EQ(window->CollectYuvRoutes(param), 0);
    ASSERT_EQ(param.routeCount, 3u);
    // Route 1 has the slots 2 and -1 and gives one entry. Route 4 has the preset 0 and the typed 3
    // and gives two. Route 6 is cleared and gives none, so the count is 3, ordered by route and
    // then by slot.
    const std::pair<int, int> expected[3] = {{1, 2}, {4, 0}, {4, 3}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(param.routes[k].device, expected[k].first) << k;
        EXPECT_EQ(param.routes[k].channel, expected[k].second) << k;
    }
}

TEST_F(Panels, RoutesThatCannotBeCapturedAreRefusedBeforeAnythingIsSent)
{
    answers.File(Folder());
    Box("chkYuvMulti")->click();
    Button("btnYuvCapture")->click(); // picks the folder, then refuses: no route
    EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("Warning: Please check at least one route.")});

    Box("chkYuvRoute2")->click();
    Edit("edYuvChn02")->setText(QStringLiteral("5"));
    Edit("edYuvChn12")->setText(QStringLiteral("5"));
    Button("btnYuvCapture")->click();
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Warning: the Route[2] two chn can not be same! please check the Route's chn and change "
                             "the value"));
    EXPECT_TRUE(CaptureButtonsEnabled());
    // Gives a wrongly sent request time to reach the board, without which the count of zero would
    // prove little.
    Settle();
    EXPECT_EQ(Commands(EmulatorYuvCapture::COMMAND), 0);
}

// A value out of range moves to the nearer end when the edit finishes: 6000 frames become 5000,
// 250 debug records become 200, and 0 becomes 1 in both fields. Values inside the range stay as
// typed.
TEST_F(Panels, CountFieldsKeepTheirRanges)
{
    struct Case {
        const char *field;
        const char *typed;
        const char *shown;
    };
    const Case cases[] = {{"edYuvCapFrames", "0", "1"},   {"edYuvCapFrames", "6000", "5000"},
                          {"edYuvCapFrames", "12", "12"}, {"edDbgNum", "0", "1"},
                          {"edDbgNum", "250", "200"},     {"edDbgNum", "17", "17"}};
    for (const Case &c : cases) {
        SetEdit(c.field, QLatin1String(c.typed));
        EXPECT_EQ(Edit(c.field)->text(), QLatin1String(c.shown)) << c.field << " " << c.typed;
    }
}

TEST_F(Panels, ThePictureIndexIsShownWithTwoDigitsAtLeast)
{
    // The index is changed in the agent, behind the window's back, and the click on a pipe box is
    // what the field is read after. 7 is shown as 07 while 100 keeps its three digits, so two
    // digits are a minimum and not a limit.
    window->JpegAgent().SetCurIndex(7);
    Box("chkJpegAvsPipe")->click();
    EXPECT_EQ(Edit("edJpegAvsCurIndex")->text(), QStringLiteral("07"));
    window->JpegAgent().SetCurIndex(100);
    Box("chkJpegAvsPipe1")->click();
    EXPECT_EQ(Edit("edJpegAvsCurIndex")->text(), QStringLiteral("100"));
    Button("btnJpegAvsReset")->click();
    EXPECT_EQ(window->JpegAgent().GetCurIndex(), 1);
    EXPECT_EQ(Edit("edJpegAvsCurIndex")->text(), QStringLiteral("01"));
    // The other direction: a finished edit writes the number to the agent.
    SetEdit("edJpegAvsCurIndex", QStringLiteral("42"));
    EXPECT_EQ(window->JpegAgent().GetCurIndex(), 42);
    Box("chkJpegAvsPipeAll")->click();
    EXPECT_FALSE(Box("chkJpegAvsPipe")->isEnabled());
    EXPECT_FALSE(Box("chkJpegAvsPipe1")->isEnabled());
}

TEST_F(Panels, JpegSourcePagesFollowTheSourceName)
{
    auto *pages = Find<QStackedWidget>("stackedWidget");
    EXPECT_EQ(Combo("cbJpegFrom")->itemText(0), QStringLiteral("VI"));
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_FALSE(Edit("edJpegViPipe")->isHidden());
    // The page depends on the source's name and not on its place in the list. Entry 0 shows page 1
    // while it is VI, and page 0 once the loaded table has made it Stitch.
    Combo("cbJpegFrom")->setCurrentText(QStringLiteral("VPSS"));
    EXPECT_EQ(pages->currentIndex(), 2);
    EXPECT_FALSE(Edit("edJpegVpssGrp")->isHidden());
    EXPECT_TRUE(Edit("edJpegViPipe")->isHidden());

    LoadTable(); // KV520: the Stitch source with eight sequence fields
    EXPECT_EQ(Combo("cbJpegFrom")->itemText(0), QStringLiteral("Stitch"));
    // Looked up again, because pages was found before the table was loaded.
    EXPECT_EQ(Find<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    EXPECT_FALSE(Edit("edJpegAvsSeq7")->isHidden());
    EXPECT_TRUE(Box("chkJpegTrigger")->isHidden());
}

TEST_F(Panels, YuvAndJpegCapturesEndWithTheirBoxesAndLogLines)
{
    yuv->SetFrames({SmallFrame()});
    answers.File(Folder());
    Button("btnYuvCapture")->click();
    // Checked right after the click, while the YUV capture is still running: one capture locks the
    // other panels too.
    EXPECT_FALSE(Button("btnJpegCapture")->isEnabled());
    ASSERT_TRUE(WaitIdle());
    const QString yuvText = QStringLiteral("Info: Successfully captured YUV image, The storage location is %1.\n").arg(Folder());
    EXPECT_EQ(answers.Messages(), QStringList{yuvText});
    EXPECT_EQ(Files(Folder()).filter(QStringLiteral(".yuv")).size(), 1);

    // The bytes start and end with the JPEG markers FF D8 and FF D9. The escape \xD8 stops before
    // the j, which is no hex digit.
    jpeg->SetPictures({{QByteArray("\xFF\xD8jpeg\xFF\xD9"), 8, 8, 0, true}});
    const QString pictures = work.FilePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    answers.File(pictures);
    Button("btnJpegCapture")->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(answers.Messages().last(),
              QStringLiteral("Info: Successfully saved JPEG file, The storage location is %1.\n").arg(pictures));
    EXPECT_EQ(Files(pictures).size(), 1);
}

TEST_F(Panels, StartsThatAreNotQueuedLeaveTheControlsEnabled)
{
    // With the replies held, the requests started below stay unfinished, and this is what makes
    // the window's own starts find them busy.
    link.board.SetHoldReplies(true);
    yuv->SetFrames({SmallFrame()});
    // The agents' requests are busy: the window's starts are refused.
    TbxYuvCaptureParam &param = *window->YuvAgent().GetCaptureParam();
    // param refers to the agent's own parameters, so this assignment already sets what
    // CaptureYuv() uses.
    param.capturePoint = YuvCapFromVi;
    ASSERT_TRUE(window->YuvAgent().CaptureYuv(Folder()));
    TbxJpegChnParam vi;
    ASSERT_TRUE(window->JpegAgent().CaptureJpeg(JpegSourceVi, &vi));
    ASSERT_TRUE(window->DebugAgent().RequestDebugInfo(DEBUG_TYPE_AE, 0, 1, 1));

    answers.File(Folder());
    for (const char *button : {"btnYuvCapture", "btnJpegCapture", "btnDbgAeStart"}) {
        Button(button)->click();
        // Checked without waiting: a refused start has to give the controls back within the click,
        // since no end of a capture will follow to do it.
        EXPECT_TRUE(CaptureButtonsEnabled()) << button;
    }
    const QString busy = QStringLiteral("The request being added is not in IDLE state.");
    EXPECT_EQ(answers.Messages(),
              QStringList({QStringLiteral("Error: ") + busy, QStringLiteral("Error: ") + busy,
                           QStringLiteral("Error: Failed to capture debug information\n") + busy}));
    // The cancels come before the release, so the held replies arrive at requests that have
    // already been told to stop.
    window->YuvAgent().CancelCapture();
    window->JpegAgent().CancelCapture();
    link.board.SetHoldReplies(false);
    link.board.ReleaseHeld();
}

TEST_F(Panels, DebugButtonsFollowTheCapturesStates)
{
    // Enabled: the four Starts, the four Stops, Cancel.
    using States = std::array<bool, 9>;
    // Reads the nine buttons in the order in which the expected states below list them.
    auto now = [this]() {
        States s;
        const char *names[9] = {"btnDbgAeStart", "btnDbgAwbStart", "btnDbgDehazeStart", "btnDbgIspStart", "btnDbgAeStop",
                                "btnDbgAwbStop", "btnDbgDehazeStop", "btnDbgIspStop", "btnCaptureCancel"};
        for (int i = 0; i < 9; ++i)
            s[size_t(i)] = Button(names[i])->isEnabled();
        return s;
    };
    const States idle = {true, true, true, true, false, false, false, false, false};
    // Between a click and the board's answer no button is enabled, not even Cancel, so neither a
    // second start nor an early stop can be asked for.
    const States requested = {false, false, false, false, false, false, false, false, false};
    // Only entry 5, the Stop of the Awb capture that is running, is enabled.
    const States recording = {false, false, false, false, false, true, false, false, false};

    dbi->SetDump(0xFF202000u, QByteArray(84, '\0') + QByteArray(4, '\1'));
    answers.File(work.FilePath(QStringLiteral("awb.txt")));
    EXPECT_EQ(now(), idle);
    Button("btnDbgAwbStart")->click();
    // Read without a wait, so the buttons must change inside the click itself. The recording state
    // depends on the board and is waited for.
    EXPECT_EQ(now(), requested);
    EXPECT_FALSE(Button("btnRawCapture")->isEnabled());
    ASSERT_TRUE(WaitUntil([&]() { return now() == recording; }, 4 * int(TEST_STEP_MS)));
    Button("btnDbgAwbStop")->click();
    EXPECT_EQ(now(), requested) << "stopping";
    ASSERT_TRUE(WaitUntil([&]() { return now() == idle; }, 4 * int(TEST_STEP_MS)));
    EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("Information: Successfully captured debug information.")});
    EXPECT_TRUE(QFile::exists(work.FilePath(QStringLiteral("awb.txt"))));
    // The message box belongs to the capture window.
    EXPECT_EQ(answers.Boxes().back().parent, window.get());
}

TEST_F(Panels, AFailedDehazeCaptureAsksWhetherDehazeIsEnabled)
{
    Button("btnDbgDehazeStart")->click();
    ASSERT_TRUE(WaitUntil([this]() { return Button("btnDbgDehazeStop")->isEnabled(); }, 4 * int(TEST_STEP_MS)));
    Settle();
    // Set only now, so that the start succeeds and the failure falls on the stop. The dehaze
    // question is then added to the general failure text.
    dbi->SetStopFails(true);
    Button("btnDbgDehazeStop")->click();
    ASSERT_TRUE(WaitUntil([this]() { return CaptureButtonsEnabled(); }, 4 * int(TEST_STEP_MS)));
    EXPECT_EQ(answers.Messages(),
              QStringList{QStringLiteral("Error: Failed to capture debug information\nPlease confirm whether dehaze is enabled")});
    EXPECT_FALSE(Button("btnDbgDehazeStop")->isEnabled());
}

TEST_F(Panels, DebugCommandsNeedTheLink)
{
    link.Close();
    Button("btnDbgIspStart")->click();
    EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("Error: The communicator is not ready.")});
    EXPECT_TRUE(CaptureButtonsEnabled());
    Button("btnYuvCapture")->click();
    Button("btnJpegCapture")->click();
    // mid(1) leaves out the debug panel's error, which was checked above. Without a link, that
    // panel reports an error while the YUV and JPEG panels give a warning.
    EXPECT_EQ(answers.Messages().mid(1), QStringList({QStringLiteral("Warning: Communication is not ready."),
                                                      QStringLiteral("Warning: Communication is not ready.")}));
}

} // namespace
