// The RAW sender end to end against the board emulator over TCP: the stream's parameter block,
// descriptors and frames as the board receives them, refusals at the start, failures and cancels.
#include "RawTestKit.h"

#include "EmulatorLink.h"
#include "EmulatorProgramBoard.h"
#include "EmulatorRawStream.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "record/TbxRawManager.h"
#include "send/TbxRawSendComm.h"

#include "comm/CommRequest.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

using RawTools::TbxRawFileInst;
using RawTools::TbxRawManager;
using RawTools::TbxRawSendComm;
using namespace rawkit;

namespace {

// Height of every file that Add makes; packet sizes below are a packed row times this number.
constexpr quint32 kSide = 120;

class RawSend : public ::testing::Test
{
public:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        // A failed ASSERT here returns from SetUp, and the test body is then skipped while
        // TearDown still runs, so the calls in TearDown must cope with a setup that stopped half
        // way.
        ASSERT_TRUE(LoadTable(tableDir));
        TbxRawManager::GetInstance().ClearAll();
        comm.Init();
        // The sender is a singleton, so an option set by one test would still hold in the next:
        // IspInfoPrecedesEachExposure leaves ispInfo true and sendMode 2. A test may change these
        // freely because they are put back here.
        comm.ispInfo = false;
        comm.snapMode = false;
        comm.sendMode = 0;
        // The stream handler is in place before the link opens, so the first packet of a test
        // already finds it.
        EmulatorRawStream::ServeOn(link.board, board);
        ASSERT_TRUE(link.OpenNetwork());
    }
    void TearDown() override
    {
        // The sender is released while the link is still open, and the records go after the sender
        // that reads them.
        comm.Release();
        link.Close();
        TbxRawManager::GetInstance().ClearAll();
        UnloadTable();
    }

    // Lists a file of frames frames described by its name, on pipe; frames numbered from tag on.
    TbxRawFileInst *Add(const char *name, quint32 width, quint32 bits, quint32 frames, qint32 pipe,
                        const char *mode = "Linear", quint32 exposures = 1)
    {
        // The name has to describe the file fully, because Loaded fails the test when a file needs
        // options. Add("a", 128, 10, ...) gives a_128x120_10bits_RGGB_Linear_x.raw, a name
        // AShortFrameEndsOnceWithItsReason spells out to find the file again.
        const QString path = work.FilePath(QStringLiteral("%1_%2x%3_%4bits_RGGB_%5_x.raw")
                                               .arg(QLatin1String(name)).arg(width).arg(kSide).arg(bits)
                                               .arg(QLatin1String(mode)));
        // Written unpacked: one byte per sample at 8 bits, two above. A 128 x 120 frame of 10 bits
        // takes 30720 bytes here and 160 x 120 = 19200 once packed for the board.
        EXPECT_TRUE(WriteFile(path, RawFile(frames, exposures, width, kSide, bits, false)));
        std::unique_ptr<TbxRawFileInst> record = Loaded(path);
        record->pipe = pipe;
        // Taken before the move below, which leaves record empty. The pointer is for use while the
        // manager lists the record, so not after ClearAll.
        TbxRawFileInst *listed = record.get();
        TbxRawManager::GetInstance().AddRawInst(std::move(record));
        return listed;
    }
    // Sends and waits for the end; the results of every end notification.
    QList<bool> SendAndWait(bool loop = true, quint32 source = 1)
    {
        // The spy is connected before the send starts, so an early end is counted too. The checks
        // here are EXPECT and not ASSERT because the function returns a value.
        QSignalSpy ends(&comm, SIGNAL(MsgSendRawFinish(bool)));
        EXPECT_TRUE(comm.StartSend(loop, source)) << comm.errorText.toStdString();
        EXPECT_TRUE(WaitUntil([&] { return ends.count() >= 1; }, 60000)) << "no end";
        QTest::qWait(100); // a second end would arrive by now
        QList<bool> results;
        // One entry per notification, so comparing the list with {true} checks both that the send
        // succeeded and that it ended exactly once.
        for (const QList<QVariant> &end : ends)
            results << end.at(0).toBool();
        return results;
    }
    // Expects exactly one recorded stream, so a test that sends more than once has to read
    // board->Streams() itself or install a new board first. With no stream it returns a default
    // record instead of calling last() on an empty list.
    EmulatorRawStreamRecord Stream() const
    {
        const QList<EmulatorRawStreamRecord> streams = board->Streams();
        EXPECT_EQ(streams.size(), 1);
        return streams.isEmpty() ? EmulatorRawStreamRecord() : streams.last();
    }

