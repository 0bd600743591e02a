#pragma once

// The cube of sample directions around the rig and the packing of its projection into the
// stitching hardware's LUT words and layout.

#include "cal.h"

#include <cstdint>
#include <vector>

namespace panolut {

constexpr int kGridSize = 256;
constexpr int kFaces = 6;
constexpr std::size_t kLutWords = 524288;

// The samples of grid index i (0..255) on a face of size samples (253 or 129): (i - 128) / h
// with h = (size - 1) / 2, so that 128 - h .. 128 + h span -1..+1.
double grid_coordinate(int i, int size);

// Six faces of 256 sets of 256 directions: face 0 (1, t(c), t(r)), 1 (-1, t(c), t(r)), 2 (t(c),
// 1, t(r)), 3 (t(c), -1, t(r)), 4 (t(c), t(r), 1), 5 (t(c), t(r), -1); set r holds row r.
std::vector<stitchcommon::point_block> cube_grid(int size);

// The word of a source position (pixels) and a weight 0..1023: x and y clamped to
// -8192..8191, in 1/8192 pixel rounded half up (toward zero after adding the half), 27 bits
// each at bits 37 and 10, the weight below.
std::uint64_t lut_word(double x, double y, std::uint32_t weight);

// The weight of a source position: 0 outside the image (positions truncated toward zero) or
// for a maximum of 0, else the mask sample scaled to 1023 at the maximum, rounded.
std::uint32_t mask_weight(const std::uint16_t *samples, std::uint16_t maximum, double x, double y, int width,
                          int height);

// The index of the word of grid row r, column c of face f in a camera's buffer.
std::size_t lut_index(int face, int row, int column);

} // namespace panolut
