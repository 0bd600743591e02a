// RAW capture end to end: the agent, its instance and the request manager against the emulated
// board over TCP.

#include "GrabberTestSupport.h"

#include "FullDisk.h"
#include "TestWait.h"

#include "common/CaptureRequest.h"
#include "raw/TbxRAWAgent.h"

#include "comm/Communicator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

using namespace TbxGrab;

namespace {

using RawEnd = std::pair<TbxCapRawSaveLocE, TbxCaptureResultE>;

// One agent with the ends it reported.
struct RawRun {
    TbxRAWAgent agent;
    std::vector<RawEnd> ends;

    // The recorder is connected before the agent is asked for its notifications, so no end can
    // come unrecorded.
    RawRun()
    {
        QObject::connect(&agent, &TbxRAWAgent::SignalTbxRawCaptureEnd,
                         [this](TbxCapRawSaveLocE l, TbxCaptureResultE r) { ends.emplace_back(l, r); });
        agent.ConnectCaptureNotify();
    }
    // Returns as soon as there are at least n ends. A test that wants exactly n calls Settle()
    // afterwards and then checks the list, so that a surplus end has time to show up.
    bool WaitEnds(size_t n = 1) { return WaitUntil([this, n]() { return ends.size() >= n; }, 4 * int(TEST_STEP_MS)); }
};

// The default depth code 2 stands for 12 bits, as the expected file names and the Bits line show.
// With rawInfo set, a text file is written beside the RAW file.
RawCapParam Param(quint32 times, quint32 bits = 2, quint32 mode = 0)
{
    RawCapParam p;
    p.capTimes = times;
    p.bits = bits;
    p.mode = mode;
    p.rawInfo = true;
    return p;
}

// The defaults describe a tightly packed frame: four samples of 12 bits take 6 bytes, which is the
// stride. The index is the seed of each frame, so a frame saved in the wrong place is noticed.
QList<EmulatorRawFrame> Frames(int n, quint32 width = 4, quint32 height = 2, quint32 depth = 2, quint32 stride = 6)
{
    QList<EmulatorRawFrame> frames;
    for (int i = 0; i < n; ++i)
        frames.append(TestRawFrame(width, height, depth, stride, quint32(i)));
    return frames;
}

// Builds the expected file from the frames in the order given, and an index may come twice. A 4 x
// 2 frame adds 8 samples of two bytes, 16 bytes in all.
QByteArray Samples(const QList<EmulatorRawFrame> &frames, std::initializer_list<int> which)
{
    QByteArray bytes;
    for (int i : which)
        bytes += UnpackedSamples(frames.at(i));
    return bytes;
}

// The head of an information file. It stands there once, however many frames or captures follow
// it.
QString CommonBlock()
{
    return QStringLiteral("[common]\nWidth=4\nHeight=2\nBits=12\nBayer=RGGB\nSensorID=7\nSensor_Mode=1\n"
                          "BlackLevel_R=240\nBlackLevel_Gr=241\nBlackLevel_Gb=242\nBlackLevel_B=243\nWDR_Mode=0\n"
                          "FrameOffset=0\n");
}

// The block of frame number of a TestRawFrame of that seed.
QString FrameBlock(int number, int seed)
{
    // The seed sets VC_Number, ISO and Pts: seed 1 gives 1, 101 and 4294967297. Pts starts at
    // 2^32, so a time stamp cut to 32 bits would fail. The number is separate from the seed
    // because it counts frames in the file, which can go on while the board starts its frames
    // again.
    return QStringLiteral("\n[Frame%1]\nVC_Number=%2\nF_Number=18\nISO=%3\n"
                          "Exposure_Time_0=10000\nExposure_Time_1=10001\nExposure_Time_2=10002\nExposure_Time_3=10003\n"
                          "ISP_D_Gain_0=1024\nISP_D_Gain_1=1025\nISP_D_Gain_2=1026\nISP_D_Gain_3=1027\n"
                          "A_Gain_0=2048\nA_Gain_1=2049\nA_Gain_2=2050\nA_Gain_3=2051\n"
                          "D_Gain_0=4096\nD_Gain_1=4097\nD_Gain_2=4098\nD_Gain_3=4099\n"
                          "Ratio_0=64\nRatio_1=16\nRatio_2=4\nIsp_NR_Strength=3\nPts=%4\n")
        .arg(number)
        .arg(seed)
        .arg(100 + seed)
        .arg(4294967296ull + quint64(seed));
}

// The offset counts bytes, and the four bytes from there must lie within the packet's parameters.
quint32 ParamAt(const EmulatorPacket &packet, int offset)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(packet.params.constData()) + offset);
}

