// The capture commands of the emulated board: their packages as a host reads them off the stream.

#include "BoardEmulator.h"
#include "EmulatorJpegCapture.h"
#include "EmulatorRawCapture.h"
#include "EmulatorSession.h"
#include "EmulatorStream.h"
#include "EmulatorYuvCapture.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads without a bounds check: offset + 4 must lie within bytes.
quint32 U32At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(bytes.constData()) + offset);
}

// Builds a 128-byte network packet: an 8-byte length, a 116-byte head and a 4-byte sum. Params
// pairs hold a byte offset within the parameter block and the word to put there; the block has 64
// bytes, so 60 is the last usable offset.
QByteArray Packet(quint32 command, quint32 address, const QList<QPair<int, quint32>> &params)
{
    uchar h[8 + 116] = {};
    // The length counts what follows it: 116 bytes of head and 4 of sum.
    qToLittleEndian<quint64>(120, h);
    memcpy(h + 8, "ZXTB", 4);
    qToLittleEndian<quint32>(command, h + 8 + 36);
    qToLittleEndian<quint16>(1, h + 8 + 40);
    qToLittleEndian<quint32>(address, h + 8 + 44);
    for (const auto &p : params)
        qToLittleEndian<quint32>(p.second, h + 8 + 52 + p.first);
    QByteArray packet(reinterpret_cast<const char *>(h), int(sizeof(h)));
    // The sum covers the length field too, so it has to be appended after every other field is
    // set.
    BoardEmulator::AppendU32(packet, BoardEmulator::ByteSum(packet));
    return packet;
}

// The defaults double as the failure result: status 0 matches none of the statuses the tests
// expect. sumsOk is also true when no package came, so it means something only beside a check of
// the package count.
struct Reply {
    quint8 status = 0;
    quint32 count = 0;
    QList<QByteArray> packages;
    bool dropped = false;
    bool sumsOk = true;
};

// The answer's status, count and packages, read the way the host reads them.
Reply Ask(BoardEmulator &board, const QByteArray &packet)
{
    EmulatorSession session(&board, false);
    // A whole packet fed at once should give exactly one output; anything else returns the default
    // Reply.
    const QList<EmulatorOutput> outputs = session.Feed(packet);
    Reply reply;
    if (outputs.size() != 1 || outputs.first().bytes.isEmpty())
        return reply;
    QByteArray bytes = outputs.first().bytes;
    if (const std::shared_ptr<EmulatorStream> &stream = outputs.first().stream) {
        // An empty part ends the stream. Parts are at most a request of 1000 and needn't match
        // package borders, so they are joined before parsing. DropAtEnd is asked only once the
        // stream has run out.
        for (QByteArray part; !(part = stream->Next(1000)).isEmpty();)
            bytes.append(part);
        reply.dropped = stream->DropAtEnd();
    }
    reply.status = quint8(bytes.at(0));
    if (reply.status != 0xD0)
        return reply;
    reply.count = U32At(bytes, 1);
    // Packages start after the status byte and the 4-byte count. The loop follows the bytes that
    // arrived, not the announced count, so tests can compare the two when a fault cuts the stream
    // short.
    for (int at = 5; at + 4 <= bytes.size();) {
        // The length word is 4 more than the data: a 168-byte raw package has 172 here, and the
        // next package begins 176 bytes further on.
        const int length = int(U32At(bytes, at)) - 4;
        const QByteArray data = bytes.mid(at + 4, length);
        reply.sumsOk = reply.sumsOk && U32At(bytes, at + 4 + length) == BoardEmulator::ByteSum(data);
        reply.packages.append(data);
        at += 4 + length + 4;
    }
    return reply;
}

// Four 12-bit samples take 6 bytes, so a stride of 8 leaves 2 bytes of padding in each row. The
// samples run from seed to seed + 0x707, which stays within 12 bits for the small seeds used here.
// The seed also shifts iso, which tells the frames apart.
EmulatorRawFrame Frame12(quint16 seed)
{
    EmulatorRawFrame frame;
    frame.width = 4;
    frame.height = 2;
    frame.stride = 8;
    frame.depthCode = 2;
    frame.iso = 100 + seed;
    for (quint16 i = 0; i < 8; ++i)
        frame.samples.push_back(quint16(seed + 0x101 * i));
    return frame;
}

} // namespace

