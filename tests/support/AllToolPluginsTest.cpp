// Every tool plug-in loaded into one host, as the program loads them: the component manager finds
// them all in one Plugins folder, their windows are open together, each module exports only the Qt
// plug-in entry points (so classes of the same name in two modules stay apart), and releasing and
// unloading them all leaves no window behind.
#include "OrbComponent.h"
#include "OrbComponentInternal.h"
#include "OrbComponentManager.h"

#include "ExportedSymbols.h"
#include "TestWait.h"
#include "ToolPluginCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Tool {
    const char *name;  // the component's display name
    const char *file;  // the module's file name
    const char *klass; // the component's class name in the metadata
    const char *title; // the window's title with the link down
};

// One row per module expected in the Plugins folder, 19 in all. The test takes its component count
// from this table, so a plug-in added or removed needs its row changed too. Names and titles are
// compared exactly: the 3A tool has two spaces in its name but one in its title, and some titles
// carry no link state.
const Tool kTools[] = {
    {"Tbx ISP Calibration Tool", "libTbxIspCalibration.so", "TbxIspCalibration",
     "Tbx ISP Calibration Tools  [disconnect]"},
    {"Tbx Capture Tool", "libTbxGrabber.so", "TbxGrabber", "Tbx Capture Tool  [disconnect]"},
    {"Tbx DIS Calibration Tool", "libTbxStabilizerCalibration.so", "TbxStabilizerCalibrationUtils",
     "Tbx DIS Calibration Tool  [disconnect]"},
    {"Tbx SPI Editor", "libTbxSpiEditor.so", "TbxSpiEditor", "Tbx SPI Editor  [disconnect]"},
    {"Tbx I2C Editor", "libTbxI2cEditor.so", "TbxI2cEditor", "Tbx I2C Editor  [disconnect]"},
    {"Tbx LMF Converter", "libTbxLensTableConverter.so", "TbxLensTableConverterExport",
     "Tbx LMF Converter  [disconnect]"},
    {"Tbx FMU Tool", "libTbxFmuCalculator.so", "TbxFMUUtils", "Tbx FMU Tool"},
    {"Tbx OSD Converter", "libTbxOverlayConverter.so", "TbxOSDUtils", "Tbx OSD Converter"},
    {"Tbx YUV Utilities", "libTbxYuvSender.so", "TbxYuvSender", "Tbx YUV Utilities  [disconnect]"},
    {"Tbx 3A  Analyser", "libTbxStatsAnalyser.so", "TbxStatsAnalyserUtils", "Tbx 3A Analyser  [disconnect]"},
    {"Tbx RAW YUV Analyzer", "libTbxFrameAnalyser.so", "TbxFrameAnalyser", "Tbx RAW YUV Analyzer - [Online Mode]"},
    {"Tbx Auto Focus Simulator", "libTbxFocusSimulator.so", "TbxAFUtils", "Tbx Auto Focus Simulator  [disconnect]"},
    {"Tbx Stitching Tool", "libTbxStitchTools.so", "TbxStitchTools", "Tbx Stitching Tool"},
    {"Tbx Fish Eye Calibration Tool", "libTbxFisheyeCalibration.so", "TbxFishEyeUtils",
     "Tbx Fish Eye Calibration Tool  [disconnect]"},
    {"Tbx DIS Debug Tool", "libTbxStabilizerMonitor.so", "TbxStabilizerMonitor", "Tbx DIS Debug Tool  [disconnect]"},
    {"Tbx Color Checker", "libTbxChartCheck.so", "TbxColorUtils", "Tbx Color Checker"},
    {"Tbx Depth Map Tool", "libTbxStereoDepth.so", "TbxDepthMapUtils", "Tbx Depth Map Tool"},
    {"Tbx Focus Assistant", "libTbxFocusAid.so", "TbxFAUtils", "Tbx Focus Assistant  [disconnect]"},
    {"Tbx RAW Utilities", "libTbxRawTools.so", "TbxRawTools", "Tbx RAW Utilities  [disconnect]"},
};

} // namespace

TEST(AllToolPlugins, LoadTogetherIntoOneHostAndUnloadCleanly)
{
    OrbComponentManager manager;
    manager.ScanComponents();
    // An exact count also catches a module that has no row in the table, which the lookups by name
    // below would never notice.
    ASSERT_EQ(manager.components.size(), int(std::size(kTools)));

    // A QPointer turns null when its widget is destroyed, so the same entries serve to check that
    // the windows are open and, after unloading, that they are gone.
    std::vector<QPointer<QWidget>> windows;
    QSet<QString> windowClasses;
    for (const Tool &tool : kTools) {
        SCOPED_TRACE(tool.name);
        OrbComponentInternal *record = FindComponent(manager, QString::fromUtf8(tool.name));
        // A fatal check, because the next line dereferences the record.
        ASSERT_NE(record, nullptr);
        ExpectToolMetaData(*record, QString::fromUtf8(tool.file), QString::fromUtf8(tool.klass));
        OrbComponent *component = record->component;
        EXPECT_TRUE(component->Initialize());
        // Asked for without a parent, so that the window is a top-level one and no other widget's
        // destructor can delete it.
        QPointer<QWidget> window = component->GetMainWidget(nullptr);
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(window->parent(), nullptr);
        window->showNormal();
        const QString title = QString::fromUtf8(tool.title);
        // The title may settle only after the window is shown, so the condition is tried
        // repeatedly instead of once.
        EXPECT_TRUE(WaitUntil([&] {
            window->repaint(); // some windows refresh their title when painted
            return window->windowTitle() == title;
        })) << window->windowTitle().toStdString();
        // The set drops duplicates, so two tools whose windows share a class name would leave 18
        // entries for 19 tools and fail the size check after the loop.
        windowClasses.insert(QString::fromLatin1(window->metaObject()->className()));
        windows.push_back(window);
    }
    EXPECT_EQ(windowClasses.size(), int(std::size(kTools)));
    // Checked again once all are open, since a tool loaded later could have closed or hidden an
    // earlier window.
    for (const QPointer<QWidget> &window : windows)
        EXPECT_TRUE(!window.isNull() && window->isVisible());

    const QDir plugins(QCoreApplication::applicationDirPath() + QStringLiteral("/Plugins"));
    for (const Tool &tool : kTools) {
        QStringList symbols = ExportedSymbols(plugins.filePath(QString::fromUtf8(tool.file)));
        // Sorting makes the comparison independent of the order in the symbol table; one extra or
        // missing export fails it.
        symbols.sort();
        EXPECT_EQ(symbols, QStringList({"qt_plugin_instance", "qt_plugin_query_metadata"})) << tool.file;
    }

    // Release comes before unloading because a window's code, its destructor included, lives in
    // its module and must still be mapped when the window is destroyed. The list has to be walked
    // now, as it is expected to be empty after UnloadComponents.
    for (OrbComponentInternal *record : manager.components)
        record->component->Release();
    manager.UnloadComponents();
    EXPECT_TRUE(manager.components.isEmpty());
    for (const QPointer<QWidget> &window : windows)
        EXPECT_TRUE(window.isNull());
}
