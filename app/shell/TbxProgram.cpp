#include "shell/TbxProgram.h"

#include "shell/TbxMainWindow.h"
#include "shell/TbxTuningTool.h"

#include "OrbComponentManager.h"
#include "OrbToolManager.h"
#include "OrbUIManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>

const char *const TbxProgram::APPLICATION_VERSION = "1.1.48.10";

void TbxProgram::PrepareEnvironment()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "1");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
}

void TbxProgram::RestrictLibraryPaths()
{
    // Never a relative folder: Qt would resolve it against the current folder and load
    // what a folder the program was started from holds.
    QCoreApplication::setLibraryPaths(
        {QCoreApplication::applicationDirPath(), QLibraryInfo::location(QLibraryInfo::PluginsPath)});
}

int TbxProgram::Run(QApplication &app)
{
    RestrictLibraryPaths();
    QCoreApplication::setApplicationVersion(QLatin1String(APPLICATION_VERSION));

    int code = 0;
    {
        TbxMainWindow window(nullptr);
        // The tool lives until the process ends.
        auto *tool = new TbxTuningTool();
        OrbToolManager::getInstance()->tools.append(tool);
        OrbToolManager::getInstance()->SwitchTool(0);
        OrbComponentManager::getInstance()->ScanComponents();
        window.SetUp();
        EndWithWindow(app, window);
        window.show();
        code = app.exec();

        ShutDown();
    }
    return code;
}

void TbxProgram::EndWithWindow(QApplication &app, TbxMainWindow &window)
{
    // Qt's own end, when the last window closes, is a posted event that any window shown
    // meanwhile takes back, and that a window still counted as open withholds.
    app.setQuitOnLastWindowClosed(false);
    QObject::connect(&window, SIGNAL(Closed()), &app, SLOT(quit()));
}

void TbxProgram::ShutDown()
{
    OrbUIManager::getInstance()->RemoveAllParts();
    OrbUIManager::getInstance()->RemoveAllEventHandlers();
    OrbComponentManager::getInstance()->UnloadComponents();
    OrbToolManager::getInstance()->UnloadTools();
}
