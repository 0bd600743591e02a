#include "OrbLoggingManager.h"

#include "OrbFrameworkDefs.h"
#include "OrbLogLevel.h"
#include "OrbLogger.h"

#include <utility>

namespace {
OrbLoggingManager g_loggingManager;
}

OrbLoggingManager::OrbLoggingManager()
{
    qRegisterMetaType<OrbLogLevel>("OrbLogLevel");
    qRegisterMetaType<OrbLogger *>("OrbLogger*");
}

OrbLoggingManager::~OrbLoggingManager()
{
    Reset();
}

void OrbLoggingManager::Reset()
{
    qDeleteAll(std::exchange(loggers, {}));
    lastLogger = nullptr;
}

OrbLoggingManager *OrbLoggingManager::getInstance()
{
    return &g_loggingManager;
}

OrbLogger *OrbLoggingManager::GetLogger(const QString &name)
{
    OrbLogger *result = nullptr;
    for (OrbLogger *logger : qAsConst(loggers)) {
        if (logger->name == name) {
            result = logger;
            break;
        }
    }
    if (!result) {
        result = new OrbLogger();
        result->Init(name);
        loggers.append(result);
        emit NewLoggerCreated(result);
        connect(result, SIGNAL(ErrorLog()), this, SLOT(OnErrorLogOccur()));
    }
    lastLogger = result;
    return result;
}

OrbLogger *OrbLoggingManager::GetLastLogger()
{
    if (!lastLogger)
        return GetLogger(ORB_LOGGER_SYSTEM);
    return lastLogger;
}

void OrbLoggingManager::OnErrorLogOccur()
{
    emit ErrorLogOccur();
}
