#pragma once

class QApplication;
class TbxMainWindow;

// The main program's start-up and shutdown in their fixed order.
class TbxProgram
{
public:
    static const char *const APPLICATION_VERSION;

    // Before the application object exists: high-DPI scaling on, rounded scale factors.
    static void PrepareEnvironment();
    // Qt loads its plug-ins from the executable's folder and Qt's own folder only.
    static void RestrictLibraryPaths();
    // Main window, tuning tool, plug-ins, parts; the event loop; then the framework torn
    // down. Returns the event loop's code.
    static int Run(QApplication &app);
    // The event loop ends when the main window's close goes through, and then only.
    static void EndWithWindow(QApplication &app, TbxMainWindow &window);
    // The exit order while the main window still exists: parts and event handlers removed,
    // plug-ins released and unloaded, tools deactivated.
    static void ShutDown();
};
