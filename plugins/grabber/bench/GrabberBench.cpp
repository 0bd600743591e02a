// RAW capture throughput, run by hand: captures of a 3840 x 2160 12-bit frame from the board
// emulator over loopback, against a plain socket copy of the same bytes to disk; the unpack of one
// package against a vectorised numpy unpack of the same bytes (both unpacks checked to agree
// first); the peak memory the capture adds. The plain copy writes the packages as they come
// (no unpack): the capture's work is the larger.
//
//   build/bin/TbxGrabberBench [captures]   (default 100; writes into a temporary folder)

#include "BenchCheck.h"
#include "BenchUsage.h"
#include "BoardEmulator.h"
#include "EmulatorRawCapture.h"
#include "EmulatorTcpServer.h"

#include "common/CaptureRequest.h"
#include "raw/TbxRAWAgent.h"
#include "raw/TbxRawCaptureManager.h"

#include "comm/CommInterface.h"
#include "comm/CommInterfaceManager.h"
#include "comm/Communicator.h"
#include "comm/TbxProtocol.h"
#include "toolkit/TbxRawData.h"
#include "OrbNumericLocale.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace TbxGrab;

namespace {

constexpr quint32 WIDTH = 3840;
constexpr quint32 HEIGHT = 2160;
// Ten minutes for a whole capture run, after which it counts as failed.
constexpr int WAIT_MS = 600000;

// The resident set now, in kB.
long ResidentKb()
{
    // Read afresh on each call, since the kernel produces the text when it is read; 0 when it
    // cannot be opened or has no such line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmRSS:   51200 kB" is cut to "51200 kB" and then to 51200.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong(); // own-number: the kernel's /proc/self/status
    }
    return 0;
}

// Raised by WaitFor, so it sees only what is resident between two rounds of event handling; a
// shorter peak can be missed. It has to be set back before the stretch to be measured.
long g_highestKb = 0;

// Keeps the event loop turning until the condition holds, because a blocking wait would hold up
// the events of this thread that may bring it about. The condition is tested before the time, so
// one already met succeeds at once.
bool WaitFor(const std::function<bool()> &cond, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!cond()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        g_highestKb = std::max(g_highestKb, ResidentKb());
    }
    return true;
}

// The request packet of a RAW capture of that many frames, as the program frames it.
QByteArray CapturePacket(quint32 frames)
{
    // An 8-byte length followed by a 116-byte head; the length written, 120, counts the head and
    // the 4-byte sum appended at the end, but not itself.
    uchar h[8 + 116] = {};
    qToLittleEndian<quint64>(120, h);
    qToLittleEndian<quint32>(quint32(TbxProtocol::PROGRAM_TAG), h + 8);
    qToLittleEndian<quint32>(EmulatorRawCapture::COMMAND, h + 8 + 36);
    qToLittleEndian<quint16>(1, h + 8 + 40);
    qToLittleEndian<quint32>(EmulatorRawCapture::ADDRESS, h + 8 + 44);
    qToLittleEndian<quint32>(frames, h + 8 + 52);
    qToLittleEndian<quint32>(1, h + 8 + 52 + 20);
    QByteArray packet(reinterpret_cast<const char *>(h), int(sizeof(h)));
    // The sum is taken over all 124 bytes so far, length included, so it must come after the last
    // field is set. The packet sent is 128 bytes.
    BoardEmulator::AppendU32(packet, BoardEmulator::ByteSum(packet));
    return packet;
}

// One recv may deliver only part of what was asked for, so it is repeated until n bytes have come.
// A closed connection (0) and an error (negative) both end it with false.
bool ReadAll(int fd, char *buffer, size_t n)
{
    for (size_t got = 0; got < n;) {
        const ssize_t r = ::recv(fd, buffer + got, n - got, 0);
        if (r <= 0)
            return false;
        got += size_t(r);
    }
    return true;
}

