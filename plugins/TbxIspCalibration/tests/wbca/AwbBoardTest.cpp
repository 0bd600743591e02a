// The white balance manager's two board writes into the emulated board's AWB attributes
// over TCP on both platforms, and every refusal that must write nothing.

#include "AwbBoardResult.h"
#include "BoardReadFaults.h"
#include "WbcaTestKit.h"

#include "wbca/AWBCalibManager.h"

#include "EmulatorLink.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using wbcakit::Long;
using wbcakit::Word;

constexpr quint32 kAddress = 0x3000;

AWBCalibManager *Awb()
{
    return AWBCalibManager::GetInstance();
}

// The text chooses the names in the register table and the number the names the manager looks for.
// The two must belong together, or no group is found.
struct Platform {
    const char *text;
    qint32 number;
};

// Runs every test once per platform. The manager is a singleton, so SetUp fills it with a known
// result and TearDown empties it again.
class AwbBoardTest : public ::testing::TestWithParam<Platform>
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        ASSERT_TRUE(work.IsValid());
        CommProxy::getInstance()->Reset();
        // The whole group starts as 0x11, so any byte that a write touches by mistake stands out.
        board.SetRegister(1, kAddress, QByteArray(wbcakit::kAwbGroupBytes, char(0x11)));
        AWBCalibManager *awb = Awb();
        awb->m_devicePlatform = GetParam().number;
        awbresult::Fill(*awb);
    }

    void TearDown() override
    {
        // Closed first, so that no answer of the board arrives while the manager is being cleared.
        link.Close();
        TbxDebugManager::getInstance()->Reset();
        AWBCalibManager *awb = Awb();
        awb->m_devicePlatform = 0;
        awb->m_rGain = awb->m_bGain = 0;
        awb->m_cbcr = {};
        std::fill(std::begin(awb->m_curvePara), std::end(awb->m_curvePara), 0);
        awb->SetBoardWaitMs(0);
        awb->m_lastError.clear();
    }

    // Members named in dropped are left out of the table, which lets a test provoke the error for
    // a missing item.
    bool LoadTable(const QStringList &dropped = QStringList())
    {
        return wbcakit::LoadAwbTable(work.Path(), kAddress, QString::fromLatin1(GetParam().text), dropped);
    }

    // Runs an apply; the request's result once the board has answered, or the error.
    QString Apply(bool curve)
    {
        auto request = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, true, true);
        CommRequest *queued = request.get();
        // Connected before the write is queued: its end may come from the link's thread at once.
        auto ended = std::make_shared<std::atomic<bool>>(false);
        // Without a receiver object the function runs in the thread that changes the state, hence
        // the atomic flag. It is shared with the callback, so it exists as long as either side
        // needs it.
        QObject::connect(queued, &OrbCommRequest::requestStateChanged, [ended, queued]() {
            if (queued->GetState() == CommRequest::STATE_IDLE)
                ended->store(true);
        });
        AWBCalibManager *awb = Awb();
        // A refusal is reported at once through the return value and the manager's error text.
        // There is no end to wait for then.
        if (!(curve ? awb->ApplyCurveToBoard(queued) : awb->ApplyCrCbToBoard(queued)))
            return awb->m_lastError;
        if (!WaitUntil([ended]() { return ended->load(); }))
            return QStringLiteral("no answer");
        // The idle state says that the request has ended, not how. The result tells a write from a
        // failure.
        return queued->GetLastResult() == CommRequest::RESULT_SUCCESS ? QStringLiteral("written")
                                                                        : QStringLiteral("failed");
    }

    QByteArray Memory() const { return board.Register(1, kAddress); }

    WorkFolder work;
    EmulatorLink link;
    BoardEmulator &board = link.board;
};

TEST_P(AwbBoardTest, GainsAndCurveReachTheBoard)
{
    ASSERT_TRUE(LoadTable());
    ASSERT_TRUE(link.OpenNetwork());
    ASSERT_EQ(Apply(true), QStringLiteral("written"));
    // The group is read (10) before it is written (11).
    EXPECT_EQ(link.Commands(), (QList<quint32>{10, 11}));
    const QByteArray memory = Memory();
    // R and B come from the result, while both greens are written as the fixed 256.
    const quint16 gains[4] = {384, 256, 256, 416};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Word(memory, wbcakit::kStaticWbAt + 2 * i), gains[i]) << i;
    // The value -40000 does not fit into 16 bits, so a term that was shortened or had lost its
    // sign would be noticed.
    const qint32 curve[6] = {64, 300, -100, 2000, 128, -40000};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Long(memory, wbcakit::kCurveAt + 4 * i), curve[i]) << i;
    // The four limit tables end the group. This write must leave them as they were, just as the
    // other one must leave everything before them.
    EXPECT_EQ(memory.mid(wbcakit::kCrMaxAt), QByteArray(4 * wbcakit::kCbCrTableBytes, char(0x11)));
}

