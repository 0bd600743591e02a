/*
 * Serves the multi-frame RAW send as a handler on the board. FrameSizes turns the header packet
 * into the list of frame packet sizes to expect, working out each pipe's size with PacketBytes,
 * and Record files the stream once its frames have been received. The same object is set for the
 * send and the flush command, and Streams hands out a copy of the records taken under the mutex.
 */
#include "EmulatorRawStream.h"

#include "BoardEmulator.h"

namespace {

constexpr quint32 MAX_PIPES = 8;
// Indexed by the descriptor's bit depth field, so that field must be 0 to 3 before it is used
// here.
constexpr int BITS[] = {8, 10, 12, 16};

// Exposures of a frame in WDR mode index mode: the 2, 3 and 4 in 1 modes carry several.
quint64 Exposures(quint32 mode)
{
    switch (mode) {
    case 5:
        return 2;
    case 6:
        return 3;
    case 7:
        return 4;
    default:
        return 1;
    }
}

} // namespace

quint32 EmulatorRawStreamRecord::Param(int offset) const { return EmulatorFrameStream::U32At(params, offset); }

quint32 EmulatorRawStreamRecord::Descriptor(int j, int field) const
{
    return EmulatorFrameStream::U32At(header, j * EmulatorRawStream::DESCRIPTOR_SIZE + 4 * field);
}

EmulatorRawStream::EmulatorRawStream()
    : EmulatorFrameStream(COMMAND, FLUSH_COMMAND, ADDRESS)
{
}

void EmulatorRawStream::ServeOn(BoardEmulator &board, const std::shared_ptr<EmulatorRawStream> &stream)
{
    board.SetStreamCommand(COMMAND);
    board.SetHandler(COMMAND, stream);
    board.SetHandler(FLUSH_COMMAND, stream);
}

// Works out one frame packet from the descriptor's fields. The frame information counts once per
// exposure: mode 6 with the flag set gives 3 * (frame + 112) bytes. A zero size, depth above 3 or
// mode above 7 yields 0.
quint64 EmulatorRawStream::PacketBytes(const QByteArray &descriptor, bool frameInfo)
{
    const quint64 width = U32At(descriptor, 0);
    const quint64 height = U32At(descriptor, 4);
    const quint32 depth = U32At(descriptor, 12);
    const quint32 mode = U32At(descriptor, 20);
    if (descriptor.size() != DESCRIPTOR_SIZE || width == 0 || height == 0 || depth > 3 || mode > 7)
        return 0;
    const quint64 frame = AlignedLine(width, BITS[depth]) * height;
    return Exposures(mode) * (frame + (frameInfo ? FRAME_INFO_SIZE : 0));
}

QList<EmulatorRawStreamRecord> EmulatorRawStream::Streams() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_streams;
}

std::vector<quint64> EmulatorRawStream::FrameSizes(const EmulatorPacket &first) const
{
    // A descriptor per pipe, the pipes' frames in turn.
    const bool frameInfo = first.params.size() > 20 && first.params.at(20) != 0;
    // The cast keeps a pipe byte above 127 from turning negative, so the range check below rejects
    // it.
    const quint32 pipes = first.params.size() > 28 ? quint8(first.params.at(28)) : 0;
    // The descriptors must fill the chunk exactly: two pipes need 304 bytes. Any mismatch returns
    // an empty list.
    if (pipes == 0 || pipes > MAX_PIPES || first.length != pipes * DESCRIPTOR_SIZE)
        return {};
    std::vector<quint64> pipePacket;
    for (quint32 j = 0; j < pipes; ++j)
        pipePacket.push_back(PacketBytes(first.payload.mid(int(j * DESCRIPTOR_SIZE), DESCRIPTOR_SIZE), frameInfo));
    return InTurn(pipePacket, U32At(first.params, 0), first);
}

void EmulatorRawStream::Record(const EmulatorPacket &first, const EmulatorFrameSink::Received &received)
{
    EmulatorRawStreamRecord record;
    record.address = first.address;
    record.totalLength = DataLength(first);
    record.params = first.params;
    record.header = first.payload;
    record.packetSizes = received.sizes;
    record.frameData = received.data;
    record.checksumOk = received.checksumOk;
    m_streams.append(record);
}
