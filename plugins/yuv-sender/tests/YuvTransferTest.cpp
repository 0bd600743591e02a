/*
 * Sends yuv files through the transfer singleton to an emulated board and checks the bytes,
 * addresses, progress and end notifications that result. Files are written to a work folder,
 * opened and appended to the shared file list, from which the transfer takes what it sends.
 * Starting a transfer returns at once with true or a refusal, and the outcome follows later in a
 * finish signal, so the tests attach their signal spies before they start. The tests cover the
 * order of routes and frames, refusals, broken links, cancelling, saving of answered pictures and
 * flushing, with one stream going to the emulator program instead.
 */
#include "file/TbxYuvFile.h"
#include "file/TbxYuvFileList.h"
#include "transfer/TbxYuvSendComm.h"

#include "EmulatorLink.h"
#include "EmulatorProgramBoard.h"
#include "EmulatorYuvStream.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "comm/Communicator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using TbxYuv::TbxYuvFile;
using TbxYuv::TbxYuvFileList;
using TbxYuv::TbxYuvSendComm;

namespace {

constexpr int kHeight = 120;
// Luma plus half as much interleaved chroma: 128 * 120 * 3 / 2 = 23040 bytes. Multiplying before
// dividing keeps the value whole.
constexpr int kFrame420 = 128 * kHeight * 3 / 2; // an 8-bit semi-planar 4:2:0 frame 128 pixels wide
constexpr quint32 kLargeFrame = 1280 * 720 * 3 / 2;

// Reads four bytes without needing alignment and without a bounds check, so the tests assert the
// size of the heads before reading them.
quint32 U32(const QByteArray &bytes, int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }

// Lists an 8-bit semi-planar 4:2:0 file of frames frames of 1280 x 720 (1.3 MiB each) written into
// folder, bytes that a shifted, dropped or repeated stretch does not reproduce; the file's bytes.
QByteArray AddLarge(const WorkFolder &folder, quint32 frames)
{
    QByteArray bytes(int(frames * kLargeFrame), '\0');
    // The product wraps at 32 bits and the byte is taken from bits 13 to 20. Byte 0 is 0 and byte
    // 1 is 0xBB, and neighbours always differ, so a shift by one byte shows.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((quint32(i) * 2654435761u) >> 13);
    const QString path = folder.FilePath(QStringLiteral("large_1280x720_8bits_420sp_linear.yuv"));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();
    auto file = std::make_unique<TbxYuvFile>();
    bool needsOptions = true;
    EXPECT_TRUE(file->Open(path, needsOptions));
    // The list owns the file from here on; clearing the list destroys it.
    TbxYuvFileList::GetInstance().Append(std::move(file));
    return bytes;
}

// The members are public because the lambdas in RoutesAndStartsThatCannotGoAreRefused call Add
// through a YuvTransfer reference, which protected access would not allow.
class YuvTransfer : public ::testing::Test
{
public:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    void SetUp() override
    {
        TbxYuvFileList::GetInstance().Clear();
        comm.Init();
        // The board is put behind the link before the link opens, so it is ready for the first
        // packet.
        EmulatorYuvStream::ServeOn(link.board, board);
        ASSERT_TRUE(link.OpenNetwork());
    }
    void TearDown() override
    {
        // The sender is released before the link it sends over is closed and before the files it
        // reads from are dropped.
        comm.Release();
        link.Close();
        TbxYuvFileList::GetInstance().Clear();
    }

public:
    // Lists an 8-bit file of frames frames, width pixels wide, semi-planar 4:2:0 or luma-only
    // ("400"), on the route (pipe, chn); the first byte of frame f is tag + f.
    TbxYuvFile *Add(const char *name, quint32 width, quint32 frames, quint32 pipe, quint32 chn, char tag,
                    const char *pixels = "420sp")
    {
        // The name carries the whole format, for example a_128x120_8bits_420sp_linear.yuv. Two
        // files of one test need different names, or the second overwrites the first.
        const QString path = folder.FilePath(
            QStringLiteral("%1_%2x%3_8bits_%4_linear.yuv").arg(name).arg(width).arg(kHeight).arg(pixels));
        // Chroma adds half the luma lines: 180 lines for 4:2:0, 120 for luma-only. 128 * 180 is
        // kFrame420.
        const int lines = qstrcmp(pixels, "400") == 0 ? kHeight : kHeight * 3 / 2;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        for (quint32 f = 0; f < frames; ++f) {
            QByteArray frame(int(width) * lines, char(0x11));
            // Marks the frame by its first byte: with tag 'A', frames 0, 1 and 2 start with A, B
            // and C, so the received order can be read as text.
            frame[0] = char(tag + char(f));
            out.write(frame);
        }
        out.close();
        auto file = std::make_unique<TbxYuvFile>();
        // Starts as true so that the check below proves Open itself cleared it, having found the
        // format in the name.
        bool needsOptions = true;
        EXPECT_TRUE(file->Open(path, needsOptions));
        EXPECT_FALSE(needsOptions);
        file->SetPipe(pipe);
        file->SetChn(chn);
        // Taken before the move empties the unique_ptr; the pointer stays good until the list is
        // cleared.
        TbxYuvFile *listed = file.get();
        TbxYuvFileList::GetInstance().Append(std::move(file));
        return listed;
    }
    // Sends and waits for the end; the results of every end notification.
    QList<bool> SendAndWait(quint32 target = 0, quint32 stitch = 0, bool loop = true, bool snap = false)
    {
        // Attached before the send starts, so that even an immediate end is counted.
        QSignalSpy ends(&comm, SIGNAL(MsgSendYuvFinish(bool)));
        EXPECT_TRUE(comm.SendYuv(target, stitch, loop, snap)) << comm.GetErrorMessage().toStdString();
        EXPECT_TRUE(WaitUntil([&] { return ends.count() >= 1; }, 60000)) << "no end";
        QTest::qWait(150); // a second end would arrive by now
        QList<bool> results;
        // The whole list is returned, so comparing it with one value also proves that the end was
        // reported exactly once.
        for (const QList<QVariant> &end : ends)
            results << end.at(0).toBool();
        return results;
    }
    // The one stream the board received.
    EmulatorYuvStreamRecord Stream() const
    {
        const QList<EmulatorYuvStreamRecord> streams = board->Streams();
        EXPECT_EQ(streams.size(), 1);
        // An empty record instead of last() on an empty list, so a missing stream fails the checks
        // without a crash.
        return streams.isEmpty() ? EmulatorYuvStreamRecord() : streams.last();
    }
    // The first byte of each frame of the stream.
    static QByteArray FrameTags(const EmulatorYuvStreamRecord &stream, int frameSize)
    {
        QByteArray tags;
        // frameSize must be above 0, or the loop never ends. A length that is no multiple of it
        // adds one tag for the broken frame.
        for (int at = 0; at < stream.frameData.size(); at += frameSize)
            tags.append(stream.frameData[at]);
        return tags;
    }
    using Route = QPair<quint8, quint8>;