TEST_P(AwbBoardTest, CbCrLimitsReachTheBoard)
{
    ASSERT_TRUE(LoadTable());
    ASSERT_TRUE(link.OpenNetwork());
    ASSERT_EQ(Apply(false), QStringLiteral("written"));
    const QByteArray memory = Memory();
    for (int limit = 0; limit < 4; ++limit) {
        // Each limit has its own thousand: entry 15 of limit 3 is 3015, so swapped tables or
        // shifted entries do not pass.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(Word(memory, wbcakit::kCrMaxAt + limit * wbcakit::kCbCrTableBytes + 2 * i), 1000 * limit + i);
    }
    EXPECT_EQ(memory.left(wbcakit::kCrMaxAt), QByteArray(wbcakit::kCrMaxAt, char(0x11)));
}

TEST_P(AwbBoardTest, RefusalsWriteNothing)
{
    const bool lower = GetParam().number == 1;
    // Neither a link nor a table exists yet, and the link is what the error names. With the link
    // open, the missing group is reported next.
    EXPECT_EQ(Apply(true), QStringLiteral("Communication is not ready."));
    ASSERT_TRUE(link.OpenNetwork());
    EXPECT_EQ(Apply(true), QStringLiteral("Can not find ISP_AWB_ATTR_S."));

    // A missing item: nothing is read or written.
    ASSERT_TRUE(LoadTable({lower ? QStringLiteral("cb_min") : QStringLiteral("au16CbMin")}));
    EXPECT_EQ(Apply(false), lower ? QStringLiteral("Can not find cb_cr_track.cb_min.")
                                  : QStringLiteral("Can not find stCbCrTrack.au16CbMin."));
    ASSERT_TRUE(LoadTable({lower ? QStringLiteral("curve_para") : QStringLiteral("as32CurvePara")}));
    EXPECT_EQ(Apply(true), lower ? QStringLiteral("Can not find curve_para.")
                                 : QStringLiteral("Can not find as32CurvePara."));
    // The items are looked up before anything is sent, so not even a read has gone out.
    EXPECT_TRUE(link.Commands().isEmpty());

    // Another platform has no names.
    ASSERT_TRUE(LoadTable());
    // The table stays the right one, but the manager has no names for the number 2 and reports the
    // group as not found.
    Awb()->m_devicePlatform = 2;
    EXPECT_EQ(Apply(false), QStringLiteral("Can not find ISP_AWB_ATTR_S."));
    EXPECT_TRUE(link.Commands().isEmpty());
    Awb()->m_devicePlatform = GetParam().number;

    // The read fails or the board stays silent.
    Awb()->SetBoardWaitMs(300);
    const QString group = lower ? QStringLiteral("isp_awb_attr") : QStringLiteral("ISP_AWB_ATTR_S");
    // Both writes start with a read of the group, so each has to stop when that read fails or
    // stays unanswered.
    for (bool curve : {true, false}) {
        ExpectReadFaultsWriteNothing(
            link, ReadFaults(QStringLiteral("Failed to read %1 from the board.").arg(group), QStringLiteral("Wait answer from board timeout.")),
            [&]() { return Apply(curve); });
    }
    EXPECT_EQ(Memory(), QByteArray(wbcakit::kAwbGroupBytes, char(0x11)));
}

// The empty text stands for the default platform.
INSTANTIATE_TEST_SUITE_P(Platforms, AwbBoardTest, ::testing::Values(Platform{"", 0}, Platform{"V8", 1}),
                         [](const ::testing::TestParamInfo<Platform> &info) {
                             // The names are spelled out because a test name may not be empty, as
                             // the first platform's text is.
                             return info.param.number == 0 ? std::string("Sdk") : std::string("Lower");
                         });

} // namespace
