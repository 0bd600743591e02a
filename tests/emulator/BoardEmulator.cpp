/*
 * Plays the board's side of a packet protocol: each received packet becomes reply bytes plus hold,
 * drop, beat and delay instructions for the transport to carry out. Answer takes the mutex,
 * records the packet if asked, and picks the network or serial answerer by framing. Both first ask
 * TakeReply for a queued or scripted reply and otherwise fall back on default behaviour over the
 * register memory. Setters and answerers share that state under one mutex, while the held and
 * received counters are atomics outside it. The answerers and TakeReply do not lock, so they must
 * be entered with the mutex already held.
 */
#include "BoardEmulator.h"

#include "EmulatorCommandHandler.h"

#include <algorithm>

#include <QtEndian>

namespace {

constexpr quint8 STATUS_SUCCESS = 0xB0;
constexpr quint8 STATUS_HEARTBEAT = 0xC0;
constexpr quint8 STATUS_PACKAGES = 0xD0;
constexpr quint8 STATUS_MAGIC_ERROR = 0xE0;
constexpr quint8 STATUS_CHECKSUM_ERROR = 0xE1;
constexpr quint8 STATUS_INVALID_COMMAND = 0xE4;
constexpr quint8 STATUS_MESSAGE = 0xEE;
constexpr quint8 SERIAL_CHECKSUM_ERROR = 0xB2;
constexpr quint8 SERIAL_INVALID_COMMAND = 0xB3;
// Serial bodies carry no address type: their registers live under this one.
constexpr int SERIAL_ADDRESS_TYPE = 1;
// Filler length for an oversized package. The length field, where there is one, and the checksum
// both cover the filler, so the package is consistent in itself and only longer than the data it
// stands for.
constexpr int OVERSIZE_EXTRA = 16;

// These two sets drive the network answers only. The serial switch has its own cases, where 8 and
// 9 are not recognised.
bool IsReadCommand(quint32 command) { return command == 0 || command == 8 || command == 10; }
bool IsWriteCommand(quint32 command) { return command == 1 || command == 9 || command == 11; }


} // namespace

BoardEmulator::BoardEmulator() = default;

quint32 BoardEmulator::ByteSum(const QByteArray &bytes)
{
    quint32 sum = 0;
    // The cast matters where char is signed: a byte 0xFF must add 255, not subtract 1. The sum
    // wraps modulo 2^32.
    for (char c : bytes)
        sum += quint8(c);
    return sum;
}

void BoardEmulator::AppendU32(QByteArray &bytes, quint32 value)
{
    uchar le[4];
    qToLittleEndian<quint32>(value, le);
    bytes.append(reinterpret_cast<const char *>(le), 4);
}

// Register memory holds bytes of its own, never shared with a caller: a shared array's count
// would be dropped on the caller's thread and the array freed by a transport's thread when a
// packet replaces it, an order the thread sanitizer cannot see inside Qt.
void BoardEmulator::SetRegister(int addressType, quint32 address, const QByteArray &bytes)
{
    const QByteArray own(bytes.constData(), bytes.size());
    std::lock_guard<std::mutex> lock(m_mutex);
    // The key is the exact start address. Bytes stored at 0x100 are not found by a lookup at
    // 0x104, and a second store at the same key replaces the whole value, whatever its length.
    m_memory.insert(qMakePair(addressType, address), own);
}

// A negative length returns the bytes as stored, and an unset register then gives an empty array.
// Otherwise the result has exactly the given length, cut or zero-padded.
QByteArray BoardEmulator::Register(int addressType, quint32 address, int length) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_memory.constFind(qMakePair(addressType, address));
    QByteArray bytes;
    if (found != m_memory.constEnd() && !found->isNull())
        bytes = QByteArray(found->constData(), found->size());
    if (length >= 0) {
        const int stored = bytes.size();
        bytes.resize(length);
        // QByteArray::resize leaves added bytes uninitialised, so they are cleared here. With 2
        // bytes stored and length 4, indices 2 and 3 are zeroed; with length 1 the loop does not
        // run.
        for (int i = stored; i < length; ++i)
            bytes[i] = 0;
    }
    return bytes;
}

void BoardEmulator::SetScript(quint32 command, const EmulatorReply &reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scripts.insert(command, reply);
}

