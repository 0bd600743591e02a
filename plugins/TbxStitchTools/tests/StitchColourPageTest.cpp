// The colour-correction page offscreen in the tool's window: the checks before a calculation,
// the steps and their tables, the black level, the pipe list, patch clicks, the RAW dialog and
// the gating during a load.
#include "colour/TbxAVSRAWAgent.h"
#include "colour/TbxStitchColorCorrectionDlg.h"
#include "colour/TbxStitchColorCorrectionManager.h"
#include "shell/TbxStitchToolsDlg.h"

#include "StitchColourSupport.h"
#include "StitchTestSupport.h"
#include "TestWait.h"
#include "ToolScreens.h"
#include "WindowWalk.h"
#include "util/TbxFormFit.h"

#include "FixtureTable.h"

#include "model/TbxDebugManager.h"
#include "util/PathManager.h"
#include "widgets/XriteViewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Loads a small table, with the pipe-count macro when one is given.
void LoadTable(const QString &pipes)
{
    using M = FixtureTable::Member;
    FixtureTable table(QStringLiteral("KV530"));
    table.Struct(QStringLiteral("stitch_probe_attr"), QStringLiteral("0x1000"), {M(QStringLiteral("enable"), QStringLiteral("OSAL_U32"))});
    table.Page({QStringLiteral("Probe"), QString(), {QStringLiteral("stitch_probe_attr")}, {}});
    // An absent macro and a macro of 0 are different cases for the pipe list, so an empty text
    // leaves the macro out altogether.
    if (!pipes.isEmpty())
        table.Macro(QStringLiteral("VI_MAX_PIPE_NUM"), pipes);
    // The folder vanishes when the function returns, so the table has to be loaded before that.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.xml"));
    ASSERT_TRUE(table.Write(path));
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    // The test of the pipe list loads several tables in a row; the macro of the last one must not
    // remain for a table that has none.
    manager->Reset();
    ASSERT_TRUE(manager->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX)) << manager->lastError.toStdString();
}

// Fixture that drives the page inside the real tool window. Open builds the window,
// LoadThroughPage and Calibrate press its buttons, and the scripted answers stand in for file
// dialogs and message boxes. The window is declared after the answers and the folder, so it is
// destroyed before them.
class StitchColourPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PathManager::GetInstance()->InitPaths();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { TbxDebugManager::getInstance()->Reset(); }

    void Open()
    {
        // The new window is built before the assignment destroys the old one. Tests that open
        // several in a loop therefore reset the pointer first, so that two windows do not exist
        // side by side; page points into the window and is stale after such a reset.
        window = std::make_unique<TbxStitchToolsDlg>();
        ASSERT_TRUE(window->Init());
        page = window->ColorCorrectionPage();
        ASSERT_NE(page, nullptr);
    }
    // Finds a widget by its object name. A wrong name is recorded as a failure, but the null
    // pointer is still returned to the caller.
    template <typename Widget>
    Widget *Find(const char *name) const
    {
        auto *widget = page->findChild<Widget *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString Raw(const char *name, const std::vector<uint16_t> &samples) const
    {
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(WriteRawFile(path, samples));
        return path;
    }
    // Loads a side through the page's button with the file dialog answered.
    void LoadThroughPage(bool left, const QString &path)
    {
        // The answer has to be in place before the click, because the file dialog opens within the
        // click.
        answers.Select(path);
        QObject receiver;
        int ends = 0;
        // The queued connection brings the count to this thread's event loop. It is made after the
        // page's own connections, so the page has dealt with the end by the time the count rises.
        QObject::connect(TbxAVSRAWAgent::GetInstance(), &TbxAVSRAWAgent::RawLoadEnd, &receiver,
                         [&ends](bool, bool) { ++ends; }, Qt::QueuedConnection);
        Find<QPushButton>(left ? "btnLoadLeftImage" : "btnLoadRightImage")->click();
        ASSERT_TRUE(WaitUntil([&ends] { return ends == 1; }, 60000));
        QCoreApplication::processEvents();
    }
    QStringList Calibrate()
    {
        // The click returns after its message boxes were answered, so what was added to the list
        // since this count belongs to this calibration.
        const int before = answers.Boxes().size();
        Find<QPushButton>("btnCalibrate")->click();
        return answers.Boxes().mid(before);
    }
    static QColor Background(QTableWidget *table) { return table->item(0, 0)->background().color(); }

    QTemporaryDir dir;
    StitchAnswers answers;
    std::unique_ptr<TbxStitchToolsDlg> window;
    TbxStitchColorCorrectionDlg *page = nullptr;
};

