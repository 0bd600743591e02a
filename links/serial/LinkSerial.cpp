// The serial (UART) connection back-end on a small termios layer: one port per
// process, raw 8N1 at 115200 baud without flow control.

#include "comm/CommBackendApi.h"
#include "comm/TbxProtocol.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#define LINK_VISIBLE __attribute__((visibility("default")))
#define LINK_EXPORT extern "C" LINK_VISIBLE

namespace {

using Clock = std::chrono::steady_clock;

constexpr int NAME_LIMIT = 15;
constexpr int READ_BUDGET_MS = 5000;
constexpr int WRITE_BUDGET_MS = 5000;
constexpr int STOP_WAIT_STEPS = 1001;
constexpr qint64 BYTES_PER_MS = 11;

std::mutex g_portMutex; // the port: open, read, write and close
std::mutex g_textMutex; // connection and error texts
int g_fd = -1;
std::atomic<bool> g_open{false};
std::atomic<unsigned> g_allowance{0};
std::atomic<int> g_stopRequest{0};
QString g_connectionText;
QString g_errorText;

void SetError(const QString &text)
{
    std::lock_guard<std::mutex> lock(g_textMutex);
    g_errorText = text;
}

int RemainingMs(Clock::time_point start, int budgetMs)
{
    const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    return used >= budgetMs ? 0 : int(budgetMs - used);
}

void PauseAfterError() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// The time a transfer may take: the standard wait (or the request's shorter
// allowance) plus the time its bytes take on the line at 115200 baud, about
// 11 bytes a millisecond; and the standard wait again as the longest pause
// between two pieces, so that a silent line fails as soon as a short transfer would.
struct TransferClock {
    Clock::time_point start = Clock::now();
    Clock::time_point progress = start;
    int totalMs = 0;
    int pauseMs = 0;

    TransferClock(int standardMs, qint64 bytes)
    {
        pauseMs = CommBackendApi::EffectiveWaitMs(g_allowance.load(), standardMs);
        const qint64 lineMs = qMin<qint64>(bytes, INT_MAX) / BYTES_PER_MS;
        totalMs = int(qMin<qint64>(pauseMs + lineMs, INT_MAX));
    }
    int RemainingMs() const { return qMin(::RemainingMs(start, totalMs), ::RemainingMs(progress, pauseMs)); }
    void Progress() { progress = Clock::now(); }
};

bool IsPath(const QString &name) { return name.startsWith(QLatin1Char('/')); }

// "ttyUSB0" names /dev/ttyUSB0; a path (such as /dev/pts/3) is taken as it is.
QString DevicePath(const QString &name)
{
    if (IsPath(name))
        return name;
    return QStringLiteral("/dev/") + name;
}

void ConfigurePort(int fd)
{
    termios tio {};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    tcsetattr(fd, TCSANOW, &tio);
}

} // namespace

LINK_EXPORT QString GetName() { return QString::fromLatin1(TbxProtocol::BACKEND_SERIAL_PORT); }

LINK_EXPORT int OpenWithParam(const QString &name, unsigned int number)
{
    Q_UNUSED(number)
    if (name.isEmpty() || (!IsPath(name) && name.size() > NAME_LIMIT))
        return 0;
    const QByteArray path = QFile::encodeName(DevicePath(name));
    if (path.size() >= PATH_MAX)
        return 0;

    std::lock_guard<std::mutex> lock(g_portMutex);
    {
        std::lock_guard<std::mutex> textLock(g_textMutex);
        g_connectionText = name;
    }
    if (g_open.load()) {
        ioctl(g_fd, TIOCNXCL); // the exclusive flag outlives our handle otherwise
        ::close(g_fd);
        g_fd = -1;
        g_open.store(false);
    }
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetError(QStringLiteral("Can not connect to the Serial Port! It may be in use or not exist."));
        return 0;
    }
    ioctl(fd, TIOCEXCL); // no sharing
    termios current {};
    if (tcgetattr(fd, &current) != 0) {
        SetError(QStringLiteral("Failed to GetCommState."));
        ::close(fd);
        return 0;
    }
    ConfigurePort(fd);
    g_fd = fd;
    g_open.store(true);
    return 1;
}

LINK_EXPORT quint64 CreateConnection(unsigned int allowance)
{
    g_allowance.store(allowance);
    return 1;
}

