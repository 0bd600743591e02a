// Pages of a "UD" table end to end over the serial back-end: the register proxy and the
// communicator driving LinkSerial against the board emulator's pseudo-terminal.

#include "CommLinkFixture.h"
#include "ModelTables.h"

#include "comm/CommRequest.h"
#include "comm/TbxProtocol.h"

#include <QSignalSpy>

#include <cstdio>

using namespace TbxProtocol;

namespace {

// Must match the ADDRESS of SER_ATTR_S in the table below.
constexpr quint32 ADDRESS = 0x800;
// Serial bodies carry no address type: the emulator keeps their registers under 1.
constexpr int SERIAL_ADDRESS_TYPE = 1;
// Upper bound for every wait; a wait ends as soon as its condition holds, so a passing test does
// not take this long.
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
    <REG_DEF>
      <GROUP ID="FIELDS">
        <REGISTER ID="low" ADDRESS="0x900" TYPE="OSAL_U32" LSB="0" MSB="11" ACCESS="RW"/>
        <REGISTER ID="middle" ADDRESS="0x904" TYPE="OSAL_U32" LSB="10" MSB="21" ACCESS="RW"/>
        <REGISTER ID="high" ADDRESS="0x908" TYPE="OSAL_U32" LSB="20" MSB="31" ACCESS="RW"/>
        <REGISTER ID="bit" ADDRESS="0x90c" TYPE="OSAL_U32" LSB="17" MSB="17" ACCESS="RW"/>
        <REGISTER ID="byte" ADDRESS="0x910" TYPE="OSAL_U32" LSB="8" MSB="15" ACCESS="RW"/>
      </GROUP>
    </REG_DEF>
  </DEFINITIONS>
  <FUNCTIONS>
    <FUNCTION ID="Fields" TYPE="REG_API_MPI">
      <CONTENTS><CONTENT>FIELDS</CONTENT></CONTENTS>
      <PARAMETERS/>
    </FUNCTION>
    <FUNCTION ID="Serial" TYPE="REG_API_MPI">
      <CONTENTS><CONTENT>SER_ATTR_S</CONTENT></CONTENTS>
      <PARAMETERS/>
    </FUNCTION>
  </FUNCTIONS>
  <SAVE_DATAS/>
  <LINKS/>
</Tbx_XML>
)";

constexpr int PAGE_COUNT = 13;
// Pages lie 16 bytes apart and hold one 4-byte word each, so they do not overlap: page 5 is at
// 0x1050 and the last, page 12, at 0x10c0.
constexpr quint32 PAGE_ADDRESS = 0x1000;

// A "UD" table of PAGE_COUNT pages, each with one structure of one word at its own address.
std::string PagesTable()
{
    std::string structs;
    std::string functions;
    for (int i = 0; i < PAGE_COUNT; ++i) {
        const std::string n = std::to_string(i);
        // Room enough for "0x", eight hex digits and the closing zero.
        char address[16];
        std::snprintf(address, sizeof(address), "0x%x", unsigned(PAGE_ADDRESS + 16 * i));
        structs += "<STRUCT ID=\"P" + n + "_S\" ADDRESS=\"" + address + "\"><MEMBER ID=\"u32Value\" TYPE=\"OSAL_U32\" ACCESS=\"RW\"/></STRUCT>";
        functions += "<FUNCTION ID=\"Page" + n + "\" TYPE=\"REG_API_MPI\"><CONTENTS><CONTENT>P" + n
                     + "_S</CONTENT></CONTENTS><PARAMETERS/></FUNCTION>";
    }
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Tbx_XML VERSION="5.0">
  <DEVICE><PLATFORM>UD</PLATFORM><FULL_NAME>Pages</FULL_NAME><CODE_NAME>KV530</CODE_NAME><SDK_VERSION>V2.0.1</SDK_VERSION></DEVICE>
  <DEFINITIONS><MACRO_DEF/><ENUM_DEF/><STRUCT_DEF>)"
           + structs + R"(</STRUCT_DEF><REG_DEF/></DEFINITIONS>
  <FUNCTIONS>)" + functions + R"(</FUNCTIONS>
  <SAVE_DATAS/><LINKS/>
</Tbx_XML>
)";
}

