// The emulated board on its in-process transport, fed with bytes laid out by
// hand from the protocol description.

#include "BoardEmulator.h"
#include "EmulatorOutbox.h"
#include "EmulatorSession.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray U32(quint32 v)
{
    uchar b[4];
    qToLittleEndian<quint32>(v, b);
    return QByteArray(reinterpret_cast<const char *>(b), 4);
}

// Four little-endian bytes, the form in which packets and answers carry their sums.
QByteArray Sum(const QByteArray &bytes) { return U32(BoardEmulator::ByteSum(bytes)); }

// A single packet: length, 116-byte header, payload, byte sum.
QByteArray NetworkPacket(quint32 command, quint32 address, quint32 length, const QByteArray &payload)
{
    uchar h[8 + 116] = {};
    // The length counts what follows its own 8 bytes: 116 of header, the payload and 4 of sum, so
    // 5 bytes of payload give 125.
    qToLittleEndian<quint64>(quint64(payload.size()) + 120, h);
    memcpy(h + 8, "ZXTB", 4);
    qToLittleEndian<quint32>(command, h + 8 + 36);
    qToLittleEndian<quint16>(1, h + 8 + 40);
    qToLittleEndian<quint32>(address, h + 8 + 44);
    qToLittleEndian<quint32>(length, h + 8 + 48);
    const QByteArray packet = QByteArray(reinterpret_cast<const char *>(h), int(sizeof(h))) + payload;
    // The sum covers the length field as well as header and payload.
    return packet + Sum(packet);
}

} // namespace

TEST(Emulator, AnswersNetworkPacketsFedInPieces)
{
    BoardEmulator board;
    EmulatorSession session(&board, false);
    const QByteArray data("\x01\x02\x03\x04\x05", 5);
    const QByteArray write = NetworkPacket(11, 0x40, 5, data);
    // The packet is 133 bytes long, so the first 50 end inside the header; the session has to keep
    // them and answer only when the other 83 arrive.
    QList<EmulatorOutput> out = session.Feed(write.left(50));
    EXPECT_TRUE(out.isEmpty());
    out = session.Feed(write.mid(50));
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out.first().bytes, QByteArray("\xB0", 1));
    EXPECT_EQ(board.Register(1, 0x40), data);

    // Six bytes are read where five were written, so the last comes back as 0. The answer's length
    // of 10 is the 6 data bytes and the 4 of the sum, which covers the data alone.
    out = session.Feed(NetworkPacket(10, 0x40, 6, QByteArray()));
    ASSERT_EQ(out.size(), 1);
    const QByteArray expected = QByteArray("\xB0", 1) + U32(10) + data + QByteArray(1, 0) + Sum(data);
    EXPECT_EQ(out.first().bytes, expected);

    QByteArray corrupt = NetworkPacket(10, 0x40, 6, QByteArray());
    // The sum's highest byte becomes 0x7F, far beyond what the bytes of so small a packet can add
    // up to.
    corrupt[corrupt.size() - 1] = char(0x7F);
    // Both packets arrive in one Feed and are answered in order, 0xE1 for the wrong sum and 0xE4
    // for command 77. The first refusal does not cost the second packet its answer, and the count
    // of 4 includes both.
    out = session.Feed(corrupt + NetworkPacket(77, 0, 0, QByteArray()));
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out.at(0).bytes, QByteArray("\xE1", 1));
    EXPECT_EQ(out.at(1).bytes, QByteArray("\xE4", 1));
    EXPECT_EQ(board.PacketCount(), 4);
}

TEST(Emulator, AnswersSerialFramingWithAcknowledge)
{
    BoardEmulator board;
    board.SetRegister(1, 0x1234, QByteArray("\xAA\xBB", 2));
    EmulatorSession session(&board, true);
    const QByteArray body = U32(0) + U32(0x1234);
    // The seventh byte is the body's size, here 8. The head has a sum of its own and is
    // acknowledged before any of the body is sent.
    QByteArray head = QByteArray("ZL\x54\x56\x00\x60", 6) + QByteArray(1, char(body.size())) + QByteArray(1, 0);
    head += Sum(head);
    QList<EmulatorOutput> out = session.Feed(head);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out.first().bytes, QByteArray("\xA0", 1));
    out = session.Feed(body + Sum(body));
    ASSERT_EQ(out.size(), 1);
    // The serial answer has no length field: 0xB0, the data, then the sum of the data alone, 0xAA
    // + 0xBB = 0x165.
    EXPECT_EQ(out.first().bytes, QByteArray("\xB0\xAA\xBB", 3) + U32(0xAA + 0xBB));

    board.SetSerialAck(0x55);
    out = session.Feed(head);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out.first().bytes, QByteArray("\x55", 1));
    // After an acknowledge other than 0xA0 the session does not wait for a body, so the next head
    // starts afresh.
    EXPECT_TRUE(session.IsIdle());
}