LINK_EXPORT int Read(quint64 handle, unsigned char *buffer, qint64 length)
{
    Q_UNUSED(handle)
    std::lock_guard<std::mutex> lock(g_portMutex);
    if (length <= 0 || !buffer)
        return 0;
    const qint64 wanted = qMin<qint64>(length, INT_MAX);
    if (!g_open.load()) {
        SetError(QStringLiteral("Failed to ClearCommError. "));
        return 0;
    }
    TransferClock clock(READ_BUDGET_MS, wanted);
    qint64 total = 0;
    for (;;) {
        const int remaining = clock.RemainingMs();
        if (remaining <= 0)
            return 0; // bytes received so far are discarded
        pollfd slot {g_fd, POLLIN, 0};
        const int ready = ::poll(&slot, 1, remaining);
        if (ready < 0) {
            if (errno != EINTR) {
                SetError(QStringLiteral("Failed to WaitForSingleObject. "));
                PauseAfterError();
            }
            continue;
        }
        if (ready == 0) {
            SetError(QStringLiteral("ReadFile Time Out. "));
            continue;
        }
        if (!(slot.revents & POLLIN)) {
            SetError(QStringLiteral("Failed to ReadFile. "));
            PauseAfterError();
            continue;
        }
        const ssize_t got = ::read(g_fd, buffer + total, size_t(wanted - total));
        if (got > 0) {
            total += got;
            if (total == wanted)
                return int(total);
            clock.Progress();
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        SetError(QStringLiteral("Failed to ReadFile. "));
        PauseAfterError();
    }
}

LINK_EXPORT qint64 Write(quint64 handle, const unsigned char *bytes, qint64 length)
{
    Q_UNUSED(handle)
    std::lock_guard<std::mutex> lock(g_portMutex);
    if (!g_open.load()) {
        SetError(QStringLiteral("Failed to ClearCommError."));
        return -1;
    }
    // Whatever the port still holds in either direction is discarded first.
    if (tcflush(g_fd, TCIOFLUSH) != 0) {
        SetError(QStringLiteral("Failed to PurgeComm."));
        return -1;
    }
    if (length <= 0 || !bytes)
        return 0;
    TransferClock clock(WRITE_BUDGET_MS, length);
    qint64 written = 0;
    while (written < length) {
        const int remaining = clock.RemainingMs();
        if (remaining <= 0)
            break;
        pollfd slot {g_fd, POLLOUT, 0};
        const int ready = ::poll(&slot, 1, remaining);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || !(slot.revents & POLLOUT))
            break;
        const ssize_t sent = ::write(g_fd, bytes + written, size_t(length - written));
        if (sent > 0) {
            written += sent;
            clock.Progress();
        } else if (sent < 0 && errno != EAGAIN && errno != EINTR)
            break;
    }
    return written;
}

LINK_EXPORT qint64 ReleaseConnection(quint64 handle)
{
    Q_UNUSED(handle)
    return 1;
}

LINK_EXPORT int Close()
{
    std::lock_guard<std::mutex> lock(g_portMutex);
    if (!g_open.load())
        return 1;
    // A device that has gone away cannot be purged; the port is closed all the same.
    tcflush(g_fd, TCIOFLUSH);
    // Give up exclusive use first: Linux keeps the flag while any other handle is open,
    // and a later open by a non-root user would fail with EBUSY.
    ioctl(g_fd, TIOCNXCL);
    const bool closed = ::close(g_fd) == 0 || errno == EINTR;
    // The descriptor is released whatever close reports: it is never closed twice.
    g_fd = -1;
    g_open.store(false);
    return closed ? 1 : 0;
}

LINK_EXPORT QString GetConnectionString()
{
    std::lock_guard<std::mutex> lock(g_textMutex);
    return g_connectionText;
}

LINK_EXPORT QString GetErrorString()
{
    std::lock_guard<std::mutex> lock(g_textMutex);
    return g_errorText;
}

// Asks a running transfer to stop and waits about one second for it.
LINK_EXPORT void StopComm()
{
    g_stopRequest.store(1);
    for (int step = 0; step < STOP_WAIT_STEPS && g_stopRequest.load() != 0; ++step)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The library's class: empty, without members or callers.
class LINK_VISIBLE LinkSerial
{
public:
    LinkSerial();
};

LinkSerial::LinkSerial() = default;
