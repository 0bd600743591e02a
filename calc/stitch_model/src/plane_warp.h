#pragma once

// The bicubic warp of one camera plane into the output geometry along a coordinate map, with a
// presence flag per output sample: 1 when the whole 4 x 4 window lay inside the source.

#include "cube_transform.h"
#include "model_status.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stitchmodel {

// The value rounded half away from zero and clipped to 0 .. 2^bits - 1 (0 for NaN).
int round_clip(double value, int bits);

// Resamples the Ws x Hs source (10-bit samples) along the Wo x Ho map into b-bit output samples
// and presence flags. internal_error (nothing written) for a source below 4 x 4 or b outside
// 1..10. Works without temporaries: the weights and sums of each sample stay in registers.
// Large outputs are split into bands of rows on the calculation libraries' pool, on as many
// threads as cv::setNumThreads allows; each sample depends on its map point alone, so the result
// is the same on any number.
model_status warp_plane(const std::uint16_t *source, int Ws, int Hs, const map_point *map, std::int16_t *output,
                        std::uint8_t *present, int b, int Wo, int Ho);

// A zeroed presence plane of count samples; prints "memory allocation failed !" before the
// allocation failure goes on to the caller.
std::vector<std::uint8_t> presence_plane(std::size_t count);

} // namespace stitchmodel
