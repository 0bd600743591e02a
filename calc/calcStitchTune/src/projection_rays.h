#pragma once

// The output projection's check and its world directions: one direction per output pixel (or
// per node of a coarser grid), evaluated in 32-bit floats from the fixed-point transform.

#include "projection_geometry.h"

#include "stitch_tune.h"

#include <cstdint>
#include <vector>

namespace stitchcommon {

// The working values taken from the fixed-point transform.
struct ray_setup {
    int mode = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t dx = 0;
    std::uint32_t dy = 0;
    float step_x = 0.0f;
    float step_y = 0.0f;
    float cx = 0.0f;
    float cy = 0.0f;
    float m[9] = {};
};

struct axis_entry {
    float first = 0.0f;  // a0 (columns) or R (rows)
    float second = 0.0f; // a1 (columns) or Q (rows)
};

// The fixed-point transform of a projection block (identity start, no mirrors).
projection_transform projection_block_transform(const stitch_projection_cfg &cfg);
ray_setup make_ray_setup(const stitch_projection_cfg &cfg, const projection_transform &transform);

// Table entries of count nodes at the positions origin + k x spacing (output pixels).
std::vector<axis_entry> column_table(const ray_setup &setup, int count, float spacing, float origin);
std::vector<axis_entry> row_table(const ray_setup &setup, int count, float spacing, float origin);
// The directions of one row (x, y, z per column entry) into out, normalised for the
// rectilinear and cylindrical modes.
void row_directions(const ray_setup &setup, const std::vector<axis_entry> &columns, const axis_entry &row,
                    float *out);
// The same rays unnormalised, for the rotation m (row-major) and the projection mode.
void row_rays(const float *m, int mode, const std::vector<axis_entry> &columns, const axis_entry &row, float *out);

// Axis tables of a grid of nodes spacing pixels apart, whose centre lies at origin: node t has
// s = (float(spacing t) - origin) x scale. Angle entries are (sin, cos) of s x 2^-13 x pi, plane
// entries (s / (2^k x 8192) limited to +-2 / 2^e, 2^-k).
std::vector<axis_entry> make_angle_table(int count, int spacing, float origin, float scale);
std::vector<axis_entry> make_plane_table(int count, int spacing, float origin, float scale, int k, int e);
// Whether the centre lies at least twice the focal length from the start or the end of an
// axis of size pixels (which halves the plane tables' scale).
bool centre_far_from_edge(float centre, std::int32_t size, std::int64_t focal);

// 0, or -1 with the reason in the last-error text.
int check_projection_cfg(const stitch_projection_cfg &cfg);
// DstWidth x DstHeight directions (3 floats each, row by row) into rays. 0; 4 for an invalid
// block or centre (reason in the last-error text); 6 when the working memory cannot be had.
// The buffer is untouched unless the result is 0.
int generate_projection_rays(const stitch_projection_cfg &cfg, float *rays);

} // namespace stitchcommon
