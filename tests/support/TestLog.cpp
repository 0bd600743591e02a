/*
 * Empties the application's log queue entry by entry until GetLog() returns false, keeping the
 * lines in the order taken.
 */
#include "TestLog.h"

#include "util/TbxLogger.h"

#include <utility>

QStringList DrainLog(QList<OrbLogLevel> *levels)
{
    QStringList lines;
    std::pair<QString, OrbLogLevel> entry;
    while (TbxLogger::getInstance()->GetLog(entry)) {
        lines.append(entry.first);
        if (levels)
            levels->append(entry.second);
    }
    return lines;
}