    WorkFolder folder;
    EmulatorLink link;
    std::shared_ptr<EmulatorYuvStream> board = std::make_shared<EmulatorYuvStream>();
    TbxYuvSendComm &comm = TbxYuvSendComm::GetInstance();
};

TEST_F(YuvTransfer, TwoRoutesTakeTurnsFrameByFrame)
{
    Add("a", 128, 4, 0, 0, 'A');
    TbxYuvFile *b = Add("b", 128, 8, 1, 0, 'a');
    // Taking every second of 8 frames gives b the 4 frames that a has; routes with unequal totals
    // are refused.
    b->SetGop(2);
    EXPECT_EQ(SendAndWait(0, 1, true, true), QList<bool>({true}));
    const EmulatorYuvStreamRecord stream = Stream();
    EXPECT_TRUE(stream.checksumOk);
    // The target picks the address: 0 goes to 0xff095002, and the tests below see 0xff095004 for 1
    // and 0xff095006 for 4.
    EXPECT_EQ(stream.address, 0xff095002u);
    // One 32-byte head for each route, then the frames: 64 + 8 * 23040 = 184384.
    EXPECT_EQ(stream.totalLength, quint64(2 * 32 + 8 * kFrame420));
    EXPECT_EQ(stream.frames, 8u);
    EXPECT_EQ(stream.stitch, 1u);
    EXPECT_EQ(stream.loop, 1u);
    EXPECT_EQ(stream.snap, 1u);
    // Offset 16 of the parameters holds the number of routes, and from offset 20 each route has
    // one byte of pipe and one of channel.
    EXPECT_EQ(U32(stream.params, 16), 2u);
    EXPECT_EQ(stream.routes, QList<Route>({{0, 0}, {1, 0}}));
    EXPECT_EQ(stream.params.mid(20, 4), QByteArray("\x00\x00\x01\x00", 4));
    ASSERT_EQ(stream.heads.size(), 64);
    EXPECT_EQ(U32(stream.heads, 0), 128u); // the first route's head
    EXPECT_EQ(U32(stream.heads, 4), quint32(kHeight));
    EXPECT_EQ(U32(stream.heads, 8), 0u); // strides: no frame of the file had been read yet
    // Offset 24 of a head is the pixel format: 3 for semi-planar 4:2:0 here, 4 for luma-only
    // further below.
    EXPECT_EQ(U32(stream.heads, 24), 3u);
    EXPECT_EQ(stream.frameData.size(), 8 * kFrame420);
    // a gives its frames 0 to 3 as A, B, C, D and b its frames 0, 2, 4, 6 as a, c, e, g, and they
    // alternate.
    EXPECT_EQ(FrameTags(stream, kFrame420), QByteArray("AaBcCeDg"));
    EXPECT_FALSE(comm.IsBusy());
    EXPECT_FALSE(comm.HasJpegData());
}

TEST_F(YuvTransfer, RoutesGoOutSorted)
{
    // The widths differ so that a head tells which file it came from; a common format is required
    // within a route, not between routes.
    Add("a", 128, 1, 1, 0, 'A');
    Add("b", 130, 1, 0, 2, 'B');
    Add("c", 132, 1, 0, 1, 'C');
    EXPECT_EQ(SendAndWait(1), QList<bool>({true}));
    const EmulatorYuvStreamRecord stream = Stream();
    EXPECT_EQ(stream.address, 0xff095004u);
    // Sorted by pipe, then by channel, whatever the order of listing. The widths in the heads
    // therefore run 132, 130, 128, and the first frame is that of c.
    EXPECT_EQ(stream.routes, QList<Route>({{0, 1}, {0, 2}, {1, 0}}));
    ASSERT_EQ(stream.heads.size(), 96);
    EXPECT_EQ(U32(stream.heads, 0), 132u);
    EXPECT_EQ(U32(stream.heads, 32), 130u);
    EXPECT_EQ(U32(stream.heads, 64), 128u);
    EXPECT_EQ(stream.frameData.at(0), 'C');
    EXPECT_TRUE(stream.checksumOk);
}

TEST_F(YuvTransfer, OneRouteOfThreeFramesMakesFourPackets)
{
    // Luma-only lines of 136 bytes go out in the board's 160-byte lines.
    Add("a", 136, 3, 0, 0, 'A', "400");
    // 4 is the highest target tried with success; 5 is refused as "Invalid method."
    EXPECT_EQ(SendAndWait(4), QList<bool>({true}));
    const EmulatorYuvStreamRecord stream = Stream();
    EXPECT_EQ(stream.address, 0xff095006u);
    EXPECT_EQ(stream.frames, 3u);
    EXPECT_EQ(U32(stream.params, 16), 1u);
    EXPECT_EQ(stream.heads.size(), 32);
    EXPECT_EQ(U32(stream.heads, 24), 4u);
    // Counted in the board's lines, not the file's: 160 * 120 = 19200 bytes a frame against 136 *
    // 120 = 16320 on disk.
    constexpr int frame = 160 * kHeight;
    EXPECT_EQ(stream.totalLength, quint64(32 + 3 * frame));
    ASSERT_EQ(stream.frameData.size(), 3 * frame);
    EXPECT_EQ(FrameTags(stream, frame), QByteArray("ABC"));
    EXPECT_EQ(stream.frameData.mid(136, 24), QByteArray(24, '\0')); // the padding of the first line
    EXPECT_EQ(stream.frameData.at(160), char(0x11));                 // the second line
    EXPECT_TRUE(stream.checksumOk);
}

TEST_F(YuvTransfer, AGopSkipsFramesWithinItsFile)
{
    TbxYuvFile *file = Add("a", 128, 10, 0, 0, 'A');
    file->SetGop(4);
    EXPECT_EQ(SendAndWait(), QList<bool>({true}));
    const EmulatorYuvStreamRecord stream = Stream();
    EXPECT_EQ(stream.frames, 3u);
    // Frames 0, 4 and 8 of the ten are sent; the next step, 12, lies past the end.
    EXPECT_EQ(FrameTags(stream, kFrame420), QByteArray("AEI"));
}

TEST_F(YuvTransfer, RoutesAndStartsThatCannotGoAreRefused)
{
    // One refusal for each row. A lambda lists the files, since the rows differ in how many they
    // need and what they set.
    const struct {
        const char *name;
        std::function<void(YuvTransfer &)> files;
        quint32 target;
        const char *error;
    } cases[] = {
        {"nothing checked", [](YuvTransfer &t) { t.Add("a", 128, 2, 0, 0, 'A')->SetCheckState(0); }, 0,
         "No yuv files to be sent."},
        {"formats differ", [](YuvTransfer &t) { t.Add("a", 128, 2, 0, 0, 'A'); t.Add("b", 130, 2, 0, 0, 'B'); }, 0,
         "The same Route slecet files must have the same format."},
        {"totals differ", [](YuvTransfer &t) { t.Add("a", 128, 4, 0, 0, 'A'); t.Add("b", 128, 5, 0, 1, 'B'); }, 0,
         "The total num of every Route should be equal\xEF\xBC\x81"},
        {"pipe 8", [](YuvTransfer &t) { t.Add("a", 128, 1, 8, 0, 'A'); }, 0,
         "Route numbers must be 0 to 7, at most 8 routes."},
        {"nine routes",
         [](YuvTransfer &t) {
             // Routes run from (0, 0) to (2, 0), with pipe and channel within 0 to 7, so the count
             // of nine is the sole reason to refuse.
             for (quint32 r = 0; r < 9; ++r)
                 t.Add(QByteArray::number(r).constData(), 128, 1, r / 4, r % 4, 'A');
         },
         0, "Route numbers must be 0 to 7, at most 8 routes."},
        {"target 5", [](YuvTransfer &t) { t.Add("a", 128, 1, 0, 0, 'A'); }, 5, "Invalid method."},
    };
    for (const auto &c : cases) {
        // The sender looks at the whole list, so files of the previous row would change the reason
        // for the refusal.
        TbxYuvFileList::GetInstance().Clear();
        c.files(*this);
        EXPECT_FALSE(comm.SendYuv(c.target, 0, true, false)) << c.name;
        // Compared as UTF-8, where the bytes EF BC 81 are the full-width exclamation mark U+FF01.
        EXPECT_EQ(comm.GetErrorMessage().toStdString(), c.error) << c.name;
        EXPECT_FALSE(comm.IsBusy()) << c.name;
    }
    // The refusals come before anything is sent: not one packet has reached the board.
    EXPECT_TRUE(link.board.Packets().isEmpty());
    EXPECT_TRUE(board->Streams().isEmpty());
}

TEST_F(YuvTransfer, AFileWithoutAWholeFrameGivesNothingToSend)
{
    TbxYuvFile *file = Add("a", 128, 1, 0, 0, 'A');
    TbxYUVData::YUVHead larger = *file->GetHead();
    // A frame would now take 256 * 120 * 3 / 2 = 46080 bytes, and the file has 23040.
    larger.width = 256; // given without a check: the file now holds no frame
    file->ApplyOptions(larger);
    EXPECT_FALSE(comm.SendYuv(0, 0, true, false));
    EXPECT_EQ(comm.GetErrorMessage(), QStringLiteral("No yuv files to be sent."));
}

TEST_F(YuvTransfer, WithTheLinkDownNothingStarts)
{
    Add("a", 128, 1, 0, 0, 'A');
    link.Close();
    // Target 7 is no valid one either, yet the link is what gets reported, so the link is checked
    // before the target.
    EXPECT_FALSE(comm.SendYuv(7, 0, true, false));
    EXPECT_EQ(comm.GetErrorMessage(), QStringLiteral("Communication is not ready."));
    EXPECT_FALSE(comm.FlushYuv());
    EXPECT_EQ(comm.GetErrorMessage(), QStringLiteral("Communication is not ready."));
}

TEST_F(YuvTransfer, JpegPicturesAreSavedWithoutTheirHeads)
{
    // A package of only a head and one shorter than a head carry no picture and are skipped.
    const QByteArray head(48, char(0x5A));
    // The packages are given whole here, with their 48-byte heads, so that incomplete ones can be
    // among them.
    board->SetAnswerPackages({head + "first jpeg", head, QByteArray(20, 'x'), head + "second"});
    Add("a", 128, 2, 0, 0, 'A');
    EXPECT_EQ(SendAndWait(), QList<bool>({true}));
    ASSERT_TRUE(comm.HasJpegData());
    const QString out = folder.FilePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(comm.SaveJpegFiles(out)) << comm.GetErrorMessage().toStdString();
    // A successful save gives up the pictures, so they cannot be saved twice.
    EXPECT_FALSE(comm.HasJpegData());
    const QStringList saved = QDir(out).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(saved.size(), 2) << saved.join(' ').toStdString();
    // The number is the place in the answer, counting the skipped packages: the pictures are 1 and
    // 4, not 1 and 2.
    const QRegularExpression name(QStringLiteral("^JPEG_(\\d{14})_([14])\\.jpg$"));
    for (const QString &file : saved)
        EXPECT_TRUE(name.match(file).hasMatch()) << file.toStdString();
    QFile first(QDir(out).filePath(saved[0]));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("first jpeg"));
    QFile third(QDir(out).filePath(saved[1]));
    ASSERT_TRUE(third.open(QIODevice::ReadOnly));
    EXPECT_EQ(third.readAll(), QByteArray("second"));

