// Board traffic through the communicator and the network back-end against the board emulator
// on 127.0.0.1, each figure set against a bare TCP exchange of the same bytes on the same
// machine (ratio_to_plain = this path's rate / the bare rate). The bare exchanges run in the
// same iterations as the board traffic, so that each ratio pairs figures of the same moment;
// group reads are set against a connect-send-receive-close exchange, as every request opens a
// connection of its own.
// Once all have run, each prints a result line "<work>: ours <t> plain <t> ratio X" with the
// times of one operation (the bare exchange's time / ours, above 1: ours is faster).
//   tbx_comm_bench [--benchmark_filter=...]
// The back-ends are looked for in components/ beside the executable.
#include "BenchTable.h"
#include "OrbNumericLocale.h"
#include "PlainTcpCopy.h"

#include "BoardEmulator.h"
#include "EmulatorTcpServer.h"

#include "comm/CommInterface.h"
#include "comm/CommInterfaceManager.h"
#include "model/CommProxy.h"
#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "comm/TbxProtocol.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/TbxLogger.h"
#include "xml/TbxCommTypes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kGroups = 64;
constexpr int kGroupBytes = 64;
constexpr quint32 kMiB = 1024u * 1024u;
constexpr quint32 kLargeBytes = 16u * kMiB;
constexpr unsigned kStreamCommand = 50;
constexpr int kWaitMs = 60000;

// Bytes on the wire: a request packet without payload, and one data package with its sum.
constexpr quint32 kRequestBytes = 128;
constexpr quint32 PackageWire(quint32 data) { return 4 + data + 4; }

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void DrainLog()
{
    std::pair<QString, OrbLogLevel> entry;
    while (TbxLogger::getInstance()->GetLog(entry)) {
    }
}

bool WaitFor(const std::function<bool()> &cond, int ms = kWaitMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
}

// One operation of a benchmark's last run against the bare exchange, and what was checked.
struct ResultLine {
    std::string work;
    double ours = 0.0;
    double plain = 0.0;
    std::string check;
};
std::vector<ResultLine> g_results;

// Keeps the figures of the latest run of work (Google Benchmark runs each several times).
void Record(const std::string &work, double ours, double plain, const std::string &check)
{
    if (ours <= 0.0 || plain <= 0.0)
        return;
    for (ResultLine &line : g_results) {
        if (line.work == work) {
            line = ResultLine{work, ours, plain, check};
            return;
        }
    }
    g_results.push_back(ResultLine{work, ours, plain, check});
}