TEST_F(StitchColourPage, CalibrateChecksBothFramesTheirFilesAndTheirFormats)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const QString warnLeft = QStringLiteral("Warning: The image file for left sensor must be specified.");
    const QString warnRight = QStringLiteral("Warning: The image file for right sensor must be specified.");
    // The checks stop at the first problem: with neither frame loaded only the left one is
    // reported, and the right one has its turn once the left is there.
    EXPECT_EQ(Calibrate(), QStringList{warnLeft});

    const QString left = Raw("RAW_64x48_12bits_RGGB_1.raw", FlatFrame(64, 48, 100));
    ASSERT_NO_FATAL_FAILURE(LoadThroughPage(true, left));
    EXPECT_FALSE(Find<XriteViewer>("xriteViewerLeft")->IsNull());
    EXPECT_EQ(Calibrate(), QStringList{warnRight});

    ASSERT_NO_FATAL_FAILURE(LoadThroughPage(false, left));
    EXPECT_EQ(Calibrate(), QStringList{QStringLiteral("Warning: The two input image files cannot be the same file.")});

    // The same file by another spelling of its path is another file to this check.
    ASSERT_NO_FATAL_FAILURE(LoadThroughPage(false, dir.path() + QStringLiteral("/./RAW_64x48_12bits_RGGB_1.raw")));
    // With both steps off, the run has nothing to measure, so flat frames suffice and the success
    // shows that the file check let the pair pass.
    Find<QCheckBox>("chkFitline")->setChecked(false);
    Find<QCheckBox>("chkCCMCalib")->setChecked(false);
    EXPECT_EQ(Calibrate(), QStringList{QStringLiteral("Information: Calibrate successfully.")});

    // Size and bit count equal those of the left frame, so the Bayer order alone must cause the
    // warning.
    const QString otherBayer = Raw("RAW_64x48_12bits_GRBG_2.raw", FlatFrame(64, 48, 100));
    ASSERT_NO_FATAL_FAILURE(LoadThroughPage(false, otherBayer));
    EXPECT_EQ(Calibrate(), QStringList{QStringLiteral(
                               "Warning: The two input image files must be the same size, bit number and bayer format.")});
}

TEST_F(StitchColourPage, WithoutStepsTheRunSucceedsAtOnceAndOffersTheApply)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(LoadThroughPage(true, Raw("RAW_64x48_10bits_RGGB_1.raw", FlatFrame(64, 48, 100))));
    ASSERT_NO_FATAL_FAILURE(LoadThroughPage(false, Raw("RAW_64x48_10bits_RGGB_2.raw", FlatFrame(64, 48, 100))));
    // Loaded frames are not enough for the apply; it waits for a run that succeeded.
    EXPECT_FALSE(Find<QPushButton>("btnApply")->isEnabled());
    Find<QCheckBox>("chkFitline")->click();
    Find<QCheckBox>("chkCCMCalib")->click();
    EXPECT_EQ(Calibrate(), QStringList{QStringLiteral("Information: Calibrate successfully.")});
    EXPECT_TRUE(page->IsResultReady());
    EXPECT_TRUE(Find<QPushButton>("btnApply")->isEnabled());
    EXPECT_TRUE(Find<QComboBox>("cbPipe")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("btnCalibrate")->isEnabled());
    // The untouched manager: gain 1, offset 0.
    auto *fit = Find<QTableWidget>("tabFitLine");
    EXPECT_EQ(fit->item(0, 0)->text(), QStringLiteral("1.0000"));
    EXPECT_EQ(fit->item(3, 1)->text(), QStringLiteral("0"));
    // No matrix has been encoded, so its code cells show 0.
    EXPECT_EQ(Find<QTableWidget>("tabCCMFix")->item(1, 1)->text(), QStringLiteral("0x0"));
}