QByteArray U32(quint32 value)
{
    QByteArray bytes;
    BoardEmulator::AppendU32(bytes, value);
    return bytes;
}

// Drives a page or an item through the register proxy, the communicator and the serial link to the
// emulated board, then compares the packets the board saw, its memory and the decoded items.
// Proxy, communicator and manager are singletons, so each test starts and ends by resetting what
// it shares.
class SerialBoard : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        CommProxy::getInstance()->Reset();
        // Throws away lines logged earlier, so that a test counts only its own.
        DrainLog();
        ASSERT_TRUE(files.Load(SERIAL_TABLE)) << qPrintable(manager->lastError);
        ASSERT_EQ(manager->GetDevicePlatform(), 2);
        page = manager->QueryPage(QStringLiteral("Serial"));
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->GetGroups().size(), 1u);
        group = page->GetGroups().front();
        // The members take 14 bytes; the 4-byte alignment of s32Offset rounds the structure up to
        // 16.
        ASSERT_EQ(group->GetByteSize(), 16u);
        ASSERT_TRUE(Open());
    }

    void TearDown() override
    {
        // Taken down from the wire inwards: the link stops first, then the proxy forgets its
        // requests, and the table whose groups they refer to goes last.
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
                // The packet count comes first because the other two may still hold before the
                // request has gone out. A packet seen by the board is not enough either, since its
                // reply has yet to be decoded into the items. The count runs on within a test, so
                // a second transfer is awaited with 2.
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
    // Refers to a part of link and is initialised from it, so link has to be declared first.
    BoardEmulator &board = link.board;
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    TableFiles files;
    // Page and group are set once in SetUp and belong to the table loaded there. Tests that load
    // another table go through the manager's page list instead.
    TbxRegPage *page = nullptr;
    TbxRegGroup *group = nullptr;
};

TEST_F(SerialBoard, PageReadFillsTheItemsFromBoardMemoryAndNotifies)
{
    // Laid out as noted above the table, with one padding byte after u8Enable and two at the end.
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
    // A single read notifies once for the group and once for the item, however many members were
    // decoded.
    EXPECT_EQ(groupChanged.count(), 1);
    EXPECT_EQ(itemChanged.count(), 1);
}

TEST_F(SerialBoard, AGroupsReadInformationTravelsInTheReadBody)
{
    // The group's own image as the read information: the board answers with as many bytes.
    Item("u16Str")->SetValue(77, 0, true);
    QByteArray info(int(group->GetByteSize()), 0);
    group->ToBuffer(reinterpret_cast<unsigned char *>(info.data()), size_t(info.size()));
    // The information is as long as the group, so the read body becomes 4 address bytes plus 16,
    // the 20 checked below. A write has a body of the same shape, which is why the emulator is
    // told next to expect group reads.
    group->SetReadInfo(reinterpret_cast<const unsigned char *>(info.constData()), unsigned(info.size()));
    board.SetSerialGroupReads(true);
    // Differs from the information sent, so the final check proves that the values come from the
    // board: u16Str was 77 and must end as 3.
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
    // The board's memory is compared as a whole, padding included, so the structure must go out as
    // one complete image.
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
    // Two, because the write's packet is still counted.
    ASSERT_TRUE(Transferred(2));
    ExpectValues(1, 0x1234, -2, {0x0A0B, 0x0A0C, 0x0A0D});
}

TEST_F(SerialBoard, TheLinkOpensAgainAfterClose)
{
    Communicator *comm = Communicator::GetInstance();
    ASSERT_TRUE(comm->Close()) << qPrintable(comm->GetLaseErrorMessage());
    // The closed state is waited for, so that the read below really meets a closed link.
    ASSERT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CLOSED; }, DEADLINE_MS));
    page->ReadPage(false);
    EXPECT_EQ(board.PacketCount(), 0) << "nothing is sent over a closed link";

    ASSERT_TRUE(Open());
    board.SetRegister(SERIAL_ADDRESS_TYPE, ADDRESS, QByteArray::fromHex("05000a00ffffffff0300040005000000"));
    page->ReadPage(false);
    // Still the first packet: the read asked for while the link was closed must not be sent later.
    ASSERT_TRUE(Transferred(1));
    ExpectValues(5, 10, -1, {3, 4, 5});
}

