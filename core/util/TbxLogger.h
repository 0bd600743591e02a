#pragma once

#include "TbxCoreExport.h"
#include "OrbLogLevel.h"

#include <QObject>
#include <QString>

#include <deque>
#include <mutex>
#include <utility>

// Application log queue: any thread appends finished lines, the log view drains them.
class TBXCORE_EXPORT TbxLogger : public QObject
{
    Q_OBJECT
public:
    static TbxLogger *getInstance();

    void AddLog(OrbLogLevel level, const QString &message);
    // Moves the oldest entry into entry; false (entry untouched) when the queue is empty.
    bool GetLog(std::pair<QString, OrbLogLevel> &entry);

    TbxLogger();
    ~TbxLogger() override;

private:
    Q_DISABLE_COPY(TbxLogger)

    std::deque<std::pair<QString, OrbLogLevel>> m_queue;
    // A standard mutex, so that ThreadSanitizer builds see the lock.
    std::mutex m_mutex;
};
