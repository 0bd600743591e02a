/*
 * Loads the capture tool through the component manager's plugin scan and follows its window from
 * creation to destruction. One test takes the component through Initialize(), GetMainWidget(),
 * Release() and UnloadComponents(), with a QPointer showing when each window is really gone. The
 * other reads the module's symbols and accepts just the two entry points that Qt needs.
 */
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "ExportedSymbols.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const char kToolName[] = "Tbx Capture Tool";

OrbComponentInternal *FindTool(const OrbComponentManager &manager)
{
    for (OrbComponentInternal *record : manager.components) {
        // A record can be without a component, so the pointer is tested before the name is read.
        if (record->component && record->component->name == QLatin1String(kToolName))
            return record;
    }
    return nullptr;
}

} // namespace

TEST(GrabberPlugin, TheComponentManagerLoadsItAndItsWindowShows)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    OrbComponentInternal *record = FindTool(manager);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(QFileInfo(record->loader.fileName()).fileName(), QStringLiteral("libTbxGrabber.so"));
    const QJsonObject metaData = record->loader.metaData();
    EXPECT_EQ(metaData.value(QStringLiteral("IID")).toString(), QStringLiteral("Tunebench.OrbComponent."));
    EXPECT_EQ(metaData.value(QStringLiteral("className")).toString(), QStringLiteral("TbxGrabber"));
    EXPECT_EQ(metaData.value(QStringLiteral("MetaData")).toObject(), QJsonObject({{QStringLiteral("Keys"), QJsonArray()}}));

    OrbComponent *component = record->component;
    EXPECT_TRUE(component->Initialize());
    QWidget parent;
    QPointer<QWidget> window = component->GetMainWidget(&parent);
    ASSERT_FALSE(window.isNull());
    // The parent passed in is not taken: the window stays top-level, and a later call returns the
    // same one.
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(component->GetMainWidget(nullptr), window.data());
    window->showNormal();
    window->activateWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tbx Capture Tool  [disconnect]"));

    component->Release();
    EXPECT_TRUE(window.isNull());
    // A second release, with no window left, must do nothing, and the next GetMainWidget() then
    // makes a new window.
    component->Release();
    QPointer<QWidget> second = component->GetMainWidget(nullptr);
    ASSERT_FALSE(second.isNull());
    manager.UnloadComponents();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(manager.components.isEmpty());
}

TEST(GrabberPlugin, OnlyTheEntryPointsAreExported)
{
    QStringList symbols = ExportedSymbols(QStringLiteral(GRABBER_MODULE));
    // Sorted because the order of a symbol table carries no meaning.
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({"qt_plugin_instance", "qt_plugin_query_metadata"}));
}
