/*
 * Builds a curve from the input samples, reads it by linear interpolation at 128 even angles and
 * scales the values. They wait in a local array until all are finite, so a failure leaves the
 * caller's table alone.
 */
#include "convert/LmfConvert.h"

#include <cmath>
#include <new>
#include <vector>

namespace TbxLmf {

namespace {

constexpr double SAMPLE_STEP_DEGREES = 1.40625;
constexpr double UNIT_AT_HALF_FOV = 1024.0;

quint16 Saturated(double value)
{
    const double truncated = std::trunc(value);
    // The negated test also sends NaN to 0.
    if (!(truncated > 0.0))
        return 0;
    return truncated >= 65535.0 ? quint16(65535) : quint16(truncated);
}

} // namespace

double LmfInterpolate(double x, const double *X, const double *Y, quint32 n)
{
    for (quint32 i = 0; i + 1 < n; ++i) {
        if (X[i] <= x && x < X[i + 1])
            return Y[i] + (Y[i + 1] - Y[i]) * (x - X[i]) / (X[i + 1] - X[i]);
    }
    // An x below X[0] comes here too: for X {0, 1, 2} and Y {0, 1, 4}, -1 gives 4 + 3 * (-3) / 1 =
    // -5.
    const quint32 last = n - 1;
    return Y[last] + (Y[last] - Y[last - 1]) * (x - X[last]) / (X[last] - X[last - 1]);
}

int LmfConvert(const LmfConvertCfg &cfg, quint16 out[LMF_TABLE_SIZE], bool *curveUnusable)
{
    if (curveUnusable)
        *curveUnusable = false;
    // Written as a negated range so that a NaN field of view is refused.
    if (!(cfg.fov >= 90.0 && cfg.fov < 360.0) || !cfg.angles || !cfg.mapping || cfg.count < LMF_MIN_VALUES
        || cfg.count > LMF_MAX_VALUES)
        return -1;
    std::vector<double> curve;
    try {
        curve.assign(cfg.count, 0.0);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    // Another table type leaves the curve at zero, which fails the test of half.
    for (quint32 i = 0; i < cfg.count; ++i) {
        if (cfg.tableType == 0)
            curve[i] = (1.0 - cfg.mapping[i]) * double(i);
        else if (cfg.tableType == 1)
            curve[i] = cfg.mapping[i];
    }
    // Equal last angles divide by zero: the curve is then infinite or NaN.
    const double half = LmfInterpolate(cfg.fov / 2.0, cfg.angles, curve.data(), cfg.count);
    double values[LMF_TABLE_SIZE];
    bool usable = std::isfinite(half) && half > 0.0;
    for (int i = 0; usable && i < LMF_TABLE_SIZE; ++i) {
        values[i] =
            LmfInterpolate(i * SAMPLE_STEP_DEGREES, cfg.angles, curve.data(), cfg.count) * UNIT_AT_HALF_FOV / half;
        usable = std::isfinite(values[i]);
    }
    if (!usable) {
        if (curveUnusable)
            *curveUnusable = true;
        return -1;
    }
    for (int i = 0; i < LMF_TABLE_SIZE; ++i)
        out[i] = Saturated(values[i] + 0.5);
    return 0;
}

} // namespace TbxLmf
