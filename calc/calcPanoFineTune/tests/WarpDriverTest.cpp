/*
 * Runs the warp stage on small synthetic rigs and checks the weighted frames it leaves in a debug
 * table. setup_of builds the cameras and their projection; each test then edits the configuration,
 * calls refresh, allocates the table, runs the warp and frees the table. One test enters through
 * stitch_model_warp_execute with float gains, the other through model_run with 16-bit gains, and
 * both expect the gains to stay as they were.
 */
#include "warp_driver.h"

#include "ModelSetup.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace stitchmodel;

namespace {

// A configuration of cameras 256 x 256 cameras with a textured frame, at the output size.
std::unique_ptr<modeltest::ModelSetup> setup_of(int cameras, std::uint32_t width, std::uint32_t height)
{
    std::unique_ptr<modeltest::ModelSetup> setup = modeltest::model_setup(cameras);
    for (int c = 0; c < cameras; ++c) {
        stitch_frame &frame = *setup->config.frame[c];
        frame_alloc(256, 256, &frame);
        // Luma stays within 100..799 and chroma within 300..599, so no source sample is 0.
        for (std::size_t k = 0; k < luma_samples(256, 256); ++k)
            frame.y[k] = std::uint16_t(100 + k % 700);
        for (std::size_t k = 0; k < chroma_samples(256, 256); ++k)
            frame.u[k] = frame.v[k] = std::uint16_t(300 + k % 300);
    }
    // EXPECT rather than ASSERT: ASSERT returns without a value, and this function has to return
    // the setup.
    EXPECT_TRUE(setup->project(modeltest::output_request(0, width, height, 36000, 18000), kCubeFocalHigh));
    return setup;
}

std::size_t count_of(const std::uint16_t *plane, std::size_t n, std::uint16_t value)
{
    return std::size_t(std::count(plane, plane + n, value));
}

} // namespace

TEST(WarpDriver, ZeroWeightsGiveMidGreyAndNoPresence)
{
    // Both bit depths expect the same 512 below, since the output planes keep the 10-bit scale.
    for (std::uint32_t bits : {10u, 8u}) {
        auto setup = setup_of(1, 1000, 500);
        setup->config.bit_depth = bits;
        setup->refresh();
        stitch_debug_table debug;
        ASSERT_EQ(debug_table_alloc(kDebugTransform, &debug, 1), model_status::ok);
        float gains[kCameraSlots] = {1, 1, 1, 1, 1, 1, 1, 1};
        ASSERT_EQ(panofinetune::stitch_model_warp_execute(setup->params, nullptr, nullptr, gains, &debug, nullptr), 0);
        const stitch_weighted_frame &frame = *debug.entry[0];
        // 1000 x 500 in blocks of 64 pixels, no margin.
        ASSERT_EQ(frame.width, 1024);
        ASSERT_EQ(frame.height, 512);
        // The counts cover the padded 1024 x 512 area, so the padding has to be mid grey and not
        // present as well.
        const std::size_t luma = luma_samples(1024, 512), chroma = chroma_samples(1024, 512);
        EXPECT_EQ(count_of(frame.y.get(), luma, 512), luma) << bits; // mid grey at 10-bit scale
        EXPECT_EQ(count_of(frame.u.get(), chroma, 512), chroma);
        EXPECT_EQ(count_of(frame.v.get(), chroma, 512), chroma);
        EXPECT_EQ(count_of(frame.alpha.get(), chroma, 0), chroma);
        EXPECT_EQ(std::count(frame.present.get(), frame.present.get() + chroma, 0), std::ptrdiff_t(chroma));
        EXPECT_EQ(gains[0], 1.0f); // not touched
        debug_table_free(kDebugTransform, &debug, 1);
    }
}

TEST(WarpDriver, PresentSamplesCarryTheCameraAndAnAlphaOfOne)
{
    auto setup = setup_of(2, 512, 256);
    modeltest::fill_smooth_mesh(*setup->config.mesh[1], 1023, 384);
    setup->refresh();
    stitch_debug_table debug;
    ASSERT_EQ(debug_table_alloc(kDebugTransform, &debug, 2), model_status::ok);
    // An empty entry: camera 0 is warped, but nothing is handed out for it.
    debug.entry[0].reset();
    std::uint16_t gains[kCameraSlots] = {};
    ASSERT_EQ(panofinetune::model_run(setup->config, nullptr, nullptr, gains, &debug), 0);
    // The run must leave the reset entry empty instead of allocating a frame for it.
    EXPECT_FALSE(debug.entry[0]);
    const stitch_weighted_frame &frame = *debug.entry[1];
    ASSERT_TRUE(frame.y);
    const std::size_t chroma = chroma_samples(frame.width, frame.height);
    std::size_t present = 0;
    for (std::size_t k = 0; k < chroma; ++k) {
        ASSERT_EQ(frame.alpha[k], frame.present[k]) << k;
        present += frame.present[k];
    }
    // The two bounds keep the loop above from passing on a trivial frame, with no sample present
    // or with all of them.
    EXPECT_GT(present, chroma / 10);
    EXPECT_LT(present, chroma);
    EXPECT_TRUE(std::all_of(gains, gains + kCameraSlots, [](std::uint16_t g) { return g == 0; }));
    debug_table_free(kDebugTransform, &debug, 2);
}
