#pragma once

#include "OrbExport.h"

#include <QPluginLoader>
#include <QPointer>
#include <QString>
#include <QWidget>

class OrbComponent;

// One loaded plug-in library and its component.
class ORB_FRAMEWORK_EXPORT OrbComponentInternal
{
public:
    OrbComponentInternal();
    virtual ~OrbComponentInternal();

    OrbComponentInternal(const OrbComponentInternal &) = delete;
    OrbComponentInternal &operator=(const OrbComponentInternal &) = delete;

    // Loads "<Plugins folder>/<baseName>" as a Qt plug-in. True when the library
    // is loaded and its root instance is an OrbComponent; any other library is
    // unloaded again.
    bool Init(const QString &baseName);
    // Releases the component and unloads the library, when it is loaded.
    void Dispose();
    // The component's main window, created on the first call; remembered as the window that
    // holds the user's work with this plug-in.
    QWidget *OpenWindow(QWidget *parent);
    // Whether the component's main window exists (created and not yet deleted).
    bool HasWindow() const;
    // Whether that window is open on the screen (a closed tool window is only hidden).
    bool IsWindowShown() const;

    QPluginLoader loader;
    OrbComponent *component = nullptr;

private:
    QPointer<QWidget> m_window;
};
