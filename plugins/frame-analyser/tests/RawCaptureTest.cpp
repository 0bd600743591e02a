// RAW dumps end to end: the capture instance, the request manager and the frame agent against the
// emulated board over TCP; the header checks of a received package.
#include "FrameBoardSupport.h"

#include "TestWait.h"

#include "agent/TbxRAWAgent.h"
#include "capture/TbxCapRAWInst.h"
#include "capture/TbxRawCaptureManager.h"

#include "comm/CommRequest.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <QSignalSpy>
#include <QtEndian>

#include <functional>

using namespace TbxFrame;

namespace {

// Results an instance reported, in order.
struct CaptureRun {
    TbxCapRAWInst inst;
    std::vector<TbxCapResultE> results;

    CaptureRun()
    {
        QObject::connect(&inst, &TbxCapRAWInst::MsgRawCapNotify, [this](TbxCapResultE r) { results.push_back(r); });
    }
    bool Wait() { return WaitUntil([this]() { return !results.empty(); }); }
};

// Results the agent reported, in order.
struct AgentRun {
    std::vector<RawResultE> results;
    QMetaObject::Connection connection;

    AgentRun()
    {
        connection = QObject::connect(TbxRAWAgent::GetInstance(), &TbxRAWAgent::Tbx_RAW_CAPTURE_END,
                                      [this](RawResultE r) { results.push_back(r); });
    }
    ~AgentRun() { QObject::disconnect(connection); }
    bool Wait() { return WaitUntil([this]() { return !results.empty(); }); }
};

std::vector<quint16> Samples(const TbxCapRAWInst &inst, size_t index)
{
    const CapFrameS &frame = inst.GetFrames().at(index);
    const quint32 depth = qFromLittleEndian<quint32>(frame.data.get() + 12);
    std::vector<quint16> samples;
    for (quint32 at = TbxCapRAWInst::HEAD_SIZE; at < frame.size; at += depth == 0 ? 1 : 2)
        samples.push_back(depth == 0 ? frame.data[at] : qFromLittleEndian<quint16>(frame.data.get() + at));
    return samples;
}

class RawCapture : public FrameBoardTest
{
protected:
    void SetUp() override
    {
        FrameBoardTest::SetUp();
        LoadTable();
        TbxRAWAgent::GetInstance()->SetOnline(true);
    }
    void TearDown() override
    {
        TbxRAWAgent::GetInstance()->SetOnline(false);
        TbxRAWAgent::GetInstance()->SetDebugMode(false);
        FrameBoardTest::TearDown();
    }
};

} // namespace

TEST_F(RawCapture, TwoFramesArriveInOrderAndTheAgentKeepsThePairInDebugMode)
{
    const std::vector<quint16> first = PatternSamples(8, 4, 12, 1);
    const std::vector<quint16> second = PatternSamples(8, 4, 12, 2);
    raw->SetFrames({BoardFrame(8, 4, 2, 1, first, 400, 800), BoardFrame(8, 4, 2, 1, second, 400, 800)});
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    agent->SetDebugMode(true);
    AgentRun run;
    ASSERT_TRUE(agent->StartCapture(2, 2)) << agent->GetLastError().toStdString();
    EXPECT_TRUE(agent->IsCapturing());
    ASSERT_TRUE(run.Wait());
    Settle();
    EXPECT_EQ(run.results, std::vector<RawResultE>({RAW_RESULT_SUCCESS}));
    EXPECT_FALSE(agent->IsCapturing());
    const std::vector<quint32> params = LastCaptureParams();
    ASSERT_GE(params.size(), 7u);
    EXPECT_EQ(std::vector<quint32>(params.begin(), params.begin() + 7), std::vector<quint32>({2, 2, 0, 0, 0, 1, 0}));

    const TbxCapRAWInst &inst = agent->GetCaptureInst();
    ASSERT_EQ(inst.GetFrames().size(), 2u);
    EXPECT_EQ(inst.GetRecvFrameCount(), 2);
    EXPECT_EQ(Samples(inst, 0), first);
    EXPECT_EQ(Samples(inst, 1), second);

    const RawFrameInfoS &info = agent->GetCurrentInfo();
    EXPECT_EQ(info.width, 8);
    EXPECT_EQ(info.height, 4);
    EXPECT_EQ(info.bits, 12u);
    EXPECT_EQ(info.bayer, 1u);
    EXPECT_EQ(info.iso, 400u);
    EXPECT_EQ(info.blackLevel, 800u);
    EXPECT_EQ(info.offset, 0);
    int value = -1, channel = -1;
    agent->GetPixel(3, 2, value, channel);
    EXPECT_EQ(value, first[2 * 8 + 3]);
    EXPECT_EQ(channel, 0); // GRBG, even row, odd column
    EXPECT_TRUE(agent->HasDebugFrames());
    EXPECT_FALSE(agent->GetDebugImage().isNull());
}

