// The TCP connection back-end: every request unit gets a connection of its own.

#include "comm/CommBackendApi.h"
#include "comm/TbxProtocol.h"

#include <QNetworkProxy>
#include <QString>
#include <QTcpSocket>

#include <sys/socket.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <mutex>

#define LINK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int OPEN_WAIT_MS = 5000;
constexpr int CONNECT_WAIT_MS = 1500;
constexpr int READ_WAIT_MS = 50000;
constexpr int WRITE_WAIT_MS = 1000;
constexpr int DISCONNECT_WAIT_MS = 1000;

// A read missing at least this many bytes takes them from the descriptor straight into the
// caller's buffer once the socket's own buffer is empty, instead of through that buffer.
constexpr qint64 DIRECT_READ_BYTES = 64 * 1024;

// One connection handed out as a handle: the socket and the waits of its request.
struct Connection {
    QTcpSocket *socket = nullptr;
    int readWaitMs = READ_WAIT_MS;
    int writeWaitMs = WRITE_WAIT_MS;
};

std::mutex g_connectionMutex; // socket creation; also guards the target
std::mutex g_textMutex;       // connection and error texts
QString g_host;
qint32 g_port = 0;
QString g_connectionText;
QString g_errorText;

void SetError(const QString &text)
{
    std::lock_guard<std::mutex> lock(g_textMutex);
    g_errorText = text;
}

QTcpSocket *NewSocket()
{
    auto *socket = new QTcpSocket();
    socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy, QString(), 0, QString(), QString()));
    return socket;
}

Connection *FromHandle(quint64 handle) { return reinterpret_cast<Connection *>(quintptr(handle)); }

// Runs transfer, one non-blocking receive or send on the descriptor, until it moves bytes, waiting
// up to ms in all for the descriptor to be ready for events. What it moved; 0 when nothing could
// move in time; broken when the connection has failed.
template <typename Transfer>
qint64 TransferWithin(int fd, short events, int ms, qint64 broken, Transfer transfer)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const ssize_t moved = transfer();
        if (moved >= 0)
            return moved;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return broken;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return 0;
        pollfd slot {fd, events, 0};
        const int ready = ::poll(&slot, 1, int(qMin<qint64>(left, INT_MAX)));
        if (ready == 0 || (ready < 0 && errno != EINTR))
            return 0;
        // Ready, closed or failed: the next transfer tells which.
    }
}

// Waits up to ms for bytes on the descriptor and reads once what is there, up to length. The
// bytes read; 0 when none arrived in time, at the end of the stream, or on a socket error.
qint64 ReadDescriptor(int fd, char *bytes, qint64 length, int ms)
{
    return TransferWithin(fd, POLLIN, ms, 0, [=] { return ::recv(fd, bytes, size_t(length), MSG_DONTWAIT); });
}

// Waits up to ms for room on the descriptor and sends once what it takes, up to length. The bytes
// sent; 0 when none could go in time; -1 when the connection has failed.
qint64 WriteDescriptor(int fd, const char *bytes, qint64 length, int ms)
{
    return TransferWithin(fd, POLLOUT, ms, -1,
                          [=] { return ::send(fd, bytes, size_t(length), MSG_DONTWAIT | MSG_NOSIGNAL); });
}

} // namespace

LINK_EXPORT QString GetName() { return QString::fromLatin1(TbxProtocol::BACKEND_NETWORK); }

