/*
 * Blends the cameras' pyramids of weighted frames into one pyramid, from the coarsest level to the
 * finest. The top level is a weighted average, with weights normalised from the cameras' alpha.
 * Each finer level expands the result of the coarser one and adds the signed samples of the camera
 * with the largest alpha, times its gain. The levels must run in that order, since each reads
 * planes the step before has written. Both entry points build a list of output planes and share
 * one checked core: one writes into the caller's frames, the other into the first camera's own
 * planes.
 */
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
// A phase looks towards the side on which its luma sample lies: phase 2 is the lower left sample,
// so its neighbours are the row below (+1) and the column to the left (-1). Entry 0 only fills the
// index, as phase 0 is the chroma sample itself and needs no neighbours.
constexpr phase_neighbours kNeighbours[kPhases] = {{0, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// The luma sample (row, column) of phase k of chroma sample (r, x).
std::size_t luma_of_phase(int r, int x, int phase, std::size_t luma_width)
{
    // For r = 1, x = 2, phase 2 and a width of 8 this is row 3, column 4, index 28. Phases 1 to 4
    // reach each of the four luma samples of a chroma sample once.
    const int row = 2 * r + (phase == 1 || phase == 2 ? 1 : 0);
    const int column = 2 * x + (phase == 1 || phase == 3 ? 1 : 0);
    return std::size_t(row) * luma_width + std::size_t(column);
}

// The planes a level of the blend writes, and the next finer level reads.
struct blend_planes {
    // Borrowed pointers: the frames that own the planes must outlive the blend. They may be the
    // planes of an input frame of the same level.
    std::uint16_t *y, *u, *v;
    std::uint16_t width, height;
};

bool same_size(const stitch_weighted_frame &level, const blend_planes &out)
{
    // The loops index input and output alike by the output's width and height, so a frame of
    // another size would be read out of step.
    return level.width == out.width && level.height == out.height && wframe_is_valid(&level);
}

// Lanes of four single-precision values: each lane the arithmetic of one sample; eight
// samples a step.
constexpr std::size_t kLanes = 4, kStep = 8;

// round_clip(value, b) of a single-precision value, with high = 2^b - 1: negative values and
// NaN give 0, values from high on give high, the others are rounded half up (clipped + 0.5
// in single precision keeps the integer part of the exact sum for clipped <= 1023).
std::uint16_t rounded(float value, float high)
{
    // The comparison is false for NaN, so NaN becomes 0 before the conversion to int, which is
    // undefined for it. 2.5 gives 3; with high = 1023, 1023.7 is clipped first and gives 1023.
    const float kept = value > 0.0f ? value : 0.0f;
    return std::uint16_t(static_cast<int>((kept < high ? kept : high) + 0.5f));
}

// rounded() of four lanes, as 32-bit integers.
u32x4 rounded_lanes(const f32x4 &value, const f32x4 &highs)
{
    const f32x4 zeros = {0.0f, 0.0f, 0.0f, 0.0f};
    const f32x4 kept = value > zeros ? value : zeros;
    return u32x4(__builtin_convertvector((kept < highs ? kept : highs) + 0.5f, i32x4));
}

// rounded() of count values into out.
void round_values(const float *values, std::size_t count, float high, std::uint16_t *out)
{
    const bool lanes = vector_lanes();
    const f32x4 highs = {high, high, high, high};
    std::size_t k = 0;
    for (; lanes && k + kStep <= count; k += kStep)
        store_lanes(out + k, narrowed(rounded_lanes(load_lanes<f32x4>(values + k), highs),
                                      rounded_lanes(load_lanes<f32x4>(values + k + kLanes), highs)));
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
    const std::size_t cameras = level.size();
    std::size_t k = first;
    // Camera numbers are held in 16-bit lanes here, so a larger count is left to the scalar loop
    // below.
    if (cameras <= 0xffff && vector_lanes()) {
        // The bit pattern of 1.0f, not the integer 1: and-ed with a lane of all set or all clear
        // bits it gives 1.0 or 0.0 without a conversion.
        const i32x4 one = i32x4(f32x4{1.0f, 1.0f, 1.0f, 1.0f});
        for (; k + kStep <= last; k += kStep) {
            // The largest alpha so far and its camera, the lower camera on ties.
            u16x8 largest = load_lanes<u16x8>(level[0]->alpha.get() + k), best = {};
            for (std::size_t c = 1; c < cameras; ++c) {
                const u16x8 alpha = load_lanes<u16x8>(level[c]->alpha.get() + k);
                const u16x8 above = u16x8(alpha > largest);
                largest = above ? alpha : largest;
                best = above ? std::uint16_t(c) : best;
            }
            // Where every alpha is 0, best still says camera 0; this mask keeps that camera from
            // adding its samples there.
            const u16x8 weighted = u16x8(largest != 0);
            for (std::size_t c = 0; c < cameras; ++c) {
                const u16x8 chosen = u16x8(best == std::uint16_t(c)) & weighted;
                float *mask = masks[c] + (k - first);
                store_lanes(mask, f32x4(signed_low(chosen) & one));
                store_lanes(mask + kLanes, f32x4(signed_high(chosen) & one));
            }
        }
    }
    for (; k < last; ++k) {
        std::size_t best = 0;
        // The strict comparison keeps the lower camera on ties, as the lanes do: alphas 5, 9, 9
        // choose camera 1.
        for (std::size_t c = 1; c < level.size(); ++c)
            if (level[c]->alpha[k] > level[best]->alpha[k])
                best = c;
        const bool weighted = level[best]->alpha[k] != 0;
        for (std::size_t c = 0; c < level.size(); ++c)
            masks[c][k - first] = c == best && weighted ? 1.0f : 0.0f;
    }
}

void blend_top(const blend_input &input, const std::vector<const stitch_weighted_frame *> &top, const blend_planes &out)
{
    const std::vector<std::vector<float>> weights = phase_weight_maps(input);
    const int b = input.bit_depth;
    // Chroma is stored around mid, 512 for 10 bits, and is centred before the gain so that a
    // neutral sample stays neutral. A sample of 612 with gain 1.5 and weight 1 gives 100 x 1.5 +
    // 512 = 662.
    const int mid = 1 << (b - 1);
    const float high = high_of(b);
    const std::size_t lw = top[0]->width, cw = lw / 2, ch = std::size_t(top[0]->height) / 2;
    const std::size_t chroma = cw * ch;
    // The sums have buffers of their own and are written out only after the last camera, because
    // the output may be the first camera's planes.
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
                    // Top-level luma is read as unsigned samples, unlike the signed ones of the
                    // finer levels. The weight map holds one chroma-sized plane per phase, one
                    // after another, so phase k starts at k x chroma.
                    acc_y[luma] += (static_cast<float>(L.y[luma]) * g) * w[std::size_t(k) * chroma + at];
                }
                acc_u[at] += (static_cast<float>(int(L.u[at]) - mid) * g) * w[at];
                acc_v[at] += w[at] * (g * static_cast<float>(int(L.v[at]) - mid));
            }
    }
    // Added once, after all cameras. Where every weight is 0 the chroma therefore comes out as mid
    // and the luma as 0.
    for (std::size_t k = 0; k < chroma; ++k) {
        acc_u[k] += static_cast<float>(mid);
        acc_v[k] += static_cast<float>(mid);
    }
    round_values(acc_y.data(), lw * ch * 2, high, out.y);
    round_values(acc_u.data(), chroma, high, out.u);
    round_values(acc_v.data(), chroma, high, out.v);
    // Past the rows the blend covers (those of an odd height), the samples are 0.
    std::fill(out.y + lw * ch * 2, out.y + luma_samples(out.width, out.height), std::uint16_t(0));
    std::fill(out.u + chroma, out.u + chroma_samples(out.width, out.height), std::uint16_t(0));
    std::fill(out.v + chroma, out.v + chroma_samples(out.width, out.height), std::uint16_t(0));
}

