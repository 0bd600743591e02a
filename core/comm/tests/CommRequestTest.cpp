#include "comm/CommCompletionReceiver.h"
#include "comm/CommPacketBuilder.h"
#include "comm/CommRequest.h"
#include "comm/TbxProtocol.h"

#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

using namespace TbxProtocol;

namespace {

const qint32 TAG = 'Z' | ('X' << 8) | ('T' << 16) | ('B' << 24);

quint32 Sum(const unsigned char *data, size_t size)
{
    quint32 sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum += data[i];
    return sum;
}

quint32 U32(const unsigned char *at) { return qFromLittleEndian<quint32>(at); }

CommPacketBuilder::Identity Identity(const QString &codeName = QString(), const QString &sdk = QString())
{
    CommPacketBuilder::Identity identity;
    identity.tag = TAG;
    identity.codeName = codeName;
    identity.sdkVersion = sdk;
    return identity;
}

} // namespace

TEST(CommRequest, NewRequestDefaults)
{
    CommRequest request;
    EXPECT_EQ(request.GetLastResult(), CommRequest::RESULT_NOT_EXECUTED);
    EXPECT_EQ(request.GetState(), CommRequest::STATE_IDLE);
    EXPECT_EQ(request.GetType(), CommRequest::TYPE_SEND);
    EXPECT_EQ(request.GetPktType(), CommRequest::PKT_SINGLE);
    EXPECT_EQ(request.GetAddressType(), 1);
    EXPECT_EQ(request.GetChannel(), int(0x80000000u));
    EXPECT_TRUE(request.IsReadEnable());
    EXPECT_TRUE(request.IsWriteEnable());
    EXPECT_TRUE(request.IsNeedCheckSum());
    EXPECT_TRUE(request.IsAutoChannel());
    EXPECT_EQ(request.GetAddressNum(), 0u);
    EXPECT_EQ(request.GetAddress(), 0u);
    const std::vector<unsigned char> zeros(64, 0);
    EXPECT_EQ(std::vector<unsigned char>(request.GetParams(), request.GetParams() + 64), zeros);
}

TEST(CommRequest, ParameterBlockBounds)
{
    CommRequest request;
    const unsigned char four[4] = {1, 2, 3, 4};
    EXPECT_TRUE(request.SetParameter(60, four, 4));
    EXPECT_EQ(request.GetParams()[63], 4);
    // Neither the sum nor the difference of offset and length may wrap.
    struct Case {
        unsigned offset;
        unsigned length;
    };
    for (const Case &c : {Case{61, 4}, Case{0, 65}, Case{0xFFFFFFF0u, 0x20}, Case{4, 0xFFFFFFFEu}, Case{65, 0}}) {
        CommRequest other;
        std::vector<unsigned char> bytes(64, 0xAA);
        EXPECT_FALSE(other.SetParameter(c.offset, bytes.data(), c.length)) << c.offset << "+" << c.length;
        EXPECT_EQ(other.GetParams()[63], 0);
    }

    CommRequest appending;
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(appending.AppendParameter(four, 4)) << i;
    EXPECT_FALSE(appending.AppendParameter(four, 4));
    appending.ClearParameter();
    EXPECT_EQ(appending.GetParams()[0], 0);
    EXPECT_FALSE(appending.AppendParameter(four, 1));
    appending.paramOffset = 0;
    EXPECT_TRUE(appending.AppendParameter(four, 4));
}