    // A folder that cannot be written keeps the pictures for another try.
    board->SetJpegs({"again"});
    EXPECT_EQ(SendAndWait(), QList<bool>({true}));
    ASSERT_TRUE(comm.SaveJpegFiles(QStringLiteral("/nonexistent/folder")) == false);
    // Compared by its beginning because the digits that follow in the file name vary.
    EXPECT_TRUE(comm.GetErrorMessage().startsWith(QStringLiteral("Cannot create or modify file: /nonexistent/folder/JPEG_")));
    EXPECT_TRUE(comm.HasJpegData());
    // Saving again into the same folder replaces a picture of the same name whole.
    ASSERT_TRUE(comm.SaveJpegFiles(out));
    const QStringList again = QDir(out).entryList(QDir::Files, QDir::Name);
    // Two files if the 14 digits are the same as in the first save, so that the new _1 replaced
    // the old; three if they differ.
    EXPECT_TRUE(again.size() == 2 || again.size() == 3) << again.join(' ').toStdString();
    // The last name in order carries the latest digits. If they are the old ones the last file is
    // _4, so the digits are captured and _1 is opened by them.
    QFile latest(QDir(out).filePath(QStringLiteral("JPEG_%1_1.jpg").arg(name.match(again.last()).captured(1))));
    ASSERT_TRUE(latest.open(QIODevice::ReadOnly));
    EXPECT_EQ(latest.readAll(), QByteArray("again"));
}

