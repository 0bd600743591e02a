/*
 * Turns stream packages into sample arrays per sensor and derives statistics, running sums and a
 * plot range from them. ParseSensorData fills a record; ConvertPts then rewrites its time stamps
 * in place, so it has to run once, after the last append and before ComputeStatistics. Integrate
 * overwrites the samples too, so means and biases of the raw values must be taken before it.
 */
#include "data/TbxSensorData.h"

#include "agent/StreamBuffer.h"
#include "util/TbxWholeNumber.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace TbxDIS {

size_t SensorRecord::Count() const
{
    return std::min({x.size(), y.size(), z.size(), temperature.size(), pts.size()});
}

void SensorRecord::Clear()
{
    x.clear();
    y.clear();
    z.clear();
    temperature.clear();
    pts.clear();
}

namespace {

void AppendS32(std::vector<qint32> &to, const unsigned char *from, quint32 n)
{
    for (quint32 i = 0; i < n; ++i)
        to.push_back(qFromLittleEndian<qint32>(from + 4 * size_t(i)));
}

} // namespace

void ParseSensorData(const unsigned char *bytes, size_t size, SensorRecord &record, bool clear)
{
    // Emptied before the null check, so a null package with clear set still leaves an empty
    // record.
    if (clear)
        record.Clear();
    if (!bytes)
        return;
    size_t remaining = size;
    const unsigned char *at = bytes;
    while (remaining > 4) {
        const quint32 n = qFromLittleEndian<quint32>(at);
        // Computed in 64 bits, because a count near 2^32 would wrap a 32-bit size and pass the
        // check below. One sample takes 4 * 4 + 8 = 24 bytes, so 10000 samples make a block of
        // 240004.
        const quint64 block = 4 + 24 * quint64(n);
        if (block > remaining)
            break;
        const unsigned char *samples = at + 4;
        AppendS32(record.x, samples, n);
        AppendS32(record.y, samples + 4 * size_t(n), n);
        AppendS32(record.z, samples + 8 * size_t(n), n);
        AppendS32(record.temperature, samples + 12 * size_t(n), n);
        const unsigned char *pts = samples + 16 * size_t(n);
        for (quint32 i = 0; i < n; ++i)
            record.pts.push_back(qFromLittleEndian<quint64>(pts + 8 * size_t(i)));
        at += block;
        remaining -= size_t(block);
    }
}

void ParseSensorData(const StreamBuffer &buffer, SensorRecord &record, bool clear)
{
    // A negative used count becomes 0; cast straight to size_t it would turn into a huge size.
    ParseSensorData(buffer.data.get(), size_t(std::max(buffer.used, 0)), record, clear);
}

bool PtsIncreasing(const std::vector<quint64> &pts, size_t n)
{
    n = std::min(n, pts.size());
    for (size_t i = 0; i + 1 < n; ++i) {
        if (pts[i] >= pts[i + 1])
            return false;
    }
    return true;
}

bool PtsWithinTwiceMean(const std::vector<quint64> &pts, size_t n, double mean)
{
    n = std::min(n, pts.size());
    for (size_t i = 0; i < n; ++i) {
        if (double(pts[i]) > 2.0 * mean)
            return false;
    }
    return true;
}

bool ConvertPts(SensorRecord &record)
{
    const size_t n = record.Count();
    // Checked first, because the loop overwrites the stamps. Going upwards, pts[i + 1] is still a
    // stamp when it is read: 1000, 3000, 6000 becomes 2000, 3000, 2000. A single sample keeps its
    // stamp.
    const bool increasing = PtsIncreasing(record.pts, n);
    if (n > 1) {
        for (size_t i = 0; i + 1 < n; ++i)
            record.pts[i] = record.pts[i + 1] - record.pts[i];
        record.pts[n - 1] = record.pts[0];
    }
    return increasing;
}

SensorStatistics ComputeStatistics(const SensorRecord &record)
{
    const size_t n = record.Count();
    SensorStatistics stats;
    stats.mean = {RunningMean(record.x, n), RunningMean(record.y, n), RunningMean(record.z, n),
                  RunningMean(record.pts, n)};
    stats.deviation = {CalcStdDev(record.x, stats.mean[0], 0, n), CalcStdDev(record.y, stats.mean[1], 0, n),
                       CalcStdDev(record.z, stats.mean[2], 0, n), CalcStdDev(record.pts, stats.mean[3], 0, n)};
    stats.intervalTooLarge = !PtsWithinTwiceMean(record.pts, n, stats.mean[3]);
    return stats;
}

