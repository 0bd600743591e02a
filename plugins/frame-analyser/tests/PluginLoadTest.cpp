// The plug-in as the program loads it: the component manager finds it in the Plugins folder, its
// window shows offscreen in its stored way, Release deletes the window and cancels nothing left
// running, and only the Qt plug-in entry points leave the module.
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "ExportedSymbols.h"
#include "ToolPluginCheck.h"
#include "WorkFolder.h"

#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

TEST(FrameAnalyserPlugin, TheComponentManagerLoadsItAndItsWindowShows)
{
    WorkFolder work; // no stored way: online analysing
    OrbComponentManager manager;
    manager.ScanComponents();
    OrbComponentInternal *record = FindComponent(manager, QStringLiteral("Tbx RAW YUV Analyzer"));
    ASSERT_NE(record, nullptr);
    ExpectToolMetaData(*record, QStringLiteral("libTbxFrameAnalyser.so"), QStringLiteral("TbxFrameAnalyser"));

    OrbComponent *component = record->component;
    QPointer<QWidget> window = ExpectShownWindow(*component, QStringLiteral("Tbx RAW YUV Analyzer - [Online Mode]"));
    ASSERT_FALSE(window.isNull());
    QTabWidget *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);

    component->Release();
    EXPECT_TRUE(window.isNull());
    component->Release();
    QPointer<QWidget> second = component->GetMainWidget(nullptr);
    ASSERT_FALSE(second.isNull());
    manager.UnloadComponents();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(manager.components.isEmpty());
}

TEST(FrameAnalyserPlugin, OnlyTheEntryPointsAreExported)
{
    QStringList symbols = ExportedSymbols(QStringLiteral(TB_PLUGIN_MODULE));
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({"qt_plugin_instance", "qt_plugin_query_metadata"}));
}
