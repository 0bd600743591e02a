/*
 * Runs the whole model on synthetic cameras and checks what comes out of it. camera_setup builds a
 * small valid configuration, a test changes one part of it, and DriverRun passes the parameters to
 * stitch_model_execute and keeps the outputs for the assertions. The cases cover the stitched
 * picture, the debug frames, the refusal of bad parameters and samples, and the split into tiles.
 * The last test goes one layer up, through model_run, which takes the configuration itself and
 * returns the gains as 16-bit integers.
 */
#include "ModelTestSupport.h"

#include "cube_transform.h"
#include "full_driver.h"
#include "model_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace stitchmodel;

namespace {

constexpr int kOutWidth = 512, kOutHeight = 256;
constexpr int kSource = 256;

// A smooth 10-bit picture in every plane of the camera frame.
void fill_frame(stitch_frame &frame, int seed)
{
    // Allocation comes first because the loops write straight into the planes. Luma stays within
    // 512 +- 300, so 212 to 812, and chroma stays closer to 512, so every sample is a legal 10-bit
    // value. The seed shifts the phase of y and u, which makes the cameras differ; v is the same
    // for all of them.
    frame_alloc(kSource, kSource, &frame);
    for (int r = 0; r < kSource; ++r)
        for (int c = 0; c < kSource; ++c)
            frame.y[std::size_t(r * kSource + c)] =
                std::uint16_t(512 + 300 * std::sin(0.05 * c + seed) * std::cos(0.04 * r));
    for (int r = 0; r < kSource / 2; ++r)
        for (int c = 0; c < kSource / 2; ++c) {
            // The product is taken before the halving, which is exact here because kSource is
            // even: row 3 starts at 3 * 256 / 2 = 384.
            const std::size_t at = std::size_t(r * kSource / 2 + c);
            frame.u[at] = std::uint16_t(512 + 200 * std::sin(0.07 * r + seed));
            frame.v[at] = std::uint16_t(512 - 150 * std::cos(0.06 * c));
        }
}

// Builds a setup whose cameras all carry a mesh filled with 1023 and a picture of their own. The
// projection is set before the meshes and frames are filled, and refresh() comes last, so that the
// params handed to the driver follow the finished config. A failed projection is reported but does
// not stop the calling test.
std::unique_ptr<modeltest::ModelSetup> camera_setup(int cameras)
{
    auto setup = modeltest::model_setup(cameras);
    EXPECT_TRUE(setup->project(modeltest::output_request(0, kOutWidth, kOutHeight, 36000, 18000), kCubeFocalHigh));
    for (int c = 0; c < cameras; ++c) {
        modeltest::fill_smooth_mesh(*setup->config.mesh[c], 1023);
        fill_frame(*setup->config.frame[c], c);
    }
    setup->refresh();
    return setup;
}

// Holds everything one driver call writes. The result and the fetch ratio start at -1, a value no
// test expects, so a call that leaves them alone is noticed. Tests make a new object for each run,
// so no output is carried over from an earlier one.
struct DriverRun {
    stitch_frame output;
    stitch_frame second;
    float gains[kCameraSlots] = {};
    float fetch_ratio = -1.0f;
    stitch_debug_table debug;
    int result = -1;

    void run(const stitch_model_params &params)
    {
        result = stitch_model_execute(params, &output, &second, gains, &debug, &fetch_ratio);
    }
};

// The luma, Cb and Cr samples of the output region of a warped frame equal those of the output.
void expect_output_is_region(const stitch_weighted_frame &warped, const stitch_frame &out, int m)
{
    // The warped frame is larger than the output by a margin of m samples, so output sample (0, 0)
    // lies at (m, m) in it. An ASSERT here ends this helper only, and the calling test goes on.
    for (int r = 0; r < out.height; ++r)
        for (int c = 0; c < out.width; ++c)
            ASSERT_EQ(out.y[std::size_t(r * out.width + c)], warped.y[std::size_t((r + m) * warped.width + c + m)])
                << r << " " << c;
    for (int r = 0; r < out.height / 2; ++r)
        for (int c = 0; c < out.width / 2; ++c) {
            // Chroma has half the resolution, so the margin is halved as well. Both widths must be
            // even, or r * width / 2 would not be the start of row r.
            const std::size_t o = std::size_t(r * out.width / 2 + c);
            const std::size_t w = std::size_t((r + m / 2) * warped.width / 2 + c + m / 2);
            ASSERT_EQ(out.u[o], warped.u[w]) << r << " " << c;
            ASSERT_EQ(out.v[o], warped.v[w]) << r << " " << c;
        }
}

} // namespace

