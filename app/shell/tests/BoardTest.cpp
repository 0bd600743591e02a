// The shell against the emulated board over TCP: connect, read all, save, reload, close.

#include "ShellTestSupport.h"

#include "shell/TbxBoardConnectAction.h"
#include "shell/TbxBoardDisconnectAction.h"
#include "shell/TbxConnToolBar.h"
#include "shell/TbxMenuToolBar.h"
#include "shell/TbxOpenAction.h"
#include "shell/TbxSaveAction.h"

#include "comm/Communicator.h"
#include "model/TbxRegGroup.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// The tests act on the tool, its tool bars and the session, then check the result at both ends: in
// the shell's table and widgets, and in the registers and packets of the emulated board.
class BoardTest : public ShellBoardHarness
{
protected:
    // Selects the network back-end through the connection tool bar and opens the link.
    bool Connect()
    {
        // The tool bar's selection is wrapped so that connectionText holds the address before the
        // selection runs with the index. The window title later shows this text in brackets.
        const EmulatorLink::Select onToolBar = SelectOnToolBar();
        return link.OpenNetwork([onToolBar](int index) {
            TbxDebugManager::getInstance()->connectionText = QStringLiteral("127.0.0.1");
            return onToolBar(index);
        });
    }

    QList<quint32> Commands() const { return link.Commands(); }
};

TEST_F(BoardTest, ConnectReadAllSaveAndReload)
{
    // The board holds a width of 1280 and a frame rate of 25 in the public attributes.
    QByteArray pub(20, '\0');
    // Values lie low byte first: bytes 4 and 5 hold 0x00 and 0x05, so the width is 5 * 256 + 0 =
    // 1280. The zero fill supplies the upper bytes, as it does for the 25 at byte 12.
    pub[4] = char(0x00);
    pub[5] = char(0x05);
    pub[12] = char(25);
    board.SetRegister(1, 0x1100, pub);

    ASSERT_TRUE(Connect());
    EXPECT_FALSE(tool->connToolBar->connectAction->isEnabled());
    EXPECT_TRUE(WaitUntil([this]() { return tool->connToolBar->disconnectAction->isEnabled(); }));
    window->show();
    window->repaint();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tunebench  [127.0.0.1]"));

    // A new table read from the board as soon as it is open.
    tool->settings.autoRead = true;
    // autoRead has to be on before this call, since opening the table is what starts the read.
    OpenTemplate();
    TbxRegItem *width = Item(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Width"));
    TbxRegItem *rate =
        Item(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32FrameRate"));
    ASSERT_TRUE(width && rate);
    EXPECT_TRUE(WaitUntil([width, rate]() { return width->GetValue(0) == 1280 && rate->GetValue(0) == 25; }));
    Communicator *comm = Communicator::GetInstance();
    // Two arrived values do not mean that the other groups are done. Waiting for the communicator
    // gives the command check a full list and the save below a settled table.
    EXPECT_TRUE(WaitUntil([comm]() { return comm->IsReadFinished(); }));
    // Structure groups are read whole (10), registers one by one (0); the "Bin" page is never read.
    EXPECT_TRUE(Commands().contains(10u));
    EXPECT_TRUE(Commands().contains(0u));

    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("board.xml"));
    {
        // The answers are queued before the click because the dialogs open and close within it.
        DialogScript script;
        script.File(saved).Box(QStringLiteral("Save file successfully."), QMessageBox::Ok);
        QTest::mouseClick(tool->menuToolBar->saveAction, Qt::LeftButton);
        EXPECT_TRUE(script.Done());
    }
    tool->session.CloseTable();
    EXPECT_FALSE(TbxDebugManager::getInstance()->QueryActiveInstance());

    // Reloaded as a data file: the board's values come back without another read.
    board.ClearPackets();
    {
        DialogScript script;
        script.File(saved).Box(QStringLiteral("Load file successfully."), QMessageBox::Ok);
        QTest::mouseClick(tool->menuToolBar->openAction, Qt::LeftButton);
        EXPECT_TRUE(script.Done());
    }
    // The earlier pointer belonged to the table closed above, so the item is looked up again in
    // the reloaded one.
    width = Item(QStringLiteral("Pub Attr"), QStringLiteral("ISP_PUB_ATTR_S"), QStringLiteral("u32Width"));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->GetValue(0), 1280.0);
    // autoRead is still on from the first part. The wait gives an unwanted read time to reach the
    // board before the count is taken; without it a zero would prove little.
    QTest::qWait(50);
    EXPECT_EQ(board.PacketCount(), 0);

    // Deactivation closes the link.
    tool->Deactivate();
    // The state needs no polling because Deactivate itself waits for the link to close, up to
    // CLOSE_DEADLINE_MS. The connect button may follow later and is polled.
    EXPECT_EQ(comm->GetState(), Communicator::STATE_CLOSED);
    EXPECT_TRUE(WaitUntil([this]() { return tool->connToolBar->connectAction->isEnabled(); }));
    EXPECT_FALSE(tool->connToolBar->disconnectAction->isEnabled());
}

