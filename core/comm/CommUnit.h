#pragma once

#include "OrbBuffer.h"
#include "OrbLogLevel.h"

#include <QString>

#include <atomic>

class CommInterface;
class CommRequest;

// Executes one queued request from connection to result (internal to the communicator).
class CommUnit
{
public:
    CommUnit(CommInterface *backend, CommRequest *request);
    virtual ~CommUnit();

    void Run();

    CommRequest *GetRequest() const;
    bool IsFinished() const;

    // The most packages an open-ended reply may announce, and the largest
    // package such a reply may carry.
    static constexpr quint32 MAX_PACKAGE_COUNT = 65536;
    static constexpr quint32 MAX_PACKAGE_BYTES = 256u * 1024u * 1024u;
    // The request's time limit when its send interval does not give one.
    static constexpr int DEFAULT_TIME_LIMIT_MS = 30000;

private:
    CommUnit(const CommUnit &) = delete;
    CommUnit &operator=(const CommUnit &) = delete;

    int Execute();
    bool Send(int &result);
    bool SendSerial();
    int SendFrames();
    bool ReadStatus(quint32 &count);
    bool ReadSerialStatus();
    int ReceivePackages(quint32 count);
    bool ReceiveSerialPackage();
    bool WritePacket(const char *failureText);
    bool CheckChecksum(const OrbBuffer<unsigned char> &package, const QString &prefix);
    void LogNothingRead(const QString &prefix);
    void Log(const QString &text, OrbLogLevel level);
    void LogBuilt(quint64 total, quint32 operation);
    quint32 MaxPackageBytes() const;
    int TimeLimitMs() const;
    bool IsSerialPort() const;

    CommInterface *m_backend = nullptr;
    CommRequest *m_request = nullptr;
    OrbBuffer<unsigned char> m_packet;
    std::atomic<bool> m_finished{false};
    quint64 m_handle = 0;
    QString m_prefix;      // P
    QString m_replyPrefix; // R
};