// Row R of the expansion of an a x n plane, zero below the expansion's 2n rows.
void expanded_row(const std::uint16_t *plane, int a, int n, int R, std::uint16_t *work, std::uint16_t *out)
{
    // Reached by chroma when the coarser height is odd: a height of 5 has 2 chroma rows, which
    // expand to rows 0 to 3, while the finer level of height 10 has chroma rows 0 to 4.
    if (R >= 2 * n)
        std::fill(out, out + 2 * std::size_t(a), std::uint16_t(0));
    else
        expand_row(plane, a, n, R, work, out);
}

// The row buffers of one band of the collapse of a level of lw x 2 ch samples.
struct collapse_buffers {
    collapse_buffers(std::size_t lw, std::size_t cameras)
        : work(lw / 2), expanded(lw), masks(cameras * lw / 2), mask_rows(cameras)
    {
        // These pointers refer to the storage of masks, so a copy of the object would still point
        // into the original. Each band builds its own and uses it in place.
        for (std::size_t c = 0; c < cameras; ++c)
            mask_rows[c] = masks.data() + c * (lw / 2);
    }
    std::vector<std::uint16_t> work, expanded;
    std::vector<float> masks; // per camera, one per chroma sample of the row
    std::vector<float *> mask_rows;
};

// The even (0, 2, 4, 6) and odd (1, 3, 5, 7) samples of eight, widened to 32 bits.
u32x4 even_samples(const u16x8 &samples)
{
    // Each pair of 16-bit samples is read as one 32-bit lane, whose low half is the even sample on
    // a little-endian machine.
    return u32x4(samples) & 0xffffu;
}
u32x4 odd_samples(const u16x8 &samples)
{
    return u32x4(samples) >> 16;
}
// The same of samples read as signed 16-bit values, in single precision.
f32x4 signed_even(const u16x8 &samples)
{
    // The left shift brings the even sample's sign bit to the top and the arithmetic shift back
    // spreads it: 0xfffe becomes -2.
    return __builtin_convertvector((i32x4(samples) << 16) >> 16, f32x4);
}
f32x4 signed_odd(const u16x8 &samples)
{
    return __builtin_convertvector(i32x4(samples) >> 16, f32x4);
}

