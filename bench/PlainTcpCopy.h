#pragma once

#include <QtGlobal>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// The reference for the board link: bare TCP exchanges on 127.0.0.1 with no framing, no
// checksums and no Qt. A client sends a number of bytes, the server reads them all and answers
// with a number of bytes, and the client reads those; the server runs in a thread of its own
// and serves one connection at a time.
class PlainTcpCopy
{
public:
    PlainTcpCopy();
    ~PlainTcpCopy();

    bool Start();
    void Stop();

    // One exchange. A fresh connection is opened when asked for (and closed afterwards),
    // else the open one is kept for the next exchange. False with LastError on failure.
    bool Exchange(quint32 requestBytes, quint32 replyBytes, bool freshConnection = false);
    const std::string &LastError() const { return m_error; }

private:
    PlainTcpCopy(const PlainTcpCopy &) = delete;
    PlainTcpCopy &operator=(const PlainTcpCopy &) = delete;

    void Serve();
    bool Connect();
    void Disconnect();
    bool Fail(const char *what);

    int m_listen = -1;
    quint16 m_port = 0;
    int m_client = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::vector<char> m_send;
    std::vector<char> m_receive;
    std::string m_error;
};
