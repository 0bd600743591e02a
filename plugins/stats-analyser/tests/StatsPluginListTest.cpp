// The plug-in loaded as the program loads it, with a statistics table open: the plug-in selector
// lists it for a chip the plug-in table supports, and its window binds the table at once.
#include "StatsFixture.h"

#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"
#include "ToolPluginCheck.h"

#include "model/TbxDebugManager.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

// The checks run in a fixed order, because the debug table is one shared instance: first nothing
// loaded, then a chip the plug-in is refused for, then a supported one, and only then the window.
TEST(StatsAnalyserPluginList, ListedForASupportedChipAndItsWindowBindsTheTable)
{
    const QString name = QStringLiteral("Tbx 3A  Analyser");
    QTemporaryDir dir;
    OrbComponentManager manager;
    manager.ScanComponents();
    OrbComponentInternal *record = FindComponent(manager, name);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->component, nullptr);
    EXPECT_EQ(record->component->name, name);

    TbxDebugManager *table = TbxDebugManager::getInstance();
    EXPECT_FALSE(table->IsPlugInSupport(name)) << "no table, no plug-ins";
    StatsFixtureSpec unknown;
    unknown.codeName = QStringLiteral("CHIP99");
    ASSERT_TRUE(LoadStatsFixture(unknown, dir.path()));
    EXPECT_FALSE(table->IsPlugInSupport(name));
    ASSERT_TRUE(LoadStatsFixture(StatsFixtureSpec(), dir.path()));
    EXPECT_TRUE(table->IsPlugInSupport(name));

    // A QPointer turns null when its widget is destroyed, so it can show after Release that the
    // component has deleted its window.
    QPointer<QWidget> window = record->component->GetMainWidget(nullptr);
    ASSERT_FALSE(window.isNull());
    auto *mainWindow = qobject_cast<QMainWindow *>(window.data());
    ASSERT_NE(mainWindow, nullptr);
    QStringList labels;
    for (QLabel *label : mainWindow->statusBar()->findChildren<QLabel *>())
        labels << label->text();
    // A failed bind would put its error text in the status label, so this text stands for a
    // successful one.
    EXPECT_EQ(labels, QStringList{QStringLiteral("Ready.")});
    record->component->Release();
    EXPECT_TRUE(window.isNull());
    manager.UnloadComponents();
    // The table outlives the test, so it is emptied for whatever runs next in this process.
    table->Reset();
}
