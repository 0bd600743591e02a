#pragma once

#include "EmulatorTypes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

#include <atomic>
#include <memory>
#include <mutex>

class EmulatorCommandHandler;

// The emulated board: register memory by address type and address, scripted
// replies, injected faults and the record of every packet received. Answers
// come from the board protocol as the board's side sees it. Thread-safe: the
// transports call it from their own threads.
class BoardEmulator
{
public:
    BoardEmulator();

    // Register memory. A read past the stored bytes yields zero bytes.
    void SetRegister(int addressType, quint32 address, const QByteArray &bytes);
    QByteArray Register(int addressType, quint32 address, int length = -1) const;

    // A reply for every packet of this command code (codes other than the
    // register commands 0/1, 8/9 and 10/11 are answered only by a script).
    void SetScript(quint32 command, const EmulatorReply &reply);
    // The handler that answers every network packet of this command code whose sum is right, unless a
    // reply is queued; null removes it. A handler comes before a script of the same code.
    void SetHandler(quint32 command, std::shared_ptr<EmulatorCommandHandler> handler);
    // Command codes that arrive as a multi-frame send (first frame, raw frames).
    void SetStreamCommand(quint32 command);
    bool IsStreamCommand(quint32 command) const;
    // The reply to the next packet, whatever its command; queued replies are used in order.
    void QueueReply(const EmulatorReply &reply);
    // The byte that answers a serial head on a serial transport (0xA0 goes on).
    void SetSerialAck(quint8 ack);
    quint8 SerialAck() const;
    // Serial group bodies that carry bytes: false (default) stores and echoes
    // them, true only reads the block.
    void SetSerialGroupReads(bool reads);
    // A packet tag other than this one is answered with 0xE0; 0 accepts any.
    void SetExpectedTag(quint32 tag);

    // A slow board: every answer goes out this long after its packet (0: at once).
    void SetReplyDelay(int ms);

    // While set, every answer is kept by its transport until ReleaseHeld.
    void SetHoldReplies(bool hold);
    void ReleaseHeld();
    quint64 ReleaseGeneration() const;
    void NoteHeld(int delta);
    int HeldCount() const;
    int MaxHeld() const;

    // Whether every packet is kept for Packets (default true); a long-running board keeps none.
    void SetRecordPackets(bool record);
    QList<EmulatorPacket> Packets() const;
    int PacketCount() const;
    void ClearPackets();
    // Bytes the transports have received since the start or the last ClearPackets, packets or not.
    quint64 BytesReceived() const;
    void NoteReceived(int count);

    // Bytes the board sends without a packet before them (a status for a request that sends
    // nothing), in the order queued: each goes to the next TCP connection when it opens, or
    // onto the serial line at once.
    void QueueUnprompted(const QByteArray &bytes);
    // The next such bytes, taken by a transport; false when none wait.
    bool TakeUnprompted(QByteArray &bytes);

    // The answer to one complete packet.
    EmulatorOutput Answer(const EmulatorPacket &packet, bool serialTransport);
    // The answer to the first frame of a multi-frame send.
    EmulatorOutput AnswerFirstFrame(const EmulatorPacket &packet);

    static quint32 ByteSum(const QByteArray &bytes);
    static void AppendU32(QByteArray &bytes, quint32 value);

private:
    EmulatorReply TakeReply(quint32 command, bool &scripted);
    EmulatorOutput AnswerNetwork(const EmulatorPacket &packet);
    EmulatorOutput AnswerSerial(const EmulatorPacket &packet, bool serialTransport);
    static void AppendPackage(QByteArray &out, const QByteArray &data, const EmulatorReply &reply);

    mutable std::mutex m_mutex;
    QHash<QPair<int, quint32>, QByteArray> m_memory;
    QHash<quint32, EmulatorReply> m_scripts;
    QHash<quint32, std::shared_ptr<EmulatorCommandHandler>> m_handlers;
    QSet<quint32> m_streamCommands;
    QList<EmulatorReply> m_queued;
    QList<EmulatorPacket> m_packets;
    QList<QByteArray> m_unprompted;
    std::atomic<quint64> m_bytesReceived{0};
    quint8 m_serialAck = 0xA0;
    bool m_serialGroupReads = false;
    bool m_recordPackets = true;
    quint32 m_expectedTag = 0;
    bool m_hold = false;
    int m_replyDelayMs = 0;
    std::atomic<quint64> m_releaseGeneration{0};
    std::atomic<int> m_held{0};
    std::atomic<int> m_maxHeld{0};
};
