#pragma once

#include <QtGlobal>

namespace TbxFrame {

// The brightness histogram of one channel of a RAW region and its summaries.
struct RawHistogramS {
    static constexpr int BINS = 65536;

    quint32 bins[BINS];
    quint64 sum; // 64 bits: a large 16-bit region overflows 32
    quint32 count;
    quint32 maxValue;
    quint32 minValue;
    quint32 peakCount;
    quint32 peakValue;
    quint32 median;
    quint32 average;

    // Empty, with the smallest value at the top of the range of bits.
    void Clear(unsigned int bits);
    void Add(quint32 value);
    // Peak (the lowest of equally full bins), median and average of what was added.
    void Summarise();
};

} // namespace TbxFrame