TEST(CommRequest, BuffersAndAddresses)
{
    CommRequest request;
    ASSERT_TRUE(request.SetSendLength(3));
    request.GetSendBuffer()[0] = 7;
    EXPECT_FALSE(request.SetSendLength(0));
    EXPECT_EQ(request.GetSendLength(), 3u);
    EXPECT_EQ(request.GetSendBuffer()[0], 7);

    EXPECT_EQ(request.AddRecvPackage(0), nullptr);
    ASSERT_NE(request.AddRecvPackage(5), nullptr);
    EXPECT_EQ(request.GetRecvPackageCount(), 1u);
    EXPECT_EQ(request.GetRecvPackage(1), nullptr);
    request.RemoveAllPackages();
    EXPECT_EQ(request.GetRecvPackageCount(), 0u);

    const unsigned five[5] = {1, 2, 3, 4, 5};
    const unsigned three[3] = {9, 8, 7};
    request.SetnAddress(five, 5);
    request.SetnAddress(three, 3);
    EXPECT_EQ(request.GetAddressNum(), 5u);
    EXPECT_EQ(request.GetnAddress()[0], 9u);
    EXPECT_EQ(request.GetnAddress()[4], 5u);
    // Values keep their own count: the address count still describes the address array.
    const unsigned seven[7] = {};
    request.SetValues(seven, 7);
    EXPECT_EQ(request.GetAddressNum(), 5u);
    EXPECT_EQ(request.GetValueNum(), 7u);

    const unsigned char info[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    request.SetReadInfo(info, 8);
    request.SetReadInfo(info + 4, 2);
    EXPECT_EQ(request.GetReadInfo()->count, 8u);
    EXPECT_EQ(request.GetReadInfo()->data[0], 5);
    EXPECT_EQ(request.GetReadInfo()->data[2], 3);
}

namespace {
// Counts the requests the communicator would hand to the register proxy.
class CountingReceiver : public CommCompletionReceiver
{
public:
    void OnRequestFinished(CommRequest *) override { ++finishes; }
    int finishes = 0;
};
} // namespace

TEST(CommRequest, FinishReachesOwnerOrProxy)
{
    struct Case {
        bool proxy;
        unsigned code;
        bool bin;
        int signals_;
        int proxyCalls;
    };
    const Case cases[] = {
        {false, CMD_READ_GROUP, false, 1, 0},   {true, CMD_READ_GROUP, false, 0, 1},
        {true, CMD_ADDRESS_LIST, false, 0, 0},  {true, CMD_PLAIN_DATA, false, 0, 0},
        {true, CMD_WRITE_GROUP, true, 0, 0},
    };
    for (const Case &c : cases) {
        CountingReceiver receiver;
        CommRequest request(CommRequest::TYPE_READ, nullptr, c.proxy, true);
        request.SetCmdCode(c.code);
        request.SetBinData(c.bin);
        request.SetState(CommRequest::STATE_RUNNING);
        QSignalSpy spy(&request, SIGNAL(requestStateChanged()));
        request.NotifyFinish(&receiver);
        EXPECT_EQ(request.GetState(), CommRequest::STATE_IDLE);
        EXPECT_EQ(spy.count(), c.signals_) << c.code;
        EXPECT_EQ(receiver.finishes, c.proxyCalls) << c.code;
    }
}

TEST(CommPacket, SinglePacketBytes)
{
    CommRequest empty(CommRequest::TYPE_WRITE, nullptr, false, true);
    empty.SetCmdCode(CMD_WRITE_GROUP);
    empty.SetAddress(0x1234);
    OrbBuffer<unsigned char> packet;
    ASSERT_TRUE(CommPacketBuilder::BuildSingle(empty, Identity("KV530", "1.2"), packet));
    ASSERT_EQ(packet.count, 128u);
    EXPECT_EQ(qFromLittleEndian<quint64>(packet.data), 120u);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(packet.data + 8), 4), QByteArray("ZXTB"));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(packet.data + 12), 6), QByteArray("KV530\0", 6));
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(packet.data + 28), 4), QByteArray("1.2\0", 4));
    EXPECT_EQ(U32(packet.data + 124), Sum(packet.data, 124));

    CommRequest read(CommRequest::TYPE_READ, nullptr, false, true);
    read.SetValidateLength(256);
    read.SetAddressType(char(-2));
    ASSERT_TRUE(CommPacketBuilder::BuildSingle(read, Identity(), packet));
    EXPECT_EQ(packet.count, 128u);
    EXPECT_EQ(U32(packet.data + 8 + 48), 256u);
    EXPECT_EQ(qFromLittleEndian<qint16>(packet.data + 8 + 40), -2);

    // A name of 17 UTF-8 bytes does not fit its field: nothing is built.
    EXPECT_FALSE(CommPacketBuilder::BuildSingle(read, Identity(QString(17, QLatin1Char('n'))), packet));
    EXPECT_EQ(packet.count, 0u);
    EXPECT_FALSE(CommPacketBuilder::BuildSingle(read, Identity(QString(), QString(9, QChar(0x00E9))), packet));
    EXPECT_TRUE(CommPacketBuilder::BuildSingle(read, Identity(QString(8, QChar(0x00E9))), packet));
}

