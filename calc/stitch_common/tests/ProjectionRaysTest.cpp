/*
 * Checks the generator that writes one unit direction for each output pixel. A test builds a valid
 * configuration, alters some fields, generates the rays and compares them with the trigonometric
 * form of the projection, computed in double from the same quantised transform. Other tests look
 * at the column and row tables behind the rays, at the order and text of the refusals, and at the
 * limits put on the field of view. Angles in the configuration are in hundredths of a degree.
 */
#include "projection_rays.h"

#include "last_error.h"

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace stitchcommon;

namespace {

constexpr double kPi = 3.141592653589793;

stitch_projection_cfg base_cfg(int mode, int width, int height, unsigned fovx, unsigned fovy)
{
    // Value initialisation sets both rotations to 0, so a test that doesn't set them looks along
    // -z. The other fields pass validation as long as the caller's size, mode and angles do.
    stitch_projection_cfg cfg{};
    cfg.Camera_num = 2;
    cfg.SrcWidth = 1920;
    cfg.SrcHeight = 1080;
    cfg.DstWidth = width;
    cfg.DstHeight = height;
    cfg.PrjMode = mode;
    cfg.CenterX = width / 2;
    cfg.CenterY = height / 2;
    cfg.FOVX = fovx;
    cfg.FOVY = fovy;
    return cfg;
}

std::vector<float> rays_of(const stitch_projection_cfg &cfg)
{
    // The buffer needs three floats per pixel. It starts at 7, a value no unit vector can contain,
    // so an entry left unwritten stands out.
    std::vector<float> rays(std::size_t(cfg.DstWidth) * cfg.DstHeight * 3, 7.0f);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(generate_projection_rays(cfg, rays.data()), 0) << last_error();
    return rays;
}

Eigen::Vector3d ray_at(const std::vector<float> &rays, const stitch_projection_cfg &cfg, int i, int j)
{
    // Pixels are stored row by row, x, y and z together.
    const float *r = &rays[(std::size_t(j) * cfg.DstWidth + i) * 3];
    return {r[0], r[1], r[2]};
}

// The direction the projection describes, from the scales it quantises.
Eigen::Vector3d closed_form(const stitch_projection_cfg &cfg, const projection_transform &t, int i, int j)
{
    // With CenterX = 256 the optical centre is at 255.5, between columns 255 and 256.
    const double cx = cfg.CenterX - 0.5, cy = cfg.CenterY - 0.5;
    // The focal lengths come from the transform, already rounded to integers. Deriving them again
    // from the field of view would add that rounding to the measured error.
    const double dx = t.focal_length_x, dy = t.focal_length_y;
    Eigen::Vector3d u;
    if (cfg.PrjMode == PROJECTION_EQUIRECTANGULAR) {
        // For 512 columns over 360 degrees dx is 256, so a runs from nearly -pi to nearly pi. The
        // factor 2 in b is there because the vertical scale refers to half a turn.
        const double a = (i - cx) * kPi / dx, b = (j - cy) * kPi / (2 * dy);
        u << std::sin(a) * std::cos(b), -std::sin(b), -std::cos(a) * std::cos(b);
    } else if (cfg.PrjMode == PROJECTION_RECTILINEAR) {
        // Rows grow downwards while y points up, hence the minus sign on the vertical term here
        // and in the other modes.
        u << (i - cx) / dx, -(j - cy) / dy, -1;
    } else {
        // The cylinder is mixed: the horizontal position is an angle and the vertical one a
        // tangent.
        const double a = (i - cx) * kPi / dx;
        u << std::sin(a), -(j - cy) / dy, -std::cos(a);
    }
    Eigen::Matrix3d m;
    for (int k = 0; k < 9; ++k)
        m(k / 3, k % 3) = t.rotation[k] / 1073741824.0;
    // Rectilinear and cylindrical vectors are longer than 1 away from the middle, so they are
    // normalised to match the generator's output.
    return (m * u).normalized();
}

} // namespace

