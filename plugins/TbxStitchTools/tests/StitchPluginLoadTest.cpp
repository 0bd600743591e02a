// The stitching tool as the program loads it: the component manager finds the module, the window
// is created on the first pick and kept, a release (also while a task runs) deletes it and the
// next pick creates a new one.
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "ExportedSymbols.h"
#include "StitchTestSupport.h"
#include "TestWait.h"
#include "ToolPluginCheck.h"

#include "util/PathManager.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const char kToolName[] = "Tbx Stitching Tool";

QString Status(const QWidget &window) { return window.findChild<QLabel *>(QStringLiteral("labStatus"))->text(); }

} // namespace

TEST(StitchToolsPlugin, TheComponentManagerLoadsItAndReleaseDeletesTheWindow)
{
    PathManager::GetInstance()->InitPaths();
    StitchAnswers answers;
    OrbComponentManager manager;
    manager.ScanComponents();
    OrbComponentInternal *record = FindComponent(manager, QLatin1String(kToolName));
    ASSERT_NE(record, nullptr);
    ExpectToolMetaData(*record, QStringLiteral("libTbxStitchTools.so"), QStringLiteral("TbxStitchTools"));
    OrbComponent *component = record->component;
    EXPECT_TRUE(component->name == QLatin1String(kToolName));

    component->Release(); // no window yet: nothing happens
    QPointer<QWidget> window = ExpectShownWindow(*component, QLatin1String(kToolName));
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->count(), 6);
    EXPECT_EQ(Status(*window), QStringLiteral("Ready."));

    // Released while a calibration run is on the pool: the run ends first, its end reaches no page.
    window->findChild<QPushButton *>(QStringLiteral("btnCalib"))->click();
    EXPECT_EQ(Status(*window), QStringLiteral("Busy..."));
    component->Release();
    EXPECT_TRUE(window.isNull());
    QPointer<QWidget> second = component->GetMainWidget(nullptr);
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(Status(*second), QStringLiteral("Ready.")) << "the deleted page gave its operation back";
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.Boxes(), QStringList());
    EXPECT_EQ(component->GetMainWidget(nullptr), second.data());

    manager.UnloadComponents();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(manager.components.isEmpty());
}

TEST(StitchToolsPlugin, OnlyTheEntryPointsAreExported)
{
    QStringList symbols = ExportedSymbols(QStringLiteral(TB_PLUGIN_MODULE));
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({"qt_plugin_instance", "qt_plugin_query_metadata"}));
}
