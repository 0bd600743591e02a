// The colour correction's result written into the pipe-difference group of the emulated board,
// over TCP, for the item names of each device platform; and the page's apply with its answer.
#include "colour/TbxStitchColorCorrectionDlg.h"
#include "colour/TbxStitchColorCorrectionManager.h"
#include "shell/TbxStitchToolsDlg.h"

#include "EmulatorLink.h"
#include "FixtureTable.h"
#include "StitchColourSupport.h"
#include "StitchTestSupport.h"
#include "TestWait.h"

#include "comm/CommRequest.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/PathManager.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Manager = TbxStitchColorCorrectionManager;

// Load spells the same address a second time, as the text 0xC400 in the item table. The two must
// agree, or the tests read registers that the group was not written to.
constexpr quint32 kGroupAddress = 0xC400;
// ViPipe, bGain, bCCM, four offsets, four gains (32 bits each), nine matrix codes (16 bits), the
// inner structure padded to 32 bits.
constexpr int kGroupBytes = 12 + 16 + 16 + 18 + 2;

// Per channel (R, Gr, Gb, B): left = k * right + b on the grey patches. The offsets are kept as
// b + 0.5 truncated: 10, -3, 40, 0.
const double kGains[4] = {1.25, 2.0, 0.5, 1.0};
// Channel Gr shows the truncation: -4 + 0.5 = -3.5 becomes -3, so the code written for it is
// worked out from -3 and not from the -4 that made the frame.
const int kOffsets[4] = {10, -4, 40, 0};

