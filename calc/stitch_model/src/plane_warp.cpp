#include "plane_warp.h"

#include "mitchell_weights.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

namespace stitchmodel {

namespace {

constexpr int kTaps = 4;
constexpr int kMinSource = 4;
constexpr int kSourceBits = 10;
constexpr int kLanes = 4;

// Four output samples at a time: each lane takes the arithmetic of one sample, in its order.
typedef float lanes_f __attribute__((vector_size(16)));
typedef int lanes_i __attribute__((vector_size(16)));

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

// The first sample of the 4 x 4 window of (ix, iy), clamped into the source, and whether no
// clamping took place.
const std::uint16_t *window_of(const std::uint16_t *source, int Ws, int Hs, int ix, int iy, std::uint8_t *present)
{
    const int kx = std::clamp(ix, 1, Ws - 3);
    const int ky = std::clamp(iy, 1, Hs - 3);
    *present = (kx == ix && ky == iy) ? 1 : 0;
    return source + std::size_t(ky - 1) * std::size_t(Ws) + std::size_t(kx - 1);
}

// One output sample (or four, lane by lane): the fraction's weights and the sum, in single
// precision from 0, rows outer and columns inner, of (wx[c] x wy[r]) x the sample.
template <class Value, class Samples>
Value window_sum(Value fx, Value fy, const Samples &sample, int shift)
{
    Value wx[kTaps], wy[kTaps];
    mitchell_taps(fx, wx[0], wx[1], wx[2], wx[3]);
    mitchell_taps(fy, wy[0], wy[1], wy[2], wy[3]);
    Value sum = Value{} + 0.0f;
    for (int r = 0; r < kTaps; ++r)
        for (int c = 0; c < kTaps; ++c)
            sum = sum + (wx[c] * wy[r]) * sample(r, c, shift);
    return sum;
}

struct sample_position {
    int ix;
    int iy;
    float fx;
    float fy;
};

sample_position position_of(const map_point &p)
{
    const int ix = floor_to_int(p.x);
    const int iy = floor_to_int(p.y);
    return {ix, iy, p.x - static_cast<float>(ix), p.y - static_cast<float>(iy)};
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
    const int shift = kSourceBits - b;
    const std::size_t stride = std::size_t(Ws);
    const std::size_t count = std::size_t(Wo) * std::size_t(Ho);
    std::size_t k = 0;
    for (; k + kLanes <= count; k += kLanes) {
        const std::uint16_t *windows[kLanes];
        lanes_f fx, fy;
        for (int lane = 0; lane < kLanes; ++lane) {
            const sample_position p = position_of(map[k + std::size_t(lane)]);
            windows[lane] = window_of(source, Ws, Hs, p.ix, p.iy, &present[k + std::size_t(lane)]);
            fx[lane] = p.fx;
            fy[lane] = p.fy;
        }
        const auto samples = [&](int r, int c, int bits) {
            const std::size_t at = std::size_t(r) * stride + std::size_t(c);
            const lanes_i values = {windows[0][at], windows[1][at], windows[2][at], windows[3][at]};
            return __builtin_convertvector(values >> bits, lanes_f);
        };
        const lanes_f sums = window_sum(fx, fy, samples, shift);
        for (int lane = 0; lane < kLanes; ++lane)
            output[k + std::size_t(lane)] = static_cast<std::int16_t>(round_clip(sums[lane], b));
    }
    for (; k < count; ++k) {
        const sample_position p = position_of(map[k]);
        const std::uint16_t *window = window_of(source, Ws, Hs, p.ix, p.iy, &present[k]);
        const auto samples = [&](int r, int c, int bits) {
            return static_cast<float>(window[std::size_t(r) * stride + std::size_t(c)] >> bits);
        };
        output[k] = static_cast<std::int16_t>(round_clip(window_sum(p.fx, p.fy, samples, shift), b));
    }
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
