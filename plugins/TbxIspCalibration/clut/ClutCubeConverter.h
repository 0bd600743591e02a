#pragma once

#include "clut_lut_print.h"

#include <QtGlobal>

// Turns a 64-point RGB cube (64 x 64 x 64 samples of red, green and blue, 12-bit, sample
// (r * 64 + g) * 64 + b, cell n at the level G(n): 0, 66, 131, ..., 4031, 4095) into the
// 17-node LUT record: every node (levels L(n) = min(256 n, 4095)) passes through the ISP
// gamma curve, the cube is interpolated tetrahedrally there, the result goes back through
// the inverse curve, and the change against the node's level divided by 8 (-512..511) is
// stored; the gains become 512. Each cube offset steps along its own colour's axis, and a
// position lies in the last cell whose level does not exceed it.
namespace ClutCubeConverter {

constexpr int CubeSide = 64;
constexpr int CubeSamples = CubeSide * CubeSide * CubeSide;
constexpr int CubeValues = CubeSamples * 3;

// The level of cube cell n (0..63).
int CellLevel(int n);
// The cell whose level is the largest at or below position (0..4095).
int CellOf(int position);
// The level of LUT node n (0..16).
int NodeLevel(int n);

// cube holds CubeValues values; gamma and inverse 1025 entries each.
void Convert(const qint16 *cube, const double *gamma, const double *inverse, clut_calibrate_17v1 &lut);

} // namespace ClutCubeConverter
