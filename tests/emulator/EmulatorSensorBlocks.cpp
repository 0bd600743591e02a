/*
 * Synthesises the samples of a motionless camera's motion sensor and serialises them for
 * streaming. Make computes the noise-free reading in sensor axes, adds noise and stamps the times;
 * Gyro and Acc only choose the sensor. Package cuts the samples into blocks and has Block lay out
 * each one. No state is kept between calls, so the capture number alone carries the time stamps
 * forward.
 */
#include "EmulatorSensorBlocks.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

void AppendLe32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void AppendLe64(QByteArray &bytes, quint64 value)
{
    char raw[8];
    qToLittleEndian(value, raw);
    bytes.append(raw, 8);
}

// Expands along the first row in integers, so the result is exact and can be compared with 1.
int Determinant(const EmulatorSensorBlocks::Matrix &m)
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

} // namespace

EmulatorSensorSamples EmulatorSensorBlocks::Make(const Settings &settings, quint32 capture, quint32 intervalMs,
                                                 int sensor)
{
    // An interval of 50 ms at 1000 samples a second gives 50 samples. A rate of 0 gives none, and
    // the step below then merely avoids a division by zero.
    const quint32 n = quint32(quint64(intervalMs) * settings.odr / 1000);
    const quint64 step = settings.odr ? 1000000ull / settings.odr : 1000;
    // Every capture is one interval of the same length; the stamps go on from the one before.
    const quint64 start = 1000000ull + quint64(capture) * n * step;
    // Camera vector: gravity on the up axis, the rate about the left-right axis.
    const std::array<double, 3> camera =
        sensor == 0 ? std::array<double, 3>{{0.0, settings.rate, 0.0}} : std::array<double, 3>{{settings.gravity, 0.0, 0.0}};
    // sensor = transpose(mounting) x camera.
    std::array<double, 3> truth{};
    for (int s = 0; s < 3; ++s) {
        // The camera axis is the row index and the sensor axis the column, which applies the
        // transpose. For a signed permutation the transpose is also the inverse.
        for (int c = 0; c < 3; ++c)
            truth[size_t(s)] += settings.mounting[size_t(c)][size_t(s)] * camera[size_t(c)];
        if (sensor == 0)
            truth[size_t(s)] += settings.bias[size_t(s)];
    }
    // The seed depends only on the settings, the capture and the sensor, so a repeated call
    // returns the same samples.
    std::mt19937 random(settings.seed * 7919u + capture * 31u + quint32(sensor));
    // A normal distribution needs a positive deviation; the 1.0 is a placeholder that is never
    // drawn from when noise is off.
    std::normal_distribution<double> noise(0.0, settings.noise > 0 ? settings.noise : 1.0);
    EmulatorSensorSamples samples;
    for (quint32 i = 0; i < n; ++i) {
        std::vector<qint32> *axes[3] = {&samples.x, &samples.y, &samples.z};
        for (int a = 0; a < 3; ++a) {
            const double value = truth[size_t(a)] + (settings.noise > 0 ? noise(random) : 0.0);
            axes[a]->push_back(qint32(std::lround(value)));
        }
        samples.temperature.push_back(settings.temperature);
        samples.pts.push_back(start + quint64(i) * step);
    }
    return samples;
}

EmulatorSensorSamples EmulatorSensorBlocks::Gyro(const Settings &settings, quint32 capture, quint32 intervalMs)
{
    return Make(settings, capture, intervalMs, 0);
}

EmulatorSensorSamples EmulatorSensorBlocks::Acc(const Settings &settings, quint32 capture, quint32 intervalMs)
{
    return Make(settings, capture, intervalMs, 1);
}

// Writes the count, then each axis and the temperature as a whole column of 32-bit values, then
// the 64-bit stamps. Fifty samples take 4 + 4 * 200 + 8 * 50 = 1204 bytes. The vectors must all be
// as long as x, since Count looks at x alone.
QByteArray EmulatorSensorBlocks::Block(const EmulatorSensorSamples &samples)
{
    QByteArray bytes;
    const size_t n = samples.Count();
    AppendLe32(bytes, quint32(n));
    for (const std::vector<qint32> *axis : {&samples.x, &samples.y, &samples.z, &samples.temperature}) {
        for (size_t i = 0; i < n; ++i)
            AppendLe32(bytes, quint32(axis->at(i)));
    }
    for (size_t i = 0; i < n; ++i)
        AppendLe64(bytes, samples.pts.at(i));
    return bytes;
}

QByteArray EmulatorSensorBlocks::Package(const EmulatorSensorSamples &samples, quint32 blockSamples)
{
    QByteArray bytes;
    // At least one sample a block, or the loop would never advance. 120 samples in blocks of 50
    // become 50, 50 and 20; no samples give an empty package.
    const size_t per = std::max<quint32>(blockSamples, 1);
    for (size_t first = 0; first < samples.Count(); first += per) {
        const size_t last = std::min(samples.Count(), first + per);
        EmulatorSensorSamples part;
        part.x.assign(samples.x.begin() + qptrdiff(first), samples.x.begin() + qptrdiff(last));
        part.y.assign(samples.y.begin() + qptrdiff(first), samples.y.begin() + qptrdiff(last));
        part.z.assign(samples.z.begin() + qptrdiff(first), samples.z.begin() + qptrdiff(last));
        part.temperature.assign(samples.temperature.begin() + qptrdiff(first),
                                samples.temperature.begin() + qptrdiff(last));
        part.pts.assign(samples.pts.begin() + qptrdiff(first), samples.pts.begin() + qptrdiff(last));
        bytes += Block(part);
    }
    return bytes;
}

QList<EmulatorSensorBlocks::Matrix> EmulatorSensorBlocks::ProperMountings()
{
    QList<Matrix> mountings;
    // Must start sorted, because next_permutation stops after the last ordering. The 6 orderings
    // times 8 sign patterns give 48 matrices, half of them with determinant +1.
    std::array<int, 3> perm{{0, 1, 2}};
    do {
        for (int signs = 0; signs < 8; ++signs) {
            Matrix m{};
            for (int r = 0; r < 3; ++r)
                m[size_t(r)][size_t(perm[size_t(r)])] = (signs >> r) & 1 ? -1 : 1;
            if (Determinant(m) == 1)
                mountings << m;
        }
    } while (std::next_permutation(perm.begin(), perm.end()));
    return mountings;
}
