#pragma once

// The blend masks that the LUT generation draws from a shape: a rectangle, a circle or an
// ellipse, each rising from 1 at its edge towards its inside.

#include "pano_lut.h"

#include <cstdint>

namespace panolut {

// Clears the width x height mask and draws the shape into it; the largest value written.
std::uint16_t draw_mask(const avs_mask_shape &shape, int width, int height, std::uint16_t *mask);

} // namespace panolut
