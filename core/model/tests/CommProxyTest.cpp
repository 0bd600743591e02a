#include "CommLinkFixture.h"

#include "comm/CommRequest.h"
#include "comm/TbxProtocol.h"

#include <QSignalSpy>

#include <atomic>

using namespace TbxProtocol;

namespace {

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

class CommProxyTest : public BoardLink
{
protected:
    // u32A, au16B[2], u8C, u8D: 10 bytes, size 12.
    TbxRegGroup &Structure()
    {
        TbxXmlStructDef *def = defs.Struct("<STRUCT ID=\"ATTR_S\" ADDRESS=\"0x1000\" ADDRESSW=\"0x1100\">"
                                           "<MEMBER ID=\"u32A\" TYPE=\"OSAL_U32\" ACCESS=\"RW\"/>"
                                           "<MEMBER ID=\"au16B\" TYPE=\"OSAL_U16\" COUNT=\"2\" ACCESS=\"RW\"/>"
                                           "<MEMBER ID=\"u8C\" TYPE=\"OSAL_U8\" ACCESS=\"RW\"/>"
                                           "<MEMBER ID=\"u8D\" TYPE=\"OSAL_U8\" ACCESS=\"RW\"/>"
                                           "</STRUCT>");
        return defs.Group(*def);
    }