    QTemporaryDir tableDir;
    WorkFolder work;
    EmulatorLink link;
    // Shared with the emulated board. A test can put a new one in its place to start again with no
    // recorded streams.
    std::shared_ptr<EmulatorRawStream> board = std::make_shared<EmulatorRawStream>();
    TbxRawSendComm &comm = TbxRawSendComm::GetInstance();
};

TEST_F(RawSend, TwoFilesOnOnePipeGoOutAsHeaderAndFiveFramePackets)
{
    // 12-bit 1920 x 1080 frames: packed rows of 2880 bytes with the default alignment.
    const QString common = CommonText(1920, 1080, 12, QStringLiteral("GRBG"), 0,
                                      QStringLiteral("BlackLevel_R=240\nBlackLevel_Gr=241\nBlackLevel_Gb=242\nBlackLevel_B=243\n"));
    const quint32 frame = 1920 * 1080 * 2;
    for (const char *name : {"a", "b"}) {
        const QString base = work.FilePath(QLatin1String(name));
        ASSERT_TRUE(WriteFile(base + ".raw", QByteArray(int(frame) * (name[0] == 'a' ? 4 : 2), '\x01')));
        ASSERT_TRUE(WriteText(base + ".txt", common));
        TbxRawManager::GetInstance().AddRawInst(Loaded(base + ".raw"));
    }
    // Frame indexes count from 0, so frames 1, 2 and 3 of the first file remain.
    TbxRawManager::GetInstance().GetRawInst(0)->SetFrameStart(1);
    comm.sendMode = 2;
    comm.snapMode = true;
    EXPECT_EQ(SendAndWait(true, 2), QList<bool>({true}));
    const EmulatorRawStreamRecord stream = Stream();
    // 1920 samples of 12 bits are 2880 bytes, already a multiple of 32, so the rows get no padding
    // and a packet is 3110400 bytes.
    constexpr quint32 packet = 2880 * 1080;
    EXPECT_EQ(stream.address, 0xff095000u);
    EXPECT_TRUE(stream.checksumOk);
    // One pipe's part of the header: a descriptor of ten 32-bit words, 40 bytes, followed by 112
    // bytes that stay zero while ispInfo is off, as the check of mid(40) below shows.
    EXPECT_EQ(stream.header.size(), 152);
    EXPECT_EQ(stream.totalLength, quint64(152) + 5ull * packet);
    EXPECT_EQ(stream.frameData.size(), int(5 * packet));
    EXPECT_EQ(stream.Param(0), 5u);  // frame packets
    EXPECT_EQ(stream.Param(4), 0u);  // mode of the first record
    EXPECT_EQ(stream.params.at(8), 1); // loop
    EXPECT_EQ(stream.Param(12), 2u); // raw source
    EXPECT_EQ(stream.Param(16), 2u); // send mode
    // Follows ispInfo: 0 here, 1 in IspInfoPrecedesEachExposure.
    EXPECT_EQ(stream.params.at(20), 0);
    EXPECT_EQ(stream.params.at(24), 1);
    // The number of pipes. Their pipe numbers follow as 32-bit words from byte 32, here the single
    // pipe 0.
    EXPECT_EQ(stream.params.at(28), 1);
    EXPECT_EQ(stream.Param(32), 0u);
    EXPECT_EQ(stream.Descriptor(0, 0), 1920u);
    EXPECT_EQ(stream.Descriptor(0, 1), 1080u);
    EXPECT_EQ(stream.Descriptor(0, 2), 2u * 1920); // the stride the file's rows are read at
    EXPECT_EQ(stream.Descriptor(0, 3), 2u);
    EXPECT_EQ(stream.Descriptor(0, 4), 1u);
    // Words 6 to 9 carry the four black levels in the order R, Gr, Gb, B of the information file.
    EXPECT_EQ(stream.Descriptor(0, 6), 240u);
    EXPECT_EQ(stream.Descriptor(0, 9), 243u);
    EXPECT_EQ(stream.header.mid(40), QByteArray(112, '\0'));
    // The stream is 152 + 5 x 3110400 = 15552152 bytes, between 10 MiB (10485760) and 15 MiB
    // (15728640), the first step of SendInterval.
    EXPECT_EQ(comm.SendRequest()->getExElapse(), 60000u);
    EXPECT_FALSE(comm.IsBusy());
}

