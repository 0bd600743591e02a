// The load test of a small tool plug-in; the build names the test suite, the module, its tool and
// its window (tb_add_tool_load_test).
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "ExportedSymbols.h"
#include "ToolPluginCheck.h"

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

// The window title with the link state, unless the build names the whole title.
#ifndef TOOL_FULL_TITLE
#define TOOL_FULL_TITLE TOOL_TITLE "  [disconnect]"
#endif

TEST(TOOL_SUITE, TheComponentManagerLoadsItAndItsWindowShows)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    OrbComponentInternal *record = FindComponent(manager, QStringLiteral(TOOL_NAME));
    ASSERT_NE(record, nullptr);
    ExpectToolMetaData(*record, QStringLiteral(TOOL_FILE), QStringLiteral(TOOL_CLASS));

    OrbComponent *component = record->component;
    QPointer<QWidget> window = ExpectShownWindow(*component, QStringLiteral(TOOL_FULL_TITLE));
    ASSERT_FALSE(window.isNull());

    component->Release();
    EXPECT_TRUE(window.isNull());
    component->Release();
    QPointer<QWidget> second = component->GetMainWidget(nullptr);
    ASSERT_FALSE(second.isNull());
    manager.UnloadComponents();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(manager.components.isEmpty());
}

TEST(TOOL_SUITE, OnlyTheEntryPointsAreExported)
{
    QStringList symbols = ExportedSymbols(QStringLiteral(TB_PLUGIN_MODULE));
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({"qt_plugin_instance", "qt_plugin_query_metadata"}));
}
