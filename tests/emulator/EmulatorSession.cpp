/*
 * Turns the byte stream of one connection into packets and collects the board's outputs. Feed
 * appends the bytes and runs Step until it can get no further; Step is a state machine in which
 * m_phase names the part awaited and m_need usually its size. Serial packets pass through a head
 * and a body, network packets arrive whole, and stream commands continue either as one remainder
 * or frame by frame into a sink. Bytes may be cut anywhere, as nothing is consumed until a part is
 * complete.
 */
#include "EmulatorSession.h"

#include "BoardEmulator.h"
#include "EmulatorFrameSink.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr int LENGTH_FIELD = 8;
// The fixed header behind the 8-byte length field; together they are the 124 bytes needed before a
// network packet can be judged.
constexpr int HEADER = 116;
// 'Z', a variant byte, the 4-byte mark, a 2-byte body length and a 4-byte sum.
constexpr int SERIAL_HEAD = 12;
// The header plus the 4-byte sum, the least a length field can announce.
constexpr quint64 HEADER_AND_SUM = 120;
// A length field beyond this is taken as garbage and ends the session.
constexpr quint64 MAX_PACKET = 512ull * 1024 * 1024;
const uchar SERIAL_MARK[4] = {0x54, 0x56, 0x00, 0x60};

// Does no bounds check: the caller must have made sure that 4 bytes follow the offset.
quint32 U32(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(bytes.constData()) + offset);
}

QByteArray Trimmed(const QByteArray &field)
{
    // A field filled to its last byte has no terminator and is kept whole.
    const int end = field.indexOf('\0');
    return end < 0 ? field : field.left(end);
}

} // namespace

EmulatorSession::EmulatorSession(BoardEmulator *board, bool serialTransport)
    : m_board(board)
    , m_serialTransport(serialTransport)
{
}

void EmulatorSession::Reset()
{
    // A connection that sent garbage stays dead; a serial line cannot be
    // dropped, so it starts afresh once its sender has given up.
    if (m_phase == PHASE_DEAD && !m_serialTransport)
        return;
    m_buffer.clear();
    m_phase = PHASE_IDLE;
    m_packet = EmulatorPacket();
    m_sink.reset();
}

bool EmulatorSession::IsIdle() const { return m_phase == PHASE_IDLE && m_buffer.isEmpty(); }

// One call may return no output or several, since the bytes may end in mid-packet or hold many
// packets. Bytes are reported to the board even when the session is dead.
QList<EmulatorOutput> EmulatorSession::Feed(const QByteArray &bytes)
{
    QList<EmulatorOutput> outputs;
    m_board->NoteReceived(bytes.size());
    if (m_phase == PHASE_DEAD)
        return outputs;
    m_buffer.append(bytes);
    while (Step(outputs)) {
    }
    return outputs;
}

// Needs all 116 bytes; the parameter block is the last 64 of them, from offset 52.
void EmulatorSession::ParseHeader(const QByteArray &header, EmulatorPacket &packet) const
{
    const auto *h = reinterpret_cast<const uchar *>(header.constData());
    packet.tag = qFromLittleEndian<quint32>(h);
    packet.codeName = Trimmed(header.mid(4, 16));
    packet.sdkVersion = Trimmed(header.mid(20, 16));
    packet.command = qFromLittleEndian<quint32>(h + 36);
    packet.addressType = qFromLittleEndian<qint16>(h + 40);
    packet.address = qFromLittleEndian<quint32>(h + 44);
    packet.length = qFromLittleEndian<quint32>(h + 48);
    packet.params = header.mid(52, 64);
}

// Returns false so that the caller can pass it straight on and end the loop in Feed.
bool EmulatorSession::DropConnection(QList<EmulatorOutput> &outputs)
{
    m_phase = PHASE_DEAD;
    m_buffer.clear();
    EmulatorOutput output;
    output.drop = true;
    outputs.append(output);
    return false;
}

