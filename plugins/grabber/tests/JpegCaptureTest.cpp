// JPEG capture end to end against the emulated board over TCP.

#include "GrabberTestSupport.h"

#include "TestWait.h"

#include "jpeg/TbxJPEGAgent.h"

using namespace TbxGrab;

namespace {

// Collects each end the agent signals. The list is never cleared, so WaitEnds takes the total
// since construction: the second capture of a test waits for 2, the third for 3. The slot captures
// this, so the object has to stay where it was built.
struct JpegRun {
    TbxJPEGAgent agent;
    std::vector<TbxCaptureResultE> ends;

    JpegRun()
    {
        QObject::connect(&agent, &TbxJPEGAgent::SignalTbxJpegCaptureEnd, [this](TbxCaptureResultE r) { ends.push_back(r); });
    }
    bool WaitEnds(size_t n = 1) { return WaitUntil([this, n]() { return ends.size() >= n; }, 4 * int(TEST_STEP_MS)); }
};

QByteArray Picture(int n)
{
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray("picture ") + QByteArray::number(n) + QByteArray("\xFF\xD9", 2);
}

// The picture number follows the list order, not the camera. Pictures({1, 0}) gives Picture(0) to
// camera 1 and Picture(1) to camera 0, which lets the stitch test tell order from camera.
QList<EmulatorJpegPicture> Pictures(std::initializer_list<quint32> cameras)
{
    QList<EmulatorJpegPicture> pictures;
    int n = 0;
    for (quint32 camera : cameras)
        pictures.append({Picture(n++), 64, 48, camera, true});
    return pictures;
}

TbxJpegStitchParam Stitch(quint32 pipe0, quint32 pipe1)
{
    TbxJpegStitchParam p;
    p.sequence[0] = 1;
    p.sequence[1] = 0;
    p.group = 2;
    p.pipe0 = pipe0;
    p.pipe1 = pipe1;
    return p;
}

class JpegCapture : public CaptureBoard
{
};

} // namespace

TEST_F(JpegCapture, ChannelPicturesAreNumberedWhenThereAreSeveral)
{
    jpeg->SetPictures(Pictures({0, 0, 0}));
    JpegRun run;
    TbxJpegChnParam vpss{3, 2, 1};
    ASSERT_TRUE(run.agent.CaptureJpeg(JpegSourceVpss, &vpss));
    ASSERT_TRUE(run.WaitEnds());
    EXPECT_EQ(run.ends, std::vector<TbxCaptureResultE>({CaptureSucceeded}));
    const EmulatorPacket sent = link.board.Packets().last();
    EXPECT_EQ(sent.address, 0xff093303u);
    // Four little-endian 32-bit words: a leading 1, then the 3, 2, 1 of the channel parameter in
    // their declared order.
    EXPECT_EQ(sent.params.left(16).toHex(), QByteArray("01000000030000000200000001000000"));
    ASSERT_TRUE(run.agent.SaveJpegFiles(Folder()));
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(ReadFile(work.FilePath(QStringLiteral("JPG_VPSS_20240102030405_%1.jpg").arg(k))), Picture(k - 1));
    // Saved again within the second: the pictures keep the earlier files.
    ASSERT_TRUE(run.agent.SaveJpegFiles(Folder()));
    EXPECT_EQ(ReadFile(work.FilePath(QStringLiteral("JPG_VPSS_20240102030405_1_1.jpg"))), Picture(0));

    // A single picture gets no number after the stamp, unlike the three above.
    jpeg->SetPictures(Pictures({0}));
    TbxJpegChnParam vi{0, 1, 0};
    ASSERT_TRUE(run.agent.CaptureJpeg(JpegSourceVi, &vi));
    ASSERT_TRUE(run.WaitEnds(2));
    ASSERT_TRUE(run.agent.SaveJpegFiles(Folder()));
    EXPECT_EQ(ReadFile(work.FilePath(QStringLiteral("JPG_VI_20240102030405.jpg"))), Picture(0));
}

