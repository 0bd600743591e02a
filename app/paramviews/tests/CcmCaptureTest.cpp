/*
 * Tests capturing a frame from the emulated board and measuring colours in the picture. A test
 * sets up registers and a synthetic frame, binds the view, starts a capture and waits until the
 * board holds its saved switches again. The packets recorded by the board then show what was
 * written before the frame was requested. Failures are produced by scripted replies in place of
 * the frame handler or by changing the result of the finished request. Two tests cover a link that
 * is down and a view destroyed during a request.
 */
#include "CcmCaptureFixture.h"

#include "paramviews/TbxFrameCapture.h"

#include "toolkit/HsvUtils.h"

#include <QImage>

using namespace ccm_fixture;

namespace {

using CcmCapture = CcmCaptureBoard;

// Eight 32-bit fields, 32 bytes in all, stand before the pixel data. The stride goes in twice.
QByteArray Head(quint32 width, quint32 height, quint32 stride)
{
    QByteArray head;
    for (quint32 field : {width, height, stride, stride, 0u, 0u, 3u, 0u})
        BoardEmulator::AppendU32(head, field);
    return head;
}

// The sRGB bytes of a colour of that hue, saturation and lightness.
EmulatorNv21Painter::Colour Srgb(double hue, double saturation, double lightness)
{
    TUNEBENCH::rgb linear{0, 0, 0};
    TUNEBENCH::LablHslhs2rgb(TUNEBENCH::hsv{hue, saturation, lightness}, &linear);
    return SrgbBytes(linear);
}

// qRgb sets the alpha byte to 255, so the comparisons mask both sides down to the three colour
// bytes.
QRgb Rgb(const EmulatorNv21Painter::Colour &c)
{
    return qRgb(c.r, c.g, c.b);
}

} // namespace

TEST_F(CcmCapture, BypassesTheLaterModulesAndRestoresTheSwitches)
{
    EmulatorNv21Painter painter = Painter();
    painter.Fill(GREY);
    const EmulatorNv21Painter::Colour orange{210, 120, 40};
    painter.FillRect(8, 8, 16, 12, orange);
    Show(painter);
    BindForCapture();
    DrainLog();

    Capture();
    ASSERT_TRUE(WaitForRestore());
    ASSERT_NE(view->GetCapturedPicture(), nullptr) << DrainLog().join('|').toStdString();

    // While the frame was taken the five switches were set, the others as they were.
    const QByteArray sent = WrittenBeforeCapture(MODULE_ADDRESS);
    // The sizes must agree before single bytes are read by offset from both arrays.
    ASSERT_EQ(sent.size(), switches.size());
    // The first BYPASSED_SWITCHES entries must be 1 in the last write before the frame request,
    // whatever they were; switch 0, for instance, was 0. Each later one must repeat its saved
    // byte.
    for (int i = 0; i < int(std::size(MODULE_SWITCHES)); ++i) {
        const quint32 at = Modules()->QueryItem(QLatin1String(MODULE_SWITCHES[i]))->GetByteOffset();
        EXPECT_EQ(int(sent[int(at)]), i < BYPASSED_SWITCHES ? 1 : int(switches[int(at)])) << MODULE_SWITCHES[i];
    }
    // DRC bypassed: the gamma block stays on.
    EXPECT_TRUE(WrittenBeforeCapture(GAMMA_ADDRESS).isEmpty());
    EXPECT_EQ(BoardGroup(GammaGroup(), GAMMA_ADDRESS), gamma);
    const QStringList log = DrainLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Successfully load gamma."))) << log.join('|').toStdString();

    // The picture: the frame's colours as the colour-space matrix gives them back.
    const QImage &picture = *view->GetCapturedPicture();
    ASSERT_EQ(picture.size(), QSize(FRAME_WIDTH, FRAME_HEIGHT));
    // The expected value is the colour after its trip through the matrix and whole bytes, not the
    // painted one. Pixel (10, 10) lies inside the orange rectangle, (40, 30) on the grey.
    EXPECT_EQ(picture.pixel(10, 10) & 0xFFFFFF, Rgb(painter.Rendered(orange)) & 0xFFFFFF);
    EXPECT_EQ(picture.pixel(40, 30) & 0xFFFFFF, Rgb(painter.Rendered(GREY)) & 0xFFFFFF);
    EXPECT_TRUE(viewer->fitToWidget);
}