std::string Duration(double seconds)
{
    char text[32];
    if (seconds < 1e-3)
        std::snprintf(text, sizeof(text), "%.1f us", seconds * 1e6);
    else if (seconds < 1.0)
        std::snprintf(text, sizeof(text), "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof(text), "%.3f s", seconds);
    return text;
}

void PrintResults()
{
    for (const ResultLine &line : g_results)
        std::printf("%s: ours %s plain %s ratio %.2f (%s)\n", line.work.c_str(), Duration(line.ours).c_str(),
                    Duration(line.plain).c_str(), line.plain / line.ours, line.check.c_str());
    std::fflush(stdout);
}

QByteArray Pattern(int size, int seed)
{
    QByteArray bytes(size, 0);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((seed * 31 + i * 7) & 0xFF);
    return bytes;
}

// The owner's side of a large read or a multi-frame send: takes each package, or puts the
// next chunk in place, while the unit waits; the slot runs in the notifying thread.
class RequestOwner : public QObject
{
    Q_OBJECT

public:
    explicit RequestOwner(CommRequest *request)
        : m_request(request)
    {
        connect(request, SIGNAL(requestStateChanged()), this, SLOT(OnStateChanged()), Qt::DirectConnection);
    }

    std::atomic<int> finished{0};
    std::atomic<quint64> taken{0};
    QList<QByteArray> chunks; // chunks of a multi-frame send after the first
    int nextChunk = 0;

    void Restart()
    {
        finished.store(0);
        taken.store(0);
        nextChunk = 0;
    }

private slots:
    void OnStateChanged()
    {
        if (m_request->GetState() == CommRequest::STATE_IDLE) {
            if (OrbBuffer<unsigned char> *package = m_request->GetRecvPackage(0))
                taken += package->count;
            finished.store(1);
            return;
        }
        if (m_request->GetPktType() == CommRequest::PKT_FIRST_FRAME
            || m_request->GetPktType() == CommRequest::PKT_RAW_FRAME) {
            if (nextChunk >= chunks.size()) {
                m_request->SetCanceled(true);
                m_request->SetWriteEnable(true);
                return;
            }
            const QByteArray &chunk = chunks.at(nextChunk++);
            m_request->SetSendLength(unsigned(chunk.size()));
            std::memcpy(m_request->GetSendBuffer(), chunk.constData(), size_t(chunk.size()));
            m_request->SetPktType(CommRequest::PKT_RAW_FRAME);
            m_request->SetWriteEnable(true);
            return;
        }
        if (OrbBuffer<unsigned char> *package = m_request->GetRecvPackage(0))
            taken += package->count;
        m_request->SetReadEnable(true);
    }

private:
    CommRequest *m_request = nullptr;
};

// The emulated board behind the TCP transport, the communicator connected to it over the
// network back-end, and a compact table of 64-byte groups loaded into the table manager.
struct BoardLink {
    BoardEmulator board;
    EmulatorTcpServer server{&board};
    PlainTcpCopy plain;
    std::unique_ptr<BenchTable> table;
    std::vector<TbxRegGroup *> groups;
    QString error;

    bool Open()
    {
        table = std::make_unique<BenchTable>(BenchTable::Compact(kGroups, kGroupBytes / 2));
        TbxDebugManager *manager = TbxDebugManager::getInstance();
        if (!table->IsValid() || !manager->LoadFromFile(table->path, 5, TbxComm::XML_TYPE_TBX))
            return Fail(QStringLiteral("table not loaded: ") + manager->lastError);
        for (int s = 0; s < kGroups; ++s) {
            TbxRegGroup *group = manager->QueryGroup(table->structIds.at(s));
            if (!group || group->GetByteSize() != quint32(kGroupBytes) || group->GetItems().size() != kGroupBytes / 2)
                return Fail(QStringLiteral("unexpected group %1").arg(table->structIds.at(s)));
            QByteArray image;
            for (int k = 0; k < kGroupBytes / 2; ++k) {
                const int value = s * 32 + k;
                image.append(char(value & 0xFF));
                image.append(char(value >> 8));
            }
            board.SetRegister(1, group->GetReadAddr(), image);
            groups.push_back(group);
        }
        board.SetStreamCommand(kStreamCommand);

        CommInterfaceManager *interfaces = CommInterfaceManager::GetInstance();
        interfaces->ScanInterfaces();
        CommInterface *backend = nullptr;
        for (unsigned i = 0; i < interfaces->GetInterfaceCount(); ++i) {
            if (interfaces->GetInterface(i)->GetName() == QLatin1String(TbxProtocol::BACKEND_NETWORK))
                backend = interfaces->GetInterface(i);
        }
        if (!backend)
            return Fail(QStringLiteral("no network back-end in components/"));
        Communicator *comm = Communicator::GetInstance();
        comm->Initialize(TbxProtocol::PROGRAM_TAG);
        if (!server.Start() || !plain.Start())
            return Fail(QStringLiteral("cannot listen on 127.0.0.1"));
        if (!comm->SetInterface(backend, 0) || !comm->Open(QStringLiteral("127.0.0.1"), server.Port()))
            return Fail(comm->GetLaseErrorMessage());
        if (!WaitFor([comm]() { return comm->GetState() == Communicator::STATE_CONNECTED; }, 10000))
            return Fail(QStringLiteral("the communicator did not connect"));
        return true;
    }

    void Close()
    {
        Communicator *comm = Communicator::GetInstance();
        if (comm->GetState() == Communicator::STATE_CONNECTED) {
            WaitFor([comm]() { return comm->IsReadFinished(); }, 10000);
            comm->Close();
            WaitFor([comm]() { return comm->GetState() == Communicator::STATE_CLOSED; }, 10000);
        }
        server.Stop();
        plain.Stop();
        CommProxy::getInstance()->Reset();
        TbxDebugManager::getInstance()->Reset();
        DrainLog();
    }

    bool Fail(const QString &text)
    {
        error = text;
        return false;
    }

    // Median of a few bare exchanges, in seconds.
    double PlainSeconds(quint32 requestBytes, quint32 replyBytes, int rounds)
    {
        std::vector<double> runs;
        for (int i = 0; i < 5; ++i) {
            const auto start = Clock::now();
            for (int r = 0; r < rounds; ++r) {
                if (!plain.Exchange(requestBytes, replyBytes))
                    return 0.0;
            }
            runs.push_back(Seconds(Clock::now() - start) / rounds);
        }
        std::sort(runs.begin(), runs.end());
        return runs[runs.size() / 2];
    }
};

BoardLink *g_link = nullptr;

bool Ready(benchmark::State &state)
{
    if (!g_link || !g_link->error.isEmpty()) {
        state.SkipWithError(g_link ? qPrintable(g_link->error) : "no board link");
        return false;
    }
    return true;
}

// The reply of the board to a 64-byte group read: status, one package with its sum.
constexpr quint32 kGroupReplyBytes = 1 + PackageWire(kGroupBytes);
// The reply to the large read in packages of the given size: status, count, the packages with
// their sums.
constexpr quint32 LargeReplyBytes(quint32 package) { return 1 + 4 + (kLargeBytes / package) * PackageWire(package); }

// Seconds of count bare exchanges, or a negative value when one fails.
double TimePlain(quint32 requestBytes, quint32 replyBytes, int count, bool fresh)
{
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        if (!g_link->plain.Exchange(requestBytes, replyBytes, fresh))
            return -1.0;
    }
    return Seconds(Clock::now() - start);
}

