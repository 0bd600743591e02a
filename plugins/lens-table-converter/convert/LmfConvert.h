#pragma once

#include <QtGlobal>

namespace TbxLmf {

// The input of LmfConvert.
struct LmfConvertCfg {
    int tableType = 0;        // 0 distortion, 1 lens mapping curve (image height per angle)
    quint32 count = 0;        // values in each list
    double fov = 180.0;       // lens field of view in degrees
    const double *angles = nullptr;
    const double *mapping = nullptr;
};

constexpr int LMF_TABLE_SIZE = 128;
constexpr quint32 LMF_MIN_VALUES = 10;
constexpr quint32 LMF_MAX_VALUES = 2000;

// The board's lens mapping table: the lens curve every 1.40625 degrees of incident angle, scaled
// so that the value at half the field of view is 1024, saturated to 0..65535. 0 on success, -1
// for unusable input (field of view outside [90, 360), missing lists, a count outside 10..2000,
// or a curve that is not finite and positive at half the field of view or not finite at a
// sample angle); out is left as it was then. curveUnusable, when given, tells the last case.
int LmfConvert(const LmfConvertCfg &cfg, quint16 out[LMF_TABLE_SIZE], bool *curveUnusable = nullptr);

// The curve (X, Y) of n >= 2 samples at x: linear within the first segment that holds x, else
// along the last segment.
double LmfInterpolate(double x, const double *X, const double *Y, quint32 n);

} // namespace TbxLmf
