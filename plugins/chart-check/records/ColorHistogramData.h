#pragma once

#include <QtGlobal>

class QImage;
class QRect;

// Histogram of one channel (or of the three channels pooled) over 8-bit levels.
struct ChannelHistogram {
    quint32 counts[256];
    quint32 peakCount;
    quint32 peakLevel;  // first level with the peak count
    qint32 medianLevel; // -1 when no level reaches the threshold
    float mean;
};

// The RGB histograms of an analysis area: all channels pooled, red, green, blue.
struct ColorHistogramData {
    enum Block { All = 0, Red = 1, Green = 2, Blue = 3, BlockCount = 4 };

    ChannelHistogram block[BlockCount];
    quint32 pixelCount;

    ColorHistogramData() { Clear(); }
    void Clear();

    // The histograms of the image's pixels in area (left, top, right, bottom; right and bottom
    // exclusive), the channels read by value whatever the pixel format. The area is clipped to
    // the image; the pixel count is that of the clipped area.
    static ColorHistogramData Compute(const QImage &image, const QRect &area);
};