// Returns the first RAW capture packet in the order in which Packets() lists them, or a default
// packet if there is none.
EmulatorPacket LastCapture(const EmulatorLink &link)
{
    for (const EmulatorPacket &packet : link.board.Packets()) {
        if (packet.command == EmulatorRawCapture::COMMAND)
            return packet;
    }
    return EmulatorPacket();
}

// The time stamp in the name comes from the test's clock and not from the real one, so the name is
// known in advance.
const QString kLinearName = QStringLiteral("RAW_4x2_12bits_RGGB_Linear_20240102030405");

class RawCapture : public CaptureBoard
{
};

} // namespace

TEST_F(RawCapture, ThreeCapturesOfOnePipeGoIntoOneFileWithTheirInformation)
{
    const QList<EmulatorRawFrame> frames = Frames(3);
    raw->SetFrames(frames);
    RawRun run;
    ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(3), QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds());
    // Leaves time for a second end signal, which the comparison of the whole list would then
    // catch.
    Settle();
    ASSERT_EQ(run.ends, std::vector<RawEnd>({{SaveLocNone, CaptureSucceeded}}));
    EXPECT_EQ(Files(Folder()), QStringList({kLinearName + ".raw", kLinearName + ".txt"}));
    const QByteArray samples = ReadFile(work.FilePath(kLinearName + ".raw"));
    // Three frames of 16 bytes each.
    EXPECT_EQ(samples.size(), 48);
    EXPECT_EQ(samples, Samples(frames, {0, 1, 2}));
    EXPECT_EQ(QString::fromLatin1(ReadFile(work.FilePath(kLinearName + ".txt"))),
              CommonBlock() + FrameBlock(0, 0) + FrameBlock(1, 1) + FrameBlock(2, 2));

    const EmulatorPacket sent = LastCapture(link);
    EXPECT_EQ(sent.address, 0xff093000u);
    EXPECT_EQ(ParamAt(sent, 0), 3u);  // frames
    EXPECT_EQ(ParamAt(sent, 4), 2u);  // bits
    EXPECT_EQ(ParamAt(sent, 12), 0u); // one pipe
    // The number of pipes, followed by the pipe numbers themselves, here only pipe 0.
    EXPECT_EQ(ParamAt(sent, 20), 1u);
    EXPECT_EQ(ParamAt(sent, 24), 0u);
    EXPECT_EQ(ParamAt(sent, 28), 0u); // capture point

    // A second capture of the same second gets a name of its own.
    ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(1), QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds(2));
    EXPECT_EQ(run.ends.back(), RawEnd(SaveLocNone, CaptureSucceeded));
    EXPECT_EQ(ReadFile(work.FilePath(kLinearName + "_1.raw")), Samples(frames, {0}));
    // The first file keeps its 48 bytes, so the later capture has neither replaced nor extended
    // it.
    EXPECT_EQ(ReadFile(work.FilePath(kLinearName + ".raw")).size(), 48);
}

