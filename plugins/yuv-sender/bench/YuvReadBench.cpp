// Reading one 3840 x 2160 10-bit semi-planar 4:2:0 frame for the board (25 MB of 16-bit samples
// read, 12 MB packed) against a plain read of the same bytes (which does not pack). The packed frame
// is checked to hold the file's samples first (exit 1 when it does not). Run by hand.
#include "BenchCheck.h"
#include "BenchUsage.h"
#include "file/TbxYuvFile.h"
#include "OrbNumericLocale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "\n  The YUV frame read against a plain read of the same bytes."))
        return 0;
    QCoreApplication app(argc, argv);
    OrbNumericLocale::KeepC();
    constexpr quint32 width = 3840, height = 2160, frames = 4, rounds = 8;
    // Each pixel of a 4:2:0 frame carries 1.5 samples of two bytes, hence 3 bytes a pixel: 3840 *
    // 2160 * 3 = 24,883,200.
    const qint64 frameBytes = qint64(width) * height * 3;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench_3840x2160_10bits_420sp_linear.yuv"));
    {
        // The block closes the file at its end, so buffered writes are out before Open takes the
        // file's size.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        std::vector<quint16> samples(size_t(frameBytes / 2));
        // The step of 7 is odd, so the pattern runs through all 1024 ten-bit values before it
        // repeats, and neighbouring samples always differ.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = quint16((i * 7) & 0x3FF);
        for (quint32 f = 0; f < frames; ++f)
            out.write(reinterpret_cast<const char *>(samples.data()), frameBytes);
    }
    TbxYuv::TbxYuvFile file;
    bool needsOptions = true;
    // The layout comes from the file name alone; needsOptions turns false when the name parses and
    // at least one whole frame is there.
    if (!file.Open(path, needsOptions) || needsOptions)
        return 2;
    std::vector<uchar> packed(file.GetCompactFrameSize());
    std::vector<char> plain(static_cast<size_t>(frameBytes));

    // The packed lines read back as a little-endian stream of 10-bit samples.
    file.SetCurFrame(1);
    if (!file.ReadCurFrame(packed.data(), quint32(packed.size())))
        return 3;
    const size_t count = size_t(frameBytes / 2);
    // Guards the loop below: 12,441,600 samples of 10 bits need 15,552,000 bytes, and the last
    // sample reads the last two of them.
    if (packed.size() * 8 < count * 10)
        return BenchCheck("packed frame", 1, 0, "short frames") ? 0 : 7;
    std::vector<quint16> unpacked(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t bit = i * 10;
        // Ten bits starting at bit offset 0, 2, 4 or 6 always fit in two bytes. Sample 1 starts at
        // bit 10: byte 1, shifted right by 2.
        const unsigned word = unsigned(packed[bit / 8]) | unsigned(packed[bit / 8 + 1]) << 8;
        unpacked[i] = quint16((word >> (bit % 8)) & 0x3FF);
    }
    double differing = 0;
    for (size_t i = 0; i < count; ++i)
        differing = std::max(differing, std::fabs(double(unpacked[i]) - double((i * 7) & 0x3FF)));
    if (!BenchCheck("packed frame against the file's samples", differing, 0))
        return 7;

    QElapsedTimer clock;
    clock.start();
    for (quint32 r = 0; r < rounds; ++r) {
        // Eight rounds over four frames read each frame twice; the plain loop takes the same
        // frames in the same order.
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
    // The ratio is plain time over packed time, so a value below 1 means the packing read is the
    // slower one.
    std::printf("YUV frame read and pack (%zu bytes packed; the plain read of %lld bytes does not pack): ours %.1f ms, "
                "plain read %.1f ms, ratio %.2f\n",
                packed.size(), static_cast<long long>(frameBytes), packedMs, plainMs, plainMs / packedMs);
    return 0;
}
