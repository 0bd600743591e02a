#include "PlainTcpCopy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int ACCEPT_POLL_MS = 50;
constexpr size_t HEADER_BYTES = 8;

bool SendAll(int fd, const char *bytes, size_t length)
{
    size_t sent = 0;
    while (sent < length) {
        const ssize_t n = ::send(fd, bytes + sent, length - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

bool ReceiveAll(int fd, char *bytes, size_t length)
{
    size_t received = 0;
    while (received < length) {
        const ssize_t n = ::recv(fd, bytes + received, length - received, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        received += size_t(n);
    }
    return true;
}

void PutU32(char *at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = char((value >> (8 * i)) & 0xFF);
}

quint32 GetU32(const char *at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value |= quint32(quint8(at[i])) << (8 * i);
    return value;
}

} // namespace

PlainTcpCopy::PlainTcpCopy() = default;

PlainTcpCopy::~PlainTcpCopy() { Stop(); }

bool PlainTcpCopy::Fail(const char *what)
{
    m_error = std::string(what) + ": " + std::strerror(errno);
    Disconnect();
    return false;
}

bool PlainTcpCopy::Start()
{
    if (m_listen >= 0)
        return true;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Fail("socket");
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        return Fail("listen");
    }
    m_listen = fd;
    m_port = ntohs(address.sin_port);
    m_stop.store(false);
    m_thread = std::thread(&PlainTcpCopy::Serve, this);
    return true;
}

void PlainTcpCopy::Stop()
{
    Disconnect();
    if (m_thread.joinable()) {
        m_stop.store(true);
        m_thread.join();
    }
    if (m_listen >= 0)
        ::close(m_listen);
    m_listen = -1;
}

bool PlainTcpCopy::Connect()
{
    if (m_client >= 0)
        return true;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Fail("socket");
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_port);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return Fail("connect");
    }
    m_client = fd;
    return true;
}

void PlainTcpCopy::Disconnect()
{
    if (m_client >= 0)
        ::close(m_client);
    m_client = -1;
}

bool PlainTcpCopy::Exchange(quint32 requestBytes, quint32 replyBytes, bool freshConnection)
{
    if (m_listen < 0) {
        m_error = "not started";
        return false;
    }
    if (freshConnection)
        Disconnect();
    if (!Connect())
        return false;
    // The sizes travel in front of the request, in the same write.
    const size_t total = HEADER_BYTES + requestBytes;
    if (m_send.size() < total)
        m_send.resize(total, char(0x5A));
    PutU32(m_send.data(), requestBytes);
    PutU32(m_send.data() + 4, replyBytes);
    if (m_receive.size() < replyBytes)
        m_receive.resize(replyBytes);
    if (!SendAll(m_client, m_send.data(), total))
        return Fail("send");
    if (!ReceiveAll(m_client, m_receive.data(), replyBytes))
        return Fail("receive");
    if (freshConnection)
        Disconnect();
    return true;
}

void PlainTcpCopy::Serve()
{
    std::vector<char> request;
    std::vector<char> reply;
    while (!m_stop.load()) {
        pollfd slot {m_listen, POLLIN, 0};
        if (::poll(&slot, 1, ACCEPT_POLL_MS) <= 0)
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        for (;;) {
            char header[HEADER_BYTES];
            if (!ReceiveAll(fd, header, HEADER_BYTES))
                break;
            const quint32 requestBytes = GetU32(header);
            const quint32 replyBytes = GetU32(header + 4);
            if (request.size() < requestBytes)
                request.resize(requestBytes);
            if (reply.size() < replyBytes)
                reply.resize(replyBytes, char(0xA5));
            if (!ReceiveAll(fd, request.data(), requestBytes) || !SendAll(fd, reply.data(), replyBytes))
                break;
        }
        ::close(fd);
    }
}
