/*
 * Takes a multi-frame send of YUV frames, records it and answers with packages set beforehand. The
 * first packet decides everything: FrameSizes() reads the route count and heads from it and
 * derives how many bytes each data packet must hold, and Record() later keeps those fields beside
 * the received data. FrameBytes() holds the size rules for one frame, with 0 meaning that the head
 * is refused.
 */
#include "EmulatorYuvStream.h"

#include "BoardEmulator.h"

#include <QtEndian>

namespace {

constexpr quint32 FLUSH_ADDRESS = 0xff095000u;
constexpr quint32 FIRST_ADDRESS = 0xff095002u;
constexpr quint32 LAST_ADDRESS = 0xff095006u;
constexpr quint32 MAX_ROUTES = 8;
// The compact 4:2:0 semi-planar layout: lines of 16-bit samples aligned to this.
constexpr quint64 COMPACT_ALIGNMENT = 256;

quint32 Word(const EmulatorPacket &packet, int offset) { return EmulatorFrameStream::U32At(packet.params, offset); }

} // namespace

EmulatorYuvStream::EmulatorYuvStream()
    : EmulatorFrameStream(COMMAND, FLUSH_COMMAND, FLUSH_ADDRESS)
{
}

void EmulatorYuvStream::ServeOn(BoardEmulator &board, const std::shared_ptr<EmulatorYuvStream> &stream)
{
    // The command is declared as a stream as well as given a handler; both commands share the one
    // object, so its records and answers are common to them.
    board.SetStreamCommand(COMMAND);
    board.SetHandler(COMMAND, stream);
    board.SetHandler(FLUSH_COMMAND, stream);
}

quint64 EmulatorYuvStream::FrameBytes(const QByteArray &head)
{
    const quint64 width = U32At(head, 0);
    const quint64 height = U32At(head, 4);
    const quint32 bitDepth = U32At(head, 20);
    const quint32 pixels = U32At(head, 24);
    const quint32 compact = U32At(head, 28);
    if (head.size() != HEAD_SIZE || width == 0 || height == 0 || bitDepth > 1)
        return 0;
    // Two bytes a sample, rounded up to whole alignment units: width 1000 needs 2000 bytes and
    // takes 2048. The rows are counted once, with no extra share for chroma, and the bit depth
    // plays no part.
    if (pixels == 3 && compact == 2)
        return (2 * width + COMPACT_ALIGNMENT - 1) / COMPACT_ALIGNMENT * COMPACT_ALIGNMENT * height;
    const quint64 line = AlignedLine(width, bitDepth == 1 ? 10 : 8);
    switch (pixels) {
    case 0:
    case 2:
        return line * height * 2;
    case 1:
    case 3:
        // Multiplying before halving keeps the half plane exact: a 2048-byte line and 1080 rows
        // give 3317760 bytes.
        return line * height * 3 / 2;
    case 4:
        return line * height;
    default:
        return 0;
    }
}

void EmulatorYuvStream::SetJpegs(const QList<QByteArray> &jpegs)
{
    QList<QByteArray> packages;
    for (const QByteArray &jpeg : jpegs) {
        // Only the first word, the JPEG's size without this head, is filled in; the other 44 bytes
        // stay zero.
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

QList<EmulatorYuvStreamRecord> EmulatorYuvStream::Streams() const
{
    // The caller gets a copy, so streams recorded later do not show up in a list already fetched.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_streams;
}

bool EmulatorYuvStream::TakesAddress(quint32 address) const
{
    return address >= FIRST_ADDRESS && address <= LAST_ADDRESS;
}

std::vector<quint64> EmulatorYuvStream::FrameSizes(const EmulatorPacket &first) const
{
    // A head per route, the routes' frames in turn.
    const quint32 routes = Word(first, 16);
    // The payload must be exactly one head per route, so 2 routes need a length of 64. Checking
    // the limit first also keeps the product small, at most 256. An empty list stands for a first
    // frame that does not fit.
    if (routes == 0 || routes > MAX_ROUTES || first.length != routes * HEAD_SIZE)
        return {};
    std::vector<quint64> routeFrame;
    for (quint32 r = 0; r < routes; ++r)
        routeFrame.push_back(FrameBytes(first.payload.mid(int(r * HEAD_SIZE), HEAD_SIZE)));
    return InTurn(routeFrame, Word(first, 0), first);
}

void EmulatorYuvStream::Record(const EmulatorPacket &first, const EmulatorFrameSink::Received &received)
{
    EmulatorYuvStreamRecord record;
    record.address = first.address;
    record.totalLength = DataLength(first);
    record.params = first.params;
    record.frames = Word(first, 0);
    record.stitch = Word(first, 4);
    record.loop = Word(first, 8);
    record.snap = Word(first, 12);
    const quint32 routes = Word(first, 16);
    // Route r has its pipe at byte 20 + 2r and its channel in the byte after it, behind the route
    // count at 16. With 8 routes the last pair sits at 34 and 35, well inside the 64 bytes.
    for (quint32 r = 0; r < routes; ++r)
        record.routes.append(
            qMakePair(quint8(first.params.at(int(20 + 2 * r))), quint8(first.params.at(int(21 + 2 * r)))));
    record.heads = first.payload;
    record.packetSizes = received.sizes;
    record.frameData = received.data;
    record.checksumOk = received.checksumOk;
    m_streams.append(record);
}
