// The communicator end to end: LinkNetwork over TCP and LinkSerial over a
// pseudo-terminal, each against the board emulator.

#include "CommTestSupport.h"

#include "comm/Communicator.h"
#include "comm/TbxProtocol.h"
#include "util/TbxDialogSeam.h"

#include <QElapsedTimer>
#include <QRunnable>
#include <QTcpServer>
#include <QThreadPool>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace TbxProtocol;

namespace {

// Short enough to keep the suite fast, long enough for a loaded machine.
constexpr unsigned TIME_LIMIT_MS = 400;
// The sixteen megabytes take the emulator seconds under the thread sanitizer on a busy machine,
// longer than the link's empty reads may last at the usual limit.
#ifdef __SANITIZE_THREAD__
constexpr unsigned LARGE_TIME_LIMIT_MS = 3000;
#else
constexpr unsigned LARGE_TIME_LIMIT_MS = TIME_LIMIT_MS;
#endif
// Given to each request by MakeRequest and expected back by Line() as the third bracketed field of
// a log line.
const QString DESCRIPTION = QStringLiteral("Test");

// Takes ints so that values above 0x7F, such as 0xE0, can be listed without a narrowing error;
// char(v) keeps the low eight bits.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// Byte i is seed * 31 + i * 7, modulo 256. Pattern(4, 99) starts at 3069 mod 256 = 0xFD and goes
// on 0x04, 0x0B, 0x12. As 31 and 7 are odd, seeds less than 256 apart differ in every byte, and a
// pattern repeats after 256 bytes, so mixed up, shifted or cut data shows in a comparison.
QByteArray Pattern(int size, int seed)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((seed * 31 + i * 7) & 0xFF);
    return bytes;
}

// Copies the package's bytes, so the result stays valid when the request is run again and its
// packages change. A missing package and one of length zero both come back as an empty array;
// tests that care about the difference check GetRecvPackageCount() first.
QByteArray Package(CommRequest &request, unsigned index)
{
    OrbBuffer<unsigned char> *package = request.GetRecvPackage(index);
    return package ? QByteArray(reinterpret_cast<char *>(package->data), int(package->count)) : QByteArray();
}

// Builds a request with the usual 400 ms limit. The caller owns it and has to keep it alive until
// its end has been reported. Tests that hold replies back raise the interval afterwards, or the
// request would run out of time while held.
std::unique_ptr<CommRequest> MakeRequest(CommRequest::Type type, unsigned code, unsigned address,
                                         const QByteArray &payload = QByteArray(), unsigned expected = 0)
{
    auto request = std::make_unique<CommRequest>(type, nullptr, false, true);
    request->SetCmdCode(code);
    request->SetAddress(address);
    request->SetDescription(DESCRIPTION);
    request->SetSendInterval(TIME_LIMIT_MS);
    // An empty payload leaves the send length as the request was constructed. Otherwise the length
    // is set before the copy, which writes payload.size() bytes into the request's own buffer.
    if (!payload.isEmpty()) {
        request->SetSendLength(unsigned(payload.size()));
        memcpy(request->GetSendBuffer(), payload.constData(), size_t(payload.size()));
    }
    // Zero means no expectation. Otherwise this is the length asked of the board, and a longer
    // package fails the request.
    if (expected)
        request->SetValidateLength(expected);
    return request;
}

// Records every state the communicator reports, in the thread that reports it.
class StateRecorder : public QObject
{
    Q_OBJECT

public:
    StateRecorder()
    {
        // A direct connection runs the slot in the signalling thread, at the moment of the signal
        // and without an event loop on the recorder's side. That is why the list needs the mutex.
        connect(Communicator::GetInstance(), SIGNAL(StateChanged(bool)), this, SLOT(OnStateChanged(bool)),
                Qt::DirectConnection);
    }

    QList<int> States() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A list of its own: a copy sharing the recorder's would let the signalling thread grow
        // it in place once the caller has let go of it, unordered with the caller's reads.
        return QList<int>(m_states.cbegin(), m_states.cend());
    }

private slots:
    // The signal's bool cannot tell opening, connected, closing and closed apart, so it is ignored
    // and the state is read from the communicator instead. What is stored is therefore the state
    // at the time of the call.
    void OnStateChanged(bool)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_states.append(Communicator::GetInstance()->GetState());
    }

private:
    // Mutable so that the const States() can lock it.
    mutable std::mutex m_mutex;
    QList<int> m_states;
};

} // namespace

// The communicator is a process-wide singleton, while the emulator link is a member built anew for
// each test. A test therefore starts from whatever its predecessor left in the communicator, and
// TearDown has to bring that back to a closed link with a limit of ten.
class CommLink : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EmulatorLink::Prepare(); }

    // Takes away the lines left by earlier tests, as several tests compare the log line by line.
    void SetUp() override { DrainLog(); }

    // Some tests lower the limit on requests running at once to 0 or 1. The singleton would carry
    // that into the next test, and with a limit of 0 a queued request would not start.
    void TearDown() override
    {
        link.Close();
        Communicator::GetInstance()->SetAsyncProcLimit(10);
    }

    // The backend is stored before the attempt because Line() reads its name and connection
    // string. It stays set even when opening fails.
    bool OpenWith(const QString &name, const QString &parameter, unsigned number)
    {
        backend = EmulatorLink::FindBackend(name);
        return link.Open(name, parameter, number, EmulatorLink::Select(), EmulatorLink::WAIT_MS);
    }

    // The && matters for more than the result: the server has to be listening before Port() is
    // evaluated, as the port is passed on to the client side.
    bool OpenNetwork() { return server.Start() && OpenWith(QStringLiteral("Network"), QStringLiteral("127.0.0.1"), server.Port()); }
    // As with the network, the terminal is started first so that its slave path exists when it is
    // read. The serial backend gets 0 where the network one gets a port.
    bool OpenSerial() { return pty.Start() && OpenWith(QStringLiteral("Serial Port"), pty.SlavePath(), 0); }

    // Opens the link over the serial line or TCP, closing the open one first.
    void Reopen(bool serial)
    {
        // The ASSERT macros leave this function but not the calling test, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        Communicator *comm = Communicator::GetInstance();
        if (comm->GetState() == Communicator::STATE_CONNECTED) {
            // A true result means that closing was accepted, not that it is done. The state has to
            // reach CLOSED first, because Open() is refused while the old connection is active.
            ASSERT_TRUE(comm->Close());
            ASSERT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CLOSED; }));
        }
        ASSERT_TRUE(serial ? OpenSerial() : OpenNetwork());
    }

    // Queues the request and waits, as its owner would, for its end.
    bool Run(CommRequest &request, int waitMs = 10000)
    {
        // The watcher exists before the request is added; a request that ends at once could
        // otherwise finish with nobody listening. False stands for a refused request as well as
        // for one that did not end in waitMs. True says nothing of success, so callers look at
        // GetLastResult().
        RequestWatcher watcher(&request);
        if (!Communicator::GetInstance()->AddRequest(&request))
            return false;
        return watcher.WaitFinished(1, waitMs);
    }

    // Builds a log line as a request writes it, for example "[Network <connection>] [Test] [INFO]
    // Operation length: 12" and a newline. All five arguments go into one arg() call, which
    // replaces them in a single pass, so a percent sign in the text is left alone. OpenWith() must
    // have run, as backend is dereferenced.
    QString Line(const char *level, const QString &text) const
    {
        return QStringLiteral("[%1 %2] [%3] [%4] %5\n")
            .arg(backend->GetName(), backend->GetConnectionString(), DESCRIPTION, QLatin1String(level), text);
    }

    // A write then a read of the same register works: the link is usable.
    void ExpectLinkWorks(CommRequest::PktType type = CommRequest::PKT_SINGLE)
    {
        // Register 0x7000 is used by no other test here, so the check does not disturb registers a
        // test still wants to read. Both requests take the same packet type, since the framing has
        // to suit the link and the case at hand.
        const QByteArray data = Pattern(4, 99);
        auto write = MakeRequest(CommRequest::TYPE_WRITE, CMD_WRITE_ITEM, 0x7000, data);
        auto read = MakeRequest(CommRequest::TYPE_READ, CMD_READ_ITEM, 0x7000, QByteArray(), 4);
        write->SetPktType(type);
        read->SetPktType(type);
        ASSERT_TRUE(Run(*write));
        EXPECT_EQ(write->GetLastResult(), CommRequest::RESULT_SUCCESS);
        ASSERT_TRUE(Run(*read));
        EXPECT_EQ(read->GetLastResult(), CommRequest::RESULT_SUCCESS);
        EXPECT_EQ(Package(*read, 0), data);
    }

    EmulatorLink link;
    // Short names for parts of link. Members are initialised in the order of declaration, so these
    // references have to stay below it.
    BoardEmulator &board = link.board;
    EmulatorTcpServer &server = link.server;
    EmulatorPty &pty = link.pty;
    // Null until OpenWith() has looked it up; the fixture does not delete it.
    CommInterface *backend = nullptr;
};