TEST_F(CcmCapture, SwitchesTheGammaOffWhileDrcRuns)
{
    // The third switch is now 0, so DRC is no longer bypassed, unlike in the default setup.
    SetSwitches({0, 0, 0, 0, 0, 0, 0});
    BindForCapture();
    Capture();
    ASSERT_TRUE(WaitForRestore());
    // WaitForRestore looks only at the module switches. The gamma block is restored by a write of
    // its own and needs this second wait.
    ASSERT_TRUE(WaitUntil([&]() {
        return CommProxy::getInstance()->IsFinish(*GammaGroup()) && BoardGroup(GammaGroup(), GAMMA_ADDRESS) == gamma;
    }));
    const QByteArray sent = WrittenBeforeCapture(GAMMA_ADDRESS);
    const quint32 enable = GammaGroup()->QueryItem(QStringLiteral("enable"))->GetByteOffset();
    // Guards the byte access below, also for the case that no gamma write was found and the array
    // is empty.
    ASSERT_GT(sent.size(), int(enable));
    EXPECT_EQ(int(sent[int(enable)]), 0);

    // The next capture takes its gamma from the DRC colour curve.
    link.board.ClearPackets();
    Capture();
    ASSERT_TRUE(WaitForRestore());
    // The packet record was cleared before this capture, so a match can only come from it.
    bool drcRead = false;
    for (const EmulatorPacket &packet : link.board.Packets())
        drcRead = drcRead || (packet.command == 10 && packet.address == DRC_ADDRESS);
    EXPECT_TRUE(drcRead);
    EXPECT_NE(view->GetCapturedPicture(), nullptr);
}

TEST_F(CcmCapture, FailuresRestoreTheSwitchesAndSayWhy)
{
    BindForCapture();
    // The silent case ends only when the time limit runs out, so the limit is lowered for the
    // test.
    view->GetCapture().SetTimeLimit(600);
    // These two cases get a normal full frame from the board; the test then replaces the result of
    // the request.
    enum Tamper { NONE, RESULT_2, RESULT_5 };
    struct Case {
        const char *name;
        EmulatorReply reply;
        Tamper tamper;
        QString reason;
    };
    // A full frame of 64 by 48 needs 64 * 48 * 3 / 2 = 4608 bytes after the header. The short
    // frame below carries just the 3072 of the luma plane.
    const QByteArray frame = Head(FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH);
    // In the wrapping case 65536 * 65536 is 2^32, which becomes 0 in 32 bits; a size check done in
    // 32 bits would accept the 64 bytes sent.
    const std::vector<Case> cases = {
        {"board error", EmulatorReply::Status(0xE7), NONE, QString()},
        {"cancelled", EmulatorReply::Packages({frame + QByteArray(FRAME_WIDTH * FRAME_HEIGHT * 3 / 2, '\x80')}),
         RESULT_2, QString()},
        {"result 5", EmulatorReply::Packages({frame + QByteArray(FRAME_WIDTH * FRAME_HEIGHT * 3 / 2, '\x80')}),
         RESULT_5, QStringLiteral("The capture request ended with result 5.")},
        {"no package", EmulatorReply::Packages({}), NONE, QStringLiteral("Cannot find the target buffer.")},
        {"header cut", EmulatorReply::Packages({frame.left(20)}), NONE, QStringLiteral("The YUV data is invalid.")},
        {"short frame", EmulatorReply::Packages({frame + QByteArray(FRAME_WIDTH * FRAME_HEIGHT, '\x80')}), NONE,
         QStringLiteral("The YUV data is invalid.")},
        {"stride 0", EmulatorReply::Packages({Head(FRAME_WIDTH, FRAME_HEIGHT, 0) + QByteArray(64, '\x80')}), NONE,
         QStringLiteral("alloc error.")},
        {"size wrapping 32 bits", EmulatorReply::Packages({Head(65536, 65536, 65536) + QByteArray(64, '\x80')}), NONE,
         QStringLiteral("The YUV data is invalid.")},
        {"silence", EmulatorReply::Silence(), NONE, QString()},
    };
    link.board.SetHandler(EmulatorYuvCapture::COMMAND, nullptr);
    for (const Case &c : cases) {
        link.board.SetScript(EmulatorYuvCapture::COMMAND, c.reply);
        DrainLog();
        Capture();
        if (c.tamper != NONE) {
            // The request must have finished on the link but not yet been handled by the view.
            // Changed earlier, the result could be overwritten; changed later, it would no longer
            // be read.
            ASSERT_TRUE(WaitForRequestIdle()) << c.name;
            view->GetCapture().GetRequest().SetLastResult(CommRequest::Result(c.tamper == RESULT_2 ? 2 : 5));
        }
        ASSERT_TRUE(WaitForRestore()) << c.name;
        // Cases without a reason expect the bare prefix with its trailing space, since contains on
        // a string list compares whole entries.
        const QString expected = QStringLiteral("Failed to capture YUV file: %1").arg(c.reason);
        QStringList log;
        // Messages may arrive over several rounds, so they are collected until the expected one is
        // there.
        ASSERT_TRUE(WaitUntil([&]() {
            log += DrainLog();
            return log.contains(expected);
        })) << c.name << ": " << log.join('|').toStdString();
        EXPECT_EQ(view->GetCapturedPicture(), nullptr) << c.name;
        EXPECT_FALSE(view->GetCapture().IsCapturing()) << c.name;
        // The loop ends after the silent case, so that case has to stay last in the table.
        if (c.reply.after == EmulatorReply::AFTER_SILENCE)
            break;
    }
}

