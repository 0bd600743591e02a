/*
 * Serves the emulated board over a pseudo-terminal with one thread that does all reading and
 * writing on the master side. Bytes read are fed to a session, whose answers go to the outbox or,
 * when held, wait until the board's release generation changes. The session, the outbox and the
 * held answers are locals of Loop and need no lock. Start opens the descriptors before the thread
 * runs, and Stop joins it before closing them.
 */
#include "EmulatorPty.h"

#include "BoardEmulator.h"
#include "EmulatorOutbox.h"
#include "EmulatorSession.h"
#include "EmulatorStream.h"

#include <QList>

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Also the longest an idle round of Loop sleeps, so it limits how late a due answer, a heartbeat
// or a stop request is noticed.
constexpr int POLL_MS = 10;
// A packet that stops arriving for this long is dropped.
constexpr int STALL_RESET_MS = 2000;
constexpr int WRITE_WAIT_MS = 2000;
constexpr int BEAT_MS = 20;
constexpr int STREAM_CHUNK = 64 * 1024;

} // namespace

EmulatorPty::EmulatorPty(BoardEmulator *board)
    : m_board(board)
{
}

EmulatorPty::~EmulatorPty() { Stop(); }

bool EmulatorPty::Start()
{
    // An open pair is kept, so a second Start neither replaces the descriptors nor starts another
    // thread.
    if (m_master >= 0)
        return true;
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        return false;
    // Raw until the back-end configures the port itself; the slave stays open
    // here so that the master never sees a hang-up between two users.
    termios tio {};
    tcgetattr(m_slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(m_slave, TCSANOW, &tio);
    // With a blocking master, a host that stops reading would hold the thread inside write, where
    // neither the time limit of WriteAll nor m_stop is looked at.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);
    m_stop.store(false);
    m_thread = std::thread(&EmulatorPty::Loop, this);
    return true;
}

void EmulatorPty::Stop()
{
    // Not joinable before Start or after an earlier Stop, so the destructor can follow an explicit
    // Stop. Setting both descriptors to -1 below keeps them from being closed twice and lets Start
    // open a new pair.
    if (m_thread.joinable()) {
        m_stop.store(true);
        m_thread.join();
    }
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = -1;
    m_slave = -1;
}

QString EmulatorPty::SlavePath() const { return m_slavePath; }

bool EmulatorPty::WriteAll(const QByteArray &bytes)
{
    qint64 written = 0;
    const auto start = std::chrono::steady_clock::now();
    while (written < bytes.size()) {
        const ssize_t sent = ::write(m_master, bytes.constData() + written, size_t(bytes.size() - written));
        if (sent > 0) {
            written += sent;
            continue;
        }
        if (sent < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // The limit counts from the start of the call, not from the last progress, and is looked
        // at only when a write takes nothing.
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(WRITE_WAIT_MS))
            return false;
        pollfd slot {m_master, POLLOUT, 0};
        ::poll(&slot, 1, POLL_MS);
    }
    return true;
}

void EmulatorPty::Loop()
{
    EmulatorSession session(m_board, true);
    EmulatorOutbox outbox;
    QList<EmulatorOutput> held;
    quint64 generation = m_board->ReleaseGeneration();
    auto lastInput = std::chrono::steady_clock::now();
    bool beating = false;
    auto nextBeat = lastInput;
    while (!m_stop.load()) {
        if (beating && std::chrono::steady_clock::now() >= nextBeat) {
            nextBeat = std::chrono::steady_clock::now() + std::chrono::milliseconds(BEAT_MS);
            WriteAll(QByteArray(1, char(0xC0)));
        }
        if (m_board->ReleaseGeneration() != generation) {
            generation = m_board->ReleaseGeneration();
            // Each held answer was counted with NoteHeld(1); taking the same number off, -3 for
            // three answers, keeps the board's count right. The end of the thread does this too
            // for those still held.
            m_board->NoteHeld(-held.size());
            for (const EmulatorOutput &output : held)
                outbox.PushReleased(output);
            held.clear();
        }
        EmulatorOutput unprompted;
        if (m_board->TakeUnprompted(unprompted.bytes))
            outbox.Push(unprompted);
        // Take stops behind an answer with a stream, and the stream is written to its end here
        // before Take is called again, so later answers cannot get in between its parts.
        for (const EmulatorOutbox::Send &send : outbox.Take()) {
            if (!send.bytes.isEmpty())
                WriteAll(send.bytes);
            // A long answer goes out whole; a serial line cannot be dropped at its end.
            for (QByteArray part; send.stream && !(part = send.stream->Next(STREAM_CHUNK)).isEmpty();)
                WriteAll(part);
        }
        pollfd slot {m_master, POLLIN, 0};
        const int ready = ::poll(&slot, 1, POLL_MS);
        if (ready <= 0 || !(slot.revents & POLLIN)) {
            // The silence counts only while a packet is partly read; an idle session may wait for
            // input without limit.
            if (!session.IsIdle()
                && std::chrono::steady_clock::now() - lastInput > std::chrono::milliseconds(STALL_RESET_MS))
                session.Reset();
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(m_master, buffer, sizeof(buffer));
        if (got <= 0)
            continue;
        lastInput = std::chrono::steady_clock::now();
        beating = false; // the host has moved on
        const QList<EmulatorOutput> outputs = session.Feed(QByteArray(buffer, int(got)));
        for (const EmulatorOutput &output : outputs) {
            if (output.beat) {
                beating = true;
                // Already past, so the first heartbeat goes out at the start of the next round and
                // the others follow BEAT_MS apart.
                nextBeat = lastInput;
            }
            // A serial line cannot be dropped: a drop is silence here.
            if (output.hold) {
                held.append(output);
                m_board->NoteHeld(1);
            } else {
                outbox.Push(output);
            }
        }
    }
    m_board->NoteHeld(-held.size());
}