// out = rounded(expanded + the cameras' samples weighed by their masks, in camera order): per
// sample acc = expanded, then acc += ((float)(signed) sample x g) x mask for every camera.
// Sample k takes mask k, or mask k / 2 when the masks are Paired (luma samples with the masks
// of their chroma samples).
template <bool Paired>
void collapse_samples(const std::uint16_t *expanded, const std::vector<const std::uint16_t *> &samples,
                      const float *gains, const std::vector<const float *> &masks, std::size_t count, float high,
                      std::uint16_t *out)
{
    const std::size_t cameras = samples.size();
    const f32x4 highs = {high, high, high, high};
    std::size_t k = 0;
    // Eight samples a step, split into the even and the odd ones.
    for (const bool lanes = vector_lanes(); lanes && k + kStep <= count; k += kStep) {
        const u16x8 e = load_lanes<u16x8>(expanded + k);
        f32x4 even = __builtin_convertvector(i32x4(even_samples(e)), f32x4);
        f32x4 odd = __builtin_convertvector(i32x4(odd_samples(e)), f32x4);
        for (std::size_t c = 0; c < cameras; ++c) {
            const u16x8 s = load_lanes<u16x8>(samples[c] + k);
            const float g = gains[c];
            f32x4 even_mask, odd_mask;
            if constexpr (Paired) {
                // Luma samples k and k + 1 share mask k / 2, so the same four masks serve the even
                // and the odd lanes: at k = 8, masks 4 to 7 cover samples 8 to 15.
                even_mask = odd_mask = load_lanes<f32x4>(masks[c] + k / 2);
            } else {
                const f32x4 m0 = load_lanes<f32x4>(masks[c] + k), m1 = load_lanes<f32x4>(masks[c] + k + kLanes);
                even_mask = __builtin_shuffle(m0, m1, i32x4{0, 2, 4, 6});
                odd_mask = __builtin_shuffle(m0, m1, i32x4{1, 3, 5, 7});
            }
            even += (signed_even(s) * g) * even_mask;
            odd += (signed_odd(s) * g) * odd_mask;
        }
        // A rounded value is at most high, so the even ones leave their upper halves clear and the
        // odd ones fit in there, which restores the sample order. The store comes after every
        // camera's eight samples have been read, so out may be one of the sample planes.
        store_lanes(out + k, u16x8(rounded_lanes(even, highs) | (rounded_lanes(odd, highs) << 16)));
    }
    for (; k < count; ++k) {
        // The stored bits are reinterpreted as signed: 0xfffe counts as -2, so an expanded value
        // of 100 with gain 1 and mask 1 gives 98.
        float acc = static_cast<float>(expanded[k]);
        for (std::size_t c = 0; c < cameras; ++c)
            acc += (static_cast<float>(std::int16_t(samples[c][k])) * gains[c]) * masks[c][Paired ? k / 2 : k];
        out[k] = rounded(acc, high);
    }
}

