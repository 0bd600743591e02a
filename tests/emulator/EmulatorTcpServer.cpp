/*
 * Serves the emulated board over TCP from one thread. Each pass of Loop moves released replies to
 * the outboxes, flushes what is due, polls the sockets, feeds received bytes to the client's
 * session and queues its answers. Replies marked as held stay with the client until the board's
 * release generation changes, and a streamed answer goes out in chunks as the socket takes them.
 * The client list has no lock: only the loop thread touches it while it runs, and Stop joins that
 * thread before closing the clients.
 */
#include "EmulatorTcpServer.h"

#include "BoardEmulator.h"
#include "EmulatorSession.h"
#include "EmulatorStream.h"

#include <cerrno>
#include <chrono>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Also the longest an idle loop sleeps, so a due answer, a release or a stop request is noticed
// about 10 ms late at worst.
constexpr int POLL_MS = 10;
// Counted from the start of one SendAll, not from the last byte that went; the other clients wait
// meanwhile.
constexpr int SEND_WAIT_MS = 5000;
constexpr int BEAT_MS = 20;
constexpr int STREAM_CHUNK = 256 * 1024;
const QByteArray HEARTBEAT(1, char(0xC0));

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

} // namespace

EmulatorTcpServer::EmulatorTcpServer(BoardEmulator *board)
    : m_board(board)
{
}

EmulatorTcpServer::~EmulatorTcpServer() { Stop(); }

bool EmulatorTcpServer::Start(quint16 port)
{
    // A second Start keeps the running server and its port, whatever port is asked for.
    if (m_listen >= 0)
        return true;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int on = 1;
    // Lets the port be bound again while connections of an earlier run are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof(address);
    // getsockname reads back the port really bound, which is how port 0 turns into a usable
    // number.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 || ::listen(fd, 64) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        return false;
    }
    // Accept calls accept4 until it fails; on a blocking socket the last call would stall the
    // loop.
    SetNonBlocking(fd);
    m_listen = fd;
    m_port = ntohs(address.sin_port);
    m_stop.store(false);
    m_thread = std::thread(&EmulatorTcpServer::Loop, this);
    return true;
}

// Can be called again, and the destructor does so. Closing a client may still report to the board,
// so the board has to outlive the server.
void EmulatorTcpServer::Stop()
{
    if (m_thread.joinable()) {
        m_stop.store(true);
        m_thread.join();
    }
    for (Client &client : m_clients)
        CloseClient(client);
    m_clients.clear();
    if (m_listen >= 0)
        ::close(m_listen);
    m_listen = -1;
    m_port = 0;
}

quint16 EmulatorTcpServer::Port() const { return m_port; }

// Nothing is sent from the calling thread: the loop does it once it sees a new release generation.
void EmulatorTcpServer::ReleaseHeld() { m_board->ReleaseHeld(); }

bool EmulatorTcpServer::SendAll(int fd, const QByteArray &bytes)
{
    qint64 sent = 0;
    const auto start = std::chrono::steady_clock::now();
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a connection closed by the host into an error here; a SIGPIPE would
        // end the process.
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(SEND_WAIT_MS))
            return false;
        pollfd slot {fd, POLLOUT, 0};
        ::poll(&slot, 1, POLL_MS);
    }
    return true;
}

// The entry stays in the list with fd -1 until Loop sorts it out, so positions do not shift during
// a pass. Replies still held are taken off the board's count.
void EmulatorTcpServer::CloseClient(Client &client)
{
    if (client.fd >= 0) {
        ::shutdown(client.fd, SHUT_RDWR);
        ::close(client.fd);
    }
    client.fd = -1;
    client.stream.reset();
    client.pending.clear();
    if (!client.held.isEmpty())
        m_board->NoteHeld(-client.held.size());
    client.held.clear();
}

void EmulatorTcpServer::Accept()
{
    for (;;) {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        Client client;
        client.fd = fd;
        client.session = std::make_unique<EmulatorSession>(m_board, false);
        // A connection its host has closed already (a probe of the link) is no one's to answer.
        char peek = 0;
        EmulatorOutput unprompted;
        // A peek of 0 means the host has closed; -1 is just an open connection with no data yet.
        // The peeked byte stays in the socket for Serve, and the board is asked only for a live
        // connection.
        if (::recv(fd, &peek, 1, MSG_PEEK | MSG_DONTWAIT) != 0 && m_board->TakeUnprompted(unprompted.bytes))
            client.outbox.Push(unprompted);
        m_clients.push_back(std::move(client));
    }
}