TEST(ProjectionRays, DirectionsOfTheThreeProjections)
{
    struct Case {
        int mode;
        unsigned fovx, fovy;
        stitch_rotation rotation;
    };
    const Case cases[] = {{PROJECTION_EQUIRECTANGULAR, 36000, 18000, {3000, 2000, 1000}},
                          {PROJECTION_EQUIRECTANGULAR, 20000, 9000, {0, 0, 0}},
                          {PROJECTION_RECTILINEAR, 9000, 6000, {-4500, 1000, 500}},
                          {PROJECTION_CYLINDRICAL, 30000, 9000, {9000, -2000, 0}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        stitch_projection_cfg cfg = base_cfg(c.mode, 512, 256, c.fovx, c.fovy);
        cfg.Rotation = c.rotation;
        // Both rotations are non-zero here, so leaving either one out of the transform changes the
        // result.
        cfg.ORIRotation = {500, -300, 200};
        const std::vector<float> rays = rays_of(cfg);
        const projection_transform t = projection_block_transform(cfg);
        double worst = 0.0;
        for (int j = 0; j < cfg.DstHeight; j += 5)
            for (int i = 0; i < cfg.DstWidth; i += 7)
                worst = std::max(worst, (ray_at(rays, cfg, i, j) - closed_form(cfg, t, i, j)).norm());
        // The rays are floats, so the bound leaves room for several single-precision roundings.
        EXPECT_LT(worst, 2e-6);
    }
}

TEST(ProjectionRays, CentreAndMirrorAboutTheMiddle)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        stitch_projection_cfg cfg = base_cfg(mode, 256, 256, 9000, 9000);
        cfg.CenterX = 128;
        cfg.CenterY = 128;
        const std::vector<float> rays = rays_of(cfg);
        // Pixel centres 127 and 128 lie half a pixel either side of the centre.
        const Eigen::Vector3d left = ray_at(rays, cfg, 127, 127), right = ray_at(rays, cfg, 128, 127);
        EXPECT_FLOAT_EQ(left.x(), -right.x());
        EXPECT_FLOAT_EQ(left.y(), right.y());
        EXPECT_FLOAT_EQ(left.z(), right.z());
        // The four pixels around the centre lean by equal and opposite amounts, so x and y cancel
        // in their mean. z stays slightly short of -1, hence its looser tolerance.
        const Eigen::Vector3d centre = (left + right + ray_at(rays, cfg, 127, 128) + ray_at(rays, cfg, 128, 128)) / 4;
        EXPECT_NEAR(centre.x(), 0.0, 1e-7);
        EXPECT_NEAR(centre.y(), 0.0, 1e-7);
        EXPECT_NEAR(centre.z(), -1.0, 1e-3);
        // Columns i and 255 - i are the same distance from 127.5 on opposite sides.
        for (int i = 0; i < 128; ++i)
            EXPECT_FLOAT_EQ(ray_at(rays, cfg, i, 40).x(), -ray_at(rays, cfg, 255 - i, 40).x()) << i;
    }
    // The exact centre: with CenterX = c the column c - 0.5 has direction (0, 0, -1); an odd
    // width puts it on no pixel, so shift the centre by half a pixel through the table.
    stitch_projection_cfg cfg = base_cfg(0, 256, 256, 36000, 18000);
    const ray_setup setup = make_ray_setup(cfg, projection_block_transform(cfg));
    // The table arguments are count, step and first position. A single entry at setup.cx therefore
    // samples the exact centre, which no pixel reaches.
    const std::vector<axis_entry> columns = column_table(setup, 1, 1.0f, setup.cx);
    const std::vector<axis_entry> rows = row_table(setup, 1, 1.0f, setup.cy);
    float direction[3];
    row_directions(setup, columns, rows[0], direction);
    // Negative zero compares equal to 0.0f, so the sign of a zero component doesn't matter.
    EXPECT_EQ(direction[0], 0.0f);
    EXPECT_EQ(direction[1], 0.0f);
    EXPECT_EQ(direction[2], -1.0f);
}

