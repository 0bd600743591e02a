// The board-apply helper end to end: a fixture table whose groups the emulated board
// reads and writes over TCP.

#include "NameMapTables.h"

#include "boardmap/TbxCalibBoardApply.h"
#include "clut/ClutRegisterNames.h"

#include "EmulatorLink.h"
#include "TestLog.h"
#include "TestWait.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "comm/TbxProtocol.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace TbxProtocol;

namespace {

// ISP_CLUT_ATTR_S: four 32-bit members, read at 0x1000, written at 0x1800.
constexpr quint32 kReadAddress = 0x1000;
constexpr quint32 kWriteAddress = 0x1800;

// Packs each value as four bytes, lowest byte first, whatever the host's byte order: 301 is 0x12D
// and becomes 2D 01 00 00.
QByteArray Words(std::initializer_list<quint32> values)
{
    QByteArray bytes;
    for (quint32 value : values) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((value >> (8 * i)) & 0xFF));
    }
    return bytes;
}

class BoardApplyTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    // A failed assertion here ends the set-up with group still null, and gtest then skips the test
    // body, so the tests use group unchecked. The log is drained last so that set-up messages
    // cannot satisfy a later log check.
    void SetUp() override
    {
        CommProxy::getInstance()->Reset();
        ASSERT_TRUE(LoadNameMapTable(m_dir.path(), QStringLiteral("table.xml"), NameMapTableSpec()));
        const RegisterResolution resolution = ClutRegisterNames::Resolve(0);
        ASSERT_TRUE(resolution.Found());
        group = resolution.groups.front();
        DrainLog();
    }

    // The proxy and the manager are singletons that outlive the fixture, so their state is reset
    // before the next test.
    void TearDown() override
    {
        link.Close();
        CommProxy::getInstance()->Reset();
        TbxDebugManager::getInstance()->Reset();
    }

    // Sets the enable flag and adds 1 to the red gain that was read.
    static bool Fill(TbxRegGroup &target, QString &)
    {
        target.QueryItem(QStringLiteral("bEnable"))->SetValue(1, 0, false);
        TbxRegItem *gain = target.QueryItem(QStringLiteral("u32GainR"));
        // Builds on the value just read, so a gain of 300 on the board becomes 301; a fill that
        // ran before the read could not give that result.
        gain->SetValue(gain->GetValue(0) + 1, 0, false);
        return true;
    }

    bool Idle()
    {
        Communicator *comm = Communicator::GetInstance();
        return WaitUntil([comm]() { return comm->IsReadFinished(); });
    }

    EmulatorLink link;
    // Refers into link, which must therefore stay declared before it.
    BoardEmulator &board = link.board;
    // Borrowed from the resolution made in SetUp; the fixture does not delete it.
    TbxRegGroup *group = nullptr;
    QTemporaryDir m_dir;
};