void CumulativeStatistics::Add(const std::array<double, 4> &cycleMean, quint64 n)
{
    // Also avoids 0 / 0 while count is still 0.
    if (n == 0)
        return;
    // Weighted by sample count: a mean of 10 over 100 samples and a cycle mean of 20 over 300 give
    // 10 + 10 * 300 / 400 = 17.5. count grows after the loop, which needs the old value.
    for (size_t c = 0; c < mean.size(); ++c)
        mean[c] += (cycleMean[c] - mean[c]) * double(n) / double(count + n);
    count += n;
}

std::array<double, 4> BiasAverages(const SensorRecord &record)
{
    const size_t n = record.Count();
    return {RunningMean(record.x, n), RunningMean(record.y, n), RunningMean(record.z, n), RunningMean(record.pts, n)};
}

namespace {

void IntegrateAxis(std::vector<qint32> &samples, size_t n, double bias)
{
    qint32 sum = 0;
    for (size_t i = 0; i < n; ++i) {
        // The fraction is dropped at each step, not carried on: samples 10, 10 with bias 0.5 give
        // 9, then 18 from 18.5.
        sum = TbxWholeNumber::Trunc(double(samples[i]) - bias + double(sum));
        samples[i] = sum;
    }
}

} // namespace

void Integrate(SensorRecord &record, double biasX, double biasY, double biasZ)
{
    const size_t n = record.Count();
    IntegrateAxis(record.x, n, biasX);
    IntegrateAxis(record.y, n, biasY);
    IntegrateAxis(record.z, n, biasZ);
}

bool DisplayFactor(const SensorConfig &config, double &factor)
{
    if (config.dataWidth <= 1 || config.dataWidth > 32 || config.odr == 0)
        return false;
    // Width 16, fsr 2000 and odr 1000 give 2000 / 32768 / 1024 / 1000, about 5.96e-8.
    factor = double(config.fsr) / std::ldexp(1.0, int(config.dataWidth) - 1) / 1024.0 / double(config.odr);
    return true;
}

SensorConfig ReadConfig(const unsigned char *groupBytes, int sensor)
{
    const unsigned char *at = groupBytes + 20 * sensor;
    SensorConfig config;
    config.odr = qFromLittleEndian<quint32>(at);
    config.fsr = qFromLittleEndian<quint32>(at + 4);
    config.dataWidth = at[8];
    return config;
}

bool BuildAxisMatrix(int a, int b, std::array<std::array<int, 3>, 3> &matrix)
{
    for (auto &row : matrix)
        row.fill(0);
    if (a < 0 || a > 5 || b < 0 || b > 5)
        return false;
    const int axisA = a / 2;
    const int axisB = b / 2;
    if (axisA == axisB)
        return false;
    // The axis numbers add up to 3, so this is the remaining one. For a = 4 (z+) and b = 1 (x-) it
    // is 1 (y); (0 - 2 + 3) % 3 = 1 is cyclic, so row 2 gets 1 * -1 * 1 = -1 there.
    const int axisC = 3 - axisA - axisB;
    const int signA = a % 2 == 0 ? 1 : -1;
    const int signB = b % 2 == 0 ? 1 : -1;
    matrix[0][axisA] = signA;
    matrix[1][axisB] = signB;
    // Row 2 = row 0 x row 1: +1 when (A, B, C) is a cyclic order of (x, y, z).
    const bool cyclic = (axisB - axisA + 3) % 3 == 1;
    matrix[2][axisC] = signA * signB * (cyclic ? 1 : -1);
    return true;
}

bool PlotRange(const SensorRecord &record, double &lower, double &upper)
{
    const size_t n = record.Count();
    if (n == 0)
        return false;
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 high = std::numeric_limits<qint64>::min();
    const auto take = [&](qint64 v) {
        low = std::min(low, v);
        high = std::max(high, v);
    };
    for (size_t i = 0; i < n; ++i) {
        take(record.x[i]);
        take(record.y[i]);
        take(record.z[i]);
    }
    // The range holds at least one value here, as n = 0 has returned, so both iterators can be
    // read. The division is whole: an interval of 1050 counts as 10.
    const auto [ptsLow, ptsHigh] = std::minmax_element(record.pts.begin(), record.pts.begin() + qptrdiff(n));
    take(qint32(*ptsLow) / 100);
    take(qint32(*ptsHigh) / 100);
    lower = double(low);
    upper = double(high);
    return true;
}

} // namespace TbxDIS