TEST(FullDriver, OneFullyWeightedCameraReproducesItsWarpedFrame)
{
    auto setup = camera_setup(1);
    DriverRun run;
    // The transform entry has to exist before the run, since the comparison below reads the warped
    // frame from it.
    debug_table_alloc(kDebugTransform, &run.debug, 1);
    run.run(setup->params);
    ASSERT_EQ(run.result, kModelOk);
    ASSERT_TRUE(run.debug.entry[0] && wframe_is_valid(run.debug.entry[0].get()));
    // The expected size and margin come from the geometry function for six levels, so the test
    // holds no margin of its own.
    const map_geometry g = make_map_geometry(6, kOutWidth, kOutHeight, true);
    EXPECT_EQ(run.debug.entry[0]->width, g.width);
    EXPECT_EQ(run.debug.entry[0]->height, g.height);
    EXPECT_EQ(run.output.width, kOutWidth);
    EXPECT_EQ(run.output.height, kOutHeight);
    expect_output_is_region(*run.debug.entry[0], run.output, g.margin);
    EXPECT_EQ(run.gains[0], 1.0f);
    EXPECT_GT(run.fetch_ratio, 0.0f);

    // The second frame: 2 (H >> 7) x 2 (W >> 7), zero.
    EXPECT_EQ(run.second.width, 2 * (kOutWidth >> 7));
    EXPECT_EQ(run.second.height, 2 * (kOutHeight >> 7));
    // With 512 x 256 the second frame is 8 wide and 4 high, so this covers 32 samples.
    for (std::size_t k = 0; k < luma_samples(run.second.width, run.second.height); ++k)
        ASSERT_EQ(run.second.y[k], 0);
    debug_table_free(kDebugTransform, &run.debug, 1);
}

TEST(FullDriver, WhereNoCameraSeesTheOutputIsBlackAndNeutral)
{
    auto setup = camera_setup(2);
    // The meshes are overwritten after camera_setup, with no further refresh(), so the
    // expectations below also rely on the driver seeing the new contents through the params it
    // already has.
    modeltest::fill_smooth_mesh(*setup->config.mesh[0], 0);
    modeltest::fill_smooth_mesh(*setup->config.mesh[1], 0);
    DriverRun run;
    run.run(setup->params);
    ASSERT_EQ(run.result, kModelOk);
    for (std::size_t k = 0; k < luma_samples(kOutWidth, kOutHeight); ++k)
        ASSERT_EQ(run.output.y[k], 0) << k;
    for (std::size_t k = 0; k < chroma_samples(kOutWidth, kOutHeight); ++k) {
        // Zero luma with chroma at 512, the middle of the 10-bit range, is black without a tint;
        // zero chroma would be strongly coloured.
        ASSERT_EQ(run.output.u[k], 512) << k;
        ASSERT_EQ(run.output.v[k], 512) << k;
    }
    // The ratio starts at -1, so 0 shows that the driver wrote it and fetched nothing.
    EXPECT_EQ(run.fetch_ratio, 0.0f);
}

TEST(FullDriver, DebugEntriesAreFilledAtTenBitsAndEmptyOnesSkipped)
{
    auto setup = camera_setup(2);
    // run() is given setup->params and not the config, so the new depth needs the refresh() that
    // follows.
    setup->config.bit_depth = 8;
    setup->refresh();
    DriverRun run;
    // A default-made frame is enough: the driver has to size and fill it, which the validity check
    // below confirms.
    run.debug.entry[1] = std::make_unique<stitch_weighted_frame>(); // camera 0's entry stays empty
    run.run(setup->params);
    ASSERT_EQ(run.result, kModelOk);
    EXPECT_FALSE(run.debug.entry[0]);
    ASSERT_TRUE(wframe_is_valid(run.debug.entry[1].get()));
    const stitch_weighted_frame &w = *run.debug.entry[1];
    // Eight-bit samples at 10-bit scale are multiples of 4 up to 255 * 4 = 1020. An unscaled
    // sample could not pass 255, so finding some above 800 proves the scaling, which an all-zero
    // plane would not.
    int bright = 0;
    for (std::size_t k = 0; k < luma_samples(w.width, w.height); ++k) {
        ASSERT_EQ(w.y[k] % 4, 0) << k;
        ASSERT_LE(w.y[k], 1020);
        bright += w.y[k] > 800 ? 1 : 0;
    }
    EXPECT_GT(bright, 0);
    for (std::size_t k = 0; k < chroma_samples(w.width, w.height); ++k)
        ASSERT_LE(w.present[k], 1);
    EXPECT_EQ(run.gains[0], 1.0f);
    EXPECT_EQ(run.gains[1], 1.0f);
    // Output samples are at 10-bit scale too.
    for (std::size_t k = 0; k < luma_samples(run.output.width, run.output.height); ++k)
        ASSERT_EQ(run.output.y[k] % 4, 0);
}

