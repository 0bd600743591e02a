// Capture through the emulated board, the board apply of the result, and the window's apply
// questions, over TCP.

#include "FisheyeTestKit.h"

#include "EmulatorTestCard.h"
#include "FixtureTable.h"
#include "TestWait.h"
#include "util/TbxFormFit.h"
#include "agent/TbxYUVAgent.h"
#include "manager/FishEyeCalibManager.h"
#include "window/FishEyeCalibDlg.h"
#include "window/FishEyeImageView.h"

#include "comm/CommRequest.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <memory>

using namespace TbxFishEye;
using fisheyekit::Disc;
using fisheyekit::DiscBytes;

namespace {

// A file that cannot be opened gives an empty array, so a comparison with the expected bytes fails
// instead of passing unnoticed.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The 8-bit disc frame as a file without row padding holds it, the expected content after a
// capture.
QByteArray DiscFile() { return QByteArray(reinterpret_cast<const char *>(DiscBytes().data()), int(DiscBytes().size())); }

// The agent's capture ends, recorded in the GUI thread.
struct CaptureRun {
    // The connection's context object: when the run goes out of scope the connection ends with it,
    // so a later capture does not call the lambda with a dead this.
    QObject receiver;
    std::vector<bool> ends;
    CaptureRun()
    {
        QObject::connect(TbxYUVAgent::getInstance(), &TbxYUVAgent::YuvCaptureEnd, &receiver,
                         [this](bool ret) { ends.push_back(ret); });
    }
    // True says that the capture ended, not that it succeeded; the verdict is in ends. False means
    // a refused start or no end within 20 seconds. The list is not cleared, so one CaptureRun
    // serves one capture.
    bool Capture(int source)
    {
        if (!TbxYUVAgent::getInstance()->CaptureYuv(source))
            return false;
        return WaitUntil([this]() { return !ends.empty(); }, 20000);
    }
};

// Has to agree with the "0xB000" given to VI_FISHEYE_ATTR_S in Load, or the tests would fill and
// compare a register the group does not use.
constexpr quint32 GROUP_ADDRESS = 0xB000;

// Adds nothing to the fixture; it gives the capture tests a suite name of their own.
class FisheyeCapture : public FisheyeBoard
{
};

class FisheyeApply : public FisheyeBoard
{
protected:
    // VI_FISHEYE_ATTR_S on the page "Fisheye" under the item names of the platform (0, 1 or 2).
    void Load(int platform, const QString &regions)
    {
        using M = FixtureTable::Member;
        const QString platformText = platform == 1 ? QStringLiteral("V8") : platform == 2 ? QStringLiteral("UD") : QString();
        FixtureTable table(QStringLiteral("KV530"), platformText);
        // Both layouts hold the same seven 32-bit values: two offsets, four radii and u32Other.
        // This one has one more level of nesting, which leads to names such as
        // fisheye_correction_attr.fisheye_attr.hor_offset.
        if (platform == 1) {
            table.Struct(QStringLiteral("REGION_S"), QString(), {M{QStringLiteral("out_radius"), QStringLiteral("OSAL_U32"), {}, QStringLiteral("[0,4096]")}});
            table.Struct(QStringLiteral("ATTR_S"), QString(),
                         {M{QStringLiteral("hor_offset"), QStringLiteral("OSAL_S32"), {}, QStringLiteral("[-511,511]")},
                          M{QStringLiteral("ver_offset"), QStringLiteral("OSAL_S32"), {}, QStringLiteral("[-511,511]")},
                          M{QStringLiteral("fisheye_region_attr"), QStringLiteral("REGION_S"), {4}}});
            table.Struct(QStringLiteral("CORR_S"), QString(), {M{QStringLiteral("fisheye_attr"), QStringLiteral("ATTR_S")}});
            table.Struct(QStringLiteral("VI_FISHEYE_ATTR_S"), QStringLiteral("0xB000"),
                         {M{QStringLiteral("fisheye_correction_attr"), QStringLiteral("CORR_S")},
                          M{QStringLiteral("u32Other"), QStringLiteral("OSAL_U32")}});
        } else {
            table.Struct(QStringLiteral("REGION_S"), QString(), {M{QStringLiteral("u32OutRadius"), QStringLiteral("OSAL_U32"), {}, QStringLiteral("[0,4096]")}});
            table.Struct(QStringLiteral("ATTR_S"), QString(),
                         {M{QStringLiteral("s32HorOffset"), QStringLiteral("OSAL_S32"), {}, QStringLiteral("[-511,511]")},
                          M{QStringLiteral("s32VerOffset"), QStringLiteral("OSAL_S32"), {}, QStringLiteral("[-511,511]")},
                          M{QStringLiteral("astFishEyeRegionAttr"), QStringLiteral("REGION_S"), {4}}});
            table.Struct(QStringLiteral("VI_FISHEYE_ATTR_S"), QStringLiteral("0xB000"),
                         {M{QStringLiteral("stFishEyeAttr"), QStringLiteral("ATTR_S")},
                          M{QStringLiteral("u32Other"), QStringLiteral("OSAL_U32")}});
        }
        table.Page({QStringLiteral("Fisheye"), QString(), {QStringLiteral("VI_FISHEYE_ATTR_S")}, {}});
        // An empty text leaves the macro out of the table, the case in which the manager counts no
        // regions.
        if (!regions.isEmpty())
            table.Macro(QStringLiteral("FISHEYE_MAX_REGION_NUM"), regions);
        const QString path = dir.filePath(QStringLiteral("fe.xml"));
        // A failed ASSERT leaves only this helper, not the test that called it, so the tests check
        // the group for null after Load.
        ASSERT_TRUE(table.Write(path));
        // The debug manager is one shared object, so the table of an earlier load is dropped
        // before the new one comes in.
        TbxDebugManager::getInstance()->Reset();
        ASSERT_TRUE(TbxDebugManager::getInstance()->LoadFromFile(path, 1, TbxComm::XML_TYPE_TBX));
        FishEyeCalibManager::GetInstance()->devicePlatform = platform;
    }
    static TbxRegGroup *Group() { return TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("Fisheye"), QStringLiteral("VI_FISHEYE_ATTR_S")); }
    // The group's present values as the bytes the board should hold after a write.
    static QByteArray Image(TbxRegGroup &group)
    {
        QByteArray image(int(group.GetByteSize()), 0);
        group.ToBuffer(reinterpret_cast<unsigned char *>(image.data()), size_t(image.size()));
        return image;
    }
    static void SetResult(int offsetH, int offsetV, int radius)
    {
        Result &r = FishEyeCalibManager::GetInstance()->calibResult;
        // The vertical offset comes first in Result. The centre follows from the middle of a 1920
        // x 1080 frame: offsets -20 and 15 give (940, 555).
        r = Result{offsetV, offsetH, 960 + offsetH, 540 + offsetV, radius};
        // The frame's size matters for the window's radius limit, which GetMaxRadius takes from
        // the agent's head.
        fisheyekit::UseFile(QStringLiteral("f.yuv"), 1920, 1080);
    }
    // Applies through the manager and waits for the write's end; the request's result.
    bool ApplyAndWait(const QString &target)
    {
        // The manager gets a bare pointer, so the request is kept here until its write has ended.
        auto request = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, false, true);
        // A refusal is recorded as a failure with the manager's own reason; otherwise the caller
        // would see just a false.
        if (!FishEyeCalibManager::GetInstance()->ApplyToBoard(target, request.get())) {
            ADD_FAILURE() << FishEyeCalibManager::GetInstance()->errorText.toStdString();
            return false;
        }
        EXPECT_TRUE(WaitUntil([&request]() { return request->GetState() == CommRequest::STATE_IDLE; }, 10000));
        return request->GetLastResult() == CommRequest::RESULT_SUCCESS;
    }
};

} // namespace

