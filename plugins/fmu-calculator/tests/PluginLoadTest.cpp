/*
 * Loads the built plugin through the component manager, checks its metadata and first result, then
 * follows its window through close, release and unload. A second test compares the library's
 * exported symbols with Qt's two plugin entry points.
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

const char kToolName[] = "Tbx FMU Tool";

} // namespace

TEST(FmuCalculatorPlugin, TheComponentManagerLoadsItAndItsWindowShows)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    OrbComponentInternal *record = FindComponent(manager, QLatin1String(kToolName));
    ASSERT_NE(record, nullptr);
    ExpectToolMetaData(*record, QStringLiteral("libTbxFmuCalculator.so"), QStringLiteral("TbxFMUUtils"));

    OrbComponent *component = record->component;
    // A QPointer turns null when its widget is destroyed, which the checks before and after the
    // unload rely on.
    QPointer<QWidget> window = ExpectShownWindow(*component, QStringLiteral("Tbx FMU Tool"));
    ASSERT_FALSE(window.isNull());
    const QLineEdit *result = window->findChild<QLineEdit *>(QStringLiteral("ldtViVpssMode"));
    ASSERT_NE(result, nullptr);
    // The default sizes and unchecked boxes give mode 3, the last entry of the mode names.
    EXPECT_EQ(result->text(), QStringLiteral("VI_ONLINE_VPSS_ONLINE"));

    window->close(); // only hides it
    component->Release(); // the window stays until the component goes
    EXPECT_FALSE(window.isNull());
    EXPECT_EQ(component->GetMainWidget(nullptr), window.data());
    manager.UnloadComponents();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(manager.components.isEmpty());
}

TEST(FmuCalculatorPlugin, OnlyTheEntryPointsAreExported)
{
    QStringList symbols = ExportedSymbols(QStringLiteral(TB_PLUGIN_MODULE));
    // Sorted so that the symbol table's order does not matter.
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({"qt_plugin_instance", "qt_plugin_query_metadata"}));
}
