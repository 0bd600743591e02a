// The stitching tool's window: the busy state, the tabs by chip, the gating of the pages during a
// calibration run, the move of the calibration result and the ownership of the pages.
#include "calibration/TbxStitchCalibrationDlg.h"
#include "calibration/TbxStitchCalibrationManager.h"
#include "mask/TbxStitchMaskConverterDlg.h"
#include "shell/TbxStitchToolsDlg.h"
#include "shell/TbxStitchToolsManager.h"

#include "StitchTestSupport.h"

#include "model/TbxDebugManager.h"
#include "util/PathManager.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the real window for each test and reads its state through child widgets found by object
// name, so renaming such a widget in the window must be matched here.
class StitchShell : public ::testing::Test
{
protected:
    void SetUp() override { PathManager::GetInstance()->InitPaths(); }

    // Init is checked with EXPECT because ASSERT works only in functions that return void; the
    // window is handed back even when Init fails.
    std::unique_ptr<TbxStitchToolsDlg> OpenWindow()
    {
        auto window = std::make_unique<TbxStitchToolsDlg>();
        EXPECT_TRUE(window->Init());
        return window;
    }

    static QString Status(const TbxStitchToolsDlg &window)
    {
        return window.findChild<QLabel *>(QStringLiteral("labStatus"))->text();
    }
    // isHidden() tells whether the bar itself was hidden. isVisible() would be false in a window
    // that is not shown, and most of these tests do not show theirs.
    static bool ProgressShown(const TbxStitchToolsDlg &window)
    {
        return !window.findChild<QProgressBar *>(QStringLiteral("progressBar"))->isHidden();
    }
    static QStringList Tabs(const TbxStitchToolsDlg &window)
    {
        const auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        return titles;
    }
    // The calibration button stands for the gating of the pages as a whole.
    static bool CalibrationEnabled(const TbxStitchToolsDlg &window)
    {
        return window.CalibrationPage()->findChild<QPushButton *>(QStringLiteral("btnCalib"))->isEnabled();
    }

    // A new fixture object is made for each test, so the record of boxes starts empty, and boxes
    // raised at any point of the test get an answer.
    StitchAnswers answers;
};

// Drives the shared counter directly and checks that the window is busy exactly while the count is
// above zero.
TEST_F(StitchShell, TheBusyStateFollowsTheCounterAcrossOperationsAndWindows)
{
    TbxStitchToolsManager *busy = TbxStitchToolsManager::GetInstance();
    std::unique_ptr<TbxStitchToolsDlg> window = OpenWindow();
    EXPECT_EQ(Status(*window), QStringLiteral("Ready."));
    EXPECT_FALSE(ProgressShown(*window));

    struct Step {
        bool increase;
        const char *status;
    };
    // Two operations overlap; then one decrease too many: -1 and a following increase are not busy.
    const Step steps[] = {{true, "Busy..."}, {true, "Busy..."}, {false, "Busy..."}, {false, "Ready."},
                          {false, "Ready."}, {true, "Ready."},  {true, "Busy..."},  {false, "Ready."}};
    // The count runs 1, 2, 1, 0, -1, 0, 1, 0. The sixth step is an increase that only brings -1
    // back to 0, so the status stays at Ready.
    for (const Step &step : steps) {
        step.increase ? busy->IncreaseBusy() : busy->DecreaseBusy();
        EXPECT_EQ(Status(*window), QLatin1String(step.status)) << busy->BusyCount();
        EXPECT_EQ(ProgressShown(*window), QLatin1String(step.status) == QLatin1String("Busy..."));
    }
    EXPECT_EQ(busy->BusyCount(), 0);

    // The counter outlives the window: a new one shows an operation that is still running.
    busy->IncreaseBusy();
    // The old window is destroyed first; assigning straight away would have both windows alive for
    // a moment.
    window.reset();
    window = OpenWindow();
    EXPECT_EQ(Status(*window), QStringLiteral("Busy..."));
    EXPECT_TRUE(ProgressShown(*window));
    busy->DecreaseBusy();
    EXPECT_EQ(Status(*window), QStringLiteral("Ready."));
}

// The table has to be loaded before the window is opened, as the layout is checked on a fresh
// window for each chip.
TEST_F(StitchShell, TheTabsFollowTheChipOfTheLoadedTable)
{
    const QStringList sixTabLayout = {QStringLiteral("Stitch Calibration"), QStringLiteral("Stitch Conversion"),
                                      QStringLiteral("Stitch Color Correction"), QStringLiteral("Stitch Mask Converter"),
                                      QStringLiteral("Stitch Preview"), QStringLiteral("Stitch Auto Fine Tuning")};
    const QStringList fourTabLayout = {QStringLiteral("Stitch Calibration"), QStringLiteral("Stitch Color Correction"),
                                       QStringLiteral("Stitch Tuning"), QStringLiteral("Stitch Image")};
    // This case needs an empty table manager, which is why tests that load a table reset the
    // manager at their end.
    EXPECT_EQ(Tabs(*OpenWindow()), sixTabLayout); // no table

    struct Case {
        const char *chip;
        QStringList tabs;
    };
    // The lower-case name gets the six tabs, so the chip name is compared with regard to case.
    const Case cases[] = {{"CHIP14", fourTabLayout}, {"KV530", sixTabLayout}, {"CHIP9A", sixTabLayout}, {"chip14", sixTabLayout}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chip);
        ASSERT_TRUE(LoadChipTable(QLatin1String(c.chip)));
        std::unique_ptr<TbxStitchToolsDlg> window = OpenWindow();
        EXPECT_EQ(Tabs(*window), c.tabs);
        // Pages that are no tabs are created and owned all the same.
        EXPECT_EQ(window->Pages().size(), 8u);
    }
    TbxDebugManager::getInstance()->Reset();
}