// Reads the answer off a plain socket and writes each package's bytes to a file; the seconds taken.
double PlainCopy(quint16 port, quint32 frames, const QString &path, quint64 &bytes)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    QElapsedTimer clock;
    // Started before connecting, so the time includes the connection and the request as well as
    // the transfer.
    clock.start();
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
        return -1;
    const QByteArray packet = CapturePacket(frames);
    if (::send(fd, packet.constData(), size_t(packet.size()), 0) != packet.size())
        return -1;
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "wb");
    char head[5];
    if (!out || !ReadAll(fd, head, 5))
        return -1;
    // The answer opens with one byte and a 32-bit number of packages. Each package then comes as a
    // 32-bit length and that many bytes.
    const quint32 count = qFromLittleEndian<quint32>(reinterpret_cast<uchar *>(head + 1));
    std::vector<char> data;
    bytes = 0;
    for (quint32 k = 0; k < count; ++k) {
        char length[4];
        if (!ReadAll(fd, length, 4))
            return -1;
        const quint32 n = qFromLittleEndian<quint32>(reinterpret_cast<uchar *>(length));
        data.resize(n);
        // The length includes four closing bytes, which are read to stay in step with the stream
        // but neither written nor counted.
        if (!ReadAll(fd, data.data(), n) || std::fwrite(data.data(), 1, n - 4, out) != n - 4)
            return -1;
        bytes += n - 4;
    }
    // Closed before the clock is read, so that the bytes still buffered by stdio are written
    // within the measured time.
    std::fclose(out);
    ::close(fd);
    return clock.nsecsElapsed() / 1e9;
}

// Runs one capture through the agent as the program would, over the link main has opened. The time
// is returned even when the capture fails, so the caller has to look at ok first.
double CaptureRun(quint32 frames, const QString &folder, bool &ok)
{
    TbxRAWAgent agent;
    bool ended = false;
    TbxCaptureResultE result = CaptureFailed;
    // The end arrives as a signal; the flag lets WaitFor notice it, and the result is kept for the
    // check after the wait.
    QObject::connect(&agent, &TbxRAWAgent::SignalTbxRawCaptureEnd, [&](TbxCapRawSaveLocE, TbxCaptureResultE r) {
        ended = true;
        result = r;
    });
    agent.ConnectCaptureNotify();
    RawCapParam param;
    param.capTimes = frames;
    param.bits = 2;
    param.mode = 0;
    QElapsedTimer clock;
    clock.start();
    // The order matters: there is no wait if the start is refused, and the result is looked at
    // only once the end has been signalled.
    ok = agent.StartCapture(folder, param, QStringLiteral("Linear")) && WaitFor([&]() { return ended; }, WAIT_MS)
         && result == CaptureSucceeded;
    return clock.nsecsElapsed() / 1e9;
}

// Seconds of the fastest of a few unpacks of one package.
double UnpackSeconds(const QByteArray &package)
{
    // Allocated and filled with zeros outside the timed loop, so the figure holds the unpacking
    // and not the first touch of 16 MB of memory.
    std::vector<uchar> out(TbxRawData::CAPTURE_HEAD_SIZE + size_t(WIDTH) * HEIGHT * 2);
    double best = 1e9;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer clock;
        clock.start();
        // The return value is not needed here: main has already had the same package unpacked and
        // compared in CheckedNumpySeconds.
        TbxRawData::AlignBuffer(reinterpret_cast<const uchar *>(package.constData()), quint32(package.size()),
                                out.data(), quint32(out.size()));
        best = std::min(best, clock.nsecsElapsed() / 1e9);
    }
    return best;
}

// numpy's fastest of a few unpacks of the package's rows in the file (head bytes first), its
// samples written to out as 16-bit words; seconds, or a negative value when it did not run.
double NumpySeconds(const QString &package, quint32 head, const QString &out)
{
    // Three bytes hold two 12-bit samples: 0x34 0x12 0xAB give 0x234 and 0xAB1. Only the unpack is
    // timed; reading the package and writing the samples happen outside it.
    const QString script = QStringLiteral(
        "import sys, numpy as np, timeit\n"
        "w, h, head = %1, %2, %3\n"
        "packed = np.fromfile(sys.argv[1], dtype=np.uint8)[head:head + w * h * 3 // 2]\n"
        "def unpack():\n"
        "    a = packed.reshape(-1, 3).astype(np.uint16)\n"
        "    out = np.empty(w * h, np.uint16)\n"
        "    out[0::2] = a[:, 0] | ((a[:, 1] & 0xF) << 8)\n"
        "    out[1::2] = (a[:, 1] >> 4) | (a[:, 2] << 4)\n"
        "    return out\n"
        "print(min(timeit.repeat(unpack, number=1, repeat=10)))\n"
        "unpack().astype('<u2').tofile(sys.argv[2])\n")
                               .arg(WIDTH)
                               .arg(HEIGHT)
                               .arg(head);
    QProcess python;
    // The paths go in as arguments, not as script text, so they need no quoting.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, package, out});
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return -1;
    double seconds = -1;
    return PeerNumber(python.readAllStandardOutput().constData(), "numpy's time", seconds) ? seconds : -1;
}

