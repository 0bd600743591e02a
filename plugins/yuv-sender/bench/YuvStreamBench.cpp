// Frames per second of a YUV stream to the board emulator over loopback TCP against a plain socket
// copy of the same bytes in frame-sized writes. Run by hand from its build folder (the connection
// back-ends are in its components/ folder). The board's record of the stream is checked to hold the
// file's bytes (exit 1 when it does not); the plain copy sends the bytes only.
#include "BenchCheck.h"
#include "BenchUsage.h"
#include "file/TbxYuvFile.h"
#include "file/TbxYuvFileList.h"
#include "transfer/TbxYuvSendComm.h"

#include "EmulatorLink.h"
#include "EmulatorYuvStream.h"
#include "TestWait.h"
#include "OrbNumericLocale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr quint32 kWidth = 1920, kHeight = 1080, kFrames = 20;
// One luma byte a pixel and half as much chroma: 1920 * 1080 * 3 / 2 = 3,110,400 bytes.
constexpr qint64 kFrameBytes = qint64(kWidth) * kHeight * 3 / 2;

// Seconds to copy frames of frameBytes through a loopback TCP connection; negative on a failure.
double PlainCopySeconds(quint32 frames, qint64 frameBytes)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port was left at 0, so bind picks a free one, and getsockname writes it back into
    // address for the connect below.
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0 || listen(listener, 1) != 0
        || getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return -1;
    const qint64 total = qint64(frames) * frameBytes;
    // The receiver needs its own thread: the sender's blocking writes would stall once the socket
    // buffers filled with nobody reading.
    std::thread receiver([listener, total] {
        const int peer = accept(listener, nullptr, nullptr);
        std::vector<char> buffer(1 << 20);
        qint64 received = 0;
        while (peer >= 0 && received < total) {
            // A read returns whatever has arrived, not a whole frame, so the loop counts bytes.
            // Zero (the peer closed) or a negative result ends it early.
            const ssize_t got = read(peer, buffer.data(), buffer.size());
            if (got <= 0)
                break;
            received += got;
        }
        if (peer >= 0)
            close(peer);
    });
    const int sender = socket(AF_INET, SOCK_STREAM, 0);
    std::vector<char> frame(static_cast<size_t>(frameBytes), char(0x5A));
    QElapsedTimer clock;
    clock.start();
    bool ok = sender >= 0 && ::connect(sender, reinterpret_cast<sockaddr *>(&address), length) == 0;
    for (quint32 f = 0; ok && f < frames; ++f) {
        qint64 sent = 0;
        while (ok && sent < frameBytes) {
            // A write may take only part of the frame; the next one goes on from sent. A failed
            // write clears ok, which ends both loops.
            const ssize_t put = write(sender, frame.data() + sent, size_t(frameBytes - sent));
            ok = put > 0;
            sent += put;
        }
    }
    // Closing before the join matters after a partial send: the receiver then sees the end of the
    // stream and leaves its loop.
    if (sender >= 0)
        close(sender);
    receiver.join();
    // Taken after the join, so the time covers the receiver draining the bytes and not just the
    // sender handing them to the socket.
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    close(listener);
    return ok ? seconds : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "\n  The YUV stream to the board emulator against a plain socket copy."))
        return 0;
    // Has to be set before the QApplication is built, which picks its platform plugin then; no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OrbNumericLocale::KeepC();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench_1920x1080_8bits_420sp_linear.yuv"));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray frame(int(kFrameBytes), char(0x42));
        for (quint32 f = 0; f < kFrames; ++f)
            out.write(frame);
    }
    auto file = std::make_unique<TbxYuv::TbxYuvFile>();
    bool needsOptions = true;
    if (!file->Open(path, needsOptions) || needsOptions)
        return 2;
    // The list takes ownership of the file; the local pointer is empty from here on.
    TbxYuv::TbxYuvFileList::GetInstance().Append(std::move(file));

    EmulatorLink::Prepare();
    EmulatorLink link;
    auto board = std::make_shared<EmulatorYuvStream>();
    EmulatorYuvStream::ServeOn(link.board, board);
    if (!link.OpenNetwork())
        return 3;
    TbxYuv::TbxYuvSendComm &comm = TbxYuv::TbxYuvSendComm::GetInstance();
    comm.Init();
    // The spy is connected before the send starts, so an early finish signal is not missed.
    QSignalSpy ends(&comm, SIGNAL(MsgSendYuvFinish(bool)));
    QElapsedTimer clock;
    clock.start();
    if (!comm.SendYuv(0, 0, false, false))
        return 4;
    // Waits at most 120 seconds. A finish signal that carries false counts as a failure, just like
    // no signal at all.
    if (!WaitUntil([&] { return ends.count() > 0; }, 120000) || !ends.at(0).at(0).toBool())
        return 5;
    const double streamSeconds = double(clock.nsecsElapsed()) / 1e9;
    const QList<EmulatorYuvStreamRecord> streams = board->Streams();
    const QByteArray sent(int(kFrameBytes * kFrames), char(0x42));
    // The size test comes first because streams[0] does not exist in an empty list. Only a single
    // stream with a good checksum gets as far as the byte comparison with the 62,208,000 expected
    // bytes.
    if (streams.size() != 1 || !streams[0].checksumOk ||
        !BenchCheck("bytes the board received against the file's", streams[0].frameData == sent ? 0 : 1, 0, "differing streams"))
        return 7;
    // Teardown runs in the reverse order of the set-up: the sender, then the link, then the file
    // list.
    comm.Release();
    link.Close();
    TbxYuv::TbxYuvFileList::GetInstance().Clear();

    const double plainSeconds = PlainCopySeconds(kFrames, kFrameBytes);
    if (plainSeconds <= 0)
        return 6;
    // The ratio is plain time over stream time, and the stream time includes the link's pauses. A
    // stream of 2 seconds would print 10 frames/s.
    std::printf("stream of %u frames of %lld bytes (%.1f frames/s; the link pauses 50 ms after each packet): ours %.1f ms, "
                "plain socket copy %.1f ms, ratio %.3f\n",
                kFrames, static_cast<long long>(kFrameBytes), kFrames / streamSeconds, streamSeconds * 1e3,
                plainSeconds * 1e3, plainSeconds / streamSeconds);
    return 0;
}
