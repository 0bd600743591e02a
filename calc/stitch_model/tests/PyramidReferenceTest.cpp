// The masked pyramid and the blend against a plain sample-by-sample statement of the same
// arithmetic (whole-plane passes, one thread), over sizes, presence masks, level counts, gains
// and thread counts.

#include "masked_pyramid.h"
#include "plane_warp.h"
#include "pyramid_blend.h"

#include <opencv2/core/utility.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace stitchmodel;

namespace reference {

// One output sample of a line of n samples at centre index i.
template <class Value, class Present>
void reduce_sample(const Value &value, const Present &present, int i, int n, bool odd_output, bool fill,
                   std::uint32_t *out, std::uint8_t *out_present)
{
    // Tap 0, at i - 2, sets the highest of the five bits. At i = 0 the first two taps lie outside
    // the line, so with the other three present the pattern is 00111, or 7. Outside taps count as
    // absent and are never read through value or present.
    unsigned pattern = 0;
    std::uint32_t taps[5];
    for (int t = 0; t < 5; ++t) {
        const int k = i - 2 + t;
        const bool inside = k >= 0 && k < n;
        taps[t] = inside ? std::uint32_t(value(k)) : 0u;
        pattern |= (inside && present(k) != 0 ? 1u : 0u) << (4 - t);
    }
    *out = 0;
    *out_present = 0;
    if (pattern != 0) {
        // The kernel is chosen by which taps are present, so absent samples need no separate
        // renormalising here. The sum stays unrounded and scaled; the division waits until both
        // passes are done.
        const masked_kernel &kernel = masked_kernel_of(pattern);
        for (int t = 0; t < 5; ++t)
            *out += kernel[std::size_t(t)] * taps[t];
        *out_present = 1;
        return;
    }
    if (!fill)
        return;
    // With no tap present, the fill looks further out and the first hit wins: i - 3, then i - 5
    // for an odd output or i + 4 for an even one. For i = 6 (output 3) that means samples 3 and 1;
    // for i = 4 (output 2) it means 1 and 8. The bounds in each condition come before the present
    // call and keep the index inside the line.
    int from = -1;
    if (i > 2 && present(i - 3))
        from = i - 3;
    else if (odd_output && i > 4 && present(i - 5))
        from = i - 5;
    else if (!odd_output && i < n - 4 && present(i + 4))
        from = i + 4;
    // A copied sample is scaled by 16 to match the weighted sums. Two passes make 16 x 16 = 256,
    // which reduce_level takes out with round_div256.
    if (from >= 0) {
        *out = std::uint32_t(value(from)) * 16u;
        *out_present = 1;
    }
}

// Halves the height: output row k is centred on input row 2k, and each column is reduced as a line
// of its own. The output keeps the full width and holds unrounded 32-bit sums, together with the
// presence mask that columns_pass needs next.
template <class T>
void rows_pass(const T *plane, const std::uint8_t *present, int width, int height, std::uint32_t *output,
               std::uint8_t *output_present, bool fill)
{
    const std::size_t w = std::size_t(width);
    for (int k = 0; k < (height + 1) / 2; ++k)
        for (int x = 0; x < width; ++x) {
            const auto value = [&](int r) { return plane[std::size_t(r) * w + std::size_t(x)]; };
            const auto here = [&](int r) { return present[std::size_t(r) * w + std::size_t(x)]; };
            const std::size_t at = std::size_t(k) * w + std::size_t(x);
            reduce_sample(value, here, 2 * k, height, (k & 1) != 0, fill, &output[at], &output_present[at]);
        }
}

// Halves the width of what rows_pass produced, so it must run second and with the mask written by
// that pass, not with the original presence. Its input already carries a factor of 16; 16-bit
// samples then reach at most 65535 x 256 = 16776960, which fits in 32 bits.
void columns_pass(const std::uint32_t *plane, const std::uint8_t *present, int width, int height,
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

void reduce_level(const stitch_weighted_frame &frame, int bit_depth, stitch_weighted_frame &out)
{
    // Width and height have to be multiples of 4, so that the chroma planes, already half size,
    // can be halved again. The caller allocates out at half size; out.present is both a result and
    // the mask used for rounding below.
    const std::size_t w = frame.width, h = frame.height;
    const std::uint32_t max = (1u << bit_depth) - 1u;
    const std::uint16_t mid = std::uint16_t(1u << (bit_depth - 1));
    std::vector<std::uint8_t> luma_present(w * h), ymask(w * h / 2), cmask(w * h / 8), ypresent(w * h / 4);
    std::vector<std::uint32_t> vy(w * h / 2), vu(w * h / 8), vv(w * h / 8), va(w * h / 8);
    std::vector<std::uint32_t> hy(w * h / 4), hu(w * h / 16), hv(w * h / 16), ha(w * h / 16);
    // Presence is stored per chroma sample, so each flag is spread over its 2 x 2 luma block
    // before the luma passes.
    for (std::size_t r = 0; r < h; ++r)
        for (std::size_t c = 0; c < w; ++c)
            luma_present[r * w + c] = frame.present[(r / 2) * (w / 2) + c / 2];
    const int W = int(w), H = int(h);
    // Luma alone is reduced with fill, so a luma sample can get a value where its chroma sample is
    // absent. The three chroma-sized planes share one presence mask and no fill, so each of their
    // passes writes the same cmask and out.present again.
    reference::rows_pass(frame.y.get(), luma_present.data(), W, H, vy.data(), ymask.data(), true);
    reference::rows_pass(frame.u.get(), frame.present.get(), W / 2, H / 2, vu.data(), cmask.data(), false);
    reference::rows_pass(frame.v.get(), frame.present.get(), W / 2, H / 2, vv.data(), cmask.data(), false);
    reference::rows_pass(frame.alpha.get(), frame.present.get(), W / 2, H / 2, va.data(), cmask.data(), false);
    reference::columns_pass(vy.data(), ymask.data(), W, H / 2, hy.data(), ypresent.data(), true);
    reference::columns_pass(vu.data(), cmask.data(), W / 2, H / 4, hu.data(), out.present.get(), false);
    reference::columns_pass(vv.data(), cmask.data(), W / 2, H / 4, hv.data(), out.present.get(), false);
    reference::columns_pass(va.data(), cmask.data(), W / 2, H / 4, ha.data(), out.present.get(), false);
    for (std::size_t k = 0; k < w * h / 16; ++k) {
        // An absent sample becomes mid grey, while its alpha comes out as 0 because the sum is 0.
        // The clamp matters when samples exceed bit_depth, as in the cases that reduce 16-bit
        // samples at ten bits.
        out.u[k] = out.present[k] ? std::uint16_t(std::min(round_div256(hu[k]), max)) : mid;
        out.v[k] = out.present[k] ? std::uint16_t(std::min(round_div256(hv[k]), max)) : mid;
        out.alpha[k] = std::uint16_t(std::min(round_div256(ha[k]), max));
    }
    for (std::size_t k = 0; k < w * h / 4; ++k)
        out.y[k] = ypresent[k] ? std::uint16_t(std::min(round_div256(hy[k]), max)) : mid;
}

void expand_plane(const std::uint16_t *plane, int a, int n, std::uint16_t *output)
{
    // Doubles a plane of a columns and n rows in both directions, vertically into middle and then
    // horizontally into output, which must hold 4 * a * n samples.
    const std::size_t columns = std::size_t(a);
    std::vector<std::uint32_t> middle(columns * 2 * std::size_t(n));
    const auto expand = [](auto value, int j, int count, std::uint32_t &even, std::uint32_t &odd) {
        // The last position is tested first, so a line of one sample yields two zeros and value(1)
        // is never read. The first even output and both outputs of the last position are 0, which
        // leaves a dark border around the expanded plane.
        if (j == count - 1) {
            even = odd = 0;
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
            expand(value, j, n, middle[2 * std::size_t(j) * columns + x], middle[(2 * std::size_t(j) + 1) * columns + x]);
    }
    for (std::size_t r = 0; r < 2 * std::size_t(n); ++r) {
        const std::uint32_t *line = middle.data() + r * columns;
        const auto value = [&](int c) { return line[c]; };
        for (int j = 0; j < a; ++j) {
            std::uint32_t even, odd;
            expand(value, j, a, even, odd);
            // The weights of each pass sum to 8, so two passes scale by 64, and adding 32 before
            // the shift by 6 rounds. The casts wrap at 16 bits on purpose of the arithmetic: a
            // constant 1023 gives 65472 + 32, which shifts back to 1023, while a constant 1024
            // gives 65536, wraps to 0 and ends as 0.
            output[r * 2 * columns + 2 * std::size_t(j)] = std::uint16_t(std::uint16_t(std::uint16_t(even) + 32u) >> 6);
            output[r * 2 * columns + 2 * std::size_t(j) + 1] = std::uint16_t(std::uint16_t(std::uint16_t(odd) + 32u) >> 6);
        }
    }
}

void laplacian_level(const stitch_weighted_frame &G, const stitch_weighted_frame *next, stitch_weighted_frame &L)
{
    // L is allocated here and starts as a copy of G. Without a next level it stays that copy, so
    // the top of the pyramid holds plain samples and the levels below hold differences.
    wframe_alloc(G.height, G.width, &L);
    const std::size_t luma = luma_samples(G.width, G.height), chroma = chroma_samples(G.width, G.height);
    std::copy(G.alpha.get(), G.alpha.get() + chroma, L.alpha.get());
    std::copy(G.present.get(), G.present.get() + chroma, L.present.get());
    std::copy(G.y.get(), G.y.get() + luma, L.y.get());
    std::copy(G.u.get(), G.u.get() + chroma, L.u.get());
    std::copy(G.v.get(), G.v.get() + chroma, L.v.get());
    if (next != nullptr) {
        stitch_frame E;
        frame_alloc(G.height, G.width, &E);
        reference::expand_plane(next->y.get(), next->width, next->height, E.y.get());
        reference::expand_plane(next->u.get(), next->width / 2, next->height / 2, E.u.get());
        reference::expand_plane(next->v.get(), next->width / 2, next->height / 2, E.v.get());
        for (std::size_t k = 0; k < luma; ++k)
            L.y[k] = std::uint16_t(G.y[k] - E.y[k]);
        for (std::size_t k = 0; k < chroma; ++k) {
            L.u[k] = std::uint16_t(G.u[k] - E.u[k]);
            L.v[k] = std::uint16_t(G.v[k] - E.v[k]);
        }
    }
    // Absent blocks are overwritten after the subtraction, because the expanded neighbours would
    // otherwise leave differences there. The neutral value is 512 at the top, mid grey at ten
    // bits, and 0 in a difference level, where it adds nothing.
    const std::uint16_t absent = next == nullptr ? 512 : 0;
    const std::size_t w = G.width, cw = w / 2;
    for (std::size_t r = 0; r < std::size_t(G.height) / 2; ++r)
        for (std::size_t x = 0; x < cw; ++x)
            if (!L.present[r * cw + x]) {
                const std::size_t l0 = 2 * r * w + 2 * x, l1 = l0 + w;
                L.y[l0] = L.y[l0 + 1] = L.y[l1] = L.y[l1 + 1] = absent;
                L.u[r * cw + x] = L.v[r * cw + x] = absent;
                L.alpha[r * cw + x] = 0;
            }
}

std::size_t luma_of_phase(std::size_t r, std::size_t x, int phase, std::size_t luma_width)
{
    // Phases 1 to 4 name the luma samples of a chroma block: lower right, lower left, upper right,
    // upper left. With r = 1, x = 1, phase 2 and a luma width of 8 the index is 3 * 8 + 2 = 26.
    // Phase 0 is the weight of the chroma sample itself, so the luma loops start at 1.
    return (2 * r + (phase == 1 || phase == 2 ? 1 : 0)) * luma_width + 2 * x + (phase == 1 || phase == 3 ? 1 : 0);
}

void blend_top(const blend_input &input, stitch_frame &out)
{
    const std::vector<const stitch_weighted_frame *> &top = input.levels.back();
    // Each camera's map holds kPhases planes of chroma samples one after another, so phase k of a
    // sample lies at k * chroma + at, and the chroma weight at plain at.
    const std::vector<std::vector<float>> weights = phase_weight_maps(input);
    const int b = input.bit_depth, mid = 1 << (b - 1);
    const std::size_t lw = top[0]->width, cw = lw / 2, ch = std::size_t(top[0]->height) / 2, chroma = cw * ch;
    std::vector<float> acc_y(lw * ch * 2), acc_u(chroma), acc_v(chroma);
    for (std::size_t c = 0; c < top.size(); ++c) {
        const stitch_weighted_frame &L = *top[c];
        const float g = input.gains[c];
        const float *w = weights[c].data();
        for (std::size_t r = 0; r < ch; ++r)
            for (std::size_t x = 0; x < cw; ++x) {
                const std::size_t at = r * cw + x;
                for (int k = 1; k < kPhases; ++k) {
                    const std::size_t luma = luma_of_phase(r, x, k, lw);
                    // The gain is applied before the weight, and cameras are added in index order.
                    // Float products and sums round differently when regrouped, and the tests
                    // compare for exact equality, so both orders must be kept.
                    acc_y[luma] += (static_cast<float>(L.y[luma]) * g) * w[std::size_t(k) * chroma + at];
                }
                // The gain scales the distance from mid, which is added back once after all
                // cameras. With 700, gain 2 and full weight this gives 188 * 2 + 512 = 888, and a
                // sample without any weight ends at mid.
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
    const int b = input.bit_depth;
    const std::size_t lw = out.width, cw = lw / 2, ch = std::size_t(out.height) / 2, chroma = cw * ch;
    std::vector<std::vector<float>> masks(level.size(), std::vector<float>(chroma, 0.0f));
    // The strict comparison leaves a tie with the lower camera. A largest alpha of 0 means that
    // nobody covers the sample, and it then gets no mask at all.
    for (std::size_t k = 0; k < chroma; ++k) {
        std::size_t best = 0;
        for (std::size_t c = 1; c < level.size(); ++c)
            if (level[c]->alpha[k] > level[best]->alpha[k])
                best = c;
        if (level[best]->alpha[k] != 0)
            masks[best][k] = 1.0f;
    }
    std::vector<std::uint16_t> ey(lw * ch * 2), eu(chroma), ev(chroma);
    reference::expand_plane(coarse.y.get(), coarse.width, coarse.height, ey.data());
    reference::expand_plane(coarse.u.get(), coarse.width / 2, coarse.height / 2, eu.data());
    reference::expand_plane(coarse.v.get(), coarse.width / 2, coarse.height / 2, ev.data());
    // The sums start from the expanded coarser output, so a sample without a mask keeps that
    // value. Chroma needs no mid here, since the expanded plane already contains it and the
    // differences are centred on 0.
    std::vector<float> acc_y(ey.begin(), ey.end()), acc_u(eu.begin(), eu.end()), acc_v(ev.begin(), ev.end());
    for (std::size_t c = 0; c < level.size(); ++c) {
        const stitch_weighted_frame &L = *level[c];
        const float g = input.gains[c];
        for (std::size_t r = 0; r < ch; ++r)
            for (std::size_t x = 0; x < cw; ++x) {
                const std::size_t at = r * cw + x;
                const float m = masks[c][at];
                for (int k = 1; k < kPhases; ++k) {
                    const std::size_t luma = luma_of_phase(r, x, k, lw);
                    // One chroma mask decides for all four luma samples of its block, unlike the
                    // top level with its weight per phase. An expanded value of 400 with a stored
                    // 65533 and gain 1 ends as 397.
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

// The Laplacian pyramid of the frames (all Gaussian levels first), blended and collapsed.
std::vector<stitch_frame> blend(const std::vector<stitch_weighted_frame> &frames, int levels, int bits,
                                const std::vector<float> &gains)
{
    const std::size_t cameras = frames.size();
    std::vector<std::vector<stitch_weighted_frame>> gaussian(static_cast<std::size_t>(levels));
    std::vector<std::vector<stitch_weighted_frame>> laplacian(static_cast<std::size_t>(levels));
    for (std::size_t c = 0; c < cameras; ++c) {
        gaussian[0].emplace_back();
        // The frames are cloned because the caller uses them again for the code under test.
        wframe_clone_shift(&frames[c], 0, &gaussian[0].back());
    }
    for (int l = 1; l < levels; ++l)
        for (std::size_t c = 0; c < cameras; ++c) {
            // This reference stays valid through the emplace_back below, which grows the vector of
            // level l and not that of level l - 1.
            const stitch_weighted_frame &finer = gaussian[std::size_t(l - 1)][c];
            gaussian[std::size_t(l)].emplace_back();
            wframe_alloc(finer.height / 2u, finer.width / 2u, &gaussian[std::size_t(l)].back());
            reference::reduce_level(finer, bits, gaussian[std::size_t(l)].back());
        }
    blend_input input;
    input.bit_depth = bits;
    input.gains = gains;
    for (int l = 0; l < levels; ++l) {
        // All cameras are sized before their addresses go into input.levels; growing the vector
        // later would leave those pointers dangling.
        laplacian[std::size_t(l)].resize(cameras);
        input.levels.emplace_back();
        for (std::size_t c = 0; c < cameras; ++c) {
            reference::laplacian_level(gaussian[std::size_t(l)][c], l + 1 < levels ? &gaussian[std::size_t(l + 1)][c] : nullptr,
                            laplacian[std::size_t(l)][c]);
            input.levels.back().push_back(&laplacian[std::size_t(l)][c]);
        }
    }
    std::vector<stitch_frame> out(static_cast<std::size_t>(levels));
    for (int l = 0; l < levels; ++l)
        frame_alloc(frames[0].height >> l, frames[0].width >> l, &out[std::size_t(l)]);
    reference::blend_top(input, out.back());
    // The decrement in the condition starts the body at levels - 2 and ends it at 0. Coarse levels
    // go first because each collapse expands the output of the level above; with one level the
    // body never runs.
    for (int l = levels - 1; l-- > 0;)
        reference::collapse_level(input, input.levels[std::size_t(l)], out[std::size_t(l) + 1], out[std::size_t(l)]);
    return out;
}

} // namespace reference

namespace {

enum class coverage { all, none, noise, disc };

// A weighted frame of width x height: samples of bits bits (any 16-bit value when bits is 16),
// present by the coverage (absent blocks mid grey with weight 0, as the warp leaves them).
stitch_weighted_frame random_frame(int width, int height, coverage kind, int bits, std::mt19937 &random)
{
    stitch_weighted_frame f;
    wframe_alloc(std::uint32_t(height), std::uint32_t(width), &f);
    // Weights start at 1, so a present sample never has alpha 0 and presence and weight agree. The
    // noise coverage keeps a sample for two of the three coin values.
    std::uniform_int_distribution<int> sample(0, (1 << bits) - 1), weight(1, 1023), coin(0, 2);
    std::uniform_real_distribution<double> place(0.2, 0.8);
    const double cx = place(random) * width / 2, cy = place(random) * height / 2, radius = place(random) * width / 3;
    const int cw = width / 2, ch = height / 2;
    // Sixteen-bit frames get 512 and not 32768, since the reduction test processes them at ten
    // bits.
    const std::uint16_t mid = std::uint16_t(bits >= 16 ? 512 : 1 << (bits - 1));
    for (int k = 0; k < width * height; ++k)
        f.y[std::size_t(k)] = std::uint16_t(sample(random));
    for (int r = 0; r < ch; ++r)
        for (int x = 0; x < cw; ++x) {
            const std::size_t at = std::size_t(r * cw + x);
            bool here = kind == coverage::all || (kind == coverage::noise && coin(random) != 0);
            // The generator is drawn on only when the position lies inside the disc, and the coin
            // only for noise. Reordering these conditions would change every later sample and
            // frame of the same seed.
            if (kind == coverage::disc) // a disc with a few holes
                here = std::hypot(x - cx, r - cy) < radius && sample(random) % 16 != 0;
            f.u[at] = std::uint16_t(sample(random));
            f.v[at] = std::uint16_t(sample(random));
            f.present[at] = here ? 1 : 0;
            f.alpha[at] = here ? std::uint16_t(weight(random)) : 0;
            // Luma was filled at random first, so absent blocks are reset here, after the draws.
            if (!here) {
                const std::size_t l0 = std::size_t(2 * r) * std::size_t(width) + std::size_t(2 * x);
                f.y[l0] = f.y[l0 + 1] = f.y[l0 + std::size_t(width)] = f.y[l0 + std::size_t(width) + 1] = mid;
                f.u[at] = f.v[at] = mid;
            }
        }
    return f;
}

template <class Frame>
void expect_same_planes(const Frame &expected, const Frame &actual)
{
    // A failed ASSERT returns from this function alone, and the caller carries on. Alpha and
    // presence are not compared, which lets the template serve stitch_frame as well.
    ASSERT_EQ(expected.width, actual.width);
    ASSERT_EQ(expected.height, actual.height);
    const std::size_t luma = luma_samples(expected.width, expected.height);
    const std::size_t chroma = chroma_samples(expected.width, expected.height);
    ASSERT_TRUE(std::equal(expected.y.get(), expected.y.get() + luma, actual.y.get()));
    ASSERT_TRUE(std::equal(expected.u.get(), expected.u.get() + chroma, actual.u.get()));
    ASSERT_TRUE(std::equal(expected.v.get(), expected.v.get() + chroma, actual.v.get()));
}

// Runs the check on one thread, then on eight.
class ThreadCounts : public ::testing::Test
{
protected:
    // The thread count is global to OpenCV, so the value saved when the fixture was constructed is
    // restored for the tests that follow, even after a failed assertion.
    ~ThreadCounts() override { cv::setNumThreads(previous_); }
    template <class Check> void for_thread_counts(const Check &check)
    {
        // An ASSERT inside check leaves only that callable, so the run on eight threads still
        // takes place after a failure on one.
        for (int threads : {1, 8}) {
            SCOPED_TRACE(threads);
            cv::setNumThreads(threads);
            check();
        }
    }

private:
    int previous_ = cv::getNumThreads();
};

struct reduce_case {
    int width, height, bits;
    coverage kind;
};

} // namespace

TEST_F(ThreadCounts, ReduceLevelMatchesTheReference)
{
    // Every size is a multiple of 4, as reduce_level needs. The 4 x 4 case reduces to a single
    // chroma sample, and 516 leaves an odd chroma width of 129.
    const reduce_case cases[] = {
        {4, 4, 10, coverage::all},     {8, 12, 10, coverage::noise}, {12, 20, 10, coverage::disc},
        {12, 8, 8, coverage::noise},   {36, 44, 16, coverage::noise}, {20, 16, 10, coverage::none},
        {516, 392, 10, coverage::disc}, {516, 392, 16, coverage::noise}, {1024, 256, 10, coverage::all},
    };
    std::mt19937 random(5);
    for (const reduce_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " bits " << c.bits << " kind " << int(c.kind));
        const stitch_weighted_frame frame = random_frame(c.width, c.height, c.kind, c.bits, random);
        // Samples of 16 bits are reduced at ten bits, which drives results into the clamp at 1023.
        const int bits = std::min(c.bits, 10);
        stitch_weighted_frame expected;
        wframe_alloc(std::uint32_t(c.height / 2), std::uint32_t(c.width / 2), &expected);
        // The expected level is computed once, outside the thread loop, so both thread counts are
        // held to the same result.
        reference::reduce_level(frame, bits, expected);
        for_thread_counts([&] {
            stitch_weighted_frame half;
            wframe_alloc(std::uint32_t(c.height / 2), std::uint32_t(c.width / 2), &half);
            ASSERT_EQ(reduce_level(frame, bits, &half), model_status::ok);
            expect_same_planes(expected, half);
            const std::size_t chroma = chroma_samples(half.width, half.height);
            ASSERT_TRUE(std::equal(expected.alpha.get(), expected.alpha.get() + chroma, half.alpha.get()));
            ASSERT_TRUE(std::equal(expected.present.get(), expected.present.get() + chroma, half.present.get()));
        });
    }
}

TEST_F(ThreadCounts, ExpansionMatchesTheReferenceForAnySize)
{
    // A width or height of 1 takes the branch for the last position alone and expands to zeros.
    const int sizes[][2] = {{1, 1}, {1, 5}, {5, 1}, {2, 2}, {3, 7}, {17, 9}, {64, 33}, {301, 300}};
    std::mt19937 random(7);
    // The full 16-bit range makes the sums wrap, so the truncation has to agree as well as the
    // weights.
    std::uniform_int_distribution<int> sample(0, 65535);
    for (const auto &size : sizes) {
        const int a = size[0], n = size[1];
        SCOPED_TRACE(testing::Message() << a << " x " << n);
        std::vector<std::uint16_t> plane(std::size_t(a * n)), expected(std::size_t(4 * a * n));
        for (std::uint16_t &s : plane)
            s = std::uint16_t(sample(random));
        reference::expand_plane(plane.data(), a, n, expected.data());
        for_thread_counts([&] {
            // The output starts as ones, so a border sample that expand_plane failed to write
            // would differ from the expected 0.
            std::vector<std::uint16_t> out(expected.size(), 1);
            expand_plane(plane.data(), a, n, out.data());
            ASSERT_EQ(out, expected);
        });
    }
}

struct blend_case {
    int width, height, levels, cameras;
    coverage kind;
    std::vector<float> gains;
};

TEST_F(ThreadCounts, PyramidAndBlendMatchTheReference)
{
    // Each extra level needs another factor of two: 48 x 32 with four levels shrinks to 24 x 16,
    // 12 x 8 and 6 x 4. The sizes 6 x 10 and 7 x 9 are not multiples of 4 and therefore appear
    // with one level. Each case lists one gain per camera.
    const blend_case cases[] = {
        {6, 10, 1, 2, coverage::noise, {1.0f, 1.0f}},
        {7, 9, 1, 3, coverage::disc, {1.0f, 2.0f, 1.0f}},
        {24, 40, 3, 1, coverage::disc, {1.0f}},
        {48, 32, 4, 3, coverage::disc, {1.0f, 1.5f, 0.75f}},
        {40, 24, 2, 2, coverage::noise, {2.5f, 1.0f}},
        {64, 64, 5, 2, coverage::none, {1.0f, 1.0f}},
        {1024, 512, 6, 2, coverage::disc, {1.0f, 1.25f}},
    };
    std::mt19937 random(13);
    for (const blend_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.levels << " levels, " << c.cameras
                                        << " cameras, kind " << int(c.kind));
        std::vector<stitch_weighted_frame> frames;
        for (int k = 0; k < c.cameras; ++k)
            frames.push_back(random_frame(c.width, c.height, k == 0 && c.kind == coverage::none ? coverage::all : c.kind,
                                          10, random));
        const std::vector<stitch_frame> expected = reference::blend(frames, c.levels, 10, c.gains);
        for_thread_counts([&] {
            // laplacian_pyramid takes its frames by move, so each thread count needs fresh copies
            // of the originals.
            std::vector<stitch_weighted_frame> copies(frames.size());
            for (std::size_t k = 0; k < frames.size(); ++k)
                wframe_clone_shift(&frames[k], 0, &copies[k]);
            weighted_levels laplacian;
            ASSERT_EQ(laplacian_pyramid(std::move(copies), c.levels, 10, laplacian), model_status::ok);
            blend_input input;
            input.bit_depth = 10;
            input.gains = c.gains;
            for (const std::vector<stitch_weighted_frame> &level : laplacian) {
                // The pointers refer to frames owned by laplacian, which must stay unmoved until
                // blend_pyramid has returned.
                input.levels.emplace_back();
                for (const stitch_weighted_frame &frame : level)
                    input.levels.back().push_back(&frame);
            }
            std::vector<stitch_frame> out(std::size_t(c.levels));
            for (int l = 0; l < c.levels; ++l)
                frame_alloc(std::uint32_t(c.height >> l), std::uint32_t(c.width >> l), &out[std::size_t(l)]);
            ASSERT_EQ(blend_pyramid(input, out), model_status::ok);
            // Again in the planes of the pyramid itself.
            std::vector<stitch_frame> in_place;
            // This has to come last, because the move gives the pyramid away and input must not be
            // used afterwards. The list of frames is passed in empty and is expected back with one
            // frame per level.
            ASSERT_EQ(blend_levels(std::move(laplacian), c.gains, 10, in_place), model_status::ok);
            ASSERT_EQ(in_place.size(), std::size_t(c.levels));
            for (int l = 0; l < c.levels; ++l) {
                SCOPED_TRACE(l);
                // Every level is compared, not just the finest, so a difference shows at the level
                // where it first arises.
                expect_same_planes(expected[std::size_t(l)], out[std::size_t(l)]);
                expect_same_planes(expected[std::size_t(l)], in_place[std::size_t(l)]);
            }
        });
    }
}
