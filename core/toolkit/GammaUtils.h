#pragma once

#include "TbxCoreExport.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>

// Gamma curves (1025 doubles, entry i the output at input i/1024), the board's 65-node
// segmented gamma, the DRC colour curves, the sign-magnitude 8.8 coefficient format, 3x3
// colour-space matrix inversion and the 54-byte header of 24-bit bitmap files.
namespace TUNEBENCH {

constexpr int GAMMA_CURVE_SIZE = 1025;
constexpr int GAMMA_NODE_NUM = 65;
constexpr int BITMAP_HEADER_SIZE = 54;

// Linear interpolation of the curve at x; 0 when (int)(x * 1024) lies outside 0..1024.
TBXCORE_EXPORT double GammaProcess(double x, const double *curve);
// Inverts a rising curve at 1025 fixed target levels min(4 i / 4095, 1).
TBXCORE_EXPORT void ClutCalGamma(const double *curve, double *out);
// The 65-node curve at a 14-bit input.
TBXCORE_EXPORT quint16 GetGammaValue(quint16 x, const quint16 *nodes);
// Both DRC colour curves from a strength 0..15; above 15 they stay as they are.
TBXCORE_EXPORT void DrcUpdateCspLut(quint8 strength, quint16 (&first)[GAMMA_NODE_NUM],
                                    quint16 (&second)[GAMMA_NODE_NUM]);
TBXCORE_EXPORT double U16ToDouble(quint16 v);
// n x n matrix to 8.8 sign-magnitude with every row summing to 256.
TBXCORE_EXPORT void DoubleToU16(const double *matrix, qint16 *out, int n);
// Inverse of a row-major 3x3 matrix; nothing unless both counts exceed 8.
TBXCORE_EXPORT void CscMatrixInv(const double *m, int mCount, double *inv, int invCount);
// The 54 header bytes of a bottom-up 24-bit bitmap of width x height pixels.
TBXCORE_EXPORT QByteArray BitmapHeader(int width, int height);
TBXCORE_EXPORT void BitmapheadWriteData(int width, int height, FILE *file);

} // namespace TUNEBENCH
