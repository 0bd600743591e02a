// RAW files as the capture tool writes them from the emulated board: they load with the frames'
// geometry and information, and a send gives the board back the packed rows it sent.
#include "RawTestKit.h"

#include "EmulatorRawStream.h"
#include "GrabberTestSupport.h"
#include "TestWait.h"

#include "raw/TbxRAWAgent.h"
#include "record/TbxRawManager.h"
#include "send/TbxRawSendComm.h"

#include <QSignalSpy>

using RawTools::TbxRawFileInst;
using RawTools::TbxRawManager;
using RawTools::TbxRawSendComm;

namespace {

// Runs one recording through the whole round trip: frames set on the emulated board are captured
// by the agent into a file, the file is loaded as a record, and the record goes through the job
// list back to an emulated stream. The same list of frames feeds the board and, through Packed12,
// the expected bytes, so a lost row, a wrong stride or a swapped sample at either stage shows in
// the last comparison. The job list and the send object are shared by the process, so the test
// empties and releases them itself.
constexpr quint32 kWidth = 120, kHeight = 120;

// The board's packed rows of a 12-bit frame at the table's alignment.
QByteArray Packed12(const EmulatorRawFrame &frame, quint32 row)
{
    // The zero fill supplies the padding: 120 samples of 12 bits take 180 bytes, and whatever row
    // has beyond them stays zero.
    QByteArray out(int(row * frame.height), '\0');
    for (quint32 y = 0; y < frame.height; ++y) {
        for (quint32 x = 0; x + 1 < frame.width; x += 2) {
            const quint32 s0 = frame.samples[size_t(y) * frame.width + x];
            const quint32 s1 = frame.samples[size_t(y) * frame.width + x + 1];
            // The first sample of a pair sits in the low 12 bits: 0xABC and 0x123 give 0x123ABC,
            // stored as BC 3A 12.
            const quint32 word = s0 | (s1 << 12);
            const int at = int(y * row + x / 2 * 3);
            out[at] = char(word & 0xFF);
            out[at + 1] = char((word >> 8) & 0xFF);
            out[at + 2] = char((word >> 16) & 0xFF);
        }
    }
    return out;
}

// Empty because the set-up comes from CaptureBoard; gtest takes the suite's name from this class.
class RawCaptured : public CaptureBoard
{
};

TEST_F(RawCaptured, ACapturedFileLoadsAndGoesBackToTheBoardAsItCame)
{
    const quint32 row = rawkit::CompactRow(kWidth, 12);
    QList<EmulatorRawFrame> frames;
    for (quint32 i = 0; i < 3; ++i)
        frames.append(TestRawFrame(kWidth, kHeight, 2, row, i));
    raw->SetFrames(frames);
    TbxGrab::TbxRAWAgent agent;
    std::vector<int> ends;
    QObject::connect(&agent, &TbxGrab::TbxRAWAgent::SignalTbxRawCaptureEnd,
                     [&ends](TbxGrab::TbxCapRawSaveLocE, TbxGrab::TbxCaptureResultE r) { ends.push_back(int(r)); });
    agent.ConnectCaptureNotify();
    TbxGrab::RawCapParam param;
    param.capTimes = 3;
    param.bits = 2;
    param.mode = 0;
    param.rawInfo = true;
    ASSERT_TRUE(agent.StartCapture(Folder(), param, QStringLiteral("Linear")));
    ASSERT_TRUE(WaitUntil([&ends] { return !ends.empty(); }, 4 * int(TEST_STEP_MS)));
    Settle();
    const QStringList files = Files(Folder());
    ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
    const QString rawPath = work.FilePath(files.at(0));
    ASSERT_TRUE(rawPath.endsWith(QStringLiteral(".raw")));

    std::unique_ptr<TbxRawFileInst> record = rawkit::Loaded(rawPath);
    EXPECT_EQ(record->basic.width, kWidth);
    EXPECT_EQ(record->basic.height, kHeight);
    EXPECT_EQ(record->basic.bitDepth, 2u);
    EXPECT_FALSE(record->compact);
    EXPECT_EQ(record->frameCount, 3u);
    EXPECT_EQ(record->blackLevel[0], 240u);
    EXPECT_EQ(record->blackLevel[3], 243u);
    ASSERT_EQ(record->FrameInfos().size(), 3u);
    for (quint32 f = 0; f < 3; ++f) {
        const RawTools::TbxRawFrameInfo &info = record->FrameInfos()[f];
        EXPECT_EQ(info.iso, 100 + f);
        EXPECT_EQ(info.expTime[3], 10003u);
        EXPECT_EQ(info.aGain[0], 2048u);
        EXPECT_EQ(info.ratio[1], 16u);
    }

    auto stream = std::make_shared<EmulatorRawStream>();
    EmulatorRawStream::ServeOn(link.board, stream);
    TbxRawManager::GetInstance().ClearAll();
    TbxRawManager::GetInstance().AddRawInst(std::move(record));
    TbxRawSendComm &comm = TbxRawSendComm::GetInstance();
    comm.Init();
    // The expected bytes are bare rows, so no information block may stand between the frames.
    comm.ispInfo = false;
    QSignalSpy sent(&comm, SIGNAL(MsgSendRawFinish(bool)));
    // A true result means just that the send began; its outcome arrives later through the signal
    // the spy records.
    ASSERT_TRUE(comm.StartSend(true, 1)) << comm.errorText.toStdString();
    ASSERT_TRUE(WaitUntil([&sent] { return sent.count() > 0; }, 30000));
    EXPECT_TRUE(sent.at(0).at(0).toBool()) << comm.errorText.toStdString();
    // The send object holds plain pointers to the list's records, so it is released, which waits
    // for its preparation task, before ClearAll destroys them.
    comm.Release();
    TbxRawManager::GetInstance().ClearAll();
    ASSERT_EQ(stream->Streams().size(), 1);
    const EmulatorRawStreamRecord back = stream->Streams().last();
    EXPECT_EQ(back.Descriptor(0, 0), kWidth);
    EXPECT_EQ(back.Descriptor(0, 6), 240u);
    QByteArray expected;
    for (const EmulatorRawFrame &frame : frames)
        expected += Packed12(frame, row);
    EXPECT_EQ(back.frameData, expected);
}

} // namespace
