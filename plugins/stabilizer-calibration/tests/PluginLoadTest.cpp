/*
 * Loads the plug-in through the component manager as a host does and follows its window from first
 * show to unload, then lists the symbols its module exports. Guarded pointers show when the window
 * and its pages are really deleted: closing keeps them, while releasing the component or unloading
 * it destroys them.
 */
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "ExportedSymbols.h"
#include "ToolPluginCheck.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

TEST(DisCalibrationPlugin, TheComponentManagerLoadsItAndItsWindowShows)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    OrbComponentInternal *record = FindComponent(manager, QStringLiteral("Tbx DIS Calibration Tool"));
    ASSERT_NE(record, nullptr);
    ExpectToolMetaData(*record, QStringLiteral("libTbxStabilizerCalibration.so"),
                       QStringLiteral("TbxStabilizerCalibrationUtils"));

    OrbComponent *component = record->component;
    component->Release(); // no window yet: nothing to do
    QPointer<QWidget> window =
        ExpectShownWindow(*component, QStringLiteral("Tbx DIS Calibration Tool  [disconnect]"));
    ASSERT_FALSE(window.isNull());
    const QLabel *status = window->findChild<QLabel *>(QStringLiteral("labStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Ready."));
    const QTabWidget *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabPages"));
    ASSERT_NE(tabs, nullptr);
    // Two tabs, since the LDC v3 page gets one only when the device platform is 1.
    EXPECT_EQ(tabs->count(), 2);
    // Watches a page as well as the window, so that a page left alive by the release would show.
    QPointer<QWidget> page = tabs->widget(0);

    window->close(); // only hides it
    EXPECT_EQ(component->GetMainWidget(nullptr), window.data());
    component->Release();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(page.isNull());
    // Asking again after a release has to build a new window, which the unload below then deletes.
    QPointer<QWidget> second = component->GetMainWidget(nullptr);
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(second.data(), nullptr);
    manager.UnloadComponents();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(manager.components.isEmpty());
}

TEST(DisCalibrationPlugin, OnlyTheEntryPointsAreExported)
{
    QStringList symbols = ExportedSymbols(QStringLiteral(TB_PLUGIN_MODULE));
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({"qt_plugin_instance", "qt_plugin_query_metadata"}));
}
