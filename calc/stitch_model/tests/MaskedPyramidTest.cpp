/*
 * Checks the two directions of the pyramid: reduction, which halves a level while leaving out
 * absent samples, and expansion, which doubles a plane. Reduction is tested from the inside out,
 * first the five-tap kernels chosen by presence pattern, then one column, the final rounding and
 * whole levels. Presence is stored at chroma resolution, and a result without any present tap
 * becomes mid-grey with zero alpha. Expansion knows no presence; its tests pin the interpolation
 * and the borders it sets to zero.
 */
#include "masked_pyramid.h"

#include "tb_simd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <numeric>
#include <random>
#include <vector>

using namespace stitchmodel;

namespace {

// A column of five rows (taps -2 .. +2 around row 2) with the given presence bits, reduced.
std::uint32_t reduce_column_of_five(const std::vector<std::uint16_t> &values, unsigned pattern, std::uint8_t *present_out)
{
    // Bit 4 of the pattern is the top row (tap -2) and bit 0 the bottom one (tap +2). Pattern 12,
    // binary 01100, therefore marks rows 1 and 2 as present.
    std::vector<std::uint8_t> present(5);
    for (int t = 0; t < 5; ++t)
        present[std::size_t(t)] = (pattern >> (4 - t)) & 1u;
    std::vector<std::uint32_t> out(3);
    std::vector<std::uint8_t> out_present(3);
    // Five rows reduce to three, centred on rows 0, 2 and 4. Only the middle one has all five taps
    // inside the column, so that is the one returned.
    reduce_rows(values.data(), present.data(), 1, 5, out.data(), out_present.data(), false);
    *present_out = out_present[1];
    // The sum is still multiplied by the kernel total of 16; this pass does not divide.
    return out[1];
}

// Fills every plane with random 10-bit samples. With random_presence about one chroma sample in
// four is present, otherwise none is. Absent samples keep random colour values, so a reduction
// that reads them by mistake gives a visibly wrong result, while their alpha is 0.
void fill_frame(stitch_weighted_frame &frame, std::mt19937 &random, bool random_presence)
{
    std::uniform_int_distribution<int> sample(0, 1023), coin(0, 3);
    const std::size_t luma = luma_samples(frame.width, frame.height), chroma = chroma_samples(frame.width, frame.height);
    for (std::size_t k = 0; k < luma; ++k)
        frame.y[k] = std::uint16_t(sample(random));
    for (std::size_t k = 0; k < chroma; ++k) {
        frame.u[k] = std::uint16_t(sample(random));
        frame.v[k] = std::uint16_t(sample(random));
        frame.present[k] = random_presence ? std::uint8_t(coin(random) == 0 ? 1 : 0) : 0;
        frame.alpha[k] = frame.present[k] ? std::uint16_t(sample(random)) : 0;
    }
}

} // namespace

TEST(MaskedPyramid, KernelsFollowThePresenceOfTheirTaps)
{
    const std::string missing = tb_simd::Missing({tb_simd::Path::Sse2});
    if (!missing.empty())
        printf("paths not run, the processor lacks them: %s\n", missing.c_str());
    // The index holds one bit per tap, so 31 is the full binomial kernel, 4 the centre alone and 0
    // no tap at all.
    EXPECT_EQ(masked_kernel_of(31), (masked_kernel{1, 4, 6, 4, 1}));
    EXPECT_EQ(masked_kernel_of(4), (masked_kernel{0, 0, 16, 0, 0}));
    EXPECT_EQ(masked_kernel_of(0), (masked_kernel{0, 0, 0, 0, 0}));
    // Pattern 0 is left out because its weights sum to 0. Every other pattern must sum to 16, so
    // that missing taps do not darken the result and one fixed division fits all of them.
    for (unsigned p = 1; p < 32; ++p) {
        const masked_kernel &k = masked_kernel_of(p);
        EXPECT_EQ(std::accumulate(k.begin(), k.end(), 0u), 16u) << p;
        for (int t = 0; t < 5; ++t) {
            if (!((p >> (4 - t)) & 1u)) {
                EXPECT_EQ(k[std::size_t(t)], 0u) << "absent tap " << t << " of " << p;
            }
        }
    }

    const std::vector<std::uint16_t> column = {100, 200, 300, 400, 500};
    std::uint8_t present = 0;
    EXPECT_EQ(reduce_column_of_five(column, 31, &present), 100u + 4 * 200 + 6 * 300 + 4 * 400 + 500);
    EXPECT_EQ(present, 1);
    // Patterns 12 and 6 are lopsided, so any weight on the neighbour would show: moving one
    // sixteenth to the 200 above would lower the sum from 4800 to 4700. The full kernel also gives
    // 4800 on this even ramp, so it could not reveal that.
    for (unsigned pattern : {4u, 12u, 6u}) { // the centre alone, or with one neighbour: no smoothing
        EXPECT_EQ(reduce_column_of_five(column, pattern, &present), 16u * 300) << pattern;
        EXPECT_EQ(present, 1);
    }
    EXPECT_EQ(reduce_column_of_five(column, 0, &present), 0u);
    EXPECT_EQ(present, 0);
}

