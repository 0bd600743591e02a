#pragma once

// The masked pyramid of the stitching model: halving one weighted frame with a 5-tap kernel
// chosen by the presence of its taps (luma holes filled from farther rows and columns so that
// luma and chroma presence stay consistent), and the pyramid expansion of one plane.
// Integer-exact.

#include "model_status.h"
#include "stitch_frame.h"

#include <array>
#include <cstdint>

namespace stitchmodel {

using masked_kernel = std::array<std::uint32_t, 5>; // taps -2, -1, 0, +1, +2

// The kernel of the presence pattern P (tap -2 the bit 16 ... tap +2 the bit 1); each one
// sums to 16 except that of P = 0.
const masked_kernel &masked_kernel_of(unsigned pattern);

// x / 256 rounded to nearest, ties to the even result.
constexpr std::uint32_t round_div256(std::uint32_t x)
{
    return (x & 0x100u) ? (x + 128u) >> 8 : (x + 127u) >> 8;
}

// Halves the height: output width x ceil(height / 2), 16 times the filtered values, with a
// presence flag per output sample.
void reduce_rows(const std::uint16_t *plane, const std::uint8_t *present, int width, int height,
                 std::uint32_t *output, std::uint8_t *output_present, bool fill);
// Halves the width: output ceil(width / 2) x height, 16 times the filtered input.
void reduce_columns(const std::uint32_t *plane, const std::uint8_t *present, int width, int height,
                    std::uint32_t *output, std::uint8_t *output_present, bool fill);

// Writes the half-size level of frame (planes allocated by the caller at width / 2 x
// height / 2). internal_error, quoting the condition, when the output size is wrong or the
// luma and chroma presence disagree; std::bad_alloc (after "memory allocation failed!\n") when
// the temporaries cannot be allocated.
model_status reduce_level(const stitch_weighted_frame &frame, int bit_depth, stitch_weighted_frame *output_frame);

// The 2a x 2n pyramid expansion of an a x n plane: zero first row and column and zero last
// two rows and columns. std::bad_alloc (after the message) for the intermediate.
void expand_plane(const std::uint16_t *plane, int a, int n, std::uint16_t *output);

} // namespace stitchmodel
