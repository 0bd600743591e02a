/*
 * Queues a connection's answers and hands them out in the order they were pushed, so none
 * overtakes one whose delay still runs. Push fixes the due time, and the owner calls Take again
 * and again to collect what is ready.
 */
#include "EmulatorOutbox.h"

namespace {

constexpr int BEAT_MS = 20;
const char HEARTBEAT = char(0xC0);

} // namespace

void EmulatorOutbox::Push(const EmulatorOutput &output, Clock::time_point now)
{
    Entry entry;
    entry.send.bytes = output.bytes;
    entry.send.drop = output.drop;
    entry.send.stream = output.stream;
    // The delay runs from the push, not from reaching the front: answers of 300 ms and then 100
    // ms, pushed together, both go out at 300 ms.
    entry.due = now + std::chrono::milliseconds(output.delayMs);
    entry.beat = output.beatWhileDelayed;
    entry.nextBeat = now;
    m_entries.append(entry);
}

void EmulatorOutbox::PushReleased(const EmulatorOutput &output)
{
    EmulatorOutput released = output;
    released.hold = false;
    released.delayMs = 0;
    released.beatWhileDelayed = false;
    Push(released);
}

QList<EmulatorOutbox::Send> EmulatorOutbox::Take(Clock::time_point now)
{
    QList<Send> sends;
    while (!m_entries.isEmpty()) {
        Entry &first = m_entries.first();
        if (now < first.due) {
            if (first.beat && now >= first.nextBeat) {
                first.nextBeat = now + std::chrono::milliseconds(BEAT_MS);
                sends.append(Send{QByteArray(1, HEARTBEAT), false, nullptr});
            }
            break;
        }
        sends.append(first.send);
        m_entries.removeFirst();
        // removeFirst has ended the life of the entry behind first, so the copy in sends is asked.
        if (sends.last().stream)
            break;
    }
    return sends;
}

bool EmulatorOutbox::IsEmpty() const { return m_entries.isEmpty(); }

void EmulatorOutbox::Clear() { m_entries.clear(); }
