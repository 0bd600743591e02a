#include "IspCalibTestSupport.h"

#include "modules/TbxCalibModuleOrders.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "window/TbxIspCalibrationMainWin.h"

#include "TestChild.h"
#include "TestWait.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString StatusOf(QWidget *window)
{
    QLabel *status = window->findChild<QLabel *>(QStringLiteral("labStatus"));
    return status ? status->text() : QString();
}

// A window built over the registered rows, once its start-up worker has ended.
std::unique_ptr<TbxIspCalibrationMainWin> OpenWindow()
{
    auto window = std::make_unique<TbxIspCalibrationMainWin>();
    EXPECT_TRUE(WaitUntil([&] { return StatusOf(window.get()) == QStringLiteral("Ready."); }));
    return window;
}

QStringList TabTexts(QWidget *window)
{
    QStringList texts;
    QTabWidget *tabs = Child<QTabWidget>(window, "tabCalibWidget");
    for (int i = 0; tabs && i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

bool Enabled(QWidget *window, const char *name)
{
    QPushButton *button = Child<QPushButton>(window, name);
    return button && button->isEnabled();
}

TbxCalibRaw *NewRaw(int scene, qint32 rawId)
{
    auto *raw = new TbxCalibRaw();
    raw->SetScene(scene);
    raw->SetRawID(rawId);
    raw->SetName(QStringLiteral("raw%1").arg(rawId));
    return raw;
}

// Lets the window redo its enabling as it does whenever the busy state changes.
void PulseBusy()
{
    TbxCalibManager::GetInstance()->IncreaseBusy();
    TbxCalibManager::GetInstance()->DecreaseBusy();
}

} // namespace

TEST(CalibMainWin, FormAndStartUpWithoutCalibrationRows)
{
    auto window = std::make_unique<TbxIspCalibrationMainWin>();
    EXPECT_EQ(window->objectName(), QStringLiteral("TbxIspCalibrationMainWin"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tbx ISP Calibration Tools  [disconnect]"));
    EXPECT_EQ(window->size(), QSize(1146, 646));
    EXPECT_EQ(StatusOf(window.get()), QStringLiteral("Initializing"));
    ASSERT_TRUE(WaitUntil([&] { return StatusOf(window.get()) == QStringLiteral("Ready."); }));
    EXPECT_TRUE(Child<QProgressBar>(window.get(), "progressBar")->isHidden());
    EXPECT_EQ(Child<QLineEdit>(window.get(), "edRawOptions")->text(),
              QStringLiteral("Size: 1920 x 1080, Data width: 12bits, Components: RGGB"));
    EXPECT_TRUE(TabTexts(window.get()).isEmpty());
    for (const char *name : {"btnOpenRaw", "btnSave", "btnLoad", "btnOptions", "btnBLSettings", "btnBLCalib"})
        EXPECT_TRUE(Enabled(window.get(), name)) << name;

    QTableWidget *table = Child<QTableWidget>(window.get(), "rawTableWidget");
    ASSERT_EQ(table->columnCount(), 7);
    const QStringList headers = {"", "Tag", "Scene", "PV", "Temp.", "CR", "Del"};
    const int widths[] = {14, 87, 44, 27, 48, 40, 28};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(table->horizontalHeaderItem(column)->text(), headers.at(column));
        EXPECT_EQ(table->columnWidth(column), widths[column]);
        EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(column), QHeaderView::Fixed);
    }
    EXPECT_TRUE(table->verticalHeader()->isHidden());

    // The title follows the connection text on every repaint.
    window->setWindowTitle(QStringLiteral("Tbx ISP Calibration Tools [old]"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->repaint();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tbx ISP Calibration Tools  [disconnect]"));
}

TEST(CalibMainWin, TabsShowTheRowsWhoseFeatureTheChipHas)
{
    ModuleRecorder modules;
    auto window = OpenWindow();
    EXPECT_EQ(modules.Keys(QStringLiteral("create")), TbxCalibModuleOrders::PageCreation);
    // No table loaded: features 9, 12, 19, 21 and 22 are unsupported.
    const QStringList shown = {"MLSC", "ACS", "AWB", "CCM", "CLUT", "NR"};
    EXPECT_EQ(TabTexts(window.get()), shown);
    QStringList storages;
    for (const CTextDataStorage *storage : window->Storages())
        storages << storage->GetName();
    EXPECT_EQ(storages, shown);
    // Every page exists, shown or not; the hidden ones stay out of sight.
    for (const QString &key : ModuleRecorder::AllKeys())
        ASSERT_NE(window->Page(key), nullptr) << key.toStdString();
    EXPECT_TRUE(window->Page(QStringLiteral("RGBIR"))->isHidden());

    // The busy state reaches the pages in the window's order, the RGB-IR page not at all.
    modules.calls.clear();
    TbxCalibManager::GetInstance()->IncreaseBusy();
    EXPECT_EQ(StatusOf(window.get()), QStringLiteral("Busy..."));
    EXPECT_FALSE(Child<QProgressBar>(window.get(), "progressBar")->isHidden());
    EXPECT_FALSE(Enabled(window.get(), "btnSave"));
    EXPECT_EQ(modules.Keys(QStringLiteral("enable0")), TbxCalibModuleOrders::EnableControls);
    modules.calls.clear();
    TbxCalibManager::GetInstance()->DecreaseBusy();
    EXPECT_EQ(StatusOf(window.get()), QStringLiteral("Ready."));
    EXPECT_EQ(modules.Keys(QStringLiteral("enable1")), TbxCalibModuleOrders::EnableControls);
}

TEST(CalibMainWin, APageThatCannotBeBuiltLeavesTheWindowWithoutPages)
{
    ModuleRecorder modules;
    modules.failingPage = QStringLiteral("ACS");
    TbxIspCalibrationMainWin window;
    EXPECT_EQ(modules.Keys(QStringLiteral("create")), QStringList({"RGBIR", "MLSC", "RLSC", "ACS"}));
    EXPECT_TRUE(TabTexts(&window).isEmpty());
    EXPECT_TRUE(window.Storages().empty());
    // No start-up worker runs.
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(StatusOf(&window), QStringLiteral("Initializing"));
}

TEST(CalibMainWin, RowsMirrorTheRawsAndTheirCellsApply)
{
    auto window = OpenWindow();
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    QTableWidget *table = Child<QTableWidget>(window.get(), "rawTableWidget");

    TbxCalibRaw *black = NewRaw(TbxCalibRaw::SCENE_BLACK, 0);
    window->OnCreatedTempRAW(black);
    window->OnCreatedTempRAW(black); // listed already: no second row
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(manager->m_raws, QList<TbxCalibRaw *>({black}));
    EXPECT_EQ(table->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_TRUE(black->IsSelected());
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("raw0"));
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("Black"));
    EXPECT_EQ(table->item(0, 2)->flags(), Qt::ItemIsEnabled);
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("1000")); // a new RAW's 0 K clamped
    EXPECT_FALSE(table->item(0, 3)->icon().isNull());
    EXPECT_FALSE(table->item(0, 6)->icon().isNull());

    const struct {
        const char *typed;
        qint32 kelvin;
    } temperatures[] = {{"50", 1000}, {"30000", 20000}, {"6500", 6500}, {"abc", 1000}};
    for (const auto &t : temperatures) {
        table->item(0, 4)->setText(QString::fromLatin1(t.typed));
        EXPECT_EQ(black->GetTemperature(), t.kelvin) << t.typed;
        EXPECT_EQ(table->item(0, 4)->text(), QString::number(t.kelvin)) << t.typed;
    }
    table->item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(black->IsSelected());
    table->item(0, 1)->setText(QStringLiteral("renamed"));
    EXPECT_EQ(black->GetName(), QStringLiteral("raw0")); // the tag cell is not read back

    // Black and flat RAWs only: the black level buttons work; "Edit Options" needs an empty list.
    PulseBusy();
    EXPECT_TRUE(Enabled(window.get(), "btnBLCalib"));
    EXPECT_TRUE(Enabled(window.get(), "btnBLSettings"));
    EXPECT_FALSE(Enabled(window.get(), "btnOptions"));
    TbxCalibRaw *chart = NewRaw(TbxCalibRaw::SCENE_CHART24, 1);
    window->OnCreatedTempRAW(chart);
    EXPECT_EQ(table->item(1, 2)->text(), QStringLiteral("CC24"));
    PulseBusy();
    EXPECT_FALSE(Enabled(window.get(), "btnBLCalib"));
    EXPECT_FALSE(Enabled(window.get(), "btnBLSettings"));

    window->RemoveRawEverywhere(chart);
    table->removeRow(1);
    PulseBusy();
    EXPECT_TRUE(Enabled(window.get(), "btnBLCalib"));
}

TEST(CalibMainWin, RemovalTellsManagersAndPagesInTheWindowsOrder)
{
    ModuleRecorder modules;
    auto window = OpenWindow();
    TbxCalibRaw *raw = NewRaw(TbxCalibRaw::SCENE_FLAT, 3);
    window->OnCreatedTempRAW(raw);
    modules.calls.clear();
    window->RemoveRawEverywhere(raw);
    EXPECT_EQ(modules.calls,
              QStringList({"removeRaw:RGBIR", "removeRaw:NR", "pageRemoveRaw:CAC", "pageRemoveRaw:CLUT", "removeRaw:MLSC",
                           "removeRaw:RLSC", "removeRaw:ACS", "removeRaw:DYNABLC", "removeRaw:AWB", "removeRaw:CCM",
                           "removeRaw:LocalBLC"}));
    EXPECT_TRUE(TbxCalibManager::GetInstance()->m_raws.isEmpty());
}

TEST(CalibMainWin, ClosingTheWindowResetsTheRawManager)
{
    ModuleRecorder modules;
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    {
        auto window = OpenWindow();
        window->OnCreatedTempRAW(NewRaw(TbxCalibRaw::SCENE_FLAT, 0));
        manager->SetBlackLevel(0, 60);
        manager->m_rawOptions.width = 640;
        modules.calls.clear();
    }
    EXPECT_TRUE(manager->m_raws.isEmpty());
    EXPECT_EQ(modules.Keys(QStringLiteral("removeRaw")), TbxCalibModuleOrders::ManagerRemoval);
    EXPECT_EQ(manager->GetBlackLevel(0), 0);
    EXPECT_EQ(manager->m_rawOptions.width, 1920u);
    EXPECT_EQ(manager->m_rawOptions.bayer, 1);
    EXPECT_EQ(manager->GetBusyCount(), 0);
}