TEST_F(StitchColourPage, AFittedRunFillsTheTables)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // 64 x 48 chart of 6 x 4 patches: left = 2 * right + 10 on the greys.
    auto frame = [](int scale, int offset) {
        std::vector<uint16_t> samples(64 * 48, 0);
        // The value depends on the column block alone, from 20 to 38 before scaling. Because left
        // = 2 * right + 10 holds for each sample, it also holds for patch means wherever the page
        // lays its patches.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                samples[size_t(y * 64 + x)] = uint16_t(scale * (20 + 3 * (x / 10)) + offset);
        return samples;
    };
    ASSERT_NO_FATAL_FAILURE(LoadThroughPage(true, Raw("RAW_64x48_12bits_RGGB_1.raw", frame(2, 10))));
    ASSERT_NO_FATAL_FAILURE(LoadThroughPage(false, Raw("RAW_64x48_12bits_RGGB_2.raw", frame(1, 0))));
    Find<QCheckBox>("chkCCMCalib")->click();
    EXPECT_EQ(Calibrate(), QStringList{QStringLiteral("Information: Calibrate successfully.")});
    auto *fit = Find<QTableWidget>("tabFitLine");
    EXPECT_EQ(fit->item(0, 0)->text(), QStringLiteral("2.0000"));
    // The table shows the offset as it is written to the board, not the fitted one: -(10 / 2) =
    // -5.
    EXPECT_EQ(fit->item(0, 1)->text(), QStringLiteral("-5"));
    EXPECT_EQ(fit->verticalHeaderItem(2)->text(), QStringLiteral("Gb"));
    EXPECT_EQ(fit->horizontalHeaderItem(1)->text(), QStringLiteral("B"));
}

// After a run, its tables show every row and column without scrolling on either screen.
TEST_F(StitchColourPage, AFittedRunShowsEveryCellOfItsTables)
{
    for (const ToolScreen &screen : kToolScreens) {
        SCOPED_TRACE(screen.name);
        ASSERT_NO_FATAL_FAILURE(Open());
        TbxFormFit::PlaceWindow(*window, nullptr, screen.area);
        window->show();
        // Climbs from the page to the window and brings it to the front of each stack on the way;
        // a page on a hidden stack entry would not be laid out for the walk.
        for (QWidget *w = page; w->parentWidget(); w = w->parentWidget()) {
            if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
                stack->setCurrentWidget(w);
        }
        QCoreApplication::processEvents();
        const std::vector<uint16_t> frame(64 * 48, 100);
        ASSERT_NO_FATAL_FAILURE(LoadThroughPage(true, Raw("RAW_64x48_12bits_RGGB_1.raw", frame)));
        ASSERT_NO_FATAL_FAILURE(LoadThroughPage(false, Raw("RAW_64x48_12bits_RGGB_2.raw", frame)));
        // The boxes are ignored here, since the test looks at the layout after the run and not at
        // its outcome.
        Calibrate();
        // The walk measures geometry, so the layout has to settle first.
        ASSERT_TRUE(WaitForLayout(*window));
        WindowWalk walk(*window, QStringLiteral("stitching"));
        walk.SetScreen(screen.area);
        walk.SetTableRoom(true);
        walk.SetPopups(false);
        walk.Check(QStringLiteral(" after Calibrate"));
        // Closes this window before the next pass opens one for the other screen.
        window.reset();
    }
}

TEST_F(StitchColourPage, TheBlackLevelIsReadAsAnUnsignedNumberAndClamped)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    auto *field = Find<QLineEdit>("edCCMBlc");
    // A text that is no number (or a negative one) is refused and the level kept; a large one is clamped.
    for (const auto &[typed, shown] : {std::pair{"abc", "0"}, std::pair{"70000", "65535"}, std::pair{"64", "64"},
                                       std::pair{"-5", "64"}, std::pair{"1e3", "64"}}) {
        field->setText(QLatin1String(typed));
        // Setting the text from code does not send editingFinished, so the test sends it in place
        // of the user leaving the field.
        emit field->editingFinished();
        EXPECT_EQ(field->text(), QLatin1String(shown)) << typed;
        EXPECT_EQ(TbxStitchColorCorrectionManager::GetInstance()->GetBlackLevel(), QByteArray(shown).toUInt());
    }
}