TEST_F(CommLink, NetworkReadsBackWhatWasWritten)
{
    ASSERT_TRUE(OpenNetwork());
    struct Case {
        unsigned writeCode;
        unsigned readCode;
        char addressType;
    };
    for (const Case &c : {Case{CMD_WRITE_GROUP, CMD_READ_GROUP, 1}, Case{CMD_WRITE_ITEM, CMD_READ_ITEM, 1},
                          Case{CMD_WRITE_ARRAY, CMD_READ_ARRAY, 2}}) {
        // A register of its own for each case, such as 0x200B for the group write with code 11, so
        // data read back cannot stem from an earlier case.
        const unsigned address = 0x2000 + c.writeCode;
        const QByteArray data = Pattern(12, int(c.writeCode));
        auto write = MakeRequest(CommRequest::TYPE_WRITE, c.writeCode, address, data);
        write->SetAddressType(c.addressType);
        auto read = MakeRequest(CommRequest::TYPE_READ, c.readCode, address, QByteArray(), 12);
        read->SetAddressType(c.addressType);
        // The log is compared as a whole below, so it has to be empty when the write starts.
        DrainLog();
        ASSERT_TRUE(Run(*write));
        EXPECT_EQ(write->GetLastResult(), CommRequest::RESULT_SUCCESS);
        EXPECT_EQ(board.Register(c.addressType, address), data);
        EXPECT_EQ(write->GetRecvPackageCount(), 0u);
        // The log writes the address in two ways. Here the hexadecimal digits are lower case, as
        // in "[0x    200b][11] ".
        const QString p = QStringLiteral("[0x%1][%2] ").arg(address, 8, 16, QLatin1Char(' ')).arg(c.writeCode);
        // The lines about the response use upper case, as in "[0x    200B][11] ". The difference
        // shows only for addresses with a letter digit, which is why other tests get by with one
        // prefix.
        const QString r = QString::asprintf("[0x%8X][%u] ", address, c.writeCode);
        // The packet length of 140 is 124 bytes of length field, header and parameters, 12 of
        // payload and 4 of checksum. The lists are compared whole, so an added, missing or
        // reordered line fails the test, and the texts have to match letter for letter.
        const QStringList expected = {
            Line("INFO", p + "Create connection..."),   Line("INFO", p + "Sending request..."),
            Line("INFO", "Total Packet length: 140"),   Line("INFO", "Operation length: 12"),
            Line("INFO", r + "Receving response..."),   Line("INFO", r + "Receving response..."),
            Line("INFO", p + "Communication finished."),
        };
        EXPECT_EQ(DrainLog(), expected);

        ASSERT_TRUE(Run(*read));
        EXPECT_EQ(read->GetLastResult(), CommRequest::RESULT_SUCCESS);
        ASSERT_EQ(read->GetRecvPackageCount(), 1u);
        EXPECT_EQ(Package(*read, 0), data);
        // Run() has returned, so the last packet the board took is the read's. Its length field
        // for the operation holds the 12 bytes asked for, although the packet itself carries no
        // payload.
        const EmulatorPacket seen = board.Packets().last();
        EXPECT_EQ(seen.command, c.readCode);
        EXPECT_EQ(seen.addressType, c.addressType);
        EXPECT_EQ(seen.length, 12u);
        EXPECT_TRUE(seen.checksumOk);
    }
}

// Compares a write without payload byte by byte with a packet built by hand, then checks that a
// read's packet has the same size whatever length it asks for.
TEST_F(CommLink, NetworkPacketBytes)
{
    ASSERT_TRUE(OpenNetwork());
    auto empty = MakeRequest(CommRequest::TYPE_WRITE, CMD_WRITE_GROUP, 0x100);
    const unsigned char param[2] = {0x5A, 0xA5};
    // Two bytes at offset 62 end at offset 64, directly before the checksum, so they show that the
    // parameter area is sent to its end.
    empty->SetParameter(62, param, 2);
    ASSERT_TRUE(Run(*empty));

    // The bytes as the protocol lays them out: length 120, header, byte sum.
    uchar e[128] = {};
    // The length field counts what follows it: 128 bytes in all less its own 8 gives 120.
    qToLittleEndian<quint64>(120, e);
    memcpy(e + 8, "ZXTB", 4);
    qToLittleEndian<quint32>(11, e + 8 + 36);
    // The address type is 1 although the test does not set it; this is the request's default.
    qToLittleEndian<quint16>(1, e + 8 + 40);
    qToLittleEndian<quint32>(0x100, e + 8 + 44);
    e[8 + 52 + 62] = 0x5A;
    e[8 + 52 + 63] = 0xA5;
    // The sum covers the first 124 bytes, length field included, and leaves out its own four. Here
    // that is 120 for the length, 328 for the four letters, 11, 1 and 1 for code, type and
    // address, and 255 for the two parameter bytes: 716, or 0x2CC.
    quint32 sum = 0;
    for (int i = 0; i < 124; ++i)
        sum += e[i];
    qToLittleEndian<quint32>(sum, e + 124);
    const QByteArray expected(reinterpret_cast<const char *>(e), 128);
    ASSERT_EQ(board.PacketCount(), 1);
    EXPECT_EQ(board.Packets().first().raw, expected);

    auto read = MakeRequest(CommRequest::TYPE_READ, CMD_READ_GROUP, 0x100, QByteArray(), 256);
    ASSERT_TRUE(Run(*read));
    const EmulatorPacket seen = board.Packets().last();
    EXPECT_EQ(seen.raw.size(), 128);
    EXPECT_EQ(seen.lengthField, 120u);
    // The 256 bytes asked for appear in the header, while the packet's own length field stays at
    // 120.
    EXPECT_EQ(seen.length, 256u);
    // The register has had nothing but the empty write, and the emulator answers with zeros in the
    // length asked for.
    EXPECT_EQ(Package(*read, 0), QByteArray(256, 0));
}

// Queues one faulty answer per case and checks that the request fails with the matching text. The
// statuses 0xE0 to 0xE7 have fixed texts, a message from the board is passed on as it came, and
// another status ends in the general text.
TEST_F(CommLink, BoardErrorsReachTheCommunicationLog)
{
    ASSERT_TRUE(OpenNetwork());
    struct Case {
        EmulatorReply reply;
        QString text;
    };
    const std::vector<Case> cases = {
        {EmulatorReply::Status(0xE0), "Magic error."},
        {EmulatorReply::Status(0xE1), "Command checksum error."},
        {EmulatorReply::Status(0xE2), "Device not matched."},
        {EmulatorReply::Status(0xE3), "Version not matched."},
        {EmulatorReply::Status(0xE4), "Invalid command code."},
        {EmulatorReply::Status(0xE5), "Invalid address type."},
        {EmulatorReply::Status(0xE6), "The length of data is not matched."},
        {EmulatorReply::Status(0xE7), "The board failed to process the request."},
        {EmulatorReply::Message("busy"), "busy"},
        {EmulatorReply::Status(0x42), "Unknown response received."},
    };
    for (const Case &c : cases) {
        // Queued before the request is added, so the answer is in place when the packet arrives.
        // It serves one request; the next one gets the emulator's normal answer again.
        board.QueueReply(c.reply);
        auto read = MakeRequest(CommRequest::TYPE_READ, CMD_READ_GROUP, 0x100, QByteArray(), 8);
        DrainLog();
        ASSERT_TRUE(Run(*read));
        EXPECT_EQ(read->GetLastResult(), CommRequest::RESULT_FAILED) << qPrintable(c.text);
        // The address is padded to eight places, hence five blanks before 100; the 10 is the code
        // of the group read. Other lines surround the error, so the log is searched and not
        // compared whole.
        EXPECT_TRUE(DrainLog().contains(Line("ERROR", "[0x     100][10] " + c.text))) << qPrintable(c.text);
    }
    // Ten failures in a row must leave the link usable without reopening it.
    ExpectLinkWorks();
}