// Emits the manager's signals by hand, so no calibration runs. The expected count of runs is 1, 2,
// 1, 0, then 0 again after an end without a start, then 1 and 0.
TEST_F(StitchShell, PagesStayDisabledUntilEveryOverlappingRunHasEnded)
{
    std::unique_ptr<TbxStitchToolsDlg> window = OpenWindow();
    TbxStitchCalibrationManager *calibration = TbxStitchCalibrationManager::GetInstance();
    EXPECT_TRUE(CalibrationEnabled(*window));

    emit calibration->MSG_CALIBRATE_START();
    EXPECT_FALSE(CalibrationEnabled(*window));
    emit calibration->MSG_CALIBRATE_START();
    emit calibration->MsgCalibrateFinish(false);
    EXPECT_FALSE(CalibrationEnabled(*window)) << "one run is still going";
    emit calibration->MsgCalibrateFinish(false);
    EXPECT_TRUE(CalibrationEnabled(*window));

    // A run refused before its start ends without a start: the count never goes below zero.
    emit calibration->MsgCalibrateFinish(false);
    EXPECT_TRUE(CalibrationEnabled(*window));
    emit calibration->MSG_CALIBRATE_START();
    // Had the extra end taken the count to -1, this start would only bring it to 0 and the page
    // would still be enabled.
    EXPECT_FALSE(CalibrationEnabled(*window));
    emit calibration->MsgCalibrateFinish(false);
    EXPECT_TRUE(CalibrationEnabled(*window));
    // Each end reached the page, which reported the failure.
    EXPECT_EQ(answers.Boxes().size(), 4);
}

// Tab 1 is the conversion page in the six-tab layout and the colour correction page in the
// four-tab one; the move goes by position in both.
TEST_F(StitchShell, MovingTheCalibrationResultSwitchesToTabOne)
{
    EXPECT_EQ(TbxStitchCalibrationManager::ResultPath(), PathManager::GetInstance()->GetTmpPath() + QStringLiteral("avsp.cal"));
    struct Case {
        const char *chip;
        int index; // tab 1 of both layouts
    };
    for (const Case &c : {Case{"KV530", 1}, Case{"CHIP14", 1}}) {
        SCOPED_TRACE(c.chip);
        ASSERT_TRUE(LoadChipTable(QLatin1String(c.chip)));
        std::unique_ptr<TbxStitchToolsDlg> window = OpenWindow();
        auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        // A new window starts at tab 0, so the change to tab 1 can only come from the click.
        EXPECT_EQ(tabs->currentIndex(), 0);
        // ">>" works before any calibration.
        window->CalibrationPage()->findChild<QPushButton *>(QStringLiteral("btnMove"))->click();
        EXPECT_EQ(tabs->currentIndex(), c.index);
    }
    TbxDebugManager::getInstance()->Reset();
}

// Uses the four-tab layout because half of the eight pages are then outside the tab widget and
// have no Qt parent to delete them.
TEST_F(StitchShell, DestroyingTheWindowDeletesEveryPageOnce)
{
    ASSERT_TRUE(LoadChipTable(QStringLiteral("CHIP14")));
    std::unique_ptr<TbxStitchToolsDlg> window = OpenWindow();
    window->show();
    // A QPointer turns null when its object is deleted, so the pages can be asked about after the
    // window has gone.
    std::vector<QPointer<QWidget>> pages;
    int destroyed = 0;
    for (QWidget *page : window->Pages()) {
        pages.emplace_back(page);
        // The counter complements the null check below: it has to reach exactly one signal for
        // each page.
        QObject::connect(page, &QObject::destroyed, [&destroyed] { ++destroyed; });
    }
    ASSERT_EQ(pages.size(), 8u);
    // A null parent means that Qt's parent-child deletion does not cover this page; the window has
    // to delete it itself.
    EXPECT_EQ(pages[1]->parent(), nullptr) << "the conversion page is no tab of this layout";
    EXPECT_EQ(pages[3]->parent(), nullptr) << "nor is the mask converter";
    EXPECT_EQ(pages[4]->parent(), nullptr) << "nor is the preview";
    EXPECT_EQ(pages[5]->parent(), nullptr) << "nor is the auto fine tuning";
    window.reset();
    EXPECT_EQ(destroyed, 8);
    for (const QPointer<QWidget> &page : pages)
        EXPECT_TRUE(page.isNull());
    TbxDebugManager::getInstance()->Reset();
}

} // namespace
