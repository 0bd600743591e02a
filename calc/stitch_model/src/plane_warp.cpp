#include "plane_warp.h"

#include "mitchell_weights.h"
#include "tb_parallel.h"
#include "tb_simd.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stitchmodel {

namespace {

constexpr int kTaps = 4;
constexpr int kMinSource = 4;
constexpr int kSourceBits = 10;
// Samples of one band of rows at least; smaller warps run on the calling thread.
constexpr std::size_t kBandSamples = std::size_t(1) << 15;

struct warp_source {
    const std::uint16_t *samples;
    int Ws;
    int Hs;
    int shift; // 10 - b
    int b;
    bool interior_test; // whether Ws - 2 and Hs - 2 are exact floats
};

// floor(value) as an int, saturated; NaN gives the lowest int (clamped later, so absent).
int floor_to_int(float value)
{
    const double d = static_cast<double>(value);
    if (!(d >= double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (d >= 2147483648.0)
        return std::numeric_limits<int>::max();
    const int truncated = static_cast<int>(d);
    return double(truncated) > d ? truncated - 1 : truncated;
}

// One output sample: the window of (floor x, floor y) clamped into the source, the weights of
// the fractions and the sum, in single precision from 0, rows outer and columns inner, of
// (wx[c] x wy[r]) x the sample.
void warp_sample(const warp_source &s, const map_point &p, std::int16_t *output, std::uint8_t *present)
{
    const int ix = floor_to_int(p.x);
    const int iy = floor_to_int(p.y);
    const int kx = std::clamp(ix, 1, s.Ws - 3);
    const int ky = std::clamp(iy, 1, s.Hs - 3);
    *present = (kx == ix && ky == iy) ? 1 : 0;
    const std::uint16_t *window = s.samples + std::size_t(ky - 1) * std::size_t(s.Ws) + std::size_t(kx - 1);
    float wx[kTaps], wy[kTaps];
    mitchell_taps(p.x - static_cast<float>(ix), wx[0], wx[1], wx[2], wx[3]);
    mitchell_taps(p.y - static_cast<float>(iy), wy[0], wy[1], wy[2], wy[3]);
    float sum = 0.0f;
    for (int r = 0; r < kTaps; ++r, window += s.Ws)
        for (int c = 0; c < kTaps; ++c)
            sum = sum + (wx[c] * wy[r]) * static_cast<float>(window[c] >> s.shift);
    *output = static_cast<std::int16_t>(round_clip(sum, s.b));
}

#if defined(__SSE2__)

constexpr int kLanes = 4;

// The helpers of the eight-sample step, inlined so that its vectors stay in registers.
#define WARP_INLINE inline __attribute__((always_inline))

WARP_INLINE __m128i select_lanes(__m128i mask, __m128i when_set, __m128i otherwise)
{
    return _mm_or_si128(_mm_and_si128(mask, when_set), _mm_andnot_si128(mask, otherwise));
}

// floor_to_int lane by lane: the truncation, one less where it lies above a value within the
// int range, the highest int from 2^31 on (the truncation of NaN and of values below the range
// is already the lowest int).
WARP_INLINE __m128i floor_lanes(__m128 v)
{
    const __m128i truncated = _mm_cvttps_epi32(v);
    const __m128 above = _mm_and_ps(_mm_cmpgt_ps(_mm_cvtepi32_ps(truncated), v),
                                    _mm_cmpgt_ps(v, _mm_set1_ps(-2147483648.0f)));
    const __m128i floored = _mm_add_epi32(truncated, _mm_castps_si128(above));
    const __m128i high = _mm_castps_si128(_mm_cmpge_ps(v, _mm_set1_ps(2147483648.0f)));
    return select_lanes(high, _mm_set1_epi32(std::numeric_limits<int>::max()), floored);
}

WARP_INLINE __m128i clamp_lanes(__m128i v, __m128i low, __m128i high)
{
    const __m128i raised = select_lanes(_mm_cmplt_epi32(v, low), low, v);
    return select_lanes(_mm_cmpgt_epi32(raised, high), high, raised);
}

// round_clip of single-precision sums: 0 below 0.5 (and for NaN), else the sum clipped to
// 0 .. 2^b - 1 plus 1/2, truncated. Up to 2^22 the float sum plus 1/2 is exact or rounds within
// its integer, so the truncation is the rounding half away from zero.
WARP_INLINE __m128i round_clip_lanes(__m128 sum, int b)
{
    const __m128 within = _mm_min_ps(_mm_max_ps(sum, _mm_setzero_ps()), _mm_set1_ps(float((1 << b) - 1)));
    const __m128i rounded = _mm_cvttps_epi32(_mm_add_ps(within, _mm_set1_ps(0.5f)));
    return _mm_and_si128(rounded, _mm_castps_si128(_mm_cmpge_ps(sum, _mm_set1_ps(0.5f))));
}

// Four output samples, each lane with the arithmetic of warp_sample in its order: their
// weights and clamped windows. The windows lie inside the source, so each window row is one
// 8-byte load.
struct lane_group {
    __m128 x;
    __m128 y;
    __m128 wx[kTaps];
    __m128 wy[kTaps];
    const std::uint16_t *window[kLanes];
};

WARP_INLINE void load_positions(const map_point *map, lane_group &g)
{
    const __m128 first = _mm_loadu_ps(&map[0].x);
    const __m128 second = _mm_loadu_ps(&map[2].x);
    g.x = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
    g.y = _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
}

// Whether every lane's window lies inside the source: 1 <= x < Ws - 2 and 1 <= y < Hs - 2,
// false for NaN. The bounds are exact floats (sources up to 2^24 samples a side).
WARP_INLINE __m128 interior_lanes(const warp_source &s, const lane_group &g)
{
    const __m128 one = _mm_set1_ps(1.0f);
    return _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(g.x, one), _mm_cmplt_ps(g.x, _mm_set1_ps(float(s.Ws - 2)))),
                      _mm_and_ps(_mm_cmpge_ps(g.y, one), _mm_cmplt_ps(g.y, _mm_set1_ps(float(s.Hs - 2)))));
}

WARP_INLINE void prepare_lanes(const warp_source &s, lane_group &g, __m128i ix, __m128i iy, __m128i kx, __m128i ky)
{
    mitchell_taps(_mm_sub_ps(g.x, _mm_cvtepi32_ps(ix)), g.wx[0], g.wx[1], g.wx[2], g.wx[3]);
    mitchell_taps(_mm_sub_ps(g.y, _mm_cvtepi32_ps(iy)), g.wy[0], g.wy[1], g.wy[2], g.wy[3]);
    alignas(16) int columns[kLanes], rows[kLanes];
    _mm_store_si128(reinterpret_cast<__m128i *>(columns), kx);
    _mm_store_si128(reinterpret_cast<__m128i *>(rows), ky);
    for (int lane = 0; lane < kLanes; ++lane)
        g.window[lane] = s.samples + std::size_t(rows[lane] - 1) * std::size_t(s.Ws) + std::size_t(columns[lane] - 1);
}

// Inside the source the truncation of the positive positions is their floor, nothing is
// clamped and every sample is present.
WARP_INLINE void prepare_interior(const warp_source &s, lane_group &g)
{
    const __m128i ix = _mm_cvttps_epi32(g.x);
    const __m128i iy = _mm_cvttps_epi32(g.y);
    prepare_lanes(s, g, ix, iy, ix, iy);
}

WARP_INLINE void prepare_border(const warp_source &s, lane_group &g, std::uint8_t *present)
{
    const __m128i ix = floor_lanes(g.x);
    const __m128i iy = floor_lanes(g.y);
    const __m128i one = _mm_set1_epi32(1);
    const __m128i kx = clamp_lanes(ix, one, _mm_set1_epi32(s.Ws - 3));
    const __m128i ky = clamp_lanes(iy, one, _mm_set1_epi32(s.Hs - 3));
    const __m128i inside = _mm_and_si128(_mm_cmpeq_epi32(kx, ix), _mm_cmpeq_epi32(ky, iy));
    const __m128i flags = _mm_and_si128(inside, one);
    const int packed_flags = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(flags, flags), flags));
    __builtin_memcpy(present, &packed_flags, kLanes);
    prepare_lanes(s, g, ix, iy, kx, ky);
}

