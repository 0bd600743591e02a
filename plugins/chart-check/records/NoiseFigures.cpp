/*
 * Turns the channel sums of an area into decibel figures. SumRows gathers one ChannelSums per band
 * of rows, Compute merges them and works out the deviation from the integer totals, so the number
 * of bands does not affect the result.
 */
#include "records/NoiseFigures.h"

#include "records/ChannelSums.h"
#include "records/PixelArea.h"
#include "records/RowBands.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The sums of the pixels of rows first ... last - 1 of the area.
ChannelSums SumRows(const QImage &image, const PixelArea &pixels, int first, int last)
{
    ChannelSums sums;
    pixels.ForRows(
        image, first, last, [&sums](const uchar *rgb, int count) { sums.AddRgb888(rgb, count); },
        [&sums](int r, int g, int b) { sums.Add(r, g, b); });
    return sums;
}

} // namespace

NoiseFigures NoiseFigures::Compute(const QImage &image, const QRect &area)
{
    NoiseFigures figures;
    const PixelArea pixels(image, area);
    const qint64 n = pixels.PixelCount();
    // An empty area returns the default zeros and avoids dividing by n below.
    if (n == 0)
        return figures;

    ChannelSums sums;
    const std::vector<ChannelSums> bands = MapRowBands<ChannelSums>(
        pixels.top, pixels.bottom, pixels.right - pixels.left,
        [&](int first, int last) { return SumRows(image, pixels, first, last); });
    for (const ChannelSums &band : bands)
        sums.Merge(band);
    for (int c = 0; c < 4; ++c) {
        // Deviations from the mean truncated to a whole level: sum (v - m)^2 over the pixels,
        // an exact integer.
        const qint64 mean = sums.sum[c] / n;
        // For values 10 and 11 the mean is 10 and this gives 221 - 420 + 200 = 1, so sigma is the
        // root of 0.5 and the figure about 51.14 dB.
        const qint64 squares = sums.squares[c] - 2 * mean * sums.sum[c] + n * mean * mean;
        const double sigma = std::sqrt(static_cast<double>(squares) / static_cast<double>(n));
        figures.db[c] = sigma == 0.0 ? 0.0f : static_cast<float>(-20.0 * std::log10(sigma / 255.0));
    }
    return figures;
}

QString NoiseFigures::Text() const
{
    return QStringLiteral("R: %1    G: %2    B: %3    Y: %4")
        .arg(db[0], 0, 'f', 3)
        .arg(db[1], 0, 'f', 3)
        .arg(db[2], 0, 'f', 3)
        .arg(db[3], 0, 'f', 3);
}