bool EmulatorTcpServer::Serve(Client &client)
{
    char buffer[65536];
    const ssize_t got = ::recv(client.fd, buffer, sizeof(buffer), 0);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
        return false;
    if (got < 0)
        return true;
    const QList<EmulatorOutput> outputs = client.session->Feed(QByteArray(buffer, int(got)));
    for (const EmulatorOutput &output : outputs) {
        if (output.beat) {
            client.beating = true;
            client.nextBeat = std::chrono::steady_clock::now();
        }
        if (output.hold) {
            // Held replies bypass the outbox, so later answers that are not held overtake them.
            client.held.append(output);
            m_board->NoteHeld(1);
            continue;
        }
        client.outbox.Push(output);
    }
    return Flush(client);
}

bool EmulatorTcpServer::Flush(Client &client)
{
    // While a stream runs the outbox is left alone, so no queued answer lands in the middle of the
    // streamed bytes.
    if (client.stream)
        return Drain(client);
    for (const EmulatorOutbox::Send &send : client.outbox.Take()) {
        if (!send.bytes.isEmpty() && !SendAll(client.fd, send.bytes))
            return false;
        // Checked after the bytes, so a dropping answer still sends what it has before the
        // connection closes.
        if (send.drop)
            return false;
        if (send.stream) {
            client.stream = send.stream;
            return Drain(client);
        }
    }
    return true;
}

bool EmulatorTcpServer::Drain(Client &client)
{
    while (client.stream) {
        if (client.pending.isEmpty()) {
            // A new chunk is made only when the last one has gone completely, which keeps at most
            // 256 KiB waiting per client.
            client.pending = client.stream->Next(STREAM_CHUNK);
            client.pendingSent = 0;
            if (client.pending.isEmpty()) {
                const bool drop = client.stream->DropAtEnd();
                client.stream.reset();
                return !drop;
            }
        }
        const ssize_t n = ::send(client.fd, client.pending.constData() + client.pendingSent,
                                 size_t(client.pending.size() - client.pendingSent), MSG_NOSIGNAL);
        if (n > 0) {
            client.pendingSent += n;
            if (client.pendingSent == client.pending.size())
                client.pending.clear();
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        return true; // the socket is full: the rest goes once the host has read some
    }
    return true;
}

// Runs for each open client in each pass, beating or not, as it also flushes what has become due.
bool EmulatorTcpServer::Beat(Client &client)
{
    const auto now = std::chrono::steady_clock::now();
    if (!Flush(client))
        return false;
    if (!client.beating || now < client.nextBeat)
        return true;
    // Counted from now and not from the missed time, so a late pass sends one heartbeat and no
    // burst.
    client.nextBeat = now + std::chrono::milliseconds(BEAT_MS);
    return SendAll(client.fd, HEARTBEAT);
}

void EmulatorTcpServer::Loop()
{
    quint64 generation = m_board->ReleaseGeneration();
    while (!m_stop.load()) {
        if (m_board->ReleaseGeneration() != generation) {
            generation = m_board->ReleaseGeneration();
            // Sent by the flush below, in order behind what the outbox already has.
            for (Client &client : m_clients) {
                m_board->NoteHeld(-client.held.size());
                for (const EmulatorOutput &output : client.held)
                    client.outbox.PushReleased(output);
                client.held.clear();
            }
        }
        for (Client &client : m_clients) {
            if (client.fd >= 0 && !Beat(client))
                CloseClient(client);
        }
        // Slot 0 is the listener and slot i belongs to client i - 1, so the list must keep its
        // order until the results are read. poll skips entries with fd -1.
        std::vector<pollfd> slots;
        slots.push_back(pollfd {m_listen, POLLIN, 0});
        for (const Client &client : m_clients)
            slots.push_back(pollfd {client.fd, short(POLLIN | (client.stream ? POLLOUT : 0)), 0});
        if (::poll(slots.data(), nfds_t(slots.size()), POLL_MS) <= 0)
            continue;
        for (size_t i = 1; i < slots.size(); ++i) {
            Client &client = m_clients[i - 1];
            if (client.fd >= 0 && (slots[i].revents & (POLLIN | POLLHUP | POLLERR)) && !Serve(client))
                CloseClient(client);
        }
        std::vector<Client> open;
        for (Client &client : m_clients) {
            if (client.fd >= 0)
                open.push_back(std::move(client));
        }
        m_clients.swap(open);
        // Accepting comes last, since a client added earlier would have no slot in this pass.
        if (slots[0].revents & POLLIN)
            Accept();
    }
}
