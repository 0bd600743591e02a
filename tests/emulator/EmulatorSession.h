#pragma once

#include "EmulatorTypes.h"

#include <QByteArray>
#include <QList>

#include <memory>

class BoardEmulator;
class EmulatorFrameSink;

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
    enum Phase {
        PHASE_IDLE,
        PHASE_NETWORK,
        PHASE_STREAM_REST,
        PHASE_STREAM_FRAMES,
        PHASE_STALLED, // the board takes nothing more and never answers
        PHASE_SERIAL_BODY,
        PHASE_DEAD
    };

    bool Step(QList<EmulatorOutput> &outputs);
    // Nothing more is read from the connection, and the transport closes it; false.
    bool DropConnection(QList<EmulatorOutput> &outputs);
    // The next raw frame of a multi-frame send whose frames go to a sink.
    bool TakeFrame(QList<EmulatorOutput> &outputs);
    // Whether the connection is to drop now, with need bytes of the stream awaited in the buffer.
    bool StreamDropDue(quint64 need) const;
    void ParseHeader(const QByteArray &header, EmulatorPacket &packet) const;

    BoardEmulator *m_board = nullptr;
    bool m_serialTransport = false;
    QByteArray m_buffer;
    Phase m_phase = PHASE_IDLE;
    qint64 m_dropStreamAfter = -1;
    quint64 m_streamTaken = 0; // bytes of the frames behind the first one already taken
    std::shared_ptr<EmulatorFrameSink> m_sink;
    quint32 m_frameIndex = 0;
    quint32 m_runningSum = 0;
    EmulatorPacket m_packet;
    quint64 m_need = 0;
};