TEST_F(YuvTransfer, TheNextTransferStartsWithoutOldPictures)
{
    board->SetJpegs({QByteArray(60, 'j')});
    Add("a", 128, 1, 0, 0, 'A');
    EXPECT_EQ(SendAndWait(), QList<bool>({true}));
    EXPECT_TRUE(comm.HasJpegData());
    // The board sends no pictures this time, so finding some afterwards would mean those of the
    // first transfer were kept.
    board->SetJpegs({});
    EXPECT_EQ(SendAndWait(), QList<bool>({true}));
    EXPECT_FALSE(comm.HasJpegData());
}

TEST_F(YuvTransfer, ABoardThatFailsTheStreamEndsItOnceAsInterrupted)
{
    const struct {
        const char *name;
        EmulatorYuvStream::Failure failure;
        // -1 turns the drop or the stall off, so a row names just the fault it needs.
        qint64 dropAfter = -1;
        int stallAfter = -1;
    } cases[] = {
        {"first frame refused", EmulatorYuvStream::Failure::FirstFrameRefused},
        {"dropped after the first frame", EmulatorYuvStream::Failure::FirstFrameDropped},
        {"stream refused", EmulatorYuvStream::Failure::StreamRefused},
        {"link dropped in the second frame", EmulatorYuvStream::Failure::None, kFrame420 + kFrame420 / 2},
        {"the board stops taking frames after one", EmulatorYuvStream::Failure::None, -1, 1},
    };
    // Listed once for all rows: a failed transfer leaves the file listed and ready to send again.
    Add("a", 128, 3, 0, 0, 'A');
    for (const auto &c : cases) {
        // All three settings are written for each row, so none of them carries over from the row
        // before.
        board->SetFailure(c.failure);
        board->SetDropAfter(c.dropAfter);
        board->SetStallAfter(c.stallAfter);
        EXPECT_EQ(SendAndWait(), QList<bool>({false})) << c.name;
        EXPECT_EQ(comm.GetErrorMessage(), QStringLiteral("Failed to send yuv data. Communication interrupted."))
            << c.name;
        EXPECT_FALSE(comm.IsBusy()) << c.name;
        EXPECT_FALSE(comm.HasJpegData()) << c.name;
    }
    // The board takes the next stream whole.
    board->SetFailure(EmulatorYuvStream::Failure::None);
    board->SetDropAfter(-1);
    board->SetStallAfter(-1);
    EXPECT_EQ(SendAndWait(), QList<bool>({true}));
    EXPECT_TRUE(board->Streams().last().checksumOk);
}

