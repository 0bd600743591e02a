/*
 * Counts the levels of an area's red, green and blue values by bands of rows, adds the bands into
 * channel and pooled histograms, and derives peak, median and mean. Compute clips the area and has
 * CountRows fill a separate set of counters for each band, so the bands share no counters while
 * they run in parallel. Finish needs the completed totals and therefore runs after the merge.
 */
#include "records/ColorHistogramData.h"

#include "records/PixelArea.h"
#include "records/RowBands.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstring>
#include <vector>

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
        // With a threshold of 5, 3 values at level 10 and 4 at level 20, the running count goes
        // from 3 to 7 at level 20, which becomes the median.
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

namespace {

// Red, green and blue counts of some rows of an area, in two sets that alternate by pixel so
// that neighbouring pixels of one level do not wait on each other's increments.
struct ChannelCounts {
    quint32 counts[2][3][256];

    ChannelCounts() { std::memset(counts, 0, sizeof(counts)); }

    void AddRgb888(const uchar *p, int count)
    {
        int x = 0;
        for (; x + 1 < count; x += 2, p += 6) {
            ++counts[0][0][p[0]];
            ++counts[0][1][p[1]];
            ++counts[0][2][p[2]];
            ++counts[1][0][p[3]];
            ++counts[1][1][p[4]];
            ++counts[1][2][p[5]];
        }
        // An odd count leaves one pixel over, which goes into the first set.
        if (x < count) {
            ++counts[0][0][p[0]];
            ++counts[0][1][p[1]];
            ++counts[0][2][p[2]];
        }
    }
};

ChannelCounts CountRows(const QImage &image, const PixelArea &pixels, int first, int last)
{
    ChannelCounts counts;
    // Packed rows use both counter sets, other formats just the first; the merge in Compute adds
    // both, so the totals do not depend on the format.
    pixels.ForRows(
        image, first, last, [&counts](const uchar *rgb, int count) { counts.AddRgb888(rgb, count); },
        [&counts](int r, int g, int b) {
            ++counts.counts[0][0][r];
            ++counts.counts[0][1][g];
            ++counts.counts[0][2][b];
        });
    return counts;
}

} // namespace

ColorHistogramData ColorHistogramData::Compute(const QImage &image, const QRect &area)
{
    ColorHistogramData data;
    const PixelArea pixels(image, area);
    const std::vector<ChannelCounts> bands = MapRowBands<ChannelCounts>(
        pixels.top, pixels.bottom, pixels.right - pixels.left,
        [&](int first, int last) { return CountRows(image, pixels, first, last); });
    quint64 sums[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        quint32 *channel = data.block[Red + c].counts;
        for (const ChannelCounts &band : bands)
            for (int level = 0; level < 256; ++level)
                channel[level] += band.counts[0][c][level] + band.counts[1][c][level];
        for (int level = 0; level < 256; ++level) {
            // The pooled block receives three values per pixel, which is why its median threshold
            // is half of 3 * n: for 5 pixels it is 7, against 2 for a single channel.
            data.block[All].counts[level] += channel[level];
            sums[c] += static_cast<quint64>(level) * channel[level];
        }
    }
    const quint64 n = static_cast<quint64>(pixels.PixelCount());
    // Only the stored count is capped at 32 bits; medians and means use the full n.
    data.pixelCount = static_cast<quint32>(std::min<quint64>(n, 0xFFFFFFFFu));
    Finish(data.block[All], (3 * n) >> 1);
    for (int c = 0; c < 3; ++c)
        Finish(data.block[Red + c], n >> 1);
    // An empty area keeps the zero means set by Clear instead of dividing by zero.
    if (n != 0) {
        data.block[All].mean = static_cast<float>(static_cast<double>(sums[0] + sums[1] + sums[2]) / (3.0 * n));
        for (int c = 0; c < 3; ++c)
            data.block[Red + c].mean = static_cast<float>(static_cast<double>(sums[c]) / n);
    }
    return data;
}