TEST(CommPacket, SerialPacketBytes)
{
    CommRequest write(CommRequest::TYPE_WRITE, nullptr, false, true);
    write.SetPktType(CommRequest::PKT_SERIAL);
    write.SetCmdCode(CMD_READ_ITEM);
    write.SetAddress(0xAABBCCDD);
    ASSERT_TRUE(write.SetSendLength(4));
    for (int i = 0; i < 4; ++i)
        write.GetSendBuffer()[i] = static_cast<unsigned char>(0x10 + i);
    OrbBuffer<unsigned char> packet;
    ASSERT_TRUE(CommPacketBuilder::BuildSerial(write, QString(), packet));
    ASSERT_EQ(packet.count, 28u);
    EXPECT_EQ(qFromLittleEndian<quint16>(packet.data + 6), 12u);
    ASSERT_TRUE(CommPacketBuilder::BuildSerial(write, QStringLiteral("category5"), packet));
    EXPECT_EQ(packet.data[1], 'X');

    struct Case {
        unsigned code;
        unsigned payload;
        unsigned readInfo;
        int size; // -1: refused
    };
    const Case cases[] = {
        {CMD_READ_GROUP, 0, 8, 12 + 16},   {CMD_WRITE_GROUP, 6, 0, 10 + 16},
        {CMD_PLAIN_DATA, 2, 0, 6 + 16},    {CMD_ADDRESS_LIST, 0, 0, 8 + 16},
        {CMD_ADDRESS_LIST, 1, 0, -1},      {5, 0, 0, -1}, // a code the serial framing has no body for
        {CMD_WRITE_ITEM, 65528, 0, -1},    {CMD_WRITE_ITEM, 65527, 0, 65535 + 16},
    };
    for (const Case &c : cases) {
        CommRequest request;
        request.SetPktType(CommRequest::PKT_SERIAL);
        request.SetCmdCode(c.code);
        request.SetAddress(4);
        if (c.payload)
            request.SetSendLength(c.payload);
        if (c.readInfo) {
            std::vector<unsigned char> info(c.readInfo, 1);
            request.SetReadInfo(info.data(), c.readInfo);
        }
        const bool built = CommPacketBuilder::BuildSerial(request, QString(), packet);
        EXPECT_EQ(built, c.size >= 0) << "code " << c.code << " payload " << c.payload;
        if (built) {
            EXPECT_EQ(int(packet.count), c.size);
            const quint16 n = qFromLittleEndian<quint16>(packet.data + 6);
            EXPECT_EQ(int(n) + 16, c.size);
            EXPECT_EQ(U32(packet.data + 12 + n), Sum(packet.data + 12, n));
        }
    }
}

TEST(CommPacket, RunningSumOfThreeFrames)
{
    CommRequest request(CommRequest::TYPE_WRITE, nullptr, false, true);
    request.SetCmdCode(50);
    request.SetTotalLength(9);
    request.SetFrameCnt(2);
    request.SetSendLength(3);
    OrbBuffer<unsigned char> first;
    ASSERT_TRUE(CommPacketBuilder::BuildFirstFrame(request, Identity(), first));
    EXPECT_EQ(first.count, 127u);
    EXPECT_EQ(qFromLittleEndian<quint64>(first.data), 129u);
    EXPECT_EQ(request.GetCheckSum(), Sum(first.data, first.count));
    quint32 expected = Sum(first.data, first.count);

    request.SetPktType(CommRequest::PKT_RAW_FRAME);
    OrbBuffer<unsigned char> frame;
    for (int k = 0; k < 2; ++k) {
        request.SetSendLength(3);
        for (int i = 0; i < 3; ++i)
            request.GetSendBuffer()[i] = static_cast<unsigned char>(0xF0 + 3 * k + i);
        expected += Sum(request.GetSendBuffer(), 3);
        ASSERT_TRUE(CommPacketBuilder::BuildRawFrame(request, frame));
    }
    EXPECT_EQ(request.GetFramrCnt(), 0u);
    ASSERT_EQ(frame.count, 7u);
    EXPECT_EQ(U32(frame.data + 3), expected);
}
