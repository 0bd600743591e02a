#include "OrbComponentManager.h"

#include "OrbComponentInternal.h"
#include "OrbFrameworkDefs.h"
#include "OrbLogger.h"
#include "OrbLoggingManager.h"
#include "OrbPathManager.h"
#include "OrbPlatform.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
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
    ScanFolder({});
}

void OrbComponentManager::RescanComponents()
{
    ScanFolder(std::exchange(components, {}));
}

void OrbComponentManager::ScanFolder(QList<OrbComponentInternal *> loaded)
{
    OrbLogger *log = OrbLoggingManager::getInstance()->GetLogger(ORB_LOGGER_SYSTEM);
    log->PushLog(ORB_LOG_INFO, QStringLiteral("Loading components defInition..."));

    const QDir dir(OrbPathManager::getInstance()->getPath(ORB_FOLDER_PLUGINS));
    if (!dir.exists()) {
        OrbLoggingManager::getInstance()->GetLogger(ORB_LOGGER_SYSTEM)->PushLog(
            ORB_LOG_WARNING, QStringLiteral("Components directory does not exist, ignore."));
        components.append(loaded);
        return;
    }

    const QString suffix = OrbPlatform::LibrarySuffix();
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        if (!file.fileName().endsWith(suffix, Qt::CaseSensitive))
            continue;
        const auto kept = std::find_if(loaded.begin(), loaded.end(), [&file](OrbComponentInternal *record) {
            return QFileInfo(record->loader.fileName()).baseName() == file.baseName();
        });
        if (kept != loaded.end()) {
            components.append(*kept);
            loaded.erase(kept);
            continue;
        }
        auto *record = new OrbComponentInternal();
        if (record->Init(file.baseName()))
            components.append(record);
        else
            delete record;
    }
    // A plug-in whose file has gone since it was loaded stays listed behind the others.
    components.append(loaded);
}

void OrbComponentManager::UnloadComponents()
{
    UnloadComponents({});
}

void OrbComponentManager::UnloadComponents(const QList<OrbComponentInternal *> &keep)
{
    const QList<OrbComponentInternal *> records = std::exchange(components, {});
    for (OrbComponentInternal *record : records) {
        if (keep.contains(record)) {
            components.append(record);
            continue;
        }
        record->Dispose();
        delete record;
    }
}
