// The board's frame inputs fed by hand: the first frame checked against what it describes, each
// frame packet taken at its size, the stream's byte sum checked and the stream answered.

#include "BoardEmulator.h"
#include "EmulatorRawStream.h"
#include "EmulatorSession.h"
#include "EmulatorYuvStream.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Feeds hand-built streams to a board with a YUV and a RAW input and compares the answer bytes and
// the records kept. Small builders lay out parameter blocks, heads and first frames at fixed
// offsets, and Board passes the result to one session in pieces, so packets arrive split across
// calls. The sum a test sends runs over the first frame, its length field included, and the frame
// data. Two tests follow accepted streams to their end; the third checks refusals of the first
// frame.
QByteArray U32(quint32 v)
{
    uchar b[4];
    qToLittleEndian<quint32>(v, b);
    return QByteArray(reinterpret_cast<const char *>(b), 4);
}

// Bytes laid at offsets of a zeroed block of size bytes.
QByteArray Block(int size, const QList<QPair<int, QByteArray>> &fields)
{
    QByteArray block(size, '\0');
    for (const auto &field : fields)
        block.replace(field.first, field.second.size(), field.second);
    return block;
}

// The first frame of a multi-frame send: the length field counts data bytes of the whole stream.
QByteArray FirstFrame(quint32 command, quint32 address, const QByteArray &params, const QByteArray &chunk, quint64 data)
{
    // Eight bytes of length, then a 116-byte header whose last 64 bytes, from offset 52, are the
    // parameter block. The length field does not count itself: 120 is the header and the 4-byte
    // sum that ends the stream.
    uchar h[8 + 116] = {};
    qToLittleEndian<quint64>(data + 120, h);
    memcpy(h + 8, "ZXTB", 4);
    qToLittleEndian<quint32>(command, h + 8 + 36);
    qToLittleEndian<quint32>(address, h + 8 + 44);
    qToLittleEndian<quint32>(quint32(chunk.size()), h + 8 + 48);
    // Copies a fixed 64 bytes, so params must come as a full block, as Block(64, ...) makes it.
    memcpy(h + 8 + 52, params.constData(), 64);
    return QByteArray(reinterpret_cast<const char *>(h), int(sizeof(h))) + chunk;
}

// A 32-byte YUV head: width, height, bit depth, pixel format.
QByteArray YuvHead(quint32 width, quint32 height, quint32 pixels)
{
    return Block(32, {{0, U32(width)}, {4, U32(height)}, {24, U32(pixels)}});
}

QByteArray Frame(int size, char seed)
{
    QByteArray frame(size, '\0');
    // Neighbouring bytes differ by 7, wrapping at 256, and the seed sets the frames apart, so a
    // shifted or swapped packet shows when the data is compared.
    for (int i = 0; i < size; ++i)
        frame[i] = char(seed + i * 7);
    return frame;
}

struct Board {
    BoardEmulator board;
    std::shared_ptr<EmulatorYuvStream> yuv = std::make_shared<EmulatorYuvStream>();
    std::shared_ptr<EmulatorRawStream> raw = std::make_shared<EmulatorRawStream>();
    // Holds a pointer to board, so it is declared after it and destroyed before it.
    EmulatorSession session{&board, false};
    Board()
    {
        EmulatorYuvStream::ServeOn(board, yuv);
        EmulatorRawStream::ServeOn(board, raw);
    }
    // The answers to bytes fed in pieces of 1000.
    QByteArray Feed(const QByteArray &bytes)
    {
        QByteArray answers;
        // Piece boundaries fall inside packets: 1024 bytes of frame data go in as 1000 and 24,
        // which the session has to join.
        for (int at = 0; at < bytes.size(); at += 1000) {
            for (const EmulatorOutput &output : session.Feed(bytes.mid(at, 1000)))
                answers += output.drop ? QByteArray("drop") : output.bytes;
        }
        return answers;
    }
};

} // namespace

TEST(EmulatorFrameStream, TakesEachPacketAtTheSizeOfItsRouteAndAnswersTheStream)
{
    // Routes of 64 x 4 semi-planar 4:2:0 (lines of 64 bytes) and 40 x 2 luma only (lines aligned to 64).
    Board b;
    const QByteArray heads = YuvHead(64, 4, 3) + YuvHead(40, 2, 4);
    // 64 x 4 luma plus half as much chroma is 256 + 128 = 384 bytes; 40 x 2 luma with its lines
    // widened to 64 is 128. The two routes take turns.
    const QList<QByteArray> frames = {Frame(384, 'a'), Frame(128, 'b'), Frame(384, 'c'), Frame(128, 'd')};
    const QByteArray params = Block(64, {{0, U32(4)}, {16, U32(2)}, {20, QByteArray("\x00\x00\x01\x00", 4)}});
    const QByteArray first = FirstFrame(145, 0xff095003u, params, heads, 64 + 2 * 384 + 2 * 128);
    EXPECT_EQ(b.Feed(first), QByteArray("\xB0", 1));
    const QByteArray data = frames.join();
    EXPECT_EQ(b.Feed(data), QByteArray()) << "no answer before the stream's sum";
    const quint32 sum = BoardEmulator::ByteSum(first) + BoardEmulator::ByteSum(data);
    EXPECT_EQ(b.Feed(U32(sum)), QByteArray("\xD0\x00\x00\x00\x00", 5));
    ASSERT_EQ(b.yuv->Streams().size(), 1);
    const EmulatorYuvStreamRecord stream = b.yuv->Streams().first();
    EXPECT_EQ(stream.packetSizes, QList<quint64>({384, 128, 384, 128}));
    EXPECT_EQ(stream.frameData, data);
    EXPECT_TRUE(stream.checksumOk);
    EXPECT_EQ(stream.heads, heads);

    // A wrong sum: a checksum error, the stream kept as received.
    EXPECT_EQ(b.Feed(first + data + U32(sum + 1)), QByteArray("\xB0\xE1", 2));
    ASSERT_EQ(b.yuv->Streams().size(), 2);
    EXPECT_FALSE(b.yuv->Streams().last().checksumOk);
}

