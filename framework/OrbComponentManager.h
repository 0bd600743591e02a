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
    // Releases and unloads every recorded plug-in and empties the list.
    void UnloadComponents();

    // Loaded plug-ins in loading order; every record holds a component.
    QList<OrbComponentInternal *> components;
};