TEST(MaskedPyramid, TheFinalDivisionRoundsTiesToEven)
{
    // Two passes with weights summing to 16 leave a factor of 256. The ties are 0.5, 1.5 and 2.5,
    // which go to 0, 2 and 2; 129 and 383 lie just beside a tie and round to the nearest. The
    // largest 10-bit value must come back unchanged.
    EXPECT_EQ(round_div256(128), 0u);
    EXPECT_EQ(round_div256(384), 2u);
    EXPECT_EQ(round_div256(640), 2u);
    EXPECT_EQ(round_div256(129), 1u);
    EXPECT_EQ(round_div256(383), 1u);
    EXPECT_EQ(round_div256(256 * 1023), 1023u);
}

TEST(MaskedPyramid, AnAllAbsentLevelReducesToMidGrey)
{
    stitch_weighted_frame frame, half;
    // wframe_alloc takes the height first, whereas luma_samples below takes the width first: this
    // frame is 48 wide and 32 high.
    wframe_alloc(32, 48, &frame);
    wframe_alloc(16, 24, &half);
    std::mt19937 random(3);
    fill_frame(frame, random, false);
    ASSERT_EQ(reduce_level(frame, 10, &half), model_status::ok);
    // The source luma is random, so 512 can only come from the fill value for absent samples.
    for (std::size_t k = 0; k < luma_samples(24, 16); ++k)
        ASSERT_EQ(half.y[k], 512);
    for (std::size_t k = 0; k < chroma_samples(24, 16); ++k) {
        ASSERT_EQ(half.u[k], 512);
        ASSERT_EQ(half.v[k], 512);
        ASSERT_EQ(half.alpha[k], 0);
        ASSERT_EQ(half.present[k], 0);
    }
}

TEST(MaskedPyramid, AFullyPresentConstantLevelStaysConstant)
{
    stitch_weighted_frame frame, half;
    wframe_alloc(16, 16, &frame);
    wframe_alloc(8, 8, &half);
    // A 16 x 16 frame has 256 luma samples and 8 x 8 = 64 in each of the other planes.
    std::fill(frame.y.get(), frame.y.get() + 256, 700);
    std::fill(frame.u.get(), frame.u.get() + 64, 300);
    std::fill(frame.v.get(), frame.v.get() + 64, 1023);
    std::fill(frame.alpha.get(), frame.alpha.get() + 64, 1000);
    std::fill(frame.present.get(), frame.present.get() + 64, 1);
    ASSERT_EQ(reduce_level(frame, 10, &half), model_status::ok);
    // The check includes the edges, where part of the window lies outside the plane. The remaining
    // weights still sum to 16 in each pass, so a constant c becomes 256 * c / 256 = c, even at the
    // maximum of 1023.
    for (int k = 0; k < 64; ++k)
        ASSERT_EQ(half.y[std::size_t(k)], 700);
    for (int k = 0; k < 16; ++k) {
        ASSERT_EQ(half.u[std::size_t(k)], 300);
        ASSERT_EQ(half.v[std::size_t(k)], 1023);
        ASSERT_EQ(half.alpha[std::size_t(k)], 1000);
        ASSERT_EQ(half.present[std::size_t(k)], 1);
    }
}

