#pragma once

// The masked pyramid of the stitching model: halving one weighted frame with a 5-tap kernel
// chosen by the presence of its taps (luma holes filled from farther rows and columns so that
// luma and chroma presence stay consistent), the pyramid expansion of one plane and the
// Laplacian pyramid built from them. Integer-exact. The frame operations work row by row in
// bands on the calculation libraries' pool; their results do not depend on the number of threads.

#include "model_status.h"
#include "stitch_frame.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace stitchmodel {

using masked_kernel = std::array<std::uint32_t, 5>; // taps -2, -1, 0, +1, +2

// Weighted frames by [level][camera].
using weighted_levels = std::vector<std::vector<stitch_weighted_frame>>;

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
// height / 2): the rows pass, then the columns pass, of every output row at a time.
// internal_error, quoting the condition, when the output size is wrong or the luma and chroma
// presence disagree; std::bad_alloc (after "memory allocation failed!\n") when the row
// buffers cannot be allocated.
model_status reduce_level(const stitch_weighted_frame &frame, int bit_depth, stitch_weighted_frame *output_frame);

// The 2a x 2n pyramid expansion of an a x n plane: zero first row and column and zero last
// two rows and columns. std::bad_alloc (after the message) for the row buffers.
void expand_plane(const std::uint16_t *plane, int a, int n, std::uint16_t *output);
// Row R (0 .. 2n - 1) of that expansion into output (2a samples); row holds a samples of
// working space.
void expand_row(const std::uint16_t *plane, int a, int n, int R, std::uint16_t *row, std::uint16_t *output);

// The Laplacian level of Gaussian level G and the expansion of the next one (none at the top),
// allocated into L: differences kept to 16 bits below the top, plain samples at the top; where
// G is absent, the samples become 0 (512 at the top) and alpha 0. internal_error when next is
// not half of G with even sizes.
model_status laplacian_level(const stitch_weighted_frame &G, const stitch_weighted_frame *next, stitch_weighted_frame &L);

// The Laplacian pyramid [level][camera] of levels levels of the cameras' frames (taken over:
// each Gaussian level is freed once both Laplacian levels that need it exist).
model_status laplacian_pyramid(std::vector<stitch_weighted_frame> frames, int levels, int bit_depth,
                               weighted_levels &laplacian);

// Whether the loops over lanes of samples run (the SSE2 path, the vector types' code on this
// processor) or every sample goes through the scalar code after them (TUNEBENCH_SIMD=scalar);
// both give the same samples.
bool vector_lanes();

// Lanes of samples loaded from and stored to memory of any alignment.
template <class Lanes, class T> Lanes load_lanes(const T *values)
{
    Lanes lanes;
    std::memcpy(&lanes, values, sizeof lanes);
    return lanes;
}

template <class T, class Lanes> void store_lanes(T *values, const Lanes &lanes)
{
    std::memcpy(values, &lanes, sizeof lanes);
}

// Runs rows(first, last) over bands of [0, count) on the calculation libraries' pool, on as
// many threads as cv::setNumThreads allows, bands of at least min_band rows; the calling thread
// alone when there are too few rows or one thread. A
// std::bad_alloc of a band is raised again on the calling thread.
void for_row_bands(int count, int min_band, const std::function<void(int, int)> &rows);

} // namespace stitchmodel
