#pragma once

#include "TbxCoreExport.h"

#include <QtGlobal>

#include <chrono>

// Wakes the waits of the board link as soon as what they wait for may have changed: a request
// queued, a unit ended, a package taken or a frame provided, a request finished, the serial line
// freed, the link's state changed. A waiter reads the generation, checks its condition, and then
// sleeps until the next notification or for its own period at most, so a change that nobody
// announces is seen no later than with a plain poll of that period.
class TBXCORE_EXPORT CommWakeup
{
public:
    static quint64 Generation();
    static void Notify();
    // Returns once Notify has been called after seen was read, or after period.
    static void WaitAfter(quint64 seen, std::chrono::microseconds period);

private:
    CommWakeup() = delete;
};