TEST_F(JpegCapture, StitchPicturesAreNamedByCameraPairAndIndex)
{
    jpeg->SetPictures(Pictures({1, 0}));
    JpegRun run;
    run.agent.SetCurIndex(5);
    TbxJpegStitchParam both = Stitch(1, 1);
    ASSERT_TRUE(run.agent.CaptureJpeg(JpegSourceStitch, &both));
    ASSERT_TRUE(run.WaitEnds());
    EXPECT_EQ(link.board.Packets().last().address, 0xff093301u);
    // After the leading 1 come sequence 1 and 0 and then group 2, as Stitch fills them. The pipes
    // are not part of these 16 bytes.
    EXPECT_EQ(link.board.Packets().last().params.left(16).toHex(), QByteArray("01000000010000000000000002000000"));
    ASSERT_TRUE(run.agent.SaveJpegFiles(Folder()));
    EXPECT_EQ(ReadFile(work.FilePath(QStringLiteral("camera1_01_05.jpg"))), Picture(0));
    EXPECT_EQ(ReadFile(work.FilePath(QStringLiteral("camera0_01_05.jpg"))), Picture(1));
    // The index moves once per save, not once per picture: two files were written with 05 and the
    // next save uses 06.
    EXPECT_EQ(run.agent.GetCurIndex(), 6);

    // One pipe, or all of them: no pair; a package without a picture is skipped.
    QList<EmulatorJpegPicture> pictures = Pictures({1, 0});
    pictures[1].present = false;
    jpeg->SetPictures(pictures);
    TbxJpegStitchParam one = Stitch(1, 0);
    ASSERT_TRUE(run.agent.CaptureJpeg(JpegSourceStitch, &one));
    ASSERT_TRUE(run.WaitEnds(2));
    ASSERT_TRUE(run.agent.SaveJpegFiles(Folder()));
    EXPECT_EQ(ReadFile(work.FilePath(QStringLiteral("camera1_06.jpg"))), Picture(0));
    EXPECT_FALSE(Files(Folder()).contains(QStringLiteral("camera0_06.jpg")));
    run.agent.ResetCurIndex();
    run.agent.SetAllPipe(true);
    jpeg->SetPictures(Pictures({1, 0}));
    ASSERT_TRUE(run.agent.CaptureJpeg(JpegSourceStitch, &both));
    ASSERT_TRUE(run.WaitEnds(3));
    ASSERT_TRUE(run.agent.SaveJpegFiles(Folder()));
    // Here 01 is the index after the reset, not the camera pair. The same two-pipe parameter named
    // its files with a pair before SetAllPipe.
    EXPECT_EQ(ReadFile(work.FilePath(QStringLiteral("camera0_01.jpg"))), Picture(1));

    // A ninth picture has no camera number.
    jpeg->SetPictures(Pictures({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // The capture itself still succeeds with camera 8 in the list; it is the save that refuses.
    ASSERT_TRUE(run.agent.CaptureJpeg(JpegSourceStitch, &one));
    ASSERT_TRUE(run.WaitEnds(4));
    EXPECT_FALSE(run.agent.SaveJpegFiles(Folder()));
}

TEST_F(JpegCapture, AnEmptyPackageStopsAChannelSave)
{
    QList<EmulatorJpegPicture> pictures = Pictures({0, 0, 0});
    pictures[1].present = false;
    jpeg->SetPictures(pictures);
    JpegRun run;
    TbxJpegChnParam venc{1, 1, 0};
    ASSERT_TRUE(run.agent.CaptureJpeg(JpegSourceVenc, &venc));
    ASSERT_TRUE(run.WaitEnds());
    // Unlike a stitch save, which skips the gap and succeeds, a channel save fails at the second
    // package. The first file stays on disk and the third picture is not written.
    EXPECT_FALSE(run.agent.SaveJpegFiles(Folder()));
    EXPECT_EQ(Files(Folder()), QStringList({QStringLiteral("JPG_VENC_20240102030405_1.jpg")}));
}

TEST_F(JpegCapture, RefusalsAndFailures)
{
    JpegRun run;
    EXPECT_FALSE(run.agent.CaptureJpeg(JpegSourceNone, nullptr));
    EXPECT_EQ(run.agent.GetErrorString(), QStringLiteral("Invalid input param."));
    TbxJpegChnParam vi;
    EXPECT_FALSE(run.agent.CaptureJpeg(JpegSourceNone, &vi));
    // Both refusals happen before a command goes out, so the board has seen no packet.
    EXPECT_EQ(link.board.PacketCount(), 0);
    EXPECT_TRUE(run.agent.SaveJpegFiles(Folder())); // nothing captured yet

    // The queued status answers the next command in place of the picture handler. CaptureJpeg
    // still returns true because it only starts the request; the failure arrives later through the
    // end signal.
    link.board.QueueReply(EmulatorReply::Status(0xE7));
    ASSERT_TRUE(run.agent.CaptureJpeg(JpegSourceVi, &vi));
    ASSERT_TRUE(run.WaitEnds());
    // Leaves time for a second end to arrive, so the comparison below proves that the failure was
    // reported exactly once.
    Settle();
    EXPECT_EQ(run.ends, std::vector<TbxCaptureResultE>({CaptureFailed}));
    EXPECT_EQ(run.agent.GetErrorString(), QStringLiteral("Failed to get JPEG image files. Communication interrupted."));

    jpeg->SetPictures(Pictures({0}));
    ASSERT_TRUE(run.agent.CaptureJpeg(JpegSourceVi, &vi));
    run.agent.CancelCapture();
    // A canceled capture still reports an end, so callers can rely on the signal to learn that the
    // request is over.
    ASSERT_TRUE(run.WaitEnds(2));
    EXPECT_EQ(run.ends.back(), CaptureCanceled);
}