TEST_F(RawCapture, EveryDepthIsUnpackedFromItsPackedRows)
{
    for (quint32 depth = 0; depth < 4; ++depth) {
        SCOPED_TRACE(depth);
        const int bits = EmulatorRawFrame::Bits(depth);
        const std::vector<quint16> samples = PatternSamples(12, 2, bits, depth + 3);
        raw->SetFrames({BoardFrame(12, 2, depth, 0, samples)});
        CaptureRun run;
        run.inst.SetDepthIndex(int(depth));
        ASSERT_TRUE(TbxRawCaptureManager::GetInstance()->StartCapture(&run.inst));
        ASSERT_TRUE(run.Wait());
        Settle();
        ASSERT_EQ(run.results, std::vector<TbxCapResultE>({CAP_RESULT_SUCCESS}));
        ASSERT_EQ(run.inst.GetFrames().size(), 1u);
        EXPECT_EQ(Samples(run.inst, 0), samples);
        EXPECT_EQ(LastCaptureParams().at(1), depth);
    }
}

TEST_F(RawCapture, WdrModesMultiplyTheFramesAskedFor)
{
    raw->SetFrames({BoardFrame(4, 2, 2, 0, PatternSamples(4, 2, 12, 5))});
    CaptureRun run;
    run.inst.SetWdrMode(6);
    run.inst.SetFrameCount(2);
    run.inst.SetCapOption(9);
    ASSERT_TRUE(TbxRawCaptureManager::GetInstance()->StartCapture(&run.inst));
    EXPECT_EQ(TbxRawCaptureManager::GetInstance()->GetRequest()->GetFramrCnt(), 6u);
    ASSERT_TRUE(run.Wait());
    Settle();
    EXPECT_EQ(run.results, std::vector<TbxCapResultE>({CAP_RESULT_SUCCESS}));
    EXPECT_EQ(run.inst.GetFrames().size(), 6u);
    const std::vector<quint32> params = LastCaptureParams();
    ASSERT_GE(params.size(), 7u);
    EXPECT_EQ(std::vector<quint32>(params.begin(), params.begin() + 7), std::vector<quint32>({6, 0, 6, 9, 0, 1, 0}));
}

TEST_F(RawCapture, ThePipeNumberIsTheTablesValueTruncated)
{
    FrameTableSpec spec;
    spec.pipeType = QStringLiteral("OSAL_FLOAT");
    LoadTable(spec);
    FrameGroup("Top", "ISP_DEV_NUMBER_S")->QueryItem(QStringLiteral("s32ViPipe"))->SetValue(1.9, 0, false);
    raw->SetFrames({BoardFrame(4, 2, 2, 0, PatternSamples(4, 2, 12, 5))});
    CaptureRun run;
    ASSERT_TRUE(TbxRawCaptureManager::GetInstance()->StartCapture(&run.inst));
    ASSERT_TRUE(run.Wait());
    EXPECT_EQ(LastCaptureParams().at(6), 1u);
}