// A camera's samples have 10 bits: 1023 is one, 1024 and 60000 are none.
TEST(FullDriver, SamplesAboveTheBitDepthAreRefused)
{
    auto setup = camera_setup(1);
    // This refers to the frame the params point to, so each sample written in the loop reaches the
    // driver without a refresh().
    stitch_frame &frame = *setup->params.frame[0];
    const std::uint16_t kept = frame.u[3];
    // The first pair is spelled out because it fixes the element type for the braced ones after
    // it. 60000 still fits 16 bits, so the cast below keeps it as it is.
    for (const auto &[sample, result] : {std::pair{1023, kModelOk}, {1024, kModelRejected}, {60000, kModelRejected}}) {
        SCOPED_TRACE(sample);
        frame.u[3] = std::uint16_t(sample);
        DriverRun run;
        run.run(setup->params);
        EXPECT_EQ(run.result, result);
    }
    frame.u[3] = kept;
}

TEST(FullDriver, ConfigurationsTheDriverCannotRunAreRefused)
{
    // One change to a valid parameter set and the result it must give. The lambdas capture
    // nothing, which lets them convert to the plain function pointer.
    struct Case {
        const char *name;
        void (*change)(stitch_model_params &);
        int result;
    };
    // Each entry breaks a single field, so the result can be traced to it. A gain of 4.0, for
    // example, is the first value too large for Q2.14: 4 * 16384 = 65536 needs a 17th bit.
    const Case cases[] = {
        {"seven levels", [](stitch_model_params &p) { p.pyramid_levels = 7; }, kModelRejected},
        {"no level", [](stitch_model_params &p) { p.pyramid_levels = 0; }, kModelRejected},
        {"nine cameras", [](stitch_model_params &p) { p.num_cameras = 9; }, kModelRejected},
        {"two tiles", [](stitch_model_params &p) { p.max_tile_width = 4; }, kModelTooManyTiles},
        {"overlap as large as the tile", [](stitch_model_params &p) { p.horz_tile_overlap = 256; }, kModelRejected},
        {"unknown projection", [](stitch_model_params &p) { p.mode = 3; }, kModelRejected},
        {"eleven bits", [](stitch_model_params &p) { p.bit_depth = 11; }, kModelRejected},
        {"no bit", [](stitch_model_params &p) { p.bit_depth = 0; }, kModelRejected},
        {"no camera", [](stitch_model_params &p) { p.num_cameras = 0; }, kModelRejected},
        {"gain mode 2", [](stitch_model_params &p) { p.gain_mode = 2; }, kModelRejected},
        {"three levels", [](stitch_model_params &p) { p.pyramid_levels = 3; }, kModelRejected},
        {"gain not a number", [](stitch_model_params &p) { p.gain[0] = std::nanf(""); }, kModelRejected},
        {"negative gain", [](stitch_model_params &p) { p.gain[0] = -1.0f; }, kModelRejected},
        {"gain beyond Q2.14", [](stitch_model_params &p) { p.gain[0] = 4.0f; }, kModelRejected},
        {"all-zero rotation", [](stitch_model_params &p) { std::fill(p.rotation, p.rotation + 9, 0.0f); },
         kModelRejected},
        {"rotation not a number", [](stitch_model_params &p) { p.rotation[4] = INFINITY; }, kModelRejected},
        {"cube focal length 0", [](stitch_model_params &p) { p.cube_focal = 0.0f; }, kModelRejected},
        {"focal length 0", [](stitch_model_params &p) { p.focal_length_x = 0; }, kModelRejected},
        {"inverse focal length of a focal length 0", [](stitch_model_params &p) { p.inverse_focal_x = INFINITY; },
         kModelRejected},
        {"inverse focal length 0", [](stitch_model_params &p) { p.inverse_focal_y = 0.0f; }, kModelRejected},
        {"inverse focal length not a number", [](stitch_model_params &p) { p.inverse_focal_y = std::nanf(""); },
         kModelRejected},
        {"second frame shifted past the output", [](stitch_model_params &p) { p.second_frame_shift = 8; },
         kModelRejected},
        {"empty output", [](stitch_model_params &p) { p.height = 0; }, kModelRejected},
        // One tile wide enough for it: the padded planes would pass 65535 columns.
        {"output padded past 16 bits",
         [](stitch_model_params &p) {
             // In blocks of 64 columns, a tile of 1100 spans 70400 and covers the 65090 in one
             // piece. Without the wider tile the case could end in kModelTooManyTiles and never
             // show the limit on the padded width.
             p.width = 65090;
             p.max_tile_width = 1100;
         },
         kModelRejected},
    };
    auto setup = camera_setup(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a copy of the valid parameters, so changes do not add up from one
        // case to the next.
        stitch_model_params params = setup->params;
        c.change(params);
        DriverRun run;
        run.run(params);
        EXPECT_EQ(run.result, c.result);
        // A rejected run must not leave a usable output frame. The too-many-tiles result is left
        // out of this check.
        if (c.result == kModelRejected) {
            EXPECT_FALSE(frame_is_valid(&run.output));
        }
    }
}