// The board's reply to the large read as it goes on the wire: status, count, and each package
// with its length and byte sum. Built once, so that the emulator only sends it.
QByteArray LargeReplyWire(const QList<QByteArray> &packages)
{
    QByteArray wire;
    wire.reserve(int(LargeReplyBytes(quint32(packages.first().size()))));
    const auto put32 = [&wire](quint32 value) {
        for (int i = 0; i < 4; ++i)
            wire.append(char((value >> (8 * i)) & 0xFF));
    };
    wire.append(char(TbxProtocol::STATUS_PACKAGES));
    put32(quint32(packages.size()));
    for (const QByteArray &data : packages) {
        put32(quint32(data.size()) + 4);
        wire.append(data);
        quint32 sum = 0;
        for (const char byte : data)
            sum += quint8(byte);
        put32(sum);
    }
    return wire;
}

// A multi-frame send of 16 MiB: the first frame with header, the chunks, the running sum,
// and a status byte after the first frame and at the end.
double PlainSendSeconds()
{
    static const double seconds = g_link->PlainSeconds(8 + 116 + kLargeBytes + 4, 2, 3);
    return seconds;
}

// Group reads through the register model: ReadGroup, the proxy, the communicator, a connection
// per request, and the decode into the group. Argument: groups read at once (1: one at a time).
void BM_GroupRead(benchmark::State &state)
{
    if (!Ready(state))
        return;
    const int atOnce = int(state.range(0));
    std::vector<TbxRegGroup *> &groups = g_link->groups;
    CommProxy *proxy = CommProxy::getInstance();
    // The decoded values must be the board's.
    TbxRegGroup *last = groups.back();
    last->ReadGroup(true);
    if (!proxy->WaitFinish(*last, 20, kWaitMs) || last->GetItems().at(5)->GetValue(0) != (kGroups - 1) * 32 + 5) {
        state.SkipWithError("a group read failed");
        return;
    }
    g_link->board.ClearPackets();
    int next = 0;
    double total = 0.0;
    double plain = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < atOnce; ++i)
            groups[size_t((next + i) % kGroups)]->ReadGroup(true);
        bool done = true;
        for (int i = 0; i < atOnce; ++i)
            done = proxy->WaitFinish(*groups[size_t((next + i) % kGroups)], 20, kWaitMs) && done;
        total += Seconds(Clock::now() - start);
        next = (next + atOnce) % kGroups;
        DrainLog();
        if (!done) {
            state.SkipWithError("a group read did not finish");
            break;
        }
        const double bare = TimePlain(kRequestBytes, kGroupReplyBytes, atOnce, true);
        if (bare < 0.0) {
            state.SkipWithError(g_link->plain.LastError().c_str());
            break;
        }
        plain += bare;
        if (g_link->board.PacketCount() > 4096)
            g_link->board.ClearPackets();
    }
    g_link->board.ClearPackets();
    const double reads = double(state.iterations()) * atOnce;
    state.SetItemsProcessed(int64_t(reads));
    if (total > 0.0 && plain > 0.0) {
        state.counters["reads_per_s"] = reads / total;
        state.counters["plain_per_s"] = reads / plain;
        state.counters["ratio_to_plain"] = plain / total;
        Record(atOnce == 1 ? std::string("64-byte group read, one at a time")
                           : "64-byte group read, " + std::to_string(atOnce) + " at once",
               total / reads, plain / reads, "same bytes each way; decoded values are the board's");
    }
}

