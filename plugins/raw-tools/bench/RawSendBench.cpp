// Reading and packing a non-compact 12-bit 3840 x 2160 frame for sending, against a numpy
// vectorised pack of the same samples, and frames per second of a RAW send to the board emulator
// over loopback TCP beside the 50 ms the link pauses after each packet. Run by hand from its build
// folder (the connection back-ends are in its components/ folder). The packed frame is checked
// against numpy's bytes first (exit 1 when they differ).
#include "BenchCheck.h"
#include "BenchUsage.h"
#include "record/TbxRawFileInst.h"
#include "record/TbxRawManager.h"
#include "send/TbxRawSendComm.h"

#include "EmulatorLink.h"
#include "EmulatorRawStream.h"
#include "TestWait.h"
#include "OrbNumericLocale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRepeats = 10;

// A non-compact 12-bit file of frames frames named with its geometry.
QString WriteFrames(const QTemporaryDir &folder, quint32 width, quint32 height, quint32 frames)
{
    const QString path = folder.filePath(QStringLiteral("bench_%1x%2_12bits_RGGB_Linear_x.raw").arg(width).arg(height));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    QByteArray frame(int(width * height * 2), '\0');
    for (int i = 0; i < frame.size() / 2; ++i) {
        frame[2 * i] = char(i & 0xFF);
        frame[2 * i + 1] = char((i >> 8) & 0x0F);
    }
    for (quint32 f = 0; f < frames; ++f)
        out.write(frame);
    return path;
}

std::unique_ptr<RawTools::TbxRawFileInst> Load(const QString &path)
{
    auto record = std::make_unique<RawTools::TbxRawFileInst>();
    bool ask = true;
    QString message;
    if (!record->Load(path, ask, message) || ask)
        return nullptr;
    return record;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "\n  The frame read and pack for sending, and RAW sends to the board emulator."))
        return 0;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OrbNumericLocale::KeepC();
    QTemporaryDir folder;

    // Read and pack.
    auto big = Load(WriteFrames(folder, 3840, 2160, 1));
    if (!big)
        return 1;
    big->ResetFrameCursor();
    std::vector<uchar> packet(size_t(big->GetPacketBytes(false)));
    double best = 1e9;
    for (int r = 0; r < kRepeats; ++r) {
        QElapsedTimer clock;
        clock.start();
        if (!big->ReadFrameSet(packet.data(), packet.size(), false))
            return 2;
        best = std::min(best, double(clock.nsecsElapsed()) / 1e9);
    }
    QProcess numpy;
    const QString script = QStringLiteral(TB_BENCH_DIR "/raw_pack_numpy.py");
    const QString packedPath = folder.filePath(QStringLiteral("numpy.bin"));
    numpy.start(QStringLiteral("/usr/bin/python3"), {script, QStringLiteral("3840"), QStringLiteral("2160"),
                                                     QString::number(kRepeats), packedPath});
    double numpySeconds = -1;
    if (numpy.waitForFinished(120000) && numpy.exitCode() == 0)
        numpySeconds = PeerNumber(numpy.readAllStandardOutput().constData(), "numpy's time", numpySeconds) ? numpySeconds : -1;
    QFile packedFile(packedPath);
    const QByteArray theirs = packedFile.open(QIODevice::ReadOnly) ? packedFile.readAll() : QByteArray();
    // The packet ends with the packed lines (dense at this width).
    if (numpySeconds <= 0 || theirs.isEmpty() || size_t(theirs.size()) > packet.size() ||
        !BenchCheck("packed frame against numpy's (bytes)",
                    LargestDifference(packet.data() + packet.size() - size_t(theirs.size()),
                                      reinterpret_cast<const uchar *>(theirs.constData()), size_t(theirs.size())),
                    0))
        return 7;
    std::printf("read and pack 3840 x 2160 12 bits (numpy packs the samples in memory): ours %.2f ms, numpy %.2f ms, "
                "ratio %.2f\n",
                best * 1e3, numpySeconds * 1e3, numpySeconds / best);

    // A loopback send.
    constexpr quint32 kFrames = 20;
    auto record = Load(WriteFrames(folder, 1920, 1080, kFrames));
    if (!record)
        return 3;
    RawTools::TbxRawManager::GetInstance().AddRawInst(std::move(record));
    EmulatorLink::Prepare();
    EmulatorLink link;
    auto board = std::make_shared<EmulatorRawStream>();
    EmulatorRawStream::ServeOn(link.board, board);
    if (!link.OpenNetwork())
        return 4;
    RawTools::TbxRawSendComm &comm = RawTools::TbxRawSendComm::GetInstance();
    comm.Init();
    comm.sendMode = 0;
    QSignalSpy ends(&comm, SIGNAL(MsgSendRawFinish(bool)));
    QElapsedTimer clock;
    clock.start();
    if (!comm.StartSend(false, 1))
        return 5;
    if (!WaitUntil([&] { return ends.count() > 0; }, 120000) || !ends.at(0).at(0).toBool())
        return 6;
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    comm.Release();
    link.Close();
    RawTools::TbxRawManager::GetInstance().ClearAll();
    const double pauses = 0.05 * (kFrames + 1);
    std::printf("send of %u frames of 1920 x 1080 12 bits (%.1f frames/s; no peer: against the link's 50 ms pause per "
                "packet): ours %.1f ms, the pauses alone %.1f ms, ratio %.2f\n",
                kFrames, kFrames / seconds, seconds * 1e3, pauses * 1e3, pauses / seconds);
    return 0;
}
