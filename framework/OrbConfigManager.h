#pragma once

#include "OrbExport.h"

#include <QList>
#include <QString>

class OrbConfigMap;

// Process-wide registry of named settings maps; owns the maps.
class ORB_FRAMEWORK_EXPORT OrbConfigManager
{
public:
    OrbConfigManager();
    ~OrbConfigManager();

    OrbConfigManager(const OrbConfigManager &) = delete;
    OrbConfigManager &operator=(const OrbConfigManager &) = delete;

    static OrbConfigManager *getInstance();

    // The map of that name, created and opened on first request.
    OrbConfigMap *getMap(const QString &name);

    QList<OrbConfigMap *> maps;
};
