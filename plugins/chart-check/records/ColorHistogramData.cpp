#include "records/ColorHistogramData.h"

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstring>

namespace {

struct Span {
    int left = 0;
    int top = 0;
    int right = 0; // exclusive
    int bottom = 0;
};

Span ClipArea(const QImage &image, const QRect &area)
{
    Span s;
    s.left = std::clamp(area.left(), 0, image.width());
    s.top = std::clamp(area.top(), 0, image.height());
    s.right = std::clamp(area.right(), s.left, image.width());
    s.bottom = std::clamp(area.bottom(), s.top, image.height());
    return s;
}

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

template <typename PixelAt>
void Count(ColorHistogramData &data, const Span &s, quint64 sums[3], PixelAt pixelAt)
{
    ChannelHistogram &all = data.block[ColorHistogramData::All];
    for (int y = s.top; y < s.bottom; ++y) {
        for (int x = s.left; x < s.right; ++x) {
            int rgb[3];
            pixelAt(x, y, rgb);
            for (int c = 0; c < 3; ++c) {
                ++all.counts[rgb[c]];
                ++data.block[ColorHistogramData::Red + c].counts[rgb[c]];
                sums[c] += static_cast<quint64>(rgb[c]);
            }
        }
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
    const Span s = ClipArea(image, area);
    quint64 sums[3] = {0, 0, 0};
    if (image.format() == QImage::Format_RGB888) {
        Count(data, s, sums, [&image](int x, int y, int rgb[3]) {
            const uchar *p = image.constScanLine(y) + 3 * x;
            rgb[0] = p[0];
            rgb[1] = p[1];
            rgb[2] = p[2];
        });
    } else {
        Count(data, s, sums, [&image](int x, int y, int rgb[3]) {
            const QRgb v = image.pixel(x, y);
            rgb[0] = qRed(v);
            rgb[1] = qGreen(v);
            rgb[2] = qBlue(v);
        });
    }
    const quint64 n = static_cast<quint64>(s.right - s.left) * static_cast<quint64>(s.bottom - s.top);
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