TEST_F(RawCapture, AShortPackageFailsTheCaptureOnceAfterTheTransferEnds)
{
    EmulatorRawFrame cut = BoardFrame(8, 2, 2, 0, PatternSamples(8, 2, 12, 1));
    cut.cut = int(cut.Package().size()) - 1;
    raw->SetFrames({cut, BoardFrame(8, 2, 2, 0, PatternSamples(8, 2, 12, 2))});
    AgentRun agentRun;
    ASSERT_TRUE(TbxRAWAgent::GetInstance()->StartCapture(2, 2));
    ASSERT_TRUE(agentRun.Wait());
    Settle();
    EXPECT_EQ(agentRun.results, std::vector<RawResultE>({RAW_RESULT_FAIL}));
    EXPECT_EQ(TbxRawCaptureManager::GetInstance()->GetLastError(), QStringLiteral("Invalid raw option."));
    // Both packages were asked for: the transfer ran to its end.
    EXPECT_EQ(TbxRAWAgent::GetInstance()->GetCaptureInst().GetRecvFrameCount(), 2);
    EXPECT_FALSE(TbxRAWAgent::GetInstance()->IsCapturing());

    // The next capture counts from the start again.
    raw->SetFrames({BoardFrame(8, 2, 2, 0, PatternSamples(8, 2, 12, 3))});
    CaptureRun run;
    ASSERT_TRUE(TbxRawCaptureManager::GetInstance()->StartCapture(&run.inst));
    ASSERT_TRUE(run.Wait());
    EXPECT_EQ(run.results, std::vector<TbxCapResultE>({CAP_RESULT_SUCCESS}));
}

TEST_F(RawCapture, ATransferWithoutPackagesSucceedsEmptyAndTheAgentReportsAFailure)
{
    raw->SetFrames({});
    CaptureRun run;
    ASSERT_TRUE(TbxRawCaptureManager::GetInstance()->StartCapture(&run.inst));
    ASSERT_TRUE(run.Wait());
    EXPECT_EQ(run.results, std::vector<TbxCapResultE>({CAP_RESULT_SUCCESS}));
    EXPECT_TRUE(run.inst.GetFrames().empty());
    Settle();

    AgentRun agentRun;
    ASSERT_TRUE(TbxRAWAgent::GetInstance()->StartCapture(2, 1));
    ASSERT_TRUE(agentRun.Wait());
    EXPECT_EQ(agentRun.results, std::vector<RawResultE>({RAW_RESULT_FAIL}));
}

TEST_F(RawCapture, StartsAreRefusedWithTheirReasons)
{
    TbxRawCaptureManager *manager = TbxRawCaptureManager::GetInstance();
    raw->SetFrames({BoardFrame(4, 2, 2, 0, PatternSamples(4, 2, 12, 5))});
    CaptureRun run;
    ASSERT_TRUE(manager->StartCapture(&run.inst));
    ASSERT_TRUE(run.Wait());
    Settle();

    struct Case {
        const char *what;
        FrameTableSpec spec;
        const char *initError;
        const char *startError;
    };
    FrameTableSpec noGroup;
    noGroup.pipeGroup = false;
    FrameTableSpec noItem;
    noItem.pipeItem = false;
    const Case cases[] = {{"no group", noGroup, "Can not mode handle.", "Can not find ViPipe."},
                          {"no item", noItem, "Can not find vi pipe.", "Can not find ViPipe."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LoadFrameTable(c.spec, work.Path()));
        EXPECT_FALSE(manager->Initialize());
        EXPECT_EQ(manager->GetLastError(), QString::fromLatin1(c.initError));
        EXPECT_FALSE(manager->StartCapture(&run.inst));
        EXPECT_EQ(manager->GetLastError(), QString::fromLatin1(c.startError));
        EXPECT_EQ(run.inst.GetFrames().size(), 1u);
    }

    LoadTable();
    link.Close();
    EXPECT_FALSE(manager->StartCapture(&run.inst));
    EXPECT_EQ(manager->GetLastError(), QStringLiteral("Communication is not ready."));
    // The check comes before the frames of the last capture are dropped.
    EXPECT_EQ(run.inst.GetFrames().size(), 1u);
    EXPECT_FALSE(TbxRAWAgent::GetInstance()->StartCapture(2, 1));
    EXPECT_EQ(TbxRAWAgent::GetInstance()->GetLastError(), QStringLiteral("Communication is not ready."));
    EXPECT_FALSE(TbxRAWAgent::GetInstance()->IsCapturing());
}

TEST_F(RawCapture, ReleaseWaitsForACaptureInFlight)
{
    EmulatorCaptureFaults faults;
    faults.pauseBefore = 0;
    faults.pauseMs = 200;
    raw->SetFaults(faults);
    raw->SetFrames({BoardFrame(4, 2, 2, 0, PatternSamples(4, 2, 12, 5))});
    CaptureRun run;
    TbxRawCaptureManager *manager = TbxRawCaptureManager::GetInstance();
    ASSERT_TRUE(manager->StartCapture(&run.inst));
    manager->Release();
    EXPECT_EQ(manager->GetRequest()->GetState(), CommRequest::STATE_IDLE);
    ASSERT_TRUE(run.Wait());
    EXPECT_EQ(run.results.size(), 1u);
}

