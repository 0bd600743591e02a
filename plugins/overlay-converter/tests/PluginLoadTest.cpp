/*
 * Loads the built plugin through the component manager and follows its window from showing to
 * unloading, then checks which symbols the module exports.
 */
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "ExportedSymbols.h"
#include "ToolPluginCheck.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const char kToolName[] = "Tbx OSD Converter";

} // namespace

TEST(OverlayConverterPlugin, TheComponentManagerLoadsItAndItsWindowShows)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    OrbComponentInternal *record = FindComponent(manager, QLatin1String(kToolName));
    ASSERT_NE(record, nullptr);
    ExpectToolMetaData(*record, QStringLiteral("libTbxOverlayConverter.so"), QStringLiteral("TbxOSDUtils"));

    OrbComponent *component = record->component;
    // QPointer turns null when the widget is destroyed, which lets the checks below tell a hidden
    // window from a deleted one.
    QPointer<QWidget> window = ExpectShownWindow(*component, QStringLiteral("Tbx OSD Converter"));
    ASSERT_FALSE(window.isNull());
    const QLineEdit *width = window->findChild<QLineEdit *>(QStringLiteral("edWidth"));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->text(), QStringLiteral("0"));

    window->close(); // only hides it
    component->Release(); // the window stays until the component goes
    EXPECT_FALSE(window.isNull());
    // Asking again yields the same window, not a second one.
    EXPECT_EQ(component->GetMainWidget(nullptr), window.data());
    // Unloading is what finally destroys the window.
    manager.UnloadComponents();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(manager.components.isEmpty());
}

TEST(OverlayConverterPlugin, OnlyTheEntryPointsAreExported)
{
    QStringList symbols = ExportedSymbols(QStringLiteral(TB_PLUGIN_MODULE));
    // Sorted so that the comparison does not depend on symbol order; both names are the entry
    // points Qt looks up in a plugin.
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({"qt_plugin_instance", "qt_plugin_query_metadata"}));
}
