#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "ExportedSymbols.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const char kToolName[] = "Tbx DIS Calibration Tool";

OrbComponentInternal *FindTool(const OrbComponentManager &manager)
{
    for (OrbComponentInternal *record : manager.components) {
        if (record->component && record->component->name == QLatin1String(kToolName))
            return record;
    }
    return nullptr;
}

} // namespace

TEST(DisCalibrationPlugin, TheComponentManagerLoadsItAndItsWindowShows)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    OrbComponentInternal *record = FindTool(manager);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(QFileInfo(record->loader.fileName()).fileName(), QStringLiteral("libTbxStabilizerCalibration.so"));
    const QJsonObject metaData = record->loader.metaData();
    EXPECT_EQ(metaData.value(QStringLiteral("IID")).toString(), QStringLiteral("Tunebench.OrbComponent."));
    EXPECT_EQ(metaData.value(QStringLiteral("className")).toString(), QStringLiteral("TbxStabilizerCalibrationUtils"));
    EXPECT_EQ(metaData.value(QStringLiteral("MetaData")).toObject(), QJsonObject({{QStringLiteral("Keys"), QJsonArray()}}));

    OrbComponent *component = record->component;
    EXPECT_TRUE(component->Initialize());
    component->Release(); // no window yet: nothing to do
    QWidget parent;
    QPointer<QWidget> window = component->GetMainWidget(&parent);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(component->GetMainWidget(nullptr), window.data());
    window->showNormal();
    window->activateWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tbx DIS Calibration Tool  [disconnect]"));
    const QLabel *status = window->findChild<QLabel *>(QStringLiteral("labStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("Ready."));
    const QTabWidget *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabPages"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);
    QPointer<QWidget> page = tabs->widget(0);

    window->close(); // only hides it
    EXPECT_EQ(component->GetMainWidget(nullptr), window.data());
    component->Release();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(page.isNull());
    QPointer<QWidget> second = component->GetMainWidget(nullptr);
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(second.data(), nullptr);
    manager.UnloadComponents();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(manager.components.isEmpty());
}

TEST(DisCalibrationPlugin, OnlyTheEntryPointsAreExported)
{
    QStringList symbols = ExportedSymbols(QStringLiteral(DISCAL_MODULE));
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({"qt_plugin_instance", "qt_plugin_query_metadata"}));
}