// Three packages from two frames show the cycling: the iso word at offset 40 reads 100, then 105,
// and the third package equals the first. Each is a 152-byte head and two padded rows of 8 bytes.
TEST(EmulatorCapture, RawPackagesCarryTheFramesPackedAtTheirStride)
{
    BoardEmulator board;
    auto raw = std::make_shared<EmulatorRawCapture>();
    raw->SetFrames({Frame12(0), Frame12(5)});
    board.SetHandler(EmulatorRawCapture::COMMAND, raw);
    const Reply reply = Ask(board, Packet(102, EmulatorRawCapture::ADDRESS, {{0, 3}}));
    ASSERT_EQ(reply.status, 0xD0);
    EXPECT_EQ(reply.count, 3u);
    ASSERT_EQ(reply.packages.size(), 3);
    EXPECT_TRUE(reply.sumsOk);
    const QByteArray first = reply.packages.at(0);
    ASSERT_EQ(first.size(), 152 + 2 * 8);
    EXPECT_EQ(U32At(first, 0), 4u);
    EXPECT_EQ(U32At(first, 8), 8u);
    EXPECT_EQ(U32At(first, 40), 100u);
    // 12 bits, two samples in three bytes: 0x000, 0x101 -> 00 10 10; 0x202, 0x303 -> 02 32 30.
    EXPECT_EQ(first.mid(152, 8).toHex(), QByteArray("0010100232300000"));
    EXPECT_EQ(U32At(reply.packages.at(1), 40), 105u);
    EXPECT_EQ(reply.packages.at(2), first);

    // Several packages a frame; no frames: the board kept them.
    raw->SetPackagesPerFrame(2);
    // Three frames asked for at two packages each make 6.
    EXPECT_EQ(Ask(board, Packet(102, EmulatorRawCapture::ADDRESS, {{0, 3}})).packages.size(), 6);
    // The count is 0 although 3 frames are asked for and two packages a frame are still set; the
    // status remains 0xD0, so this is an empty answer, not an error.
    raw->SetFrames({});
    const Reply none = Ask(board, Packet(102, EmulatorRawCapture::ADDRESS, {{0, 3}}));
    EXPECT_EQ(none.status, 0xD0);
    EXPECT_EQ(none.count, 0u);
    EXPECT_TRUE(none.packages.isEmpty());
    EXPECT_EQ(Ask(board, Packet(102, 0x1234, {{0, 3}})).status, 0xE7);
}

// Both faults leave the host short of the announced count; what differs is whether the connection
// drops or stays open and silent.
TEST(EmulatorCapture, FaultsEndTheStreamEarly)
{
    BoardEmulator board;
    auto raw = std::make_shared<EmulatorRawCapture>();
    raw->SetFrames({Frame12(1)});
    board.SetHandler(EmulatorRawCapture::COMMAND, raw);
    EmulatorCaptureFaults faults;
    faults.failAfter = 3;
    raw->SetFaults(faults);
    Reply reply = Ask(board, Packet(102, EmulatorRawCapture::ADDRESS, {{0, 5}}));
    EXPECT_EQ(reply.count, 5u);
    EXPECT_EQ(reply.packages.size(), 3);
    EXPECT_TRUE(reply.dropped);

    // Starting from fresh faults matters: a leftover failAfter of 3 is within the announced 4 and
    // would still set the drop flag.
    faults = EmulatorCaptureFaults();
    faults.stallAfter = 1;
    faults.packageCount = 4;
    raw->SetFaults(faults);
    reply = Ask(board, Packet(102, EmulatorRawCapture::ADDRESS, {{0, 2}}));
    EXPECT_EQ(reply.count, 4u);
    EXPECT_EQ(reply.packages.size(), 1);
    EXPECT_FALSE(reply.dropped);

    // A queued reply comes before the handler.
    raw->SetFaults(EmulatorCaptureFaults());
    // The queued reply serves one packet only, so the second request reaches the handler and gets
    // its 2 packages.
    board.QueueReply(EmulatorReply::Status(0xE2));
    EXPECT_EQ(Ask(board, Packet(102, EmulatorRawCapture::ADDRESS, {{0, 2}})).status, 0xE2);
    EXPECT_EQ(Ask(board, Packet(102, EmulatorRawCapture::ADDRESS, {{0, 2}})).packages.size(), 2);
}

