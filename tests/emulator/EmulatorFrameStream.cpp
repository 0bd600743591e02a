/*
 * Runs the board's side of a multi-frame send in two steps. AnswerFirstFrame checks the first
 * packet against the sizes the derived class reads from it and returns a sink for the raw frames;
 * MakePlan later answers the finished stream, or a flush. The settings and the flush count share
 * one mutex. A stream's stall, drop and record settings are fixed when its first frame is
 * accepted, so changing them later affects the streams after it.
 */
#include "EmulatorFrameStream.h"

#include "EmulatorRowPacking.h"

#include <QtEndian>

#include <numeric>

namespace {

constexpr quint64 HEADER_AND_SUM = 120; // what the length field counts besides the data
// The largest frame the board takes in one packet.
constexpr quint64 MAX_FRAME = 256ull * 1024 * 1024;

} // namespace

EmulatorFrameStream::EmulatorFrameStream(quint32 command, quint32 flushCommand, quint32 flushAddress)
    : m_command(command)
    , m_flushCommand(flushCommand)
    , m_flushAddress(flushAddress)
{
}

void EmulatorFrameStream::SetFailure(Failure failure)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failure = failure;
}

void EmulatorFrameStream::SetDropAfter(qint64 frameBytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dropAfter = frameBytes;
}

void EmulatorFrameStream::SetStallAfter(int frames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stallAfter = frames;
}

void EmulatorFrameStream::SetFlushFails(bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_flushFails = fails;
}

void EmulatorFrameStream::SetKeepRecords(bool keep)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keepRecords = keep;
}

int EmulatorFrameStream::FlushCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_flushes;
}

quint64 EmulatorFrameStream::AlignedLine(quint64 width, int bits)
{
    const quint64 bytes = EmulatorRowPacking::RowBytes(width, bits);
    // Rounds up to a multiple of 32: 150 bytes give 181 / 32 = 5 units, so 160, while 160 stays
    // 160.
    return (bytes + LINE_ALIGNMENT - 1) / LINE_ALIGNMENT * LINE_ALIGNMENT;
}

quint64 EmulatorFrameStream::DataLength(const EmulatorPacket &first)
{
    // A length field below 120 would wrap the unsigned subtraction, so it counts as no data.
    return first.lengthField >= HEADER_AND_SUM ? first.lengthField - HEADER_AND_SUM : 0;
}

quint32 EmulatorFrameStream::U32At(const QByteArray &bytes, int at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(bytes.constData()) + at);
}

std::vector<quint64> EmulatorFrameStream::InTurn(const std::vector<quint64> &each, quint32 frames,
                                                const EmulatorPacket &first)
{
    const quint64 total = DataLength(first);
    if (each.empty() || frames == 0)
        return {};
    for (quint64 size : each) {
        // Each unit gets at least frames / each.size() frames, so a unit whose share alone exceeds
        // the announced total ends the attempt before memory for the list is reserved. With sizes
        // 384 and 128, 4 frames and a total of 1088, the shares are 768 and 256 and both pass.
        if (size == 0 || frames / each.size() * size > total)
            return {};
    }
    std::vector<quint64> sizes;
    sizes.reserve(frames);
    for (quint32 k = 0; k < frames; ++k)
        sizes.push_back(each[k % each.size()]);
    return sizes;
}

EmulatorOutput EmulatorFrameStream::AnswerFirstFrame(const EmulatorPacket &packet)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    EmulatorOutput output;
    if (m_failure == Failure::FirstFrameDropped) {
        output.drop = true;
        return output;
    }
    if (m_failure == Failure::FirstFrameRefused || packet.command != m_command || !TakesAddress(packet.address)) {
        output.bytes.append(char(STATUS_FAILED));
        return output;
    }
    // The header's length is the first chunk; the total it announces holds every frame behind it.
    const std::vector<quint64> sizes = FrameSizes(packet);
    const quint64 frames = std::accumulate(sizes.begin(), sizes.end(), quint64(0));
    // The total must match exactly: a first chunk of 64 bytes and frames of 384, 128, 384 and 128
    // need 64 + 1024 = 1088, so a length field of 1208.
    const bool sized = !sizes.empty() && packet.lengthField >= HEADER_AND_SUM
                       && quint64(packet.payload.size()) == packet.length && DataLength(packet) == packet.length + frames;
    bool fits = true;
    for (quint64 size : sizes)
        fits = fits && size > 0 && size <= MAX_FRAME;
    if (!sized || !fits) {
        output.bytes.append(char(STATUS_LENGTH_MISMATCH));
        return output;
    }
    output.bytes.append(char(STATUS_SUCCESS));
    output.dropStreamAfter = m_dropAfter;
    EmulatorFrameSink::Done done;
    if (m_keepRecords) {
        // The callback runs after this call has returned, so it holds its own copy of the packet.
        // It also captures this and takes m_mutex itself: the handler must outlive the sink, and
        // End must be called without that lock held.
        const EmulatorPacket first = packet;
        done = [this, first](const EmulatorFrameSink::Received &received) {
            std::lock_guard<std::mutex> lock(m_mutex);
            Record(first, received);
        };
    }
    output.frames = std::make_shared<EmulatorFrameSink>(sizes, m_keepRecords, m_stallAfter, done);
    return output;
}

EmulatorCaptureHandler::Plan EmulatorFrameStream::MakePlan(const EmulatorPacket &packet) const
{
    Plan plan;
    if (packet.command == m_flushCommand) {
        // A flush is counted even when it is then refused.
        ++m_flushes;
        plan.status = packet.address == m_flushAddress && !m_flushFails ? STATUS_SUCCESS : STATUS_FAILED;
        return plan;
    }
    if (m_failure == Failure::StreamRefused || packet.command != m_command || !TakesAddress(packet.address)) {
        plan.status = STATUS_FAILED;
        return plan;
    }
    const QList<QByteArray> packages = AnswerPackages();
    plan.count = quint32(packages.size());
    plan.make = [packages](quint32 index) { return packages.at(int(index)); };
    return plan;
}
