/*
 * Loads the built plug-in the way its host does and checks what it shows, exports and leaves
 * behind. Two tests go through the component manager: scan, find the tool by its name, ask for its
 * window, wait for the status "Ready.", then release or unload. The third opens the library
 * directly and calls its plug-in entry point. Records, components and windows end with an unload
 * or a release, so the tests look them up again afterwards.
 */
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "ExportedSymbols.h"
#include "TestChild.h"
#include "TestWait.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPluginLoader>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const char kToolName[] = "Tbx ISP Calibration Tool";

// Returns a pointer borrowed from the manager's list, or null when no component has the name.
// After UnloadComponents the list is empty, so an earlier result must not be used again.
OrbComponentInternal *FindTool(const OrbComponentManager &manager)
{
    for (OrbComponentInternal *record : manager.components) {
        // A record can be without a component, so that is tested before the name is read.
        if (record->component && record->component->name == QLatin1String(kToolName))
            return record;
    }
    return nullptr;
}

// Gives an empty string when the window has no such label, so a wait for "Ready." then runs out
// instead of crashing.
QString Status(QWidget *window)
{
    QLabel *status = window->findChild<QLabel *>(QStringLiteral("labStatus"));
    return status ? status->text() : QString();
}

QString OptionsText(QWidget *window)
{
    QLineEdit *options = window->findChild<QLineEdit *>(QStringLiteral("edRawOptions"));
    return options ? options->text() : QString();
}

} // namespace

TEST(IspCalibrationPlugin, TheComponentManagerLoadsItAndItsWindowShowsReady)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    OrbComponentInternal *record = FindTool(manager);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(QFileInfo(record->loader.fileName()).fileName(), QStringLiteral("libTbxIspCalibration.so"));
    const QJsonObject metaData = record->loader.metaData();
    EXPECT_EQ(metaData.value(QStringLiteral("IID")).toString(), QStringLiteral("Tunebench.OrbComponent."));
    EXPECT_EQ(metaData.value(QStringLiteral("className")).toString(), QStringLiteral("TbxIspCalibration"));
    EXPECT_EQ(metaData.value(QStringLiteral("MetaData")).toObject(),
              QJsonObject({{QStringLiteral("Keys"), QJsonArray()}}));

    OrbComponent *component = record->component;
    EXPECT_TRUE(component->Initialize());
    QWidget parent;
    // The guarded pointer turns null when the window is destroyed, which is how the effect of
    // Release and of the unload is observed below.
    QPointer<QWidget> window = component->GetMainWidget(&parent);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->parent(), nullptr); // a top-level window whatever the parent
    // As long as the window exists, a further call returns the same one.
    EXPECT_EQ(component->GetMainWidget(nullptr), window.data());
    window->showNormal();
    window->activateWindow();
    // The status arrives while events are being processed, so it has to be waited for and cannot
    // be read straight after the call.
    ASSERT_TRUE(WaitUntil([&] { return Status(window) == QStringLiteral("Ready."); }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tbx ISP Calibration Tools  [disconnect]"));

    component->Release();
    EXPECT_TRUE(window.isNull());
    component->Release(); // nothing left to release

    // A release is not final: the component builds a new window on the next request.
    QPointer<QWidget> second = component->GetMainWidget(nullptr);
    ASSERT_FALSE(second.isNull());
    ASSERT_TRUE(WaitUntil([&] { return Status(second) == QStringLiteral("Ready."); }));
    // Unloads with a window still open and without a Release before it; the window has to go too.
    // From here on record and component must not be touched.
    manager.UnloadComponents();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(manager.components.isEmpty());
}

TEST(IspCalibrationPlugin, OneInstancePerLoadAndOnlyTheEntryPointsExported)
{
    QLibrary library(QStringLiteral(ISPCAL_MODULE));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    using InstanceFunction = QObject *(*)();
    const auto instance = reinterpret_cast<InstanceFunction>(library.resolve("qt_plugin_instance"));
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(library.resolve("qt_plugin_query_metadata"), nullptr);
    // Guarded, so that the test can see the instance go; repeated calls of the entry point hand
    // out the same object while it lives.
    QPointer<QObject> first = instance();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(instance(), first.data());
    EXPECT_NE(qobject_cast<OrbComponent *>(first.data()), nullptr);
    delete first.data();
    QObject *second = instance(); // the guarded pointer saw its object go
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(instance(), second);
    // The object's code lies in the library, so it has to be deleted before the unload.
    delete second;
    EXPECT_TRUE(library.unload());

    QStringList symbols = ExportedSymbols(QStringLiteral(ISPCAL_MODULE));
    // Sorted so that the order in which the symbols are listed does not matter. Any further
    // exported symbol makes the comparison fail.
    symbols.sort();
    EXPECT_EQ(symbols, QStringList({"qt_plugin_instance", "qt_plugin_query_metadata"}));
}

// Separates two kinds of restart: releasing the window leaves the Bayer order at GRBG, while
// unloading the plug-in and scanning again brings back RGGB.
TEST(IspCalibrationPlugin, AReloadStartsFromTheInitialState)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    ASSERT_NE(FindTool(manager), nullptr);
    QWidget *window = FindTool(manager)->component->GetMainWidget(nullptr);
    ASSERT_NE(window, nullptr);
    const QString initial = QStringLiteral("Size: 1920 x 1080, Data width: 12bits, Components: RGGB");
    EXPECT_EQ(OptionsText(window).toStdString(), initial.toStdString());
    ASSERT_TRUE(WaitUntil([&] { return Status(window) == QStringLiteral("Ready."); }));

    // Closing the window resets the RAW options, with Bayer index 1.
    FindTool(manager)->component->Release();
    window = FindTool(manager)->component->GetMainWidget(nullptr);
    EXPECT_EQ(OptionsText(window).toStdString(), "Size: 1920 x 1080, Data width: 12bits, Components: GRBG");

    // Unloading destroys the plug-in's objects; a new load builds them in their initial state.
    manager.UnloadComponents();
    // The record and component found before the unload are gone, so the tool is searched anew in
    // the fresh list.
    manager.ScanComponents();
    ASSERT_NE(FindTool(manager), nullptr);
    window = FindTool(manager)->component->GetMainWidget(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(OptionsText(window).toStdString(), initial.toStdString());
    ASSERT_TRUE(WaitUntil([&] { return Status(window) == QStringLiteral("Ready."); }));
    manager.UnloadComponents();
}