// A send must leave the record as it found it. The 10-bit case would show a packed stride written
// back into the record: its rows are 256 bytes in the file but 160 when packed, while at 8 bits
// both are 128.
TEST_F(RawSend, EverySendOfARecordCarriesTheSameDescriptor)
{
    for (const quint32 bits : {8u, 10u}) {
        TbxRawManager::GetInstance().ClearAll();
        Add(bits == 8 ? "a" : "b", 128, bits, 2, 0);
        // The board keeps the streams of the earlier pass, 0 in the first pass and 2 in the
        // second, so the two new ones are found by offset and Stream() cannot be used.
        const int before = board->Streams().size();
        EXPECT_EQ(SendAndWait(), QList<bool>({true})) << bits;
        EXPECT_EQ(SendAndWait(), QList<bool>({true})) << bits;
        const QList<EmulatorRawStreamRecord> streams = board->Streams();
        ASSERT_EQ(streams.size(), before + 2) << bits;
        const EmulatorRawStreamRecord &first = streams.at(before);
        const EmulatorRawStreamRecord &second = streams.at(before + 1);
        EXPECT_EQ(first.Descriptor(0, 2), bits == 8 ? 128u : 256u) << bits;
        EXPECT_EQ(first.header, second.header) << bits;
        EXPECT_EQ(first.frameData, second.frameData) << bits;
    }
}

// With ispInfo on, every exposure in the frame data is preceded by a 112-byte information block,
// so a frame of the two-exposure file carries two blocks and two exposures in one packet.
TEST_F(RawSend, IspInfoPrecedesEachExposure)
{
    TbxRawFileInst *linear = Add("l", 160, 10, 2, 0);
    TbxRawFileInst *wdr = Add("w", 160, 10, 2, 1, "WDR(2in1)", 2);
    for (TbxRawFileInst *record : {linear, wdr}) {
        TbxRawFileInst &r = *record;
        QString unused;
        for (quint32 f = 0; f < r.frameCount; ++f) {
            RawTools::TbxRawFrameInfo info;
            // The value names its origin: 0 and 1 for the frames of pipe 0, 1000 and 1001 for
            // those of pipe 1, so a block sent with the wrong frame or pipe is recognised.
            info.iso = 1000 * quint32(r.pipe) + f;
            r.SetFrameInfo(f, info, unused);
        }
    }
    comm.ispInfo = true;
    comm.sendMode = 2;
    EXPECT_EQ(SendAndWait(), QList<bool>({true}));
    const EmulatorRawStreamRecord stream = Stream();
    // 160 samples of 10 bits are 200 bytes, padded to 224, which makes an exposure 26880 bytes and
    // the whole stream 304 + 6 x 26992 = 162256.
    const quint32 row = CompactRow(160, 10);
    const int exposure = int(row * kSide);
    EXPECT_EQ(stream.params.at(20), 1);
    EXPECT_EQ(stream.header.size(), 2 * 152);
    EXPECT_EQ(stream.Descriptor(1, 5), 5u);
    EXPECT_EQ(stream.totalLength, quint64(2 * 152 + 2 * (112 + exposure) + 2 * 2 * (112 + exposure)));
    // Packets: pipe 0 frame 0, pipe 1 frame 0 (two exposures), pipe 0 frame 1, pipe 1 frame 1.
    const QByteArray &data = stream.frameData;
    // An ASSERT because the lambda below reads through a raw pointer at a growing offset; with a
    // shorter stream it would read past the end.
    ASSERT_EQ(data.size(), int(stream.totalLength) - 2 * 152);
    int at = 0;
    // Checks one block and its exposure at the offset at, then steps past both, so the calls below
    // must follow the order of the stream.
    auto expectExposure = [&](quint32 iso, quint32 f, quint32 e) {
        EXPECT_EQ(qFromLittleEndian<quint32>(data.constData() + at), iso);
        EXPECT_EQ(data.mid(at + 4, 108), QByteArray(108, '\0'));
        EXPECT_EQ(data.mid(at + 112, exposure), CompactExposure(f, e, 160, kSide, 10, row));
        at += 112 + exposure;
    };
    expectExposure(0, 0, 0);
    expectExposure(1000, 0, 0);
    expectExposure(0, 0, 1); // the second exposure's record was never set
    expectExposure(1, 1, 0);
    expectExposure(1001, 1, 0);
    expectExposure(0, 1, 1);
}