TEST(MaskedPyramid, RandomPresenceKeepsLumaAndChromaConsistent)
{
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        // Widths run from 8 to 32 and heights from 8 to 24. Both are multiples of 4, so the chroma
        // of the halved level is still a whole number of samples. The 35 size pairs each come up
        // at least five times in 200 rounds.
        const int W = 4 * (2 + round % 7), H = 4 * (2 + (round / 7) % 5);
        stitch_weighted_frame frame, half;
        wframe_alloc(std::uint32_t(H), std::uint32_t(W), &frame);
        wframe_alloc(std::uint32_t(H / 2), std::uint32_t(W / 2), &half);
        fill_frame(frame, random, true);
        ASSERT_EQ(reduce_level(frame, 10, &half), model_status::ok);
        // An output chroma sample is present exactly when a chroma tap of its 5 x 5 window is.
        const int cw = W / 2, ch = H / 2;
        for (int i = 0; i < H / 4; ++i)
            for (int j = 0; j < W / 4; ++j) {
                // Looks for a present sample by brute force, independently of the kernels.
                // Positions outside the plane count as absent: for i = 0 the rows -2 and -1 are
                // skipped, and the bounds are tested before the index is used.
                bool tap = false;
                for (int r = 2 * i - 2; r <= 2 * i + 2; ++r)
                    for (int c = 2 * j - 2; c <= 2 * j + 2; ++c)
                        tap = tap || (r >= 0 && r < ch && c >= 0 && c < cw && frame.present[std::size_t(r * cw + c)]);
                const std::size_t at = std::size_t(i * (W / 4) + j);
                ASSERT_EQ(half.present[at], tap ? 1 : 0) << i << " " << j;
                if (!tap) {
                    ASSERT_EQ(half.alpha[at], 0);
                    ASSERT_EQ(half.u[at], 512);
                }
            }
    }
}

TEST(MaskedPyramid, AWronglySizedOutputIsAnInternalError)
{
    stitch_weighted_frame frame, half;
    wframe_alloc(16, 16, &frame);
    // The height of 8 is right and only the width is wrong, 4 where half of 16 is 8.
    wframe_alloc(8, 4, &half);
    EXPECT_EQ(reduce_level(frame, 10, &half), model_status::internal_error);
}

TEST(MaskedPyramid, ExpandingAConstantPlaneKeepsItInsideAndZeroesTheNamedBorders)
{
    const int a = 8, n = 6;
    // Both directions double, so the output holds 16 x 12 = 192 samples, four times the input.
    std::vector<std::uint16_t> plane(std::size_t(a * n), 1023), out(std::size_t(4 * a * n));
    expand_plane(plane.data(), a, n, out.data());
    for (int r = 0; r < 2 * n; ++r)
        for (int c = 0; c < 2 * a; ++c) {
            // The zero border is not symmetric: one row and column at the start, two at the end.
            // Here these are rows 0, 10 and 11 and columns 0, 14 and 15.
            const bool border = r == 0 || c == 0 || r >= 2 * n - 2 || c >= 2 * a - 2;
            ASSERT_EQ(out[std::size_t(r * 2 * a + c)], border ? 0 : 1023) << r << " " << c;
        }
}

TEST(MaskedPyramid, ExpansionInterpolatesBetweenSamples)
{
    // Columns 0..3 of one row hold 0, 64, 128, 192 (rows alike): interior outputs interpolate.
    const int a = 4, n = 4;
    std::vector<std::uint16_t> plane(std::size_t(a * n)), out(std::size_t(4 * a * n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < a; ++c)
            plane[std::size_t(r * a + c)] = std::uint16_t(64 * c);
    expand_plane(plane.data(), a, n, out.data());
    // Row 2 is clear of the zeroed rows 0, 6 and 7. As all input rows are alike, the column pass
    // only scales by 1 + 6 + 1 = 8 and the values below show the row pass alone.
    const std::uint16_t *row = out.data() + 2 * 2 * a; // row 2: v[0] + 6 v[1] + v[2] of the column pass
    // Odd outputs lie halfway between two samples, (0 + 64) / 2 = 32. Even ones are centred on a
    // sample and keep its value on a ramp: (0 + 6 * 64 + 128) / 8 = 64. Columns 0, 6 and 7 belong
    // to the zero border and are not checked.
    EXPECT_EQ(row[1], 32);  // between 0 and 64
    EXPECT_EQ(row[2], 64);
    EXPECT_EQ(row[3], 96);
    EXPECT_EQ(row[4], 128);
    EXPECT_EQ(row[5], 160);
}