// A null handler removes the entry, which gives the command back to scripts and default answers.
// Handlers run while the board's mutex is held, so they must not call back into methods that lock
// it.
void BoardEmulator::SetHandler(quint32 command, std::shared_ptr<EmulatorCommandHandler> handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (handler)
        m_handlers.insert(command, std::move(handler));
    else
        m_handlers.remove(command);
}

void BoardEmulator::SetStreamCommand(quint32 command)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_streamCommands.insert(command);
}

bool BoardEmulator::IsStreamCommand(quint32 command) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_streamCommands.contains(command);
}

// Queued replies are used up one per packet in order, whatever the command, and go ahead of
// scripts and of the handlers' Answer.
void BoardEmulator::QueueReply(const EmulatorReply &reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queued.append(reply);
}

void BoardEmulator::SetSerialAck(quint8 ack)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_serialAck = ack;
}

quint8 BoardEmulator::SerialAck() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_serialAck;
}

void BoardEmulator::SetSerialGroupReads(bool reads)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_serialGroupReads = reads;
}

void BoardEmulator::SetExpectedTag(quint32 tag)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_expectedTag = tag;
}

void BoardEmulator::SetHoldReplies(bool hold)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = hold;
}

void BoardEmulator::SetReplyDelay(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replyDelayMs = ms;
}

// A release only advances the counter. The hold setting stays on, so replies produced afterwards
// are still marked as held.
void BoardEmulator::ReleaseHeld() { m_releaseGeneration.fetch_add(1); }
quint64 BoardEmulator::ReleaseGeneration() const { return m_releaseGeneration.load(); }

void BoardEmulator::NoteHeld(int delta)
{
    // fetch_add returns the value before the addition, so delta is added again to get the new
    // count: from 2 with delta 1, now is 3.
    const int now = m_held.fetch_add(delta) + delta;
    int seen = m_maxHeld.load();
    // Raises the maximum without a lock. A failed exchange reloads seen, and the loop ends once
    // the new count is stored or another thread has recorded one at least as high.
    while (now > seen && !m_maxHeld.compare_exchange_weak(seen, now)) {
    }
}

int BoardEmulator::HeldCount() const { return m_held.load(); }
int BoardEmulator::MaxHeld() const { return m_maxHeld.load(); }

void BoardEmulator::SetRecordPackets(bool record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recordPackets = record;
}

QList<EmulatorPacket> BoardEmulator::Packets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A list of its own: a copy sharing the board's would let the board thread grow it in place,
    // once the caller has let go of it, unordered with the caller's reads.
    return QList<EmulatorPacket>(m_packets.cbegin(), m_packets.cend());
}

int BoardEmulator::PacketCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_packets.size();
}

void BoardEmulator::ClearPackets()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_packets.clear();
    m_bytesReceived.store(0);
}

quint64 BoardEmulator::BytesReceived() const { return m_bytesReceived.load(); }

// A negative count adds nothing; cast to unsigned without the clamp it would wrap to a huge value.
void BoardEmulator::NoteReceived(int count) { m_bytesReceived.fetch_add(quint64(std::max(count, 0))); }

void BoardEmulator::QueueUnprompted(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_unprompted.append(bytes);
}

bool BoardEmulator::TakeUnprompted(QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_unprompted.isEmpty())
        return false;
    bytes = m_unprompted.takeFirst();
    return true;
}

// The queue comes first and is consumed, while a script stays in place for later packets. The
// scripted flag lets the callers accept a command they would otherwise reject as unknown.
EmulatorReply BoardEmulator::TakeReply(quint32 command, bool &scripted)
{
    scripted = true;
    if (!m_queued.isEmpty())
        return m_queued.takeFirst();
    if (m_scripts.contains(command))
        return m_scripts.value(command);
    scripted = false;
    return EmulatorReply();
}

void BoardEmulator::AppendPackage(QByteArray &out, const QByteArray &data, const EmulatorReply &reply)
{
    QByteArray sent = data;
    if (reply.package == EmulatorReply::PACKAGE_OVERSIZED)
        sent.append(QByteArray(OVERSIZE_EXTRA, char(0xAB)));
    if (reply.package == EmulatorReply::PACKAGE_TINY) {
        AppendU32(out, 4);
        return;
    }
    // The length field is the data size plus 4, whether or not a checksum follows: 16 data bytes
    // announce 20, or 36 with the oversize filler.
    AppendU32(out, quint32(sent.size()) + 4);
    // Announces the full length but delivers half the data and no checksum: for 16 bytes, 20 is
    // announced and 8 are sent.
    if (reply.package == EmulatorReply::PACKAGE_SHORT) {
        out.append(sent.left(sent.size() / 2));
        return;
    }
    out.append(sent);
    if (reply.checksums)
        AppendU32(out, ByteSum(sent) + (reply.package == EmulatorReply::PACKAGE_BAD_CHECKSUM ? 1 : 0));
}