// Pipe 3 is listed before pipe 1 on purpose: the order on the wire follows the pipe number and not
// the list. The different widths, 160 and 128, tell the packets of the two pipes apart.
TEST_F(RawSend, PipesTakeTurnsInAscendingOrderAndStepsSkipFrames)
{
    Add("p3", 128, 8, 3, 3);
    TbxRawFileInst *p1 = Add("p1", 160, 8, 10, 1);
    p1->frameStart = 0;
    p1->frameEnd = 9;
    p1->frameStep = 3; // frames 1, 4, 7 and 10 as the table counts them; pipe 3 has three
    // The end index is inclusive. Indexes 0, 3 and 6 fit below 7, while 9 no longer does.
    p1->SetFrameEnd(7); // frames 1, 4, 7: three packets like pipe 3
    comm.sendMode = 2;
    EXPECT_EQ(SendAndWait(), QList<bool>({true}));
    const EmulatorRawStreamRecord stream = Stream();
    EXPECT_EQ(stream.params.at(28), 2);
    EXPECT_EQ(stream.Param(32), 1u);
    EXPECT_EQ(stream.Param(36), 3u);
    EXPECT_EQ(stream.Descriptor(0, 0), 160u); // descriptor 0 describes pipe 1
    EXPECT_EQ(stream.Descriptor(1, 0), 128u);
    // Rows of 160 and 128 bytes are multiples of 32 already, so the packets are 19200 and 15360
    // bytes and one turn of both pipes takes 34560.
    const int a = int(CompactRow(160, 8) * kSide), b = int(CompactRow(128, 8) * kSide);
    ASSERT_EQ(stream.frameData.size(), 3 * (a + b));
    int at = 0;
    for (quint32 k = 0; k < 3; ++k) {
        // The k-th packet of pipe 1 is frame 3k of its file, that of pipe 3 is frame k.
        EXPECT_EQ(stream.frameData.mid(at, a), CompactExposure(3 * k, 0, 160, kSide, 8, CompactRow(160, 8))) << k;
        at += a;
        EXPECT_EQ(stream.frameData.mid(at, b), CompactExposure(k, 0, 128, kSide, 8, CompactRow(128, 8))) << k;
        at += b;
    }

    // Four packets over frames 1 to 10 with step 3.
    TbxRawManager::GetInstance().ClearAll();
    // A new handler has no recorded streams, which Stream() needs to find exactly one after this
    // second send.
    board = std::make_shared<EmulatorRawStream>();
    link.board.SetHandler(EmulatorRawStream::COMMAND, board);
    TbxRawFileInst *one = Add("one", 128, 8, 10, 0);
    one->SetFrameGop(3);
    EXPECT_EQ(SendAndWait(), QList<bool>({true}));
    EXPECT_EQ(Stream().Param(0), 4u);
    EXPECT_EQ(Stream().frameData.size(), 4 * b);
    // With step 3 the indexes are 0, 3, 6 and 9, so the fourth packet has to be frame 9, the last
    // of the file.
    EXPECT_EQ(Stream().frameData.mid(3 * b, b), CompactExposure(9, 0, 128, kSide, 8, CompactRow(128, 8)));
}

