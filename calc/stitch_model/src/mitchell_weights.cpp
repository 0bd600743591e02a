/*
 * Computes the four Mitchell taps of one coordinate, x or y, at each position of a grid.
 */
#include "mitchell_weights.h"

#include <cstddef>

namespace stitchmodel {


void mitchell_weights(const float *positions, int columns, int rows, int component, float *weights)
{
    for (int r = 0; r < rows; ++r)
        for (int j = 0; j < columns; ++j) {
            // Widened to size_t before multiplying, so the product cannot overflow int on a large
            // grid.
            const std::size_t at = std::size_t(r) * std::size_t(columns) + std::size_t(j);
            float *w = weights + at * 4;
            mitchell_taps(positions[at * 2 + std::size_t(component)], w[0], w[1], w[2], w[3]);
        }
}

} // namespace stitchmodel