// Makes at most one transition. True means that something was consumed or the phase changed and
// another call is worthwhile; false means that more bytes are needed or the session takes no more.
bool EmulatorSession::Step(QList<EmulatorOutput> &outputs)
{
    switch (m_phase) {
    case PHASE_IDLE: {
        if (m_buffer.isEmpty())
            return false;
        // A network length may also begin with 'Z': 346 is 5A 01 00 00 in its low bytes. The mark
        // in bytes 2 to 5 decides, hence the wait for 6 bytes. No length within MAX_PACKET can
        // match it, as byte 5 would have to be 0x60.
        const bool maybeSerial = m_buffer.at(0) == 'Z';
        if (maybeSerial && m_buffer.size() < 6)
            return false;
        if (maybeSerial && memcmp(m_buffer.constData() + 2, SERIAL_MARK, 4) == 0) {
            if (m_buffer.size() < SERIAL_HEAD)
                return false;
            m_packet = EmulatorPacket();
            m_packet.framing = EmulatorPacket::SERIAL;
            m_packet.raw = m_buffer.left(SERIAL_HEAD);
            m_packet.variant = m_buffer.at(1);
            m_packet.bodyLength = qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(m_buffer.constData()) + 6);
            const bool headOk = BoardEmulator::ByteSum(m_buffer.left(8)) == U32(m_buffer, 8);
            m_buffer.remove(0, SERIAL_HEAD);
            // A bad head sum does not stop the packet; it is remembered and combined with the
            // body's sum later.
            m_packet.checksumOk = headOk;
            // On a serial line the head is acknowledged before the body is awaited.
            if (m_serialTransport) {
                const quint8 ack = m_board->SerialAck();
                EmulatorOutput output;
                output.bytes.append(char(ack));
                outputs.append(output);
                if (ack != 0xA0) {
                    // A board that refuses the head expects no body.
                    m_packet = EmulatorPacket();
                    return true;
                }
            }
            m_need = quint64(m_packet.bodyLength) + 4;
            m_phase = PHASE_SERIAL_BODY;
            return true;
        }
        if (m_buffer.size() < LENGTH_FIELD + HEADER)
            return false;
        m_packet = EmulatorPacket();
        m_packet.framing = EmulatorPacket::NETWORK;
        m_packet.lengthField = qFromLittleEndian<quint64>(reinterpret_cast<const uchar *>(m_buffer.constData()));
        ParseHeader(m_buffer.mid(LENGTH_FIELD, HEADER), m_packet);
        // A first frame's chunk lies within the total it announces.
        const bool stream = m_board->IsStreamCommand(m_packet.command);
        // The order matters: the lower bound is tested first, so the subtraction in the last test
        // cannot wrap around. The upper bound also keeps m_need within an int for the buffer
        // calls.
        if (m_packet.lengthField < HEADER_AND_SUM || m_packet.lengthField > MAX_PACKET
            || (stream && m_packet.length > m_packet.lengthField - HEADER_AND_SUM)) {
            return DropConnection(outputs);
        }
        // A stream's first frame ends with its own chunk, while any other packet runs to the end
        // of the announced length, sum included.
        if (stream) {
            m_need = LENGTH_FIELD + HEADER + quint64(m_packet.length);
        } else {
            m_need = LENGTH_FIELD + m_packet.lengthField;
        }
        m_phase = PHASE_NETWORK;
        return true;
    }
    case PHASE_NETWORK: {
        if (quint64(m_buffer.size()) < m_need)
            return false;
        // Takes only this packet, as the buffer may already hold the start of the next.
        const QByteArray packet = m_buffer.left(int(m_need));
        m_buffer.remove(0, int(m_need));
        m_packet.raw = packet;
        const int payloadStart = LENGTH_FIELD + HEADER;
        if (m_board->IsStreamCommand(m_packet.command)) {
            // First frame: no sum; the rest of the total follows in raw frames.
            m_packet.payload = packet.mid(payloadStart);
            const quint64 total = m_packet.lengthField - HEADER_AND_SUM;
            const quint64 chunk = m_packet.length;
            // What is left of the data, plus the closing sum. A length field of 1120 announces
            // 1000 data bytes; after a chunk of 200, 804 bytes are still to come.
            m_need = (total > chunk ? total - chunk : 0) + 4;
            m_phase = PHASE_STREAM_REST;
            const EmulatorOutput first = m_board->AnswerFirstFrame(m_packet);
            m_dropStreamAfter = first.dropStreamAfter;
            m_streamTaken = 0;
            // With a sink the frames are handed over one at a time and not gathered in m_packet,
            // which keeps only the first frame. The running sum starts with that frame because the
            // closing sum covers it too.
            if (first.frames && first.frames->Count() > 0) {
                m_sink = first.frames;
                m_frameIndex = 0;
                m_runningSum = BoardEmulator::ByteSum(m_packet.raw);
                m_phase = PHASE_STREAM_FRAMES;
            }
            outputs.append(first);
            return true;
        }
        // The smallest length field, 120, makes m_need 128 and the payload 128 - 124 - 4 = 0
        // bytes.
        const int payloadLength = int(m_need) - payloadStart - 4;
        m_packet.payload = packet.mid(payloadStart, payloadLength);
        m_packet.checksumOk = BoardEmulator::ByteSum(packet.left(int(m_need) - 4)) == U32(packet, int(m_need) - 4);
        m_phase = PHASE_IDLE;
        outputs.append(m_board->Answer(m_packet, m_serialTransport));
        return true;
    }
    case PHASE_STREAM_REST: {
        // Tested before the size check, since a due drop must happen while the remainder is still
        // incomplete.
        if (StreamDropDue(m_need))
            return DropConnection(outputs);
        if (quint64(m_buffer.size()) < m_need)
            return false;
        const QByteArray rest = m_buffer.left(int(m_need));
        m_buffer.remove(0, int(m_need));
        const QByteArray chunks = rest.left(rest.size() - 4);
        // The sum is additive, so the first frame and the remainder can be summed apart.
        const quint32 running = BoardEmulator::ByteSum(m_packet.raw) + BoardEmulator::ByteSum(chunks);
        m_packet.checksumOk = running == U32(rest, rest.size() - 4);
        m_packet.raw.append(rest);
        m_packet.payload.append(chunks);
        m_phase = PHASE_IDLE;
        outputs.append(m_board->Answer(m_packet, m_serialTransport));
        return true;
    }
    case PHASE_STREAM_FRAMES:
        return TakeFrame(outputs);
    case PHASE_STALLED:
        // Everything that arrives is discarded without an answer, until Reset.
        m_buffer.clear();
        return false;
    case PHASE_SERIAL_BODY: {
        if (quint64(m_buffer.size()) < m_need)
            return false;
        const int n = m_packet.bodyLength;
        const QByteArray body = m_buffer.left(n);
        const quint32 sum = U32(m_buffer, n);
        m_packet.raw.append(m_buffer.left(n + 4));
        m_buffer.remove(0, n + 4);
        m_packet.body = body;
        m_packet.checksumOk = m_packet.checksumOk && BoardEmulator::ByteSum(body) == sum;
        // Command codes 0 to 3 open their body; group bodies open with the address.
        const quint32 first = body.size() >= 4 ? U32(body, 0) : 0;
        // Codes 0 and 1 carry an address, with the payload from byte 8; codes 2 and 3 have no
        // address. Any other first word is itself the address, under command 10: 0x1000 means
        // command 10 at 0x1000. A body below 4 bytes becomes command 10 with address 0 and no
        // payload.
        if (body.size() >= 4 && first <= 3) {
            m_packet.command = first;
            m_packet.address = (first <= 1 && body.size() >= 8) ? U32(body, 4) : 0;
            m_packet.payload = first <= 1 ? body.mid(8) : body.mid(4);
        } else {
            m_packet.command = 10;
            m_packet.address = first;
            m_packet.payload = body.mid(4);
        }
        m_phase = PHASE_IDLE;
        outputs.append(m_board->Answer(m_packet, m_serialTransport));
        return true;
    }
    case PHASE_DEAD:
        return false;
    }
    return false;
}