// Each case lists files that StartSend must refuse by itself, returning false with the reason in
// errorText and without becoming busy. Nothing may reach the board in any of them, which is
// checked once after the loop.
TEST_F(RawSend, SendsThatCannotGoAreRefusedAtTheStart)
{
    const struct {
        const char *name;
        std::function<void(RawSend &)> files;
        bool ispInfo;
        const char *error;
    } cases[] = {
        {"nothing checked", [](RawSend &t) { t.Add("a", 128, 8, 1, 0)->checked = false; }, false,
         "No raw files to be sent."},
        {"options differ on a pipe", [](RawSend &t) { t.Add("a", 128, 8, 1, 0); t.Add("b", 160, 8, 1, 0); }, false,
         "the same pipeID raw files must have the same option (size, bits width, bayer sequence, mode). "},
        {"nine pipes",
         [](RawSend &t) {
             // Pipes 0 to 8 with one file each, one pipe over the limit.
             for (int p = 0; p < 9; ++p)
                 t.Add(QByteArray::number(p).constData(), 128, 8, 1, p);
         },
         false, "Cannot send RAW files of more than 8 pipes."},
        {"one and three frames on pipes 1 and 3", [](RawSend &t) { t.Add("a", 128, 8, 1, 1); t.Add("b", 128, 8, 3, 3); },
         false, "There is no data to send."},
        {"three and one", [](RawSend &t) { t.Add("a", 128, 8, 3, 1); t.Add("b", 128, 8, 1, 3); }, false,
         "There is no data to send."},
        {"no information", [](RawSend &t) { t.Add("a", 128, 8, 1, 0)->hasIspInfo = false; }, true,
         "IspInfo file :  is unexist."},
    };
    for (const auto &c : cases) {
        TbxRawManager::GetInstance().ClearAll();
        c.files(*this);
        // Set for each case, because a missing information file is a reason to refuse when ispInfo
        // is on; the last case leaves it on, so it is cleared again before the send that must
        // pass.
        comm.ispInfo = c.ispInfo;
        EXPECT_FALSE(comm.StartSend(true, 1)) << c.name;
        EXPECT_EQ(comm.errorText.toStdString(), c.error) << c.name;
        EXPECT_FALSE(comm.IsBusy()) << c.name;
    }
    EXPECT_TRUE(link.board.Packets().isEmpty());
    // The same two on different pipes, and two frames against one, pass.
    TbxRawManager::GetInstance().ClearAll();
    comm.ispInfo = false;
    Add("a", 128, 8, 2, 0);
    Add("b", 160, 8, 1, 1);
    EXPECT_EQ(SendAndWait(), QList<bool>({true}));
    // Two frames of pipe 0 and one of pipe 1.
    EXPECT_EQ(Stream().Param(0), 3u);

    // The records that were just sent are still listed, so the closed link is what makes StartSend
    // refuse.
    link.Close();
    EXPECT_FALSE(comm.StartSend(true, 1));
    EXPECT_EQ(comm.errorText, QStringLiteral("Communication is not ready."));
    EXPECT_FALSE(comm.StartFlush());
    EXPECT_EQ(comm.errorText, QStringLiteral("Communication is not ready."));
}

// Four faults at different points of the stream must look the same to the caller: one end
// notification with false, the same text, and a sender that is free again.
TEST_F(RawSend, ABoardThatFailsTheStreamEndsItOnceAsInterrupted)
{
    const int packet = int(CompactRow(128, 8) * kSide);
    Add("a", 128, 8, 6, 0);
    const struct {
        const char *name;
        std::function<void()> fault;
    } cases[] = {
        {"header refused", [&] { board->SetFailure(EmulatorRawStream::Failure::FirstFrameRefused); }},
        {"stream refused", [&] { board->SetFailure(EmulatorRawStream::Failure::StreamRefused); }},
        {"link dropped after two frames", [&] { board->SetDropAfter(2 * packet + packet / 2); }},
        {"the board stops taking frames after one", [&] { board->SetStallAfter(1); }},
    };
    for (const auto &c : cases) {
        // Faults stay set on the board until they are cleared, so each case first removes those of
        // the case before; -1 stands for no drop and no stall.
        board->SetFailure(EmulatorRawStream::Failure::None);
        board->SetDropAfter(-1);
        board->SetStallAfter(-1);
        c.fault();
        // A fresh link for each case: a dropped one stays down.
        link.Close();
        ASSERT_TRUE(link.OpenNetwork()) << c.name;
        EXPECT_EQ(SendAndWait(), QList<bool>({false})) << c.name;
        EXPECT_EQ(comm.errorText, QStringLiteral("Failed to send raw data. Communication interrupted.")) << c.name;
        EXPECT_FALSE(comm.IsBusy()) << c.name;
    }
}

