// A tuning session on the sample template against the emulated board: reads, edits with
// and without auto write, undo and redo, page writes, and a board that misbehaves.

#include "ShellTestSupport.h"

#include "regview/ValueEdit.h"

#include "comm/CommRequest.h"
#include "model/TbxRegGroup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Runs whole tuning sessions over a network or serial link. A page read goes from the panel's
// button through the Communicator to the emulated board and back into the register items; an edit
// typed into a ValueEdit goes the other way and is confirmed in the board's memory. Transfers run
// through events, so the steps wait with Idle() or WaitUntil() before checking. The link and the
// template are opened before items are looked up, and a page is shown before its registers are
// edited, since the typing needs their widgets.
class TuningFlowTest : public ShellBoardHarness
{
protected:
    void SetUp() override
    {
        ShellBoardHarness::SetUp();
        readWaitMs = 40000;
    }

    bool Connect(bool serial = false)
    {
        return serial ? link.OpenSerial(SelectAtListIndex()) : link.OpenNetwork(SelectAtListIndex());
    }

    // Waits until the board has received count packets and nothing is in flight.
    bool Idle(int count, int ms = 10000)
    {
        Communicator *comm = Communicator::GetInstance();
        // Both conditions are needed: reads count as finished before the request has gone out, and
        // the packet count is reached while the reply is still under way. The count is a minimum,
        // and the result is false on timeout.
        return WaitUntil([this, comm, count]() { return board.PacketCount() >= count && comm->IsReadFinished(); },
                         ms);
    }

    void Click(const char *button)
    {
        // click() has no effect on a disabled button, so a panel in the wrong state shows up as a
        // timeout in the next wait.
        tool->rwPanel->findChild<QPushButton *>(QLatin1String(button))->click();
    }

    static QLineEdit *Edit(TbxRegItem *item)
    {
        // An item without a widget, or with one of another kind, gives null, which Type() reports.
        auto *edit = qobject_cast<ValueEdit *>(item->GetOwnWidget());
        return edit ? edit->findChild<QLineEdit *>(QStringLiteral("lineEdit")) : nullptr;
    }

