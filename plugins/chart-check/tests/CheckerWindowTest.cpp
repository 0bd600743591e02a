// The checker window offscreen: rendered charts measured from files and live from the board
// emulator over TCP against their truth, the capture's states and failures, and the report.
#include "ChartFixture.h"

#include "dialogs/ComparisonROIDlg.h"
#include "dialogs/CustomizeDlg.h"
#include "dialogs/HistogramsROIDlg.h"
#include "window/CheckerDlg.h"

#include "DialogAnswers.h"
#include "EmulatorLink.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "comm/CommRequest.h"
#include "util/INIAgent.h"
#include "widgets/XriteViewer.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QTabWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace chartfixture;

namespace {

// Both sides are even, as NV12 shares one chroma pair among 2 x 2 pixels, and a row of 720 x 3 =
// 2160 bytes is a multiple of 4. Widths that need row padding have their own test below.
constexpr int kWidth = 720;
constexpr int kHeight = 480;

// Works the patch grid dialog as a user who lays the grid on the chart's patches.
void LayGrid(ComparisonROIDlg *dialog, const RenderedChart &chart)
{
    // The rectangles are in picture pixels while the viewer's grid holds fractions of the picture,
    // so each value below is divided by the picture's width or height.
    const std::array<QRect, ColorBase::CC_PATCH_NUM> rects = GridRects(chart);
    const double w = chart.image.width();
    const double h = chart.image.height();
    // Starts from the viewer's present grid, so whatever is not set here keeps its value.
    XRITE::XriteRoiS roi = dialog->Viewer()->GetROI();
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i) {
        const QRect &r = rects[static_cast<size_t>(i)];
        // QRect::right() is left + width - 1, so this is the middle of the pixel indices: a patch
        // with left 10 and width 5 ends at 14 and has its centre at 12.
        roi.centre[i].x = static_cast<float>((r.left() + r.right()) / 2.0 / w);
        roi.centre[i].y = static_cast<float>((r.top() + r.bottom()) / 2.0 / h);
    }
    // One size serves all patches, taken from the first. At 0.8 of a patch, a tenth stays free on
    // each side of the centred area, which keeps the patch borders out of the average.
    roi.width = static_cast<float>(rects[0].width() * 0.8 / w);
    roi.height = static_cast<float>(rects[0].height() * 0.8 / h);
    // The grid has to be in the viewer before OK is pressed, since OK takes what the viewer holds.
    dialog->Viewer()->ApplyROI(roi, false);
    dialog->OnClickOK();
}

