/*
 * Checks the calibration window as a whole: which tabs it shows, how its status strip follows the
 * shared busy count, and what happens to a running calibration when the window is destroyed. The
 * pages start runs through their managers, and the window learns of them through the count in
 * TbxStabilizerCalibrationManager. That count and the managers outlive a window, so a test can
 * release one window and make another on the same state. Tables are loaded before the window is
 * made, since the tabs depend on the platform.
 */
#include "DisPageKit.h"
#include "DisTestTables.h"
#include "DisTestViews.h"
#include "DialogScript.h"
#include "WorkFolder.h"

#include "design/DesignCalibManager.h"
#include "design/DesignCalibrationDlg.h"
#include "ldcv3/Ldcv3CalibManager.h"
#include "ldcv3/Ldcv3CalibrationDlg.h"
#include "product/ProductCalibrationDlg.h"
#include "window/TbxStabilizerCalibrationDlg.h"

#include "model/TbxDebugManager.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>

#include <memory>

using namespace camgeomtest;

namespace {

QStringList TabTitles(const TbxStabilizerCalibrationDlg &window)
{
    QStringList titles;
    const QTabWidget *tabs = Find<QTabWidget>(&window, "tabPages");
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// InitPages has to run before the pages are used; the constructor alone is not enough for these
// tests.
std::unique_ptr<TbxStabilizerCalibrationDlg> NewWindow()
{
    auto window = std::make_unique<TbxStabilizerCalibrationDlg>(nullptr);
    window->InitPages();
    return window;
}

class DisWindow : public ::testing::Test
{
protected:
    void TearDown() override { TbxDebugManager::getInstance()->Reset(); }

    QString Status() const { return Find<QLabel>(window.get(), "labStatus")->text(); }
    // isHidden reads the bar's own flag. isVisible would also be false whenever the window itself
    // is not shown.
    bool BarShown() const { return !Find<QProgressBar>(window.get(), "progressBar")->isHidden(); }

    QTemporaryDir tables;
    std::unique_ptr<TbxStabilizerCalibrationDlg> window;
};

TEST_F(DisWindow, TabsFollowThePlatform)
{
    const struct {
        const char *platform;
        QStringList titles;
    } cases[] = {
        {"", {"Design Calibration", "Product Calibration"}},
        {"UD", {"Design Calibration", "Product Calibration"}},
        {"V8", {"Design Calibration", "Product Calibration", "Ldcv3 Calibration"}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(LoadTable(tables, AttributeTable(c.platform, "LDCV2", "VI_LDCV2_ATTR_S")));
        // A new window per case, because the table loaded just before has to be in place when the
        // tabs are set up.
        window = NewWindow();
        EXPECT_EQ(TabTitles(*window), c.titles) << c.platform;
        EXPECT_EQ(Find<QTabWidget>(window.get(), "tabPages")->currentIndex(), 0);
        // The LDC v3 page exists on every platform, shown only on platform 1.
        EXPECT_NE(window->GetLdcv3Page(), nullptr);
    }
}

TEST_F(DisWindow, StripFollowsTheBusyCountAndTheTitleKeepsOneBracketGroup)
{
    window = NewWindow();
    window->show();
    EXPECT_EQ(Status(), QStringLiteral("Ready."));
    EXPECT_FALSE(BarShown());

    TbxStabilizerCalibrationManager *busy = TbxStabilizerCalibrationManager::GetInstance();
    // If the count fell to -1 here, the two increases below would bring it only to 1, and the
    // first decrease would already show Ready.
    busy->DecreaseBusy(); // an unmatched end stays at zero
    EXPECT_FALSE(busy->IsBusy());
    EXPECT_EQ(Status(), QStringLiteral("Ready."));
    busy->IncreaseBusy();
    busy->IncreaseBusy();
    EXPECT_EQ(Status(), QStringLiteral("Busy..."));
    EXPECT_TRUE(BarShown());
    busy->DecreaseBusy();
    EXPECT_EQ(Status(), QStringLiteral("Busy..."));
    busy->DecreaseBusy();
    EXPECT_EQ(Status(), QStringLiteral("Ready."));
    EXPECT_FALSE(BarShown());

    // Each repaint must leave a single bracket group in the title instead of adding another one.
    for (int i = 0; i < 3; ++i)
        window->repaint();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tbx DIS Calibration Tool  [disconnect]"));
}

TEST_F(DisWindow, RunsOnTwoPagesKeepTheStripBusyUntilBothHaveEnded)
{
    const WorkFolder work;
    QTemporaryDir photos;
    ASSERT_NO_FATAL_FAILURE(RenderViews(photos.path(), DisTestCamera(), 4, 3));
    const QString lens = photos.filePath(QStringLiteral("lens.txt"));
    ASSERT_TRUE(WriteLensTable(lens, MakeLensTable(1.8, -0.1, 0.005, 60.0, 40), "\n"));
    ASSERT_TRUE(LoadTable(tables, AttributeTable("V8", "VI LDC", "vi_ldc_v2")));
    window = NewWindow();

    // The strip as it reads after each change of the count.
    QStringList seen;
    // Connected after the window was made and before the first click, so the first change is
    // recorded and the strip is read after the window has updated it.
    QObject::connect(TbxStabilizerCalibrationManager::GetInstance(), &TbxStabilizerCalibrationManager::NotifyDisBusy,
                     window.get(), [&] { seen << Status(); });
    DialogScript script;
    // The answers are used in order: the folder for the design page, then the lens file for the
    // LDC v3 page. The two load clicks must keep that order.
    script.File(photos.path()).File(lens);
    Click(window->GetDesignPage(), "btnLoadImage");
    Click(window->GetLdcv3Page(), "btnBrowser");
    Type(window->GetLdcv3Page(), "edPixelSize", QStringLiteral("2.0"));
    Click(window->GetDesignPage(), "btnCalibrate");
    Click(window->GetLdcv3Page(), "btnCalibrate");
    ASSERT_TRUE(WaitIdle(120000));
    // The count goes 1, 2, 1, 0, whichever run ends first. Were the strip cleared at the first
    // end, the third entry would read Ready.
    EXPECT_EQ(seen, QStringList({"Busy...", "Busy...", "Busy...", "Ready."}));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(DisWindow, ReleaseDuringARunWaitsForItAndANewWindowStartsFromTheManager)
{
    const WorkFolder work;
    QTemporaryDir photos;
    ASSERT_NO_FATAL_FAILURE(RenderViews(photos.path(), DisTestCamera(), 4, 3));
    window = NewWindow();
    DialogScript script;
    script.File(photos.path());
    Click(window->GetDesignPage(), "btnLoadImage");
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    Find<QComboBox>(window->GetDesignPage(), "cbDistCoeffType")->setCurrentIndex(1);
    Click(window->GetDesignPage(), "btnCalibrate");
    EXPECT_TRUE(TbxStabilizerCalibrationManager::GetInstance()->IsBusy());

    // The destructor waits for the run, so the result and the idle count can be checked at once,
    // without a WaitUntil.
    window.reset(); // returns once the run has ended
    EXPECT_GT(manager->GetIntrinsicParam()->focal_lengths[0], 0.0);
    EXPECT_FALSE(TbxStabilizerCalibrationManager::GetInstance()->IsBusy());

    // Set while no window exists, so the new page can only have these values from the manager.
    manager->SetCbDimWidth(7);
    manager->SetCbDimHeight(5);
    manager->SetDistRatio(0.5f);
    window = NewWindow();
    const QWidget *page = window->GetDesignPage();
    EXPECT_EQ(TextOf(page, "editCbDimWidth"), QStringLiteral("7"));
    EXPECT_EQ(TextOf(page, "editCbDimHeight"), QStringLiteral("5"));
    EXPECT_EQ(TextOf(page, "editDistRatio"), QStringLiteral("0.5000"));
    // The coefficient type is not carried over: the old page had index 1, while the new one starts
    // at 3 and the manager holds 3 too.
    EXPECT_EQ(Find<QComboBox>(page, "cbDistCoeffType")->currentIndex(), 3);
    EXPECT_EQ(manager->GetDistCoeffType(), 3);
    EXPECT_EQ(Status(), QStringLiteral("Ready."));
}

} // namespace
