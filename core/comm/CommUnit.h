#pragma once

#include "CommPacketBuilder.h"
#include "comm/CommRequest.h"

#include "OrbBuffer.h"
#include "OrbLogLevel.h"

#include <QString>

#include <atomic>

class CommInterface;

// Executes one queued request from connection to result (internal to the communicator).
class CommUnit
{
public:
    // identity: the tag and the loaded table's names as the communicator had them when the
    // unit was made; the unit never reads the table itself.
    CommUnit(CommInterface *backend, CommRequest *request, const CommPacketBuilder::Identity &identity);
    virtual ~CommUnit();

    void Run();

    CommRequest *GetRequest() const;
    bool IsFinished() const;

    // The most packages an open-ended reply may announce, and the largest
    // package such a reply may carry.
    static constexpr quint32 MAX_PACKAGE_COUNT = 65536;
    static constexpr quint32 MAX_PACKAGE_BYTES = 256u * 1024u * 1024u;

private:
    CommUnit(const CommUnit &) = delete;
    CommUnit &operator=(const CommUnit &) = delete;

    // Sets the request's result and marks the unit finished: its last touch of the unit.
    void Finish(CommRequest::Result result);
    int Execute();
    bool Send(int &result);
    bool SendSerial();
    int SendFrames();
    bool ReadStatus(quint32 &count);
    bool ReadSerialStatus();
    int ReceivePackages(quint32 count);
    bool ReceiveSerialPackage();
    bool WritePacket(const char *failureText);
    // A new package of length bytes for ReadPackage, null when it cannot be allocated.
    OrbBuffer<unsigned char> *AddPackage(quint32 length);
    // Reads a package's bytes with one ReadData, summing them as they arrive when asked to.
    // The ReadData result.
    qint64 ReadPackage(OrbBuffer<unsigned char> &package, bool summing, quint32 &sum);
    // Reads the package's sum and compares it with the sum of its bytes.
    bool CheckChecksum(quint32 calculated, const QString &prefix);
    void LogNothingRead(const QString &prefix);
    void Log(const QString &text, OrbLogLevel level);
    void LogBuilt(quint64 total, quint32 operation);
    quint32 MaxPackageBytes() const;
    bool IsSerialPort() const;

    CommInterface *m_backend = nullptr;
    CommRequest *m_request = nullptr;
    const CommPacketBuilder::Identity m_identity;
    OrbBuffer<unsigned char> m_packet;
    std::atomic<bool> m_finished{false};
    // The network back-end writes into a read's buffer only the bytes it reports: its packages
    // are not zeroed beforehand, ReadPackage zeroes what a short read left. Other back-ends may
    // leave bytes there that they discard (the serial port): their packages are zeroed when made.
    bool m_fillPackages = false;
    quint64 m_handle = 0;
    QString m_prefix;      // P
    QString m_replyPrefix; // R
};
