// Benchmark of the LUT write to the board, run by hand:
//   TbxStitchToolsLutBench
// 4 and then 8 LUTs of 4194312 bytes each, built and queued as the conversion page applies them
// (StitchLutPayload and the conversion manager's write request, command 11 at 0xff070002, the
// communicator over the network back-end) to the board emulator on 127.0.0.1, against a bare
// POSIX socket copy of the same number of bytes to a loopback sink that answers with one status
// byte. The board's copy is checked to be the payload sent; prints MB/s and times of both and the
// ratio of the plain copy's time over ours.
#include "BenchUsage.h"
#include "EmulatorLink.h"
#include "PlainTcpCopy.h"
#include "TestWait.h"
#include "conversion/StitchLutPayload.h"
#include "conversion/TbxStitchConversionManager.h"

#include "comm/CommRequest.h"
#include "OrbNumericLocale.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kLutBytes = 4194312;
constexpr std::uint32_t kLutAddress = 0xff070002u;
constexpr int kRounds = 3;
constexpr int kWaitMs = 120000;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<std::vector<unsigned char>> MakeLuts(int count)
{
    std::vector<std::vector<unsigned char>> luts;
    luts.assign(size_t(count), std::vector<unsigned char>(size_t(kLutBytes)));
    for (int k = 0; k < count; ++k) {
        for (std::uint32_t i = 0; i < kLutBytes; ++i)
            luts[size_t(k)][i] = static_cast<unsigned char>((i * 13u + std::uint32_t(k) * 101u) & 0xFFu);
    }
    return luts;
}

QByteArray Written(const BoardEmulator &board)
{
    QByteArray written;
    for (int type = 0; type < 4 && written.isEmpty(); ++type)
        written = board.Register(type, kLutAddress);
    return written;
}

// Seconds of one apply of the payload through the communicator, until the board's status is in;
// negative on failure.
double ApplySeconds(CommRequest &request, const std::vector<unsigned char> &payload)
{
    QElapsedTimer clock;
    clock.start();
    QString error;
    if (!StitchLutPayload::Queue(request, payload, error)) {
        std::fprintf(stderr, "queue: %s\n", qPrintable(error));
        return -1.0;
    }
    if (!WaitUntil([&] {
            return request.GetState() == CommRequest::STATE_IDLE
                   && request.GetLastResult() != CommRequest::RESULT_NOT_EXECUTED;
        }, kWaitMs)
        || request.GetLastResult() != CommRequest::RESULT_SUCCESS) {
        std::fprintf(stderr, "the LUT write did not succeed (result %d)\n", int(request.GetLastResult()));
        return -1.0;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

bool Bench(EmulatorLink &link, PlainTcpCopy &plain, int count)
{
    const std::vector<std::vector<unsigned char>> data = MakeLuts(count);
    std::vector<StitchLutPayload::Lut> luts;
    for (int k = 0; k < count; ++k)
        luts.push_back({std::uint32_t(k), data[size_t(k)].data(), kLutBytes});
    const std::uint16_t n = std::uint16_t(count);
    const std::vector<unsigned char> payload = StitchLutPayload::Build(0, {n, n, n}, luts);

    // The conversion manager's own write request, as the page's apply queues it.
    TbxStitchConversionManager *manager = TbxStitchConversionManager::GetInstance();
    manager->InitRequest();
    CommRequest &request = *manager->GetRequest();

    std::vector<double> applied;
    std::vector<double> copied;
    for (int round = 0; round < kRounds; ++round) {
        link.board.SetRegister(0, kLutAddress, QByteArray());
        const double seconds = ApplySeconds(request, payload);
        if (seconds < 0.0)
            return false;
        const QByteArray written = Written(link.board);
        link.board.ClearPackets();
        if (written.size() != int(payload.size())
            || std::memcmp(written.constData(), payload.data(), payload.size()) != 0) {
            std::fprintf(stderr, "the board holds %d bytes, not the %zu sent\n", int(written.size()), payload.size());
            return false;
        }
        applied.push_back(seconds);

        QElapsedTimer clock;
        clock.start();
        if (!plain.Exchange(quint32(payload.size()), 1, true)) {
            std::fprintf(stderr, "plain copy: %s\n", plain.LastError().c_str());
            return false;
        }
        copied.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
    const double mb = double(payload.size()) / 1e6;
    const double ours = mb / Median(applied);
    const double bare = mb / Median(copied);
    std::printf("%d LUTs (%zu bytes; %.1f MB/s against %.1f MB/s): ours %.1f ms, plain socket copy %.1f ms, ratio %.3f\n",
                count, payload.size(), ours, bare, Median(applied) * 1e3, Median(copied) * 1e3, ours / bare);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "\n  The LUT write to the board emulator."))
        return 0;
    QCoreApplication app(argc, argv);
    OrbNumericLocale::KeepC();
    EmulatorLink::Prepare();
    EmulatorLink link;
    PlainTcpCopy plain;
    if (!link.OpenNetwork() || !plain.Start()) {
        std::fprintf(stderr, "cannot link to the board emulator on 127.0.0.1\n");
        link.Close();
        return 1;
    }
    std::printf("median of %d rounds each\n", kRounds);
    const bool ok = Bench(link, plain, 4) && Bench(link, plain, 8);
    plain.Stop();
    link.Close();
    return ok ? 0 : 1;
}