// sum + (wx[c] x wy[r]) x the sample for the columns c = 0..3 of window row r (at samples
// from the windows' starts), the four lanes' rows transposed into one vector per column.
WARP_INLINE __m128 add_row(__m128 sum, const lane_group &g, int r, std::size_t at, __m128i shift)
{
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(g.window[0] + at));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(g.window[1] + at));
    const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(g.window[2] + at));
    const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(g.window[3] + at));
    const __m128i ab = _mm_unpacklo_epi16(a, b);
    const __m128i cd = _mm_unpacklo_epi16(c, d);
    const __m128i taps01 = _mm_srl_epi16(_mm_unpacklo_epi32(ab, cd), shift);
    const __m128i taps23 = _mm_srl_epi16(_mm_unpackhi_epi32(ab, cd), shift);
    const __m128i zero = _mm_setzero_si128();
    const __m128 wyr = g.wy[r];
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(g.wx[0], wyr), _mm_cvtepi32_ps(_mm_unpacklo_epi16(taps01, zero))));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(g.wx[1], wyr), _mm_cvtepi32_ps(_mm_unpackhi_epi16(taps01, zero))));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(g.wx[2], wyr), _mm_cvtepi32_ps(_mm_unpacklo_epi16(taps23, zero))));
    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_mul_ps(g.wx[3], wyr), _mm_cvtepi32_ps(_mm_unpackhi_epi16(taps23, zero))));
    return sum;
}

