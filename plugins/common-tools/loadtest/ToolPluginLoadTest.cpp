// The load test of a small tool plug-in; the build names the module, its tool and its window.
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "ExportedSymbols.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

OrbComponentInternal *FindTool(const OrbComponentManager &manager)
{
    for (OrbComponentInternal *record : manager.components) {
        if (record->component && record->component->name == QLatin1String(TOOL_NAME))
            return record;
    }
    return nullptr;
}

} // namespace

TEST(ToolPlugin, TheComponentManagerLoadsItAndItsWindowShows)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    OrbComponentInternal *record = FindTool(manager);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(QFileInfo(record->loader.fileName()).fileName(), QStringLiteral(TOOL_FILE));
    const QJsonObject metaData = record->loader.metaData();
    EXPECT_EQ(metaData.value(QStringLiteral("IID")).toString(), QStringLiteral("Tunebench.OrbComponent."));
    EXPECT_EQ(metaData.value(QStringLiteral("className")).toString(), QStringLiteral(TOOL_CLASS));
    EXPECT_EQ(metaData.value(QStringLiteral("MetaData")).toObject(), QJsonObject({{QStringLiteral("Keys"), QJsonArray()}}));

    OrbComponent *component = record->component;
    EXPECT_TRUE(component->Initialize());
    QWidget parent;
    QPointer<QWidget> window = component->GetMainWidget(&parent);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(component->GetMainWidget(nullptr), window.data());
    window->showNormal();
    window->activateWindow();
    EXPECT_TRUE(window->isVisible());
    window->repaint();
    EXPECT_EQ(window->windowTitle(), QStringLiteral(TOOL_TITLE "  [disconnect]"));

    component->Release();
    EXPECT_TRUE(window.isNull());
    component->Release();
    QPointer<QWidget> second = component->GetMainWidget(nullptr);
    ASSERT_FALSE(second.isNull());
    manager.UnloadComponents();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(manager.components.isEmpty());
}

TEST(ToolPlugin, OnlyTheEntryPointsAreExported)
{
    QStringList symbols = ExportedSymbols(QStringLiteral(TOOL_MODULE));
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({"qt_plugin_instance", "qt_plugin_query_metadata"}));
}