// Rows sent with 64 extra bytes have to reach the file without them, while the head goes on
// telling the length of the rows as sent.
TEST_F(FisheyeCapture, EightBitFrameWithPaddedStridesIsStoredWithoutPaddingAndCalibrates)
{
    yuv->SetFrames({fisheyekit::DiscPackage(0, quint32(Disc().width) + 64)});
    CaptureRun run;
    ASSERT_TRUE(run.Capture(1));
    // Exactly one end, and a good one: comparing the whole list would also show a signal sent
    // twice.
    ASSERT_EQ(run.ends, std::vector<bool>({true}));
    TbxYUVAgent *agent = TbxYUVAgent::getInstance();
    EXPECT_EQ(agent->filePath, TbxYUVAgent::CaptureFilePath());
    EXPECT_TRUE(agent->filePath.endsWith(QStringLiteral("/fecalib_temp.yuv")));
    // Byte for byte, so a single padding byte left in would shift the rest and fail here.
    EXPECT_EQ(ReadAll(agent->filePath), DiscFile());
    EXPECT_EQ(agent->frameHead.lumaRowLength, quint32(Disc().width) + 64);
    // The source decides the address of the last command: source 1 uses this one, and the 10-bit
    // test below sees 0xff091000 for source 0.
    EXPECT_EQ(link.board.Packets().last().address, 0xff092000u);
    ASSERT_TRUE(fisheyekit::Calibrate());
    // The radius is measured on pixels, so two pixels of difference are allowed.
    EXPECT_NEAR(FishEyeCalibManager::GetInstance()->calibResult.Radius, fisheyekit::DiscEdge(), 2.0);
}