TEST_F(YuvTransfer, AFileOfSeveralMebibytesArrivesByteForByteWithProgressForEachPacket)
{
    const QByteArray sent = AddLarge(folder, 3);
    QSignalSpy steps(&comm, SIGNAL(MsgSendProgress(quint32, quint32)));
    EXPECT_EQ(SendAndWait(), QList<bool>({true}));
    const EmulatorYuvStreamRecord stream = Stream();
    EXPECT_TRUE(stream.checksumOk);
    // One packet a frame of 1382400 bytes; the first packet with the heads is not among these
    // sizes.
    EXPECT_EQ(stream.packetSizes, QList<quint64>({kLargeFrame, kLargeFrame, kLargeFrame}));
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both arrays of about 4 MB on a
    // failure.
    EXPECT_TRUE(stream.frameData == sent) << "the board's lines of 1280 bytes are the file's";
    QList<quint32> counts;
    for (const QList<QVariant> &step : steps) {
        EXPECT_EQ(step.at(1).toUInt(), 4u) << "the first packet and three frames";
        counts << step.at(0).toUInt();
    }
    // Progress starts with a 0 before anything is out, so four packets give five signals.
    EXPECT_EQ(counts, QList<quint32>({0, 1, 2, 3, 4}));
}

// A cancel ends the transfer before Cancel returns, as cancelled; the next one starts at once.
TEST_F(YuvTransfer, CancelEndsTheTransferAtOnceAndTheNextOneRuns)
{
    Add("a", 128, 30, 0, 0, 'A');
    // Some frames out, and at once (the first packet being prepared).
    for (const int waitMs : {300, 0}) {
        // A new spy for each round, so the counts start from zero.
        QSignalSpy ends(&comm, SIGNAL(MsgSendYuvFinish(bool)));
        ASSERT_TRUE(comm.SendYuv(0, 0, true, false));
        EXPECT_FALSE(comm.SendYuv(0, 0, true, false)) << waitMs; // refused while it runs
        QTest::qWait(waitMs);
        comm.Cancel();
        // Checked without letting events run: the end is reported from within Cancel.
        ASSERT_EQ(ends.count(), 1) << waitMs;
        EXPECT_FALSE(ends.at(0).at(0).toBool()) << waitMs;
        EXPECT_EQ(comm.GetErrorMessage(), QStringLiteral("Sending yuv data was cancelled.")) << waitMs;
        EXPECT_TRUE(comm.WasCancelled()) << waitMs;
        EXPECT_FALSE(comm.IsBusy()) << waitMs;
        QTest::qWait(200);
        EXPECT_EQ(ends.count(), 1) << waitMs << ": the stream's own end is not reported";
        EXPECT_TRUE(board->Streams().isEmpty()) << waitMs;
    }
    EXPECT_EQ(SendAndWait(), QList<bool>({true})) << comm.GetErrorMessage().toStdString();
    EXPECT_FALSE(comm.WasCancelled());
    // The two cancelled transfers left no stream at the board; this is the completed one.
    EXPECT_EQ(board->Streams().size(), 1);
}

