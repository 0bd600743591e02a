#pragma once

#include <QtGlobal>

// Sums and sums of squares of the red, green, blue and luma values of pixels, luma being
// 0.299 R + 0.587 G + 0.114 B in single precision truncated to a whole level. Exact integers, so
// partial sums of any split of the pixels add up to the same totals.
struct ChannelSums {
    qint64 sum[4] = {0, 0, 0, 0};
    qint64 squares[4] = {0, 0, 0, 0};

    void Add(int r, int g, int b);
    // count pixels of R, G, B bytes from rgb on.
    void AddRgb888(const uchar *rgb, int count);
    void Merge(const ChannelSums &other);
};