// One read of 16 MiB, marked large: the owner takes each package. Argument: package size
// (16 packages of 1 MiB, or one of 16 MiB).
void BM_LargeRead(benchmark::State &state)
{
    if (!Ready(state))
        return;
    const quint32 packageBytes = quint32(state.range(0));
    QList<QByteArray> packages;
    for (quint32 i = 0; i < kLargeBytes / packageBytes; ++i)
        packages.append(Pattern(int(packageBytes), int(i)));
    const EmulatorReply reply = EmulatorReply::Wire(LargeReplyWire(packages));

    CommRequest request(CommRequest::TYPE_READ, nullptr, false, true);
    request.SetCmdCode(TbxProtocol::CMD_READ_GROUP);
    request.SetAddress(0x100);
    request.SetValidateLength(packageBytes);
    request.SetBeLarge(true);
    request.SetDescription(QStringLiteral("Bench"));
    RequestOwner owner(&request);
    Communicator *comm = Communicator::GetInstance();
    double total = 0.0;
    double plain = 0.0;
    for (auto _ : state) {
        owner.Restart();
        g_link->board.QueueReply(reply);
        const auto start = Clock::now();
        if (!comm->AddRequest(&request) || !WaitFor([&owner]() { return owner.finished.load() != 0; })) {
            state.SkipWithError("the large read was not completed");
            break;
        }
        total += Seconds(Clock::now() - start);
        DrainLog();
        g_link->board.ClearPackets();
        if (request.GetLastResult() != CommRequest::RESULT_SUCCESS || owner.taken.load() != kLargeBytes) {
            state.SkipWithError("the large read failed");
            break;
        }
        const double bare = TimePlain(kRequestBytes, LargeReplyBytes(packageBytes), 1, true);
        if (bare < 0.0) {
            state.SkipWithError(g_link->plain.LastError().c_str());
            break;
        }
        plain += bare;
    }
    // The package kept last is the board's last package, byte for byte.
    OrbBuffer<unsigned char> *last = request.GetRecvPackage(0);
    const bool same = last && QByteArray::fromRawData(reinterpret_cast<const char *>(last->data), int(last->count))
                                  == packages.last();
    if (!same)
        state.SkipWithError("the package read differs from the board's");
    const double bytes = double(state.iterations()) * kLargeBytes;
    state.SetBytesProcessed(int64_t(bytes));
    if (same && total > 0.0 && plain > 0.0) {
        state.counters["MB_per_s"] = bytes / total / 1e6;
        state.counters["plain_MB_per_s"] = bytes / plain / 1e6;
        state.counters["ratio_to_plain"] = plain / total;
        const double reads = double(state.iterations());
        Record("16 MiB read in " + std::to_string(packages.size()) + " package(s)", total / reads, plain / reads,
               "same bytes each way; ours equal to the board's data");
    }
}

