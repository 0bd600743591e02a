#pragma once

#include <QSignalSpy>

// A QSignalSpy that records on the thread it lives on: a signal emitted there is recorded at
// once, one emitted on another thread (a pool task's) arrives as a queued call. Reading the
// spy while the task still runs is then no data race.
class ThreadSignalSpy : public QSignalSpy
{
public:
    ThreadSignalSpy(const QObject *sender, const char *signal);
};
