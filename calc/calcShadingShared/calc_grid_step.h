#pragma once

/* Symmetric mesh steps of one frame side, shared by the shading and black-level libraries.
 * The source is compiled into every library that uses it (CMake object library
 * calcGridStep) and stays hidden there. */

#include <stdint.h>

namespace calcgrid {

constexpr int kMaxGridNodes = 65;
/* The longest frame side of the libraries that use the steps. */
constexpr int32_t kLongestSide = 16384;

/* Fills out[0..nodes-1] with the steps between neighbouring nodes of a side of `length`
 * pixels: out[0] = 0 and out[m] = out[nodes - m] = step m - 1 for m = 1..(nodes - 1) / 2.
 * Each half of the side holds (length / 2) / 2 units, shared evenly (rounded half up);
 * an excess is taken from the outermost steps, a shortfall given to the innermost.
 * Returns 0, or -1 for a null output, a length outside 0..kLongestSide, a node count that is
 * even or outside 3..kMaxGridNodes, or steps that would not fit 16 bits. */
int calc_grid_step(int32_t length, uint16_t nodes, int16_t *out);

} // namespace calcgrid