// One request object is run three times with different answers, so the test also shows that a run
// replaces the packages of the one before.
TEST_F(CommLink, HeartbeatsAndPackageCounts)
{
    ASSERT_TRUE(OpenNetwork());
    board.SetRegister(1, 0x100, Pattern(8, 1));
    EmulatorReply heartbeats;
    heartbeats.heartbeats = 3;
    board.QueueReply(heartbeats);
    auto read = MakeRequest(CommRequest::TYPE_READ, CMD_READ_GROUP, 0x100, QByteArray(), 8);
    ASSERT_TRUE(Run(*read));
    EXPECT_EQ(read->GetLastResult(), CommRequest::RESULT_SUCCESS);
    EXPECT_EQ(Package(*read, 0), Pattern(8, 1));
    // Each heartbeat leaves one line, and none of them counts as a package or ends the request.
    EXPECT_EQ(DrainLog().count(Line("INFO", "[0x     100][10] Receving heartbeat...")), 3);

    // The lengths 5, 1 and 8 differ on purpose. The 8 given to MakeRequest acts as an upper limit,
    // so shorter packages are accepted and keep their own lengths.
    const QList<QByteArray> three = {Pattern(5, 2), Pattern(1, 3), Pattern(8, 4)};
    board.QueueReply(EmulatorReply::Packages(three));
    ASSERT_TRUE(Run(*read));
    EXPECT_EQ(read->GetLastResult(), CommRequest::RESULT_SUCCESS);
    ASSERT_EQ(read->GetRecvPackageCount(), 3u);
    EXPECT_EQ(read->GetRecvFrameCnt(), 3u);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(Package(*read, i), three.at(int(i)));

    // An answer announcing no packages is a success. The count of 0 below also shows that the
    // three packages of the previous run are gone.
    board.QueueReply(EmulatorReply::Packages({}));
    DrainLog();
    ASSERT_TRUE(Run(*read));
    EXPECT_EQ(read->GetLastResult(), CommRequest::RESULT_SUCCESS);
    EXPECT_EQ(read->GetRecvPackageCount(), 0u);
    EXPECT_TRUE(DrainLog().contains(Line("INFO", "[0x     100][10] 0 package(s) of data to receive.")));
}

TEST_F(CommLink, BadPackagesFailTheRequest)
{
    ASSERT_TRUE(OpenNetwork());
    EmulatorReply tooMany;
    // With useCount the emulator announces the given number instead of the number of packages it
    // really has.
    tooMany.useCount = true;
    tooMany.count = 70000;
    EmulatorReply invalidCount;
    invalidCount.useCount = true;
    // All bits set is the largest unsigned count, 4294967295, but would be -1 as a signed one and
    // so slip under an upper limit. The expected text shows that it is handled as unsigned.
    invalidCount.count = 0xFFFFFFFFu;
    struct Case {
        EmulatorReply reply;
        QString text;
    };
    // The requests below allow 8 bytes. A package announcing 24 is refused for its size, while one
    // that stops early is reported against the 8 it needed. The last two cases fail on the count,
    // before there is a package to name, so their texts have no "(Pack 1/1)".
    const std::vector<Case> cases = {
        {EmulatorReply::BadPackage(EmulatorReply::PACKAGE_BAD_CHECKSUM), "(Pack 1/1) Checksum not matched."},
        {EmulatorReply::BadPackage(EmulatorReply::PACKAGE_TINY), "(Pack 1/1) The data length is not large enough."},
        {EmulatorReply::BadPackage(EmulatorReply::PACKAGE_OVERSIZED),
         "(Pack 1/1) The package is larger than expected. Received: 24 uchars, Allowed: 8 uchars"},
        {EmulatorReply::BadPackage(EmulatorReply::PACKAGE_SHORT),
         "(Pack 1/1) The received package's length is incorrect. Received: 0 uchars, Need: 8 uchars"},
        {tooMany, "The board announced 70000 packages, more than the 65536 a reply may carry."},
        {invalidCount, "The board announced 4294967295 packages, more than the 65536 a reply may carry."},
    };
    for (const Case &c : cases) {
        board.QueueReply(c.reply);
        auto read = MakeRequest(CommRequest::TYPE_READ, CMD_READ_GROUP, 0x100, QByteArray(), 8);
        DrainLog();
        ASSERT_TRUE(Run(*read));
        EXPECT_EQ(read->GetLastResult(), CommRequest::RESULT_FAILED) << qPrintable(c.text);
        EXPECT_TRUE(DrainLog().contains(Line("ERROR", "[0x     100][10] " + c.text))) << qPrintable(c.text);
    }
    ExpectLinkWorks();
}

// A board that says nothing and one that drops the connection look alike to the requester: both
// end in the same two errors. The time is bounded here by the wait in Run().
TEST_F(CommLink, SilenceAndDroppedConnectionFailWithinTheTimeLimit)
{
    ASSERT_TRUE(OpenNetwork());
    for (const EmulatorReply &reply : {EmulatorReply::Silence(), EmulatorReply::Drop()}) {
        board.QueueReply(reply);
        auto read = MakeRequest(CommRequest::TYPE_READ, CMD_READ_GROUP, 0x100, QByteArray(), 8);
        DrainLog();
        ASSERT_TRUE(Run(*read));
        EXPECT_EQ(read->GetLastResult(), CommRequest::RESULT_FAILED);
        // Taken once and kept, because draining empties the log and two lines are looked for.
        const QStringList log = DrainLog();
        EXPECT_TRUE(log.contains(Line("ERROR", "[0x     100][10] Socket has stoped.")));
        EXPECT_TRUE(log.contains(Line("ERROR", "[0x     100][10] Unknown response received.")));
        // Checked inside the loop, so the link has to work again after the silence and after the
        // drop, without being reopened.
        ExpectLinkWorks();
    }
}