// A cancel ends the send before Cancel returns, as cancelled; the next one starts at once.
TEST_F(RawSend, CancelEndsTheSendAtOnceAndTheNextOneRuns)
{
    Add("a", 128, 8, 40, 0);
    // One cancel with the send under way for 300 ms and one right after the start.
    for (const int waitMs : {300, 0}) {
        QSignalSpy ends(&comm, SIGNAL(MsgSendRawFinish(bool)));
        ASSERT_TRUE(comm.StartSend(true, 1));
        EXPECT_FALSE(comm.StartSend(true, 1)) << waitMs; // refused while it runs
        QTest::qWait(waitMs);
        comm.Cancel();
        // Checked straight after Cancel with no event loop in between, so the notification has to
        // be emitted from within Cancel itself. The wait further down then gives the stream's own
        // late end time to show up, and the count must stay 1.
        ASSERT_EQ(ends.count(), 1) << waitMs;
        EXPECT_FALSE(ends.at(0).at(0).toBool()) << waitMs;
        EXPECT_EQ(comm.errorText, QStringLiteral("Sending raw data was cancelled.")) << waitMs;
        EXPECT_TRUE(comm.WasCancelled()) << waitMs;
        EXPECT_FALSE(comm.IsBusy()) << waitMs;
        QTest::qWait(200);
        EXPECT_EQ(ends.count(), 1) << waitMs << ": the stream's own end is not reported";
        EXPECT_TRUE(board->Streams().isEmpty()) << waitMs;
    }
    // Indexes 0 to 2 remain of the 40 frames, three packets.
    TbxRawManager::GetInstance().GetRawInst(0)->SetFrameEnd(2);
    EXPECT_EQ(SendAndWait(), QList<bool>({true})) << comm.errorText.toStdString();
    // The cancelled state belongs to one send: the next send clears it.
    EXPECT_FALSE(comm.WasCancelled());
    EXPECT_EQ(Stream().Param(0), 3u);
}

// A board that has taken every packet and stops answering holds the stream until its reply is
// given up; a cancel ends the send at once all the same, and the next one does not wait.
TEST_F(RawSend, CancelEndsASendToAStalledBoardAndTheNextOneRunsAtOnce)
{
    Add("a", 128, 8, 3, 0);
    board->SetStallAfter(1);
    QSignalSpy steps(&comm, SIGNAL(MsgSendProgress(quint32, quint32)));
    QSignalSpy ends(&comm, SIGNAL(MsgSendRawFinish(bool)));
    ASSERT_TRUE(comm.StartSend(true, 1));
    // Progress counts the header and three frames, 4 steps in all. It reaches 3 and stays there,
    // because the last step needs the answer the board is holding back.
    ASSERT_TRUE(WaitUntil([&] { return !steps.isEmpty() && steps.last().at(0).toUInt() == 3; }, 10000));
    EXPECT_EQ(steps.last().at(1).toUInt(), 4u);
    QTest::qWait(300);
    EXPECT_EQ(ends.count(), 0) << "the board does not answer";
    comm.Cancel();
    ASSERT_EQ(ends.count(), 1);
    EXPECT_FALSE(ends.at(0).at(0).toBool());
    EXPECT_EQ(comm.errorText, QStringLiteral("Sending raw data was cancelled."));
    EXPECT_FALSE(comm.IsBusy());

    board->SetStallAfter(-1);
    EXPECT_EQ(SendAndWait(), QList<bool>({true})) << comm.errorText.toStdString();
    EXPECT_EQ(Stream().packetSizes.size(), 3);
    // This spy also saw the second send: one end from Cancel and one from that send. A third would
    // be the held stream reporting after all.
    EXPECT_EQ(ends.count(), 2) << "the held stream's end is not reported";
    link.server.Stop(); // lets the held stream go
}