TEST_F(CcmCapture, AGammaCurveEndingAtZeroIsRefusedBeforeAnySwitchMoves)
{
    // The whole curve is zero, so its last entry is zero too. The checks follow directly on the
    // click because the refusal comes before any request is sent.
    SetGamma(std::vector<double>(1025, 0.0), 1);
    BindForCapture();
    DrainLog();
    Capture();
    EXPECT_TRUE(DrainLog().join('|').contains(QStringLiteral("Failed to capture YUV file: ")));
    EXPECT_EQ(Requests(EmulatorYuvCapture::COMMAND), 0);
    EXPECT_EQ(Writes(MODULE_ADDRESS), 0);
    EXPECT_FALSE(view->GetCapture().IsCapturing());
}

TEST_F(CcmCapture, ASelectionMeasuresTheOriginalOfItsZone)
{
    EmulatorNv21Painter painter = Painter();
    painter.Fill(GREY);
    // Two colours of hue 25 and 40 degrees (one zone) and one of 230.
    const EmulatorNv21Painter::Colour orange = Srgb(25, 0.45, 0.55);
    const EmulatorNv21Painter::Colour deepOrange = Srgb(40, 0.6, 0.5);
    const EmulatorNv21Painter::Colour blue = Srgb(230, 0.5, 0.45);
    painter.FillRect(4, 4, 12, 12, orange);
    painter.FillRect(20, 4, 12, 12, deepOrange);
    painter.FillRect(4, 24, 12, 12, blue);
    Show(painter);
    BindForCapture();
    Capture();
    ASSERT_TRUE(WaitForRestore());
    ASSERT_NE(view->GetCapturedPicture(), nullptr);

    // Two pixels inside the painted patch on each side, away from edges where the shared chroma
    // mixes with the grey.
    const QRect onOrange(6, 6, 8, 8);
    Select(onOrange);
    ASSERT_EQ(viewer->GetZones().size(), 1u);
    const int zone = viewer->GetZones()[0].second;
    ASSERT_GE(zone, 0);
    const TbxCcmNode original = Picker()->GetNode(zone, true);
    const EmulatorNv21Painter::Colour shown = painter.Rendered(orange);
    // The measured colour may differ by one step from the rendered bytes.
    EXPECT_NEAR(original.srgb.r, shown.r, 1.0);
    EXPECT_NEAR(original.srgb.g, shown.g, 1.0);
    EXPECT_NEAR(original.srgb.b, shown.b, 1.0);

    // A second patch of the same zone: only the later rectangle stays.
    Select(QRect(22, 6, 8, 8));
    // The viewer keeps one rectangle per zone, so the count stays at 1 although two selections
    // were made.
    ASSERT_EQ(viewer->GetZones().size(), 1u);
    EXPECT_EQ(viewer->GetZones()[0].second, zone);
    EXPECT_NEAR(Picker()->GetNode(zone, true).srgb.g, painter.Rendered(deepOrange).g, 1.0);

    // A patch of another zone adds its own.
    Select(QRect(6, 26, 8, 8));
    ASSERT_EQ(viewer->GetZones().size(), 2u);
    EXPECT_NE(viewer->GetZones()[1].second, zone);

    // Grey is out of range: its rectangle goes and the zones keep their colours.
    const TbxCcmNode before = Picker()->GetNode(zone, true);
    DrainLog();
    Select(QRect(40, 30, 10, 10));
    EXPECT_EQ(viewer->GetZones().size(), 2u);
    EXPECT_EQ(Picker()->GetNode(zone, true).srgb.r, before.srgb.r);
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("The hsv of the selected region is not in range!")));
}

TEST_F(CcmCapture, WithTheLinkDownOnlyTheLinkSaysSo)
{
    BindForCapture();
    link.Close();
    // Has to exist before the capture so that it can answer the message box the click opens.
    DialogAnswers answers;
    DrainLog();
    Capture();
    EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("Error: The communicator is not ready.")});
    EXPECT_FALSE(view->GetCapture().IsCapturing());
    // The capture stops before it sends anything, so there are no switches to restore.
    EXPECT_EQ(Requests(EmulatorYuvCapture::COMMAND), 0);
    EXPECT_EQ(Writes(MODULE_ADDRESS), 0);
}

TEST_F(CcmCapture, ClosingTheViewWhileTheBoardWorksLeavesTheRequestToTheLink)
{
    BindForCapture();
    link.board.SetHandler(EmulatorYuvCapture::COMMAND, nullptr);
    // The board reports that it is still working, which keeps the request open while the view is
    // destroyed.
    link.board.SetScript(EmulatorYuvCapture::COMMAND, EmulatorReply::Working(400));
    Capture();
    // Makes sure the view really goes away in the middle of a capture; otherwise the test would
    // prove nothing.
    ASSERT_TRUE(view->GetCapture().IsCapturing());
    view.reset();
    // The request ends on the link and goes; nothing is left waiting.
    EXPECT_TRUE(Communicator::GetInstance()->WaitIdle(10000));
    QApplication::processEvents();
    // processEvents does not carry out deferred deletions, so they are sent explicitly and objects
    // waiting for deleteLater go before the test ends.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