// With the replies held back, running requests pile up at the board, and the pile shows how many
// the communicator lets run at once.
TEST_F(CommLink, TwelveNetworkRequestsRunTenAtATime)
{
    ASSERT_TRUE(OpenNetwork());
    board.SetHoldReplies(true);
    std::vector<std::unique_ptr<CommRequest>> requests;
    std::vector<std::unique_ptr<RequestWatcher>> watchers;
    for (int i = 0; i < 12; ++i) {
        board.SetRegister(1, 0x800 + i, Pattern(8, i));
        requests.push_back(MakeRequest(CommRequest::TYPE_READ, CMD_READ_GROUP, 0x800 + i, QByteArray(), 8));
        // The usual 400 ms could pass while the replies are held, so these requests get ten
        // seconds.
        requests.back()->SetSendInterval(10000);
        watchers.push_back(std::make_unique<RequestWatcher>(requests.back().get()));
        ASSERT_TRUE(Communicator::GetInstance()->AddRequest(requests.back().get()));
    }
    ASSERT_TRUE(WaitUntil([this]() { return board.HeldCount() == 10; }));
    // Holding is switched off before the release. In the other order the two requests that start
    // afterwards could have their replies held, with nobody left to release them.
    board.SetHoldReplies(false);
    server.ReleaseHeld();
    for (auto &watcher : watchers)
        ASSERT_TRUE(watcher->WaitFinished());
    // The peak count shows that an eleventh request did not start early; the packet count shows
    // that all twelve were sent, once each.
    EXPECT_EQ(board.MaxHeld(), 10);
    EXPECT_EQ(board.PacketCount(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(requests[size_t(i)]->GetLastResult(), CommRequest::RESULT_SUCCESS);
        // Each register has its own pattern, so a reply handed to the wrong request would be seen.
        EXPECT_EQ(Package(*requests[size_t(i)], 0), Pattern(8, i));
    }
}

// The owner supplies the second and third chunk while the request runs. The board has to see one
// packet with one checksum over all of it.
TEST_F(CommLink, ThreeFrameTransferCarriesTheRunningSum)
{
    ASSERT_TRUE(OpenNetwork());
    // Makes the emulator treat code 50 as a transfer in several frames, so that it waits for the
    // whole length.
    board.SetStreamCommand(50);
    const QList<QByteArray> chunks = {Pattern(16, 1), Pattern(20, 2), Pattern(24, 3)};
    auto stream = MakeRequest(CommRequest::TYPE_WRITE, 50, 0x9000, chunks.at(0));
    stream->SetPktType(CommRequest::PKT_FIRST_FRAME);
    // The total covers all three chunks, 16 + 20 + 24, whereas the frame count of 2 leaves out the
    // first frame.
    stream->SetTotalLength(60);
    stream->SetFrameCnt(2);
    RequestWatcher watcher(stream.get());
    int next = 1;
    watcher.onIntermediate = [&](CommRequest *request) {
        // The unit has handed the request over: write enable is clear.
        ASSERT_FALSE(request->IsWriteEnable());
        // Stops a callback too many from reading past the list: next goes from 1 to 3 over the two
        // expected calls.
        ASSERT_LT(next, chunks.size());
        const QByteArray &chunk = chunks.at(next++);
        request->SetSendLength(unsigned(chunk.size()));
        memcpy(request->GetSendBuffer(), chunk.constData(), size_t(chunk.size()));
        // The later frames are raw, which means payload without a header; the packet size checked
        // below leaves no room for one. Type, length and data all have to be in place before write
        // enable is set, as that gives the request back to the sending thread.
        request->SetPktType(CommRequest::PKT_RAW_FRAME);
        request->SetWriteEnable(true);
    };
    ASSERT_TRUE(Communicator::GetInstance()->AddRequest(stream.get()));
    ASSERT_TRUE(watcher.WaitFinished());
    EXPECT_EQ(stream->GetLastResult(), CommRequest::RESULT_SUCCESS);
    // Two callbacks for three chunks: the first chunk is in place before the request is added, and
    // the end is reported separately.
    EXPECT_EQ(watcher.intermediate.load(), 2);

    ASSERT_EQ(board.PacketCount(), 1);
    const EmulatorPacket seen = board.Packets().first();
    // 124 bytes up to the payload, 60 of payload and 4 of checksum make 188, less the 8 of the
    // length field itself. The header's own length, checked next, is just the first chunk's 16.
    EXPECT_EQ(seen.lengthField, 180u);
    EXPECT_EQ(seen.length, 16u);
    EXPECT_EQ(seen.payload, chunks.at(0) + chunks.at(1) + chunks.at(2));
    ASSERT_EQ(seen.raw.size(), 124 + 60 + 4);
    // The checksum follows the payload at 124 + 60 = 184 and covers everything before it, so it
    // has to be carried on from frame to frame.
    const quint32 sent = qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(seen.raw.constData()) + 184);
    EXPECT_EQ(sent, BoardEmulator::ByteSum(seen.raw.left(184)));
    EXPECT_TRUE(seen.checksumOk);
}

// In a large read the packages are not collected. Each one but the last is shown to the owner
// through the intermediate callback, and the next is received once the owner has set read enable.
// The last one comes with the end of the request.
TEST_F(CommLink, LargeReadHandsOverEachPackage)
{
    ASSERT_TRUE(OpenNetwork());
    const QList<QByteArray> three = {Pattern(6, 1), Pattern(7, 2), Pattern(8, 3)};
    auto large = MakeRequest(CommRequest::TYPE_READ, CMD_READ_GROUP, 0x100, QByteArray(), 8);
    large->SetBeLarge(true);
    RequestWatcher watcher(large.get());
    QList<QByteArray> taken;
    watcher.onIntermediate = [&](CommRequest *request) {
        ASSERT_FALSE(request->IsReadEnable());
        ASSERT_EQ(request->GetRecvPackageCount(), 1u); // only the newest is kept
        // Copied before read enable is set, since the request then moves on to the next package
        // and drops this one.
        taken.append(Package(*request, 0));
        request->SetReadEnable(true);
    };
    board.QueueReply(EmulatorReply::Packages(three));
    Communicator *comm = Communicator::GetInstance();
    ASSERT_TRUE(comm->AddRequest(large.get()));
    ASSERT_TRUE(watcher.WaitFinished(1));
    EXPECT_EQ(large->GetLastResult(), CommRequest::RESULT_SUCCESS);
    EXPECT_EQ(watcher.intermediate.load(), 2);
    // The callback saw the first two packages; the third is left in the request for the owner to
    // fetch after the end.
    EXPECT_EQ(taken, three.mid(0, 2));
    ASSERT_EQ(large->GetRecvPackageCount(), 1u);
    EXPECT_EQ(Package(*large, 0), three.at(2));

    // An owner that cancels instead of taking the package ends the read.
    watcher.onIntermediate = [](CommRequest *request) { request->SetCanceled(true); };
    board.QueueReply(EmulatorReply::Packages(three));
    ASSERT_TRUE(comm->AddRequest(large.get()));
    // The watcher goes on counting over both runs, so the second end is number 2.
    ASSERT_TRUE(watcher.WaitFinished(2));
    EXPECT_EQ(large->GetLastResult(), CommRequest::RESULT_CANCELED);
}

// A 16 MiB package in one piece over TCP: delivered as sent with its sum checked, or refused when
// its sum is off or it stops half way, in which case the package holds the half that came and zeros.
TEST_F(CommLink, ASixteenMegabytePackageOverTcp)
{
    ASSERT_TRUE(OpenNetwork());
    // 16777219 bytes: the extra 3 keep the size from being a multiple of any larger power of two,
    // so a last, partly filled piece has to be handled too.
    const int size = 16 * 1024 * 1024 + 3;
    const QByteArray data = Pattern(size, 5);
    // The pattern runs through 65536 full rounds of all byte values, 32640 each, and then 155, 162
    // and 169. That gives 2139095526, or 0x7F8001E6, which still fits 32 bits.
    const quint32 sum = BoardEmulator::ByteSum(data);
    const QString q = QStringLiteral("[0x     100][10] (Pack 1/1) ");
    // The calculated sum is the true one in every case; just the received one varies, and the
    // faulty reply sends a sum that is one too high.
    const auto checksumLine = [&](quint32 received) {
        return Line("INFO", q + QString::asprintf("Checksum: calculated = 0x%08X, received = 0x%08X", sum, received));
    };
    struct Case {
        EmulatorReply::Package kind;
        bool checksums;
        CommRequest::Result result;
        QByteArray package;
        QStringList lines;
    };
    // A package with a wrong sum is still kept in full, although the request fails. The short one
    // stops after 8388609 bytes, and the remaining 8388610 have to be zeros and not leftovers.
    const std::vector<Case> cases = {
        {EmulatorReply::PACKAGE_NORMAL, true, CommRequest::RESULT_SUCCESS, data,
         {Line("INFO", q + QStringLiteral("16777219 uchars received.")), checksumLine(sum)}},
        {EmulatorReply::PACKAGE_NORMAL, false, CommRequest::RESULT_SUCCESS, data,
         {Line("INFO", q + QStringLiteral("16777219 uchars received."))}},
        {EmulatorReply::PACKAGE_BAD_CHECKSUM, true, CommRequest::RESULT_FAILED, data,
         {checksumLine(sum + 1), Line("ERROR", q + QStringLiteral("Checksum not matched."))}},
        {EmulatorReply::PACKAGE_SHORT, true, CommRequest::RESULT_FAILED, data.left(size / 2) + QByteArray(size - size / 2, 0),
         {Line("ERROR", q + QStringLiteral("The received package's length is incorrect. Received: 0 uchars, Need: 16777219 uchars"))}},
    };
    for (const Case &c : cases) {
        EmulatorReply reply = EmulatorReply::Packages({data});
        reply.package = c.kind;
        // Whether a package carries a sum is agreed on both sides: the emulator is told here and
        // the request through SetNeedCheckSum(). If they differed, the sum would be taken for data
        // or waited for in vain.
        reply.checksums = c.checksums;
        board.QueueReply(reply);
        auto read = MakeRequest(CommRequest::TYPE_READ, CMD_READ_GROUP, 0x100, QByteArray(), unsigned(size));
        read->SetSendInterval(LARGE_TIME_LIMIT_MS);
        read->SetNeedCheckSum(c.checksums);
        DrainLog();
        // The short package ends after the link's empty reads, four of the request's limit.
        ASSERT_TRUE(Run(*read, int(4 * LARGE_TIME_LIMIT_MS) + 10000));
        EXPECT_EQ(read->GetLastResult(), c.result) << int(c.kind);
        // EXPECT_TRUE instead of EXPECT_EQ, so that a mismatch does not print two arrays of
        // sixteen megabytes.
        EXPECT_TRUE(Package(*read, 0) == c.package) << int(c.kind);
        const QStringList log = DrainLog();
        for (const QString &line : c.lines)
            EXPECT_TRUE(log.contains(line)) << qPrintable(line);
        // Without sums no line may speak of one, neither calculated nor received.
        if (!c.checksums) {
            EXPECT_TRUE(log.filter(QStringLiteral("Checksum:")).isEmpty());
        }
    }
    ExpectLinkWorks();
}

