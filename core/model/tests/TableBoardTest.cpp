/*
 * Drives the table model against an emulated board and checks which packets reach it, in which
 * order, and what its registers and the model's items hold afterwards. The tests load a fixture
 * table, start a transfer through a page, a group, an item, a link or a saved-value file, and then
 * wait until the board has the expected packets and the communicator is done. Commands, addresses
 * and register bytes are compared only after that wait, because transfers run asynchronously.
 * Tests that depend on packet order limit the communicator to one request at a time. Tests about
 * pending transfers make the board hold its reply and release it later.
 */
#include "CommLinkFixture.h"
#include "ModelTables.h"

#include "comm/TbxProtocol.h"
#include "model/TbxRegLink.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace TbxProtocol;

namespace {

// The fixture table on the emulated board.
class TableBoard : public TableBoardLink
{
protected:
    bool Load(const std::string &links = std::string()) { return files.Load(FixtureTable(links)); }
    TbxRegItem *Item(const char *path) { return manager->QueryItem(QString::fromLatin1(path)); }
    TbxRegGroup *Group(const char *id) { return manager->QueryGroup(QString::fromLatin1(id)); }

    // Both conditions are needed. The packet count alone is reached while the last reply is still
    // on its way, and the communicator alone may look finished before a request has been sent. The
    // count runs from the last ClearPackets, or from the start of the test.
    bool Idle(int packets)
    {
        Communicator *comm = Communicator::GetInstance();
        return WaitUntil([this, comm, packets]() { return board.PacketCount() >= packets && comm->IsReadFinished(); });
    }

    // A read of the group held by the board, so that the group stays pending.
    bool HoldRead(const char *group)
    {
        // Holding has to be on before the read starts, otherwise the reply could return at once
        // and the group would not be pending.
        board.SetHoldReplies(true);
        Group(group)->ReadGroup(true);
        return WaitUntil([this]() { return board.HeldCount() == 1; });
    }

    // Nothing more sent while the read is held; once it is let go, the read and then one write.
    bool ReleaseReadThenWrite()
    {
        // The count is taken before the release: one packet means that the write has not overtaken
        // the held read. It is judged only in the return statement, so the reply is let go even
        // when this check fails.
        const bool waited = board.PacketCount() == 1;
        // Holding is switched off first so that the write following the read gets its answer; only
        // then is the stored reply sent.
        board.SetHoldReplies(false);
        server.ReleaseHeld();
        return waited && Idle(2) && Commands() == QList<quint32>{CMD_READ_GROUP, CMD_WRITE_GROUP};
    }

