// The colour matrix manager's write of the selected result sets into the emulated board's
// colour matrix group over TCP, and every refusal.

#include "BoardReadFaults.h"
#include "CcmTestKit.h"

#include "ccm/CCMCalibManager.h"
#include "ccm/CCMCalibUnit.h"
#include "ccm/CCMCalibWidget.h"
#include "rawlist/TbxCalibManager.h"

#include "ui_CCMCalibWidget.h"

#include "DialogAnswers.h"

#include "EmulatorLink.h"
#include "TestWait.h"

#include "comm/Communicator.h"
#include "model/CommProxy.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ccmkit::AddSet;
using ccmkit::EntryAt;
using ccmkit::Word;

// Both the loaded table and the emulator's register use this address, so a write by the manager
// lands in the bytes that Memory() reads. The two must stay equal.
constexpr quint32 kAddress = 0x3000;

CCMCalibManager *Ccm()
{
    return CCMCalibManager::GetInstance();
}

// The manager and the communication classes are singletons and outlive a test, so SetUp and
// TearDown have to bring them back to a known state.
class CcmBoardTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        CommProxy::getInstance()->Reset();
        ASSERT_TRUE(ccmkit::LoadCcmTable(tables.path(), kAddress));
        // Filling with 0x11 makes an untouched word read 0x1111, which differs from the table
        // numbers, temperatures and coefficients the tests write.
        board.SetRegister(1, kAddress, QByteArray(int(ccmkit::kTableBytes), char(0x11)));
    }

    void TearDown() override
    {
        link.Close();
        ccmkit::ResetCcm();
    }

    // The result set's matrix with a known fixed form.
    void SetMatrix(const double m[9])
    {
        // The reference is to the live parameters. A set added afterwards carries this matrix, so
        // SetMatrix has to come before its AddSet.
        CCMCalibParam &p = Ccm()->GetCalibData().GetParam();
        std::copy(m, m + 9, p.ccm);
        p.useManualCcm = false;
        // A failed ASSERT in a helper only leaves the helper; the calling test goes on.
        ASSERT_TRUE(Ccm()->GetCalibData().CalcFixedCCM());
    }

    QByteArray Memory() const { return board.Register(1, kAddress); }
    bool Idle()
    {
        Communicator *comm = Communicator::GetInstance();
        return WaitUntil([comm]() { return comm->IsReadFinished(); });
    }

    QTemporaryDir tables;
    EmulatorLink link;
    // Bound to a member of link, so link has to be declared first.
    BoardEmulator &board = link.board;
};

TEST_F(CcmBoardTest, TheSelectedSetsFillTheirEntriesSortedByGroup)
{
    ASSERT_TRUE(link.OpenNetwork());
    const double daylight[9] = {1.5, -0.3, -0.2, -0.25, 1.4, -0.15, 0.0, -0.5, 1.5};
    const double warm[9] = {1.2, -0.1, -0.1, -0.5, 2.0, -0.5, -1.0, 1.5, 0.5};
    // Group 1 is added before group 0 on purpose: entry 0 can only hold the 6500 set if the
    // manager orders by group and not by insertion.
    SetMatrix(warm);
    AddSet(nullptr, 1, 5000);
    // At 9000 K after group 1's 5000 K this set would break the falling temperature order, so the
    // successful apply also shows that unselected sets are left out of that check.
    AddSet(nullptr, 4, 9000, false); // not selected
    SetMatrix(daylight);
    AddSet(nullptr, 0, 6500);
    ASSERT_TRUE(Ccm()->ApplyToBoard(3, nullptr)) << Ccm()->GetLastError().toStdString();
    // Success from ApplyToBoard is not taken as proof that the data has landed, so the test polls.
    // The word becomes 3, the first argument, although only two sets are sent.
    ASSERT_TRUE(WaitUntil([this]() { return Word(Memory(), ccmkit::kTabNum) == 3; }));
    const QByteArray memory = Memory();
    EXPECT_EQ(Word(memory, EntryAt(0)), 6500);
    EXPECT_EQ(Word(memory, EntryAt(1)), 5000);
    // Coefficients are in 1/256 steps with bit 15 as the sign: 1.5 gives 384 = 0x0180, and -0.3
    // gives -76.8, rounded to 77 = 0x4d, hence 0x804d.
    const quint16 first[9] = {0x0180, 0x804d, 0x8033, 0x8040, 0x0166, 0x8026, 0x0000, 0x8080, 0x0180};
    // 1.2 gives 307.2, yet the first word is 308: 307 - 26 - 26 is 255, and the missing unit goes
    // to the first column so that the row sums to 256.
    const quint16 second[9] = {308, 0x801a, 0x801a, 0x8080, 512, 0x8080, 0x8100, 384, 128};
    for (int k = 0; k < 9; ++k) {
        // An entry starts with the two-byte temperature, followed by nine two-byte coefficients,
        // so coefficient k is at offset 2 + 2k.
        EXPECT_EQ(Word(memory, EntryAt(0) + 2 + 2 * quint32(k)), first[k]) << k;
        EXPECT_EQ(Word(memory, EntryAt(1) + 2 + 2 * quint32(k)), second[k]) << k;
    }
    EXPECT_EQ(Word(memory, EntryAt(4)), 0x1111) << "the unselected set stays off the board";
    // Exact equality also rules out a repeated or additional request.
    EXPECT_EQ(link.Commands(), (QList<quint32>{10, 11}));
}

