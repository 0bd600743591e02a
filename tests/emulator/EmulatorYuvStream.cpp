#include "EmulatorYuvStream.h"

#include "BoardEmulator.h"

#include <QtEndian>

namespace {

constexpr quint32 FLUSH_ADDRESS = 0xff095000u;
constexpr quint32 FIRST_ADDRESS = 0xff095002u;
constexpr quint32 LAST_ADDRESS = 0xff095006u;
constexpr int STATUS_SUCCESS = 0xB0;
constexpr int STATUS_FAILED = 0xE7;
constexpr quint64 HEADER_AND_SUM = 120; // what the length field counts besides the data
constexpr int MAX_ROUTES = 8;

EmulatorYuvStreamRecord Decode(const EmulatorPacket &packet, quint32 (*word)(const EmulatorPacket &, int))
{
    EmulatorYuvStreamRecord record;
    record.address = packet.address;
    record.totalLength = packet.lengthField >= HEADER_AND_SUM ? packet.lengthField - HEADER_AND_SUM : 0;
    record.params = packet.params;
    record.frames = word(packet, 0);
    record.stitch = word(packet, 4);
    record.loop = word(packet, 8);
    record.snap = word(packet, 12);
    const int routes = int(qMin<quint32>(word(packet, 16), MAX_ROUTES));
    for (int r = 0; r < routes; ++r)
        record.routes.append(qMakePair(quint8(packet.params.at(20 + 2 * r)), quint8(packet.params.at(21 + 2 * r))));
    const int chunk = int(qMin<quint64>(packet.length, quint64(packet.payload.size())));
    record.heads = packet.payload.left(chunk);
    record.frameData = packet.payload.mid(chunk);
    record.checksumOk = packet.checksumOk;
    return record;
}

} // namespace

void EmulatorYuvStream::ServeOn(BoardEmulator &board, const std::shared_ptr<EmulatorYuvStream> &stream)
{
    board.SetStreamCommand(COMMAND);
    board.SetHandler(COMMAND, stream);
    board.SetHandler(FLUSH_COMMAND, stream);
}

void EmulatorYuvStream::SetJpegs(const QList<QByteArray> &jpegs)
{
    QList<QByteArray> packages;
    for (const QByteArray &jpeg : jpegs) {
        QByteArray head(JPEG_HEAD_SIZE, '\0');
        qToLittleEndian<quint32>(quint32(jpeg.size()), reinterpret_cast<uchar *>(head.data()));
        packages.append(head + jpeg);
    }
    SetAnswerPackages(packages);
}

void EmulatorYuvStream::SetAnswerPackages(const QList<QByteArray> &packages)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = packages;
}

void EmulatorYuvStream::SetFailure(Failure failure)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failure = failure;
}

void EmulatorYuvStream::SetFlushFails(bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flushFails = fails;
}

QList<EmulatorYuvStreamRecord> EmulatorYuvStream::Streams() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_streams;
}

int EmulatorYuvStream::FlushCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_flushes;
}

EmulatorOutput EmulatorYuvStream::AnswerFirstFrame(const EmulatorPacket &packet)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EmulatorOutput output;
    if (m_failure == Failure::FirstFrameDropped) {
        output.drop = true;
        return output;
    }
    const bool refused = m_failure == Failure::FirstFrameRefused || packet.address < FIRST_ADDRESS
                         || packet.address > LAST_ADDRESS;
    output.bytes.append(char(refused ? STATUS_FAILED : STATUS_SUCCESS));
    return output;
}

EmulatorCaptureHandler::Plan EmulatorYuvStream::MakePlan(const EmulatorPacket &packet) const
{
    Plan plan;
    if (packet.command == FLUSH_COMMAND) {
        ++m_flushes;
        plan.status = packet.address == FLUSH_ADDRESS && !m_flushFails ? STATUS_SUCCESS : STATUS_FAILED;
        return plan;
    }
    m_streams.append(Decode(packet, &EmulatorCaptureHandler::ParamU32));
    if (m_failure == Failure::StreamRefused || packet.address < FIRST_ADDRESS || packet.address > LAST_ADDRESS) {
        plan.status = STATUS_FAILED;
        return plan;
    }
    const QList<QByteArray> packages = m_answer;
    plan.count = quint32(packages.size());
    plan.make = [packages](quint32 index) { return packages.at(int(index)); };
    return plan;
}
