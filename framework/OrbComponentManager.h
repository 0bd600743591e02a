#pragma once

#include "OrbExport.h"

#include <QList>

class OrbComponentInternal;

// Finds, loads and unloads the tool plug-ins of the "Plugins" folder.
class ORB_FRAMEWORK_EXPORT OrbComponentManager
{
public:
    OrbComponentManager();
    virtual ~OrbComponentManager();

    OrbComponentManager(const OrbComponentManager &) = delete;
    OrbComponentManager &operator=(const OrbComponentManager &) = delete;

    static OrbComponentManager *getInstance();

    // Loads every "*.so" file of the Plugins folder and appends a record for each
    // plug-in that is an OrbComponent.
    void ScanComponents();
    // Loads the plug-ins of the folder that are not loaded yet: the list follows the folder's
    // order, each plug-in still loaded keeping its record (and its window) at its file's place.
    void RescanComponents();
    // Releases and unloads every recorded plug-in and empties the list.
    void UnloadComponents();
    // The same for every plug-in but those of keep, which stay loaded and listed.
    void UnloadComponents(const QList<OrbComponentInternal *> &keep);

    // Loaded plug-ins in loading order; every record holds a component.
    QList<OrbComponentInternal *> components;

private:
    // The scan, with the records of loaded taking the place of their files.
    void ScanFolder(QList<OrbComponentInternal *> loaded);
};