TEST_F(BoardTest, SavedValuesLoadedIntoAFreshTemplateReachTheBoardAsSet)
{
    OpenTemplate();
    // The values differ in kind: a negative fraction, an array element by index (14 is the
    // fifteenth weight), register fields, and a member of a structure inside an array,
    // astParam[1].
    const struct {
        const char *page, *group, *item;
        double value;
        int index;
    } edits[] = {
        {"Pub Attr", "ISP_PUB_ATTR_S", "u32Width", 3840, 0},
        {"Pub Attr", "ISP_PUB_ATTR_S", "enOpType", 1, 0},
        {"Exposure Attr", "ISP_EXPOSURE_ATTR_S", "fCompensation", -1.5, 0},
        {"Exposure Attr", "ISP_EXPOSURE_ATTR_S", "au8Weight", 15, 14},
        {"WB Attr", "ISP_WB_ATTR_S", "u16BGain", 4095, 0},
        {"Sensor Registers", "AE_REGS", "AE_SHUTTER", 0xFFFFF, 0},
        {"Sensor Registers", "BLC_REGS", "BLC_B", 0x800, 0},
        {"3DNR X", "ISP_NR_AUTO_S", "au32Iso", 3276800, 1},
        {"3DNR X", "ISP_NR_AUTO_S", "astParam[1].u16Threshold", 1023, 0},
    };
    for (const auto &e : edits) {
        TbxRegItem *item =
            Item(QString::fromLatin1(e.page), QString::fromLatin1(e.group), QString::fromLatin1(e.item));
        ASSERT_NE(item, nullptr) << e.item;
        item->SetValue(e.value, e.index, true);
    }
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("set.xml"));
    ASSERT_TRUE(TbxDebugManager::getInstance()->SaveToFile(saved, TbxComm::XML_TYPE_TBX));
    // Flattens the table in page, group, item and element order. The list carries no names, so two
    // lists are comparable only between tables of the same template.
    auto values = []() {
        std::vector<double> all;
        for (TbxRegPage *page : TbxDebugManager::getInstance()->pages) {
            if (page->GetModule() == QLatin1String("EmptyTemplate"))
                continue;
            for (TbxRegGroup *group : page->GetGroups()) {
                for (TbxRegItem *item : group->GetItems()) {
                    for (quint32 i = 0; i < item->GetElementCount(); ++i)
                        all.push_back(item->GetValue(i));
                }
            }
        }
        return all;
    };
    const std::vector<double> expected = values();

    // The saved values into a fresh template, then written to the board whole.
    tool->session.CloseTable();
    OpenTemplate();
    {
        DialogScript script;
        script.Box(QStringLiteral("create a new Tbx Table use this configuration"), QMessageBox::No);
        ASSERT_TRUE(tool->session.OpenTable(saved, true));
    }
    // There was no link during the edits and the load, so the values have to reach the board
    // through WriteAll.
    ASSERT_TRUE(Connect());
    Communicator *comm = Communicator::GetInstance();
    TbxDebugManager::getInstance()->WriteAll();
    // Each structure group's byte image, as the board must hold it.
    std::vector<std::pair<quint32, QByteArray>> images;
    for (TbxRegPage *page : TbxDebugManager::getInstance()->pages) {
        if (page->GetModule() == QLatin1String("EmptyTemplate"))
            continue;
        for (TbxRegGroup *group : page->GetGroups()) {
            if (group->IsRegGroup())
                continue;
            // The buffer has the group's full size and starts as zeros, so a byte that ToBuffer
            // does not write still has a defined value in the comparison.
            QByteArray image(int(group->GetByteSize()), '\0');
            group->ToBuffer(reinterpret_cast<unsigned char *>(image.data()), size_t(image.size()));
            images.emplace_back(group->GetWriteAddr(), image);
        }
    }
    // Pins the number of compared groups. With an empty list all_of would be true, and the wait
    // below would pass without comparing a byte.
    ASSERT_EQ(images.size(), 36u);
    EXPECT_TRUE(WaitUntil([&]() {
        return comm->IsReadFinished() && std::all_of(images.begin(), images.end(), [&](const auto &image) {
                   return board.Register(1, image.first, image.second.size()) == image.second;
               });
    }));

    // Read back into another fresh template: the board holds every value as set.
    tool->session.CloseTable();
    OpenTemplate();
    TbxDebugManager::getInstance()->ReadAll();
    EXPECT_TRUE(WaitUntil([comm]() { return comm->IsReadFinished(); }));
    // values() walks the new table again at each poll, while expected is a copy that outlived the
    // table it was taken from.
    EXPECT_TRUE(WaitUntil([&]() { return values() == expected; }));
}