TEST_F(StitchColourPage, ThePipeListFollowsTheTableMacro)
{
    struct Case {
        const char *macro;
        QStringList pipes;
    };
    // No macro means one pipe, a macro of 4 means four, and a macro of 0 leaves the list empty.
    const Case cases[] = {{"", {QStringLiteral("Pipe 0")}},
                          {"4", {QStringLiteral("Pipe 0"), QStringLiteral("Pipe 1"), QStringLiteral("Pipe 2"), QStringLiteral("Pipe 3")}},
                          {"0", {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.macro);
        // The table must be loaded before the window opens, since the page takes its pipe list
        // from it.
        ASSERT_NO_FATAL_FAILURE(LoadTable(QLatin1String(c.macro)));
        ASSERT_NO_FATAL_FAILURE(Open());
        auto *list = Find<QComboBox>("cbPipe");
        QStringList pipes;
        for (int i = 0; i < list->count(); ++i)
            pipes << list->itemText(i);
        EXPECT_EQ(pipes, c.pipes);
        // A successful run offers the apply only when there is a pipe to apply to.
        Find<QCheckBox>("chkFitline")->setChecked(false);
        Find<QCheckBox>("chkCCMCalib")->setChecked(false);
        // Reports a successful run directly to the page, which spares loading two frames for each
        // table.
        page->OnCorrectionEnd(true);
        EXPECT_EQ(Find<QPushButton>("btnApply")->isEnabled(), !c.pipes.isEmpty());
        window.reset();
    }
}

TEST_F(StitchColourPage, APatchClickMovesTheSlidersOfItsSide)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    auto *left = Find<XriteViewer>("xriteViewerLeft");
    auto *right = Find<XriteViewer>("xriteViewerRight");
    // The sliders count thousandths: 0.125 stands at 125 and 0.0625, which is 62.5, at 62.
    EXPECT_EQ(Find<QSlider>("sldLeftX")->value(), 20);
    left->SetPatchBlockSizeX(0.0625f);
    left->SetPatchBlockSizeY(0.125f);
    page->OnClickedPatch(left, 7);
    EXPECT_EQ(Find<QSlider>("sldLeftX")->value(), 62);
    EXPECT_EQ(Find<QSlider>("sldLeftY")->value(), 125);
    // The click on the left side must not move the right one, which still has its starting value.
    EXPECT_EQ(Find<QSlider>("sldRightX")->value(), 20);
    right->SetPatchBlockSizeX(0.1f);
    right->SetPatchBlockSizeY(0.02f);
    page->OnClickedPatch(right, 0);
    EXPECT_EQ(Find<QSlider>("sldRightX")->value(), 100);
    EXPECT_EQ(Find<QSlider>("sldRightY")->value(), 20);
    // The slider passes the size back to its viewer.
    EXPECT_FLOAT_EQ(right->GetROI().widths[5], 0.1f);
    // A click without a viewer must simply be ignored; the test passes if the call returns.
    page->OnClickedPatch(nullptr, 0);
}

TEST_F(StitchColourPage, UncheckedStepsGreyTheirTables)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const QColor white(255, 255, 255), grey(240, 240, 240);
    auto *fit = Find<QTableWidget>("tabFitLine");
    auto *fix = Find<QTableWidget>("tabCCMFix");
    auto *matrix = Find<QTableWidget>("tabCCMDouble");
    EXPECT_EQ(Background(fit), white);
    EXPECT_EQ(Background(fix), white);
    Find<QCheckBox>("chkCCMCalib")->click();
    EXPECT_EQ(Background(fix), grey);
    EXPECT_EQ(Background(matrix), grey);
    // The black level is used by the matrix step, so its field goes off together with that step's
    // check box.
    EXPECT_FALSE(Find<QLineEdit>("edCCMBlc")->isEnabled());
    EXPECT_EQ(Background(fit), white);
    Find<QCheckBox>("chkFitline")->click();
    EXPECT_EQ(Background(fit), grey);
    // Only the background turns grey; the numbers stay black and readable.
    EXPECT_EQ(fit->item(1, 1)->foreground().color(), QColor(0, 0, 0));
}

