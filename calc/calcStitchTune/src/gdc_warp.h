#pragma once

// The software model of the GDC engine: a planar YUV 4:2:0 frame warped through a sparse mesh
// of source positions (1/16 pixel), the position of every output pixel interpolated from its
// cell's four mesh points in fixed point, the source resampled with an 8 x 6-tap filter.

#include "camera_mesh.h"

#include "alg_lib.h"

#include <cstdint>

namespace stitchtune {

constexpr int kFilterPhases = 33;
constexpr int kHorizontalTaps = 8;
constexpr int kVerticalTaps = 6;
using horizontal_filter = std::int16_t[kFilterPhases][kHorizontalTaps];
using vertical_filter = std::int16_t[kFilterPhases][kVerticalTaps];

// Phase p filters a position p / 32 pixel past a sample; rows 17..32 mirror rows 15..0.
const horizontal_filter &gdc_hfilter_table();
const vertical_filter &gdc_vfilter_table();

// Reciprocal areas of the cells: full, in the last column, in the last row, in both.
enum cell_kind { kFullCell = 0, kLastColumnCell = 1, kLastRowCell = 2, kLastCornerCell = 3 };

// How an output size is cut into cells of powers of two.
struct mesh_geometry {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t cell_width = 16;
    std::int32_t cell_height = 16;
    std::int32_t log2_cell_width = 4;
    std::int32_t log2_cell_height = 4;
    std::int32_t columns = 0; // mesh points across
    std::int32_t rows = 0;    // mesh points down
    std::int32_t last_cell_width = 16;
    std::int32_t last_cell_height = 16;
    std::uint32_t reciprocal_area[4] = {}; // 2^30 / area, by cell_kind
};

// False when a cell length is not a power of two or a size is not positive.
bool make_mesh_geometry(std::int32_t width, std::int32_t height, std::int32_t cell_width, std::int32_t cell_height,
                        mesh_geometry &geometry);

struct gdc_config {
    std::int32_t sample_bits = 8;
    std::int32_t src_width = 0;
    std::int32_t src_height = 0;
    std::int32_t out_width = 0;
    std::int32_t out_height = 0;
    std::int32_t roi_enable = 0;
    std::int32_t circle_enable = 0;
    std::int32_t circle_centre_x = 0;
    std::int32_t circle_centre_y = 0;
    std::int32_t circle_radius = 0;
    std::int32_t negative_allowed = 0;
    std::int32_t fusion_weight = 32768;
    std::int32_t position_fraction_bits = 4;
    std::int32_t coefficient_bits = 9;
    std::int32_t phase_bits = 5;
    std::int32_t horizontal_taps = kHorizontalTaps;
    std::int32_t vertical_taps = kVerticalTaps;
    const horizontal_filter *hfilter = nullptr;
    const vertical_filter *vfilter = nullptr;
    mesh_geometry geometry;
    std::int32_t interpolation_shift = 30;
    const std::int32_t *mesh = nullptr;
    std::int32_t mesh_row_stride = 0; // bytes
    std::int32_t mesh_count = 1;
};

// Fills config for warping through mesh, whose rows lie mesh_row_stride bytes apart. False
// (config unusable) for cells that are not powers of two, sizes below 1, or rows that do not
// hold the points the output needs.
bool gdc_config_from_mesh(gdc_config *config, const camera_mesh *mesh, int mesh_row_stride);

// Warps a frame of pixel format 16 (the configuration's source size) into output (its output
// size). 0, or -1 for a null pointer ("Empty lut_hw_warp_frame parameter.\n"), another size
// or format, or a plane that fails.
int lut_hw_warp_frame(const algVIDEO_FRAME_S *source, algVIDEO_FRAME_S *output, const gdc_config *config,
                      int mesh_index);

// Internals, shared with the mesh operations.
struct cell_edge {
    cell_kind kind = kFullCell;
    bool last_column = false;
    bool last_row = false;
};
cell_edge cell_edge_info(const mesh_geometry &geometry, std::int32_t x, std::int32_t y);

// The product a x b as the bits above bit 60 (high) and below it (low).
void wide_multiply(std::uint64_t a, std::uint64_t b, std::uint64_t &high, std::uint64_t &low);

struct mesh_position {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// The bilinear position at (x, y) of the cell that holds the pixel (cell_x, cell_y), from its
// four points: corners in units of 2^scale_bits, the sum times the reciprocal area shifted by
// 30 + 2 scale_bits, rounded half up on the magnitude.
mesh_position interpolate_mesh_point(const mesh_geometry &geometry, const std::int32_t *mesh, std::int64_t row_stride,
                                     std::int32_t cell_x, std::int32_t cell_y, std::int64_t x, std::int64_t y,
                                     int scale_bits);

} // namespace stitchtune
