#pragma once

#include "EmulatorCommandHandler.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <mutex>

// How a capture answer goes wrong.
struct EmulatorCaptureFaults {
    int packageCount = -1; // the count announced; -1: what the request asks for
    int failAfter = -1;    // the connection drops after this many packages
    int stallAfter = -1;   // nothing more comes after this many packages; the connection stays
    int pauseBefore = -1;  // the board works this long before the package of this index
    int pauseMs = 0;
};

// A capture command: the board announces a count of data packages (status 0xD0) and sends them,
// each made when the connection has taken the one before.
class EmulatorCaptureHandler : public EmulatorCommandHandler
{
public:
    void SetFaults(const EmulatorCaptureFaults &faults);
    // Packages the board sends for each frame asked for (a stitch capture sends several).
    void SetPackagesPerFrame(quint32 count);

    EmulatorOutput Answer(const EmulatorPacket &packet) final;

protected:
    struct Plan {
        int status = -1; // an error status in place of the packages; -1: the packages
        quint32 count = 0;
        std::function<QByteArray(quint32 index)> make;
    };

    // What the request asks for, from the handler's settings as they are now (taken under the lock;
    // the plan must not refer to settings that may change later).
    virtual Plan MakePlan(const EmulatorPacket &packet) const = 0;
    // Whether each package is followed by its byte sum (the request reads it).
    virtual bool PackageSums() const { return true; }

    static quint32 ParamU32(const EmulatorPacket &packet, int offset);
    // The packages the answers carry in turn (package k is package k modulo their number).
    void SetPackages(const QList<QByteArray> &packages);
    // count packages taken in turn; none without packages (the board kept the capture).
    Plan Cycle(quint32 count) const;
    static Plan Cycle(quint32 count, const QList<QByteArray> &packages);

    mutable std::mutex m_mutex;
    quint32 m_perFrame = 1;

private:
    EmulatorCaptureFaults m_faults;
    QList<QByteArray> m_packages;
};