// The test card's bars along the top of a disc frame, outside its image circle, as the board
// sends them (V before U): the window's picture after Capture shows them in their colours, once
// the window has taken the layout its result text asks for.
TEST_F(FisheyeCapture, TheWindowShowsACapturedFrameInItsColours)
{
    EmulatorYuvFrame frame = fisheyekit::DiscPackage(0, 0);
    const quint32 width = frame.width;
    const EmulatorYuvFrame bars = EmulatorTestCard(width, 36).YuvFrame();
    // In 4:2:0 one interleaved chroma row of width bytes serves two luma rows, so 24 luma rows go
    // with 12 chroma rows. Other numbers would give part of the bars the disc frame's colours.
    std::copy(bars.luma.begin(), bars.luma.begin() + 24 * width, frame.luma.begin());
    std::copy(bars.chroma.begin(), bars.chroma.begin() + 12 * width, frame.chroma.begin());
    yuv->SetFrames({frame});
    FishEyeCalibDlg window;
    window.InitDialog();
    window.resize(1300, 900);
    window.show();
    auto *calibrate = window.findChild<QPushButton *>(QStringLiteral("btnCapture"));
    ASSERT_NE(calibrate, nullptr);
    // One click runs the capture and the calibration after it; the view gets its picture at the
    // end, hence the longer limit.
    calibrate->click();
    auto *view = window.findChild<FishEyeImageView *>(QStringLiteral("imageView"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntil([view]() { return !view->IsNull(); }, 30000));
    ASSERT_TRUE(WaitForLayout(window));
    // The picture within its rectangle: the view's own outline meets the image's top row.
    EXPECT_EQ(EmulatorTestCard::BarsSeen(view->grab(view->ImageRect()).toImage()),
              std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    // Message boxes are recorded by the kit, and a run that went well shows none.
    EXPECT_TRUE(answers.Boxes().empty());
}

// The window placed on its screen as the program places it stays inside the screen's free area
// when the result of a capture widens it, wherever it stood. (The offscreen screen is smaller
// than the window, which then scrolls its page; a desktop's screen shows the widening.)
TEST_F(FisheyeCapture, TheWindowStaysOnItsScreenWhenTheResultWidensIt)
{
    yuv->SetFrames({fisheyekit::DiscPackage(0, 0)});
    // The numbers stand for the left edge, the centre and the right edge. A new window is made for
    // each, so the widening starts from the unwidened size.
    for (const int side : {-1, 0, 1}) {
        SCOPED_TRACE(side);
        FishEyeCalibDlg window;
        window.InitDialog();
        const QRect free = window.screen()->availableGeometry();
        TbxFormFit::PlaceWindow(window, nullptr, free);
        window.showNormal();
        // The outer frame can be measured only once the window is shown and laid out, so FitFrame
        // and the move come after this wait.
        ASSERT_TRUE(WaitForLayout(window));
        // As the program's keeper fits it once the window manager framed it; later sizes are the
        // window's own.
        TbxFormFit::FitFrame(window, free);
        // At the screen's left edge, centred, or at its right edge.
        const QRect placed = window.frameGeometry();
        // QRect::right() is the last column inside, hence the + 1: with columns 0 to 1919 and a
        // window 800 wide, x becomes 1120 and the window ends exactly at the edge.
        const int x = side < 0 ? free.left() : side > 0 ? free.right() + 1 - placed.width() : placed.x();
        window.move(x, placed.y());
        auto *capture = window.findChild<QPushButton *>(QStringLiteral("btnCapture"));
        auto *result = window.findChild<QLineEdit *>(QStringLiteral("edResult"));
        ASSERT_TRUE(capture && result);
        capture->click();
        // The result line begins with "Center" once the calibration has delivered, which is also
        // the text that asks for more width.
        ASSERT_TRUE(WaitUntil([result]() { return result->text().startsWith(QLatin1String("Center")); }, 30000));
        // The new text changes the layout only after further events, so the frame is measured
        // after a second wait.
        ASSERT_TRUE(WaitForLayout(window));
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(free.contains(frame)) << frame.x() << ", " << frame.y() << " " << frame.width() << " x "
                                          << frame.height() << " on " << free.width() << " x " << free.height();
    }
    EXPECT_TRUE(answers.Boxes().empty());
}

// A capture whose window was closed with the window manager starts no calibration when it ends,
// and nothing of it is told; the window shown again is ready.
TEST_F(FisheyeCapture, ACaptureEndingAfterTheWindowClosedStartsNoCalibration)
{
    yuv->SetFrames({fisheyekit::DiscPackage(0, 0)});
    FishEyeCalibDlg window;
    window.InitDialog();
    window.show();
    auto *capture = window.findChild<QPushButton *>(QStringLiteral("btnCapture"));
    ASSERT_NE(capture, nullptr);
    capture->click();
    // The disabled button shows that the capture is under way; without this check the window might
    // be closed with nothing running.
    ASSERT_FALSE(capture->isEnabled());
    ASSERT_TRUE(window.close());
    // The button coming back marks the end of the capture, as no result will appear to wait for.
    ASSERT_TRUE(WaitUntil([capture]() { return capture->isEnabled(); }, 30000));
    auto *status = window.findChild<QLabel *>(QStringLiteral("statusLabel"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Ready."));
    // The text from before any calibration is still there, so no result was written into the
    // closed window.
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("edResult"))->text(), QStringLiteral("Pending calibration..."));
    EXPECT_TRUE(answers.Boxes().empty());
    window.show();
    EXPECT_TRUE(capture->isEnabled());
}

// The package carries bit depth code 1, which is 10 bits, and the agent has to store it as 8 bits.
TEST_F(FisheyeCapture, TenBitFrameBecomesTheEightBitSemiPlanarFileAndCalibrates)
{
    yuv->SetFrames({fisheyekit::DiscPackage(1, 0)});
    CaptureRun run;
    ASSERT_TRUE(run.Capture(0));
    ASSERT_EQ(run.ends, std::vector<bool>({true}));
    TbxYUVAgent *agent = TbxYUVAgent::getInstance();
    // Dropping the two low bits of each sample has to give back the disc frame's own values, as
    // 800 >> 2 gives 200, with chroma in the semi-planar order.
    EXPECT_EQ(ReadAll(agent->filePath), DiscFile());
    // The head has to follow the converted file: RunCalibration refuses a bit depth other than 0
    // or a pixel format other than 3.
    EXPECT_EQ(agent->frameHead.bitDepth, 0u);
    EXPECT_EQ(agent->frameHead.pixelFormat, 3u);
    EXPECT_EQ(link.board.Packets().last().address, 0xff091000u);
    ASSERT_TRUE(fisheyekit::Calibrate());
    const Result r = FishEyeCalibManager::GetInstance()->calibResult;
    EXPECT_NEAR(r.Radius_X, Disc().cx, 2.0);
    EXPECT_NEAR(r.Radius_Y, Disc().cy, 2.0);
    EXPECT_NEAR(r.Radius, fisheyekit::DiscEdge(), 2.0);
}

// Each case lets the capture start and then spoils the answer, so the failure has to arrive
// through the signal and lastError.
TEST_F(FisheyeCapture, BadPackagesAreRefused)
{
    struct Case {
        const char *what;
        int cut;      // bytes of the package (-1 whole)
        int packages; // announced packages (-1 as asked)
        const char *error;
    };
    const std::vector<Case> cases = {
        {"31 bytes", 31, -1, "The YUV data is invalid."},
        {"a head alone", 32, -1, "The YUV data is invalid."},
        {"a head larger than its package", 32 + 1280 * 720, -1, "The YUV data is invalid."},
        {"no package", -1, 0, "Cannot find the target buffer."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EmulatorYuvFrame frame = fisheyekit::DiscPackage(0, 0);
        frame.cut = c.cut;
        yuv->SetFrames({frame});
        EmulatorCaptureFaults faults;
        faults.packageCount = c.packages;
        yuv->SetFaults(faults);
        // Three cases share the same message, so without clearing it a text left from the previous
        // case could satisfy the check.
        TbxYUVAgent::getInstance()->lastError.clear();
        CaptureRun run;
        // Capture returns true here although the capture fails, because an end was signalled; the
        // false is in ends.
        ASSERT_TRUE(run.Capture(2));
        EXPECT_EQ(run.ends, std::vector<bool>({false}));
        EXPECT_EQ(TbxYUVAgent::getInstance()->lastError, QLatin1String(c.error));
        ASSERT_TRUE(WaitUntil([]() { return true; }, 50));
    }
}

// Without a link CaptureYuv has to fail in the call itself. A signal in addition would tell a
// caller of the same failure twice.
TEST_F(FisheyeCapture, LinkDownRefusesWithoutASignal)
{
    link.Close();
    CaptureRun run;
    EXPECT_FALSE(TbxYUVAgent::getInstance()->CaptureYuv(0));
    EXPECT_EQ(TbxYUVAgent::getInstance()->lastError, QStringLiteral("Communication is not ready."));
    // The condition never holds, so this lets events run for 200 ms, in which a wrongly queued
    // signal would arrive.
    WaitUntil([]() { return false; }, 200);
    EXPECT_TRUE(run.ends.empty());
}

// Runs both naming schemes with and without the region macro. The board starts with values that
// differ from the result, so what was written can be told from what was kept.
TEST_F(FisheyeApply, OffsetsAndRadiiGoIntoTheGroupAsRead)
{
    for (int platform : {0, 1}) {
        for (const QString &regions : {QStringLiteral("4"), QString()}) {
            SCOPED_TRACE(platform);
            SCOPED_TRACE(regions.toStdString());
            Load(platform, regions);
            TbxRegGroup *group = Group();
            ASSERT_NE(group, nullptr);
            QByteArray board(int(group->GetByteSize()), 0);
            // The lowest byte of the last 32-bit value comes first, so the item reads 0x5A. No
            // result goes into it, and it survives only if the group was read before the write.
            board[board.size() - 4] = char(0x5A); // u32Other, kept from the read
            // A horizontal offset of 7 on the board, which the result's -20 has to replace.
            board[0] = char(7);
            link.board.SetRegister(1, GROUP_ADDRESS, board);
            SetResult(-20, 15, 500);
            ASSERT_TRUE(ApplyAndWait(QStringLiteral("VI")));
            const QString prefix = platform == 0 ? QStringLiteral("stFishEyeAttr.") : QStringLiteral("fisheye_correction_attr.fisheye_attr.");
            const QString hor = prefix + (platform == 0 ? "s32HorOffset" : "hor_offset");
            const QString ver = prefix + (platform == 0 ? "s32VerOffset" : "ver_offset");
            ASSERT_NE(group->QueryItem(hor), nullptr);
            EXPECT_EQ(group->QueryItem(hor)->GetValue(0), -20);
            EXPECT_EQ(group->QueryItem(ver)->GetValue(0), 15);
            for (int i = 0; i < 4; ++i) {
                const QString radius = platform == 0 ? QStringLiteral("stFishEyeAttr.astFishEyeRegionAttr[%1].u32OutRadius").arg(i)
                                                     : QStringLiteral("fisheye_correction_attr.fisheye_attr.fisheye_region_attr[%1].out_radius").arg(i);
                ASSERT_NE(group->QueryItem(radius), nullptr) << radius.toStdString();
                // Without the macro no region is written, so the radii stay at the 0 that was
                // read.
                EXPECT_EQ(group->QueryItem(radius)->GetValue(0), regions.isEmpty() ? 0 : 500);
            }
            EXPECT_EQ(group->QueryItem(QStringLiteral("u32Other"))->GetValue(0), 0x5A);
            // The register is compared as a whole with the group's values, so a member written to
            // a wrong place would show as well.
            EXPECT_EQ(link.board.Register(1, GROUP_ADDRESS, int(group->GetByteSize())), Image(*group));
        }
    }
}

TEST_F(FisheyeApply, PlatformTwoWritesBackWhatWasReadAndMissingGroupsAreNamed)
{
    // The naming row of platform 2 (empty names) on the table of platform 0.
    Load(0, QStringLiteral("4"));
    // Set after Load, which puts its own platform number into the manager.
    FishEyeCalibManager::GetInstance()->devicePlatform = 2;
    TbxRegGroup *group = Group();
    ASSERT_NE(group, nullptr);
    QByteArray board(int(group->GetByteSize()), 0);
    // Values other than zero and other than the result to be applied (-20, 15, 500), so an
    // overwritten or cleared item would show.
    board[0] = char(7);    // horizontal offset
    board[4] = char(3);    // vertical offset
    board[8] = char(100);  // radius of region 0
    board[board.size() - 4] = char(0x5A);
    link.board.SetRegister(1, GROUP_ADDRESS, board);
    SetResult(-20, 15, 500);
    // The write still takes place and has to succeed; the next check shows that it changed no
    // byte.
    ASSERT_TRUE(ApplyAndWait(QStringLiteral("VI")));
    EXPECT_EQ(link.board.Register(1, GROUP_ADDRESS, board.size()), board);

    CommRequest request(CommRequest::TYPE_WRITE, nullptr, false, true);
    FishEyeCalibManager *m = FishEyeCalibManager::GetInstance();
    // The table holds the VI group alone, so the lookup for VPSS finds nothing and the message
    // names the target asked for.
    EXPECT_FALSE(m->ApplyToBoard(QStringLiteral("VPSS"), &request));
    EXPECT_EQ(m->errorText, QStringLiteral("can not find VPSS FishEye Attr"));
    EXPECT_FALSE(m->ApplyToBoard(QString(), &request));
    // The empty target leaves two spaces in the message, as nothing fills the place of its name.
    EXPECT_EQ(m->errorText, QStringLiteral("can not find  FishEye Attr"));
    link.Close();
    // The link is checked before the group is looked up, so a target that exists in the table gets
    // the message about the connection.
    EXPECT_FALSE(m->ApplyToBoard(QStringLiteral("VI"), &request));
    EXPECT_EQ(m->errorText, QStringLiteral("Communication is not ready."));
}

// The manager has to give up when no reply to its read arrives, and must not send the group with
// values that never came from the board.
TEST_F(FisheyeApply, FailedOrSilentReadWritesNothing)
{
    Load(0, QStringLiteral("4"));
    TbxRegGroup *group = Group();
    ASSERT_NE(group, nullptr);
    // Every byte is 1, a pattern that neither the result nor a zeroed group would leave behind.
    const QByteArray board(int(group->GetByteSize()), char(1));
    link.board.SetRegister(1, GROUP_ADDRESS, board);
    SetResult(-20, 15, 500);
    FishEyeCalibManager *m = FishEyeCalibManager::GetInstance();
    // A short limit, so the test does not sit through the request's own timeout.
    m->SetReadTimeout(500);
    link.board.SetHoldReplies(true);
    CommRequest request(CommRequest::TYPE_WRITE, nullptr, false, true);
    EXPECT_FALSE(m->ApplyToBoard(QStringLiteral("VI"), &request));
    EXPECT_EQ(m->errorText, QStringLiteral("Failed to read VI_FISHEYE_ATTR_S from the board."));
    // The held reply may now arrive late. The 300 ms below give it time, and it must not lead to a
    // write after all.
    link.board.SetHoldReplies(false);
    // The manager is shared by the tests, so the limit goes back to 0, the request's own.
    m->SetReadTimeout(0);
    WaitUntil([]() { return false; }, 300);
    EXPECT_EQ(link.board.Register(1, GROUP_ADDRESS, board.size()), board);
    // The caller's request was never queued, since the apply ended at the read.
    EXPECT_EQ(request.GetState(), CommRequest::STATE_IDLE);
}

TEST_F(FisheyeApply, WindowAsksThroughTheSeamAndDecliningWritesNothing)
{
    Load(0, QStringLiteral("4"));
    FishEyeCalibDlg window;
    window.InitDialog();
    auto *apply = window.findChild<QPushButton *>(QStringLiteral("btnApply"));
    ASSERT_NE(apply, nullptr);
    link.board.SetRegister(1, GROUP_ADDRESS, QByteArray(int(Group()->GetByteSize()), 0));
    struct Case {
        int offsetH, offsetV, radius;
        // The number of questions if each were answered with yes. As the answer here is no, the
        // first one ends the apply and at most one is seen.
        int questions;
    };
    const std::vector<Case> cases = {
        {512, 0, 500, 1}, {0, -512, 500, 1}, {512, -512, 500, 1}, {511, -511, 500, 0},
        {0, 0, 1152, 0}, {0, 0, 1153, 1}, {600, 0, 1153, 2},
    };
    // The recorded boxes are answered with No from here on, in place of a user.
    answers.button = QMessageBox::No;
    // Counts the boxes with this title from position from on, as the list goes on growing over the
    // cases.
    auto titled = [this](size_t from, const char *title) {
        const std::vector<TbxDialogSeam::Request> boxes = answers.Boxes();
        int n = 0;
        for (size_t i = from; i < boxes.size(); ++i)
            n += boxes[i].title == QLatin1String(title) ? 1 : 0;
        return n;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.offsetH << " " << c.offsetV << " " << c.radius);
        SetResult(c.offsetH, c.offsetV, c.radius);
        const size_t before = answers.Boxes().size();
        // Packets of the previous case would otherwise be taken for something sent after a
        // declined question.
        link.board.ClearPackets();
        window.OnClickApply();
        // A declined question ends the apply: one question at most, nothing sent.
        EXPECT_EQ(titled(before, "Question"), c.questions > 0 ? 1 : 0);
        if (c.questions > 0) {
            EXPECT_TRUE(link.Commands().isEmpty());
        } else {
            // An apply without a question goes through to the board, and its end is told in an
            // information box, which comes later because the write runs asynchronously.
            EXPECT_TRUE(WaitUntil([&]() { return titled(before, "Information") == 1; }, 10000));
        }
    }
    // A radius of 0 stands for no usable result: the window answers with a single warning and asks
    // no question.
    SetResult(0, 0, 0);
    const size_t before = answers.Boxes().size();
    window.OnClickApply();
    // An ASSERT, because back() below needs at least one box.
    ASSERT_EQ(answers.Boxes().size(), before + 1);
    EXPECT_EQ(answers.Boxes().back().title, QStringLiteral("Warning"));
}