WARP_INLINE void store_lanes(__m128 sum, int b, std::int16_t *output)
{
    const __m128i values = round_clip_lanes(sum, b);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(output), _mm_packs_epi32(values, values));
}

// Eight output samples as two groups of four, whose sums run side by side.
void warp_eight(const warp_source &s, const map_point *map, std::int16_t *output, std::uint8_t *present)
{
    lane_group low, high;
    load_positions(map, low);
    load_positions(map + kLanes, high);
    if (s.interior_test && _mm_movemask_ps(_mm_and_ps(interior_lanes(s, low), interior_lanes(s, high))) == 0xF) {
        prepare_interior(s, low);
        prepare_interior(s, high);
        std::memset(present, 1, 2 * kLanes);
    } else {
        prepare_border(s, low, present);
        prepare_border(s, high, present + kLanes);
    }
    const std::size_t stride = std::size_t(s.Ws);
    const __m128i shift = _mm_cvtsi32_si128(s.shift);
    __m128 low_sum = _mm_setzero_ps(), high_sum = _mm_setzero_ps();
    for (int r = 0; r < kTaps; ++r) {
        low_sum = add_row(low_sum, low, r, std::size_t(r) * stride, shift);
        high_sum = add_row(high_sum, high, r, std::size_t(r) * stride, shift);
    }
    store_lanes(low_sum, s.b, output);
    store_lanes(high_sum, s.b, output + kLanes);
}

#endif

// Samples first .. last - 1 of the flattened output.
void warp_range(const warp_source &s, const map_point *map, std::int16_t *output, std::uint8_t *present,
                std::size_t first, std::size_t last)
{
    std::size_t k = first;
#if defined(__SSE2__)
    static const bool sse2 = tb_simd::Pick({tb_simd::Path::Scalar, tb_simd::Path::Sse2}) == tb_simd::Path::Sse2;
    for (; sse2 && k + 2 * kLanes <= last; k += 2 * kLanes)
        warp_eight(s, map + k, output + k, present + k);
#endif
    for (; k < last; ++k)
        warp_sample(s, map[k], output + k, present + k);
}

} // namespace

int round_clip(double value, int bits)
{
    // For value >= 0.5 (below 2^52) value + 0.5 is exact or rounds within its integer, so its
    // truncation is the rounding half away from zero.
    if (!(value >= 0.5))
        return 0;
    const double high = double((std::int64_t(1) << std::clamp(bits, 0, 30)) - 1);
    if (value >= high + 0.5)
        return static_cast<int>(high);
    return static_cast<int>(value + 0.5);
}

model_status warp_plane(const std::uint16_t *source, int Ws, int Hs, const map_point *map, std::int16_t *output,
                        std::uint8_t *present, int b, int Wo, int Ho)
{
    STITCH_MODEL_REQUIRE(source != nullptr && map != nullptr && output != nullptr && present != nullptr);
    STITCH_MODEL_REQUIRE(Ws >= kMinSource && Hs >= kMinSource);
    STITCH_MODEL_REQUIRE(b >= 1 && b <= kSourceBits);
    STITCH_MODEL_REQUIRE(Wo >= 0 && Ho >= 0);
    constexpr int kExactFloats = 1 << 24;
    const warp_source s{source, Ws, Hs, kSourceBits - b, b, Ws <= kExactFloats && Hs <= kExactFloats};
    const std::size_t width = std::size_t(Wo);
    const std::size_t count = width * std::size_t(Ho);
    // Every sample depends on its map point alone: bands of rows give the same samples on any
    // number of threads.
    const int bands = int(std::min<std::size_t>(std::size_t(Ho), count / kBandSamples));
    const int threads = cv::getNumThreads();
    if (bands < 2 || threads < 2) {
        warp_range(s, map, output, present, 0, count);
        return model_status::ok;
    }
    tb_parallel::ParallelFor(
        bands, 1,
        [&](std::int32_t begin, std::int32_t end) {
            const std::size_t first = std::size_t(Ho) * std::size_t(begin) / std::size_t(bands);
            const std::size_t last = std::size_t(Ho) * std::size_t(end) / std::size_t(bands);
            warp_range(s, map, output, present, first * width, last * width);
        },
        threads);
    return model_status::ok;
}

std::vector<std::uint8_t> presence_plane(std::size_t count)
{
    try {
        return std::vector<std::uint8_t>(count);
    } catch (const std::bad_alloc &) {
        std::printf("memory allocation failed !\n");
        std::fflush(stdout);
        throw;
    }
}

} // namespace stitchmodel