// Tells whether an injected drop should happen now. A negative limit means none; otherwise it
// counts the bytes behind the first frame, taken and buffered. With a limit of 1000, 600 taken and
// 400 buffered, it is due if the next part needs 500 but not if it needs 300, as a complete part
// is processed first.
bool EmulatorSession::StreamDropDue(quint64 need) const
{
    if (m_dropStreamAfter < 0)
        return false;
    const quint64 arrived = m_streamTaken + quint64(m_buffer.size());
    return arrived >= quint64(m_dropStreamAfter) && quint64(m_buffer.size()) < need;
}

// Consumes one frame of the size the sink expects. The last one waits for the 4-byte sum as well,
// so that frame and verdict are handled in the same step.
bool EmulatorSession::TakeFrame(QList<EmulatorOutput> &outputs)
{
    const bool last = m_frameIndex + 1 == m_sink->Count();
    const quint64 size = m_sink->Size(m_frameIndex);
    const quint64 need = size + (last ? 4 : 0);
    if (StreamDropDue(need))
        return DropConnection(outputs);
    if (quint64(m_buffer.size()) < need)
        return false;
    const QByteArray frame = m_buffer.left(int(size));
    m_runningSum += BoardEmulator::ByteSum(frame);
    // Read before the buffer is cut, as the sum lies right behind the frame.
    const bool sumOk = last && m_runningSum == U32(m_buffer, int(size));
    m_buffer.remove(0, int(need));
    m_streamTaken += need;
    // A sink that refuses a frame stalls the session: the sink is released without End and the
    // stream gets no answer.
    if (!m_sink->Take(frame)) {
        m_phase = PHASE_STALLED;
        m_sink.reset();
        m_buffer.clear();
        return false;
    }
    ++m_frameIndex;
    if (!last)
        return true;
    // The sink is finished before the board answers, so its result is complete by the time the
    // answer goes out.
    m_sink->End(sumOk);
    m_sink.reset();
    m_packet.checksumOk = sumOk;
    m_phase = PHASE_IDLE;
    outputs.append(m_board->Answer(m_packet, m_serialTransport));
    return true;
}
