#pragma once

// The stitch LUT file and the cell-size conversions shared by the entry points.

#include "stitch_tune.h"

#include <cstdint>

namespace stitchtune {

constexpr std::uint32_t kLutHeaderBytes = 100;

// Writes one stitch LUT file: the header (points per row, rows, the cell-size index twice,
// width, height, 19 zero words), then the points: with stride 0 the data size in one piece,
// else every row padded with zero words up to the stride. True only when the whole file was
// written; the file is replaced atomically, so a failure leaves no file or a partial one.
bool write_lut_file(const char *path, const stitch_lut_info *info, std::uint32_t stride);

// 0..4 give 16, 32, 64, 128, 256; any other index records the cell-size error and gives 16.
int cell_size_from_index(int index);
// 16, 32, 64, 128, 256 give 0..4; any other length records the cell-length error and gives 0.
int cell_index_from_length(int length);

} // namespace stitchtune