TEST(ProjectionRays, TablesOnACoarserGrid)
{
    stitch_projection_cfg cfg = base_cfg(1, 512, 256, 9000, 6000);
    const ray_setup setup = make_ray_setup(cfg, projection_block_transform(cfg));
    const std::vector<axis_entry> every = column_table(setup, 512, 1.0f, 0.0f);
    const std::vector<axis_entry> nodes = column_table(setup, 33, 16.0f, 0.0f);
    // Node k lies at column 16 k. The loop stops before node 32, because that is column 512 and
    // the full table ends at 511.
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(nodes[k].first, every[k * 16].first) << k;
    // Positions -16, 0 and 16: a table may begin outside the image, and its entry for position 0
    // must still equal that of the ordinary table.
    const std::vector<axis_entry> margin = row_table(setup, 3, 16.0f, -16.0f);
    EXPECT_LT(margin[0].first, 0.0f);
    EXPECT_EQ(margin[1].first, row_table(setup, 1, 1.0f, 0.0f)[0].first);
}

TEST(ProjectionRays, ValidationOrderAndMessages)
{
    struct Case {
        const char *name;
        void (*change)(stitch_projection_cfg &);
        int result;
        const char *message; // start of the last-error text
    };
    // Several cases break a second rule as well, so the message shows which check runs first:
    // PrjMode 3 is reported although SrcWidth is 1 too. The 15000 and 15001 pair shows that the
    // upper bound is included.
    const Case cases[] = {
        {"PrjMode 3", [](stitch_projection_cfg &c) { c.PrjMode = 3; c.SrcWidth = 1; }, 4, "PrjMode should be"},
        {"PrjMode -1", [](stitch_projection_cfg &c) { c.PrjMode = -1; }, 4, "PrjMode should be"},
        {"source size", [](stitch_projection_cfg &c) { c.SrcHeight = 255; c.DstWidth = 1; },
         4, "SrcSize Range should be [256, 8192], which SrcWidth=1920,  SrcHeight=255 \n "},
        {"output size", [](stitch_projection_cfg &c) { c.DstWidth = 8193; c.Camera_num = 9; },
         4, "DstWidth Range should be [256, 8192], DstHeight Range should be [256, 8192], which DstWidth=8193,  DstHeight=256 \n "},
        {"cameras", [](stitch_projection_cfg &c) { c.Camera_num = 5; c.CenterX = -9999; },
         4, "Camera_num should be [2, 4], which Camera_num = 5 \n "},
        {"centre range", [](stitch_projection_cfg &c) { c.CenterY = 513; c.FOVX = 99999; }, 4, "CenterX Range should be"},
        {"rectilinear FOVX 15001", [](stitch_projection_cfg &c) { c.PrjMode = 1; c.FOVX = 15001; },
         4, "In PROJECTION_RECTILINEAR mode \n FOVX should be [0,150*100], FOVX=15001\n "},
        {"rectilinear FOVX 15000", [](stitch_projection_cfg &c) { c.PrjMode = 1; c.FOVX = 15000; c.FOVY = 15000; }, 0, ""},
        {"rectilinear FOVY", [](stitch_projection_cfg &c) { c.PrjMode = 1; c.FOVX = 9000; c.FOVY = 15001; },
         4, "In PROJECTION_CYLINDRICAL or PROJECTION_RECTILINEAR mode \n  FOVY should be [0,150*100], FOVY=15001\n "},
        {"equirectangular FOVY", [](stitch_projection_cfg &c) { c.FOVY = 18001; c.Rotation.Yaw = 20000; },
         4, "In PROJECTION_EQUIRECTANGULAR mode\n  FOVY should be [0,180*100], FOVY=18001\n "},
        {"cylindrical FOVX", [](stitch_projection_cfg &c) { c.PrjMode = 2; c.FOVX = 36001; },
         4, "In PROJECTION_EQUIRECTANGULAR or PROJECTION_CYLINDRICAL mode\n FOVX should be [0,360*100], FOVX=36001\n "},
        {"rotation", [](stitch_projection_cfg &c) { c.Rotation.Roll = -18001; c.ORIRotation.Yaw = 18001; },
         4, "Rotation should be [-18000,18000], which \n Yaw=0,  Pitch=0,  Roll=-18001\n "},
        {"ORI rotation", [](stitch_projection_cfg &c) { c.ORIRotation.Pitch = 18001; },
         4, "ORIRotation should be [-18000,18000], ORI Yaw=0,  ORI Pitch=18001,  ORI Roll=0\n "},
        {"centre limit", [](stitch_projection_cfg &c) { c.DstWidth = 8192; c.CenterX = 16384; },
         4, "centre_x(16384) should between (-16383,16383) \n"},
        {"centre limit y", [](stitch_projection_cfg &c) { c.DstHeight = 8192; c.CenterY = 16383; },
         4, "centre_y(16383) should between (-16383,16383) \n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stitch_projection_cfg cfg = base_cfg(0, 512, 256, 36000, 18000);
        c.change(cfg);
        set_last_error("%s", "before");
        // Non-positive sizes count as 1, so the buffer is never empty and front() stays valid.
        std::vector<float> rays(std::size_t(cfg.DstWidth > 0 ? cfg.DstWidth : 1) * (cfg.DstHeight > 0 ? cfg.DstHeight : 1) * 3, 7.0f);
        EXPECT_EQ(generate_projection_rays(cfg, rays.data()), c.result);
        if (c.result != 0) {
            // rfind with position 0 tests for a prefix, so a case may give just the start of the
            // message.
            EXPECT_EQ(std::string(last_error()).rfind(c.message, 0), 0u) << last_error();
            // A refused configuration must leave the output untouched, checked on its first float.
            EXPECT_EQ(rays.front(), 7.0f);
            // The centre limits are found after the configuration check: 16384 is exactly twice
            // the width of 8192 and passes that check, but generating the rays still fails.
            EXPECT_EQ(check_projection_cfg(cfg), std::string(c.name).rfind("centre limit", 0) == 0 ? 0 : -1);
        } else {
            // Success doesn't clear the error text, so a caller has to look at the result code
            // first.
            EXPECT_STREQ(last_error(), "before");
        }
    }
}

TEST(ProjectionRays, ScalesOfTheFieldOfView)
{
    // Any rectilinear half angle above 56 degrees uses 56.
    stitch_projection_cfg wide = base_cfg(1, 1024, 512, 11200, 9000);
    // Half angles of 56 and 75 degrees must give the same scale.
    stitch_projection_cfg wider = base_cfg(1, 1024, 512, 15000, 9000);
    EXPECT_EQ(projection_block_transform(wide).focal_length_x, projection_block_transform(wider).focal_length_x);
    // Below 10 degrees the angular modes use 10, the tangent modes 2 tan 5.
    stitch_projection_cfg narrow = base_cfg(0, 1024, 512, 500, 999);
    stitch_projection_cfg ten = base_cfg(0, 1024, 512, 1000, 1000);
    EXPECT_EQ(projection_block_transform(narrow).focal_length_x, projection_block_transform(ten).focal_length_x);
    EXPECT_EQ(projection_block_transform(narrow).focal_length_y, projection_block_transform(ten).focal_length_y);
    stitch_projection_cfg narrow_rect = base_cfg(1, 1024, 512, 999, 1000);
    // The divisor is 2 tan 5 degrees. 1024 / 0.17498 = 5852.2, which becomes 5852.
    EXPECT_EQ(projection_block_transform(narrow_rect).focal_length_x, int(1024 / 0.1749773270524194 + 0.5));
    // A narrow output with a wide field is raised to 129.
    stitch_projection_cfg small = base_cfg(0, 256, 256, 36000, 18000);
    EXPECT_EQ(projection_block_transform(small).focal_length_x, 129);
}
