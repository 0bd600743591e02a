/*
 * Gives the capture time from a replaceable function, or from the system clock while none is set,
 * and formats it as fourteen digits.
 */
#include "common/CaptureClock.h"

#include <utility>

namespace TbxGrab {

namespace {

std::function<QDateTime()> &Clock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

QDateTime CaptureClock::Now()
{
    return Clock() ? Clock()() : QDateTime::currentDateTime();
}

QString CaptureClock::Stamp() { return Now().toString(QStringLiteral("yyyyMMddhhmmss")); }

void CaptureClock::Set(std::function<QDateTime()> clock) { Clock() = std::move(clock); }

} // namespace TbxGrab