    QList<quint32> Addresses() const
    {
        QList<quint32> addresses;
        for (const EmulatorPacket &packet : board.Packets())
            addresses.append(packet.address);
        return addresses;
    }
};

TEST_F(TableBoard, PagesReadTheirGroupsAndFollowLinkedPagesOnce)
{
    ASSERT_TRUE(Load());
    Communicator::GetInstance()->SetAsyncProcLimit(1); // the board sees the requests in their order
    TbxRegPage *wdr = manager->QueryPage(QStringLiteral("WDR"));
    TbxRegPage *pub = manager->QueryPage(QStringLiteral("Pub Attr"));
    wdr->linkedPage = pub;
    pub->linkedPage = wdr; // a cycle
    // Little-endian image of WDR_ATTR_S: 05 is u8Mode, then a filler byte, 2c 01 is u16Str (0x012c
    // = 300), 01 02 03 are the au8Lut values, and a last filler byte makes eight.
    board.SetRegister(1, 0x200, QByteArray::fromHex("05002c0101020300"));

    // With false the linked pages follow the page itself, so 0x200 comes before 0x100. The link
    // back from Pub Attr to WDR must not send a third request.
    wdr->ReadPage(false);
    ASSERT_TRUE(Idle(2));
    EXPECT_EQ(Commands(), (QList<quint32>{CMD_READ_GROUP, CMD_READ_GROUP}));
    EXPECT_EQ(Addresses(), (QList<quint32>{0x200, 0x100})) << "the ignored group is skipped";
    EXPECT_EQ(Item("WDR.WDR_ATTR_S.u8Mode")->GetValue(0), 5.0);
    EXPECT_EQ(Item("WDR.WDR_ATTR_S.stCfg.u16Str")->GetValue(0), 300.0);

    board.ClearPackets();
    pub->WritePage(false);
    ASSERT_TRUE(Idle(2));
    EXPECT_EQ(Commands(), (QList<quint32>{CMD_WRITE_GROUP, CMD_WRITE_GROUP}));
    EXPECT_EQ(Addresses(), (QList<quint32>{0x100, 0x200}));

    board.ClearPackets();
    // With true the page is transferred alone; its link to Pub Attr is still set but adds no
    // packet.
    wdr->ReadPage(true);
    ASSERT_TRUE(Idle(1));
    EXPECT_EQ(Addresses(), QList<quint32>{0x200});
}

TEST_F(TableBoard, APageWrittenWhileItsGroupIsReadIsWrittenAfterTheRead)
{
    ASSERT_TRUE(Load());
    TbxRegPage *wdr = manager->QueryPage(QStringLiteral("WDR"));
    ASSERT_TRUE(HoldRead("WDR_ATTR_S"));
    // The edit happens while the old register contents are waiting in the held reply. Both the
    // board and the item must end at 9, so that reply may not overwrite the new value.
    Item("WDR.WDR_ATTR_S.u8Mode")->SetValue(9, 0, false);
    wdr->WritePage(true);
    ASSERT_TRUE(ReleaseReadThenWrite());
    EXPECT_EQ(board.Register(1, 0x200, 1), QByteArray::fromHex("09"));
    EXPECT_EQ(Item("WDR.WDR_ATTR_S.u8Mode")->GetValue(0), 9.0) << "the read does not undo the edit";
}

TEST_F(TableBoard, ReadAllSkipsOnlyTheEmptyTemplateModule)
{
    ASSERT_TRUE(Load());
    Communicator::GetInstance()->SetAsyncProcLimit(1);
    manager->ReadAll();
    ASSERT_TRUE(Idle(7));
    // The register group REGS is read one register at a time, which gives the two item commands at
    // 0x4000 and 0x4004; structure groups take one group command each.
    EXPECT_EQ(Addresses(), (QList<quint32>{0x100, 0x200, 0x300, 0x400, 0x4000, 0x4004, 0x700}));
    EXPECT_EQ(Commands(), (QList<quint32>{CMD_READ_GROUP, CMD_READ_GROUP, CMD_READ_GROUP, CMD_READ_GROUP, CMD_READ_ITEM,
                                          CMD_READ_ITEM, CMD_READ_GROUP}));
}

TEST_F(TableBoard, EditsWithAutoWriteWriteTheirGroupOrRegister)
{
    ASSERT_TRUE(Load());
    TbxRegItem *a = Item("Links.LNK_S.u16A");
    // 0x0234 reaches the board low byte first, as 34 02. An edit in a structure writes the whole
    // group, while R1 below is written as a single register.
    a->SetValue(0x0234, 0, true);
    a->OnValueChange(true, nullptr);
    ASSERT_TRUE(Idle(1));
    EXPECT_EQ(board.Packets().last().command, CMD_WRITE_GROUP);
    EXPECT_EQ(board.Register(1, 0x300, 2), QByteArray::fromHex("3402"));

    TbxRegItem *r1 = Item("Links.REGS.R1");
    r1->SetValue(0xA0B0C0D0, 0, true);
    r1->OnValueChange(true, nullptr);
    // The packets were not cleared, so the register write is the second one counted.
    ASSERT_TRUE(Idle(2));
    EXPECT_EQ(board.Packets().last().command, CMD_WRITE_ITEM);
    EXPECT_EQ(board.Register(1, 0x4000, 4), QByteArray::fromHex("d0c0b0a0"));
}

TEST_F(TableBoard, TheWriteActionWritesThePublishersGroupFirst)
{
    // NOPE_S names no group: it sends nothing and does not stop the other writes. The expected
    // order is the publisher's group at 0x300, then LNK2_S and WDR_ATTR_S as the link lists them.
    ASSERT_TRUE(Load(Link("LNK_S.u16A", "CONDITION_TYPE_ANY", "LNK_S.u16B", "ACTION_TYPE_WRITE",
                          "LNK2_S,WDR_ATTR_S,NOPE_S")));
    Communicator::GetInstance()->SetAsyncProcLimit(1);
    TbxRegItem *a = Item("Links.LNK_S.u16A");
    a->SetValue(7, 0, true);
    a->OnValueChange(false, nullptr);
    ASSERT_TRUE(Idle(3));
    EXPECT_EQ(Commands(), (QList<quint32>{CMD_WRITE_GROUP, CMD_WRITE_GROUP, CMD_WRITE_GROUP}));
    EXPECT_EQ(Addresses(), (QList<quint32>{0x300, 0x400, 0x200}));
}

TEST_F(TableBoard, SavedValueFilesWriteEachTouchedGroupOnce)
{
    ASSERT_TRUE(Load());
    // Two of the three values belong to LNK_S, so two writes are expected, not three. No request
    // limit is set here, which is why the addresses are sorted before they are compared.
    const QString path = files.Write(QStringLiteral("datas.xml"),
                                     "<SAVE_DATAS>" + Save("LNK_S.u16A", "12") + Save("LNK2_S.u16X", "3")
                                         + Save("LNK_S.u16B", "13") + "</SAVE_DATAS>");
    ASSERT_TRUE(manager->LoadSaveDatas(path));
    ASSERT_TRUE(Idle(2));
    QList<quint32> addresses = Addresses();
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(addresses, (QList<quint32>{0x300, 0x400}));
    EXPECT_EQ(board.Register(1, 0x300, 4), QByteArray::fromHex("0c000d00"));

    // A group whose transfer is pending is written when that transfer has ended.
    board.ClearPackets();
    ASSERT_TRUE(HoldRead("LNK_S"));
    ASSERT_TRUE(manager->LoadSaveDatas(files.Write(QStringLiteral("later.xml"),
                                                   "<SAVE_DATAS>" + Save("LNK_S.u16A", "40") + "</SAVE_DATAS>")));
    ASSERT_TRUE(ReleaseReadThenWrite());
    // 40 is 0x28, sent low byte first. The held read carried the earlier value 12, which must not
    // come back into the item.
    EXPECT_EQ(board.Register(1, 0x300, 2), QByteArray::fromHex("2800"));
    EXPECT_EQ(Item("Links.LNK_S.u16A")->GetValue(0), 40.0);
}

TEST_F(TableBoard, RangeDependenciesMarkedRReadTheBoardFirst)
{
    ASSERT_TRUE(Load());
    QByteArray image(int(Group("LNK_S")->GetByteSize()), 0);
    image[0] = char(40); // u16A
    board.SetRegister(1, 0x300, image);
    TbxRegItem *dependent = Item("Links.LNK_S.u16Dep3"); // its upper bound depends on itself
    ASSERT_TRUE(dependent->FromValueString("20"));
    // The packets are checked without a wait, so the read has to be complete when UpdateRange
    // returns. It replaces the item's 20 by 0 and brings 40 into u16A. The bounds become 40 and
    // 500, and the 0 is then raised to 40.
    EXPECT_TRUE(dependent->UpdateRange());
    EXPECT_EQ(Commands(), QList<quint32>{CMD_READ_GROUP});
    EXPECT_EQ(dependent->GetMinValue(0).value, 40.0);
    EXPECT_EQ(dependent->GetMaxValue(0).value, 500.0) << "the read brought the item's own value 0";
    EXPECT_EQ(dependent->GetValue(0), 40.0);
}

TEST_F(TableBoard, AReadForARangeDependencyIsNotRepeatedByItsOwnNotification)
{
    ASSERT_TRUE(Load());
    TbxRegItem *dependent = Item("Links.LNK_S.u16Dep3"); // reads its own group first
    // As a value editor does: every change of the item updates its range.
    QObject editor;
    int updates = 0;
    // The editor is the context object of the connection, so the connection ends with it, while
    // the item belongs to the table and stays.
    QObject::connect(dependent, qOverload<>(&TbxRegItem::ItemChangeNotify), &editor, [&]() {
        ++updates;
        dependent->UpdateRange();
    });
    // The read changes the item, which notifies, which calls UpdateRange again. If that nested
    // call read the board too, the cycle would never end.
    EXPECT_TRUE(dependent->UpdateRange());
    ASSERT_TRUE(WaitUntil([&]() { return updates >= 1; }));
    ASSERT_TRUE(Idle(1));
    EXPECT_EQ(Commands(), QList<quint32>{CMD_READ_GROUP}) << "the read's notification must not start another read";
    EXPECT_EQ(updates, 1);

    // Once that read's notifications are delivered, a change of its own reads the board again.
    QCoreApplication::processEvents();
    dependent->NotifyChange();
    // Three updates: the one from before, the one from NotifyChange, and the one from the read
    // which that update starts.
    ASSERT_TRUE(WaitUntil([&]() { return updates >= 3; }));
    ASSERT_TRUE(Idle(2));
    EXPECT_EQ(Commands(), (QList<quint32>{CMD_READ_GROUP, CMD_READ_GROUP}));
}

TEST_F(TableBoard, DialogTitlesShowTheConnectionWhileConnected)
{
    manager->connectionText = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    EXPECT_EQ(manager->GetDialogTitle(QStringLiteral("Capture Tool  [disconnect]")),
              QStringLiteral("Capture Tool  [") + manager->connectionText + QLatin1Char(']'));
    // With an empty text the title goes back to the disconnected form.
    manager->connectionText.clear();
}

TEST_F(TableBoard, NarrowRegisterWritesOnTheSerialPlatformReadFirst)
{
    ASSERT_TRUE(Load());
    manager->GetDocument()->SetDevicePlatform(2);
    Communicator::GetInstance()->SetAsyncProcLimit(1);
    CommProxy *proxy = CommProxy::getInstance();
    TbxRegItem *narrow = Item("Links.REGS.R2"); // bits 0..3
    TbxRegItem *wide = Item("Links.REGS.R1");   // bits 0..31
    // R2 covers four bits of its register, so its write is preceded by a read of the same address
    // 0x4004. R1 covers all 32 bits and is written directly.
    proxy->WriteDataItem(*narrow);
    ASSERT_TRUE(Idle(2));
    proxy->WriteDataItem(*wide);
    ASSERT_TRUE(Idle(3));
    EXPECT_EQ(Commands(), (QList<quint32>{CMD_READ_ITEM, CMD_WRITE_ITEM, CMD_WRITE_ITEM}));
    EXPECT_EQ(Addresses(), (QList<quint32>{0x4004, 0x4004, 0x4000}));
    for (const EmulatorPacket &packet : board.Packets())
        EXPECT_EQ(packet.framing, EmulatorPacket::SERIAL);
}

// Closing a table while a group read is on the line: the close waits for the reply, which then
// reaches no group of the closed table, and the next table talks to the board with its own names.
TEST_F(TableBoard, ClosingTheTableWaitsForTheTransferInFlight)
{
    ASSERT_TRUE(Load());
    Communicator *comm = Communicator::GetInstance();
    EXPECT_EQ(comm->GetBoardIdentity().codeName, QStringLiteral("KV530"));
    TbxRegGroup *group = manager->pages.front()->GetGroups().front();
    board.SetRegister(1, group->GetReadAddr(), QByteArray(int(group->GetByteSize()), char(0x11)));
    board.SetHoldReplies(true);
    CommProxy::getInstance()->ReadDataGroup(*group, true);
    ASSERT_TRUE(WaitUntil([this]() { return board.PacketCount() == 1; }));
    ASSERT_FALSE(comm->IsReadFinished());

    // Reset blocks this thread until the reply arrives, so the release has to come from another
    // one. No ASSERT may stand between here and the join: it would leave the function and destroy
    // a joinable std::thread, which terminates the program.
    std::thread releaser([this]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        board.SetHoldReplies(false);
        server.ReleaseHeld();
    });
    QElapsedTimer closing;
    closing.start();
    manager->Reset();
    const qint64 waited = closing.elapsed();
    releaser.join();
    EXPECT_TRUE(comm->IsReadFinished()) << "the close returned while the reply was still on its way";
    // The sleep starts a little before the timer does, so the limit is 150 and not the full 200
    // milliseconds.
    EXPECT_GE(waited, 150);
    EXPECT_TRUE(manager->pages.empty());
    EXPECT_EQ(comm->GetBoardIdentity().codeName, QString());
    EXPECT_EQ(comm->GetBoardIdentity().platform, 0);

    ASSERT_TRUE(files.Load(FixtureTable(std::string(), std::string(), "CHIP6")));
    TbxRegGroup *again = manager->pages.front()->GetGroups().front();
    again->GetPage()->ReadPage(false);
    // The packet of the held read is still counted, so the new table's read brings the count to
    // two.
    ASSERT_TRUE(Idle(2));
    EXPECT_EQ(board.Packets().back().codeName, QByteArray("CHIP6"));
}

} // namespace