TEST(FullDriver, TilesAndOutputSizesFollowTheTileFields)
{
    stitch_model_params p;
    p.max_tile_width = 4;
    p.max_tile_height = 3;
    p.horz_tile_overlap = 1;
    p.vert_tile_overlap = 0;
    // The step is the tile size less the overlap: 4 - 1 = 3 columns and 3 - 0 = 3 rows. The walk
    // goes along a row of tiles first, so index 1 is the second column and index 3 the last tile.
    // It ends once a tile reaches the edge, so there is no third column tile at 6, and the last
    // row tile is cut at 5.
    const std::vector<model_tile> tiles = tile_walk(p, 7, 5);
    ASSERT_EQ(tiles.size(), 4u); // columns [0,4) [3,7), rows [0,3) [3,5)
    EXPECT_EQ(tiles[1].c0, 3);
    EXPECT_EQ(tiles[1].c1, 7);
    EXPECT_EQ(tiles[3].r0, 3);
    EXPECT_EQ(tiles[3].r1, 5);
    EXPECT_EQ(tiles[3].tx, 1);
    EXPECT_EQ(tiles[3].ty, 1);
    EXPECT_EQ(tiled_output_size(4096, 256, 0, 6), 4096);
    EXPECT_EQ(tiled_output_size(16384, 256, 0, 6), 16384);
    // 1000 columns need 16 blocks of 64. The first tile covers 4 and each later one adds 3, so 4 +
    // 4 * 3 = 16 takes five tiles, and their four overlaps of one block add 256 columns. In the
    // two sizes above a single tile is enough, 16384 being exactly 256 blocks.
    EXPECT_EQ(tiled_output_size(1000, 4, 1, 6), 1000 + 64 * 4); // five tiles of a step of three blocks
}

TEST(ModelRun, GainsComeBackInFixedPoint)
{
    auto setup = camera_setup(1);
    stitch_frame out, second;
    std::uint16_t gains[kCameraSlots] = {};
    float ratio = 0.0f;
    stitch_debug_table debug;
    // The null pointer is the gains argument, which model_run must refuse before it does any work.
    EXPECT_EQ(model_run(setup->config, &out, &second, nullptr, &debug, &ratio), kModelRejected);
    EXPECT_FALSE(frame_is_valid(&out)); // the driver never ran
    ASSERT_EQ(model_run(setup->config, &out, &second, gains, &debug, &ratio), kModelOk);
    // In Q2.14 a gain of 1.0 is 1 << 14 = 16384. The slot without a camera comes back as 0.
    EXPECT_EQ(gains[0], 16384);
    EXPECT_EQ(gains[1], 0);

    // All eight driver gains are converted, truncated toward zero, whatever the camera count.
    const model_driver fixed = [](const stitch_model_params &, stitch_frame *, stitch_frame *, float *g,
                                  stitch_debug_table *, float *) {
        const float values[kCameraSlots] = {1.0f, 0.99999f, 0.5f, 1.5f, 0.25f, 2.0f, 0.1f, 3.99f};
        std::copy(values, values + kCameraSlots, g);
        return 0;
    };
    // The substitute driver writes gains and nothing else, so this call tests the conversion
    // alone. The setup has one camera, yet all eight slots are compared.
    ASSERT_EQ(model_run_with(fixed, setup->config, &out, &second, gains, &debug, &ratio), 0);
    // Truncation shows where the product is not whole: 0.99999 * 16384 = 16383.8 gives 16383, and
    // 3.99 * 16384 = 65372.2 gives 65372, still within 16 bits.
    const std::uint16_t expected[kCameraSlots] = {16384, 16383, 8192, 24576, 4096, 32768, 1638, 65372};
    for (int c = 0; c < kCameraSlots; ++c)
        EXPECT_EQ(gains[c], expected[c]) << c;
}