    static const QByteArray kImage;
};

const QByteArray CommProxyTest::kImage = Bytes({0x78, 0x56, 0x34, 0x12, 0x01, 0x02, 0x03, 0x04, 0x2A, 0x07, 0, 0});

TEST_F(CommProxyTest, GroupReadIsQueuedOnceAndDecodedWithNotification)
{
    ASSERT_TRUE(Connect());
    TbxRegGroup &group = Structure();
    ASSERT_EQ(group.GetByteSize(), 12u);
    board.SetRegister(1, 0x1000, kImage);
    QSignalSpy groupChanged(&group, SIGNAL(GroupNotifyChange()));
    CommProxy *proxy = CommProxy::getInstance();

    board.SetHoldReplies(true);
    proxy->ReadDataGroup(group, true);
    proxy->ReadDataGroup(group, true);
    proxy->WriteDataGroup(group, nullptr);
    EXPECT_FALSE(proxy->IsFinish(group));
    ASSERT_TRUE(WaitUntil([this]() { return board.HeldCount() == 1; }));
    board.SetHoldReplies(false);
    server.ReleaseHeld();
    ASSERT_TRUE(proxy->WaitFinish(group, 100));

    EXPECT_EQ(Commands(), QList<quint32>{CMD_READ_GROUP});
    const EmulatorPacket read = board.Packets().first();
    EXPECT_EQ(read.address, 0x1000u);
    EXPECT_EQ(read.length, 12u);
    EXPECT_EQ(group.QueryItem("u32A")->GetValue(0), double(0x12345678));
    EXPECT_EQ(ValuesOf(*group.QueryItem("au16B")), (std::vector<double>{0x0201, 0x0403}));
    EXPECT_EQ(group.QueryItem("u8C")->GetValue(0), 42.0);
    EXPECT_EQ(groupChanged.count(), 1);
    EXPECT_EQ(proxy->GetLastResult(group), CommProxy::TRANSFER_DONE);
}

TEST_F(CommProxyTest, GroupWriteSendsTheEncodedImageToTheWriteAddress)
{
    ASSERT_TRUE(Connect());
    TbxRegGroup &group = Structure();
    ASSERT_TRUE(group.QueryItem("u32A")->FromValueString("0x0A0B0C0D"));
    ASSERT_TRUE(group.QueryItem("au16B")->FromValueString("1,0xFFFF"));
    ASSERT_TRUE(group.QueryItem("u8D")->FromValueString("9"));
    EXPECT_EQ(CommProxy::getInstance()->GetLastResult(group), CommProxy::TRANSFER_NONE);
    EXPECT_TRUE(group.WriteGroup());
    ASSERT_TRUE(CommProxy::getInstance()->WaitFinish(group, 100));
    EXPECT_EQ(CommProxy::getInstance()->GetLastResult(group), CommProxy::TRANSFER_DONE);
    EXPECT_EQ(Commands(), QList<quint32>{CMD_WRITE_GROUP});
    EXPECT_EQ(board.Packets().first().address, 0x1100u);
    EXPECT_EQ(board.Register(1, 0x1100, 12), Bytes({0x0D, 0x0C, 0x0B, 0x0A, 1, 0, 0xFF, 0xFF, 0, 9, 0, 0}));
}

TEST_F(CommProxyTest, RegisterGroupsTransferEachRegisterWithItemCommands)
{
    ASSERT_TRUE(Connect());
    TbxXmlRegGroupDef *def = defs.RegGroup("<GROUP ID=\"RG\">"
                                           "<REGISTER ID=\"R\" ADDRESS=\"0x2000\" ADDRTYPE=\"2\" TYPE=\"OSAL_U32\" "
                                           "LSB=\"4\" MSB=\"11\" ACCESS=\"RW\"/>"
                                           "<REGISTER ID=\"A\" ADDRESS=\"0x2100\" TYPE=\"OSAL_U16\" COUNT=\"4\" ACCESS=\"RW\"/>"
                                           "</GROUP>");
    TbxRegGroup &group = defs.Group(*def);
    TbxRegItem &reg = *group.QueryItem("R");
    TbxRegItem &array = *group.QueryItem("A");
    board.SetRegister(2, 0x2000, Bytes({0x50, 0x0A, 0, 0}));
    board.SetRegister(1, 0x2100, Bytes({1, 0, 2, 0, 3, 0, 4, 0}));
    QSignalSpy arrayChanged(&array, SIGNAL(ItemChangeNotify(TbxRegItem *)));

    DrainLog();
    group.ReadGroup(false);
    CommProxy *proxy = CommProxy::getInstance();
    ASSERT_TRUE(proxy->WaitFinish(reg, 100));
    ASSERT_TRUE(proxy->WaitFinish(array, 100));
    // Item requests are named by their group's ID and their own name.
    const QStringList log = DrainLog();
    EXPECT_EQ(log.filter(QStringLiteral("] [RG/R] [INFO] [0x    2000][0] Communication finished.")).size(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("] [RG/A] [INFO] [0x    2100][8] Communication finished.")).size(), 1);
    EXPECT_EQ(reg.GetValue(0), double(0xA5));
    EXPECT_EQ(reg.GetRegRawValue(), 0x0A50u);
    EXPECT_EQ(ValuesOf(array), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(arrayChanged.count(), 1) << "register reads always notify";

    ASSERT_TRUE(array.FromValueString("10,20,30,40"));
    reg.SetValue(0x3C, 0, false);
    group.WriteGroup();
    ASSERT_TRUE(proxy->WaitFinish(reg, 100));
    ASSERT_TRUE(proxy->WaitFinish(array, 100));
    QList<quint32> codes = Commands();
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (QList<quint32>{CMD_READ_ITEM, CMD_WRITE_ITEM, CMD_READ_ARRAY, CMD_WRITE_ARRAY}));
    for (const EmulatorPacket &packet : board.Packets()) {
        if (packet.command == CMD_WRITE_ITEM) {
            EXPECT_EQ(packet.addressType, 2);
            EXPECT_EQ(packet.params.left(8), Bytes({4, 0, 0, 0, 11, 0, 0, 0}));
            EXPECT_EQ(packet.payload, Bytes({0xC0, 0x03, 0, 0}));
        }
    }
    EXPECT_EQ(board.Register(1, 0x2100, 8), Bytes({10, 0, 20, 0, 30, 0, 40, 0}));
}

TEST_F(CommProxyTest, PackagesOfAnotherSizeAreNotDecoded)
{
    ASSERT_TRUE(Connect());
    TbxRegGroup &group = Structure();
    ASSERT_TRUE(group.QueryItem("u8C")->FromValueString("5"));
    board.SetRegister(1, 0x1000, kImage);
    struct Case {
        EmulatorReply reply;
        QString text; // a line of the log
    };
    const Case cases[] = {
        {EmulatorReply::Packages({QByteArray(4, char(1))}), "received 4 bytes, expected 12."},
        {EmulatorReply::Status(0xE7), "[/ATTR_S] [ERROR] [0x    1000][10] The board failed to process the request."},
        {EmulatorReply::BadPackage(EmulatorReply::PACKAGE_BAD_CHECKSUM), "[/ATTR_S] [ERROR] [0x    1000][10] (Pack 1/1) Checksum not matched."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        board.QueueReply(c.reply);
        group.ReadGroup(true);
        ASSERT_TRUE(CommProxy::getInstance()->WaitFinish(group, 100));
        EXPECT_TRUE(CommProxy::getInstance()->IsFinish(group));
        EXPECT_EQ(group.QueryItem("u8C")->GetValue(0), 5.0);
        EXPECT_EQ(group.QueryItem("u32A")->GetValue(0), 0.0);
        EXPECT_EQ(DrainLog().filter(c.text).size(), 1);
        EXPECT_EQ(CommProxy::getInstance()->GetLastResult(group), CommProxy::TRANSFER_FAILED);
    }
}

TEST_F(CommProxyTest, AWriteThatCannotBeQueuedIsRefusedAtOnce)
{
    TbxRegGroup &group = Structure();
    CommProxy *proxy = CommProxy::getInstance();
    EXPECT_FALSE(group.WriteGroup()) << "no link";
    EXPECT_FALSE(proxy->WriteDataGroup(group, nullptr));
    EXPECT_EQ(proxy->GetLastResult(group), CommProxy::TRANSFER_REFUSED);
    EXPECT_FALSE(proxy->WriteDataItem(*group.QueryItem("u8C")));
    EXPECT_EQ(proxy->GetLastResult(*group.QueryItem("u8C")), CommProxy::TRANSFER_REFUSED);

    ASSERT_TRUE(Connect());
    board.SetHoldReplies(true);
    group.ReadGroup(true);
    EXPECT_EQ(proxy->GetLastResult(group), CommProxy::TRANSFER_PENDING);
    EXPECT_FALSE(group.WriteGroup()) << "a read of the group is pending";
    board.SetHoldReplies(false);
    server.ReleaseHeld();
    ASSERT_TRUE(proxy->WaitFinish(group, 100));
    EXPECT_EQ(proxy->GetLastResult(group), CommProxy::TRANSFER_DONE);
    proxy->Reset();
    EXPECT_EQ(proxy->GetLastResult(group), CommProxy::TRANSFER_NONE);
}

TEST_F(CommProxyTest, ResetForgetsRequestsInFlight)
{
    ASSERT_TRUE(Connect());
    TbxRegGroup &group = Structure();
    board.SetRegister(1, 0x1000, kImage);
    board.SetHoldReplies(true);
    group.ReadGroup(true);
    ASSERT_TRUE(WaitUntil([this]() { return board.HeldCount() == 1; }));
    CommProxy::getInstance()->Reset();
    EXPECT_TRUE(CommProxy::getInstance()->IsFinish(group));
    board.SetHoldReplies(false);
    server.ReleaseHeld();
    Communicator *comm = Communicator::GetInstance();
    ASSERT_TRUE(WaitUntil([comm]() { return comm->IsReadFinished(); }));
    EXPECT_EQ(group.QueryItem("u32A")->GetValue(0), 0.0);
}

TEST_F(CommProxyTest, WaitingForAPendingGroupEndsAtItsDeadline)
{
    ASSERT_TRUE(Connect());
    TbxRegGroup &group = Structure();
    board.SetHoldReplies(true);
    group.ReadGroup(true);
    CommProxy *proxy = CommProxy::getInstance();
    EXPECT_FALSE(proxy->WaitFinish(group, 100, 150));
    EXPECT_EQ(proxy->GetLastResult(group), CommProxy::TRANSFER_FAILED);
    EXPECT_TRUE(proxy->GetLastError().startsWith(QStringLiteral("Timed out waiting for")));
    EXPECT_TRUE(DrainLog().filter(QStringLiteral("Timed out waiting for")).size() == 1);
    board.SetHoldReplies(false);
    server.ReleaseHeld();
    EXPECT_TRUE(proxy->WaitFinish(group, 100));
}

TEST_F(CommProxyTest, AWriteAskedForWhileAReadIsPendingFollowsIt)
{
    ASSERT_TRUE(Connect());
    TbxRegGroup &group = Structure();
    board.SetRegister(1, 0x1000, kImage);
    board.SetHoldReplies(true);
    group.ReadGroup(true);
    ASSERT_TRUE(WaitUntil([this]() { return board.HeldCount() == 1; }));
    ASSERT_TRUE(group.QueryItem("u8D")->FromValueString("77"));
    group.WriteGroupWhenFree();
    EXPECT_EQ(board.PacketCount(), 1);
    board.SetHoldReplies(false);
    server.ReleaseHeld();
    ASSERT_TRUE(WaitUntil([this]() { return board.PacketCount() == 2; }));
    ASSERT_TRUE(CommProxy::getInstance()->WaitFinish(group, 100));
    EXPECT_EQ(Commands(), (QList<quint32>{CMD_READ_GROUP, CMD_WRITE_GROUP}));
    EXPECT_EQ(board.Register(1, 0x1100, 12).at(9), char(77));
    EXPECT_EQ(group.QueryItem("u8D")->GetValue(0), 77.0) << "the read does not replace the values to write";
    EXPECT_EQ(group.QueryItem("u32A")->GetValue(0), 0.0);
}

TEST_F(CommProxyTest, RequestsOfTheirCreatorAreNeverDeleted)
{
    TbxRegGroup &group = Structure();
    CommRequest refused(CommRequest::TYPE_WRITE, nullptr, true, true);
    CommProxy::getInstance()->WriteDataGroup(group, &refused); // the link is down
    EXPECT_TRUE(CommProxy::getInstance()->IsFinish(group));
    EXPECT_EQ(refused.GetState(), CommRequest::STATE_IDLE);

    ASSERT_TRUE(Connect());
    CommRequest own(CommRequest::TYPE_WRITE, nullptr, true, true);
    std::atomic<int> finished{0};
    QObject::connect(&own, &CommRequest::requestStateChanged, [&finished]() { ++finished; });
    group.WriteGroup(&own);
    ASSERT_TRUE(WaitUntil([&finished]() { return finished.load() == 1; }));
    EXPECT_EQ(own.GetLastResult(), CommRequest::RESULT_SUCCESS);
    EXPECT_EQ(Commands(), QList<quint32>{CMD_WRITE_GROUP});
}

TEST_F(CommProxyTest, AReplyLaterThanTheWaitIsCancelledAndTheNextWriteGoesOut)
{
    ASSERT_TRUE(Connect());
    TbxRegGroup &group = Structure();
    board.SetRegister(1, 0x1000, kImage);
    CommProxy *proxy = CommProxy::getInstance();
    board.SetHoldReplies(true);
    group.ReadGroup(true);
    ASSERT_TRUE(WaitUntil([this]() { return board.HeldCount() == 1; }));
    ASSERT_TRUE(group.QueryItem("u8D")->FromValueString("77"));
    group.WriteGroupWhenFree();
    EXPECT_FALSE(proxy->WaitFinish(group, 100, 150));
    EXPECT_TRUE(proxy->GetLastError().startsWith(QStringLiteral("Timed out waiting for")));

    // The write asked for meanwhile goes out at once; the late reply then changes nothing.
    board.SetHoldReplies(false);
    ASSERT_TRUE(WaitUntil([this]() { return board.PacketCount() == 2; }));
    EXPECT_EQ(Commands(), (QList<quint32>{CMD_READ_GROUP, CMD_WRITE_GROUP}));
    server.ReleaseHeld();
    ASSERT_TRUE(WaitUntil([]() { return Communicator::GetInstance()->IsReadFinished(); }));
    ASSERT_TRUE(proxy->WaitFinish(group, 100));
    EXPECT_EQ(group.QueryItem("u32A")->GetValue(0), 0.0) << "the cancelled read is not decoded";
    EXPECT_EQ(group.QueryItem("u8D")->GetValue(0), 77.0);
    EXPECT_EQ(board.Register(1, 0x1100, 12).at(9), char(77));

    // And a later write of the user goes out as well.
    ASSERT_TRUE(group.QueryItem("u8D")->FromValueString("78"));
    group.WriteGroup();
    ASSERT_TRUE(proxy->WaitFinish(group, 100));
    EXPECT_EQ(board.Register(1, 0x1100, 12).at(9), char(78));
}

TEST_F(CommProxyTest, HeartbeatsKeepAJobAliveUpToTheRequestsLimit)
{
    ASSERT_TRUE(Connect());
    TbxRegGroup &group = Structure();
    CommProxy *proxy = CommProxy::getInstance();
    struct Case {
        unsigned limitMs;
        CommRequest::Result result;
    };
    // The board works for 600 ms, heartbeating: a limit beyond that lets it finish.
    for (const Case &c : {Case{2000, CommRequest::RESULT_SUCCESS}, Case{200, CommRequest::RESULT_FAILED}}) {
        SCOPED_TRACE(c.limitMs);
        CommRequest job(CommRequest::TYPE_WRITE, nullptr, true, true);
        job.SetSendInterval(c.limitMs);
        board.QueueReply(EmulatorReply::Working(600));
        DrainLog();
        proxy->WriteDataGroup(group, &job);
        ASSERT_TRUE(proxy->WaitFinish(group, 100)) << "the model waits as long as the request can take";
        EXPECT_EQ(job.GetLastResult(), c.result);
        const bool overrun = !DrainLog().filter(QStringLiteral("The board kept working beyond the time limit.")).isEmpty();
        EXPECT_EQ(overrun, c.result == CommRequest::RESULT_FAILED);
    }
}

TEST_F(CommProxyTest, StringsAreNotPlacedIntoBuffers)
{
    unsigned char bytes[4] = {1, 2, 3, 4};
    TbxComm::RegData placement;
    placement.type = TbxComm::TBX_TYPE_STRING;
    placement.msb = 7;
    EXPECT_FALSE(CommProxy::SetValToBuffer(65, placement, bytes));
    EXPECT_EQ(bytes[0], 1);
    placement.type = TbxComm::TBX_TYPE_U16;
    placement.msb = 15;
    EXPECT_TRUE(CommProxy::SetValToBuffer(0x1234, placement, bytes));
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[2], 3);
}

} // namespace
