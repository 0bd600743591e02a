#include "masked_pyramid.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <new>
#include <vector>

namespace stitchmodel {

namespace {

constexpr std::array<masked_kernel, 32> kMaskedKernels = {{
    {0, 0, 0, 0, 0},  {0, 0, 0, 0, 16}, {0, 0, 0, 16, 0}, {0, 0, 0, 16, 0},  // 0 .. 3
    {0, 0, 16, 0, 0}, {0, 0, 16, 0, 0}, {0, 0, 16, 0, 0}, {0, 0, 16, 0, 0},  // 4 .. 7
    {0, 16, 0, 0, 0}, {0, 11, 0, 0, 5}, {0, 8, 0, 8, 0},  {0, 8, 0, 8, 0},   // 8 .. 11
    {0, 0, 16, 0, 0}, {0, 6, 7, 0, 3},  {0, 6, 4, 6, 0},  {0, 6, 5, 4, 1},   // 12 .. 15
    {16, 0, 0, 0, 0}, {8, 0, 0, 0, 8},  {5, 0, 0, 11, 0}, {6, 0, 0, 9, 1},   // 16 .. 19
    {0, 0, 16, 0, 0}, {3, 0, 10, 0, 3}, {3, 0, 7, 6, 0},  {3, 0, 8, 4, 1},   // 20 .. 23
    {0, 16, 0, 0, 0}, {1, 9, 0, 0, 6},  {0, 8, 0, 8, 0},  {1, 7, 0, 7, 1},   // 24 .. 27
    {0, 0, 16, 0, 0}, {1, 4, 8, 0, 3},  {1, 4, 5, 6, 0},  {1, 4, 6, 4, 1},   // 28 .. 31
}};

constexpr int kTaps = 5;

template <class T> std::vector<T> allocate(std::size_t count)
{
    try {
        return std::vector<T>(count);
    } catch (const std::bad_alloc &) {
        std::printf("memory allocation failed!\n");
        std::fflush(stdout);
        throw;
    }
}

// One output sample of a line of n samples at centre index i (sample k at value(k), its
// presence at present(k)).
template <class Value, class Present>
void reduce_sample(const Value &value, const Present &present, int i, int n, bool odd_output, bool fill,
                   std::uint32_t *out, std::uint8_t *out_present)
{
    unsigned pattern = 0;
    std::uint32_t taps[kTaps];
    for (int t = 0; t < kTaps; ++t) {
        const int k = i - 2 + t;
        const bool inside = k >= 0 && k < n;
        const bool here = inside && present(k) != 0;
        taps[t] = inside ? std::uint32_t(value(k)) : 0u;
        pattern |= (here ? 1u : 0u) << (kTaps - 1 - t);
    }
    if (pattern != 0) {
        const masked_kernel &kernel = kMaskedKernels[pattern];
        std::uint32_t sum = 0;
        for (int t = 0; t < kTaps; ++t)
            sum += kernel[std::size_t(t)] * taps[t];
        *out = sum;
        *out_present = 1;
        return;
    }
    *out = 0;
    *out_present = 0;
    if (!fill)
        return;
    int from = -1;
    if (i > 2 && present(i - 3))
        from = i - 3;
    else if (odd_output && i > 4 && present(i - 5))
        from = i - 5;
    else if (!odd_output && i < n - 4 && present(i + 4))
        from = i + 4;
    if (from >= 0) {
        *out = std::uint32_t(value(from)) * 16u;
        *out_present = 1;
    }
}

} // namespace

const masked_kernel &masked_kernel_of(unsigned pattern)
{
    return kMaskedKernels[pattern & 31u];
}

void reduce_rows(const std::uint16_t *plane, const std::uint8_t *present, int width, int height,
                 std::uint32_t *output, std::uint8_t *output_present, bool fill)
{
    const std::size_t stride = std::size_t(width);
    const int rows = (height + 1) / 2;
    for (int k = 0; k < rows; ++k) {
        const int i = 2 * k;
        for (int x = 0; x < width; ++x) {
            const auto value = [&](int r) { return plane[std::size_t(r) * stride + std::size_t(x)]; };
            const auto here = [&](int r) { return present[std::size_t(r) * stride + std::size_t(x)]; };
            const std::size_t at = std::size_t(k) * stride + std::size_t(x);
            reduce_sample(value, here, i, height, (k & 1) != 0, fill, &output[at], &output_present[at]);
        }
    }
}

void reduce_columns(const std::uint32_t *plane, const std::uint8_t *present, int width, int height,
                    std::uint32_t *output, std::uint8_t *output_present, bool fill)
{
    const int columns = (width + 1) / 2;
    for (int r = 0; r < height; ++r) {
        const std::uint32_t *row = plane + std::size_t(r) * std::size_t(width);
        const std::uint8_t *row_present = present + std::size_t(r) * std::size_t(width);
        const auto value = [&](int c) { return row[c]; };
        const auto here = [&](int c) { return row_present[c]; };
        for (int k = 0; k < columns; ++k) {
            const std::size_t at = std::size_t(r) * std::size_t(columns) + std::size_t(k);
            reduce_sample(value, here, 2 * k, width, (k & 1) != 0, fill, &output[at], &output_present[at]);
        }
    }
}

model_status reduce_level(const stitch_weighted_frame &frame, int bit_depth, stitch_weighted_frame *output_frame)
{
    STITCH_MODEL_REQUIRE(output_frame != nullptr);
    STITCH_MODEL_REQUIRE(output_frame->width == frame.width / 2 && output_frame->height == frame.height / 2);
    STITCH_MODEL_REQUIRE(wframe_is_valid(&frame) && wframe_is_valid(output_frame));
    STITCH_MODEL_REQUIRE(frame.width % 4 == 0 && frame.height % 4 == 0);
    STITCH_MODEL_REQUIRE(bit_depth >= 1 && bit_depth <= 10);
    const int W = frame.width, H = frame.height;
    const std::size_t w = std::size_t(W), h = std::size_t(H);
    const std::uint32_t max = (1u << bit_depth) - 1u;
    const std::uint16_t mid = std::uint16_t(1u << (bit_depth - 1));

    std::vector<std::uint8_t> luma_present = allocate<std::uint8_t>(w * h);
    std::vector<std::uint32_t> vert_y = allocate<std::uint32_t>(w * h / 2);
    std::vector<std::uint8_t> out_ymask = allocate<std::uint8_t>(w * h / 2);
    std::vector<std::uint32_t> vert_u = allocate<std::uint32_t>(w * h / 8);
    std::vector<std::uint32_t> vert_v = allocate<std::uint32_t>(w * h / 8);
    std::vector<std::uint32_t> vert_alpha = allocate<std::uint32_t>(w * h / 8);
    std::vector<std::uint8_t> out_cmask = allocate<std::uint8_t>(w * h / 8);
    std::vector<std::uint32_t> horz_y = allocate<std::uint32_t>(w * h / 4);
    std::vector<std::uint8_t> horz_out_ypresent = allocate<std::uint8_t>(w * h / 4);
    std::vector<std::uint32_t> horz_u = allocate<std::uint32_t>(w * h / 16);
    std::vector<std::uint32_t> horz_v = allocate<std::uint32_t>(w * h / 16);
    std::vector<std::uint32_t> horz_alpha = allocate<std::uint32_t>(w * h / 16);

    for (std::size_t r = 0; r < h; ++r)
        for (std::size_t c = 0; c < w; ++c)
            luma_present[r * w + c] = frame.present[(r / 2) * (w / 2) + c / 2];

    reduce_rows(frame.y.get(), luma_present.data(), W, H, vert_y.data(), out_ymask.data(), true);
    reduce_rows(frame.u.get(), frame.present.get(), W / 2, H / 2, vert_u.data(), out_cmask.data(), false);
    reduce_rows(frame.v.get(), frame.present.get(), W / 2, H / 2, vert_v.data(), out_cmask.data(), false);
    reduce_rows(frame.alpha.get(), frame.present.get(), W / 2, H / 2, vert_alpha.data(), out_cmask.data(), false);

    for (std::size_t i = 0; i < h / 4; ++i)
        for (std::size_t j = 0; j < w / 2; ++j) {
            STITCH_MODEL_REQUIRE(out_cmask[i * frame.width / 2 + j] == out_ymask[(2 * i + 0) * frame.width + (2 * j + 0)]);
            STITCH_MODEL_REQUIRE(out_cmask[i * frame.width / 2 + j] == out_ymask[(2 * i + 0) * frame.width + (2 * j + 1)]);
            STITCH_MODEL_REQUIRE(out_cmask[i * frame.width / 2 + j] == out_ymask[(2 * i + 1) * frame.width + (2 * j + 0)]);
            STITCH_MODEL_REQUIRE(out_cmask[i * frame.width / 2 + j] == out_ymask[(2 * i + 1) * frame.width + (2 * j + 1)]);
        }

    std::uint8_t *out_present = output_frame->present.get();
    reduce_columns(vert_y.data(), out_ymask.data(), W, H / 2, horz_y.data(), horz_out_ypresent.data(), true);
    reduce_columns(vert_u.data(), out_cmask.data(), W / 2, H / 4, horz_u.data(), out_present, false);
    reduce_columns(vert_v.data(), out_cmask.data(), W / 2, H / 4, horz_v.data(), out_present, false);
    reduce_columns(vert_alpha.data(), out_cmask.data(), W / 2, H / 4, horz_alpha.data(), out_present, false);

    for (std::size_t i = 0; i < h / 4; ++i)
        for (std::size_t j = 0; j < w / 4; ++j) {
            const std::size_t at = i * (w / 4) + j;
            if (out_present[at]) {
                output_frame->u[at] = std::uint16_t(std::min(round_div256(horz_u[at]), max));
                output_frame->v[at] = std::uint16_t(std::min(round_div256(horz_v[at]), max));
                STITCH_MODEL_REQUIRE(horz_out_ypresent[(2 * i + 0) * frame.width / 2 + (2 * j + 0)]);
                STITCH_MODEL_REQUIRE(horz_out_ypresent[(2 * i + 0) * frame.width / 2 + (2 * j + 1)]);
                STITCH_MODEL_REQUIRE(horz_out_ypresent[(2 * i + 1) * frame.width / 2 + (2 * j + 0)]);
                STITCH_MODEL_REQUIRE(horz_out_ypresent[(2 * i + 1) * frame.width / 2 + (2 * j + 1)]);
            } else {
                output_frame->u[at] = mid;
                output_frame->v[at] = mid;
                STITCH_MODEL_REQUIRE(!horz_out_ypresent[(2 * i + 0) * frame.width / 2 + (2 * j + 0)]);
                STITCH_MODEL_REQUIRE(!horz_out_ypresent[(2 * i + 0) * frame.width / 2 + (2 * j + 1)]);
                STITCH_MODEL_REQUIRE(!horz_out_ypresent[(2 * i + 1) * frame.width / 2 + (2 * j + 0)]);
                STITCH_MODEL_REQUIRE(!horz_out_ypresent[(2 * i + 1) * frame.width / 2 + (2 * j + 1)]);
            }
            output_frame->alpha[at] = std::uint16_t(std::min(round_div256(horz_alpha[at]), max));
        }
    for (std::size_t k = 0; k < w * h / 4; ++k)
        output_frame->y[k] = horz_out_ypresent[k] ? std::uint16_t(std::min(round_div256(horz_y[k]), max)) : mid;
    return model_status::ok;
}

void expand_plane(const std::uint16_t *plane, int a, int n, std::uint16_t *output)
{
    const std::size_t columns = std::size_t(a), rows = std::size_t(n);
    std::vector<std::uint32_t> middle = allocate<std::uint32_t>(columns * 2 * rows);
    // The pair of outputs (2j, 2j + 1) of input j along a line of count values.
    const auto expand = [](auto value, int j, int count, std::uint32_t &even, std::uint32_t &odd) {
        if (j == count - 1) {
            even = 0;
            odd = 0;
        } else if (j == 0) {
            even = 0;
            odd = 4u * (std::uint32_t(value(0)) + std::uint32_t(value(1)));
        } else {
            even = std::uint32_t(value(j - 1)) + 6u * std::uint32_t(value(j)) + std::uint32_t(value(j + 1));
            odd = 4u * (std::uint32_t(value(j)) + std::uint32_t(value(j + 1)));
        }
    };
    for (std::size_t x = 0; x < columns; ++x) {
        const auto value = [&](int r) { return plane[std::size_t(r) * columns + x]; };
        for (int j = 0; j < n; ++j)
            expand(value, j, n, middle[(2 * std::size_t(j)) * columns + x], middle[(2 * std::size_t(j) + 1) * columns + x]);
    }
    for (std::size_t r = 0; r < 2 * rows; ++r) {
        const std::uint32_t *line = middle.data() + r * columns;
        std::uint16_t *out = output + r * 2 * columns;
        const auto value = [&](int c) { return line[c]; };
        for (int j = 0; j < a; ++j) {
            std::uint32_t even, odd;
            expand(value, j, a, even, odd);
            out[2 * j] = std::uint16_t(std::uint16_t(std::uint16_t(even) + 32u) >> 6);
            out[2 * j + 1] = std::uint16_t(std::uint16_t(std::uint16_t(odd) + 32u) >> 6);
        }
    }
}

} // namespace stitchmodel