    static void Type(TbxRegItem *item, const QString &text)
    {
        QLineEdit *edit = Edit(item);
        // ASSERT leaves only this function; the calling test goes on.
        ASSERT_NE(edit, nullptr) << item->GetName().toStdString();
        edit->clear();
        QTest::keyClicks(edit, text);
        // Return commits the text; without it the edit would not be finished.
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // The board's little-endian word of the item's element 0 in its structure's block.
    quint64 BoardValue(const TbxRegItem *item) const
    {
        // Reads the block from its start to the item's end and drops what lies before the item: at
        // offset 4 with 4 bytes, 8 bytes are read and the last 4 kept.
        const QByteArray bytes = board.Register(1, item->GetGroup()->GetWriteAddr(),
                                                int(item->GetByteOffset() + item->GetByteNum()))
                                     .mid(int(item->GetByteOffset()));
        quint64 value = 0;
        // Goes from the highest byte down: 40 06 00 00 gives 0x640, which is 1600.
        for (int i = bytes.size(); i-- > 0;)
            value = (value << 8) | quint8(bytes[i]);
        return value;
    }

    static QString Dump()
    {
        QString all;
        std::pair<QString, OrbLogLevel> entry;
        // Taking the entries empties the logger, so a second call returns only what was logged
        // since.
        while (TbxLogger::getInstance()->GetLog(entry))
            all += QString::number(entry.second) + QLatin1Char(' ') + entry.first;
        return all;
    }
};

TEST_F(TuningFlowTest, EditsUndoRedoAndPageWritesReachTheBoard)
{
    ASSERT_TRUE(Connect());
    OpenTemplate();
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    TbxRegItem *width = Item(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Width"));
    ASSERT_NE(width, nullptr);
    // Bytes 00 05 at offset 4 are 0x0500 in little-endian order, the width of 1280 expected below.
    QByteArray pub(20, '\0');
    pub[4] = char(0x00);
    pub[5] = char(0x05);
    board.SetRegister(1, 0x1100, pub);

    Click("btnAllRead");
    ASSERT_TRUE(Idle(1));
    EXPECT_TRUE(WaitUntil([width]() { return width->GetValue(0) == 1280; }));

    tool->session.ShowPage(manager->QueryPage(QStringLiteral("Pub Attr")), true);
    // The count is already met, so this waits only for reads still running. Clearing afterwards
    // lets the steps below count from zero.
    ASSERT_TRUE(Idle(board.PacketCount()));
    board.ClearPackets();

    Type(width, QStringLiteral("1600"));
    ASSERT_TRUE(Idle(1));
    EXPECT_EQ(BoardValue(width), 1600u);
    Type(width, QStringLiteral("1700"));
    ASSERT_TRUE(Idle(2));
    EXPECT_EQ(BoardValue(width), 1700u);
    // Undo and redo write to the board as well, one packet each, hence the counts 3 and 4.
    ModifyRecorder::getInstance()->Undo();
    ASSERT_TRUE(Idle(3));
    EXPECT_EQ(width->GetValue(0), 1600.0);
    EXPECT_EQ(BoardValue(width), 1600u);
    ModifyRecorder::getInstance()->Redo();
    ASSERT_TRUE(Idle(4));
    EXPECT_EQ(BoardValue(width), 1700u);

    // Auto write off: the board hears of the edit only on Write Page.
    tool->rwPanel->findChild<QPushButton *>(QStringLiteral("btnAutoWrite"))->click();
    ASSERT_FALSE(tool->rwPanel->IsAutoWrite());
    Type(width, QStringLiteral("900"));
    // A packet that must not come cannot be waited for, so a wrongly sent one gets a fixed time to
    // arrive.
    QTest::qWait(100);
    EXPECT_EQ(board.PacketCount(), 4);
    EXPECT_EQ(BoardValue(width), 1700u);
    Click("btnWritePage");
    ASSERT_TRUE(Idle(5));
    EXPECT_EQ(BoardValue(width), 900u);
}

TEST_F(TuningFlowTest, BoardFaultsFailTheReadAndTheSessionRecovers)
{
    ASSERT_TRUE(Connect());
    OpenTemplate();
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    TbxRegPage *pub = manager->QueryPage(QStringLiteral("Pub Attr"));
    tool->session.ShowPage(pub, true);
    TbxRegItem *width = Item(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Width"));
    const double before = width->GetValue(0);
    QByteArray block(20, '\0');
    // The board holds 0x34 throughout, but only the last read, which has no fault queued, may
    // bring it into the item.
    block[4] = char(0x34);
    board.SetRegister(1, 0x1100, block);

    const EmulatorReply faults[] = {EmulatorReply::BadPackage(EmulatorReply::PACKAGE_BAD_CHECKSUM),
                                    EmulatorReply::BadPackage(EmulatorReply::PACKAGE_OVERSIZED),
                                    EmulatorReply::Status(0xE3), EmulatorReply::Drop()};
    int packets = board.PacketCount();
    for (const EmulatorReply &fault : faults) {
        // Emptied here so that the dump in a failure message covers this fault alone.
        DrainLog();
        // Queued before the click, so that the read it triggers gets the faulty reply.
        board.QueueReply(fault);
        Click("btnReadPage");
        ASSERT_TRUE(Idle(++packets)) << board.PacketCount() << " " << packets << " "
                                             << Communicator::GetInstance()->IsReadFinished() << " "
                                             << Communicator::GetInstance()->GetState() << Dump().toStdString();
        EXPECT_EQ(width->GetValue(0), before) << "a failed read leaves the value";
        // A fault may end the link. It must be fully closed before connecting again, and the next
        // pass needs it open.
        if (Communicator::GetInstance()->GetState() != Communicator::STATE_CONNECTED) {
            ASSERT_TRUE(WaitUntil([]() { return Communicator::GetInstance()->GetState() == Communicator::STATE_CLOSED; }));
            ASSERT_TRUE(Connect());
        }
    }
    Click("btnReadPage");
    ASSERT_TRUE(Idle(++packets));
    EXPECT_TRUE(WaitUntil([width]() { return width->GetValue(0) == 0x34; }));
}

TEST_F(TuningFlowTest, SerialSessionReadsAllAndWritesEdits)
{
    ASSERT_TRUE(Connect(true));
    OpenTemplate();
    TbxRegItem *width = Item(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Width"));
    TbxRegItem *gain = Item(QStringLiteral("WB Attr"), QStringLiteral("ISP_WB_ATTR_S"), QStringLiteral("u16BGain"));
    TbxRegItem *shutter =
        Item(QStringLiteral("Sensor Registers"), QStringLiteral("AE_REGS"), QStringLiteral("AE_SHUTTER"));
    ASSERT_TRUE(width && gain && shutter);
    QByteArray pub(20, '\0');
    pub[4] = char(0x00);
    pub[5] = char(0x05);
    board.SetRegister(1, 0x1100, pub);
    QByteArray wb(16, '\0');
    // The offset comes from the item, so the byte lands in the gain's low half and the value is
    // 0x11.
    wb[int(gain->GetByteOffset())] = char(0x11);
    board.SetRegister(1, 0x1300, wb);
    // The length is given because the literal contains zero bytes. 21 43 reads as 0x4321.
    board.SetRegister(shutter->GetAddressType(), 0x20000104, QByteArray("\x21\x43\x00\x00", 4));

    // The serial line takes one request at a time: each page is read once the last read ended.
    for (const char *page : {"Pub Attr", "WB Attr", "Sensor Registers"}) {
        tool->session.ShowPage(TbxDebugManager::getInstance()->QueryPage(QLatin1String(page)), true);
        Click("btnReadPage");
        ASSERT_TRUE(Idle(1));
        ASSERT_TRUE(WaitUntil([]() { return Communicator::GetInstance()->IsReadFinished(); }));
    }
    EXPECT_EQ(width->GetValue(0), 1280.0);
    EXPECT_EQ(gain->GetValue(0), 0x11);
    EXPECT_EQ(shutter->GetValue(0), 0x4321);

    tool->session.ShowPage(TbxDebugManager::getInstance()->QueryPage(QStringLiteral("Pub Attr")), true);
    Type(width, QStringLiteral("1600"));
    EXPECT_TRUE(WaitUntil([this, width]() { return BoardValue(width) == 1600u; }));
    tool->session.ShowPage(TbxDebugManager::getInstance()->QueryPage(QStringLiteral("Sensor Registers")), true);
    // The field takes hexadecimal text; the board must then hold the low byte first, 77 07.
    Type(shutter, QStringLiteral("0x777"));
    EXPECT_TRUE(WaitUntil([this, shutter]() {
        return board.Register(shutter->GetAddressType(), 0x20000104, 2) == QByteArray("\x77\x07", 2);
    }));
    ASSERT_TRUE(Idle(1));
    EXPECT_EQ(shutter->GetValue(0), 0x777);
}

TEST_F(TuningFlowTest, SerialEditWhileATransferRunsReachesTheBoard)
{
    ASSERT_TRUE(Connect(true));
    OpenTemplate();
    tool->session.ShowPage(TbxDebugManager::getInstance()->QueryPage(QStringLiteral("Pub Attr")), true);
    TbxRegItem *width = Item(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Width"));
    ASSERT_NE(width, nullptr);

    // A transfer that the board leaves unanswered keeps the line busy for its short wait.
    CommRequest silent(CommRequest::TYPE_READ, nullptr, false, true);
    silent.SetCmdCode(0);
    silent.SetAddress(0x100);
    silent.SetValidateLength(4);
    silent.SetPktType(CommRequest::PKT_SERIAL);
    silent.SetSendInterval(500);
    // Queued first, so that the silence meets this request and not the edit.
    board.QueueReply(EmulatorReply::Silence());
    ASSERT_TRUE(Communicator::GetInstance()->AddRequest(&silent));
    // The edit may start only once the board has this request, or the line would not be busy yet.
    ASSERT_TRUE(WaitUntil([this]() { return board.PacketCount() == 1; }));

    Type(width, QStringLiteral("1600"));
    ASSERT_TRUE(Idle(2));
    // The edit's write arrives as the second packet, after the unanswered one, instead of being
    // lost.
    EXPECT_EQ(board.Packets().back().command, 11u);
    EXPECT_EQ(BoardValue(width), 1600u);
    EXPECT_EQ(width->GetValue(0), 1600.0);
}

} // namespace