namespace {

// A package of a frame with a header changed by edit.
QByteArray Package(const std::function<void(EmulatorRawFrame &)> &edit = {}, int trim = 0)
{
    EmulatorRawFrame frame = BoardFrame(8, 2, 1, 0, PatternSamples(8, 2, 10, 4));
    if (edit)
        edit(frame);
    QByteArray bytes = frame.Package();
    bytes.chop(trim);
    return bytes;
}

void PutHead(QByteArray &package, int offset, quint32 value)
{
    qToLittleEndian<quint32>(value, reinterpret_cast<uchar *>(package.data()) + offset);
}

} // namespace

TEST(RawCapturePackage, AddFrameRefusesHeadersThatDoNotDescribeThePackage)
{
    struct Case {
        const char *what;
        int offset; // header field changed, -1: none
        quint32 value;
        int trim;
        bool accepted;
    };
    const Case cases[] = {
        {"whole", -1, 0, 0, true},        {"width 0", 0, 0, 0, false},      {"width 8193", 0, 8193, 0, false},
        {"height 0", 4, 0, 0, false},     {"height 8193", 4, 8193, 0, false}, {"depth 4", 12, 4, 0, false},
        {"bayer 4", 16, 4, 0, false},     {"stride below the row", 8, 9, 0, false},
        {"one byte short", -1, 0, 1, false}, {"huge stride", 8, 0x80000000u, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray package = Package({}, c.trim);
        if (c.offset >= 0)
            PutHead(package, c.offset, c.value);
        TbxCapRAWInst inst;
        EXPECT_EQ(inst.AddFrame(reinterpret_cast<const uchar *>(package.constData()), quint32(package.size())),
                  c.accepted);
        EXPECT_EQ(inst.GetFrames().size(), c.accepted ? 1u : 0u);
    }
    TbxCapRAWInst inst;
    EXPECT_FALSE(inst.AddFrame(nullptr, 200));
}

TEST(RawCaptureAgent, NotificationsEndTheCaptureOnlyWhileOnline)
{
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    QSignalSpy ends(agent, &TbxRAWAgent::Tbx_RAW_CAPTURE_END);
    agent->SetOnline(false);
    agent->OnRawCaptureNotify(CAP_RESULT_SUCCESS);
    EXPECT_EQ(ends.count(), 0);
    EXPECT_FALSE(agent->IsCapturing());

    agent->SetOnline(true);
    agent->GetCaptureInst().ClearFrames();
    for (TbxCapResultE result : {CAP_RESULT_FAIL, CAP_RESULT_CANCELED, CAP_RESULT_SUCCESS}) {
        SCOPED_TRACE(int(result));
        ends.clear();
        agent->OnRawCaptureNotify(result);
        ASSERT_EQ(ends.count(), 1);
        EXPECT_EQ(ends.at(0).at(0).value<RawResultE>(), RAW_RESULT_FAIL);
    }

    // A stored frame is taken over; offset 0, the file's packing kept.
    RawFrameInfoS file;
    file.width = 120;
    file.height = 120;
    file.bits = 8;
    file.offset = 64;
    file.compact = true;
    ASSERT_TRUE(agent->SetRawInfo(file));
    const QByteArray package = Package();
    ASSERT_TRUE(agent->GetCaptureInst().AddFrame(reinterpret_cast<const uchar *>(package.constData()),
                                                 quint32(package.size())));
    ends.clear();
    agent->OnRawCaptureNotify(CAP_RESULT_SUCCESS);
    ASSERT_EQ(ends.count(), 1);
    EXPECT_EQ(ends.at(0).at(0).value<RawResultE>(), RAW_RESULT_SUCCESS);
    EXPECT_EQ(agent->GetCurrentInfo().width, 8);
    EXPECT_EQ(agent->GetCurrentInfo().bits, 10u);
    EXPECT_EQ(agent->GetCurrentInfo().offset, 0);
    EXPECT_TRUE(agent->GetCurrentInfo().compact);
    agent->SetOnline(false);
    agent->GetCaptureInst().ClearFrames();
}
