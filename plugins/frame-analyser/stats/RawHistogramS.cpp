/*
 * Gathers pixel values into bins with running totals; the calls go Clear, then Add per value, then
 * Summarise once. Values of BINS or more are dropped and not counted.
 */
#include "stats/RawHistogramS.h"

#include <cstring>

namespace TbxFrame {

void RawHistogramS::Clear(unsigned int bits)
{
    std::memset(bins, 0, sizeof(bins));
    sum = 0;
    count = 0;
    maxValue = 0;
    // Starts at the largest value of that depth, 1023 for 10 bits, so that Add can only lower it;
    // shifting by 32 would be undefined.
    minValue = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    peakCount = 0;
    peakValue = 0;
    median = 0;
    average = 0;
}

void RawHistogramS::Add(quint32 value)
{
    if (value >= quint32(BINS))
        return;
    sum += value;
    minValue = value < minValue ? value : minValue;
    maxValue = value > maxValue ? value : maxValue;
    ++bins[value];
    ++count;
}

void RawHistogramS::Summarise()
{
    for (quint32 v = 0; v < quint32(BINS); ++v) {
        if (bins[v] > peakCount) {
            peakCount = bins[v];
            peakValue = v;
        }
    }
    // An even count gives the upper middle value: for 1, 2, 3, 4 half is 2 and the median 3.
    const quint32 half = count / 2;
    quint64 below = 0;
    for (quint64 v = minValue; count != 0 && v <= maxValue; ++v) {
        if (below <= half && half < below + bins[v]) {
            median = quint32(v);
            break;
        }
        below += bins[v];
    }
    average = count == 0 ? 0 : quint32(sum / count);
}

} // namespace TbxFrame
