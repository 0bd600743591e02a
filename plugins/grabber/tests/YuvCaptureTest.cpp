// YUV capture end to end against the emulated board over TCP.

#include "GrabberTestSupport.h"

#include "TestWait.h"

#include "yuv/TbxYUVAgent.h"

using namespace TbxGrab;

namespace {

using YuvEnd = std::pair<TbxCapRawSaveLocE, TbxCaptureResultE>;

// An agent together with the results it has reported. ends grows over all captures of one run, so
// that a second end of the same capture is noticed too.
struct YuvRun {
    TbxYUVAgent agent;
    std::vector<YuvEnd> ends;

    YuvRun()
    {
        // The slot keeps a pointer to this object, so a YuvRun has to stay where it was
        // constructed.
        QObject::connect(&agent, &TbxYUVAgent::SignalTbxYuvCaptureEnd,
                         [this](TbxCapRawSaveLocE l, TbxCaptureResultE r) { ends.emplace_back(l, r); });
    }
    // n is the number of ends since construction, not of new ones: after one finished capture the
    // next is awaited with WaitEnds(2).
    bool WaitEnds(size_t n = 1) { return WaitUntil([this, n]() { return ends.size() >= n; }, 4 * int(TEST_STEP_MS)); }
    // Writes straight into the agent's own parameters and leaves one route, {1, 3}. A test that
    // needs other routes changes them after this call.
    void Set(qint32 point, quint32 frames, qint32 mode = YuvCapModeSingle)
    {
        TbxYuvCaptureParam *p = agent.GetCaptureParam();
        p->capturePoint = point;
        p->frameCount = frames;
        p->mode = mode;
        p->routeCount = 1;
        p->routes[0] = {1, 3};
    }
};

// A frame of distinct samples (masked to the depth).
EmulatorYuvFrame Frame(quint32 width, quint32 height, quint32 format, quint32 bitFlag, quint32 stride, int seed)
{
    EmulatorYuvFrame f;
    f.width = width;
    f.height = height;
    f.pixelFormat = format;
    f.bitFlag = bitFlag;
    f.lumaStride = stride;
    // Keeps samples within 8 or 10 bits. With seed 0, sample 51 is 51 * 5 + 1 = 256, which becomes
    // 0 in 8 bits and stays 256 in 10.
    const quint32 mask = bitFlag == 0 ? 0xFF : 0x3FF;
    for (quint32 i = 0; i < width * height; ++i)
        f.luma.push_back(quint16((seed * 37 + i * 5 + 1) & mask));
    // ChromaRows is a question to the frame itself, so the fields above must be set first.
    for (quint32 i = 0; i < width * f.ChromaRows(); ++i)
        f.chroma.push_back(quint16((seed * 11 + i * 3 + 200) & mask));
    return f;
}

// The frame as the tool stores it: rows cut to the width, 8-bit samples a byte, 10-bit ones as u16.
QByteArray Stored(const EmulatorYuvFrame &f)
{
    // A compact block is stored exactly as it came; there are no rows to cut.
    if (f.compactMode == 2)
        return f.block;
    QByteArray bytes;
    // The whole luma plane comes first, then the chroma plane. A 10-bit sample takes two bytes,
    // the low one first: 300, which is 0x12C, gives 2C 01.
    for (const std::vector<quint16> *plane : {&f.luma, &f.chroma}) {
        for (quint16 s : *plane) {
            bytes.append(char(s & 0xFF));
            if (f.bitFlag != 0)
                bytes.append(char(s >> 8));
        }
    }
    return bytes;
}

QString Name(const QString &middle)
{
    return QStringLiteral("YUV_%1_20240102030405.yuv").arg(middle);
}

class YuvCapture : public CaptureBoard
{
};

} // namespace