TEST_F(RawCapture, SeveralPipesTakeThePackagesInTurn)
{
    const QList<EmulatorRawFrame> frames = Frames(6);
    raw->SetFrames(frames);
    RawRun run;
    // Two captures of three pipes need six packages. They are dealt out in turn, so package k
    // belongs to pipe entry k % 3: pipe 0 gets packages 0 and 3, pipe 2 gets 1 and 4, and pipe 5
    // gets 2 and 5.
    RawCapParam p = Param(2);
    p.captureType = 2;
    p.pipeCount = 3;
    p.pipes[0] = 0;
    p.pipes[1] = 2;
    p.pipes[2] = 5;
    p.capturePoint = 2;
    ASSERT_TRUE(run.agent.StartCapture(Folder(), p, QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds());
    ASSERT_EQ(run.ends.front(), RawEnd(SaveLocNone, CaptureSucceeded));
    const QString base = QStringLiteral("RAW_4x2_12bits_RGGB_Linear_Pipe%1_20240102030405.raw");
    EXPECT_EQ(ReadFile(work.FilePath(base.arg(0))), Samples(frames, {0, 3}));
    EXPECT_EQ(ReadFile(work.FilePath(base.arg(2))), Samples(frames, {1, 4}));
    EXPECT_EQ(ReadFile(work.FilePath(base.arg(5))), Samples(frames, {2, 5}));
    const EmulatorPacket sent = LastCapture(link);
    // The packet carries the captures for each pipe, 2, and not the six packages that come back.
    EXPECT_EQ(ParamAt(sent, 0), 2u);
    EXPECT_EQ(ParamAt(sent, 12), 2u);
    // The fields after the pipe numbers move with their count: with three pipes the capture point
    // is at 24 + 3 * 4 = 36, with one pipe at 28.
    EXPECT_EQ(ParamAt(sent, 20), 3u);
    EXPECT_EQ(ParamAt(sent, 24), 0u);
    EXPECT_EQ(ParamAt(sent, 28), 2u);
    EXPECT_EQ(ParamAt(sent, 32), 5u);
    EXPECT_EQ(ParamAt(sent, 36), 2u); // FE
}

TEST_F(RawCapture, AStitchAnsweredWithTwoPackagesAFrameIsOneFile)
{
    const QList<EmulatorRawFrame> frames = Frames(6);
    raw->SetFrames(frames);
    // Each stitched frame arrives as two packages, so three frames bring six. They go into one
    // file in the order of arrival, and the name records them as 2x3.
    raw->SetPackagesPerFrame(2);
    RawRun run;
    RawCapParam p = Param(3);
    p.captureType = 1;
    ASSERT_TRUE(run.agent.StartCapture(Folder(), p, QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds());
    ASSERT_EQ(run.ends.front(), RawEnd(SaveLocNone, CaptureSucceeded));
    EXPECT_EQ(ReadFile(work.FilePath(QStringLiteral("RAW_4x2_12bits_RGGB_Linear_2x3_20240102030405.raw"))),
              Samples(frames, {0, 1, 2, 3, 4, 5}));
}

TEST_F(RawCapture, WdrModesAskForSeveralFramesACapture)
{
    raw->SetFrames(Frames(1));
    RawRun run;
    // In this mode each capture consists of three frames, so four captures ask the board for 12.
    // The board has a single frame and sends it again each time, which makes a file of 12 * 16
    // bytes.
    ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(4, 2, 6), QStringLiteral("WDR(3in1)")));
    ASSERT_TRUE(run.WaitEnds());
    EXPECT_EQ(run.ends.front(), RawEnd(SaveLocNone, CaptureSucceeded));
    EXPECT_EQ(ParamAt(LastCapture(link), 0), 12u);
    EXPECT_EQ(ParamAt(LastCapture(link), 8), 6u);
    EXPECT_EQ(ReadFile(work.FilePath(QStringLiteral("RAW_4x2_12bits_RGGB_WDR(3in1)_20240102030405.raw"))).size(), 12 * 16);
}

TEST_F(RawCapture, SamplesEqualTheBoardsFramesAtEveryDepth)
{
    // The width of 16 fits whole bytes at each depth, and even at 16 bits a row needs only 32 of
    // the 40 bytes in the stride. There is padding at every depth, and it must not reach the file.
    for (quint32 depth = 0; depth < 4; ++depth) {
        SCOPED_TRACE(depth);
        // Rows padded beyond the packed row.
        const QList<EmulatorRawFrame> frames = Frames(2, 16, 3, depth, 40);
        raw->SetFrames(frames);
        RawRun run;
        // All captures carry the same time stamp, so a folder for each depth keeps their files
        // apart. Without the information text, exactly one file is expected in it.
        const QString sub = work.FilePath(QString::number(depth));
        ASSERT_TRUE(QDir().mkpath(sub));
        RawCapParam p = Param(2, depth);
        p.rawInfo = false;
        ASSERT_TRUE(run.agent.StartCapture(sub, p, QStringLiteral("Linear")));
        ASSERT_TRUE(run.WaitEnds());
        EXPECT_EQ(run.ends.front(), RawEnd(SaveLocNone, CaptureSucceeded));
        const QStringList files = Files(sub);
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(ReadFile(sub + "/" + files.first()), Samples(frames, {0, 1}));
        Settle();
    }
}