// A request canceled while it waits behind a slow one ends canceled without reaching the board, once,
// after the slow one; queued again, it runs as any other. Over TCP and over the serial line.
TEST_F(CommLink, ARequestCanceledWhileQueuedNeverReachesTheBoard)
{
    Communicator *comm = Communicator::GetInstance();
    for (const bool serial : {false, true}) {
        SCOPED_TRACE(serial ? "serial" : "network");
        ASSERT_NO_FATAL_FAILURE(Reopen(serial));
        // link.Commands() is compared in full below, so the packets of the previous round must go.
        board.ClearPackets();
        const CommRequest::PktType type = serial ? CommRequest::PKT_SERIAL : CommRequest::PKT_SINGLE;
        // The target has to be an unwritten register, and the network round ends by writing
        // 0x5004. The serial round therefore uses another one.
        const quint32 target = serial ? 0x5104 : 0x5004;
        board.SetRegister(1, 0x5000, Pattern(4, 1));
        auto slow = MakeRequest(CommRequest::TYPE_READ, CMD_READ_ITEM, 0x5000, QByteArray(), 4);
        slow->SetSendInterval(10000);
        auto queued = MakeRequest(CommRequest::TYPE_WRITE, CMD_WRITE_ITEM, target, Pattern(4, 2));
        slow->SetPktType(type);
        queued->SetPktType(type);
        RequestWatcher slowWatcher(slow.get());
        RequestWatcher queuedWatcher(queued.get());

        // Both are queued before either starts; from then on one runs at a time, the slow one first.
        comm->SetAsyncProcLimit(0);
        board.SetHoldReplies(true);
        // With the limit at 0 neither request starts. The serial link needs this, because it
        // refuses a request that is added while another one runs.
        ASSERT_TRUE(comm->AddRequest(slow.get()));
        ASSERT_TRUE(comm->AddRequest(queued.get()));
        comm->SetAsyncProcLimit(1);
        // The slow request is now at the board and cannot end before the release, so the other one
        // is certain to be canceled while still queued.
        ASSERT_TRUE(WaitUntil([this]() { return board.HeldCount() == 1; }));
        ASSERT_EQ(queued->GetState(), CommRequest::STATE_QUEUED);
        queued->SetCanceled(true);
        board.SetHoldReplies(false);
        board.ReleaseHeld();

        ASSERT_TRUE(queuedWatcher.WaitFinished());
        EXPECT_EQ(slowWatcher.finished.load(), 1) << "the slow request ends first";
        // The end of a request may be told before the communicator has finished with it, so the
        // results are read once the link is idle.
        EXPECT_TRUE(comm->WaitIdle(EmulatorLink::WAIT_MS));
        EXPECT_EQ(slow->GetLastResult(), CommRequest::RESULT_SUCCESS);
        EXPECT_EQ(Package(*slow, 0), Pattern(4, 1));
        EXPECT_EQ(queued->GetLastResult(), CommRequest::RESULT_CANCELED);
        EXPECT_EQ(queued->GetState(), CommRequest::STATE_IDLE);
        EXPECT_EQ(queuedWatcher.finished.load(), 1);
        EXPECT_EQ(queuedWatcher.intermediate.load(), 0);
        // The write's code is missing from the list and its register, checked next, is empty: two
        // signs that nothing of it was sent.
        EXPECT_EQ(link.Commands(), QList<quint32>({CMD_READ_ITEM}));
        EXPECT_TRUE(board.Register(1, target).isEmpty());

        // Submitted again, the request starts uncanceled and runs.
        comm->SetAsyncProcLimit(10);
        // Run() brings a watcher of its own, while queuedWatcher stays attached and counts this
        // end as its second.
        ASSERT_TRUE(Run(*queued));
        EXPECT_EQ(queued->GetLastResult(), CommRequest::RESULT_SUCCESS);
        EXPECT_FALSE(queued->IsCanceled());
        EXPECT_EQ(board.Register(1, target), Pattern(4, 2));
        EXPECT_EQ(link.Commands(), QList<quint32>({CMD_READ_ITEM, CMD_WRITE_ITEM}));
        EXPECT_EQ(queuedWatcher.finished.load(), 2);
    }
}