// Rows are packed from the low bits up. At code 1, ten bits a sample, 0x3FF gives ff and leaves 3;
// with 0x001 shifted by 2 that makes 07. Then 0x155 shifted by 4 gives 50, its rest 0x15 with the
// low two bits of 0x2AA gives 95, and aa ends the row. Code 0 keeps the low 8 bits, and code 3
// stores 16-bit little-endian words.
TEST(EmulatorCapture, RawRowsAtEveryDepth)
{
    struct Case {
        quint32 code;
        QByteArray row; // the packed row of 0x3FF, 0x001, 0x155, 0x2AA (masked to the depth)
    };
    const QList<Case> cases = {
        {0, QByteArray::fromHex("ff0155aa")},
        {1, QByteArray::fromHex("ff075095aa")},
        {3, QByteArray::fromHex("ff0301005501aa02")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EmulatorRawFrame frame;
        frame.width = 4;
        frame.height = 1;
        frame.depthCode = c.code;
        frame.samples = {0x3FF, 0x001, 0x155, 0x2AA};
        frame.extra = "tail";
        const QByteArray package = frame.Package();
        // No stride is set on the frame, so the head must name the bare packed row: 4, 5 or 8
        // bytes.
        EXPECT_EQ(U32At(package, 8), quint32(c.row.size()));
        EXPECT_EQ(package.mid(152), c.row + "tail");
    }
}

TEST(EmulatorCapture, YuvCountsFollowTheModeAndTheCapturePoint)
{
    BoardEmulator board;
    auto yuv = std::make_shared<EmulatorYuvCapture>();
    EmulatorYuvFrame frame;
    frame.width = 4;
    frame.height = 2;
    frame.lumaStride = 6;
    frame.luma = {1, 2, 3, 4, 5, 6, 7, 8};
    frame.chroma = {9, 10, 11, 12};
    yuv->SetFrames({frame});
    board.SetHandler(EmulatorYuvCapture::COMMAND, yuv);
    const Reply single = Ask(board, Packet(101, 0xff092000u, {{0, 2}}));
    ASSERT_EQ(single.packages.size(), 2);
    const QByteArray package = single.packages.at(0);
    EXPECT_EQ(U32At(package, 8), 6u);
    EXPECT_EQ(U32At(package, 24), 3u);
    // After the 32-byte head come two luma rows and one chroma row, each 4 bytes padded with zeros
    // to the stride of 6.
    EXPECT_EQ(package.mid(32).toHex(), QByteArray("010203040000050607080000090a0b0c0000"));
    // Asking for 2 gave 2 packages at the first address; here other parameters and another address
    // give 6 and 4 with the same frame and handler settings. The last address isn't served and
    // gets an error status.
    EXPECT_EQ(Ask(board, Packet(101, 0xff091000u, {{0, 2}, {4, 2}, {12, 3}})).packages.size(), 6);
    EXPECT_EQ(Ask(board, Packet(101, 0xff096000u, {{0, 2}})).packages.size(), 4);
    EXPECT_EQ(Ask(board, Packet(101, 0xff093000u, {{0, 2}})).status, 0xE7);
}

TEST(EmulatorCapture, JpegHeadsListTheCameras)
{
    BoardEmulator board;
    auto jpeg = std::make_shared<EmulatorJpegCapture>();
    jpeg->SetPictures({{"one", 8, 6, 1, true}, {"second", 8, 6, 0, false}});
    board.SetHandler(EmulatorJpegCapture::COMMAND, jpeg);
    const Reply reply = Ask(board, Packet(133, 0xff093301u, {{0, 1}}));
    // A request for 1 returns both pictures, so the count is per set of pictures, not per picture.
    ASSERT_EQ(reply.packages.size(), 2);
    const QByteArray second = reply.packages.at(1);
    // The picture's bytes follow a 48-byte head unchanged; they needn't be a real JPEG.
    EXPECT_EQ(second.mid(48), QByteArray("second"));
    EXPECT_EQ(U32At(second, 8), 8u | (6u << 16)) << "width and height as 16-bit numbers";
    EXPECT_EQ(U32At(second, 12), 0u);
    EXPECT_EQ(U32At(second, 16), 1u);
    EXPECT_EQ(U32At(second, 20), 0u);
    EXPECT_EQ(U32At(reply.packages.at(0), 12), 1u);
    EXPECT_EQ(Ask(board, Packet(133, 0xff093305u, {})).status, 0xE7);
}