TEST_F(RawCapture, ExtraBytesReplaceTheExtraDataFile)
{
    QList<EmulatorRawFrame> frames = Frames(2);
    // Only the second frame has extra bytes. The first capture takes one frame and therefore
    // writes no extra file.
    frames[1].extra = QByteArray("0123456789abcdef");
    raw->SetFrames(frames);
    RawRun run;
    ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(1), QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds());
    EXPECT_FALSE(QFileInfo::exists(work.FilePath(kLinearName + "_extra.txt"))); // an exact package
    Settle();
    // Now the frame with extra bytes is the only one and is sent twice. The extra file still holds
    // the 16 bytes once, so the second package replaced what the first had written, while the RAW
    // file holds both frames.
    raw->SetFrames({frames[1]});
    ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(2), QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds(2));
    EXPECT_EQ(run.ends.back(), RawEnd(SaveLocNone, CaptureSucceeded));
    EXPECT_EQ(ReadFile(work.FilePath(kLinearName + "_1_extra.txt")), QByteArray("0123456789abcdef"));
    EXPECT_EQ(ReadFile(work.FilePath(kLinearName + "_1.raw")), Samples(frames, {1, 1}));
}

TEST_F(RawCapture, ABoardThatKeepsTheFramesWritesNothing)
{
    // With no frames to send, the board reports success without data. The capture then ends with
    // the device as the place of storage, and no file is made.
    raw->SetFrames({});
    RawRun run;
    ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(2), QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds());
    Settle();
    EXPECT_EQ(run.ends, std::vector<RawEnd>({{SaveLocDevice, CaptureSucceeded}}));
    EXPECT_TRUE(Files(Folder()).isEmpty());
}

TEST_F(RawCapture, AFailureAfterThreeOfFiveRenamesTheCustomFilesToTheSavedCount)
{
    raw->SetFrames(Frames(5));
    EmulatorCaptureFaults faults;
    // The transfer breaks off after three of the five packages.
    faults.failAfter = 3;
    raw->SetFaults(faults);
    RawRun run;
    run.agent.SetCustomName(true);
    run.agent.SetPrefixName(QStringLiteral("cap"));
    run.agent.SetStartNumber(7);
    ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(5), QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds());
    Settle();
    EXPECT_EQ(run.ends, std::vector<RawEnd>({{SaveLocNone, CaptureFailed}}));
    // The failure came from the transfer and is shown in a message box, so the agent has no error
    // text of its own.
    EXPECT_TRUE(run.agent.GetLastError().isEmpty());
    // The name starts with the number and the prefix. The ISO, gain and exposure values are those
    // of the first frame, and the count at the end is the three frames saved instead of the five
    // asked for.
    const QString base = QStringLiteral("7_cap_4x2_12bits_RGGB_iso100_ag2048_dg4096_ispdg1024_exp10000_nococnt3");
    EXPECT_EQ(Files(Folder()), QStringList({base + ".raw", base + ".txt"}));
    EXPECT_EQ(ReadFile(work.FilePath(base + ".raw")).size(), 3 * 16);
    ASSERT_FALSE(answers.Messages().isEmpty());
    EXPECT_TRUE(answers.Messages().last().startsWith(QStringLiteral("Warning: An error occurred when trying to receive data.")));
}

