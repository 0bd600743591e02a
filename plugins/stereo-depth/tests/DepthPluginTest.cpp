// The plug-in as the program loads it: its window stays across Release and goes with the unload.
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "ExportedSymbols.h"
#include "ToolPluginCheck.h"

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

// Follows one window through close, Release and unload. The QPointer turns null by itself when the
// widget is destroyed, so it can be asked at each step without touching a dead object.
TEST(DepthMapPlugin, ItsWindowStaysAcrossReleaseAndGoesWithTheUnload)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    OrbComponentInternal *record = FindComponent(manager, QStringLiteral("Tbx Depth Map Tool"));
    ASSERT_NE(record, nullptr);
    ExpectToolMetaData(*record, QStringLiteral("libTbxStereoDepth.so"), QStringLiteral("TbxDepthMapUtils"));

    OrbComponent *component = record->component;
    QPointer<QWidget> window = ExpectShownWindow(*component, QStringLiteral("Tbx Depth Map Tool"));
    ASSERT_FALSE(window.isNull());
    window->close();
    component->Release();
    ASSERT_FALSE(window.isNull());
    // After Release the component must hand out the same window, not build a second one.
    EXPECT_EQ(component->GetMainWidget(nullptr), window.data());
    manager.UnloadComponents();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(manager.components.isEmpty());
}

TEST(DepthMapPlugin, OnlyTheEntryPointsAreExported)
{
    // The symbols are sorted because the comparison depends on order. The two names are the entry
    // points Qt's plug-in loader looks up; one more exported symbol fails the test.
    QStringList symbols = ExportedSymbols(QStringLiteral(TB_PLUGIN_MODULE));
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({"qt_plugin_instance", "qt_plugin_query_metadata"}));
}