void collapse_level(const blend_input &input, const std::vector<const stitch_weighted_frame *> &level,
                    const blend_planes &coarse, const blend_planes &out)
{
    const float high = high_of(input.bit_depth);
    const std::size_t lw = out.width, cw = lw / 2, ch = std::size_t(out.height) / 2, cameras = level.size();
    const float *gains = input.gains.data();
    // The row figure shrinks as the level widens, 32768 / 1024 = 32, and stays at least 1; the
    // inner maximum avoids a division by zero. Chroma row r owns luma rows 2r and 2r + 1, so bands
    // write separate rows and share only planes they read.
    for_row_bands(int(ch), std::max(1, 32768 / int(std::max<std::size_t>(lw, 1))), [&](int first, int last) {
        collapse_buffers b(lw, cameras);
        std::vector<const std::uint16_t *> samples(cameras);
        const std::vector<const float *> masks(b.mask_rows.begin(), b.mask_rows.end());
        for (int r = first; r < last; ++r) {
            const std::size_t row = std::size_t(r) * cw;
            // One row of masks serves two luma rows and both chroma planes, so a chroma sample and
            // its four luma samples take their detail from the same camera.
            seam_masks(level, row, row + cw, b.mask_rows.data());
            for (int half = 0; half < 2; ++half) {
                const std::size_t luma = std::size_t(2 * r + half) * lw;
                expanded_row(coarse.y, coarse.width, coarse.height, 2 * r + half, b.work.data(), b.expanded.data());
                for (std::size_t c = 0; c < cameras; ++c)
                    samples[c] = level[c]->y.get() + luma;
                collapse_samples<true>(b.expanded.data(), samples, gains, masks, lw, high, out.y + luma);
            }
            // u, then v: m x (g x v) is the same single-precision product as (v x g) x m.
            for (int plane = 0; plane < 2; ++plane) {
                const auto chroma_of = [plane](const blend_planes &planes) { return plane == 0 ? planes.u : planes.v; };
                expanded_row(chroma_of(coarse), coarse.width / 2, coarse.height / 2, r, b.work.data(), b.expanded.data());
                for (std::size_t c = 0; c < cameras; ++c)
                    samples[c] = (plane == 0 ? level[c]->u.get() : level[c]->v.get()) + row;
                collapse_samples<false>(b.expanded.data(), samples, gains, masks, cw, high, chroma_of(out) + row);
            }
        }
    });
}

// The blend of the input into out[l], l = 0 .. top, after the checks of blend_pyramid.
model_status blend_into(const blend_input &input, const std::vector<blend_planes> &output)
{
    // All checks come before the first write, so a rejected input leaves the output planes as they
    // were.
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
        const blend_planes &fine = output[l], &coarse = output[l + 1];
        // Exact doubling makes an expanded coarse row as long as a fine row. The even coarse width
        // ensures the same for chroma: at width 6, 3 chroma samples expand to 6, the chroma width
        // of the finer level of width 12.
        STITCH_MODEL_REQUIRE(fine.width == 2 * coarse.width && fine.height == 2 * coarse.height && coarse.width % 2 == 0);
    }
    blend_top(input, input.levels[top], output[top]);
    // The decrement sits in the condition, so the body sees top - 1 down to 0 without the unsigned
    // index wrapping inside it. With a single level the loop does not run and the top blend is the
    // result.
    for (std::size_t l = top; l-- > 0;)
        collapse_level(input, input.levels[l], output[l + 1], output[l]);
    return model_status::ok;
}

} // namespace