// Custom names carry no time stamp and the number restarts with each window: a capture moves the
// number on past the files an earlier one left, its RAW file or its information text alone.
TEST_F(RawCapture, ACustomNameThatExistsTakesTheNextFreeNumber)
{
    const QString tail = QStringLiteral("_cap_4x2_12bits_RGGB_iso100_ag2048_dg4096_ispdg1024_exp10000_nococnt1");
    const QList<EmulatorRawFrame> first = Frames(1);
    QList<EmulatorRawFrame> second = first;
    // All samples become 77, so the contents tell which capture wrote a file.
    second[0].samples.assign(second[0].samples.size(), 77);
    // Number 8 is taken by a text file alone, without a RAW file beside it. A capture that looked
    // only for RAW files would choose 8 and overwrite the text.
    QFile stale(work.FilePath(QStringLiteral("8") + tail + ".txt"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly) && stale.write("kept") == 4);
    stale.close();
    // Both captures start from 7. The first finds it free; the second finds 7 used by the first
    // and 8 by the lone text, and takes 9.
    const struct {
        QList<EmulatorRawFrame> frames;
        quint32 number;
    } captures[] = {{first, 7}, {second, 9}};
    for (const auto &capture : captures) {
        raw->SetFrames(capture.frames);
        // A new agent in each pass knows nothing of the earlier capture, so only the files in the
        // folder can move the number on.
        RawRun run;
        run.agent.SetCustomName(true);
        run.agent.SetPrefixName(QStringLiteral("cap"));
        run.agent.SetStartNumber(7);
        ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(1), QStringLiteral("Linear")));
        ASSERT_TRUE(run.WaitEnds());
        Settle();
        EXPECT_EQ(run.ends, std::vector<RawEnd>({{SaveLocNone, CaptureSucceeded}}));
        // After a capture the start number is the one that was used, not the one after it.
        EXPECT_EQ(run.agent.GetStartNumber(), capture.number);
    }
    EXPECT_EQ(Files(Folder()), QStringList({QStringLiteral("7") + tail + ".raw", QStringLiteral("7") + tail + ".txt",
                                            QStringLiteral("8") + tail + ".txt", QStringLiteral("9") + tail + ".raw",
                                            QStringLiteral("9") + tail + ".txt"}));
    EXPECT_EQ(ReadFile(work.FilePath(QStringLiteral("7") + tail + ".raw")), Samples(first, {0}));
    EXPECT_EQ(ReadFile(work.FilePath(QStringLiteral("8") + tail + ".txt")), QByteArray("kept"));
    EXPECT_EQ(ReadFile(work.FilePath(QStringLiteral("9") + tail + ".raw")), Samples(second, {0}));
}

TEST_F(RawCapture, ACancelBeforeTheFirstPackageWritesNothing)
{
    raw->SetFrames(Frames(3));
    RawRun run;
    ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(3), QStringLiteral("Linear")));
    // Cancelled straight after the start, with no wait in between.
    run.agent.CancelCapture();
    ASSERT_TRUE(run.WaitEnds());
    Settle();
    EXPECT_EQ(run.ends, std::vector<RawEnd>({{SaveLocNone, CaptureCanceled}}));
    EXPECT_TRUE(Files(Folder()).isEmpty());
}

TEST_F(RawCapture, ACancelDuringTheTransferEndsItOnce)
{
    const QList<EmulatorRawFrame> frames = Frames(5);
    raw->SetFrames(frames);
    EmulatorCaptureFaults faults;
    // The board pauses for 400 ms after two packages, which gives the test time to cancel in the
    // middle of the transfer.
    faults.pauseBefore = 2;
    faults.pauseMs = 400;
    raw->SetFaults(faults);
    RawRun run;
    RawCapParam p = Param(5);
    p.rawInfo = false;
    ASSERT_TRUE(run.agent.StartCapture(Folder(), p, QStringLiteral("Linear")));
    const QString file = work.FilePath(kLinearName + ".raw");
    // Two saved frames make 32 bytes, so the pause has been reached.
    ASSERT_TRUE(WaitUntil([&]() { return QFileInfo(file).size() >= 32; }));
    run.agent.CancelCapture();
    ASSERT_TRUE(run.WaitEnds());
    Settle();
    ASSERT_EQ(run.ends.size(), 1u);
    // The third package is saved when its notification comes before the request has ended.
    if (run.ends.front().second == CaptureSucceeded)
        EXPECT_EQ(ReadFile(file), Samples(frames, {0, 1, 2}));
    else
        EXPECT_EQ(run.ends.front(), RawEnd(SaveLocNone, CaptureCanceled));
    // At most the third frame may still be added, whichever way the capture ended.
    EXPECT_LE(ReadFile(file).size(), 48);

    // The link is free for the next capture.
    raw->SetFaults(EmulatorCaptureFaults());
    ASSERT_TRUE(run.agent.StartCapture(Folder(), p, QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds(2));
    EXPECT_EQ(run.ends.back(), RawEnd(SaveLocNone, CaptureSucceeded));
}

TEST_F(RawCapture, AutoCaptureAppendsTheSeriesToTheSameFiles)
{
    const QList<EmulatorRawFrame> frames = Frames(2);
    raw->SetFrames(frames);
    RawRun run;
    // While this is on, a new capture continues the files of the one before instead of taking a
    // new name.
    run.agent.SetAutoCapture(true);
    ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(2), QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds());
    Settle();
    ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(2), QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds(2));
    run.agent.SetAutoCapture(false);
    ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(1), QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds(3));
    EXPECT_EQ(ReadFile(work.FilePath(kLinearName + ".raw")), Samples(frames, {0, 1, 0, 1}));
    // The second capture adds its frames without another common block. Their numbers go on with 2
    // and 3, although the board starts again with seeds 0 and 1.
    EXPECT_EQ(QString::fromLatin1(ReadFile(work.FilePath(kLinearName + ".txt"))),
              CommonBlock() + FrameBlock(0, 0) + FrameBlock(1, 1) + FrameBlock(2, 0) + FrameBlock(3, 1));
    // The next series starts files of its own.
    EXPECT_EQ(QString::fromLatin1(ReadFile(work.FilePath(kLinearName + "_1.txt"))), CommonBlock() + FrameBlock(0, 0));
}