// Three ways in which a request could wait without end, each of which has to finish as failed with
// its own text.
TEST_F(CommLink, WaitsForTheBoardOrTheOwnerEndAtTheTimeLimit)
{
    ASSERT_TRUE(OpenNetwork());
    board.SetStreamCommand(50);
    const QString p = QStringLiteral("[0x     100][10] ");
    struct Case {
        const char *name;
        // Runs after MakeRequest() and may therefore turn the prepared read into something else,
        // as the second case does with type and code.
        std::function<void(CommRequest &)> setUp; // the request and the board's reply
        QString text;
    };
    // Nobody answers the intermediate calls, as the watcher inside Run() is given no callback. In
    // the second case the first 8 of 24 bytes go out and the next frame does not come. In the
    // third the first package stays untaken, so the wait ends at package 2 of 3.
    const std::vector<Case> cases = {
        {"a board that only sends heartbeats",
         [this](CommRequest &) { board.QueueReply(EmulatorReply::KeepWorking()); },
         p + "The board kept working beyond the time limit."},
        {"an owner that never provides the next frame",
         [](CommRequest &request) {
             request.SetCmdCode(50);
             request.SetType(CommRequest::TYPE_WRITE);
             request.SetSendLength(8);
             request.SetPktType(CommRequest::PKT_FIRST_FRAME);
             request.SetTotalLength(24);
             request.SetFrameCnt(2);
         },
         "[0x     100][50] The next frame was not provided in time."},
        {"an owner that never takes a package of a large read",
         [this](CommRequest &request) {
             request.SetBeLarge(true);
             board.QueueReply(EmulatorReply::Packages({Pattern(8, 1), Pattern(8, 2), Pattern(8, 3)}));
         },
         p + "(Pack 2/3) The previous package was not taken in time."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto request = MakeRequest(CommRequest::TYPE_READ, CMD_READ_GROUP, 0x100, QByteArray(), 8);
        c.setUp(*request);
        DrainLog();
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(Run(*request));
        // Four seconds against a limit of 400 ms leaves room for a slow machine, yet lies well
        // below the ten seconds Run() would wait.
        EXPECT_LT(clock.elapsed(), 10 * qint64(TIME_LIMIT_MS));
        EXPECT_EQ(request->GetLastResult(), CommRequest::RESULT_FAILED);
        EXPECT_TRUE(DrainLog().contains(Line("ERROR", c.text)));
    }
    ExpectLinkWorks();
}

TEST_F(CommLink, BoardTrafficDoesNotWaitForTheGlobalThreadPool)
{
    ASSERT_TRUE(OpenNetwork());
    // Every thread of the global pool is taken until the link has been used.
    QThreadPool *global = QThreadPool::globalInstance();
    std::atomic<bool> release{false};
    // One spinning task for each thread the pool may have, so anything else started there has to
    // queue. If the link depended on this pool, its requests would not run and ExpectLinkWorks()
    // would fail on time.
    for (int i = 0; i < global->maxThreadCount(); ++i) {
        global->start(QRunnable::create([&release]() {
            while (!release.load())
                QThread::msleep(1);
        }));
    }
    ExpectLinkWorks();
    // Reached even when the check above fails, as an ASSERT in there leaves just that function.
    release.store(true);
    // The tasks hold a reference to release, so they have to be over before it goes out of scope.
    global->waitForDone();
}

// Goes through the refusals in the order of the link's life: closed, without an interface,
// connected, and busy. The texts are part of what is tested.
TEST_F(CommLink, RefusedOperationsKeepTheirTexts)
{
    Communicator *comm = Communicator::GetInstance();
    auto request = MakeRequest(CommRequest::TYPE_READ, CMD_READ_GROUP, 0x100, QByteArray(), 8);
    EXPECT_FALSE(comm->AddRequest(request.get()));
    EXPECT_EQ(comm->GetLaseErrorMessage(), "Communication is not ready. Please make the connection up and try again.");
    EXPECT_FALSE(comm->Close());
    EXPECT_EQ(comm->GetLaseErrorMessage(), "Communication is not active.");
    {
        // Answers the message box in place of a user, who would otherwise have to click it away.
        // The block ends the responder, so later dialogs are not affected.
        TbxDialogSeam::ScopedResponder answer([](const TbxDialogSeam::Request &) {
            TbxDialogSeam::Answer ok;
            ok.button = QMessageBox::Ok;
            return ok;
        });
        EXPECT_FALSE(comm->CheckRunningAndWarn());
        ASSERT_EQ(TbxDialogSeam::Requests().size(), 1u);
        EXPECT_EQ(TbxDialogSeam::Requests().front().title, "Error");
        EXPECT_EQ(TbxDialogSeam::Requests().front().text, "The communicator is not ready.");
        EXPECT_EQ(TbxDialogSeam::Requests().front().icon, QMessageBox::Critical);
    }
    // The interface can be taken away here because the link is closed. OpenNetwork() sets one
    // again further down.
    ASSERT_TRUE(comm->SetInterface(nullptr, 0));
    EXPECT_FALSE(comm->Open("127.0.0.1", 1));
    EXPECT_EQ(comm->GetLaseErrorMessage(), "No interface set. Please choose an communication interface and then try again.");

    ASSERT_TRUE(OpenNetwork());
    EXPECT_TRUE(comm->CheckRunningAndWarn());
    EXPECT_FALSE(comm->Open("127.0.0.1", server.Port()));
    EXPECT_EQ(comm->GetLaseErrorMessage(),
              "Communication is still active. Please shut down the current connection and then try again.");
    // The interface cannot be changed while a connection uses it, not even to the one already set.
    EXPECT_FALSE(comm->SetInterface(backend, 0));

    // One request runs and two wait, which gives the "Remain 2 and 1" expected below: first the
    // waiting, then the running ones.
    comm->SetAsyncProcLimit(1);
    board.SetHoldReplies(true);
    std::vector<std::unique_ptr<CommRequest>> requests;
    std::vector<std::unique_ptr<RequestWatcher>> watchers;
    for (int i = 0; i < 3; ++i) {
        requests.push_back(MakeRequest(CommRequest::TYPE_READ, CMD_READ_GROUP, 0x100, QByteArray(), 8));
        requests.back()->SetSendInterval(10000);
        watchers.push_back(std::make_unique<RequestWatcher>(requests.back().get()));
        ASSERT_TRUE(comm->AddRequest(requests.back().get()));
    }
    // The first request may be queued or already running by now; either way it is not idle and is
    // refused.
    EXPECT_FALSE(comm->AddRequest(requests.front().get()));
    EXPECT_EQ(comm->GetLaseErrorMessage(), "The request being added is not in IDLE state.");
    // The figures in the next message are settled once the first request has reached the board.
    ASSERT_TRUE(WaitUntil([this]() { return board.HeldCount() == 1; }));
    EXPECT_FALSE(comm->Close());
    EXPECT_EQ(comm->GetLaseErrorMessage(),
              "Processing list is not empty, please wait until all requests being processed.Remain 2 and 1");
    EXPECT_FALSE(comm->IsReadFinished());
    board.SetHoldReplies(false);
    server.ReleaseHeld();
    for (auto &watcher : watchers)
        ASSERT_TRUE(watcher->WaitFinished());
    // A request is told once and may then be added again.
    EXPECT_TRUE(Run(*requests.front()));
}

// Waiting for the link to go idle: at once without requests; until a held reply is released;
// not beyond its own deadline while a request runs.
TEST_F(CommLink, WaitIdleWaitsForThePendingRequestsWithinTheirTimeLimits)
{
    ASSERT_TRUE(OpenNetwork());
    Communicator *comm = Communicator::GetInstance();
    // A time limit of 0 is enough when nothing is pending.
    EXPECT_TRUE(comm->WaitIdle(0));

    board.SetHoldReplies(true);
    auto held = MakeRequest(CommRequest::TYPE_READ, CMD_READ_GROUP, 0x100, QByteArray(), 8);
    RequestWatcher watcher(held.get());
    ASSERT_TRUE(comm->AddRequest(held.get()));
    // Makes sure the request is on its way, so that the wait below has something to wait for.
    ASSERT_TRUE(WaitUntil([this]() { return board.PacketCount() == 1; }));
    // Releases the reply from a second thread, as this one is blocked in WaitIdle(). The 150 ms
    // lie below the request's own limit of 400, so it still succeeds in time.
    std::thread releaser([this]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        board.SetHoldReplies(false);
        server.ReleaseHeld();
    });
    EXPECT_TRUE(comm->WaitIdle(10000));
    releaser.join();
    EXPECT_TRUE(comm->IsReadFinished());
    EXPECT_TRUE(watcher.WaitFinished());

    board.QueueReply(EmulatorReply::Silence());
    auto silent = MakeRequest(CommRequest::TYPE_READ, CMD_READ_GROUP, 0x100, QByteArray(), 8);
    RequestWatcher silentWatcher(silent.get());
    QElapsedTimer waiting;
    // Started before the request is added, so the time checked below covers its whole run.
    waiting.start();
    DrainLog();
    ASSERT_TRUE(comm->AddRequest(silent.get()));
    // 50 ms are far shorter than the 400 ms the silent request lasts. Giving up does not end the
    // request; the second wait sees it through.
    EXPECT_FALSE(comm->WaitIdle(50)) << "the read waits for its reply longer than that";
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("The board link did not go idle within 50 ms.\n")));
    EXPECT_TRUE(comm->WaitIdle(10000));
    // The link may be called idle no sooner than the request has used up its time limit.
    EXPECT_GE(waiting.elapsed(), qint64(TIME_LIMIT_MS));
    EXPECT_TRUE(silentWatcher.WaitFinished());
    EXPECT_EQ(silent->GetLastResult(), CommRequest::RESULT_FAILED);
}

TEST_F(CommLink, FailedOpenAndLostBoard)
{
    // Listening for a moment yields a port that was free, and closing it leaves nobody to accept
    // the connection.
    QTcpServer unused;
    ASSERT_TRUE(unused.listen(QHostAddress::LocalHost));
    const quint16 deadPort = unused.serverPort();
    unused.close();

    // Created before anything is opened, since it records just what is signalled from then on.
    StateRecorder recorder;
    Communicator *comm = Communicator::GetInstance();
    backend = EmulatorLink::FindBackend(QStringLiteral("Network"));
    ASSERT_TRUE(comm->SetInterface(backend, 0));
    // True means that the attempt has begun. Its failure arrives later, as a change of state and a
    // line in the log.
    ASSERT_TRUE(comm->Open(QStringLiteral("127.0.0.1"), deadPort));
    ASSERT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CLOSED; }));
    EXPECT_EQ(recorder.States(), (QList<int>{Communicator::STATE_OPENING, Communicator::STATE_CLOSED}));
    EXPECT_TRUE(DrainLog().contains(
        QStringLiteral("Connected to [127.0.0.1(%1)] failed.Failed to connect network! socket: 0\n").arg(deadPort)));

    ASSERT_TRUE(OpenNetwork());
    const quint16 port = server.Port();
    EXPECT_TRUE(DrainLog().contains(QStringLiteral("Connected to [127.0.0.1(%1)] successfully.\n").arg(port)));
    // The communicator still counts as connected; the next request is what finds out that the
    // board is gone.
    server.Stop();
    auto read = MakeRequest(CommRequest::TYPE_READ, CMD_READ_GROUP, 0x100, QByteArray(), 8);
    ASSERT_TRUE(Run(*read));
    EXPECT_EQ(read->GetLastResult(), CommRequest::RESULT_FAILED);
    // The unit's own close is refused while it is still listed; the link closes once it has ended.
    EXPECT_EQ(comm->GetLaseErrorMessage(),
              "Processing list is not empty, please wait until all requests being processed.Remain 0 and 1");
    // The state signal reaches the recorder queued, and the close's log line follows the state.
    ASSERT_TRUE(WaitUntil([&recorder]() { return recorder.States().value(recorder.States().size() - 1) == Communicator::STATE_CLOSED; }));
    // The recorder has also seen the link open in between, so the last two states are compared
    // alone.
    EXPECT_EQ(recorder.States().mid(recorder.States().size() - 2),
              (QList<int>{Communicator::STATE_CLOSING, Communicator::STATE_CLOSED}));
    QList<OrbLogLevel> levels;
    QStringList log;
    const QString closedLine = QStringLiteral("Close [127.0.0.1(%1)] successfully.\n").arg(port);
    // Draining empties the log, so the lines are gathered over several rounds. Lines and levels
    // grow together, which keeps an index into one valid for the other.
    ASSERT_TRUE(WaitUntil([&]() {
        QList<OrbLogLevel> more;
        log += DrainLog(&more);
        levels += more;
        return log.contains(closedLine);
    }));
    EXPECT_TRUE(log.contains(Line("ERROR", "[0x     100][10] Failed to create connection.")));
    const int closed = log.indexOf(closedLine);
    EXPECT_EQ(levels.at(closed), ORB_LOG_INFO);
}