// Fixture for a write that goes the whole way to the emulated board. A test loads an item table
// with Load, leaves a fit in the shared manager with FitKnownLines, applies it and compares the
// raw bytes the board holds. Load must come before the apply, because the manager looks its group
// up in the table loaded last.
class StitchColourBoard : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(PathManager::GetInstance()->InitPaths());
        // The proxy is shared by the whole process, so it is reset before the link opens and again
        // after it closes; one test's connection does not reach into the next.
        CommProxy::getInstance()->Reset();
        ASSERT_TRUE(link.OpenNetwork());
    }
    void TearDown() override
    {
        // The link goes first, while the proxy and the item table are still in place, and the two
        // are reset after it.
        link.Close();
        CommProxy::getInstance()->Reset();
        TbxDebugManager::getInstance()->Reset();
    }

    // TBX_PIPE_DIFF_ATTR_S on the page "Bin" with the item names of the platform; no group at all
    // when withGroup is false.
    void Load(int platform, bool withGroup = true)
    {
        using M = FixtureTable::Member;
        // Platform 1 is the one with the plain item names. Platform 2 has the same prefixed names
        // as platform 0, so a difference between those two comes from the platform and not from an
        // item that was not found.
        const QString platformText = platform == 1 ? QStringLiteral("V8") : platform == 2 ? QStringLiteral("UD") : QString();
        FixtureTable table(QStringLiteral("KV530"), platformText);
        const bool plain = platform == 1;
        table.Struct(QStringLiteral("PIPE_DIFFER_S"), QString(),
                     {M{plain ? QStringLiteral("offset") : QStringLiteral("as32Offset"), QStringLiteral("OSAL_S32"), {4}},
                      M{plain ? QStringLiteral("gain") : QStringLiteral("au32Gain"), QStringLiteral("OSAL_U32"), {4}},
                      M{plain ? QStringLiteral("color_matrix") : QStringLiteral("au16ColorMatrix"), QStringLiteral("OSAL_U16"), {9}}});
        // Without the group, the same structure stands at the same address under another name.
        // Page and address still exist, and just the lookup by name fails.
        const QString group = withGroup ? QStringLiteral("TBX_PIPE_DIFF_ATTR_S") : QStringLiteral("OTHER_ATTR_S");
        table.Struct(group, QStringLiteral("0xC400"),
                     {M{QStringLiteral("ViPipe"), QStringLiteral("OSAL_S32")}, M{QStringLiteral("bGain"), QStringLiteral("OSAL_U32")},
                      M{QStringLiteral("bCCM"), QStringLiteral("OSAL_U32")}, M{QStringLiteral("stPipeDiffer"), QStringLiteral("PIPE_DIFFER_S")}});
        table.Page({QStringLiteral("Bin"), QString(), {group}, {}});
        const QString path = dir.filePath(QStringLiteral("bin.xml"));
        ASSERT_TRUE(table.Write(path));
        // Load can run twice in one test, so the table of the previous platform is dropped before
        // the next is read.
        TbxDebugManager::getInstance()->Reset();
        ASSERT_TRUE(TbxDebugManager::getInstance()->LoadFromFile(path, 1, TbxComm::XML_TYPE_TBX));
        // The tests read the board at fixed byte positions: offsets from 12, gains from 28, matrix
        // codes from 44. A structure laid out differently would shift them, so its size is checked
        // here first.
        if (withGroup) {
            ASSERT_EQ(int(Group()->GetByteSize()), kGroupBytes);
        }
    }
    // Looks the group up again at each call, so it follows the table that was loaded last.
    static TbxRegGroup *Group()
    {
        return TbxDebugManager::getInstance()->QueryGroup(QStringLiteral("Bin"), QStringLiteral("TBX_PIPE_DIFF_ATTR_S"));
    }
    // A fit-line run on made frames whose grey patches follow kGains and kOffsets.
    void FitKnownLines()
    {
        // The six patches of a row rise from 400 to 2400, the same in each channel. The grey row,
        // patches 18 to 23, therefore gives the fit six distinct points.
        auto right = [](int p, int) { return 400 + 400 * (p % 6); };
        std::vector<uint16_t> leftFrame(64 * 48, 0), rightFrame(64 * 48, 0);
        // Origin 2, pitch 10 and size 6 place the last patch at columns 52 to 57 and rows 32 to
        // 37, inside the 64 x 48 frame. The right and bottom edges are exclusive.
        const Manager::PatchRects rects = ChartGrid(2, 2, 10, 6);
        for (int p = 0; p < 24; ++p) {
            const auto &r = rects[size_t(p)];
            for (int y = r[1]; y < r[3]; ++y)
                for (int x = r[0]; x < r[2]; ++x) {
                    const int c = RawBayer::ChannelAt(0, x, y);
                    rightFrame[size_t(y * 64 + x)] = uint16_t(right(p, c));
                    // With right values in steps of 400 these products are whole numbers, so
                    // rounding adds no error to the lines: for 400 the left side holds 510 in R,
                    // 796 in Gr, 240 in Gb and 400 in B.
                    leftFrame[size_t(y * 64 + x)] = uint16_t(std::lround(kGains[c] * right(p, c) + kOffsets[c]));
                }
        }
        // The name states size, bit count and Bayer order and has to match the frame written. 12
        // bits would not do: the largest left sample is 2 * 2400 - 4 = 4796, above 4095.
        const QString leftPath = dir.filePath(QStringLiteral("RAW_64x48_16bits_RGGB_1.raw"));
        const QString rightPath = dir.filePath(QStringLiteral("RAW_64x48_16bits_RGGB_2.raw"));
        ASSERT_TRUE(WriteRawFile(leftPath, leftFrame));
        ASSERT_TRUE(WriteRawFile(rightPath, rightFrame));
        ASSERT_TRUE(LoadSide(true, leftPath));
        ASSERT_TRUE(LoadSide(false, rightPath));
        // Fits the lines but computes no colour matrix. The call returns when the run is over, and
        // its result stays in the shared manager for the apply that follows.
        Manager::GetInstance()->StartCalibration(true, false, rects, rects);
        ASSERT_TRUE(Manager::GetInstance()->GainDone()) << Manager::GetInstance()->GetErrorInfo().toStdString();
    }
    // Applies through the manager and waits for the write's end; the group's bytes on the board.
    QByteArray ApplyAndRead(int pipe)
    {
        // The registers are filled with 0x7F beforehand, so a 0 read back later is a 0 that was
        // really written and not one left from the start.
        link.board.SetRegister(1, kGroupAddress, QByteArray(kGroupBytes, char(0x7F)));
        auto request = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, false, true);
        // The connection is tied to this local object and ends with it, so the lambda cannot run
        // after its counter is gone.
        QObject receiver;
        int changes = 0;
        QObject::connect(request.get(), &CommRequest::requestStateChanged, &receiver, [&changes] { ++changes; });
        // The method returns a value, which rules out the ASSERT macros; it records the failure
        // and returns an empty array, which then fails the caller's size check.
        if (!Manager::GetInstance()->ApplyToBoard(pipe, request.get())) {
            ADD_FAILURE() << Manager::GetInstance()->GetErrorInfo().toStdString();
            return {};
        }
        // An idle state alone could also be that of a request that has not started, so at least
        // one state change is required as well.
        EXPECT_TRUE(WaitUntil([&] { return changes > 0 && request->GetState() == CommRequest::STATE_IDLE; }, 10000));
        EXPECT_EQ(request->GetLastResult(), CommRequest::RESULT_SUCCESS);
        return link.board.Register(1, kGroupAddress, kGroupBytes);
    }
    static qint32 S32(const QByteArray &bytes, int at) { return qFromLittleEndian<qint32>(bytes.constData() + at); }
    static quint16 U16(const QByteArray &bytes, int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }

    QTemporaryDir dir;
    EmulatorLink link;
    // Destroyed after TearDown has closed the link.
    std::unique_ptr<CommRequest> pending;
};

