#include "plane_warp.h"

#include "mitchell_weights.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

namespace stitchmodel {

namespace {

constexpr int kTaps = 4;
constexpr int kMinSource = 4;
constexpr int kSourceBits = 10;

// floor(value) as an int, saturated; NaN gives the lowest int (clamped later, so absent).
int floor_to_int(float value)
{
    const double f = std::floor(static_cast<double>(value));
    if (!(f >= double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (f > double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(f);
}

// The temporaries of one output row.
struct row_work {
    std::vector<int> base;         // ix, iy per sample
    std::vector<float> fraction;   // fx, fy per sample
    std::vector<float> horizontal; // 4 weights per sample
    std::vector<float> vertical;

    explicit row_work(int width)
    try : base(std::size_t(width) * 2), fraction(std::size_t(width) * 2), horizontal(std::size_t(width) * kTaps),
          vertical(std::size_t(width) * kTaps) {
    } catch (const std::bad_alloc &) {
        std::printf("memory allocation failed !\n");
        std::fflush(stdout);
        throw;
    }
};

float window_sum(const std::uint16_t *source, int Ws, int kx, int ky, const float *wx, const float *wy, int shift)
{
    float sum = 0.0f;
    for (int r = 0; r < kTaps; ++r) {
        const std::uint16_t *row = source + std::size_t(ky - 1 + r) * std::size_t(Ws) + std::size_t(kx - 1);
        for (int c = 0; c < kTaps; ++c)
            sum += (wx[c] * wy[r]) * static_cast<float>(row[c] >> shift);
    }
    return sum;
}

} // namespace

int round_clip(double value, int bits)
{
    const double high = std::ldexp(1.0, bits) - 1.0;
    const double rounded = std::round(value);
    if (!(rounded > 0.0))
        return 0;
    return rounded > high ? static_cast<int>(high) : static_cast<int>(rounded);
}

model_status warp_plane(const std::uint16_t *source, int Ws, int Hs, const map_point *map, std::int16_t *output,
                        std::uint8_t *present, int b, int Wo, int Ho)
{
    STITCH_MODEL_REQUIRE(source != nullptr && map != nullptr && output != nullptr && present != nullptr);
    STITCH_MODEL_REQUIRE(Ws >= kMinSource && Hs >= kMinSource);
    STITCH_MODEL_REQUIRE(b >= 1 && b <= kSourceBits);
    STITCH_MODEL_REQUIRE(Wo >= 0 && Ho >= 0);
    const int shift = kSourceBits - b;
    row_work work(Wo);
    for (int y = 0; y < Ho; ++y) {
        const std::size_t row = std::size_t(y) * std::size_t(Wo);
        for (int x = 0; x < Wo; ++x) {
            const map_point &p = map[row + std::size_t(x)];
            const int ix = floor_to_int(p.x);
            const int iy = floor_to_int(p.y);
            work.base[std::size_t(x) * 2] = ix;
            work.base[std::size_t(x) * 2 + 1] = iy;
            work.fraction[std::size_t(x) * 2] = p.x - static_cast<float>(ix);
            work.fraction[std::size_t(x) * 2 + 1] = p.y - static_cast<float>(iy);
        }
        mitchell_weights(work.fraction.data(), Wo, 1, 0, work.horizontal.data());
        mitchell_weights(work.fraction.data(), Wo, 1, 1, work.vertical.data());
        for (int x = 0; x < Wo; ++x) {
            const int ix = work.base[std::size_t(x) * 2];
            const int iy = work.base[std::size_t(x) * 2 + 1];
            const int kx = std::clamp(ix, 1, Ws - 3);
            const int ky = std::clamp(iy, 1, Hs - 3);
            const float sum = window_sum(source, Ws, kx, ky, work.horizontal.data() + std::size_t(x) * kTaps,
                                         work.vertical.data() + std::size_t(x) * kTaps, shift);
            output[row + std::size_t(x)] = static_cast<std::int16_t>(round_clip(sum, b));
            present[row + std::size_t(x)] = (kx == ix && ky == iy) ? 1 : 0;
        }
    }
    return model_status::ok;
}

} // namespace stitchmodel