// Drives a real window with its dialogs answered by a handler instead of a user. A test renders
// into chart, measures it from a file or from the emulated board, and then reads the window's
// records and the list of dialogs that were opened.
class CheckerWindowTest : public ::testing::Test
{
protected:
    // gtest runs this once before the first test of the suite, while SetUp and TearDown run around
    // each test.
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        // A fatal failure here skips the test body but not TearDown, which then resets a window
        // pointer that is still null.
        ASSERT_TRUE(folder.IsValid());
        // The handler is in place before the window exists, so a dialog the window opens later is
        // answered rather than left waiting. It reads window, which is set only once the
        // constructor has returned.
        answers.dialog = [this](QDialog *dialog) {
            opened.push_back(QString::fromLatin1(dialog->metaObject()->className()));
            // Noted before the dialog is answered, so it shows the window's state while the dialog
            // is still open.
            busyInside.push_back(window->IsBusy());
            // The grid is laid by the chart member, so a test must render into chart before it
            // opens the picture; otherwise the grid would lie on another chart's patches.
            if (auto *grid = qobject_cast<ComparisonROIDlg *>(dialog))
                LayGrid(grid, chart);
            else if (auto *area = qobject_cast<HistogramsROIDlg *>(dialog)) {
                area->RestoreSelection(); // what its first paint does
                area->OnClickOK();
            } else if (auto *values = qobject_cast<CustomizeDlg *>(dialog)) {
                // The values are accepted unchanged. That is enough to make the window measure
                // again, which the settings test relies on.
                values->OnClickedOK();
            }
        };
        window = std::make_unique<CheckerDlg>();
        window->Initialize();
        window->resize(1200, 860);
    }

    // The window goes while the link is still open, because its destruction waits for a request in
    // flight. Left to the members' destructors, link would go first, being declared last.
    void TearDown() override
    {
        window.reset();
        link.Close();
    }

    // Measures chart from a file in the given colour mode, as "Open Image" does.
    void MeasureFile(const QString &path, int mode)
    {
        // The mode is set before the picture is opened, since a change of mode alone does not
        // measure a loaded picture again.
        window->ModeBox()->setCurrentIndex(mode);
        window->OpenImageFile(path);
        // Sampling goes on after OpenImageFile returns, so the record is complete only once this
        // wait ends. A failed ASSERT here leaves this helper, not the calling test.
        ASSERT_TRUE(WaitUntil([this] { return !window->IsSampling(); }));
        ASSERT_TRUE(window->IsCheckAreaSet());
    }

    // The format is passed by name, so the suffix does not decide it. The check is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    QString Save(const QImage &image, const char *name, const char *format)
    {
        const QString path = folder.FilePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // The frame handler is registered before the link opens, so the first request already finds
    // its answer. Refreshing must be on at the end, as OnTimer1 asks for no frame without it.
    void GoOnline(std::shared_ptr<EmulatorYuvCapture> yuv)
    {
        link.board.SetHandler(EmulatorYuvCapture::COMMAND, std::move(yuv));
        ASSERT_TRUE(link.OpenNetwork());
        window->RadioOnline()->click();
        ASSERT_TRUE(window->IsOnline());
        window->SetRefreshing(true);
    }

    // One capture tick, then its frame shown and measured.
    bool Capture()
    {
        // The tick is called directly, so a test decides when a frame is asked for. If nothing was
        // sent the function returns false at once instead of waiting for the limit.
        window->OnTimer1();
        if (!window->IsRequestPending())
            return false;
        // Both conditions are needed: the request ends when the frame is in, and the measuring
        // follows it. Waiting for the request alone could read a record that is still being
        // filled.
        return WaitUntil([this] { return !window->IsRequestPending() && !window->IsSampling(); }, 30000);
    }

    WorkFolder folder;
    DialogAnswers answers;
    // Picture and truth of the chart in use; the dialog handler takes the patch positions from it.
    RenderedChart chart;
    // Class names of the dialogs in the order they opened.
    QStringList opened;
    QList<bool> busyInside; // busy while each dialog ran
    // Held by pointer so that a test can destroy the window in mid-work and build another on the
    // same link.
    std::unique_ptr<CheckerDlg> window;
    EmulatorLink link;
};

// Checks a record against the chart's computed truth. Pass ranks as false when the patches'
// differences lie so close together that rounding decides which is the largest or smallest.
void ExpectTruth(const ChartImageRecord &record, const RenderedChart &chart, bool ranks)
{
    const ColorBase::CcInstS &inst = record.inst;
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i) {
        SCOPED_TRACE(i);
        // The record keeps colours from 0 to 1, so they are scaled to 8-bit steps; the tolerance
        // is one such step.
        EXPECT_NEAR(inst.patch[i].r * 255.0, chart.rgb[i][0], 1.0);
        EXPECT_NEAR(inst.patch[i].g * 255.0, chart.rgb[i][1], 1.0);
        EXPECT_NEAR(inst.patch[i].b * 255.0, chart.rgb[i][2], 1.0);
        EXPECT_NEAR(inst.cie2000Full.value[i], chart.de00[i], 0.3);
    }
    EXPECT_NEAR(inst.cie2000Full.mean, chart.mean, 0.3);
    EXPECT_NEAR(inst.cie2000Full.sigma, chart.sigma, 0.3);
    if (ranks) {
        EXPECT_EQ(inst.cie2000Full.maxIndex, chart.largest);
        EXPECT_EQ(inst.cie2000Full.minIndex, chart.smallest);
    } else {
        // Without ranks the reported patch may be another one, as long as its true difference is
        // within 0.3 of the extreme. If the largest true difference is 0.4, any patch with at
        // least 0.1 passes.
        EXPECT_GE(chart.de00[inst.cie2000Full.maxIndex], chart.de00[chart.largest] - 0.3);
        EXPECT_LE(chart.de00[inst.cie2000Full.minIndex], chart.de00[chart.smallest] + 0.3);
    }
}

} // namespace

