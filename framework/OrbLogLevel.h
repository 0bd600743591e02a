#pragma once

#include <QMetaType>

// Log level shared by the framework's file loggers and the application log queue.
enum OrbLogLevel : qint32 {
    ORB_LOG_LOWEST = 0,
    ORB_LOG_INFO = 1,
    ORB_LOG_WARNING = 2,
    ORB_LOG_ERROR = 3,
};

Q_DECLARE_METATYPE(OrbLogLevel)
