#pragma once

#include "EmulatorCaptureHandler.h"

#include <QByteArray>
#include <QHash>

#include <functional>

// Command 136 at 0xff200000 to 0xff203000 (one address per kind of debug information): a start
// (enable 1 at parameter byte 4) is answered with success and no data, a stop (enable 0) with one
// package, the dump set for that address (no package when none is set).
// A package count forced by the faults repeats the dump.
class EmulatorDebugInfo : public EmulatorCaptureHandler
{
public:
    static constexpr quint32 COMMAND = 136;

    // The dump of a stop, made from its address, the frame count of the last start there
    // (parameter offset 8; 1 before any start) and the device code name of the stop's packet.
    using DumpMaker = std::function<QByteArray(quint32 address, quint32 frames, const QByteArray &codeName)>;

    void SetDump(quint32 address, const QByteArray &dump);
    // Dumps made for each stop in place of those set per address.
    void SetDumpMaker(DumpMaker maker);
    // While set, every stop is answered with an error status (the board could not record).
    void SetStopFails(bool fails);

protected:
    Plan MakePlan(const EmulatorPacket &packet) const override;

private:
    QHash<quint32, QByteArray> m_dumps;
    DumpMaker m_maker;
    bool m_stopFails = false;
    // Written while a plan is made (under the base's lock).
    mutable QHash<quint32, quint32> m_startFrames;
};
