#pragma once

#include "EmulatorTypes.h"

#include <QByteArray>
#include <QList>

#include <chrono>
#include <memory>

// The answers of one connection that a slow or working board sends later: each in turn, once
// its delay has passed, with heartbeats while it works. Answers without a delay behind none
// that waits go out at once.
class EmulatorOutbox
{
public:
    using Clock = std::chrono::steady_clock;

    struct Send {
        QByteArray bytes;
        bool drop = false;
        std::shared_ptr<EmulatorStream> stream; // follows the bytes; nothing is taken behind it
    };

    void Push(const EmulatorOutput &output, Clock::time_point now = Clock::now());
    // An answer the board held, now released: it goes out at once, with the stream behind it.
    void PushReleased(const EmulatorOutput &output);
    // What is due now, in order: heartbeats of the answer being worked on, then the answers ready,
    // up to and including the first that goes on with a stream.
    QList<Send> Take(Clock::time_point now = Clock::now());
    bool IsEmpty() const;
    void Clear();

private:
    struct Entry {
        Send send;
        Clock::time_point due;
        bool beat = false;
        Clock::time_point nextBeat;
    };

    QList<Entry> m_entries;
};