TEST_F(StitchColourBoard, TheGroupOnTheBoardHoldsThePipeTheStepsTheOffsetsTheGainsAndTheCodes)
{
    // Both naming styles must lead to the same bytes, so the expected values are shared by the two
    // passes.
    for (int platform : {0, 1}) {
        SCOPED_TRACE(platform);
        ASSERT_NO_FATAL_FAILURE(Load(platform));
        ASSERT_NO_FATAL_FAILURE(FitKnownLines());
        const QByteArray bytes = ApplyAndRead(3);
        ASSERT_EQ(bytes.size(), kGroupBytes);
        EXPECT_EQ(S32(bytes, 0), 3);
        // The step flags follow the run: the fit was made, so bGain is 1, and the matrix was not,
        // so bCCM is 0.
        EXPECT_EQ(S32(bytes, 4), 1);
        EXPECT_EQ(S32(bytes, 8), 0);
        // -(offset / k) rounded half away from zero: 10 / 1.25 = 8; -3 / 2 = -1.5 -> -2; 40 / 0.5 = 80.
        const qint32 offsets[4] = {-8, 2, -80, 0};
        // k * 256 rounded.
        const qint32 gains[4] = {320, 512, 128, 256};
        // Offsets and gains are two separate runs of four 32-bit values. Channel Gb, index 2, has
        // its offset at byte 20 and its gain at byte 36.
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(S32(bytes, 12 + 4 * c), offsets[c]) << c;
            EXPECT_EQ(S32(bytes, 28 + 4 * c), gains[c]) << c;
        }
        // No colour matrix was computed: its codes are 0.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(U16(bytes, 44 + 2 * i), 0) << i;
    }
}

TEST_F(StitchColourBoard, AnotherPlatformWritesOnlyThePipeAndTheSteps)
{
    ASSERT_NO_FATAL_FAILURE(Load(2));
    ASSERT_NO_FATAL_FAILURE(FitKnownLines());
    // What the group held before stays as it was.
    Group()->QueryItem(QStringLiteral("stPipeDiffer.as32Offset"))->SetValue(77, 1, false);
    // The whole group is sent, including items the apply did not set: those arrive with the values
    // the table holds, not with the 0x7F of the board. Element 1 of the offsets, at byte 16,
    // therefore shows 77.
    const QByteArray bytes = ApplyAndRead(1);
    ASSERT_EQ(bytes.size(), kGroupBytes);
    EXPECT_EQ(S32(bytes, 0), 1);
    EXPECT_EQ(S32(bytes, 4), 1);
    EXPECT_EQ(S32(bytes, 8), 0);
    EXPECT_EQ(S32(bytes, 12), 0);
    EXPECT_EQ(S32(bytes, 16), 77);
    // A gain of 1.25 was fitted and would have been written as 320 on platform 0; here the item
    // keeps its 0.
    EXPECT_EQ(S32(bytes, 28), 0);
}

