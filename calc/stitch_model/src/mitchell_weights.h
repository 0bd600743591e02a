#pragma once

// The bicubic kernel of the model's warp: Mitchell-Netravali with B = C = 1/3, evaluated in
// single precision in a fixed order of operations.

namespace stitchmodel {

// For every position (r, j) of a rows x columns grid of (x, y) pairs, the four weights of the
// fraction t = positions[(r x columns + j) x 2 + component] (0 <= t < 1) into
// weights[(r x columns + j) x 4 + 0..3]: the taps one before, at, one after and two after
// the base sample.
void mitchell_weights(const float *positions, int columns, int rows, int component, float *weights);

} // namespace stitchmodel