EmulatorOutput BoardEmulator::Answer(const EmulatorPacket &packet, bool serialTransport)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_recordPackets)
        m_packets.append(packet);
    EmulatorOutput output = packet.framing == EmulatorPacket::SERIAL ? AnswerSerial(packet, serialTransport)
                                                                     : AnswerNetwork(packet);
    // Only output with bytes can be held by the board-wide setting; silence, drop and keep-working
    // replies carry none and pass unchanged.
    output.hold = output.hold || (m_hold && !output.bytes.isEmpty());
    if (!output.bytes.isEmpty())
        output.delayMs = std::max(output.delayMs, m_replyDelayMs);
    return output;
}

// This path neither records the packet nor consumes a queued reply, and the board-wide hold and
// delay are not applied.
EmulatorOutput BoardEmulator::AnswerFirstFrame(const EmulatorPacket &packet)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto handler = m_handlers.constFind(packet.command);
    if (handler != m_handlers.constEnd())
        return handler.value()->AnswerFirstFrame(packet);
    EmulatorOutput output;
    output.bytes.append(char(STATUS_SUCCESS));
    return output;
}

EmulatorOutput BoardEmulator::AnswerNetwork(const EmulatorPacket &packet)
{
    const auto handler = m_handlers.constFind(packet.command);
    // A handler is asked only when nothing is queued and the packet passes the checksum and tag
    // tests. Otherwise the code below answers, so handlers need not produce those error replies.
    // An expected tag of 0 turns the tag test off.
    if (handler != m_handlers.constEnd() && m_queued.isEmpty() && packet.checksumOk
        && (m_expectedTag == 0 || packet.tag == m_expectedTag))
        return handler.value()->Answer(packet);
    EmulatorOutput output;
    bool scripted = false;
    const EmulatorReply reply = TakeReply(packet.command, scripted);
    // Raw wire bytes replace the entire reply, so status, heartbeats and the after action are
    // ignored.
    if (!reply.wire.isEmpty()) {
        output.bytes = reply.wire;
        return output;
    }
    if (reply.after == EmulatorReply::AFTER_SILENCE)
        return output;
    if (reply.after == EmulatorReply::AFTER_DROP) {
        output.drop = true;
        return output;
    }
    if (reply.after == EmulatorReply::AFTER_KEEP_WORKING) {
        output.beat = true;
        return output;
    }
    QByteArray &out = output.bytes;
    out.append(QByteArray(reply.heartbeats, char(STATUS_HEARTBEAT)));
    output.delayMs = reply.workMs;
    output.beatWhileDelayed = reply.workMs > 0;

    int status = reply.status;
    // A negative status means it is derived from the packet. The order sets precedence: a bad
    // checksum is reported before a wrong tag, and that before an unknown command.
    if (status < 0) {
        if (!packet.checksumOk)
            status = STATUS_CHECKSUM_ERROR;
        else if (m_expectedTag != 0 && packet.tag != m_expectedTag)
            status = STATUS_MAGIC_ERROR;
        else if (!scripted && !IsReadCommand(packet.command) && !IsWriteCommand(packet.command)
                 && !m_streamCommands.contains(packet.command))
            status = STATUS_INVALID_COMMAND;
        else
            status = reply.useCount ? STATUS_PACKAGES : STATUS_SUCCESS;
    }
    // The checksum is tested again because a reply with an explicit success status skips the
    // derivation above. Any other status leaves the memory unchanged.
    if (status == STATUS_SUCCESS && IsWriteCommand(packet.command) && packet.checksumOk)
        m_memory.insert(qMakePair(int(packet.addressType), packet.address),
                        QByteArray(packet.payload.constData(), packet.payload.size()));

    out.append(char(quint8(status)));
    if (status == STATUS_MESSAGE) {
        out.append(reply.message);
        out.append('\0');
        return output;
    }
    if (status == STATUS_PACKAGES) {
        // The announced count comes from the reply, not from the list, so the two may differ.
        AppendU32(out, reply.count);
        for (const QByteArray &data : reply.packages) {
            AppendPackage(out, data, reply);
            // Anything sent after a cut package would be taken for its missing half, so the reply
            // ends here.
            if (reply.package == EmulatorReply::PACKAGE_SHORT)
                break;
        }
        return output;
    }
    if (status != STATUS_SUCCESS || reply.noPackages)
        return output;
    if (!reply.packages.isEmpty()) {
        AppendPackage(out, reply.packages.first(), reply);
    } else if (IsReadCommand(packet.command)) {
        // The answer is as long as the packet asks: 4 stored bytes read with length 8 come back
        // followed by 4 zeros, and an unset register reads as zeros throughout.
        QByteArray data = m_memory.value(qMakePair(int(packet.addressType), packet.address));
        const int stored = data.size();
        data.resize(int(packet.length));
        for (int i = stored; i < data.size(); ++i)
            data[i] = 0;
        AppendPackage(out, data, reply);
    }
    return output;
}

