#pragma once

#include "EmulatorCaptureHandler.h"

#include <QByteArray>
#include <QList>

#include <memory>

class BoardEmulator;

// One RAW stream as the board received it.
struct EmulatorRawStreamRecord {
    quint32 address = 0;
    quint64 totalLength = 0; // data bytes announced by the header packet: descriptors and frames
    QByteArray params;       // the 64-byte parameter block
    QByteArray header;       // the header packet's data: a 152-byte descriptor per pipe
    QByteArray frameData;    // every frame packet behind it, in the order sent
    bool checksumOk = false; // the stream's byte sum behind the last frame packet

    quint32 Param(int offset) const;
    // Field (0 width, 1 height, 2 row length, 3 bit depth, 4 Bayer, 5 mode, 6-9 black levels) of
    // the descriptor of pipe index j.
    quint32 Descriptor(int j, int field) const;
};

// Command 132 at 0xff095000: a multi-frame send of RAW frames, a header packet with the pipe
// descriptors and then one packet per frame, answered when the last has arrived. Command 147 at
// the same address flushes the board's RAW input.
class EmulatorRawStream : public EmulatorCaptureHandler
{
public:
    static constexpr quint32 COMMAND = 132;
    static constexpr quint32 FLUSH_COMMAND = 147;
    static constexpr quint32 ADDRESS = 0xff095000u;

    // Has board take COMMAND as a multi-frame send and hand it, and FLUSH_COMMAND, to stream.
    static void ServeOn(BoardEmulator &board, const std::shared_ptr<EmulatorRawStream> &stream);

    // The header packet is answered with an error status while set.
    void SetHeaderRefused(bool refused);
    // The finished stream is answered with an error status while set.
    void SetStreamRefused(bool refused);
    // The connection closes once this many frame bytes have arrived (-1: never).
    void SetDropAfter(qint64 frameBytes);
    // A flush is answered with an error status while set.
    void SetFlushFails(bool fails);

    QList<EmulatorRawStreamRecord> Streams() const;
    int FlushCount() const;

    EmulatorOutput AnswerFirstFrame(const EmulatorPacket &packet) override;

protected:
    Plan MakePlan(const EmulatorPacket &packet) const override;

private:
    bool m_headerRefused = false;
    bool m_streamRefused = false;
    bool m_flushFails = false;
    qint64 m_dropAfter = -1;
    // Written while a plan is made (under the base's lock).
    mutable QList<EmulatorRawStreamRecord> m_streams;
    mutable int m_flushes = 0;
};