// A raw frame, and a first frame without frames to follow, send nothing: the unit waits for the
// board's status and ends with it. Over TCP and over the serial line.
TEST_F(CommLink, RequestsWithNothingToSendEndWithTheBoardsStatus)
{
    for (const bool serial : {false, true}) {
        SCOPED_TRACE(serial ? "serial" : "network");
        ASSERT_NO_FATAL_FAILURE(Reopen(serial));
        struct Case {
            CommRequest::Type type;
            CommRequest::PktType pktType;
            QByteArray status;
            CommRequest::Result result;
            QString last; // the last line of the log
        };
        // The request's prefix and the reply's prefix read alike for this address and code.
        const QString p = QStringLiteral("[0x     100][11] ");
        // The status is all the board sends, and it decides the result alone. Writes and reads are
        // both covered, as they accept different statuses.
        const std::vector<Case> cases = {
            {CommRequest::TYPE_WRITE, CommRequest::PKT_RAW_FRAME, Bytes({0xB0}), CommRequest::RESULT_SUCCESS,
             Line("INFO", p + "Communication finished.")},
            {CommRequest::TYPE_WRITE, CommRequest::PKT_FIRST_FRAME, Bytes({0xC0, 0xB0}), CommRequest::RESULT_SUCCESS,
             Line("INFO", p + "Communication finished.")},
            {CommRequest::TYPE_WRITE, CommRequest::PKT_RAW_FRAME, Bytes({0xE3}), CommRequest::RESULT_FAILED,
             Line("ERROR", p + "Version not matched.")},
            {CommRequest::TYPE_READ, CommRequest::PKT_FIRST_FRAME, Bytes({0xD0, 0, 0, 0, 0}),
             CommRequest::RESULT_SUCCESS, Line("INFO", p + "Communication finished.")},
            {CommRequest::TYPE_READ, CommRequest::PKT_FIRST_FRAME, Bytes({0xE7}), CommRequest::RESULT_FAILED,
             Line("ERROR", p + "The board failed to process the request.")},
        };
        for (const Case &c : cases) {
            // The request does carry 8 bytes, so the zero bytes received below mean that they were
            // held back and not that there were none.
            auto request = MakeRequest(c.type, CMD_WRITE_GROUP, 0x100, Pattern(8, 3));
            request->SetPktType(c.pktType);
            // No frames follow. Together with the packet type this is what makes a first frame
            // send nothing.
            request->SetFrameCnt(0);
            board.ClearPackets();
            // The emulator normally answers a packet. As none will come, the status has to be sent
            // without one.
            board.QueueUnprompted(c.status);
            DrainLog();
            ASSERT_TRUE(Run(*request));
            EXPECT_EQ(request->GetLastResult(), c.result);
            EXPECT_EQ(request->GetRecvPackageCount(), 0u);
            // Bytes are checked as well as packets, because stray bytes need not add up to a
            // packet.
            EXPECT_EQ(board.BytesReceived(), 0u) << "nothing reaches the board";
            EXPECT_EQ(board.PacketCount(), 0);
            const QStringList log = DrainLog();
            // The three lines compared next and at least one more for the result; stops the test
            // before last() meets a log that is too short.
            ASSERT_GE(log.size(), 4);
            EXPECT_EQ(log.mid(0, 3), (QStringList{Line("INFO", p + "Create connection..."),
                                                  Line("INFO", p + "Sending request..."),
                                                  Line("INFO", p + "Receving response...")}));
            EXPECT_EQ(log.last(), c.last);
        }
        ExpectLinkWorks();
    }
}

TEST_F(CommLink, SerialFramingOverAPseudoTerminal)
{
    ASSERT_TRUE(OpenSerial());
    // The address has four different bytes, so the DD CC BB AA in the packet proves the byte
    // order.
    auto write0 = MakeRequest(CommRequest::TYPE_WRITE, CMD_READ_ITEM, 0xAABBCCDD, Bytes({0x10, 0x11, 0x12, 0x13}));
    write0->SetPktType(CommRequest::PKT_SERIAL);
    DrainLog();
    ASSERT_TRUE(Run(*write0));
    EXPECT_EQ(write0->GetLastResult(), CommRequest::RESULT_SUCCESS);
    const QStringList log = DrainLog();
    // 12 bytes of head with its sum, 12 of body and 4 of body sum. The operation length is the
    // body: code and address with 4 bytes each, and 4 of payload.
    EXPECT_TRUE(log.contains(Line("INFO", "Total Packet length: 28")));
    EXPECT_TRUE(log.contains(Line("INFO", "Operation length: 12")));
    // Head: 'Z' 'L' 54 56 00 60, body length 12, head sum; body: code, address, payload; body sum.
    const QByteArray golden = Bytes({'Z',  'L',  0x54, 0x56, 0x00, 0x60, 12,   0,    0xBC, 0x01, 0,    0,    0,    0,
                                     0,    0,    0xDD, 0xCC, 0xBB, 0xAA, 0x10, 0x11, 0x12, 0x13, 0x54, 0x03, 0,    0});
    // The sums checked by hand: the head's 5A + 4C + 54 + 56 + 00 + 60 + 0C is 0x1BC, and the
    // body's address bytes, 782, plus payload, 70, make 852, or 0x354. Both are stored low byte
    // first.
    ASSERT_EQ(board.PacketCount(), 1);
    EXPECT_EQ(board.Packets().first().raw, golden);

    struct Case {
        unsigned writeCode;
        unsigned readCode;
        CommRequest::PktType type;
    };
    // The array commands go over the serial line in the packet form used on the network, so both
    // forms are tried on this link.
    for (const Case &c : {Case{CMD_WRITE_ITEM, CMD_READ_ITEM, CommRequest::PKT_SERIAL},
                          Case{CMD_WRITE_GROUP, CMD_READ_GROUP, CommRequest::PKT_SERIAL},
                          Case{CMD_WRITE_ARRAY, CMD_READ_ARRAY, CommRequest::PKT_SINGLE}}) {
        const unsigned address = 0x3000 + c.writeCode;
        const QByteArray data = Pattern(8, int(c.writeCode));
        auto write = MakeRequest(CommRequest::TYPE_WRITE, c.writeCode, address, data);
        auto read = MakeRequest(CommRequest::TYPE_READ, c.readCode, address, QByteArray(), 8);
        write->SetPktType(c.type);
        read->SetPktType(c.type);
        ASSERT_TRUE(Run(*write));
        EXPECT_EQ(write->GetLastResult(), CommRequest::RESULT_SUCCESS) << c.writeCode;
        EXPECT_EQ(board.Register(1, address), data) << c.writeCode;
        ASSERT_TRUE(Run(*read));
        EXPECT_EQ(read->GetLastResult(), CommRequest::RESULT_SUCCESS) << c.readCode;
        EXPECT_EQ(Package(*read, 0), data) << c.readCode;
    }
}

