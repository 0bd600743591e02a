#pragma once

#include "EmulatorFrameStream.h"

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
    QList<quint64> packetSizes; // the size of each frame packet, in the order received
    QByteArray frameData;    // every frame packet behind it, in the order sent (unless not kept)
    bool checksumOk = false; // the stream's byte sum behind the last frame packet

    quint32 Param(int offset) const;
    // Field (0 width, 1 height, 2 row length, 3 bit depth, 4 Bayer, 5 mode, 6-9 black levels) of
    // the descriptor of pipe index j.
    quint32 Descriptor(int j, int field) const;
};

// Command 132 at 0xff095000: a multi-frame send of RAW frames, a header packet with the pipe
// descriptors (the parameter block the frame count, the ISP information flag and the pipes) and
// then one packet per frame, the pipes taking turns: for each exposure of the pipe's WDR mode its
// 112-byte frame information when the flag is set, then the frame in the board's aligned rows.
// The stream is answered when the last packet has arrived. Command 147 at the same address
// flushes the board's RAW input.
class EmulatorRawStream : public EmulatorFrameStream
{
public:
    static constexpr quint32 COMMAND = 132;
    static constexpr quint32 FLUSH_COMMAND = 147;
    static constexpr quint32 ADDRESS = 0xff095000u;
    static constexpr int DESCRIPTOR_SIZE = 152;
    static constexpr int FRAME_INFO_SIZE = 112;

    EmulatorRawStream();

    // Has board take COMMAND as a multi-frame send and hand it, and FLUSH_COMMAND, to stream.
    static void ServeOn(BoardEmulator &board, const std::shared_ptr<EmulatorRawStream> &stream);

    // The bytes of one frame packet of a pipe with this descriptor; 0 for one the board cannot take.
    static quint64 PacketBytes(const QByteArray &descriptor, bool frameInfo);

    QList<EmulatorRawStreamRecord> Streams() const;

protected:
    bool TakesAddress(quint32 address) const override { return address == ADDRESS; }
    std::vector<quint64> FrameSizes(const EmulatorPacket &first) const override;
    void Record(const EmulatorPacket &first, const EmulatorFrameSink::Received &received) override;

private:
    QList<EmulatorRawStreamRecord> m_streams;
};
