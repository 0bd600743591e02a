/*
 * Checks the path from a projection request to the parameters the model runs on. projection_setup
 * validates the centre and produces a fixed-point transform, which is compared with hand-worked
 * quarter turns and with the transform stitchcommon computes for the same settings.
 * model_params_from_config then turns that transform and the rest of the configuration into
 * floating point. Console text is captured because the wording of the refusals is checked as well.
 */
#include "ModelTestSupport.h"

#include "model_config.h"
#include "projection_setup.h"

#include "projection_rays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace stitchmodel;
using modeltest::console_of;

namespace {

// Rotation elements carry 30 fractional bits, so this is 1.0.
constexpr std::int32_t kOne = 1 << 30;

// Fills the fields with 7, so that a refused set-up can be seen to have left the caller's
// transform alone.
projection_transform filled_transform()
{
    projection_transform t;
    std::fill(t.rotation, t.rotation + 9, 7);
    t.centre = {7, 7};
    t.focal_length_x = t.focal_length_y = 7;
    return t;
}

} // namespace

TEST(ProjectionSetup, CentreCheckTakesSixteenThreeEightyTwoAndChecksXFirst)
{
    struct Case {
        std::int32_t x, y;
        const char *message;
    };
    // The limits themselves are excluded: 16382 passes and 16383 does not, with either sign. In
    // the last case both coordinates are bad, and the single expected message shows that the check
    // stops at x.
    const Case cases[] = {
        {16382, 0, ""},
        {-16382, 16382, ""},
        {16383, 0, "s32CentreX(16383) should between (-16383,16383) \n"},
        {-16383, 0, "s32CentreX(-16383) should between (-16383,16383) \n"},
        {0, -16383, "s32CentreY(-16383) should between (-16383,16383) \n"},
        {16383, 20000, "s32CentreX(16383) should between (-16383,16383) \n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        projection_request request = modeltest::output_request(0, 3840, 1920, 36000, 18000);
        request.s32CentreX = c.x;
        request.s32CentreY = c.y;
        int check = 0, setup = 0;
        projection_transform transform = filled_transform();
        EXPECT_EQ(console_of([&] { check = projection_centre_check(&request); }), c.message);
        // The set-up's own output is captured and dropped; the wording is checked through the
        // centre check above.
        console_of([&] { setup = projection_setup(&request, &transform); });
        // An empty message marks an accepted case, so the expected return codes follow from the
        // table's text.
        const bool passes = std::string(c.message).empty();
        EXPECT_EQ(check, passes ? 0 : -1);
        EXPECT_EQ(setup, passes ? 0 : -1);
        if (!passes) {
            EXPECT_EQ(transform.rotation[4], 7); // left as the caller had it
            EXPECT_EQ(transform.focal_length_x, 7);
        }
    }
    projection_transform transform;
    EXPECT_EQ(projection_centre_check(nullptr), -1);
    EXPECT_EQ(projection_setup(nullptr, &transform), -1);
    projection_request request = modeltest::output_request(0, 3840, 1920, 36000, 18000);
    EXPECT_EQ(projection_setup(&request, nullptr), -1);
}

TEST(ProjectionSetup, QuarterTurnsGiveFixedPointOnes)
{
    struct Case {
        std::int32_t yaw, pitch;
        int row, col;     // the element that turns into +-1
        std::int32_t value;
    };
    // Ry(a) with a = -yaw: element (0, 2) = sin a; Rp(b): element (1, 2) = -sin b.
    for (const Case c : {Case{9000, 0, 0, 2, -kOne}, Case{-9000, 0, 0, 2, kOne}, Case{0, 9000, 1, 2, -kOne},
                         Case{0, -9000, 1, 2, kOne}}) {
        SCOPED_TRACE(std::to_string(c.yaw) + " " + std::to_string(c.pitch));
        projection_request request = modeltest::output_request(0, 3840, 1920, 36000, 18000);
        request.stRotation.yaw = c.yaw;
        request.stRotation.pitch = c.pitch;
        projection_transform transform;
        ASSERT_EQ(projection_setup(&request, &transform), 0);
        EXPECT_EQ(transform.rotation[c.row * 3 + c.col], c.value);
        // In a rotation about one axis the mirrored element has the opposite sign. A transposed
        // matrix would swap the two and fail here.
        EXPECT_EQ(transform.rotation[c.col * 3 + c.row], -c.value);
        // In floating point the cosine of 90 degrees is about 6e-17, not 0. Scaled by 2^30 it
        // still has to become exactly 0, hence six true zeros and three ones of either sign.
        int ones = 0, zeros = 0;
        for (std::int32_t element : transform.rotation) {
            ones += (element == kOne || element == -kOne);
            zeros += element == 0;
        }
        EXPECT_EQ(ones, 3);
        EXPECT_EQ(zeros, 6);
    }
}

TEST(ProjectionSetup, EqualsTheStitchTuningBlockForTheSameRequest)
{
    struct Case {
        int mode, width, height;
        unsigned fovx, fovy;
        int cx, cy;
        stitch_rotation rotation, ori;
    };
    // The cases cover modes 0 to 2, centres away from the middle and below zero, and angles up to
    // the half turn of 18000 in both directions.
    const Case cases[] = {
        {0, 3840, 1920, 36000, 18000, 1920, 960, {0, 0, 0}, {0, 0, 0}},
        {1, 1920, 1080, 9000, 6000, 1000, 500, {1250, -3000, 4500}, {-500, 200, 0}},
        {2, 2048, 1024, 27000, 8000, -100, 2000, {-17999, 100, -9000}, {18000, -18000, 3333}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        stitch_projection_cfg cfg{};
        cfg.Camera_num = 2;
        cfg.SrcWidth = 1920;
        cfg.SrcHeight = 1080;
        cfg.DstWidth = c.width;
        cfg.DstHeight = c.height;
        cfg.PrjMode = c.mode;
        cfg.CenterX = c.cx;
        cfg.CenterY = c.cy;
        cfg.FOVX = c.fovx;
        cfg.FOVY = c.fovy;
        cfg.Rotation = c.rotation;
        cfg.ORIRotation = c.ori;
        // The reference comes from a separate entry point that takes the tuning structure. The two
        // must agree to the last integer, so no tolerance is used below.
        const projection_transform expected = stitchcommon::projection_block_transform(cfg);

        projection_request request = modeltest::output_request(std::uint32_t(c.mode), std::uint32_t(c.width),
                                                std::uint32_t(c.height), c.fovx, c.fovy);
        request.s32CentreX = c.cx;
        request.s32CentreY = c.cy;
        // The two rotation types are distinct, so yaw, pitch and roll are carried over one by one.
        request.stRotation = {c.rotation.Yaw, c.rotation.Pitch, c.rotation.Roll};
        request.stORIRotation = {c.ori.Yaw, c.ori.Pitch, c.ori.Roll};
        projection_transform transform;
        ASSERT_EQ(projection_setup(&request, &transform), 0);
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(transform.rotation[k], expected.rotation[k]) << k;
        EXPECT_EQ(transform.centre.x, expected.centre.x);
        EXPECT_EQ(transform.centre.y, expected.centre.y);
        EXPECT_EQ(transform.focal_length_x, expected.focal_length_x);
        EXPECT_EQ(transform.focal_length_y, expected.focal_length_y);
    }
}

TEST(ModelConfig, ParamsTakeTheFloatingPointFormOfTheFixedPointFields)
{
    const auto setup = modeltest::model_setup(3); // three slots filled, two cameras in use
    stitch_model_config &config = setup->config;
    config.num_cameras = 2;
    config.gain[1] = 8192;
    config.max_tile_height = 128;
    config.horz_tile_overlap = 2;
    config.vert_tile_overlap = 1;
    config.gain_mode = 1;
    projection_transform transform;
    // -kOne / 2 stands for -0.5, and the raw value 3 is a tiny fraction that would vanish if the
    // conversion dropped low bits.
    transform.rotation[0] = kOne;
    transform.rotation[4] = -kOne / 2;
    transform.rotation[8] = 3;
    // The centre has 17 fractional bits: 1920 less 2^16 / 2^17 is 1919.5, and -(1 << 17) is -1.0.
    // The half checks that the fraction survives.
    transform.centre = {(1920 << 17) - (1 << 16), -(1 << 17)};
    transform.focal_length_x = 126;
    transform.focal_length_y = 611;
    config.transform_config = transform_config_of(transform, 2, 3840, 1920, kCubeFocalHigh);

    stitch_model_params params;
    // A leftover from an earlier use of the structure. The conversion has to clear slots beyond
    // the camera count, so this must come back as 0.
    params.gain[2] = 5.0f;
    model_params_from_config(config, params);
    EXPECT_EQ(params.num_cameras, 2u);
    // The parameters borrow the configuration's frames and meshes and do not copy them, so the
    // configuration has to outlive their use.
    EXPECT_EQ(params.frame[1], config.frame[1].get());
    EXPECT_EQ(params.mesh[0], config.mesh[0].get());
    // Slot 2 does have a frame and a mesh in the configuration, but with two cameras in use it is
    // passed on as null.
    EXPECT_EQ(params.frame[2], nullptr);
    EXPECT_EQ(params.mesh[2], nullptr);
    EXPECT_EQ(params.gain[0], 1.0f);
    EXPECT_EQ(params.gain[1], 0.5f);
    EXPECT_EQ(params.gain[2], 0.0f);
    EXPECT_EQ(params.pyramid_levels, 6u);
    EXPECT_EQ(params.bit_depth, 10u);
    EXPECT_EQ(params.max_tile_width, 256u);
    EXPECT_EQ(params.max_tile_height, 128u);
    EXPECT_EQ(params.horz_tile_overlap, 2u);
    EXPECT_EQ(params.vert_tile_overlap, 1u);
    EXPECT_EQ(params.mode, 2u);
    EXPECT_EQ(params.width, 3840);
    EXPECT_EQ(params.height, 1920);
    EXPECT_EQ(params.focal_length_x, 126);
    // The quotient is formed in double and then narrowed: 8192 / 126 is about 65.02. Dividing in
    // another precision could change the last bit and fail this exact comparison.
    EXPECT_EQ(params.inverse_focal_x, static_cast<float>(8192.0 / 126.0));
    EXPECT_EQ(params.inverse_focal_y, static_cast<float>(8192.0 / 611.0));
    EXPECT_EQ(params.centre_x, 1919.5f);
    EXPECT_EQ(params.centre_y, -1.0f);
    EXPECT_EQ(params.rotation[0], 1.0f);
    EXPECT_EQ(params.rotation[4], -0.5f);
    EXPECT_EQ(params.rotation[8], float(3.0 / (1 << 30)));
    EXPECT_EQ(params.rotation[1], 0.0f);
    EXPECT_EQ(params.cube_offset, 256.0f);
    EXPECT_EQ(params.cube_focal, 126.0f);
    EXPECT_EQ(params.cube_centre, 128.0f);
    EXPECT_EQ(params.second_frame_shift, 6u);
    EXPECT_EQ(params.gain_mode, 1u);
    EXPECT_EQ(params.working_set_byte_count, std::uint64_t(1) << 31);

    // A zero focal length is not refused at this stage: the floating-point division yields
    // infinity, which the caller has to expect.
    config.transform_config.focal_length_x = 0;
    model_params_from_config(config, params);
    EXPECT_TRUE(std::isinf(params.inverse_focal_x));
}