TEST_F(RawSend, AFileOfSeveralMebibytesArrivesByteForByteWithProgressForEachPacket)
{
    // Compact 12-bit rows of 1920 bytes: the board's rows, so each packet is a frame of the file.
    constexpr quint32 width = 1280, height = 720, packet = 1920 * height;
    const QString path = work.FilePath(QStringLiteral("large_1280x720_12bits_RGGB_Linear_x.raw"));
    const QByteArray file = RawFile(3, 1, width, height, 12, true, CompactRow(width, 12));
    // 3 x 1920 x 720 = 4147200 bytes. Read as two-byte samples the same file would hold 2.25
    // frames, so only packed rows divide it evenly.
    ASSERT_EQ(file.size(), int(3 * packet));
    ASSERT_TRUE(WriteFile(path, file));
    TbxRawManager::GetInstance().AddRawInst(Loaded(path));
    QSignalSpy steps(&comm, SIGNAL(MsgSendProgress(quint32, quint32)));
    EXPECT_EQ(SendAndWait(), QList<bool>({true}));
    const EmulatorRawStreamRecord stream = Stream();
    EXPECT_TRUE(stream.checksumOk);
    EXPECT_EQ(stream.packetSizes, QList<quint64>({packet, packet, packet}));
    EXPECT_TRUE(stream.frameData == file);
    QList<quint32> sent;
    for (const QList<QVariant> &step : steps) {
        EXPECT_EQ(step.at(1).toUInt(), 4u) << "the header and three frames";
        sent << step.at(0).toUInt();
    }
    // A step of 0 announces the total before anything is sent, then the header and each frame add
    // one, in order and without gaps.
    EXPECT_EQ(sent, QList<quint32>({0, 1, 2, 3, 4}));
}

// The window goes while its send has an answer queued: the next window's send is not disturbed.
TEST_F(RawSend, AnAnswerLeftByAReleasedSendIsNotTakenForTheNextOne)
{
    Add("a", 128, 8, 3, 0);
    ASSERT_TRUE(comm.StartSend(true, 1));
    // The header's preparation answers while nothing takes the answer; the sender goes then.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    comm.Release();
    comm.Init();
    QSignalSpy ends(&comm, SIGNAL(MsgSendRawFinish(bool)));
    ASSERT_TRUE(comm.StartSend(true, 1));
    // Now the old answer and the new one can both be waiting. The event loop runs again in
    // WaitUntil, and the single successful end shows that the old one was dropped.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    ASSERT_TRUE(WaitUntil([&] { return ends.count() >= 1; }, 20000));
    QTest::qWait(100);
    ASSERT_EQ(ends.count(), 1);
    EXPECT_TRUE(ends.at(0).at(0).toBool()) << comm.errorText.toStdString();
    EXPECT_EQ(Stream().Param(0), 3u);
}

// The file is cut after it was loaded: the record still counts 3 frames of 30720 bytes while the
// file holds one. The send starts and fails when it prepares a frame that is no longer there.
TEST_F(RawSend, AShortFrameEndsOnceWithItsReason)
{
    Add("a", 128, 10, 3, 0);
    QFile::resize(work.FilePath(QStringLiteral("a_128x120_10bits_RGGB_Linear_x.raw")), 128 * kSide * 2);
    EXPECT_EQ(SendAndWait(), QList<bool>({false}));
    EXPECT_EQ(comm.errorText, QStringLiteral("Error occurred when preparing sending: failed to convert raw data."));
    EXPECT_FALSE(comm.IsBusy());
    EXPECT_TRUE(board->Streams().isEmpty());
    // Frame 0 is still whole, so a range of that frame alone goes through, which also shows that
    // the failure left the sender usable.
    TbxRawManager::GetInstance().GetRawInst(0)->SetFrameEnd(0);
    EXPECT_EQ(SendAndWait(), QList<bool>({true}));
}

