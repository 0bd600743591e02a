#include "records/ColorHistogramData.h"

#include "records/PixelArea.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstring>

namespace {

// Peak (first of equal maxima) and median (first level whose running count reaches threshold).
void Finish(ChannelHistogram &h, quint64 threshold)
{
    h.peakCount = 0;
    h.peakLevel = 0;
    h.medianLevel = -1;
    quint64 before = 0;
    for (int level = 0; level < 256; ++level) {
        const quint32 count = h.counts[level];
        if (count > h.peakCount) {
            h.peakCount = count;
            h.peakLevel = static_cast<quint32>(level);
        }
        const quint64 after = before + count;
        if (h.medianLevel < 0 && before <= threshold && after >= threshold)
            h.medianLevel = level;
        before = after;
    }
}

} // namespace

void ColorHistogramData::Clear()
{
    std::memset(block, 0, sizeof(block));
    pixelCount = 0;
}

ColorHistogramData ColorHistogramData::Compute(const QImage &image, const QRect &area)
{
    ColorHistogramData data;
    const PixelArea pixels(image, area);
    quint64 sums[3] = {0, 0, 0};
    quint32 *all = data.block[All].counts;
    quint32 *red = data.block[Red].counts;
    quint32 *green = data.block[Green].counts;
    quint32 *blue = data.block[Blue].counts;
    pixels.ForEach(image, [&](int r, int g, int b) {
        ++all[r];
        ++all[g];
        ++all[b];
        ++red[r];
        ++green[g];
        ++blue[b];
        sums[0] += static_cast<quint64>(r);
        sums[1] += static_cast<quint64>(g);
        sums[2] += static_cast<quint64>(b);
    });
    const quint64 n = static_cast<quint64>(pixels.PixelCount());
    data.pixelCount = static_cast<quint32>(std::min<quint64>(n, 0xFFFFFFFFu));
    Finish(data.block[All], (3 * n) >> 1);
    for (int c = 0; c < 3; ++c)
        Finish(data.block[Red + c], n >> 1);
    if (n != 0) {
        data.block[All].mean = static_cast<float>(static_cast<double>(sums[0] + sums[1] + sums[2]) / (3.0 * n));
        for (int c = 0; c < 3; ++c)
            data.block[Red + c].mean = static_cast<float>(static_cast<double>(sums[c]) / n);
    }
    return data;
}