TEST_F(CheckerWindowTest, FilesOfRenderedChartsMatchTheirTruth)
{
    struct Case {
        const char *name;
        LabSet lab;
        bool ranks;
    };
    // The reference chart is compared with itself, so its differences are all close to zero and
    // have no dependable order. The perturbed chart has a clear largest and smallest patch.
    const Case cases[] = {{"reference", ReferenceLab(), false}, {"perturbed", PerturbedLab(), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chart = Render(kWidth, kHeight, c.lab, ReferenceLab());
        MeasureFile(Save(chart.image, "chart.bmp", "BMP"), 1);
        EXPECT_EQ(opened.back(), QStringLiteral("ComparisonROIDlg"));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tbx Color Checker - [%1]").arg(folder.FilePath("chart.bmp")));
        ExpectTruth(window->LocalRecord(), chart, c.ranks);
        // A copy, because the PNG measured next replaces the window's record.
        const ColorBase::CcInstS bmp = window->LocalRecord().inst;

        // The same chart as a 32-bit PNG reads the same (no red and blue swap).
        MeasureFile(Save(chart.image.convertToFormat(QImage::Format_ARGB32), "chart.png", "PNG"), 1);
        // Exchanging red and blue would leave green as it was, so the two outer channels are
        // compared, along with the colour difference that depends on all three.
        for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i) {
            EXPECT_FLOAT_EQ(window->LocalRecord().inst.patch[i].r, bmp.patch[i].r);
            EXPECT_FLOAT_EQ(window->LocalRecord().inst.patch[i].b, bmp.patch[i].b);
            EXPECT_FLOAT_EQ(window->LocalRecord().inst.cie2000Full.value[i], bmp.cie2000Full.value[i]);
        }
    }
}

// The window starts with no picture, so a refused file must leave the local image null. The second
// half opens a valid picture on a tab that needs no area.
TEST_F(CheckerWindowTest, PaletteBitmapsAreRefusedAndTheNoiseTabOpensNoDialog)
{
    // Indexed8 holds 8 bits a pixel, below the 24 that the message asks for. The colour table is
    // filled before fill(1), which writes a table index and not a colour.
    QImage palette(64, 48, QImage::Format_Indexed8);
    palette.setColorCount(2);
    palette.setColor(0, qRgb(0, 0, 0));
    palette.setColor(1, qRgb(255, 255, 255));
    palette.fill(1);
    window->OpenImageFile(Save(palette, "palette.bmp", "BMP"));
    ASSERT_EQ(answers.Messages().size(), 1);
    EXPECT_EQ(answers.Messages().front(),
              QStringLiteral("Error: Color Checker do not support bitmaps with its BPP lesser than 24."));
    EXPECT_TRUE(window->LocalImage().isNull());
    EXPECT_FALSE(window->IsImageReady());

    chart = Render(kWidth, kHeight, ReferenceLab(), ReferenceLab());
    // The tab is chosen before the picture is opened, since it decides which area dialog follows.
    // Here none does, and the result box asks for an area instead. JPEG losses do not matter, as
    // no colour is compared.
    window->Tabs()->setCurrentIndex(2);
    window->OpenImageFile(Save(chart.image, "chart.jpg", "JPG"));
    EXPECT_TRUE(window->IsImageReady());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(window->Result()->toPlainText(), QStringLiteral("Please cut the ROI on the image."));
}

TEST_F(CheckerWindowTest, TheReportIsAThousandByEightHundredPicture)
{
    chart = Render(kWidth, kHeight, PerturbedLab(), ReferenceLab());
    MeasureFile(Save(chart.image, "chart.bmp", "BMP"), 1);
    const QString report = folder.FilePath(QStringLiteral("report.bmp"));
    // Sets the name that the file dialog will return, so it has to come before the save.
    answers.File(report);
    window->OnClickSaveReport();
    QImage saved(report);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(1000, 800));
    // The last column at half height: it is white only if the background was painted out to the
    // picture's edge.
    EXPECT_EQ(saved.pixelColor(999, 400), QColor(Qt::white)); // right of the table's border
    EXPECT_FALSE(window->IsBusy());

    // A path that cannot be written is reported.
    answers.File(folder.FilePath(QStringLiteral("missing/report.bmp")));
    window->OnClickSaveReport();
    EXPECT_TRUE(answers.Messages().contains(QStringLiteral("Error: Failed to save the report.")));
    // A cancelled name writes nothing.
    answers.File(QString());
    window->OnClickSaveReport();
    EXPECT_FALSE(window->IsBusy());
}

