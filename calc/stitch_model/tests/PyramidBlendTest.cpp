/*
 * Checks the blending of weighted camera frames on tiny constant planes whose results can be
 * worked out by hand. constant_level makes a camera's level and output_pyramid the frames that
 * receive the blend; the blend tests put the levels, finest first, into a blend_input with one
 * gain per camera and look at the status or at chosen output samples. The other tests call the
 * weight helpers directly. blend_input holds pointers, so the local frames have to outlive the
 * blend_pyramid call.
 */
#include "masked_pyramid.h"
#include "pyramid_blend.h"

#include <gtest/gtest.h>

#include <vector>

using namespace stitchmodel;

namespace {

// A level of width x height with every plane constant.
stitch_weighted_frame constant_level(int width, int height, std::uint16_t y, std::uint16_t u, std::uint16_t v,
                                     std::uint16_t alpha)
{
    stitch_weighted_frame frame;
    // The allocator takes height before width, while the sample counts below take width first.
    wframe_alloc(std::uint32_t(height), std::uint32_t(width), &frame);
    std::fill(frame.y.get(), frame.y.get() + luma_samples(std::size_t(width), std::size_t(height)), y);
    const std::size_t chroma = chroma_samples(std::size_t(width), std::size_t(height));
    std::fill(frame.u.get(), frame.u.get() + chroma, u);
    std::fill(frame.v.get(), frame.v.get() + chroma, v);
    std::fill(frame.alpha.get(), frame.alpha.get() + chroma, alpha);
    std::fill(frame.present.get(), frame.present.get() + chroma, alpha != 0 ? 1 : 0);
    return frame;
}

std::vector<stitch_frame> output_pyramid(int width, int height, int levels)
{
    std::vector<stitch_frame> out(static_cast<std::size_t>(levels));
    for (int l = 0; l < levels; ++l)
        frame_alloc(std::uint32_t(height >> l), std::uint32_t(width >> l), &out[std::size_t(l)]);
    return out;
}

} // namespace

