// Pages of a "UD" table end to end over the serial back-end: the register proxy and the
// communicator driving LinkSerial against the board emulator's pseudo-terminal.

#include "CommLinkFixture.h"
#include "ModelTables.h"

#include <QSignalSpy>

namespace {

constexpr quint32 ADDRESS = 0x800;
// Serial bodies carry no address type: the emulator keeps their registers under 1.
constexpr int SERIAL_ADDRESS_TYPE = 1;
constexpr int DEADLINE_MS = 5000;

// u8Enable @0, u16Str @2, s32Offset @4, au16Lut[3] @8: 14 bytes, size 16.
const char SERIAL_TABLE[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Tbx_XML VERSION="5.0">
  <DEVICE>
    <PLATFORM>UD</PLATFORM>
    <FULL_NAME>Serial fixture board</FULL_NAME>
    <CODE_NAME>KV530</CODE_NAME>
    <SDK_VERSION>V2.0.1</SDK_VERSION>
  </DEVICE>
  <DEFINITIONS>
    <MACRO_DEF/>
    <ENUM_DEF/>
    <STRUCT_DEF>
      <STRUCT ID="SER_ATTR_S" ADDRESS="0x800">
        <MEMBER ID="u8Enable" TYPE="OSAL_U8" ACCESS="RW"/>
        <MEMBER ID="u16Str" TYPE="OSAL_U16" ACCESS="RW"/>
        <MEMBER ID="s32Offset" TYPE="OSAL_S32" ACCESS="RW"/>
        <MEMBER ID="au16Lut" TYPE="OSAL_U16" COUNT="3" ACCESS="RW"/>
      </STRUCT>
    </STRUCT_DEF>
    <REG_DEF/>
  </DEFINITIONS>
  <FUNCTIONS>
    <FUNCTION ID="Serial" TYPE="REG_API_MPI">
      <CONTENTS><CONTENT>SER_ATTR_S</CONTENT></CONTENTS>
      <PARAMETERS/>
    </FUNCTION>
  </FUNCTIONS>
  <SAVE_DATAS/>
  <LINKS/>
</Tbx_XML>
)";

QByteArray U32(quint32 value)
{
    QByteArray bytes;
    BoardEmulator::AppendU32(bytes, value);
    return bytes;
}

class SerialBoard : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        CommProxy::getInstance()->Reset();
        DrainLog();
        ASSERT_TRUE(files.Load(SERIAL_TABLE)) << qPrintable(manager->lastError);
        ASSERT_EQ(manager->GetDevicePlatform(), 2);
        page = manager->QueryPage(QStringLiteral("Serial"));
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->GetGroups().size(), 1u);
        group = page->GetGroups().front();
        ASSERT_EQ(group->GetByteSize(), 16u);
        ASSERT_TRUE(Open());
    }

    void TearDown() override
    {
        link.Close(DEADLINE_MS, DEADLINE_MS);
        CommProxy::getInstance()->Reset();
        manager->Reset();
    }

    bool Open() { return link.OpenSerial(EmulatorLink::Select(), DEADLINE_MS); }

    // The board has seen the packets and the group's transfer has been decoded.
    bool Transferred(int packets)
    {
        Communicator *comm = Communicator::GetInstance();
        CommProxy *proxy = CommProxy::getInstance();
        return WaitUntil(
            [this, comm, proxy, packets]() {
                return board.PacketCount() >= packets && comm->IsReadFinished() && proxy->IsFinish(*group);
            },
            DEADLINE_MS);
    }

    TbxRegItem *Item(const char *name) { return group->QueryItem(QString::fromLatin1(name)); }

    void ExpectValues(double enable, double str, double offset, const std::vector<double> &lut)
    {
        EXPECT_EQ(Item("u8Enable")->GetValue(0), enable);
        EXPECT_EQ(Item("u16Str")->GetValue(0), str);
        EXPECT_EQ(Item("s32Offset")->GetValue(0), offset);
        EXPECT_EQ(ValuesOf(*Item("au16Lut")), lut);
    }

    EmulatorLink link;
    BoardEmulator &board = link.board;
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    TableFiles files;
    TbxRegPage *page = nullptr;
    TbxRegGroup *group = nullptr;
};