TEST_F(YuvCapture, MultipleRoutesTakeThePackagesInTurn)
{
    // Six frames for three routes with two frames each. They are dealt out in turn, so route k
    // gets frames k and k + 3: route 0 gets 0 and 3, route 2 gets 2 and 5.
    QList<EmulatorYuvFrame> frames;
    for (int i = 0; i < 6; ++i)
        frames.append(Frame(4, 2, 3, 0, 8, i));
    yuv->SetFrames(frames);
    YuvRun run;
    run.Set(YuvCapFromVi, 2, YuvCapModeMultiple);
    TbxYuvCaptureParam *p = run.agent.GetCaptureParam();
    p->routeCount = 3;
    p->routes[0] = {1, 2};
    p->routes[1] = {4, 0};
    p->routes[2] = {4, 3};
    p->trigger = true;
    ASSERT_TRUE(run.agent.CaptureYuv(Folder()));
    ASSERT_TRUE(run.WaitEnds());
    Settle();
    EXPECT_EQ(run.ends, std::vector<YuvEnd>({{SaveLocPc, CaptureSucceeded}}));
    const char *routes[3] = {"vi_pipe1_chn2", "vi_pipe4_chn0", "vi_pipe4_chn3"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ReadFile(work.FilePath(Name(QStringLiteral("4x2_8bits_420sp_linear_") + routes[k]))),
                  Stored(frames[k]) + Stored(frames[k + 3]));
    }
    const EmulatorPacket sent = link.board.Packets().last();
    EXPECT_EQ(sent.address, 0xff091000u);
    // The first 22 bytes are four 32-bit numbers, low byte first (2, 2, 1, 3), followed by one
    // byte pair for each route: 1 2, 4 0 and 4 3.
    EXPECT_EQ(sent.params.left(22).toHex(), QByteArray("02000000020000000100000003000000010204000403"));
}

