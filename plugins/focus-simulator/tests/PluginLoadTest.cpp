/*
 * Loads the focus simulator plug-in through the component manager and follows its window from the
 * first request to the unloading of the component. The first test is one sequence in which each
 * stage needs the one before: scan, find the record, show the window, close it, ask for it again,
 * unload. That is why pointers used later are checked with ASSERT, which ends the test. The second
 * test compares the library's exported symbols with the two Qt plug-in entry points.
 */
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "ExportedSymbols.h"
#include "ToolPluginCheck.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

TEST(FocusSimulatorPlugin, TheComponentManagerLoadsItAndItsWindowShowsBothPages)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    OrbComponentInternal *record = FindComponent(manager, QStringLiteral("Tbx Auto Focus Simulator"));
    ASSERT_NE(record, nullptr);
    ExpectToolMetaData(*record, QStringLiteral("libTbxFocusSimulator.so"), QStringLiteral("TbxAFUtils"));

    OrbComponent *component = record->component;
    // A guarded pointer turns null when the widget is destroyed, which is how the checks below
    // tell a closed window from a deleted one.
    QPointer<QWidget> window =
        ExpectShownWindow(*component, QStringLiteral("Tbx Auto Focus Simulator  [disconnect]"));
    ASSERT_FALSE(window.isNull());
    const auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("For Horizontal Filters"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("For Vertical Filters"));
    EXPECT_EQ(tabs->widget(0)->objectName(), QStringLiteral("TbxAFIIRDlg"));
    EXPECT_EQ(tabs->widget(1)->objectName(), QStringLiteral("TbxAFFIRDlg"));
    const auto *status = window->findChild<QStatusBar *>(QStringLiteral("statusBar"));
    ASSERT_NE(status, nullptr);
    const auto *label = status->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Ready"));
    EXPECT_TRUE(window->findChild<QProgressBar *>(QStringLiteral("progressBar"))->isHidden());

    window->close(); // only hides it
    component->Release(); // the window stays until the component goes
    EXPECT_FALSE(window.isNull());
    EXPECT_EQ(component->GetMainWidget(nullptr), window.data());
    EXPECT_EQ(tabs->count(), 2) << "the second request sets nothing up again";
    // Destroys the window and with it tabs, status and label, so only the guarded pointer may be
    // read afterwards.
    manager.UnloadComponents();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(manager.components.isEmpty());
}

TEST(FocusSimulatorPlugin, OnlyTheEntryPointsAreExported)
{
    QStringList symbols = ExportedSymbols(QStringLiteral(TB_PLUGIN_MODULE));
    // Sorted so that the comparison does not depend on the order in which the symbols are listed.
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({"qt_plugin_instance", "qt_plugin_query_metadata"}));
}
