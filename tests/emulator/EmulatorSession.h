#pragma once

#include "EmulatorTypes.h"

#include <QByteArray>
#include <QList>

class BoardEmulator;

// The board's side of one connection: splits the incoming byte stream into
// packets (network framing or serial framing, told apart by their first
// bytes) and collects the board's answers.
class EmulatorSession
{
public:
    EmulatorSession(BoardEmulator *board, bool serialTransport);

    QList<EmulatorOutput> Feed(const QByteArray &bytes);
    // Drops a partly received packet (a serial link whose sender gave up).
    void Reset();
    bool IsIdle() const;

private:
    enum Phase { PHASE_IDLE, PHASE_NETWORK, PHASE_STREAM_REST, PHASE_SERIAL_BODY, PHASE_DEAD };

    bool Step(QList<EmulatorOutput> &outputs);
    // Nothing more is read from the connection, and the transport closes it; false.
    bool DropConnection(QList<EmulatorOutput> &outputs);
    void ParseHeader(const QByteArray &header, EmulatorPacket &packet) const;

    BoardEmulator *m_board = nullptr;
    bool m_serialTransport = false;
    QByteArray m_buffer;
    Phase m_phase = PHASE_IDLE;
    qint64 m_dropStreamAfter = -1;
    EmulatorPacket m_packet;
    quint64 m_need = 0;
};