TEST_F(RawCapture, EveryBadHeadIsRefusedOnceAndTheNextCaptureWorks)
{
    struct Case {
        const char *name;
        std::function<void(EmulatorRawFrame &)> spoil;
    };
    // Each entry spoils one thing in a frame that is otherwise valid. A row needs 4 * 12 / 8 = 6
    // bytes, so a stride of 5 is one too few. Two rows need 12 bytes, and the short package ends
    // after 11. In the last entry the product is 2^32, which would come out as 0 in 32 bits and
    // make the frame look small enough.
    const std::vector<Case> cases = {
        {"depth code 4", [](EmulatorRawFrame &f) { f.depthCode = 4; }},
        {"Bayer code 4", [](EmulatorRawFrame &f) { f.bayer = 4; }},
        {"no width", [](EmulatorRawFrame &f) { f.width = 0; f.stride = 8; }},
        {"no height", [](EmulatorRawFrame &f) { f.height = 0; }},
        {"a stride below the packed row", [](EmulatorRawFrame &f) { f.stride = 5; }},
        {"a short package", [](EmulatorRawFrame &f) { f.cut = 152 + 11; }},
        {"no room for the header", [](EmulatorRawFrame &f) { f.cut = 100; }},
        {"stride x height past 32 bits", [](EmulatorRawFrame &f) { f.stride = 0x10000; f.height = 0x10000; }},
    };
    // One agent goes through all the cases, so a refusal that left it busy would make the next
    // start fail.
    RawRun run;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorRawFrame bad = TestRawFrame(4, 2, 2, 6, 0);
        c.spoil(bad);
        raw->SetFrames({bad});
        const size_t before = run.ends.size();
        ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(3), QStringLiteral("Linear")));
        ASSERT_TRUE(run.WaitEnds(before + 1));
        Settle();
        // Exactly one more end for each case, although three captures were asked for: the first
        // bad head finishes the whole request.
        ASSERT_EQ(run.ends.size(), before + 1);
        EXPECT_EQ(run.ends.back(), RawEnd(SaveLocNone, CaptureFailed));
        EXPECT_EQ(run.agent.GetLastError(), QStringLiteral("Invalid raw option."));
    }
    EXPECT_TRUE(Files(Folder()).isEmpty());
    raw->SetFrames(Frames(1));
    ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(2), QStringLiteral("Linear")));
    // One end for each bad head and one for this capture, which runs on the same agent.
    ASSERT_TRUE(run.WaitEnds(cases.size() + 1));
    EXPECT_EQ(run.ends.back(), RawEnd(SaveLocNone, CaptureSucceeded));
}

TEST_F(RawCapture, AStalledPackageOrASilentBoardEndsWithinTheDeadline)
{
    // The link gives up after a few empty reads of one step's limit each.
    constexpr unsigned stepMs = 800;
    // Eight steps of 800 ms, that is 6400 ms, as the limit for either failure.
    constexpr qint64 deadlineMs = 8 * stepMs;
    // Restores the usual interval when the test is left, even through a failed ASSERT, so later
    // tests do not run with the longer steps.
    struct Interval {
        Interval() { SetCaptureSendInterval(stepMs); }
        ~Interval() { SetCaptureSendInterval(TEST_STEP_MS); }
    } interval;
    raw->SetFrames(Frames(1));
    EmulatorCaptureFaults faults;
    // One package arrives and the transfer then stands still, unlike the second half of the test,
    // where the command itself gets no answer.
    faults.stallAfter = 1;
    raw->SetFaults(faults);
    RawRun run;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(3), QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds());
    EXPECT_LT(clock.elapsed(), deadlineMs);
    EXPECT_EQ(run.ends.back(), RawEnd(SaveLocNone, CaptureFailed));
    Settle();

    link.board.QueueReply(EmulatorReply::Silence());
    clock.restart();
    ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(3), QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds(2));
    EXPECT_LT(clock.elapsed(), deadlineMs);
    // The place of storage tells the two failures apart: none after a stalled transfer, the device
    // when the board did not answer at all.
    EXPECT_EQ(run.ends.back(), RawEnd(SaveLocDevice, CaptureFailed));
    EXPECT_TRUE(answers.Messages().contains(QStringLiteral("Error: An error occurred when trying to receive data.")));
}

