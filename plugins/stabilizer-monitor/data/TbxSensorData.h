#pragma once

#include "data/SensorRecord.h"

#include <QtGlobal>

#include <array>
#include <cmath>
#include <vector>

namespace TbxDIS {

struct StreamBuffer;

// Appends the sample blocks of a stream package to record (emptied first when clear is set). A
// block is N (u32), then N x, y, z, temperature (s32) and N time stamps (u64), little-endian; an
// incomplete block and a tail of 4 bytes or less are ignored.
void ParseSensorData(const unsigned char *bytes, size_t size, SensorRecord &record, bool clear);
void ParseSensorData(const StreamBuffer &buffer, SensorRecord &record, bool clear);

// Running mean of the first n values.
template <typename T>
double RunningMean(const std::vector<T> &values, size_t n)
{
    double mean = 0.0;
    for (size_t k = 1; k <= n && k <= values.size(); ++k)
        mean += (double(values[k - 1]) - mean) / double(k);
    return mean;
}

// Sample standard deviation (divisor n - 1) of values[first, end) about mean; 0 for fewer than
// two samples.
template <typename T>
double CalcStdDev(const std::vector<T> &values, double mean, size_t first, size_t end)
{
    end = qMin(end, values.size());
    if (end < first + 2)
        return 0.0;
    const double d1 = double(values[first]) - mean;
    const double d2 = double(values[first + 1]) - mean;
    double s = d1 * d1 + d2 * d2;
    for (size_t i = first + 2; i < end; ++i) {
        const double d = double(values[i]) - mean;
        s += (d * d - s) / double(i - first);
    }
    return std::sqrt(s);
}

// True for 0 or 1 values, otherwise when every value is below the next.
bool PtsIncreasing(const std::vector<quint64> &pts, size_t n);
// True when no value exceeds twice mean.
bool PtsWithinTwiceMean(const std::vector<quint64> &pts, size_t n, double mean);

// Replaces the time stamps by the intervals to their successors (unsigned, so a decrease wraps),
// the last by the first interval. False when they were not strictly increasing.
bool ConvertPts(SensorRecord &record);

// Mean and deviation of x, y, z and the pts intervals.
struct SensorStatistics {
    std::array<double, 4> mean{};
    std::array<double, 4> deviation{};
    bool intervalTooLarge = false;
};
SensorStatistics ComputeStatistics(const SensorRecord &record);

// The means of one cycle folded into the cumulative means and count.
struct CumulativeStatistics {
    std::array<double, 4> mean{};
    quint64 count = 0;
    void Add(const std::array<double, 4> &cycleMean, quint64 n);
};

// The means of x, y, z and pts as bias averages.
std::array<double, 4> BiasAverages(const SensorRecord &record);

// Integrates x, y and z minus bias, the running sum truncated to 32 bits at every step.
void Integrate(SensorRecord &record, double biasX, double biasY, double biasZ);

// The display factor of a configuration, Fsr / 2^(width - 1) / 1024 / Odr; false (factor
// kept) for width 0, 1 or above 32, or Odr 0.
bool DisplayFactor(const SensorConfig &config, double &factor);
// The configuration of sensor 0 or 1 in the 40-byte group buffer.
SensorConfig ReadConfig(const unsigned char *groupBytes, int sensor);

// The axis matrix of the six-sided calibration: row 0 the axis of column a ("down to up"),
// row 1 that of column b ("left to right"), row 2 their cross product, so the result is always a
// rotation. Columns: 0 x+, 1 x-, 2 y+, 3 y-, 4 z+, 5 z-. False (all zero) on one axis twice.
bool BuildAxisMatrix(int a, int b, std::array<std::array<int, 3>, 3> &matrix);

// Vertical range of a record's plot before the display factor: the smallest and largest of the
// x, y and z samples and the pts values / 100 (as 32-bit integers). False for an empty record.
bool PlotRange(const SensorRecord &record, double &lower, double &upper);

} // namespace TbxDIS