TEST(PyramidBlend, WeightsShareTheirRemainderInCameraOrder)
{
    // The shares are rounded down and the units left over go to the first cameras: 1024 / 3 gives
    // 341 and 682, which sum to 1023, so camera 0 gets 342.
    EXPECT_EQ(normalised_weights({1, 2}, 10), (std::vector<std::uint32_t>{342, 682}));
    EXPECT_EQ(normalised_weights({5, 5, 5}, 10), (std::vector<std::uint32_t>{342, 341, 341}));
    EXPECT_EQ(normalised_weights({0, 7, 0}, 10), (std::vector<std::uint32_t>{0, 1024, 0}));
    EXPECT_EQ(normalised_weights({0, 0}, 10), (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(normalised_weights({1, 1, 1}, 8), (std::vector<std::uint32_t>{86, 85, 85}));
}

TEST(PyramidBlend, PhaseWeightsMixTheirNeighboursAndVanishWithTheCentre)
{
    // 3 x 3 chroma alpha: centre 0, neighbours 1000.
    std::vector<std::uint16_t> alpha(9, 1000);
    alpha[4] = 0;
    for (int k = 0; k < kPhases; ++k)
        EXPECT_EQ(phase_raw_weight(alpha.data(), 3, 3, 1, 1, k), 0u) << k;
    alpha = {16, 32, 0, 48, 160, 0, 0, 0, 0};
    EXPECT_EQ(phase_raw_weight(alpha.data(), 3, 3, 1, 1, 0), 160u);
    // Phase 4 leans on the neighbours above and to the left: 1440 + 96 + 144 + 16 = 1696, and 1696
    // >> 4 = 106. Phase 1 leans on those below and to the right, which are 0 here, so 1440 >> 4 =
    // 90 remains.
    EXPECT_EQ(phase_raw_weight(alpha.data(), 3, 3, 1, 1, 4), (9u * 160 + 3 * 32 + 3 * 48 + 16) >> 4);
    EXPECT_EQ(phase_raw_weight(alpha.data(), 3, 3, 1, 1, 1), (9u * 160) >> 4);
    // A neighbour outside the plane voids the weight instead of counting as 0, which would have
    // left 9 * 16 >> 4 = 9.
    EXPECT_EQ(phase_raw_weight(alpha.data(), 3, 3, 0, 0, 4), 0u); // no row above, no column left
}

TEST(PyramidBlend, SeamsGoToTheLargestWeightAndTiesToTheLowerCamera)
{
    stitch_weighted_frame a = constant_level(4, 4, 0, 0, 0, 300), b = constant_level(4, 4, 0, 0, 0, 300),
                          c = constant_level(4, 4, 0, 0, 0, 0);
    // The planes hold 2 x 2 chroma samples. Samples 0 and 2 stay tied at 300, sample 1 goes to b
    // by one unit, and sample 3 has weight 0 in every camera, so no mask claims it.
    b.alpha[1] = 301;
    a.alpha[3] = 0;
    b.alpha[3] = 0;
    const std::vector<std::vector<float>> masks = seam_mask_maps({&a, &b, &c});
    EXPECT_EQ(masks[0], (std::vector<float>{1, 0, 1, 0}));
    EXPECT_EQ(masks[1], (std::vector<float>{0, 1, 0, 0}));
    EXPECT_EQ(masks[2], (std::vector<float>{0, 0, 0, 0}));
}

TEST(PyramidBlend, UncoveredSamplesAreBlackAndNeutralAndGainsClip)
{
    // One level: camera 0 covers nothing, camera 1 covers the left half with bright samples.
    stitch_weighted_frame dark = constant_level(8, 8, 100, 100, 100, 0);
    stitch_weighted_frame bright = constant_level(8, 8, 900, 700, 800, 1000);
    for (int r = 0; r < 4; ++r)
        for (int x = 2; x < 4; ++x)
            bright.alpha[std::size_t(r * 4 + x)] = 0;
    blend_input input;
    input.levels = {{&dark, &bright}};
    input.gains = {1.0f, 2.0f};
    std::vector<stitch_frame> out = output_pyramid(8, 8, 1);
    ASSERT_EQ(blend_pyramid(input, out), model_status::ok);
    // Right half: no camera.
    EXPECT_EQ(out[0].y[7], 0);
    EXPECT_EQ(out[0].u[3], 512);
    EXPECT_EQ(out[0].v[3], 512);
    // Left interior (all phases weighted): 900 x 2 and (700 - 512) x 2 + 512 clip or stay.
    EXPECT_EQ(out[0].y[8 * 3 + 2], 1023);
    EXPECT_EQ(out[0].u[4 * 1 + 1], 888);
    EXPECT_EQ(out[0].v[4 * 1 + 1], 1023);
}

TEST(PyramidBlend, AtFinerLevelsAnUncoveredSampleKeepsTheExpandedCoarseValue)
{
    // Two levels, one camera: covered at the top only, absent (differences 0, alpha 0) below.
    stitch_weighted_frame fine = constant_level(16, 16, 0, 0, 0, 0);
    stitch_weighted_frame top = constant_level(8, 8, 400, 512, 512, 1023);
    blend_input input;
    input.levels = {{&fine}, {&top}};
    input.gains = {1.0f};
    std::vector<stitch_frame> out = output_pyramid(16, 16, 2);
    ASSERT_EQ(blend_pyramid(input, out), model_status::ok);
    std::vector<std::uint16_t> expanded(256);
    expand_plane(out[1].y.get(), 8, 8, expanded.data());
    for (std::size_t k = 0; k < 256; ++k)
        ASSERT_EQ(out[0].y[k], expanded[k]) << k;
    // Row 6, column 6 draws on coarse rows and columns 2 to 4, away from the darkened border, so
    // the constant 400 survives the expansion.
    EXPECT_EQ(out[0].y[16 * 6 + 6], 400);
}

TEST(PyramidBlend, LevelsThatDoNotMatchTheOutputAreAnInternalError)
{
    stitch_weighted_frame level = constant_level(8, 8, 0, 0, 0, 0);
    blend_input input;
    input.levels = {{&level}};
    input.gains = {1.0f};
    std::vector<stitch_frame> out = output_pyramid(16, 16, 1);
    EXPECT_EQ(blend_pyramid(input, out), model_status::internal_error);
}