// Our unpack of the package against numpy's of the same bytes (the rows are dense: no padding at
// this width); numpy's time in seconds, negative when it did not run or the two disagree.
double CheckedNumpySeconds(const QByteArray &package, const QTemporaryDir &folder)
{
    // Whatever precedes the rows is the head: 3840 x 2160 samples take 12441600 packed bytes, and
    // the rest of the package is skipped.
    const quint32 head = quint32(package.size()) - WIDTH * HEIGHT * 3 / 2;
    QFile file(folder.filePath(QStringLiteral("package.bin")));
    if (!file.open(QIODevice::WriteOnly) || file.write(package) != package.size())
        return -1;
    file.close();
    const double seconds = NumpySeconds(file.fileName(), head, folder.filePath(QStringLiteral("numpy.bin")));
    QFile unpacked(folder.filePath(QStringLiteral("numpy.bin")));
    // Stays empty when numpy failed or its file cannot be opened, which the size check below then
    // catches.
    const QByteArray theirs = seconds > 0 && unpacked.open(QIODevice::ReadOnly) ? unpacked.readAll() : QByteArray();
    file.remove();
    unpacked.remove();
    std::vector<uchar> out(TbxRawData::CAPTURE_HEAD_SIZE + size_t(WIDTH) * HEIGHT * 2);
    // The size is tested first because the comparison reads that many samples from both buffers; a
    // short file would be read past its end.
    if (theirs.size() != qsizetype(WIDTH) * HEIGHT * 2 ||
        !TbxRawData::AlignBuffer(reinterpret_cast<const uchar *>(package.constData()), quint32(package.size()), out.data(),
                                 quint32(out.size())))
        return BenchCheck("unpack of one package", 1, 0, "failed runs") ? seconds : -1;
    // A single sample off by one is enough to fail, since a time for a different result would mean
    // nothing.
    const bool same = BenchCheck("unpack of one package against numpy's (samples)",
                                 LargestDifference(reinterpret_cast<const quint16 *>(out.data() + TbxRawData::CAPTURE_HEAD_SIZE),
                                                   reinterpret_cast<const quint16 *>(theirs.constData()), size_t(WIDTH) * HEIGHT),
                                 0);
    return same ? seconds : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "[captures]\n  RAW capture throughput from the board emulator (100 captures by default)."))
        return 0;
    // The platform is chosen when the QApplication is constructed, so this must come first; a
    // value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OrbNumericLocale::KeepC();
    int count = 100;
    if (argc > 1 && !BenchCountArgument("captures", argv[1], 1, 100000, count))
        return 2;
    const quint32 captures = quint32(count);
    QTemporaryDir folder;

    BoardEmulator board;
    auto raw = std::make_shared<EmulatorRawCapture>();
    EmulatorRawFrame frame;
    frame.width = WIDTH;
    frame.height = HEIGHT;
    frame.depthCode = 2;
    frame.samples.resize(size_t(WIDTH) * HEIGHT);
    // A multiplicative pattern spreads the samples over the 12 bits and is the same on every run:
    // sample 0 is 0, sample 1 is 2531.
    for (size_t i = 0; i < frame.samples.size(); ++i)
        frame.samples[i] = quint16((i * 2654435761u) >> 20) & 0xFFF;
    const QByteArray package = frame.Package();
    // Done before any link is opened, so a disagreement or a missing numpy ends the run early.
    const double numpy = CheckedNumpySeconds(package, folder);
    if (numpy < 0)
        return 1;
    raw->SetFrames({frame});
    // The emulator was given a copy of the frame; this one is released before the memory baseline
    // is taken.
    frame.samples.clear();
    frame.samples.shrink_to_fit();
    board.SetHandler(EmulatorRawCapture::COMMAND, raw);
    EmulatorTcpServer server(&board);
    if (!server.Start())
        return 1;

    // The scan has to come before the lookup by name below, which goes through the interfaces the
    // manager lists.
    CommInterfaceManager::GetInstance()->ScanInterfaces();
    Communicator *comm = Communicator::GetInstance();
    comm->Initialize(TbxProtocol::PROGRAM_TAG);
    CommInterface *network = nullptr;
    for (unsigned i = 0; i < CommInterfaceManager::GetInstance()->GetInterfaceCount(); ++i) {
        if (CommInterfaceManager::GetInstance()->GetInterface(i)->GetName() == QLatin1String(TbxProtocol::BACKEND_NETWORK))
            network = CommInterfaceManager::GetInstance()->GetInterface(i);
    }
    // Each step needs the one before it; opening only starts the connection, so the state is
    // awaited for up to ten seconds.
    if (!network || !comm->SetInterface(network, 0) || !comm->Open(QStringLiteral("127.0.0.1"), server.Port())
        || !WaitFor([comm]() { return comm->GetState() == Communicator::STATE_CONNECTED; }, 10000)) {
        std::fprintf(stderr, "No link to the emulator (the network back-end is looked for in components/).\n");
        return 1;
    }
    bool ok = false;
    double captured = 0;
    long peakBefore = 0;
    long peakAfter = 0;
    {
        // The block makes the manager live just for the capture and ends it before the link is
        // closed.
        TbxRawCaptureManager::Scope manager;
        peakBefore = ResidentKb();
        // Waiting for the connection has already raised the mark, so it is set back to the
        // baseline here.
        g_highestKb = peakBefore;
        captured = CaptureRun(captures, folder.path(), ok);
        peakAfter = g_highestKb;
    }
    comm->Close();
    // Lets the program's own link finish closing before the plain copy connects to the same
    // server.
    WaitFor([comm]() { return comm->GetState() == Communicator::STATE_CLOSED; }, 10000);
    // Frees the disk of the unpacked captures, about 1.7 GB for 100 of them, before the plain copy
    // writes its own file.
    for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
        QFile::remove(folder.filePath(name));
    // After the capture, so that its buffers do not count in the capture's peak.
    quint64 copied = 0;
    const double plain = PlainCopy(server.Port(), captures, folder.filePath(QStringLiteral("plain.bin")), copied);
    QFile::remove(folder.filePath(QStringLiteral("plain.bin")));
    server.Stop();
    if (!ok || plain <= 0) {
        std::fprintf(stderr, "The capture or the plain copy failed.\n");
        return 1;
    }

    // Both rates are based on the packed size, so they can be compared although the capture writes
    // a third more bytes.
    const double mb = double(package.size()) * captures / 1e6;
    const double ours = UnpackSeconds(package);
    std::printf("%u captures of %ux%u 12 bits, %.1f MB of packages (%.1f MB written unpacked)\n", captures, WIDTH,
                HEIGHT, mb, double(WIDTH) * HEIGHT * 2 * captures / 1e6);
    // The ratio is the plain copy's time over the capture's: below 1 means that the capture is the
    // slower.
    std::printf("capture to disk (%.1f MB/s; the plain copy writes packed, %.1f MB/s): ours %.1f ms, plain socket copy "
                "%.1f ms, ratio %.2f\n",
                mb / captured, mb / plain, captured * 1e3, plain * 1e3, plain / captured);
    std::printf("unpack of one package: ours %.2f ms, numpy %.2f ms, ratio %.2f\n", ours * 1e3, numpy * 1e3, numpy / ours);
    // The emulator runs in this same process, so its memory cannot be told apart from the
    // capture's.
    std::printf("resident memory added during the capture (highest, emulator included): %.1f MB; one package %.1f MB\n",
                (peakAfter - peakBefore) / 1024.0, package.size() / 1e6);
    return 0;
}