EmulatorOutput BoardEmulator::AnswerSerial(const EmulatorPacket &packet, bool serialTransport)
{
    Q_UNUSED(serialTransport)
    EmulatorOutput output;
    bool scripted = false;
    const EmulatorReply reply = TakeReply(packet.command, scripted);
    if (reply.after != EmulatorReply::AFTER_NOTHING) {
        output.drop = reply.after == EmulatorReply::AFTER_DROP;
        output.beat = reply.after == EmulatorReply::AFTER_KEEP_WORKING;
        return output;
    }
    output.delayMs = reply.workMs; // a serial board sends no heartbeats meanwhile
    QByteArray &out = output.bytes;
    out.append(QByteArray(reply.heartbeats, char(STATUS_HEARTBEAT)));
    // An explicit status ends the exchange before the register switch, so a write answered this
    // way is not stored. Unlike the network form, the message gets no terminating zero.
    if (reply.status >= 0) {
        out.append(char(quint8(reply.status)));
        out.append(reply.message);
        return output;
    }
    if (!packet.checksumOk) {
        out.append(char(SERIAL_CHECKSUM_ERROR));
        return output;
    }

    const QByteArray &body = packet.body;
    // Serial data has no length field: status, data, then a checksum that is sent whatever the
    // reply's checksums setting says. A short package stops after half the data.
    auto sendData = [&](const QByteArray &data) {
        out.append(char(STATUS_SUCCESS));
        QByteArray sent = data;
        if (reply.package == EmulatorReply::PACKAGE_OVERSIZED)
            sent.append(QByteArray(OVERSIZE_EXTRA, char(0xAB)));
        if (reply.package == EmulatorReply::PACKAGE_SHORT) {
            out.append(sent.left(sent.size() / 2));
            return;
        }
        out.append(sent);
        AppendU32(out, ByteSum(sent) + (reply.package == EmulatorReply::PACKAGE_BAD_CHECKSUM ? 1 : 0));
    };
    if (!reply.packages.isEmpty()) {
        sendData(reply.packages.first());
        return output;
    }
    const QPair<int, quint32> key(SERIAL_ADDRESS_TYPE, packet.address);
    switch (packet.command) {
    case 0:
        // The bytes go out as stored, without padding. An unset register yields the success status
        // and a zero checksum, five bytes in all.
        sendData(m_memory.value(key));
        break;
    case 1:
        m_memory.insert(key, body.mid(8));
        out.append(char(STATUS_SUCCESS));
        break;
    case 10:
    case 11: {
        // Commands 10 and 11 are treated alike; what follows the first 4 body bytes decides.
        // Nothing there means a read of the stored value. Otherwise the group-read setting chooses
        // between a read of that many bytes and a write that echoes them.
        const QByteArray bytes = body.mid(4);
        if (bytes.isEmpty()) {
            sendData(m_memory.value(key));
        } else if (m_serialGroupReads) {
            QByteArray data = m_memory.value(key);
            const int stored = data.size();
            data.resize(bytes.size());
            for (int i = stored; i < data.size(); ++i)
                data[i] = 0;
            sendData(data);
        } else {
            m_memory.insert(key, bytes);
            sendData(bytes);
        }
        break;
    }
    default:
        // Commands 8 and 9 also end here, and succeed only if a queued or scripted reply was found
        // for them.
        out.append(char(scripted ? STATUS_SUCCESS : SERIAL_INVALID_COMMAND));
        break;
    }
    return output;
}