TEST_F(SerialBoard, PageReadFillsTheItemsFromBoardMemoryAndNotifies)
{
    board.SetRegister(SERIAL_ADDRESS_TYPE, ADDRESS, QByteArray::fromHex("07002c01fbffffff01000200e8030000"));
    QSignalSpy groupChanged(group, SIGNAL(GroupNotifyChange()));
    QSignalSpy itemChanged(Item("s32Offset"), SIGNAL(ItemChangeNotify(TbxRegItem *)));

    page->ReadPage(false);
    ASSERT_TRUE(Transferred(1));
    ASSERT_EQ(board.PacketCount(), 1);
    const EmulatorPacket packet = board.Packets().first();
    EXPECT_EQ(packet.framing, EmulatorPacket::SERIAL);
    EXPECT_TRUE(packet.checksumOk);
    // Head: 'Z' 'L' 54 56 00 60, body length 4, head sum; body: the address; body sum.
    EXPECT_EQ(packet.raw, QByteArray::fromHex("5a4c545600600400b4010000" "00080000" "08000000"));
    ExpectValues(7, 300, -5, {1, 2, 1000});
    EXPECT_EQ(groupChanged.count(), 1);
    EXPECT_EQ(itemChanged.count(), 1);
}

TEST_F(SerialBoard, AGroupsReadInformationTravelsInTheReadBody)
{
    // The group's own image as the read information: the board answers with as many bytes.
    Item("u16Str")->SetValue(77, 0, true);
    QByteArray info(int(group->GetByteSize()), 0);
    group->ToBuffer(reinterpret_cast<unsigned char *>(info.data()), size_t(info.size()));
    group->SetReadInfo(reinterpret_cast<const unsigned char *>(info.constData()), unsigned(info.size()));
    board.SetSerialGroupReads(true);
    board.SetRegister(SERIAL_ADDRESS_TYPE, ADDRESS, QByteArray::fromHex("01000300090000000a000b000c000000"));

    page->ReadPage(false);
    ASSERT_TRUE(Transferred(1));
    const EmulatorPacket packet = board.Packets().first();
    EXPECT_EQ(packet.bodyLength, 20u);
    EXPECT_EQ(packet.body, U32(ADDRESS) + info);
    ExpectValues(1, 3, 9, {10, 11, 12});
}

TEST_F(SerialBoard, PageWritePutsTheEncodedItemsIntoBoardMemory)
{
    Item("u8Enable")->SetValue(1, 0, true);
    Item("u16Str")->SetValue(0x1234, 0, true);
    Item("s32Offset")->SetValue(-2, 0, true);
    for (int i = 0; i < 3; ++i)
        Item("au16Lut")->SetValue(0x0A0B + i, i, true);

    page->WritePage(false);
    ASSERT_TRUE(Transferred(1));
    const QByteArray image = QByteArray::fromHex("01003412feffffff0b0a0c0a0d0a0000");
    EXPECT_EQ(board.Register(SERIAL_ADDRESS_TYPE, ADDRESS), image);
    ASSERT_EQ(board.PacketCount(), 1);
    const EmulatorPacket packet = board.Packets().first();
    EXPECT_EQ(packet.framing, EmulatorPacket::SERIAL);
    EXPECT_TRUE(packet.checksumOk);
    EXPECT_EQ(packet.body, U32(ADDRESS) + image);

    // The line stays in step after the write: the image reads back into cleared items.
    for (TbxRegItem *item : group->GetItems()) {
        for (quint32 i = 0; i < item->GetValueNum(); ++i)
            item->SetValue(0, int(i), true);
    }
    page->ReadPage(false);
    ASSERT_TRUE(Transferred(2));
    ExpectValues(1, 0x1234, -2, {0x0A0B, 0x0A0C, 0x0A0D});
}

TEST_F(SerialBoard, TheLinkOpensAgainAfterClose)
{
    Communicator *comm = Communicator::GetInstance();
    ASSERT_TRUE(comm->Close()) << qPrintable(comm->GetLaseErrorMessage());
    ASSERT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CLOSED; }, DEADLINE_MS));
    page->ReadPage(false);
    EXPECT_EQ(board.PacketCount(), 0) << "nothing is sent over a closed link";

    ASSERT_TRUE(Open());
    board.SetRegister(SERIAL_ADDRESS_TYPE, ADDRESS, QByteArray::fromHex("05000a00ffffffff0300040005000000"));
    page->ReadPage(false);
    ASSERT_TRUE(Transferred(1));
    ExpectValues(5, 10, -1, {3, 4, 5});
}

} // namespace