TEST_F(CheckerWindowTest, BoardFramesAtTheThreeAddressesMatchTheFile)
{
    chart = Render(kWidth, kHeight, PerturbedLab(), ReferenceLab(), true);
    MeasureFile(Save(chart.image, "chart.bmp", "BMP"), 1);
    // The file's values are the yardstick here. The board frame has been through YUV with halved
    // colour resolution, so the tolerance is 1.0 instead of the 0.3 used for files.
    const ColorBase::CcInstS file = window->LocalRecord().inst;

    // Drops what the file measurement recorded, so the counts at the end cover the board frames
    // alone.
    opened.clear();
    busyInside.clear();
    auto yuv = std::make_shared<EmulatorYuvCapture>();
    yuv->SetFrames({Nv12Frame(chart.image)});
    GoOnline(yuv);
    // In the order of the source box: the chosen entry decides the address in the request.
    const quint32 addresses[3] = {0xFF091000u, 0xFF092000u, 0xFF094000u};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        window->SourceBox()->setCurrentIndex(index);
        // Cleared for each source, so the single packet found afterwards belongs to this capture.
        link.board.ClearPackets();
        ASSERT_TRUE(Capture());
        const QList<EmulatorPacket> packets = link.board.Packets();
        ASSERT_EQ(packets.size(), 1);
        EXPECT_EQ(packets.front().command, 101u);
        EXPECT_EQ(packets.front().address, addresses[index]);
        EXPECT_EQ(packets.front().params.left(4), QByteArray::fromHex("01000000"));
        EXPECT_EQ(window->Status()->text(),
                  QStringLiteral("The image is ready. Now you can use Color Checker or Statistics Analyser."));
        ASSERT_EQ(window->BoardImage().size(), QSize(kWidth, kHeight));
        const ColorBase::CcInstS &board = window->BoardRecord().inst;
        for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i)
            EXPECT_NEAR(board.cie2000Full.value[i], file.cie2000Full.value[i], 1.0)
                << "patch " << i << " board " << board.patch[i].r * 255 << "," << board.patch[i].g * 255 << ","
                << board.patch[i].b * 255 << " file " << file.patch[i].r * 255 << "," << file.patch[i].g * 255 << ","
                << file.patch[i].b * 255;
    }
    // The grid was asked for once: later frames are measured with it; no frame was taken while it
    // was open.
    EXPECT_EQ(opened.count(QStringLiteral("ComparisonROIDlg")), 1);
    EXPECT_EQ(busyInside, QList<bool>({true}));
    EXPECT_FALSE(window->IsBusy());
}

TEST_F(CheckerWindowTest, ClosingWhileAFrameIsInFlightWaitsForIt)
{
    chart = Render(kWidth, kHeight, ReferenceLab(), ReferenceLab());
    auto yuv = std::make_shared<EmulatorYuvCapture>();
    yuv->SetFrames({Nv12Frame(chart.image)});
    GoOnline(yuv);
    // Only the tick, without Capture's wait, so that the request is still pending when the window
    // is destroyed.
    window->OnTimer1();
    ASSERT_TRUE(window->IsRequestPending());
    window.reset(); // the request, the conversion and the sampling end before their buffers go

    // The link serves the next window as before.
    window = std::make_unique<CheckerDlg>();
    window->Initialize();
    // The steps of GoOnline without opening the link, which has stayed open. The third tab keeps
    // area dialogs out of the way.
    window->RadioOnline()->click();
    window->SetRefreshing(true);
    window->Tabs()->setCurrentIndex(2);
    ASSERT_TRUE(Capture());
    EXPECT_EQ(window->BoardImage().size(), QSize(kWidth, kHeight));
}

