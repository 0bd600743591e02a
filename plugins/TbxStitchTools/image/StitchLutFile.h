#pragma once

#include "shell/TbxStitchConstants.h"

#include "stitch_tune.h"

#include <QString>

#include <cstdint>
#include <vector>

// The reader of a stitch LUT file: a header of 25 little-endian words (points per row, rows, the
// cell-size index twice, transform width and height) and from byte 100 the rows at the stride of
// the transform width. The header is bounded by the file before anything is allocated, and a
// header that describes no LUT (no rows, an unknown cell size, a width or height outside 1 to
// 8192, points that do not cover the width) is refused naming the file and the word.
class StitchLutFile
{
public:
    // Widest and highest transform a LUT may describe: a camera image.
    static constexpr std::uint32_t kMaxWidth = TbxStitch::kMostCameraSide;
    // Cells of 16, 32, 64, 128 or 256 pixels.
    static constexpr std::uint32_t kMaxCellSizeIndex = 4;
    static constexpr qint64 kHeaderBytes = 100;

    // On success info describes the file (its data pointing into rows) and rows hold it; on
    // failure both are unchanged and error holds the reason (a read that ends short without an
    // end of file or a read error leaves error unchanged).
    static bool Read(const QString &path, stitch_lut_info &info, std::vector<std::int32_t> &rows, QString &error);
};