TEST_F(CommLink, SerialFaultsFailAndTheLinkRecovers)
{
    ASSERT_TRUE(OpenSerial());
    board.SetRegister(1, 0x3000, Pattern(4, 5));
    struct Case {
        CommRequest::Type type;
        EmulatorReply reply;
        quint8 ack;
        QString text;
    };
    // Reads and writes below use the same code, 0, so one prefix serves all cases. Some errors are
    // logged without it.
    const QString p = QStringLiteral("[0x    3000][0] ");
    // The ack is a byte of its own ahead of the reply. 0xA0 is the value the link accepts; 0x55
    // appears in the text as decimal 85.
    std::vector<Case> cases = {
        {CommRequest::TYPE_READ, EmulatorReply(), 0x55, p + "Serial Port ack(85)) error."},
        {CommRequest::TYPE_READ, EmulatorReply::Status(0x42), 0xA0, "Unknown response received."},
        {CommRequest::TYPE_READ, EmulatorReply::BadPackage(EmulatorReply::PACKAGE_BAD_CHECKSUM), 0xA0,
         p + "Checksum not matched."},
        {CommRequest::TYPE_READ, EmulatorReply::Silence(), 0xA0, "ReadFile Time Out. "},
        {CommRequest::TYPE_WRITE, EmulatorReply::Silence(), 0xA0, "ReadFile Time Out. "},
        {CommRequest::TYPE_WRITE, EmulatorReply::Status(0xC0), 0xA0, "Unknown response received."},
    };
    const char *const statusTexts[8] = {"Magic error.",   "Command checksum error.", "Invalid command code.",
                                        "Recv timeout.",  "unknown error.",          "rx error",
                                        "tx error",       "Version not matched."};
    // Statuses 0xB1 to 0xB8 take the texts in order: 0xB1 is "Magic error." and 0xB8 is "Version
    // not matched.". The network uses other numbers for its errors.
    for (int i = 0; i < 8; ++i)
        cases.push_back({CommRequest::TYPE_READ, EmulatorReply::Status(0xB1 + i), 0xA0, statusTexts[i]});
    for (const Case &c : cases) {
        board.SetSerialAck(c.ack);
        board.QueueReply(c.reply);
        auto request = MakeRequest(c.type, CMD_READ_ITEM, 0x3000,
                                   c.type == CommRequest::TYPE_WRITE ? Pattern(4, 6) : QByteArray(),
                                   c.type == CommRequest::TYPE_READ ? 4 : 0);
        request->SetPktType(CommRequest::PKT_SERIAL);
        DrainLog();
        ASSERT_TRUE(Run(*request));
        EXPECT_EQ(request->GetLastResult(), CommRequest::RESULT_FAILED) << qPrintable(c.text);
        EXPECT_TRUE(DrainLog().contains(Line("ERROR", c.text))) << qPrintable(c.text);
        // The good ack has to be back before the link is tried, or that exchange would fail as
        // well.
        board.SetSerialAck(0xA0);
        ExpectLinkWorks(CommRequest::PKT_SERIAL);
        // The write cases aim at this register with another pattern, so it is set again for the
        // next read.
        board.SetRegister(1, 0x3000, Pattern(4, 5));
    }
}

// The same serial packets are sent over both links, and the backend decides which statuses count
// as success.
TEST_F(CommLink, SerialStatusesDependOnTheBackend)
{
    const QByteArray data = Pattern(4, 7);
    // The form in which a read's data arrives: the bytes, then their sum in four more.
    QByteArray dataAndSum = data;
    BoardEmulator::AppendU32(dataAndSum, BoardEmulator::ByteSum(data));
    EmulatorReply doneAndOk = EmulatorReply::Status(0xD0);
    // The message bytes follow the status, so the sender of the request sees 0xD0 and then 0xE0.
    doneAndOk.message = Bytes({0xE0});
    EmulatorReply doneAndOther = EmulatorReply::Status(0xD0);
    doneAndOther.message = Bytes({0x11});
    EmulatorReply otherWithData = EmulatorReply::Status(0x00);
    otherWithData.message = dataAndSum;
    struct Case {
        bool serial;
        CommRequest::Type type;
        EmulatorReply reply; // status -1: the emulator's own answer (0xB0)
        bool ok;
    };
    // Status 0x00 with data fails a serial read but satisfies the same read over the network,
    // where the emulator's own 0xB0 fails. A serial write even accepts 0x37, but after 0xD0 it
    // looks at the next byte: 0xE0 is good and 0x11 is not. The cases are grouped by link, so it
    // is switched once.
    const Case cases[] = {
        {true, CommRequest::TYPE_WRITE, doneAndOk, true},
        {true, CommRequest::TYPE_WRITE, doneAndOther, false},
        {true, CommRequest::TYPE_WRITE, EmulatorReply::Status(0x37), true},
        {true, CommRequest::TYPE_READ, otherWithData, false},
        {false, CommRequest::TYPE_READ, EmulatorReply(), false},
        {false, CommRequest::TYPE_READ, otherWithData, true},
        {false, CommRequest::TYPE_WRITE, EmulatorReply(), true},
    };
    Communicator *comm = Communicator::GetInstance();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.serial ? "serial" : "network") << " type " << c.type << " status "
                                        << c.reply.status);
        // The link is closed just when the next case needs the other kind. backend is set whenever
        // the state is connected, so the comparison can rely on it.
        if (comm->GetState() == Communicator::STATE_CONNECTED && (backend->GetName() == "Serial Port") != c.serial) {
            ASSERT_TRUE(comm->Close());
            ASSERT_TRUE(WaitUntil([comm]() { return comm->GetState() == Communicator::STATE_CLOSED; }));
        }
        if (comm->GetState() != Communicator::STATE_CONNECTED) {
            ASSERT_TRUE(c.serial ? OpenSerial() : OpenNetwork());
        }
        board.SetRegister(1, 0x3000, data);
        board.QueueReply(c.reply);
        const bool write = c.type == CommRequest::TYPE_WRITE;
        auto request = MakeRequest(c.type, write ? CMD_WRITE_ITEM : CMD_READ_ITEM, 0x3000, write ? data : QByteArray(),
                                   write ? 0 : 4);
        request->SetPktType(CommRequest::PKT_SERIAL);
        DrainLog();
        ASSERT_TRUE(Run(*request));
        EXPECT_EQ(request->GetLastResult(), c.ok ? CommRequest::RESULT_SUCCESS : CommRequest::RESULT_FAILED);
        if (c.ok && !write) {
            EXPECT_EQ(Package(*request, 0), data);
        }
        if (!c.ok) {
            EXPECT_TRUE(DrainLog().contains(Line("ERROR", "Unknown response received.")));
        }
    }
}

// A serial line carries one request at a time. A second one is turned away at once and not queued,
// unlike on the network.
TEST_F(CommLink, SerialRequestAddedWhileOneRunsIsRefused)
{
    ASSERT_TRUE(OpenSerial());
    board.SetHoldReplies(true);
    auto running = MakeRequest(CommRequest::TYPE_WRITE, CMD_WRITE_ITEM, 0x3000, Pattern(4, 1));
    running->SetPktType(CommRequest::PKT_SERIAL);
    running->SetSendInterval(5000);
    auto later = MakeRequest(CommRequest::TYPE_WRITE, CMD_WRITE_ITEM, 0x3004, Pattern(4, 2));
    later->SetPktType(CommRequest::PKT_SERIAL);
    RequestWatcher watcher(running.get());
    Communicator *comm = Communicator::GetInstance();
    ASSERT_TRUE(comm->AddRequest(running.get()));
    // The refusal depends on a running request, so being queued is not enough.
    ASSERT_TRUE(WaitUntil([&]() { return running->GetState() == CommRequest::STATE_RUNNING; }));
    DrainLog();
    QList<OrbLogLevel> levels;
    EXPECT_FALSE(comm->AddRequest(later.get()));
    const QStringList log = DrainLog(&levels);
    // The position in the log is also the position in levels, which were drained together.
    const int line = log.indexOf("The communication is busy, please wait.\n");
    ASSERT_GE(line, 0);
    EXPECT_EQ(levels.at(line), ORB_LOG_ERROR);
    // The refused request is left idle and unchanged, so it can be added again below once the line
    // is free.
    EXPECT_EQ(later->GetState(), CommRequest::STATE_IDLE);

    ASSERT_TRUE(WaitUntil([this]() { return board.HeldCount() == 1; }));
    board.SetHoldReplies(false);
    board.ReleaseHeld();
    ASSERT_TRUE(watcher.WaitFinished());
    EXPECT_EQ(running->GetLastResult(), CommRequest::RESULT_SUCCESS);
    ASSERT_TRUE(Run(*later));
    EXPECT_EQ(later->GetLastResult(), CommRequest::RESULT_SUCCESS);
    EXPECT_EQ(board.Register(1, 0x3004), Pattern(4, 2));
}

#include "CommLinkTest.moc"