TEST_F(CheckerWindowTest, SettingsChooseTheSourceAndACustomizedReferenceIsMeasuredAgain)
{
    // Stored before the local window below is built, which reads them in Initialize. The fixture's
    // window was set up earlier and stays on files.
    INIAgent::WriteIni(QStringLiteral("Color Checker"), QStringLiteral("CheckWay"), QStringLiteral("1"), QString());
    // No source has the index 5. The box then shows its first entry, and the stored text is left
    // as it is.
    INIAgent::WriteIni(QStringLiteral("Color Checker"), QStringLiteral("OnlineSource"), QStringLiteral("5"), QString());
    {
        // The scope ends the window before the settings are read back, so anything it wrote on the
        // way out would show. Choosing another source in the box must not reach the settings.
        CheckerDlg online;
        online.Initialize();
        EXPECT_TRUE(online.IsOnline());
        EXPECT_EQ(online.SourceBox()->currentIndex(), 0);
        EXPECT_EQ(online.windowTitle(), QStringLiteral("Tbx Color Checker - [Online Mode]"));
        online.SourceBox()->setCurrentIndex(2);
        online.RadioOnline()->click(); // already the source: nothing changes
    }
    EXPECT_EQ(INIAgent::ReadIni(QStringLiteral("Color Checker"), QStringLiteral("OnlineSource"), QString(), 1, QString()),
              QStringLiteral("5"));
    EXPECT_EQ(INIAgent::ReadIni(QStringLiteral("Color Checker"), QStringLiteral("CheckWay"), QString(), 1, QString()),
              QStringLiteral("1"));

    chart = Render(kWidth, kHeight, PerturbedLab(), ReferenceLab());
    MeasureFile(Save(chart.image, "chart.bmp", "BMP"), 0);
    const float before = window->LocalRecord().inst.measuredLab[3][1];
    window->ModeBox()->setCurrentIndex(3); // BT.2020: measured again only after the customisation
    // Exact equality is meant: the value must be the same one, not a newly measured one that
    // happens to be close.
    EXPECT_EQ(window->LocalRecord().inst.measuredLab[3][1], before);
    window->OnClickedCustomize();
    EXPECT_EQ(opened.back(), QStringLiteral("CustomizeDlg"));
    EXPECT_NE(window->LocalRecord().inst.measuredLab[3][1], before);
}

TEST_F(CheckerWindowTest, FirstBoardFrameOpensTheHistogramAreaOnItsTab)
{
    chart = Render(kWidth, kHeight, ReferenceLab(), ReferenceLab());
    auto yuv = std::make_shared<EmulatorYuvCapture>();
    yuv->SetFrames({Nv12Frame(chart.image)});
    GoOnline(yuv);
    // Chosen before the first frame, because the tab in front decides which area that frame asks
    // for.
    window->Tabs()->setCurrentIndex(1);
    ASSERT_TRUE(Capture());
    EXPECT_EQ(opened, QStringList({QStringLiteral("HistogramsROIDlg")}));
    EXPECT_TRUE(window->IsAnalysisAreaSet());
    // The default area runs from one fifth to eight tenths of each side, with the far edge not
    // counted: (576 - 144) x (384 - 96) = 432 x 288 = 124416 pixels.
    const quint32 area = static_cast<quint32>((kWidth * 8 / 10 - kWidth / 5) * (kHeight * 8 / 10 - kHeight / 5));
    EXPECT_EQ(window->Histograms().pixelCount, area);
    ASSERT_TRUE(Capture());
    EXPECT_EQ(opened.size(), 1); // the area is kept for the next frames
}

TEST_F(CheckerWindowTest, WithoutALinkNothingIsSentAndARefusedRequestIsRetried)
{
    window->RadioOnline()->click();
    window->RefreshButton()->click();
    EXPECT_EQ(window->RefreshButton()->text(), QStringLiteral("Stop Refreshing"));
    // The link is not open yet, so the tick sends nothing and leaves the status line empty.
    window->OnTimer1();
    EXPECT_FALSE(window->IsRequestPending());
    EXPECT_TRUE(window->Status()->text().isEmpty());

    chart = Render(kWidth, kHeight, ReferenceLab(), ReferenceLab());
    auto yuv = std::make_shared<EmulatorYuvCapture>();
    yuv->SetFrames({Nv12Frame(chart.image)});
    link.board.SetHandler(EmulatorYuvCapture::COMMAND, yuv);
    ASSERT_TRUE(link.OpenNetwork());
    window->Tabs()->setCurrentIndex(2);

    // The communicator refuses a request that is not idle; the next tick sends again.
    window->FrameRequest()->SetState(CommRequest::STATE_QUEUED);
    window->OnTimer1();
    EXPECT_FALSE(window->IsRequestPending());
    EXPECT_TRUE(link.board.Packets().isEmpty());
    window->FrameRequest()->SetState(CommRequest::STATE_IDLE);
    ASSERT_TRUE(Capture());
    EXPECT_EQ(link.board.Packets().size(), 1);
    EXPECT_TRUE(window->IsImageReady());

    window->RefreshButton()->click();
    EXPECT_EQ(window->RefreshButton()->text(), QStringLiteral("Start Refreshing"));
}

