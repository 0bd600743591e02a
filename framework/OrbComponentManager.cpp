#include "OrbComponentManager.h"

#include "OrbComponentInternal.h"
#include "OrbFrameworkDefs.h"
#include "OrbLogger.h"
#include "OrbLoggingManager.h"
#include "OrbPathManager.h"
#include "OrbPlatform.h"

#include <QDir>

#include <utility>

namespace {
OrbComponentManager g_componentManager;
}

OrbComponentManager::OrbComponentManager() = default;

// The records are left alone here: plug-ins are unloaded explicitly before exit.
OrbComponentManager::~OrbComponentManager() = default;

OrbComponentManager *OrbComponentManager::getInstance()
{
    return &g_componentManager;
}

void OrbComponentManager::ScanComponents()
{
    OrbLogger *log = OrbLoggingManager::getInstance()->GetLogger(ORB_LOGGER_SYSTEM);
    log->PushLog(ORB_LOG_INFO, QStringLiteral("Loading components defInition..."));

    const QDir dir(OrbPathManager::getInstance()->getPath(ORB_FOLDER_PLUGINS));
    if (!dir.exists()) {
        OrbLoggingManager::getInstance()->GetLogger(ORB_LOGGER_SYSTEM)->PushLog(
            ORB_LOG_WARNING, QStringLiteral("Components directory does not exist, ignore."));
        return;
    }

    const QString suffix = OrbPlatform::LibrarySuffix();
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        if (!file.fileName().endsWith(suffix, Qt::CaseSensitive))
            continue;
        auto *record = new OrbComponentInternal();
        if (record->Init(file.baseName()))
            components.append(record);
        else
            delete record;
    }
}

void OrbComponentManager::UnloadComponents()
{
    const QList<OrbComponentInternal *> records = std::exchange(components, {});
    for (OrbComponentInternal *record : records) {
        record->Dispose();
        delete record;
    }
}