// A multi-frame send of 16 MiB; argument: frame size. The unit pauses 50 ms after every frame.
void BM_MultiFrameSend(benchmark::State &state)
{
    if (!Ready(state))
        return;
    const quint32 frameBytes = quint32(state.range(0));
    const int frames = int(kLargeBytes / frameBytes);
    QList<QByteArray> chunks;
    for (int i = 0; i < frames; ++i)
        chunks.append(Pattern(int(frameBytes), i));
    const double plain = PlainSendSeconds();

    CommRequest request(CommRequest::TYPE_WRITE, nullptr, false, true);
    request.SetCmdCode(kStreamCommand);
    request.SetAddress(0x9000);
    request.SetDescription(QStringLiteral("Bench"));
    RequestOwner owner(&request);
    owner.chunks = chunks.mid(1);
    Communicator *comm = Communicator::GetInstance();
    double total = 0.0;
    for (auto _ : state) {
        owner.Restart();
        request.SetPktType(CommRequest::PKT_FIRST_FRAME);
        request.SetTotalLength(kLargeBytes);
        request.SetFrameCnt(unsigned(frames - 1));
        request.SetSendLength(frameBytes);
        std::memcpy(request.GetSendBuffer(), chunks.first().constData(), frameBytes);
        request.SetWriteEnable(true);
        const auto start = Clock::now();
        if (!comm->AddRequest(&request) || !WaitFor([&owner]() { return owner.finished.load() != 0; })) {
            state.SkipWithError("the send was not completed");
            break;
        }
        total += Seconds(Clock::now() - start);
        DrainLog();
        const QList<EmulatorPacket> seen = g_link->board.Packets();
        g_link->board.ClearPackets();
        if (request.GetLastResult() != CommRequest::RESULT_SUCCESS || seen.size() != 1 || !seen.first().checksumOk
            || quint32(seen.first().payload.size()) != kLargeBytes) {
            state.SkipWithError("the send failed");
            break;
        }
    }
    const double bytes = double(state.iterations()) * kLargeBytes;
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["frames"] = frames;
    if (total > 0.0 && plain > 0.0) {
        state.counters["MB_per_s"] = bytes / total / 1e6;
        state.counters["plain_MB_per_s"] = kLargeBytes / plain / 1e6;
        state.counters["ratio_to_plain"] = (bytes / total) / (kLargeBytes / plain);
        Record("16 MiB multi-frame send in " + std::to_string(frames) + " frame(s), 50 ms pause each",
               total / double(state.iterations()), plain, "same bytes each way; the board's sum matched");
    }
}

// The bare references themselves; argument 1 opens a fresh connection per exchange, as the
// network back-end does for every request.
void BM_PlainGroupRead(benchmark::State &state)
{
    if (!Ready(state))
        return;
    const bool fresh = state.range(0) == 1;
    for (auto _ : state) {
        if (!g_link->plain.Exchange(kRequestBytes, kGroupReplyBytes, fresh)) {
            state.SkipWithError(g_link->plain.LastError().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PlainLargeRead(benchmark::State &state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        if (!g_link->plain.Exchange(kRequestBytes, LargeReplyBytes(kMiB))) {
            state.SkipWithError(g_link->plain.LastError().c_str());
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kLargeBytes);
}

void BM_PlainSend(benchmark::State &state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        if (!g_link->plain.Exchange(8 + 116 + kLargeBytes + 4, 2)) {
            state.SkipWithError(g_link->plain.LastError().c_str());
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kLargeBytes);
}

} // namespace

BENCHMARK(BM_GroupRead)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LargeRead)->Arg(kMiB)->Arg(kLargeBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MultiFrameSend)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlainGroupRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainLargeRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSend)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    OrbNumericLocale::KeepC();
    BoardLink link;
    g_link = &link;
    if (!link.Open())
        std::fprintf(stderr, "%s\n", qPrintable(link.error));
    benchmark::RunSpecifiedBenchmarks();
    PrintResults();
    link.Close();
    g_link = nullptr;
    benchmark::Shutdown();
    return 0;
}

#include "CommBench.moc"
