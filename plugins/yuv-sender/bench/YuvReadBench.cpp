// Reading one 3840 x 2160 10-bit semi-planar 4:2:0 frame for the board (25 MB of 16-bit samples
// read, 12 MB packed) against a plain read of the same bytes. Run by hand.
#include "BenchUsage.h"
#include "file/TbxYuvFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "\n  The YUV frame read against a plain read of the same bytes."))
        return 0;
    QCoreApplication app(argc, argv);
    constexpr quint32 width = 3840, height = 2160, frames = 4, rounds = 8;
    const qint64 frameBytes = qint64(width) * height * 3;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench_3840x2160_10bits_420sp_linear.yuv"));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        std::vector<quint16> samples(size_t(frameBytes / 2));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = quint16((i * 7) & 0x3FF);
        for (quint32 f = 0; f < frames; ++f)
            out.write(reinterpret_cast<const char *>(samples.data()), frameBytes);
    }
    TbxYuv::TbxYuvFile file;
    bool needsOptions = true;
    if (!file.Open(path, needsOptions) || needsOptions)
        return 2;
    std::vector<uchar> packed(file.GetCompactFrameSize());
    std::vector<char> plain(static_cast<size_t>(frameBytes));

    QElapsedTimer clock;
    clock.start();
    for (quint32 r = 0; r < rounds; ++r) {
        file.SetCurFrame(r % frames);
        if (!file.ReadCurFrame(packed.data(), quint32(packed.size())))
            return 3;
    }
    const double packedMs = double(clock.nsecsElapsed()) / 1e6 / rounds;

    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return 4;
    clock.restart();
    for (quint32 r = 0; r < rounds; ++r) {
        in.seek(qint64(r % frames) * frameBytes);
        if (in.read(plain.data(), frameBytes) != frameBytes)
            return 5;
    }
    const double plainMs = double(clock.nsecsElapsed()) / 1e6 / rounds;
    std::printf("ReadCurFrame %.1f ms (%zu bytes packed), plain read %.1f ms (%lld bytes): ratio %.2f\n", packedMs,
                packed.size(), plainMs, static_cast<long long>(frameBytes), plainMs / packedMs);
    return 0;
}
