#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "EmulatorOutbox.h"

class BoardEmulator;
class EmulatorSession;
class EmulatorStream;

// The TCP transport of the emulated board: listens on 127.0.0.1 and runs one
// session per connection, in a thread of its own.
class EmulatorTcpServer
{
public:
    explicit EmulatorTcpServer(BoardEmulator *board);
    ~EmulatorTcpServer();

    // Port 0 picks a free port. False when the port cannot be bound.
    bool Start(quint16 port = 0);
    void Stop();
    quint16 Port() const;
    // Sends every reply kept while the board holds its replies.
    void ReleaseHeld();

private:
    EmulatorTcpServer(const EmulatorTcpServer &) = delete;
    EmulatorTcpServer &operator=(const EmulatorTcpServer &) = delete;

    struct Client {
        int fd = -1;
        std::unique_ptr<EmulatorSession> session;
        QList<EmulatorOutput> held;
        EmulatorOutbox outbox;
        bool beating = false;
        std::chrono::steady_clock::time_point nextBeat;
        // The answer being streamed: the part made and not yet sent, and the stream behind it.
        std::shared_ptr<EmulatorStream> stream;
        QByteArray pending;
        qint64 pendingSent = 0;
    };

    void Loop();
    void Accept();
    // False when the client is gone (closed or dropped).
    bool Serve(Client &client);
    // Sends the heartbeats and the delayed answers that are due; false when the client is gone.
    bool Beat(Client &client);
    bool Flush(Client &client);
    // Sends what the socket takes of the streamed answer without waiting; false when the client is gone.
    bool Drain(Client &client);
    bool SendAll(int fd, const QByteArray &bytes);
    void CloseClient(Client &client);

    BoardEmulator *m_board = nullptr;
    int m_listen = -1;
    quint16 m_port = 0;
    std::vector<Client> m_clients;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};
