#include "pyramid_blend.h"

#include "masked_pyramid.h"
#include "plane_warp.h"

#include <cstddef>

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

void blend_top(const blend_input &input, const std::vector<const stitch_weighted_frame *> &top, stitch_frame &out)
{
    const std::vector<std::vector<float>> weights = phase_weight_maps(input);
    const int b = input.bit_depth;
    const int mid = 1 << (b - 1);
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
    for (std::size_t k = 0; k < lw * ch * 2; ++k)
        out.y[k] = std::uint16_t(round_clip(acc_y[k], b));
    for (std::size_t k = 0; k < chroma; ++k) {
        out.u[k] = std::uint16_t(round_clip(acc_u[k] + static_cast<float>(mid), b));
        out.v[k] = std::uint16_t(round_clip(acc_v[k] + static_cast<float>(mid), b));
    }
}

void collapse_level(const blend_input &input, const std::vector<const stitch_weighted_frame *> &level,
                    const stitch_frame &coarse, stitch_frame &out)
{
    const std::vector<std::vector<float>> masks = seam_mask_maps(level);
    const int b = input.bit_depth;
    const std::size_t lw = out.width, cw = lw / 2, ch = std::size_t(out.height) / 2;
    const std::size_t chroma = cw * ch;
    std::vector<std::uint16_t> ey(lw * ch * 2), eu(chroma), ev(chroma);
    expand_plane(coarse.y.get(), coarse.width, coarse.height, ey.data());
    expand_plane(coarse.u.get(), coarse.width / 2, coarse.height / 2, eu.data());
    expand_plane(coarse.v.get(), coarse.width / 2, coarse.height / 2, ev.data());
    std::vector<float> acc_y(ey.begin(), ey.end()), acc_u(eu.begin(), eu.end()), acc_v(ev.begin(), ev.end());
    for (std::size_t c = 0; c < level.size(); ++c) {
        const stitch_weighted_frame &L = *level[c];
        const float g = input.gains[c];
        const float *mask = masks[c].data();
        for (std::size_t r = 0; r < ch; ++r)
            for (std::size_t x = 0; x < cw; ++x) {
                const std::size_t at = r * cw + x;
                const float m = mask[at];
                for (int k = 1; k < kPhases; ++k) {
                    const std::size_t luma = luma_of_phase(int(r), int(x), k, lw);
                    acc_y[luma] += (static_cast<float>(std::int16_t(L.y[luma])) * g) * m;
                }
                acc_u[at] += (static_cast<float>(std::int16_t(L.u[at])) * g) * m;
                acc_v[at] += m * (g * static_cast<float>(std::int16_t(L.v[at])));
            }
    }
    for (std::size_t k = 0; k < lw * ch * 2; ++k)
        out.y[k] = std::uint16_t(round_clip(acc_y[k], b));
    for (std::size_t k = 0; k < chroma; ++k) {
        out.u[k] = std::uint16_t(round_clip(acc_u[k], b));
        out.v[k] = std::uint16_t(round_clip(acc_v[k], b));
    }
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
    for (std::size_t k = 0; k < chroma; ++k) {
        std::size_t best = 0;
        for (std::size_t c = 1; c < level.size(); ++c)
            if (level[c]->alpha[k] > level[best]->alpha[k])
                best = c;
        if (level[best]->alpha[k] != 0)
            masks[best][k] = 1.0f;
    }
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
    blend_top(input, input.levels[top], output[top]);
    for (std::size_t l = top; l-- > 0;)
        collapse_level(input, input.levels[l], output[l + 1], output[l]);
    return model_status::ok;
}

} // namespace stitchmodel
