#pragma once

#include "OrbExport.h"
#include "OrbLogLevel.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QTextStream>

// A named logger: appends time-stamped lines to "<logs folder>/<name>.log" and
// announces every line through NewLogReceived.
class ORB_FRAMEWORK_EXPORT OrbLogger : public QObject
{
    Q_OBJECT

public:
    OrbLogger();
    ~OrbLogger() override;

    // Opens the log file for appending, stores the name and enables file output.
    void Init(const QString &loggerName);
    // Writes "<time> [letter] message\n" (levels 0 to 3 only), then emits
    // NewLogReceived and, for level 3, ErrorLog.
    void PushLog(OrbLogLevel level, const QString &message);

    QString name;
    // Lines reach the file only while this is set.
    bool fileOutput = false;

signals:
    void NewLogReceived(OrbLogLevel level, const QString &line);
    void ErrorLog();

private:
    QFile file;
    QTextStream stream;
};
