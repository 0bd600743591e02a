// The capture agent against the board emulator: packages into buffers, the ends it reports and
// the stop command.
#include "agent/TbxSTREAMAgent.h"

#include "StreamSupport.h"
#include "TestWait.h"

#include "comm/CommRequest.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using namespace TbxDIS;

namespace {

using End = QPair<int, int>;

// Drives the agent directly, without a view. Each end is kept as a pair of numbers, save kind
// first and result second: (0, 1) for a capture with data, (1, 1) for an answer without data and
// (0, 0) for a failure.
class StreamAgent : public StreamBoardTest
{
public:
    // Runs one capture with the maker's packages; the ends the agent reported.
    QList<End> Capture(const QList<QByteArray> &packages)
    {
        // The maker stays with the stream after this call returns, so it holds its own copy of the
        // list.
        stream->SetMaker([packages](const EmulatorSensorStream::Request &, quint32) { return packages; });
        return Capture();
    }
    // Collects the ends of one capture from start to idle. It returns a value, so the checks in it
    // can't be the ASSERT kind; a failed start is recorded and the waits still run.
    QList<End> Capture()
    {
        QList<End> ends;
        auto connection = QObject::connect(&agent, &TbxSTREAMAgent::TbxStreamCaptureEnd,
                                           [&ends](CapRawSavelocE save, CaptureResultE result) {
                                               ends << End(int(save), int(result));
                                           });
        param.interval = 250;
        param.viPipe = 5;
        EXPECT_TRUE(agent.StartCapture(param));
        EXPECT_TRUE(WaitUntil([this]() { return agent.IsIdle(); }));
        // The request itself is done, and no late end follows.
        EXPECT_TRUE(WaitUntil([this]() { return agent.CaptureRequest()->GetState() == CommRequest::STATE_IDLE; }));
        QTest::qWait(20);
        // The lambda refers to the local list, so the connection must go before the method
        // returns. A later capture would otherwise write into a list that is gone.
        QObject::disconnect(connection);
        return ends;
    }
    QByteArray Buffer(int index)
    {
        // The bytes are copied out, so a result stays valid when the next start resets the buffer.
        StreamBuffer &buffer = agent.GetBuffer(index);
        return QByteArray(reinterpret_cast<const char *>(buffer.data.get()), buffer.GetSize());
    }

    TbxSTREAMAgent agent;
    StreamCaptureParam param;
};

QByteArray Bytes(int n, char fill) { return QByteArray(n, fill); }

} // namespace

TEST_F(StreamAgent, PackagesLandInTheirBuffers)
{
    const QByteArray gyro = Bytes(1000, 'g');
    const QByteArray acc = Bytes(700, 'a');
    // One end for the whole capture, not one for each package. The two lengths differ, so swapped
    // buffers or a wrong size would show.
    EXPECT_EQ(Capture({gyro, acc}), QList<End>{End(0, 1)});
    EXPECT_EQ(Buffer(0), gyro);
    EXPECT_EQ(Buffer(1), acc);
    const QList<EmulatorSensorStream::Request> requests = stream->Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].interval, 250u);
    // The fixture sets interval and pipe only; the frame count of 2 goes out without the test's
    // doing.
    EXPECT_EQ(requests[0].frameCount, 2u);
    EXPECT_EQ(requests[0].pipe, 5u);
    const EmulatorPacket packet = link.board.Packets().last();
    EXPECT_EQ(packet.address, EmulatorSensorStream::ADDRESS);
    // Past the first 12 bytes the parameters are zero up to their full length of 64 bytes.
    EXPECT_EQ(packet.params.mid(12), QByteArray(52, '\0'));

    // One package leaves buffer 1 empty after the start's reset; a package of one zero byte is not stored.
    EXPECT_EQ(Capture({gyro}), QList<End>{End(0, 1)});
    EXPECT_EQ(Buffer(0), gyro);
    EXPECT_EQ(Buffer(1), QByteArray());
    // The buffer follows from a package's position and not from how many were stored: the first
    // one is skipped, yet the second still lands in buffer 1.
    EXPECT_EQ(Capture({QByteArray(1, '\0'), acc}), QList<End>{End(0, 1)});
    EXPECT_EQ(Buffer(0), QByteArray());
    EXPECT_EQ(Buffer(1), acc);

    // No package: the answer without data.
    EXPECT_EQ(Capture(QList<QByteArray>{}), QList<End>{End(1, 1)});
    EXPECT_EQ(Buffer(0), QByteArray());
    EXPECT_TRUE(answers.Messages().isEmpty());
}

TEST_F(StreamAgent, OversizedPackageIsDroppedWithABox)
{
    // One byte over the limit is enough to drop the package. The capture still ends as a success,
    // and the package after it is stored in its own buffer.
    const QByteArray big = Bytes(int(StreamBuffer::MAX_SIZE) + 1, 'b');
    const QByteArray acc = Bytes(64, 'a');
    EXPECT_EQ(Capture({big, acc}), QList<End>{End(0, 1)});
    EXPECT_EQ(Buffer(0), QByteArray());
    EXPECT_EQ(Buffer(1), acc);
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].title, QStringLiteral("Error"));
}