TEST_F(YuvCapture, FramesAreStoredInTheLayoutOfTheirHead)
{
    struct Case {
        const char *name;
        EmulatorYuvFrame frame;
        const char *middle;
    };
    EmulatorYuvFrame block = Frame(4, 2, 3, 0, 4, 0);
    block.compactMode = 2;
    block.block = QByteArray("a compact block of any length");
    // The strides exceed the widths, so the padding has to be dropped. In the 10-bit case a row of
    // 8 samples is 80 bits or 10 bytes, which fits the stride of 12 only when packed; the file
    // then holds 16 bytes for that row.
    const std::vector<Case> cases = {
        {"420sp rows longer than the width", Frame(6, 4, 3, 0, 16, 1), "6x4_8bits_420sp_linear"},
        {"10-bit 420sp", Frame(8, 2, 3, 1, 12, 2), "8x2_10bits_420sp_linear"},
        {"luma only", Frame(4, 3, 4, 0, 8, 3), "4x3_8bits_400_linear"},
        {"compact mode 2", block, "4x2_8bits_420sp_16x8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that Files must list exactly the one file made by it.
        const QString sub = work.FilePath(QLatin1String(c.name));
        ASSERT_TRUE(QDir().mkpath(sub));
        // One frame is set but two are asked for: the board sends the same one again, and the file
        // must hold it twice.
        yuv->SetFrames({c.frame});
        YuvRun run;
        run.Set(YuvCapFromVpss, 2);
        ASSERT_TRUE(run.agent.CaptureYuv(sub));
        ASSERT_TRUE(run.WaitEnds());
        EXPECT_EQ(run.ends.front(), YuvEnd(SaveLocPc, CaptureSucceeded));
        EXPECT_EQ(Files(sub), QStringList({Name(QLatin1String(c.middle))}));
        EXPECT_EQ(ReadFile(sub + "/" + Name(QLatin1String(c.middle))), Stored(c.frame) + Stored(c.frame));
        Settle();
    }
}

TEST_F(YuvCapture, McfAlternatesColourAndMono)
{
    // Two frames for four packages: the board starts over, giving 0, 1, 0, 1. The colour file
    // takes the first of each pair and the mono file the second, so each holds its own frame
    // twice.
    QList<EmulatorYuvFrame> frames;
    for (int i = 0; i < 2; ++i)
        frames.append(Frame(4, 2, 3, 0, 4, i));
    yuv->SetFrames(frames);
    YuvRun run;
    run.Set(YuvCapFromMcf, 2);
    ASSERT_TRUE(run.agent.CaptureYuv(Folder()));
    ASSERT_TRUE(run.WaitEnds());
    EXPECT_EQ(run.ends.front(), YuvEnd(SaveLocPc, CaptureSucceeded));
    EXPECT_EQ(link.board.Packets().last().address, 0xff096000u);
    EXPECT_EQ(ReadFile(work.FilePath(Name(QStringLiteral("4x2_8bits_420sp_linear_mcf_grp_color")))),
              Stored(frames[0]) + Stored(frames[0]));
    EXPECT_EQ(ReadFile(work.FilePath(Name(QStringLiteral("4x2_8bits_420sp_linear_mcf_grp_mono")))),
              Stored(frames[1]) + Stored(frames[1]));
}

TEST_F(YuvCapture, TwoCapturesInOneSecondMakeTwoFilesAndAKeptCaptureNone)
{
    const EmulatorYuvFrame frame = Frame(4, 2, 3, 0, 4, 0);
    yuv->SetFrames({frame});
    YuvRun run;
    run.Set(YuvCapFromVi, 1);
    ASSERT_TRUE(run.agent.CaptureYuv(Folder()));
    ASSERT_TRUE(run.WaitEnds());
    Settle();
    ASSERT_TRUE(run.agent.CaptureYuv(Folder()));
    ASSERT_TRUE(run.WaitEnds(2));
    const QString first = Name(QStringLiteral("4x2_8bits_420sp_linear"));
    EXPECT_EQ(Files(Folder()).size(), 2);
    EXPECT_EQ(ReadFile(work.FilePath(first)), Stored(frame));
    // The time in the names does not move during the test, so the second capture meets a taken
    // name and adds _1 instead of overwriting the first file.
    EXPECT_EQ(ReadFile(work.FilePath(QString(first).replace(".yuv", "_1.yuv"))), Stored(frame));
    Settle();

    // With no frames set, the capture still succeeds, but its end names the device as the place of
    // storage and the folder keeps its two files.
    yuv->SetFrames({});
    ASSERT_TRUE(run.agent.CaptureYuv(Folder()));
    ASSERT_TRUE(run.WaitEnds(3));
    EXPECT_EQ(run.ends.back(), YuvEnd(SaveLocDevice, CaptureSucceeded));
    EXPECT_EQ(Files(Folder()).size(), 2);
}

TEST_F(YuvCapture, BadFramesFailOnceAndTheNextCaptureWorks)
{
    struct Case {
        const char *name;
        std::function<void(EmulatorYuvFrame &)> spoil;
    };
    // Each entry spoils one property of an otherwise good frame. A cut at 20 bytes does not even
    // leave the head whole, while 32 + 10 leaves the head and a part of the samples.
    const std::vector<Case> cases = {
        {"pixel format 5", [](EmulatorYuvFrame &f) { f.pixelFormat = 5; }},
        {"compact mode 4", [](EmulatorYuvFrame &f) { f.compactMode = 4; }},
        {"a short frame", [](EmulatorYuvFrame &f) { f.cut = 32 + 10; }},
        {"no head", [](EmulatorYuvFrame &f) { f.cut = 20; }},
        {"a stride below the width", [](EmulatorYuvFrame &f) { f.lumaStride = 2; f.chromaStride = 2; }},
    };
    // One agent serves all cases, so each capture also shows that the failure before it left the
    // agent usable.
    YuvRun run;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorYuvFrame bad = Frame(4, 2, 3, 0, 4, 0);
        c.spoil(bad);
        yuv->SetFrames({bad});
        const size_t before = run.ends.size();
        // Three frames are asked for and all of them are bad, yet only one end may be reported.
        // Settling before the count gives a second one time to arrive.
        run.Set(YuvCapFromVi, 3);
        ASSERT_TRUE(run.agent.CaptureYuv(Folder()));
        ASSERT_TRUE(run.WaitEnds(before + 1));
        Settle();
        ASSERT_EQ(run.ends.size(), before + 1);
        EXPECT_EQ(run.ends.back(), YuvEnd(SaveLocPc, CaptureFailed));
        EXPECT_EQ(run.agent.GetErrorString(), QStringLiteral("Invalid yuv data."));
    }
    yuv->SetFrames({Frame(4, 2, 3, 0, 4, 0)});
    ASSERT_TRUE(run.agent.CaptureYuv(Folder()));
    ASSERT_TRUE(run.WaitEnds(cases.size() + 1));
    EXPECT_EQ(run.ends.back(), YuvEnd(SaveLocPc, CaptureSucceeded));
}

TEST_F(YuvCapture, RefusedSettings)
{
    YuvRun run;
    run.Set(YuvCapFromVi, 1, YuvCapModeMultiple);
    // Set has just put the count to 1, so the 0 must come after it. The next Set brings back a
    // valid route and the single mode, which leaves the capture point as the only reason for that
    // refusal.
    run.agent.GetCaptureParam()->routeCount = 0;
    EXPECT_FALSE(run.agent.CaptureYuv(Folder()));
    EXPECT_EQ(run.agent.GetErrorString(), QStringLiteral("The route count must be 1 to 16."));
    run.Set(YuvCapFromNone, 1);
    EXPECT_FALSE(run.agent.CaptureYuv(Folder()));
    run.Set(YuvCapFromVi, 0);
    EXPECT_FALSE(run.agent.CaptureYuv(Folder()));
    // The settings are refused before anything is sent, so the board has not seen a single packet.
    EXPECT_EQ(link.board.PacketCount(), 0);
}