TEST_F(RawSend, FlushReportsTheBoardsAnswer)
{
    QSignalSpy ends(&comm, SIGNAL(MsgFlushRawFinish(bool)));
    ASSERT_TRUE(comm.StartFlush());
    ASSERT_TRUE(WaitUntil([&] { return ends.count() >= 1; }, 10000));
    EXPECT_TRUE(ends.at(0).at(0).toBool());
    ASSERT_EQ(link.board.Packets().size(), 1);
    EXPECT_EQ(link.board.Packets().at(0).command, EmulatorRawStream::FLUSH_COMMAND);
    EXPECT_EQ(link.board.Packets().at(0).address, 0xff095000u);
    board->SetFlushFails(true);
    // The predicate starts the flush itself and is repeated until one is accepted. FlushCount
    // below confirms that just one was started this way.
    ASSERT_TRUE(WaitUntil([&] { return comm.StartFlush(); }, 10000));
    ASSERT_TRUE(WaitUntil([&] { return ends.count() >= 2; }, 10000));
    EXPECT_FALSE(ends.at(1).at(0).toBool());
    EXPECT_EQ(comm.errorText, QStringLiteral("Failed to flush raw data. Communication interrupted."));
    EXPECT_EQ(board->FlushCount(), 2);
}

// The emulator program a user tries the sender with takes a send of several packets whole.
class RawSendToProgram : public EmulatorProgramBoard
{
protected:
    // The base class goes first here and last in TearDown, so the sender is released before the
    // base class takes down what it set up.
    void SetUp() override
    {
        EmulatorProgramBoard::SetUp();
        ASSERT_TRUE(LoadTable(tableDir));
        TbxRawManager::GetInstance().ClearAll();
        comm.Init();
    }
    void TearDown() override
    {
        comm.Release();
        TbxRawManager::GetInstance().ClearAll();
        UnloadTable();
        EmulatorProgramBoard::TearDown();
    }

    QTemporaryDir tableDir;
    TbxRawSendComm &comm = TbxRawSendComm::GetInstance();
};

TEST_F(RawSendToProgram, ASendOfSeveralPacketsGoesThrough)
{
    const QString path = work.FilePath(QStringLiteral("large_640x480_12bits_RGGB_WDR(2in1)_x.raw"));
    ASSERT_TRUE(WriteFile(path, RawFile(3, 2, 640, 480, 12, false)));
    TbxRawManager::GetInstance().AddRawInst(Loaded(path));
    comm.ispInfo = true;
    QSignalSpy steps(&comm, SIGNAL(MsgSendProgress(quint32, quint32)));
    QSignalSpy ends(&comm, SIGNAL(MsgSendRawFinish(bool)));
    ASSERT_TRUE(comm.StartSend(false, 0)) << comm.errorText.toStdString();
    ASSERT_TRUE(WaitUntil([&] { return ends.count() >= 1; }, 60000));
    EXPECT_TRUE(ends.at(0).at(0).toBool()) << comm.errorText.toStdString();
    // Steps 0 to 4 for the header and three frames: the two exposures of a frame travel in one
    // packet and do not count separately.
    ASSERT_EQ(steps.size(), 5);
    EXPECT_EQ(steps.last().at(0).toUInt(), 4u);
}

// Below 10 MiB there is no extra interval; from there it is 60000 and grows by 60000 with each
// further 5 MiB. One byte under 10 MiB checks that the limit itself belongs to the upper side.
TEST(RawSendInterval, GrowsEveryFiveMebibytesFromTen)
{
    constexpr quint64 MiB = 1024 * 1024;
    EXPECT_EQ(TbxRawSendComm::SendInterval(4 * MiB), 0u);
    EXPECT_EQ(TbxRawSendComm::SendInterval(10 * MiB - 1), 0u);
    EXPECT_EQ(TbxRawSendComm::SendInterval(10 * MiB), 60000u);
    EXPECT_EQ(TbxRawSendComm::SendInterval(15 * MiB), 120000u);
}

} // namespace
