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

// Turns Gaussian level G into its Laplacian level with the expansion of the next one (none at
// the top), in place: differences kept to 16 bits below the top, plain samples at the top;
// where G is absent, the samples become 0 (512 at the top) and alpha 0. internal_error when
// next is not half of G with even sizes.
model_status laplacian_level(stitch_weighted_frame &G, const stitch_weighted_frame *next);

// The Laplacian pyramid [level][camera] of levels levels of the cameras' frames (taken over:
// each Gaussian level becomes its Laplacian level once the next one exists).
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

// The lane types of the vector paths.
typedef std::uint8_t u8x16 __attribute__((vector_size(16)));
typedef std::uint16_t u16x8 __attribute__((vector_size(16)));
typedef std::uint32_t u32x4 __attribute__((vector_size(16)));
typedef std::int32_t i32x4 __attribute__((vector_size(16)));
typedef float f32x4 __attribute__((vector_size(16)));

// Samples 0 .. 3 and 4 .. 7 of eight widened to 32 bits, unsigned.
inline u32x4 widened_low(const u16x8 &samples)
{
    return u32x4(__builtin_shuffle(samples, u16x8{}, u16x8{0, 8, 1, 9, 2, 10, 3, 11}));
}
inline u32x4 widened_high(const u16x8 &samples)
{
    return u32x4(__builtin_shuffle(samples, u16x8{}, u16x8{4, 12, 5, 13, 6, 14, 7, 15}));
}

// The same of samples read as signed 16-bit values.
inline i32x4 signed_low(const u16x8 &samples)
{
    return i32x4(__builtin_shuffle(u16x8{}, samples, u16x8{0, 8, 1, 9, 2, 10, 3, 11})) >> 16;
}
inline i32x4 signed_high(const u16x8 &samples)
{
    return i32x4(__builtin_shuffle(u16x8{}, samples, u16x8{4, 12, 5, 13, 6, 14, 7, 15})) >> 16;
}

// Eight 32-bit values below 2^16, four in each half, narrowed to 16 bits.
inline u16x8 narrowed(const u32x4 &low, const u32x4 &high)
{
    return __builtin_shuffle(u16x8(low), u16x8(high), u16x8{0, 2, 4, 6, 8, 10, 12, 14});
}

// Eight bytes widened to 16 bits.
inline u16x8 widened_bytes(const std::uint8_t *bytes)
{
    typedef std::uint64_t u64x2 __attribute__((vector_size(16)));
    const u8x16 lanes = u8x16(u64x2{load_lanes<std::uint64_t>(bytes), 0});
    return u16x8(__builtin_shuffle(lanes, u8x16{}, u8x16{0, 16, 1, 16, 2, 16, 3, 16, 4, 16, 5, 16, 6, 16, 7, 16}));
}

// Runs rows(first, last) over bands of [0, count) on the calculation libraries' pool, on as
// many threads as cv::setNumThreads allows, bands of at least min_band rows; the calling thread
// alone when there are too few rows or one thread. A
// std::bad_alloc of a band is raised again on the calling thread.
void for_row_bands(int count, int min_band, const std::function<void(int, int)> &rows);

} // namespace stitchmodel