// The board takes whole words only, so a field is written by reading the word, replacing the
// field's bits and writing the word back.
TEST_F(SerialBoard, AFieldWriteKeepsEveryOtherBitOfTheBoardWord)
{
    constexpr quint32 BOARD_WORD = 0xabcd1234u;
    struct Case {
        const char *name;
        quint32 address;
        quint32 lsb;
        quint32 msb;
        quint32 value;
    };
    const Case cases[] = {
        {"low", 0x900, 0, 11, 0x5a0},
        {"middle", 0x904, 10, 21, 0x987},
        {"high", 0x908, 20, 31, 0x001},
        {"bit", 0x90c, 17, 17, 0},
        {"byte", 0x910, 8, 15, 0xee},
    };
    TbxRegPage *fields = manager->QueryPage(QStringLiteral("Fields"));
    ASSERT_NE(fields, nullptr);
    TbxRegGroup *registers = fields->GetGroups().front();
    CommProxy *proxy = CommProxy::getInstance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        board.SetRegister(SERIAL_ADDRESS_TYPE, c.address, U32(BOARD_WORD));
        // Clears the packets of the previous case, so that the command list below holds just this
        // one.
        board.ClearPackets();
        TbxRegItem *item = registers->QueryItem(QString::fromLatin1(c.name));
        ASSERT_NE(item, nullptr);
        item->SetValue(c.value, 0, true);
        proxy->WriteDataItem(*item);
        ASSERT_TRUE(proxy->WaitFinish(*item, 100, DEADLINE_MS));
        // Computed in 64 bits so that a field of the full 32 bits would not shift by the width of
        // the type. "low" covers bits 0 to 11 and gives 0xfff, so 0xabcd1234 with 0x5a0 becomes
        // 0xabcd15a0.
        const quint32 mask = quint32((quint64(1) << (c.msb - c.lsb + 1)) - 1) << c.lsb;
        EXPECT_EQ(board.Register(SERIAL_ADDRESS_TYPE, c.address), U32((BOARD_WORD & ~mask) | (c.value << c.lsb)));
        EXPECT_EQ(link.Commands(), (QList<quint32>{CMD_READ_ITEM, CMD_WRITE_ITEM}))
            << "the word is read, then written whole";
        // The read before the write brings in the old field, 0x234 for "low"; it must not replace
        // the value the user set.
        EXPECT_EQ(item->GetValue(0), double(c.value)) << "the item shows what was written";
    }
}

TEST_F(SerialBoard, AFieldWriteWhoseReadFailsWritesNothing)
{
    TbxRegGroup *registers = manager->QueryPage(QStringLiteral("Fields"))->GetGroups().front();
    TbxRegItem *item = registers->QueryItem(QStringLiteral("low"));
    board.SetRegister(SERIAL_ADDRESS_TYPE, 0x900, U32(0xabcd1234u));
    // Spoils the reply to the read, which is the next one the board sends.
    board.QueueReply(EmulatorReply::BadPackage(EmulatorReply::PACKAGE_BAD_CHECKSUM));
    item->SetValue(0x5a0, 0, true);
    DrainLog();
    CommProxy::getInstance()->WriteDataItem(*item);
    // Finished means that the request has ended, not that it succeeded; this one ends with a
    // failure.
    ASSERT_TRUE(CommProxy::getInstance()->WaitFinish(*item, 100, DEADLINE_MS));
    EXPECT_EQ(board.Register(SERIAL_ADDRESS_TYPE, 0x900), U32(0xabcd1234u));
    // Without a valid word the other bits are unknown, so the write must not follow.
    EXPECT_EQ(link.Commands(), QList<quint32>{CMD_READ_ITEM});
    EXPECT_EQ(DrainLog().filter(QStringLiteral("could not be read before the write; nothing was written")).size(), 1);
}

