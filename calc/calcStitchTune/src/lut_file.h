#pragma once

// The stitch LUT and mesh files and the cell-size conversions shared by the entry points.

#include "stitch_tune.h"

#include <cstdint>
#include <string>

namespace stitchtune {

constexpr std::uint32_t kLutHeaderBytes = 100;
// File names, absolute ones included, stay below this many characters.
constexpr std::size_t kPathLimit = 255;

// The six leading words of both files; 19 zero words follow them.
struct point_file_header {
    std::uint32_t points_per_row = 0;
    std::uint32_t rows = 0;
    std::uint32_t cell_index_x = 0;
    std::uint32_t cell_index_y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The absolute form of path into absolute; false when path or its absolute form reaches
// kPathLimit characters.
bool absolute_file_name(const char *path, std::string &absolute);

// Writes one stitch LUT file: the header (points per row, rows, the cell-size index twice,
// width, height, 19 zero words), then the points: with stride 0 the data size in one piece,
// else every row padded with zero words up to the stride. True only when the whole file was
// written; the file is replaced atomically, so a failure leaves no file or a partial one.
bool write_lut_file(const char *path, const stitch_lut_info *info, std::uint32_t stride);

// Writes a mesh file to an absolute path: the header, then rows x points per row points without
// padding. True only when the whole file was written (replaced atomically as above).
bool write_mesh_file(const std::string &absolute, const point_file_header &header, const std::int32_t *points);

// 0..4 give 16, 32, 64, 128, 256; any other index records the cell-size error and gives 16.
int cell_size_from_index(int index);
// 16, 32, 64, 128, 256 give 0..4; any other length records the cell-length error and gives 0.
int cell_index_from_length(int length);

} // namespace stitchtune