TEST_F(BoardTest, PageReadFollowsTheSettingAndSkipsTheCurrentPage)
{
    ASSERT_TRUE(Connect());
    OpenTemplate();
    // Set after the table is open, so that the packets counted below come from ShowPage and not
    // from the opening.
    tool->settings.pageRead = true;
    TbxRegPage *wb = TbxDebugManager::getInstance()->QueryPage(QStringLiteral("WB Attr"));
    tool->session.ShowPage(wb, true);
    Communicator *comm = Communicator::GetInstance();
    // One read per structure group of the page (the gains, the AWB calibration, the black
    // level, and the white balance mode, manual gains and AWB extras the 3A analyser reads), in
    // any order.
    EXPECT_TRUE(WaitUntil([this]() { return board.PacketCount() == 6; }));
    // The count is taken at the board, when a request arrives; its reply still has to come back
    // before the communicator is finished.
    EXPECT_TRUE(WaitUntil([comm]() { return comm->IsReadFinished(); }));
    ASSERT_EQ(board.Packets().size(), 6);
    QList<quint32> addresses;
    for (const EmulatorPacket &packet : board.Packets()) {
        EXPECT_EQ(packet.command, 10u);
        addresses << packet.address;
    }
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(addresses, (QList<quint32>{0x1300u, 0x16800u, 0x16900u, 0x300100u, 0x300200u, 0x300300u}));

    // Showing the current page again reads nothing.
    tool->session.ShowPage(wb, true);
    QTest::qWait(50);
    EXPECT_EQ(board.PacketCount(), 6);
}

TEST_F(BoardTest, DeactivationGivesUpAtItsDeadlineWhileRequestsHang)
{
    ASSERT_TRUE(Connect());
    OpenTemplate();
    board.SetHoldReplies(true);
    TbxDebugManager::getInstance()->ReadAll();
    // Empties the log, so that a refusal found below was not left over from an earlier step.
    DrainLog();

    tool->Deactivate();
    EXPECT_EQ(Communicator::GetInstance()->GetState(), Communicator::STATE_CONNECTED);
    const QString refusal = QStringLiteral("Processing list is not empty");
    bool logged = false;
    std::pair<QString, OrbLogLevel> entry;
    // GetLog hands out one entry per call and returns false when none is left. Keeping the old
    // value of logged preserves an earlier hit while the rest is drained.
    while (TbxLogger::getInstance()->GetLog(entry))
        logged = logged || (entry.second == ORB_LOG_ERROR && entry.first.contains(refusal));
    EXPECT_TRUE(logged);

    // Lets the held requests be answered, so that the fixture is not torn down with replies still
    // outstanding.
    board.SetHoldReplies(false);
    server.ReleaseHeld();
}

TEST_F(BoardTest, TheShownConnectionFollowsALinkTheBoardHasLeft)
{
    ASSERT_TRUE(Connect());
    window->show();
    EXPECT_TRUE(WaitUntil([this]() { return window->windowTitle() == QStringLiteral("Tunebench  [127.0.0.1]"); }));
    EXPECT_TRUE(WaitUntil([this]() { return tool->connToolBar->disconnectAction->isEnabled(); }));

    // The board goes away; the next request cannot reach it and the link closes.
    server.Stop();
    OpenTemplate();
    TbxDebugManager::getInstance()->ReadAll();
    Communicator *comm = Communicator::GetInstance();
    ASSERT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CLOSED; }));
    EXPECT_TRUE(WaitUntil([this]() { return window->windowTitle() == QStringLiteral("Tunebench  [disconnect]"); }))
        << window->windowTitle().toStdString();
    EXPECT_TRUE(WaitUntil([this]() { return tool->connToolBar->connectAction->isEnabled(); }));
    EXPECT_FALSE(tool->connToolBar->disconnectAction->isEnabled());
}

TEST_F(BoardTest, DisconnectWhileNotConnectedShowsTheCommunicatorError)
{
    DialogScript script;
    script.Box(QStringLiteral("Communication is not active."), QMessageBox::Ok);
    // The slot is called directly: the button is disabled once the link is closed, as the tests
    // above check, and a disabled button takes no mouse click.
    tool->connToolBar->disconnectAction->OnClickButton();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Requests().front().title, QStringLiteral("Error"));
}

} // namespace