TEST(Emulator, GarbageEndsTheConnectionOrWaitsForTheSerialLineToRest)
{
    BoardEmulator board;
    board.SetStreamCommand(50);
    QByteArray huge = NetworkPacket(10, 0, 0, QByteArray());
    // Only the length field changes, to 2^40, and the sum is left as it was: the session has to
    // refuse the length at once and not wait for that many bytes.
    qToLittleEndian<quint64>(quint64(1) << 40, reinterpret_cast<uchar *>(huge.data()));
    QByteArray chunkBeyondTotal = NetworkPacket(50, 0, 0x80000000u, QByteArray());
    for (const QByteArray &garbage : {huge, chunkBeyondTotal}) {
        for (bool serial : {false, true}) {
            EmulatorSession session(&board, serial);
            QList<EmulatorOutput> out = session.Feed(garbage);
            ASSERT_EQ(out.size(), 1);
            EXPECT_TRUE(out.first().drop);
            session.Reset();
            // A well-formed write, so a missing answer can only be due to the connection having
            // been dropped.
            out = session.Feed(NetworkPacket(11, 0x40, 1, QByteArray(1, 'x')));
            // Only the serial line answers again, once it has rested.
            EXPECT_EQ(out.size(), serial ? 1 : 0);
        }
    }
}

namespace {

// The times are handed to Push and Take, so the test needs no sleeping and does not depend on the
// machine's speed.
TEST(EmulatorOutbox, LateAnswersGoOutInTurnWithHeartbeatsWhileWorking)
{
    using Clock = EmulatorOutbox::Clock;
    const Clock::time_point start = Clock::now();
    auto at = [start](int ms) { return start + std::chrono::milliseconds(ms); };
    EmulatorOutbox outbox;
    EmulatorOutput working;
    working.bytes = QByteArray("A");
    working.delayMs = 100;
    working.beatWhileDelayed = true;
    EmulatorOutput prompt;
    prompt.bytes = QByteArray("B");
    outbox.Push(working, start);
    outbox.Push(prompt, start);

    QList<EmulatorOutbox::Send> sends = outbox.Take(at(0));
    ASSERT_EQ(sends.size(), 1);
    EXPECT_EQ(sends.first().bytes, QByteArray(1, char(0xC0)));
    EXPECT_TRUE(outbox.Take(at(5)).isEmpty()) << "one heartbeat per beat interval";
    EXPECT_EQ(outbox.Take(at(30)).size(), 1);
    // The answer behind the working one waits for it.
    sends = outbox.Take(at(100));
    // At 100 ms the first answer is due and releases the one behind it in the same Take, with no
    // heartbeat in front.
    ASSERT_EQ(sends.size(), 2);
    EXPECT_EQ(sends.at(0).bytes, QByteArray("A"));
    EXPECT_EQ(sends.at(1).bytes, QByteArray("B"));
    EXPECT_TRUE(outbox.IsEmpty());
}

TEST(EmulatorOutbox, ASlowBoardDelaysEveryAnswer)
{
    BoardEmulator board;
    board.SetReplyDelay(40);
    EmulatorSession session(&board, false);
    const QList<EmulatorOutput> outputs = session.Feed(NetworkPacket(10, 0x100, 4, QByteArray()));
    ASSERT_EQ(outputs.size(), 1);
    EXPECT_EQ(outputs.first().delayMs, 40);
    // A delay alone brings no heartbeats; the outbox sends them only for answers that ask for
    // them.
    EXPECT_FALSE(outputs.first().beatWhileDelayed);
}

} // namespace