TEST_F(StitchColourPage, CancellingTheRawDialogStartsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The name carries no size, bit count or Bayer order, so the page has to ask for them in its
    // RAW dialog.
    const QString path = Raw("frame_without_format.raw", FlatFrame(64, 48, 1));
    QObject receiver;
    int starts = 0;
    QObject::connect(TbxAVSRAWAgent::GetInstance(), &TbxAVSRAWAgent::RawLoadStart, &receiver, [&starts] { ++starts; },
                     Qt::QueuedConnection);
    answers.Select(path);
    EXPECT_FALSE(page->LoadImage(true)); // the dialog is answered with Cancel
    // The counter is connected through the event loop. Without this call a start that was sent
    // would still be waiting, and the 0 below would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(Find<XriteViewer>("xriteViewerLeft")->IsNull());
    EXPECT_FALSE(TbxAVSRAWAgent::GetInstance()->IsLeftLoaded());
}

TEST_F(StitchColourPage, AFailedLoadReportsItAndEnablesThePageAgain)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const QString path = dir.filePath(QStringLiteral("RAW_64x48_12bits_RGGB_9.raw"));
    // The name promises 64 x 48 = 3072 samples, far more than 100 bytes can hold.
    ASSERT_TRUE(WriteBytes(path, QByteArray(100, '\0')));
    TbxAVSRAWAgent *agent = TbxAVSRAWAgent::GetInstance();
    QObject receiver;
    bool disabledDuringLoad = false;
    // The window's slot for the start, connected first, has run when this one runs.
    QObject::connect(agent, &TbxAVSRAWAgent::RawLoadStart, &receiver, [&]() {
        disabledDuringLoad = !Find<QPushButton>("btnCalibrate")->isEnabled();
    }, Qt::QueuedConnection);
    ASSERT_NO_FATAL_FAILURE(LoadThroughPage(true, path));
    EXPECT_TRUE(disabledDuringLoad);
    // The complete list is compared, so the failure must be reported once and with no second box.
    EXPECT_EQ(answers.Boxes(),
              QStringList{QStringLiteral("Error: The size of the intput file \"%1\" is too small for even a single frame.").arg(path)});
    EXPECT_TRUE(Find<QPushButton>("btnCalibrate")->isEnabled());
    EXPECT_TRUE(Find<XriteViewer>("xriteViewerLeft")->IsNull());
}

TEST_F(StitchColourPage, ASecondLoadNeverChangesTheImageThePagePaints)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The window is shown at a real size so that the viewer has something to paint.
    window->resize(1366, 768);
    window->show();
    ASSERT_NO_FATAL_FAILURE(LoadThroughPage(true, Raw("RAW_640x480_12bits_RGGB_1.raw", FlatFrame(640, 480, 1000))));
    auto *viewer = Find<XriteViewer>("xriteViewerLeft");
    QSize size;
    viewer->GetImageSize(size);
    ASSERT_EQ(size, QSize(640, 480));

    // A second frame of the side loads on the pool, not through the page, while the page paints
    // the first again and again: what the page paints stays the first frame until the load ends.
    const QString second = Raw("RAW_1920x1080_12bits_RGGB_2.raw", FlatFrame(1920, 1080, 3000));
    TbxAVSRAWAgent *agent = TbxAVSRAWAgent::GetInstance();
    QObject receiver;
    int ends = 0;
    QObject::connect(agent, &TbxAVSRAWAgent::RawLoadEnd, &receiver, [&ends](bool, bool) { ++ends; },
                     Qt::QueuedConnection);
    // Called on the agent directly, as the page's own button would disable the page during the
    // load.
    ASSERT_TRUE(agent->LoadRawFile(true, second));
    int paints = 0, changed = 0;
    const bool ended = WaitUntil([&] {
        // grab() makes the viewer paint at once, so the image is read again and again while the
        // other frame loads.
        viewer->grab();
        ++paints;
        viewer->GetImageSize(size);
        // A different size counts as a fault only before the end was reported; afterwards the page
        // is meant to show the new frame.
        if (size != QSize(640, 480) && ends == 0)
            ++changed;
        return ends == 1;
    }, 60000);
    ASSERT_TRUE(ended);
    // Shows that the wait really painted, since no change in zero paints would prove nothing.
    EXPECT_GT(paints, 0);
    EXPECT_EQ(changed, 0) << "the image changed under the page before the load ended";
    QCoreApplication::processEvents();
    viewer->GetImageSize(size);
    EXPECT_EQ(size, QSize(1920, 1080));
    // Paints once more, now from the new and larger frame.
    viewer->grab();
}

} // namespace