std::vector<std::uint32_t> normalised_weights(const std::vector<std::uint32_t> &raw, int bits)
{
    // The weights are integers in proportion to raw that add up to exactly 2^bits, or all 0 when
    // raw sums to 0.
    std::vector<std::uint32_t> weights(raw.size(), 0u);
    std::uint32_t sum = 0;
    for (std::uint32_t q : raw)
        sum += q;
    if (sum == 0)
        return weights;
    std::uint32_t given = 0;
    for (std::size_t c = 0; c < raw.size(); ++c) {
        // phase_raw_weight gives at most 65535 and the blend allows at most 10 bits, so the
        // shifted value fits in 32 bits.
        weights[c] = (raw[c] << bits) / sum;
        given += weights[c];
    }
    // Truncation loses less than one unit per nonzero entry, so a single pass hands out the whole
    // remainder, lower cameras first. Raw 1, 1, 1 with 10 bits gives 341 each, 1023 together, and
    // the first becomes 342. Entries of 0 are skipped, so a camera without alpha gains no weight.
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
    // A camera with alpha 0 at the sample itself gets no weight, whatever its neighbours hold. The
    // range tests keep the reads below inside the plane.
    if (centre == 0 || rr < 0 || rr >= ch || xx < 0 || xx >= cw)
        return 0;
    const auto at = [&](int row, int column) { return std::uint32_t(alpha[std::size_t(row) * std::size_t(cw) + std::size_t(column)]); };
    // The factors 9, 3, 3 and 1 add up to 16, so the shift by 4 yields a weighted mean: centre and
    // vertical neighbour 16, the others 0, give (144 + 48) / 16 = 12.
    return (9u * centre + 3u * at(rr, x) + 3u * at(r, xx) + at(rr, xx)) >> 4;
}

std::vector<std::vector<float>> phase_weight_maps(const blend_input &input)
{
    const std::vector<const stitch_weighted_frame *> &top = input.levels.back();
    const int cw = top[0]->width / 2, ch = top[0]->height / 2;
    const std::size_t chroma = std::size_t(cw) * std::size_t(ch);
    // A power of two, so the division below is exact in single precision, and the cameras' weights
    // for one phase of a sample add up to exactly 1 or 0.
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
    // The level must not be empty, as its first frame gives the size of all the maps.
    const std::size_t chroma = chroma_samples(level[0]->width, level[0]->height);
    std::vector<std::vector<float>> masks(level.size(), std::vector<float>(chroma, 0.0f));
    std::vector<float *> rows;
    for (std::vector<float> &mask : masks)
        rows.push_back(mask.data());
    // Starting at 0 makes the index into a mask equal to the chroma sample's index in the level.
    seam_masks(level, 0, chroma, rows.data());
    return masks;
}

model_status blend_pyramid(const blend_input &input, std::vector<stitch_frame> &output)
{
    std::vector<blend_planes> planes;
    for (stitch_frame &frame : output) {
        STITCH_MODEL_REQUIRE(frame_is_valid(&frame));
        // Only pointers are collected here; blend_into compares the number of frames and their
        // sizes with the input.
        planes.push_back({frame.y.get(), frame.u.get(), frame.v.get(), frame.width, frame.height});
    }
    return blend_into(input, planes);
}

model_status blend_levels(weighted_levels laplacian, const std::vector<float> &gains, int bit_depth,
                          std::vector<stitch_frame> &output)
{
    blend_input input;
    input.gains = gains;
    input.bit_depth = bit_depth;
    std::vector<blend_planes> planes;
    for (std::vector<stitch_weighted_frame> &level : laplacian) {
        STITCH_MODEL_REQUIRE(!level.empty() && wframe_is_valid(&level[0]));
        input.levels.emplace_back();
        for (const stitch_weighted_frame &frame : level)
            input.levels.back().push_back(&frame);
        stitch_weighted_frame &first = level[0];
        // The first camera's planes double as the output. This works because samples are read
        // before they are overwritten, the alpha planes are never written, and a finer level reads
        // only the blended planes of the coarser one.
        planes.push_back({first.y.get(), first.u.get(), first.v.get(), first.width, first.height});
    }
    if (const model_status status = blend_into(input, planes); status != model_status::ok)
        return status;
    // Reached only after a successful blend, so on failure output keeps its former frames.
    // Clearing before resizing makes every frame a new one.
    output.clear();
    output.resize(laplacian.size());
    for (std::size_t l = 0; l < laplacian.size(); ++l) {
        stitch_weighted_frame &first = laplacian[l][0];
        output[l].width = first.width;
        output[l].height = first.height;
        // The planes change owner without a copy, and the pointers gathered in input and planes
        // are not used after this point.
        output[l].y = std::move(first.y);
        output[l].u = std::move(first.u);
        output[l].v = std::move(first.v);
    }
    return model_status::ok;
}

} // namespace stitchmodel