LINK_EXPORT int OpenWithParam(const QString &host, unsigned int port)
{
    {
        std::lock_guard<std::mutex> lock(g_connectionMutex);
        g_host = host;
        g_port = qint32(port);
    }
    QTcpSocket *socket = NewSocket();
    socket->connectToHost(host, quint16(port & 0xFFFFu), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    const bool connected = socket->waitForConnected(OPEN_WAIT_MS);
    if (!connected)
        SetError(QStringLiteral("Failed to connect network! socket: %1").arg(int(socket->error())));
    socket->abort();
    socket->close();
    delete socket;
    {
        std::lock_guard<std::mutex> lock(g_textMutex);
        g_connectionText = QStringLiteral("%1(%2)").arg(host).arg(port);
    }
    return connected ? 1 : 0;
}

LINK_EXPORT quint64 CreateConnection(unsigned int allowance)
{
    std::lock_guard<std::mutex> lock(g_connectionMutex);
    QTcpSocket *socket = NewSocket();
    socket->connectToHost(g_host, quint16(quint32(g_port) & 0xFFFFu), QIODevice::ReadWrite,
                          QAbstractSocket::AnyIPProtocol);
    if (!socket->waitForConnected(CommBackendApi::EffectiveWaitMs(allowance, CONNECT_WAIT_MS))) {
        SetError(QStringLiteral("Failed to connect network!"));
        delete socket;
        return 0;
    }
    // Small reads take at most this much into the socket's buffer: the rest of a large package
    // stays for a direct read.
    socket->setReadBufferSize(DIRECT_READ_BYTES);
    auto *connection = new Connection;
    connection->socket = socket;
    connection->readWaitMs = CommBackendApi::EffectiveWaitMs(allowance, READ_WAIT_MS);
    connection->writeWaitMs = CommBackendApi::EffectiveWaitMs(allowance, WRITE_WAIT_MS);
    return quint64(quintptr(connection));
}

LINK_EXPORT int Read(quint64 handle, unsigned char *buffer, qint64 length)
{
    Connection *connection = FromHandle(handle);
    if (!connection || !buffer || length <= 0)
        return 0;
    QTcpSocket *socket = connection->socket;
    const qint64 wanted = qMin<qint64>(length, INT_MAX);
    qint64 total = 0;
    if (socket->bytesAvailable() > 0) {
        const qint64 got = socket->read(reinterpret_cast<char *>(buffer), wanted);
        if (got < 0)
            return -1;
        total = got;
    }
    if (total < wanted && wanted - total >= DIRECT_READ_BYTES && socket->state() == QAbstractSocket::ConnectedState
        && socket->socketDescriptor() >= 0) {
        // The socket's buffer is empty here: nothing read from the descriptor can overtake it.
        total += ReadDescriptor(int(socket->socketDescriptor()), reinterpret_cast<char *>(buffer) + total,
                                wanted - total, connection->readWaitMs);
    } else if (total < wanted) {
        const bool arrived = socket->waitForReadyRead(connection->readWaitMs);
        if (arrived || socket->bytesAvailable() > 0) {
            const qint64 got = socket->read(reinterpret_cast<char *>(buffer) + total, wanted - total);
            if (got > 0)
                total += got;
            else if (got < 0 && total == 0)
                return -1;
        }
    }
    return int(total);
}

LINK_EXPORT qint64 Write(quint64 handle, const unsigned char *bytes, qint64 length)
{
    Connection *connection = FromHandle(handle);
    if (!connection || !bytes || length <= 0)
        return 0;
    QTcpSocket *socket = connection->socket;
    if (socket->state() != QAbstractSocket::ConnectedState || socket->socketDescriptor() < 0)
        return -1;
    // Straight to the descriptor, never into the socket's own buffer, which only a wait on the
    // socket would drain: the count says what the connection has taken.
    return WriteDescriptor(int(socket->socketDescriptor()), reinterpret_cast<const char *>(bytes), length,
                           connection->writeWaitMs);
}

LINK_EXPORT qint64 ReleaseConnection(quint64 handle)
{
    Connection *connection = FromHandle(handle);
    if (!connection)
        return 0;
    QTcpSocket *socket = connection->socket;
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->waitForDisconnected(DISCONNECT_WAIT_MS);
    socket->close();
    delete socket;
    delete connection;
    return 1;
}

LINK_EXPORT int Close() { return 1; }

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