TEST_F(CcmBoardTest, RefusedSelectionsSendNothing)
{
    // No set has been added and the link is closed, yet the message is about the link: the
    // connection is checked before the selection.
    EXPECT_FALSE(Ccm()->ApplyToBoard(3, nullptr));
    EXPECT_EQ(Ccm()->GetLastError(), QStringLiteral("Communication is not ready."));
    ASSERT_TRUE(link.OpenNetwork());

    const QString count = QStringLiteral("In order to apply CCM, you can only select 0~7 sets of result.");
    struct Case {
        const char *what;
        std::vector<std::pair<int, int>> sets; // group, kelvin
        QString text;
    };
    // Each case isolates one rule. Eight sets need a repeated group, and the count message shows
    // that the count is checked before duplicates. The equal groups use 6500 and 5000, a pair
    // accepted in the test above, so only the group is at fault. 6500 to 6000 does fall, but by
    // too little.
    const Case cases[] = {
        {"none", {}, count},
        {"eight", {{0, 9000}, {1, 7000}, {2, 6000}, {3, 5000}, {4, 4000}, {5, 3000}, {6, 2500}, {6, 2000}}, count},
        {"equal groups", {{2, 6500}, {2, 5000}}, QStringLiteral("Group number cann't be same.")},
        {"too close", {{0, 6500}, {1, 6000}}, QStringLiteral("Color temperature is not right.")},
        {"rising", {{0, 5000}, {1, 6500}}, QStringLiteral("Color temperature is not right.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the sets of the previous case would still count.
        Ccm()->ClearUnits();
        for (const auto &set : c.sets)
            AddSet(nullptr, set.first, set.second);
        EXPECT_FALSE(Ccm()->ApplyToBoard(3, nullptr));
        EXPECT_EQ(Ccm()->GetLastError(), c.text);
    }
    // Seven sets pass the count.
    Ccm()->ClearUnits();
    // Integer steps of 8/10 give 20000, 16000, 12800, 10240, 8192, 6553 and 5242, which fall far
    // enough at each step to pass the temperature rule.
    int kelvin = 20000;
    for (int group = 0; group < 7; ++group, kelvin = kelvin * 8 / 10)
        AddSet(nullptr, group, kelvin);
    EXPECT_TRUE(Ccm()->ApplyToBoard(7, nullptr)) << Ccm()->GetLastError().toStdString();
    ASSERT_TRUE(WaitUntil([this]() { return Word(Memory(), ccmkit::kTabNum) == 7; }));
}

TEST_F(CcmBoardTest, AnotherPlatformOrASilentBoardWritesNothing)
{
    ASSERT_TRUE(link.OpenNetwork());
    AddSet(nullptr, 0, 6500);
    // The link is open and the single set is valid, so the platform is the only reason left for
    // the refusal. It comes before any request is sent.
    Ccm()->SetDevicePlatform(2);
    EXPECT_FALSE(Ccm()->ApplyToBoard(3, nullptr));
    EXPECT_EQ(Ccm()->GetLastError(), QStringLiteral("Can not find ISP_COLORMATRIX_ATTR_S."));
    EXPECT_TRUE(link.Commands().isEmpty());

    Ccm()->SetDevicePlatform(0);
    // A short wait keeps the cases without an answer quick.
    Ccm()->SetBoardWaitMs(300);
    // The lambda is one apply attempt. It returns the manager's last error so that the helper can
    // compare it with the text expected for a fault.
    ExpectReadFaultsWriteNothing(link,
                                 ReadFaults("Failed to read ISP_COLORMATRIX_ATTR_S from the board.",
                                            "Wait answer from board timeout."),
                                 [&]() {
                                     QElapsedTimer clock;
                                     clock.start();
                                     EXPECT_FALSE(Ccm()->ApplyToBoard(3, nullptr));
                                     // The limit is far above the 300 ms wait, so a slow machine
                                     // passes while a call that never gives up fails.
                                     EXPECT_LT(clock.elapsed(), 5000) << "the wait has its deadline";
                                     return Ccm()->GetLastError();
                                 });
    EXPECT_EQ(Memory(), QByteArray(int(ccmkit::kTableBytes), char(0x11)));
}

TEST_F(CcmBoardTest, TheLowerCaseNamesOfTheSecondPlatformWork)
{
    // Replaces the table loaded by SetUp, at the same address, so Memory() still reads the right
    // bytes.
    ASSERT_TRUE(ccmkit::LoadCcmTable(tables.path(), kAddress, QStringLiteral("V8")));
    ASSERT_TRUE(link.OpenNetwork());
    Ccm()->SetDevicePlatform(1);
    const double daylight[9] = {1.5, -0.3, -0.2, -0.25, 1.4, -0.15, 0.0, -0.5, 1.5};
    SetMatrix(daylight);
    AddSet(nullptr, 2, 4000);
    ASSERT_TRUE(Ccm()->ApplyToBoard(5, nullptr)) << Ccm()->GetLastError().toStdString();
    ASSERT_TRUE(WaitUntil([this]() { return Word(Memory(), ccmkit::kTabNum) == 5; }));
    EXPECT_EQ(Word(Memory(), EntryAt(2)), 4000);
    // Offset 2 holds the first coefficient and offset 4 the second, here -0.3.
    EXPECT_EQ(Word(Memory(), EntryAt(2) + 4), 0x804d);
}

} // namespace

namespace {

// The page's write: the request's end decides the message, and only a transfer that ended
// done counts as written.
TEST_F(CcmBoardTest, ThePageReportsTheBoardsAnswer)
{
    ASSERT_TRUE(link.OpenNetwork());
    CCMCalibWidget page;
    Ui::CCMCalibWidget &ui = *page.Form();
    DialogAnswers answers;
    // Nothing is selected, so the refusal comes within the click, before any transfer, and the
    // button has to stay usable.
    ui.btnApplySelCCM->click();
    EXPECT_EQ(answers.Messages(),
              QStringList({"Error: In order to apply CCM, you can only select 0~7 sets of result."}));
    EXPECT_TRUE(ui.btnApplySelCCM->isEnabled());

    AddSet(nullptr, 0, 6500);
    // The scripted reply makes the transfer itself fail, after the manager has accepted the
    // selection.
    board.SetScript(11, EmulatorReply::Status(0xE7));
    ui.btnApplySelCCM->click();
    // The click returns while the request is still under way. The busy count and the disabled
    // button are what hold off a second start until it ends.
    EXPECT_EQ(TbxCalibManager::GetInstance()->GetBusyCount(), 1);
    EXPECT_FALSE(ui.btnApplySelCCM->isEnabled());
    // The refusal above already left one message, so the failure is the second.
    ASSERT_TRUE(WaitUntil([&]() { return answers.Messages().size() == 2; }));
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Error: Failed to apply the CCM to the board!"));
    // A failed transfer must give back the busy count and the button just as a finished one would,
    // or the page would stay blocked.
    EXPECT_EQ(TbxCalibManager::GetInstance()->GetBusyCount(), 0);
    EXPECT_TRUE(ui.btnApplySelCCM->isEnabled());
}

} // namespace
