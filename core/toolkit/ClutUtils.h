#pragma once

#include "TbxCoreExport.h"
#include "toolkit/ColorTypes.h"

#include <QVector>

// The board's colour LUT (17 x 17 x 17 nodes of signed 10-bit corrections) on the
// hue-saturation disc.
namespace TUNEBENCH {

using ClutNodeTable = QVector<QVector<QVector<zxHSV_COORDINATE>>>;

// Unpacks a LUT of 5508 packed words and maps every node of the grid through it: table
// [brightness node][saturation node][hue node] = (hue, saturation, lightness offset). 0 on
// success, -1 when the working memory cannot be obtained (the table is then untouched).
TBXCORE_EXPORT int ClutLut2Hsv(const quint32 *packedLut, const HSVCalibGrid &grid, ClutNodeTable &table);
// Maps one pixel on the 12-bit scale through a node table of ClutLut2Hsv; out on the same
// scale as doubles (value x 4095 + 0.5, at most 4095).
TBXCORE_EXPORT void MapRgbPixelCubic(const rgb *in, rgb *out, const QVector<QVector<QVector<hsv>>> &table,
                                     HSVCalibGrid *grid);

} // namespace TUNEBENCH
