#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace TbxGrab {

// The local time that capture file names are stamped with; tests put a clock of their own in place.
class CaptureClock
{
public:
    static QDateTime Now();
    // "yyyyMMddhhmmss" of Now().
    static QString Stamp();
    // An empty function restores the system clock.
    static void Set(std::function<QDateTime()> clock);
};

} // namespace TbxGrab