TEST_F(SerialBoard, ReadsWaitBehindARunningTransferOfASlowBoard)
{
    ASSERT_TRUE(files.Load(PagesTable())) << qPrintable(manager->lastError);
    ASSERT_EQ(int(manager->pages.size()), PAGE_COUNT);
    for (int i = 0; i < PAGE_COUNT; ++i)
        board.SetRegister(SERIAL_ADDRESS_TYPE, PAGE_ADDRESS + 16 * i, U32(100 + i));
    // Long enough that the running read is still running when the read of every page is asked for.
    board.SetReplyDelay(40);
    Communicator *comm = Communicator::GetInstance();
    auto value = [this](int page) {
        return manager->pages[size_t(page)]->GetGroups().front()->QueryItem(QStringLiteral("u32Value"))->GetValue(0);
    };
    // Accepts more packets than asked for; the exact count is checked separately, or a page read
    // twice would go unnoticed.
    auto allRead = [this, comm](int packets) {
        return WaitUntil([this, comm, packets]() { return board.PacketCount() >= packets && comm->IsReadFinished(); },
                         DEADLINE_MS);
    };

    // The first page's read runs while every page is asked for: the others wait for it, and it is
    // not asked for again. (ReadAll meets that page first, so its read is still running then however
    // slowly the pages after it are queued.)
    DrainLog();
    manager->pages[0]->ReadPage(true);
    ASSERT_TRUE(WaitUntil([comm]() { return comm->IsSerialBusy(); }, DEADLINE_MS));
    manager->ReadAll();
    ASSERT_TRUE(allRead(PAGE_COUNT));
    EXPECT_EQ(board.PacketCount(), PAGE_COUNT) << "every page is read once";
    for (int i = 0; i < PAGE_COUNT; ++i)
        EXPECT_EQ(value(i), 100.0 + i) << "page " << i;

    // A page read while another page is still being read.
    board.ClearPackets();
    // New values for both pages, so that results left from the first round cannot pass.
    board.SetRegister(SERIAL_ADDRESS_TYPE, PAGE_ADDRESS, U32(7));
    board.SetRegister(SERIAL_ADDRESS_TYPE, PAGE_ADDRESS + 16 * 5, U32(8));
    manager->pages[0]->ReadPage(true);
    ASSERT_TRUE(WaitUntil([comm]() { return comm->IsSerialBusy(); }, DEADLINE_MS));
    manager->pages[5]->ReadPage(true);
    ASSERT_TRUE(allRead(2));
    EXPECT_EQ(value(0), 7.0);
    EXPECT_EQ(value(5), 8.0);
    EXPECT_TRUE(DrainLog().filter(QStringLiteral("busy")).isEmpty());
}

// The reply takes 800 ms and the second request may wait only 100, so its limit passes while the
// first read still holds the line.
TEST_F(SerialBoard, ARequestWhoseLimitPassesBehindATransferFailsWithItsLine)
{
    ASSERT_TRUE(files.Load(PagesTable())) << qPrintable(manager->lastError);
    board.SetRegister(SERIAL_ADDRESS_TYPE, PAGE_ADDRESS, U32(1));
    board.SetReplyDelay(800);
    Communicator *comm = Communicator::GetInstance();
    manager->pages[0]->ReadPage(true);
    ASSERT_TRUE(WaitUntil([comm]() { return comm->IsSerialBusy(); }, DEADLINE_MS));
    DrainLog();
    TbxRegGroup &other = *manager->pages[1]->GetGroups().front();
    CommRequest request(CommRequest::TYPE_WRITE, nullptr, true, true);
    request.SetSendInterval(100);
    CommProxy::getInstance()->WriteDataGroup(other, &request);
    // Checked without another wait: the call itself has to last until the limit has passed and the
    // line is logged.
    EXPECT_EQ(DrainLog().filter(QStringLiteral("Page1/P1_S: the serial line stayed busy for 100 ms; the request was not sent.")).size(), 1);
    // A request that was given up counts as finished, so nobody keeps waiting for it.
    EXPECT_TRUE(CommProxy::getInstance()->IsFinish(other));
    ASSERT_TRUE(WaitUntil([comm]() { return comm->IsReadFinished(); }, DEADLINE_MS));
    // Counted after the running read has ended: the write must not slip out once the line is free.
    EXPECT_EQ(board.PacketCount(), 1);
}

} // namespace