TEST_F(StreamAgent, ThreePackagesFailOnce)
{
    // There are two buffers, so the third package has no place. The failure is reported once, and
    // its text is left in GetLastError for the caller to show.
    EXPECT_EQ(Capture({Bytes(10, 'a'), Bytes(10, 'b'), Bytes(10, 'c')}), QList<End>{End(0, 0)});
    EXPECT_EQ(agent.GetLastError(), QStringLiteral("Unexpected error has occurred."));
    // The agent takes the next capture as usual.
    EXPECT_EQ(Capture({Bytes(10, 'a'), Bytes(20, 'b')}), QList<End>{End(0, 1)});
    EXPECT_EQ(Buffer(1), Bytes(20, 'b'));
}

TEST_F(StreamAgent, FailedReceiveWarnsWithAnEmptyError)
{
    // The queued reply is what the board answers with, so Capture runs without a maker of its own.
    EmulatorReply reply = EmulatorReply::Packages({Bytes(10, 'a'), Bytes(10, 'b')});
    reply.package = EmulatorReply::PACKAGE_BAD_CHECKSUM;
    link.board.QueueReply(reply);
    EXPECT_EQ(Capture(), QList<End>{End(0, 0)});
    // The agent has shown its own box for this failure. The empty text tells the caller so, unlike
    // the failure by three packages, which leaves a text and shows no box here.
    EXPECT_EQ(agent.GetLastError(), QString());
    ASSERT_EQ(answers.Boxes().size(), 1u);
    EXPECT_EQ(answers.Boxes()[0].title, QStringLiteral("Warning"));
    EXPECT_TRUE(answers.Boxes()[0].text.startsWith(QStringLiteral("An error occurred when trying to receive data.")));
}

TEST_F(StreamAgent, StartWhileRunningSendsNothing)
{
    stream->SetMaker([](const EmulatorSensorStream::Request &, quint32) { return QList<QByteArray>{Bytes(8, 'x')}; });
    // The board works a while before its first package.
    EmulatorCaptureFaults slow;
    slow.pauseBefore = 0;
    slow.pauseMs = 300;
    stream->SetFaults(slow);
    ASSERT_TRUE(agent.StartCapture(param));
    // Waits until the board has the first request, so the second start surely falls into the pause
    // of 300 ms.
    ASSERT_TRUE(WaitUntil([this]() { return stream->Requests().size() == 1; }));
    // A start during a capture returns true although it sends nothing; the count of requests below
    // stays at 1.
    EXPECT_TRUE(agent.StartCapture(param));
    EXPECT_FALSE(agent.IsIdle());
    EXPECT_TRUE(agent.WaitIdle());
    EXPECT_EQ(stream->Requests().size(), 1);
    EXPECT_EQ(Buffer(0), Bytes(8, 'x'));
}

TEST_F(StreamAgent, StopReportsTheBoardsAnswer)
{
    QSignalSpy spy(&agent, &TbxSTREAMAgent::FlushRawFinish);
    // The return value covers the sending only. The board's answer comes later, as the argument of
    // FlushRawFinish, which is why the test waits for the signal before it looks at the error
    // text.
    EXPECT_TRUE(agent.StopCapture());
    ASSERT_TRUE(WaitUntil([&spy]() { return spy.count() == 1; }));
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_EQ(agent.GetLastError(), QString());

    stream->SetStopFails(true);
    // The call itself succeeds again, though the board refuses. The earlier stop left an empty
    // error, so the text checked below comes from this one.
    EXPECT_TRUE(agent.StopCapture());
    ASSERT_TRUE(WaitUntil([&spy]() { return spy.count() == 2; }));
    EXPECT_FALSE(spy.at(1).at(0).toBool());
    EXPECT_EQ(agent.GetLastError(), QStringLiteral("Failed to flush."));
    EXPECT_EQ(stream->Stops(), 2);
    const EmulatorPacket stop = link.board.Packets().last();
    EXPECT_EQ(stop.command, EmulatorSensorStream::STOP_COMMAND);
    EXPECT_EQ(stop.address, EmulatorSensorStream::ADDRESS);
}

TEST_F(StreamAgent, RefusedRequestLeavesTheAgentIdle)
{
    link.Close();
    // A start that can't be sent fails at once by its return value and leaves a text. The agent
    // must stay idle, or WaitIdle would have nothing that ends its wait.
    EXPECT_FALSE(agent.StartCapture(param));
    EXPECT_TRUE(agent.IsIdle());
    EXPECT_FALSE(agent.GetLastError().isEmpty());
    EXPECT_TRUE(agent.WaitIdle());
    QSignalSpy spy(&agent, &TbxSTREAMAgent::FlushRawFinish);
    // Unlike the start, a stop on a closed link returns true and reports the failure by the
    // signal. The spy is set up before the call, so an emission from within the call is counted
    // too.
    EXPECT_TRUE(agent.StopCapture());
    ASSERT_TRUE(WaitUntil([&spy]() { return spy.count() == 1; }));
    EXPECT_FALSE(spy.at(0).at(0).toBool());
}
