#pragma once

#include "EmulatorCaptureHandler.h"

#include <QByteArray>
#include <QHash>

// Command 136 at 0xff200000 to 0xff203000 (one address per kind of debug information): a start
// (enable 1 at parameter byte 4) is answered with success and no data, a stop (enable 0) with one
// package, the dump set for that address (no package when none is set).
// A package count forced by the faults repeats the dump.
class EmulatorDebugInfo : public EmulatorCaptureHandler
{
public:
    static constexpr quint32 COMMAND = 136;

    void SetDump(quint32 address, const QByteArray &dump);
    // While set, every stop is answered with an error status (the board could not record).
    void SetStopFails(bool fails);

protected:
    Plan MakePlan(const EmulatorPacket &packet) const override;

private:
    QHash<quint32, QByteArray> m_dumps;
    bool m_stopFails = false;
};
