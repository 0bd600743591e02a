#include "pyramid_blend.h"

#include "masked_pyramid.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace stitchmodel {

namespace {

// Offsets (rows, columns) of the vertical and horizontal neighbours of the phases 1 .. 4.
struct phase_neighbours {
    int dr;
    int dx;
};
constexpr phase_neighbours kNeighbours[kPhases] = {{0, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// The luma sample (row, column) of phase k of chroma sample (r, x).
std::size_t luma_of_phase(int r, int x, int phase, std::size_t luma_width)
{
    const int row = 2 * r + (phase == 1 || phase == 2 ? 1 : 0);
    const int column = 2 * x + (phase == 1 || phase == 3 ? 1 : 0);
    return std::size_t(row) * luma_width + std::size_t(column);
}

bool same_size(const stitch_weighted_frame &level, const stitch_frame &out)
{
    return level.width == out.width && level.height == out.height && frame_is_valid(&out) &&
           wframe_is_valid(&level);
}

// Lanes of four single-precision values: each lane the arithmetic of one sample.
typedef float f32x4 __attribute__((vector_size(16)));
typedef std::int32_t i32x4 __attribute__((vector_size(16)));
typedef std::int16_t i16x4 __attribute__((vector_size(8)));
typedef std::uint16_t u16x4 __attribute__((vector_size(8)));
constexpr std::size_t kLanes = 4;

// round_clip(value, b) of a single-precision value, with high = 2^b - 1: negative values and
// NaN give 0, values from high on give high, the others are rounded half up (clipped + 0.5
// in single precision keeps the integer part of the exact sum for clipped <= 1023).
std::uint16_t rounded(float value, float high)
{
    const float kept = value > 0.0f ? value : 0.0f;
    return std::uint16_t(static_cast<int>((kept < high ? kept : high) + 0.5f));
}

// rounded() of count values into out.
void round_values(const float *values, std::size_t count, float high, std::uint16_t *out)
{
    const bool lanes = vector_lanes();
    const f32x4 highs = {high, high, high, high}, zeros = {0.0f, 0.0f, 0.0f, 0.0f};
    std::size_t k = 0;
    for (; lanes && k + kLanes <= count; k += kLanes) {
        const f32x4 v = load_lanes<f32x4>(values + k);
        const f32x4 kept = v > zeros ? v : zeros;
        const f32x4 half_up = (kept < highs ? kept : highs) + 0.5f;
        store_lanes(out + k, __builtin_convertvector(__builtin_convertvector(half_up, i32x4), u16x4));
    }
    for (; k < count; ++k)
        out[k] = rounded(values[k], high);
}

float high_of(int bits)
{
    return static_cast<float>((1 << bits) - 1);
}

// The seam masks of the chroma samples [first, last) of a level: masks[c][k - first].
void seam_masks(const std::vector<const stitch_weighted_frame *> &level, std::size_t first, std::size_t last,
                float *const *masks)
{
    for (std::size_t k = first; k < last; ++k) {
        std::size_t best = 0;
        for (std::size_t c = 1; c < level.size(); ++c)
            if (level[c]->alpha[k] > level[best]->alpha[k])
                best = c;
        const bool weighted = level[best]->alpha[k] != 0;
        for (std::size_t c = 0; c < level.size(); ++c)
            masks[c][k - first] = c == best && weighted ? 1.0f : 0.0f;
    }
}

void blend_top(const blend_input &input, const std::vector<const stitch_weighted_frame *> &top, stitch_frame &out)
{
    const std::vector<std::vector<float>> weights = phase_weight_maps(input);
    const int b = input.bit_depth;
    const int mid = 1 << (b - 1);
    const float high = high_of(b);
    const std::size_t lw = top[0]->width, cw = lw / 2, ch = std::size_t(top[0]->height) / 2;
    const std::size_t chroma = cw * ch;
    std::vector<float> acc_y(lw * ch * 2), acc_u(chroma), acc_v(chroma);
    for (std::size_t c = 0; c < top.size(); ++c) {
        const stitch_weighted_frame &L = *top[c];
        const float g = input.gains[c];
        const float *w = weights[c].data();
        for (std::size_t r = 0; r < ch; ++r)
            for (std::size_t x = 0; x < cw; ++x) {
                const std::size_t at = r * cw + x;
                for (int k = 1; k < kPhases; ++k) {
                    const std::size_t luma = luma_of_phase(int(r), int(x), k, lw);
                    acc_y[luma] += (static_cast<float>(L.y[luma]) * g) * w[std::size_t(k) * chroma + at];
                }
                acc_u[at] += (static_cast<float>(int(L.u[at]) - mid) * g) * w[at];
                acc_v[at] += w[at] * (g * static_cast<float>(int(L.v[at]) - mid));
            }
    }
    for (std::size_t k = 0; k < chroma; ++k) {
        acc_u[k] += static_cast<float>(mid);
        acc_v[k] += static_cast<float>(mid);
    }
    round_values(acc_y.data(), lw * ch * 2, high, out.y.get());
    round_values(acc_u.data(), chroma, high, out.u.get());
    round_values(acc_v.data(), chroma, high, out.v.get());
}

// Row R of the expansion of an a x n plane, zero below the expansion's 2n rows.
void expanded_row(const std::uint16_t *plane, int a, int n, int R, std::uint16_t *work, std::uint16_t *out)
{
    if (R >= 2 * n)
        std::fill(out, out + 2 * std::size_t(a), std::uint16_t(0));
    else
        expand_row(plane, a, n, R, work, out);
}

// The row buffers of one band of the collapse of a level of lw x 2 ch samples.
struct collapse_buffers {
    collapse_buffers(std::size_t lw, std::size_t cameras)
        : work(lw / 2), expanded(lw), acc(lw), masks(cameras * lw / 2), luma_masks(cameras * lw), mask_rows(cameras)
    {
        for (std::size_t c = 0; c < cameras; ++c)
            mask_rows[c] = masks.data() + c * (lw / 2);
    }
    std::vector<std::uint16_t> work, expanded;
    std::vector<float> acc;
    std::vector<float> masks;      // per camera, one per chroma sample of the row
    std::vector<float> luma_masks; // the same for each luma sample
    std::vector<float *> mask_rows;
};

// acc[k] += ((float)(signed) samples[k] x g) x mask[k], k < count.
void add_camera(const std::uint16_t *samples, float g, const float *mask, std::size_t count, float *acc)
{
    const bool lanes = vector_lanes();
    std::size_t k = 0;
    for (; lanes && k + kLanes <= count; k += kLanes) {
        const f32x4 s = __builtin_convertvector(load_lanes<i16x4>(samples + k), f32x4);
        store_lanes(acc + k, load_lanes<f32x4>(acc + k) + (s * g) * load_lanes<f32x4>(mask + k));
    }
    for (; k < count; ++k)
        acc[k] += (static_cast<float>(std::int16_t(samples[k])) * g) * mask[k];
}

// out = rounded(expanded + the cameras' samples weighed by their masks, in camera order).
void collapse_samples(const std::uint16_t *expanded, const std::vector<const std::uint16_t *> &samples,
                      const float *gains, const std::vector<const float *> &masks, std::size_t count, float high,
                      float *acc, std::uint16_t *out)
{
    const bool lanes = vector_lanes();
    std::size_t k = 0;
    for (; lanes && k + kLanes <= count; k += kLanes)
        store_lanes(acc + k, __builtin_convertvector(load_lanes<u16x4>(expanded + k), f32x4));
    for (; k < count; ++k)
        acc[k] = static_cast<float>(expanded[k]);
    for (std::size_t c = 0; c < samples.size(); ++c)
        add_camera(samples[c], gains[c], masks[c], count, acc);
    round_values(acc, count, high, out);
}

// Every chroma mask value twice, for the two luma samples of its column.
void doubled(const float *mask, std::size_t count, float *out)
{
    const bool lanes = vector_lanes();
    std::size_t x = 0;
    for (; lanes && x + kLanes <= count; x += kLanes) {
        const f32x4 m = load_lanes<f32x4>(mask + x);
        store_lanes(out + 2 * x, __builtin_shuffle(m, m, i32x4{0, 0, 1, 1}));
        store_lanes(out + 2 * x + kLanes, __builtin_shuffle(m, m, i32x4{2, 2, 3, 3}));
    }
    for (; x < count; ++x)
        out[2 * x] = out[2 * x + 1] = mask[x];
}

void collapse_level(const blend_input &input, const std::vector<const stitch_weighted_frame *> &level,
                    const stitch_frame &coarse, stitch_frame &out)
{
    const float high = high_of(input.bit_depth);
    const std::size_t lw = out.width, cw = lw / 2, ch = std::size_t(out.height) / 2, cameras = level.size();
    const float *gains = input.gains.data();
    for_row_bands(int(ch), std::max(1, 32768 / int(std::max<std::size_t>(lw, 1))), [&](int first, int last) {
        collapse_buffers b(lw, cameras);
        std::vector<const std::uint16_t *> samples(cameras);
        std::vector<const float *> chroma_masks(b.mask_rows.begin(), b.mask_rows.end()), luma_masks(cameras);
        for (std::size_t c = 0; c < cameras; ++c)
            luma_masks[c] = b.luma_masks.data() + c * lw;
        for (int r = first; r < last; ++r) {
            const std::size_t row = std::size_t(r) * cw;
            seam_masks(level, row, row + cw, b.mask_rows.data());
            for (std::size_t c = 0; c < cameras; ++c)
                doubled(b.mask_rows[c], cw, b.luma_masks.data() + c * lw);
            for (int half = 0; half < 2; ++half) {
                const std::size_t luma = std::size_t(2 * r + half) * lw;
                expanded_row(coarse.y.get(), coarse.width, coarse.height, 2 * r + half, b.work.data(), b.expanded.data());
                for (std::size_t c = 0; c < cameras; ++c)
                    samples[c] = level[c]->y.get() + luma;
                collapse_samples(b.expanded.data(), samples, gains, luma_masks, lw, high, b.acc.data(), out.y.get() + luma);
            }
            // u, then v: m x (g x v) is the same single-precision product as (v x g) x m.
            for (int plane = 0; plane < 2; ++plane) {
                const auto chroma_of = [plane](const auto &frame) { return plane == 0 ? frame.u.get() : frame.v.get(); };
                expanded_row(chroma_of(coarse), coarse.width / 2, coarse.height / 2, r, b.work.data(), b.expanded.data());
                for (std::size_t c = 0; c < cameras; ++c)
                    samples[c] = chroma_of(*level[c]) + row;
                collapse_samples(b.expanded.data(), samples, gains, chroma_masks, cw, high, b.acc.data(),
                                 chroma_of(out) + row);
            }
        }
    });
}

} // namespace

std::vector<std::uint32_t> normalised_weights(const std::vector<std::uint32_t> &raw, int bits)
{
    std::vector<std::uint32_t> weights(raw.size(), 0u);
    std::uint32_t sum = 0;
    for (std::uint32_t q : raw)
        sum += q;
    if (sum == 0)
        return weights;
    std::uint32_t given = 0;
    for (std::size_t c = 0; c < raw.size(); ++c) {
        weights[c] = (raw[c] << bits) / sum;
        given += weights[c];
    }
    std::uint32_t remainder = (1u << bits) - given;
    for (std::size_t c = 0; c < raw.size() && remainder > 0; ++c)
        if (raw[c] != 0) {
            ++weights[c];
            --remainder;
        }
    return weights;
}

std::uint32_t phase_raw_weight(const std::uint16_t *alpha, int cw, int ch, int r, int x, int phase)
{
    const std::uint32_t centre = alpha[std::size_t(r) * std::size_t(cw) + std::size_t(x)];
    if (phase == 0)
        return centre;
    const int rr = r + kNeighbours[phase].dr, xx = x + kNeighbours[phase].dx;
    if (centre == 0 || rr < 0 || rr >= ch || xx < 0 || xx >= cw)
        return 0;
    const auto at = [&](int row, int column) { return std::uint32_t(alpha[std::size_t(row) * std::size_t(cw) + std::size_t(column)]); };
    return (9u * centre + 3u * at(rr, x) + 3u * at(r, xx) + at(rr, xx)) >> 4;
}

std::vector<std::vector<float>> phase_weight_maps(const blend_input &input)
{
    const std::vector<const stitch_weighted_frame *> &top = input.levels.back();
    const int cw = top[0]->width / 2, ch = top[0]->height / 2;
    const std::size_t chroma = std::size_t(cw) * std::size_t(ch);
    const float unit = static_cast<float>(1u << input.bit_depth);
    std::vector<std::vector<float>> maps(top.size(), std::vector<float>(chroma * kPhases));
    std::vector<std::uint32_t> raw(top.size());
    for (int r = 0; r < ch; ++r)
        for (int x = 0; x < cw; ++x)
            for (int k = 0; k < kPhases; ++k) {
                for (std::size_t c = 0; c < top.size(); ++c)
                    raw[c] = phase_raw_weight(top[c]->alpha.get(), cw, ch, r, x, k);
                const std::vector<std::uint32_t> w = normalised_weights(raw, input.bit_depth);
                const std::size_t at = std::size_t(k) * chroma + std::size_t(r) * std::size_t(cw) + std::size_t(x);
                for (std::size_t c = 0; c < top.size(); ++c)
                    maps[c][at] = static_cast<float>(w[c]) / unit;
            }
    return maps;
}

std::vector<std::vector<float>> seam_mask_maps(const std::vector<const stitch_weighted_frame *> &level)
{
    const std::size_t chroma = chroma_samples(level[0]->width, level[0]->height);
    std::vector<std::vector<float>> masks(level.size(), std::vector<float>(chroma, 0.0f));
    std::vector<float *> rows;
    for (std::vector<float> &mask : masks)
        rows.push_back(mask.data());
    seam_masks(level, 0, chroma, rows.data());
    return masks;
}

model_status blend_pyramid(const blend_input &input, std::vector<stitch_frame> &output)
{
    STITCH_MODEL_REQUIRE(!input.levels.empty() && output.size() == input.levels.size());
    STITCH_MODEL_REQUIRE(input.bit_depth >= 1 && input.bit_depth <= 10);
    const std::size_t cameras = input.levels[0].size();
    STITCH_MODEL_REQUIRE(cameras >= 1 && input.gains.size() == cameras);
    for (std::size_t l = 0; l < input.levels.size(); ++l) {
        STITCH_MODEL_REQUIRE(input.levels[l].size() == cameras);
        for (const stitch_weighted_frame *frame : input.levels[l])
            STITCH_MODEL_REQUIRE(frame != nullptr && same_size(*frame, output[l]));
    }
    const std::size_t top = input.levels.size() - 1;
    for (std::size_t l = 0; l < top; ++l) {
        const stitch_frame &fine = output[l], &coarse = output[l + 1];
        STITCH_MODEL_REQUIRE(fine.width == 2 * coarse.width && fine.height == 2 * coarse.height && coarse.width % 2 == 0);
    }
    blend_top(input, input.levels[top], output[top]);
    for (std::size_t l = top; l-- > 0;)
        collapse_level(input, input.levels[l], output[l + 1], output[l]);
    return model_status::ok;
}

} // namespace stitchmodel
