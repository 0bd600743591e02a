#include "EmulatorRawStream.h"

#include "BoardEmulator.h"

#include <QtEndian>

namespace {

constexpr int STATUS_SUCCESS = 0xB0;
constexpr int STATUS_FAILED = 0xE7;
constexpr quint64 HEADER_AND_SUM = 120; // what the length field counts besides the data
constexpr int DESCRIPTOR_SIZE = 152;

quint32 U32At(const QByteArray &bytes, int at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(bytes.constData()) + at);
}

} // namespace

quint32 EmulatorRawStreamRecord::Param(int offset) const { return U32At(params, offset); }

quint32 EmulatorRawStreamRecord::Descriptor(int j, int field) const
{
    return U32At(header, j * DESCRIPTOR_SIZE + 4 * field);
}

void EmulatorRawStream::ServeOn(BoardEmulator &board, const std::shared_ptr<EmulatorRawStream> &stream)
{
    board.SetStreamCommand(COMMAND);
    board.SetHandler(COMMAND, stream);
    board.SetHandler(FLUSH_COMMAND, stream);
}

void EmulatorRawStream::SetHeaderRefused(bool refused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_headerRefused = refused;
}

void EmulatorRawStream::SetStreamRefused(bool refused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_streamRefused = refused;
}

void EmulatorRawStream::SetDropAfter(qint64 frameBytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropAfter = frameBytes;
}

void EmulatorRawStream::SetFlushFails(bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flushFails = fails;
}

QList<EmulatorRawStreamRecord> EmulatorRawStream::Streams() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_streams;
}

int EmulatorRawStream::FlushCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_flushes;
}

EmulatorOutput EmulatorRawStream::AnswerFirstFrame(const EmulatorPacket &packet)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EmulatorOutput output;
    const bool refused = m_headerRefused || packet.address != ADDRESS;
    output.bytes.append(char(refused ? STATUS_FAILED : STATUS_SUCCESS));
    output.dropStreamAfter = m_dropAfter;
    return output;
}

EmulatorCaptureHandler::Plan EmulatorRawStream::MakePlan(const EmulatorPacket &packet) const
{
    Plan plan;
    if (packet.command == FLUSH_COMMAND) {
        ++m_flushes;
        plan.status = packet.address == ADDRESS && !m_flushFails ? STATUS_SUCCESS : STATUS_FAILED;
        return plan;
    }
    EmulatorRawStreamRecord record;
    record.address = packet.address;
    record.totalLength = packet.lengthField >= HEADER_AND_SUM ? packet.lengthField - HEADER_AND_SUM : 0;
    record.params = packet.params;
    const int chunk = int(qMin<quint64>(packet.length, quint64(packet.payload.size())));
    record.header = packet.payload.left(chunk);
    record.frameData = packet.payload.mid(chunk);
    record.checksumOk = packet.checksumOk;
    m_streams.append(record);
    if (m_streamRefused || packet.address != ADDRESS)
        plan.status = STATUS_FAILED;
    return plan;
}
