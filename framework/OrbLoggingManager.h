#pragma once

#include "OrbExport.h"

#include <QList>
#include <QObject>
#include <QString>

class OrbLogger;

// Process-wide registry of named loggers; owns them.
class ORB_FRAMEWORK_EXPORT OrbLoggingManager : public QObject
{
    Q_OBJECT

public:
    OrbLoggingManager();
    ~OrbLoggingManager() override;

    static OrbLoggingManager *getInstance();

    // The logger of that name, created on first request; it becomes the last logger.
    OrbLogger *GetLogger(const QString &name);
    // The last logger returned by GetLogger; the "System" logger when there is none.
    OrbLogger *GetLastLogger();
    // Every logger deleted: the state of a new manager.
    void Reset();

    // Loggers in creation order.
    QList<OrbLogger *> loggers;

signals:
    void NewLoggerCreated(OrbLogger *logger);
    void ErrorLogOccur();

public slots:
    void OnErrorLogOccur();

private:
    OrbLogger *lastLogger = nullptr;
};