TEST_F(RawCapture, AFullDiskEndsTheCaptureAsFailed)
{
    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    ASSERT_TRUE(disk.Fill());
    raw->SetFrames(Frames(1));
    RawRun run;
    ASSERT_TRUE(run.agent.StartCapture(disk.FilePath(QString()), Param(3), QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds());
    Settle();
    EXPECT_EQ(run.ends, std::vector<RawEnd>({{SaveLocNone, CaptureFailed}}));
    const QString error = run.agent.GetLastError();
    // Either text is right, depending on whether the full disk already stops the file from being
    // opened or only the writing into it.
    EXPECT_TRUE(error == QStringLiteral("Failed to save RAW data file.") || error == QStringLiteral("Cannot open the target file."))
        << error.toStdString();
    disk.Release();
    // The link is free again.
    ASSERT_TRUE(run.agent.StartCapture(Folder(), Param(1), QStringLiteral("Linear")));
    ASSERT_TRUE(run.WaitEnds(2));
    EXPECT_EQ(run.ends.back(), RawEnd(SaveLocNone, CaptureSucceeded));
}

TEST_F(RawCapture, RefusedStartsLeaveNothingRunning)
{
    raw->SetFrames(Frames(1));
    RawRun run;
    // 0 and 5000 lie just outside the allowed range of 1 to 4999. Both are tried while the link is
    // still open, so the range alone is the reason for the refusal.
    EXPECT_FALSE(run.agent.StartCapture(Folder(), Param(0), QStringLiteral("Linear")));
    EXPECT_EQ(run.agent.GetLastError(), QStringLiteral("The capture times must be 1 to 4999."));
    EXPECT_FALSE(run.agent.StartCapture(Folder(), Param(5000), QStringLiteral("Linear")));
    link.Close();
    EXPECT_FALSE(run.agent.StartCapture(Folder(), Param(1), QStringLiteral("Linear")));
    EXPECT_EQ(run.agent.GetLastError(), QStringLiteral("Communication is not ready."));
    EXPECT_FALSE(run.agent.IsRunning());
    // A refused start answers through its return value and sends no end signal.
    EXPECT_TRUE(run.ends.empty());
}

TEST_F(RawCapture, AnAgentDestroyedDuringATransferIsForgotten)
{
    raw->SetFrames(Frames(1));
    EmulatorCaptureFaults faults;
    // The pause comes after the first package, so a file already exists while three of the four
    // packages are still to come.
    faults.pauseBefore = 1;
    faults.pauseMs = 300;
    raw->SetFaults(faults);
    {
        // Held by pointer so that the test can destroy the agent at a chosen moment of the
        // transfer.
        auto run = std::make_unique<RawRun>();
        ASSERT_TRUE(run->agent.StartCapture(Folder(), Param(4), QStringLiteral("Linear")));
        ASSERT_TRUE(WaitUntil([&]() { return !Files(Folder()).isEmpty(); }));
        run.reset(); // cancels and waits for the request
    }
    CommRequest *request = TbxRawCaptureManager::GetInstance()->GetRequest();
    ASSERT_NE(request, nullptr);
    // Checked with no wait after the reset, so the request must have ended before the agent's
    // destructor returned.
    EXPECT_EQ(request->GetState(), CommRequest::STATE_IDLE);
    Settle(); // a late notification finds no instance
    raw->SetFaults(EmulatorCaptureFaults());
    // The manager and its request outlive the agent, and a new agent can capture with them.
    RawRun next;
    ASSERT_TRUE(next.agent.StartCapture(work.FilePath(QString()), Param(1), QStringLiteral("Linear")));
    ASSERT_TRUE(next.WaitEnds());
    EXPECT_EQ(next.ends.back(), RawEnd(SaveLocNone, CaptureSucceeded));
}