TEST_F(CheckerWindowTest, FramesOfZeroWidthOrShortPackagesAreNotShown)
{
    chart = Render(kWidth, kHeight, ReferenceLab(), ReferenceLab());
    EmulatorYuvFrame good = Nv12Frame(chart.image);
    // A frame with a head but no picture, as its width is zero.
    EmulatorYuvFrame empty;
    empty.width = 0;
    empty.height = 16;
    EmulatorYuvFrame shortFrame = good;
    // A full 720 x 480 NV12 frame needs 720 x 480 x 1.5 = 518400 bytes of data; this one ends 100
    // bytes after its head.
    shortFrame.cut = EmulatorYuvFrame::HEAD_SIZE + 100; // the head promises far more
    auto yuv = std::make_shared<EmulatorYuvCapture>();
    yuv->SetFrames({good});
    GoOnline(yuv);
    // A good frame comes first, so there is a check area to lose and a shown picture to keep.
    ASSERT_TRUE(Capture());
    ASSERT_TRUE(window->IsCheckAreaSet());

    // Capture still succeeds, as it waits for the request to end and not for a usable picture. The
    // zero width clears the areas, so a later frame has to ask again.
    yuv->SetFrames({empty});
    ASSERT_TRUE(Capture());
    EXPECT_EQ(window->Status()->text(), QStringLiteral("The yuv data received is not available!"));
    EXPECT_FALSE(window->IsCheckAreaSet());
    EXPECT_FALSE(window->IsAnalysisAreaSet());

    yuv->SetFrames({shortFrame});
    // Copying a QImage shares its data, and a write would give the written image a new key. Equal
    // keys therefore mean that the shown picture was neither replaced nor drawn over.
    const QImage before = window->BoardImage();
    ASSERT_TRUE(Capture());
    EXPECT_EQ(window->BoardImage().cacheKey(), before.cacheKey()); // dropped
}

TEST_F(CheckerWindowTest, WidthsNotAMultipleOfFourShowWithoutShear)
{
    const int width = 502; // 3 x 502 bytes is no multiple of 4
    const int height = 40;
    // QImage aligns rows to 4 bytes, so the 1506 bytes of a row take up 1508. Code that mixes
    // tight and aligned rows slips by 2 bytes a row.
    QImage stripes(width, height, QImage::Format_RGB888);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            stripes.setPixelColor(x, y, (x / 2) % 2 ? QColor(200, 200, 200) : QColor(40, 40, 40));
    auto yuv = std::make_shared<EmulatorYuvCapture>();
    yuv->SetFrames({Nv12Frame(stripes)});
    GoOnline(yuv);
    window->Tabs()->setCurrentIndex(2);
    ASSERT_TRUE(Capture());
    const QImage &shown = window->BoardImage();
    ASSERT_EQ(shown.size(), QSize(width, height));
    // The slip grows with the row, so the first, middle and last are read. In row 39 it would be
    // 78 bytes, or 26 pixels: 13 stripes, which swaps dark and light.
    for (int y : {0, height / 2, height - 1})
        for (int x : {0, 2, 250, 498, 500}) {
            // Stripes are two pixels wide: x = 250 gives 125, odd and so 200, while x = 500 gives
            // 250, even and so 40.
            const int expected = (x / 2) % 2 ? 200 : 40;
            EXPECT_NEAR(shown.pixelColor(x, y).green(), expected, 3) << x << "," << y;
        }
}

// Closing the window with the window manager while it refreshes stops the refreshing, as its
// button does: no further frame is asked for.
TEST_F(CheckerWindowTest, ClosingTheWindowStopsRefreshing)
{
    chart = Render(kWidth, kHeight, ReferenceLab(), ReferenceLab());
    auto yuv = std::make_shared<EmulatorYuvCapture>();
    yuv->SetFrames({Nv12Frame(chart.image)});
    GoOnline(yuv);
    window->show();
    ASSERT_EQ(window->RefreshButton()->text(), QStringLiteral("Stop Refreshing"));
    // close() returns true when the window accepts the event. The object must outlive it, as it is
    // still read below and window owns it.
    ASSERT_TRUE(window->close());
    EXPECT_EQ(window->RefreshButton()->text(), QStringLiteral("Start Refreshing"));
    // Stands for a tick that comes after closing; it must send nothing although the link is open.
    window->OnTimer1();
    EXPECT_FALSE(window->IsRequestPending());
    EXPECT_TRUE(link.board.Packets().isEmpty());
}