TEST(EmulatorFrameStream, ARawPacketHoldsEachExposureWithItsFrameInformation)
{
    // 100 x 2, 12 bits (rows of 150 bytes aligned to 160), WDR 2 in 1, frame information on.
    Board b;
    const QByteArray descriptor = Block(152, {{0, U32(100)}, {4, U32(2)}, {12, U32(2)}, {20, U32(5)}});
    // Two exposures, each 2 rows of 160 bytes plus 112 bytes of frame information: 2 * 432 = 864.
    const int packet = 2 * (160 * 2 + 112);
    EXPECT_EQ(EmulatorRawStream::PacketBytes(descriptor, true), quint64(packet));
    const QByteArray params = Block(64, {{0, U32(2)}, {20, QByteArray(1, 1)}, {28, QByteArray(1, 1)}});
    const QByteArray first = FirstFrame(132, 0xff095000u, params, descriptor, 152 + 2 * packet);
    const QByteArray data = Frame(packet, 'x') + Frame(packet, 'y');
    const quint32 sum = BoardEmulator::ByteSum(first) + BoardEmulator::ByteSum(data);
    // The whole send goes into one Feed call, so both answers come back joined: 0xB0 for the first
    // frame, then 0xD0 and four zero bytes for the stream.
    EXPECT_EQ(b.Feed(first + data + U32(sum)), QByteArray("\xB0\xD0\x00\x00\x00\x00", 6));
    ASSERT_EQ(b.raw->Streams().size(), 1);
    EXPECT_EQ(b.raw->Streams().first().packetSizes, QList<quint64>({quint64(packet), quint64(packet)}));
    EXPECT_EQ(b.raw->Streams().first().frameData, data);
}

TEST(EmulatorFrameStream, RefusesAFirstFrameThatDoesNotDescribeItsStream)
{
    const QByteArray yuvParams = Block(64, {{0, U32(1)}, {16, U32(1)}});
    const QByteArray head = YuvHead(64, 4, 3);
    const QByteArray rawParams = Block(64, {{0, U32(1)}, {28, QByteArray(1, 1)}});
    const QByteArray descriptor = Block(152, {{0, U32(64)}, {4, U32(2)}});
    // The cases start from streams with 384 bytes of YUV or 128 bytes of RAW frame data and spoil
    // one point each. 0xE6 is expected where the description or the total does not fit, 0xE7 where
    // the command's input does not take the address.
    const struct {
        const char *name;
        QByteArray first;
        char status;
    } cases[] = {
        {"a total one byte beyond its frame", FirstFrame(145, 0xff095002u, yuvParams, head, 32 + 384 + 1), '\xE6'},
        {"no route", FirstFrame(145, 0xff095002u, Block(64, {{0, U32(1)}}), head, 32 + 384), '\xE6'},
        {"a head the board cannot take", FirstFrame(145, 0xff095002u, yuvParams, YuvHead(64, 4, 9), 32 + 384), '\xE6'},
        {"the flush address", FirstFrame(145, 0xff095000u, yuvParams, head, 32 + 384), '\xE7'},
        {"a descriptor cut short", FirstFrame(132, 0xff095000u, rawParams, descriptor.left(100), 100 + 128), '\xE6'},
        {"a bit depth beyond 16", FirstFrame(132, 0xff095000u, rawParams,
                                             Block(152, {{0, U32(64)}, {4, U32(2)}, {12, U32(4)}}), 152 + 128), '\xE6'},
        {"a RAW stream at a YUV address", FirstFrame(132, 0xff095002u, rawParams, descriptor, 152 + 128), '\xE7'},
    };
    for (const auto &c : cases) {
        // A new board for each case keeps an earlier refusal from affecting the next answer.
        Board b;
        EXPECT_EQ(b.Feed(c.first), QByteArray(1, c.status)) << c.name;
        EXPECT_TRUE(b.yuv->Streams().isEmpty() && b.raw->Streams().isEmpty()) << c.name;
    }
}
