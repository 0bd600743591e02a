#include "OrbConfigManager.h"

#include "OrbConfigMap.h"

namespace {
OrbConfigManager g_configManager;
}

OrbConfigManager::OrbConfigManager() = default;

OrbConfigManager::~OrbConfigManager()
{
    qDeleteAll(maps);
    maps.clear();
}

OrbConfigManager *OrbConfigManager::getInstance()
{
    return &g_configManager;
}

OrbConfigMap *OrbConfigManager::getMap(const QString &name)
{
    for (OrbConfigMap *map : qAsConst(maps)) {
        if (map->name == name)
            return map;
    }
    auto *map = new OrbConfigMap();
    map->Init(name);
    maps.append(map);
    return map;
}