TEST_F(BoardApplyTest, ReadsSetsAndWritesTheGroup)
{
    ASSERT_TRUE(link.OpenNetwork());
    // The 400 and 500 are left alone by Fill and must still arrive at the write address, which
    // shows that the whole group is written.
    board.SetRegister(1, kReadAddress, Words({0, 300, 400, 500}));
    auto request = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, false, true);
    QString error;
    ASSERT_TRUE(TbxCalibBoardApply::Apply(*group, request.get(), &BoardApplyTest::Fill, error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    // The write is awaited, since a true result from Apply is not taken as proof that the board
    // already holds the data.
    ASSERT_TRUE(WaitUntil([&]() { return board.Register(1, kWriteAddress, 16) == Words({1, 301, 400, 500}); }));
    ASSERT_TRUE(WaitUntil([&]() { return request->GetState() == CommRequest::STATE_IDLE; }));
    EXPECT_EQ(request->GetLastResult(), CommRequest::RESULT_SUCCESS);
    EXPECT_EQ(link.Commands(), (QList<quint32>{CMD_READ_GROUP, CMD_WRITE_GROUP}));
}

TEST_F(BoardApplyTest, AFailedOrLateReadWritesNothing)
{
    ASSERT_TRUE(link.OpenNetwork());
    board.SetRegister(1, kReadAddress, Words({0, 300, 400, 500}));
    struct Case {
        const char *what;
        EmulatorReply reply;
        bool hold;
        QString error;
    };
    const QString readFailed = QStringLiteral("Failed to read ISP_CLUT_ATTR_S from the board.");
    // The group takes 16 bytes, four members of 4, so the 4-byte package cannot fill it.
    const Case cases[] = {
        {"an error status", EmulatorReply::Status(0xE7), false, readFailed},
        {"a package of another size", EmulatorReply::Packages({QByteArray(4, char(1))}), false, readFailed},
        {"a bad checksum", EmulatorReply::BadPackage(EmulatorReply::PACKAGE_BAD_CHECKSUM), false, readFailed},
        {"no answer in time", EmulatorReply(), true, QStringLiteral("Wait answer from board timeout.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case expects exactly one command, so the packets of the case before must not be
        // counted.
        board.ClearPackets();
        if (c.hold)
            board.SetHoldReplies(true);
        else
            board.QueueReply(c.reply);
        QString error;
        bool filled = false;
        // The assignment also yields true, so a fill called by mistake would let the write go
        // ahead and be noticed twice.
        const auto fill = [&filled](TbxRegGroup &, QString &) { return filled = true; };
        EXPECT_FALSE(TbxCalibBoardApply::Apply(*group, nullptr, fill, error, 300));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(filled);
        if (c.hold) {
            // The held answer is let go only after Apply has given up, so it arrives late and must
            // still not lead to a write.
            board.SetHoldReplies(false);
            link.server.ReleaseHeld();
        }
        ASSERT_TRUE(Idle());
        EXPECT_EQ(link.Commands(), QList<quint32>{CMD_READ_GROUP}) << "nothing written";
        // Three cases share one message; draining per case keeps an earlier entry from passing for
        // a later one.
        EXPECT_FALSE(DrainLog().filter(c.error).isEmpty());
    }
    // Nothing was seeded at the write address, so all 16 bytes must still be zero after the four
    // cases.
    EXPECT_TRUE(board.Register(1, kWriteAddress, 16).count(char(0)) == 16);
}

TEST_F(BoardApplyTest, RefusalsEndAtOnce)
{
    QString error;
    // The network is not open yet, so both entry points must refuse with the same message.
    EXPECT_FALSE(TbxCalibBoardApply::Apply(*group, nullptr, &BoardApplyTest::Fill, error));
    EXPECT_EQ(error, QStringLiteral("Communication is not ready."));
    EXPECT_FALSE(TbxCalibBoardApply::WriteGroup(*group, nullptr, error));
    EXPECT_EQ(error, QStringLiteral("Communication is not ready."));

    ASSERT_TRUE(link.OpenNetwork());
    // A fill that refuses stops before the write.
    const auto refuse = [](TbxRegGroup &, QString &why) {
        why = QStringLiteral("Calibration is not ready.");
        return false;
    };
    EXPECT_FALSE(TbxCalibBoardApply::Apply(*group, nullptr, refuse, error));
    EXPECT_EQ(error, QStringLiteral("Calibration is not ready."));
    ASSERT_TRUE(Idle());
    // The read comes before the fill, so it is the one command even when the fill refuses.
    EXPECT_EQ(link.Commands(), QList<quint32>{CMD_READ_GROUP});

    // A write while a transfer of the group is pending cannot be queued.
    board.SetHoldReplies(true);
    group->ReadGroup(false);
    // Waits until the board holds the read, so the transfer is surely pending when the write is
    // tried.
    ASSERT_TRUE(WaitUntil([this]() { return board.HeldCount() == 1; }));
    EXPECT_FALSE(TbxCalibBoardApply::WriteGroup(*group, nullptr, error));
    EXPECT_EQ(error, QStringLiteral("Failed to send ISP_CLUT_ATTR_S to the board."));
    board.SetHoldReplies(false);
    link.server.ReleaseHeld();
    ASSERT_TRUE(CommProxy::getInstance()->WaitFinish(*group, 1000));
    // One read came from the refused fill and one from ReadGroup; the refused write added none.
    EXPECT_EQ(link.Commands(), (QList<quint32>{CMD_READ_GROUP, CMD_READ_GROUP}));
}

} // namespace