TEST_F(StitchColourBoard, NoLinkAndNoGroupAreRefusedWithTheirTexts)
{
    ASSERT_NO_FATAL_FAILURE(Load(0, false));
    CommRequest request(CommRequest::TYPE_WRITE, nullptr, false, true);
    Manager *manager = Manager::GetInstance();
    EXPECT_FALSE(manager->ApplyToBoard(0, &request));
    EXPECT_EQ(manager->GetErrorInfo(), QStringLiteral("Can not find TBX_PIPE_DIFF_ATTR_S."));
    // The group is still absent when the link closes, yet the text changes. This fixes the order
    // of the checks: the link is tested before the group.
    link.Close();
    EXPECT_FALSE(manager->ApplyToBoard(0, &request));
    EXPECT_EQ(manager->GetErrorInfo(), QStringLiteral("Communication is not ready."));
}

TEST_F(StitchColourBoard, ThePageAppliesToTheChosenPipeAndReportsTheAnswer)
{
    ASSERT_NO_FATAL_FAILURE(Load(0));
    StitchAnswers answers;
    TbxStitchToolsDlg window;
    ASSERT_TRUE(window.Init());
    TbxStitchColorCorrectionDlg *page = window.ColorCorrectionPage();
    // The fit runs after the window was built, so the page can take notice of the run's end and
    // offer its apply button.
    ASSERT_NO_FATAL_FAILURE(FitKnownLines());
    EXPECT_TRUE(page->IsResultReady());
    answers.Boxes();
    auto *apply = page->findChild<QPushButton *>(QStringLiteral("btnApply"));
    ASSERT_TRUE(apply->isEnabled());
    link.board.SetRegister(1, kGroupAddress, QByteArray(kGroupBytes, char(0x7F)));
    apply->click();
    // The click only starts the write. The button stays off until the board's answer comes in,
    // which is what the wait below is for.
    EXPECT_FALSE(apply->isEnabled());
    const QString notice = QStringLiteral("NOTICE: Successfully applied parameters to the board.");
    ASSERT_TRUE(WaitUntil([&] { return answers.Boxes().contains(notice); }, 10000)) << answers.Boxes().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(apply->isEnabled());
    const QByteArray bytes = link.board.Register(1, kGroupAddress, kGroupBytes);
    EXPECT_EQ(S32(bytes, 0), 0); // Pipe 0, the only one of a table without the macro
    EXPECT_EQ(S32(bytes, 28), 320);
}

TEST_F(StitchColourBoard, AWriteThatCannotBeQueuedIsReportedAndEnablesThePage)
{
    ASSERT_NO_FATAL_FAILURE(Load(0));
    StitchAnswers answers;
    TbxStitchToolsDlg window;
    ASSERT_TRUE(window.Init());
    ASSERT_NO_FATAL_FAILURE(FitKnownLines());
    // A write of the group is still on its way: the board holds its answer. The request is the
    // fixture's, so it outlives the link's hold even when the wait below fails.
    link.board.SetHoldReplies(true);
    // This first write keeps the group busy. It has to be started before the click, since the
    // click is expected to fail on it.
    pending = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, true, true);
    QObject receiver;
    bool finished = false;
    QObject::connect(pending.get(), &CommRequest::requestStateChanged, &receiver, [&finished] { finished = true; });
    ASSERT_TRUE(Manager::GetInstance()->ApplyToBoard(0, pending.get()));
    // Counting the boxes beforehand leaves just those raised by the click to compare.
    const int before = answers.Boxes().size();
    auto *apply = window.ColorCorrectionPage()->findChild<QPushButton *>(QStringLiteral("btnApply"));
    apply->click();
    EXPECT_EQ(answers.Boxes().mid(before), QStringList{QStringLiteral("Error: Failed to apply the parameters to the board!")});
    EXPECT_TRUE(apply->isEnabled());
    // Holding is switched off before the held answer is released, so later answers are not held
    // back again.
    link.board.SetHoldReplies(false);
    link.board.ReleaseHeld();
    // The flag is set by any state change, so the idle state is checked too before the result is
    // read.
    EXPECT_TRUE(WaitUntil([&] { return finished && pending->GetState() == CommRequest::STATE_IDLE; }, 10000));
    EXPECT_EQ(pending->GetLastResult(), CommRequest::RESULT_SUCCESS);
}

} // namespace