// A board that has taken every packet and stops answering holds the stream until its reply is
// given up; a cancel ends the transfer at once all the same, and the next one does not wait.
TEST_F(YuvTransfer, CancelEndsATransferToAStalledBoardAndTheNextOneRunsAtOnce)
{
    Add("a", 128, 3, 0, 0, 'A');
    board->SetStallAfter(1);
    QSignalSpy steps(&comm, SIGNAL(MsgSendProgress(quint32, quint32)));
    QSignalSpy ends(&comm, SIGNAL(MsgSendYuvFinish(bool)));
    ASSERT_TRUE(comm.SendYuv(0, 0, true, false));
    // Waits until 3 of the 4 packets are counted, so the cancel meets a transfer held up by the
    // board, not one still starting.
    ASSERT_TRUE(WaitUntil([&] { return !steps.isEmpty() && steps.last().at(0).toUInt() == 3; }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(ends.count(), 0) << "the board does not answer";
    comm.Cancel();
    ASSERT_EQ(ends.count(), 1);
    EXPECT_FALSE(ends.at(0).at(0).toBool());
    EXPECT_EQ(comm.GetErrorMessage(), QStringLiteral("Sending yuv data was cancelled."));
    EXPECT_FALSE(comm.IsBusy());

    board->SetStallAfter(-1);
    EXPECT_EQ(SendAndWait(), QList<bool>({true})) << comm.GetErrorMessage().toStdString();
    ASSERT_EQ(board->Streams().size(), 1);
    EXPECT_EQ(board->Streams().at(0).frameData.size(), 3 * kFrame420);
    // One end from the cancel and one from the second transfer; a third would have come from the
    // stream that was given up.
    EXPECT_EQ(ends.count(), 2) << "the held stream's end is not reported";
    link.server.Stop(); // lets the held stream go
}

TEST_F(YuvTransfer, AFailedPreparationEndsOnceWithItsReason)
{
    Add("a", 128, 3, 0, 0, 'A');
    // Cut after it was listed, so the list still counts three frames while the disk holds one. The
    // start is therefore accepted, and the failure comes in the finish signal.
    QFile::resize(folder.FilePath(QStringLiteral("a_128x120_8bits_420sp_linear.yuv")), 128 * kHeight * 3 / 2); // one frame left
    EXPECT_EQ(SendAndWait(), QList<bool>({false}));
    EXPECT_EQ(comm.GetErrorMessage(),
              QStringLiteral("Error occurred when preparing sending: failed to convert yuv data."));
    EXPECT_FALSE(comm.IsBusy());
    EXPECT_TRUE(board->Streams().isEmpty());
    // The next transfer starts at once.
    TbxYuvFileList::GetInstance().Clear();
    Add("b", 128, 1, 0, 0, 'B');
    EXPECT_EQ(SendAndWait(), QList<bool>({true}));
}

TEST_F(YuvTransfer, FlushGoesToItsAddressAndReportsTheBoardsAnswer)
{
    QSignalSpy ends(&comm, SIGNAL(MsgFlushYuvFinish(bool)));
    ASSERT_TRUE(comm.FlushYuv());
    ASSERT_TRUE(WaitUntil([&] { return ends.count() >= 1; }, 10000));
    EXPECT_TRUE(ends.at(0).at(0).toBool());
    // Exactly one packet, without payload: the command and the address say it all.
    ASSERT_EQ(link.board.Packets().size(), 1);
    EXPECT_EQ(link.board.Packets().at(0).command, EmulatorYuvStream::FLUSH_COMMAND);
    EXPECT_EQ(link.board.Packets().at(0).address, 0xff095000u);
    EXPECT_EQ(link.board.Packets().at(0).payload, QByteArray());
    EXPECT_EQ(board->FlushCount(), 1);

    board->SetFlushFails(true);
    // A flush the board will refuse still starts with true; the failure shows in the second end
    // signal and in the error message.
    ASSERT_TRUE(comm.FlushYuv());
    ASSERT_TRUE(WaitUntil([&] { return ends.count() >= 2; }, 10000));
    EXPECT_FALSE(ends.at(1).at(0).toBool());
    EXPECT_EQ(comm.GetErrorMessage(), QStringLiteral("Failed to flush yuv data. Communication interrupted."));
}

// The emulator program a user tries the sender with takes a stream of several packets whole.
class YuvTransferToProgram : public EmulatorProgramBoard
{
protected:
    void SetUp() override
    {
        // The base goes first here and last in TearDown, so the sender is released while the board
        // of the base still stands.
        EmulatorProgramBoard::SetUp();
        TbxYuvFileList::GetInstance().Clear();
        comm.Init();
    }
    void TearDown() override
    {
        comm.Release();
        TbxYuvFileList::GetInstance().Clear();
        EmulatorProgramBoard::TearDown();
    }

    TbxYuvSendComm &comm = TbxYuvSendComm::GetInstance();
};

TEST_F(YuvTransferToProgram, AStreamOfSeveralPacketsGoesThrough)
{
    AddLarge(work, 4);
    QSignalSpy steps(&comm, SIGNAL(MsgSendProgress(quint32, quint32)));
    QSignalSpy ends(&comm, SIGNAL(MsgSendYuvFinish(bool)));
    ASSERT_TRUE(comm.SendYuv(2, 1, false, false)) << comm.GetErrorMessage().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return ends.count() >= 1; }, 60000));
    EXPECT_TRUE(ends.at(0).at(0).toBool()) << comm.GetErrorMessage().toStdString();
    // Four frames and the first packet make five, and the starting 0 makes a sixth signal.
    ASSERT_EQ(steps.size(), 6);
    EXPECT_EQ(steps.last().at(0).toUInt(), 5u);
}

TEST(YuvSendInterval, IsZeroBelowFiveMebibytes)
{
    constexpr quint64 MiB = 1024 * 1024;
    // The values checked fit the whole 5 MiB steps less one, times 60000: 9 MiB gives 1 - 1 = 0,
    // 10 MiB gives 2 - 1 = 1 and 27 MiB gives 5 - 1 = 4. Below 5 MiB the result has to stop at 0,
    // since the type is unsigned and 0 - 1 would wrap.
    EXPECT_EQ(TbxYuvSendComm::SendInterval(0), 0u);
    EXPECT_EQ(TbxYuvSendComm::SendInterval(5 * MiB - 1), 0u);
    EXPECT_EQ(TbxYuvSendComm::SendInterval(9 * MiB), 0u);
    EXPECT_EQ(TbxYuvSendComm::SendInterval(10 * MiB), 60000u);
    EXPECT_EQ(TbxYuvSendComm::SendInterval(27 * MiB), 240000u);
}

} // namespace
