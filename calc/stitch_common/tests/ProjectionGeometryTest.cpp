/*
 * Checks the small matrix routines and the conversion of a projection request into the integers of
 * a transform. Matrices are nine doubles, row by row, and a direction is a column multiplied from
 * the right. The transform tests reuse one request and change a few fields between calls, so later
 * expectations depend on what earlier steps left in it. Its results are fixed point: rotations
 * carry 30 fractional bits and centres 17.
 */
#include "projection_geometry.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace stitchcommon;

namespace {

const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

void expect_matrix_near(const double *a, const double *b, double tolerance)
{
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(a[k], b[k], tolerance) << "entry " << k;
}

} // namespace

TEST(ProjectionGeometry, ProductsAndMirrors)
{
    const double a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const double b[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    double out[9];
    mat3_mul(a, b, out);
    // The first entry is 1 * 9 + 2 * 6 + 3 * 3 = 30. Small integers are exact in double, so the
    // tolerance can be 0.
    const double expected[9] = {30, 24, 18, 84, 69, 54, 138, 114, 90};
    expect_matrix_near(out, expected, 0.0);

    double unchanged[9] = {5, 5, 5, 5, 5, 5, 5, 5, 5};
    // With a null factor the checked product leaves its output alone.
    mat3_mul_checked(a, nullptr, unchanged);
    EXPECT_EQ(unchanged[0], 5.0);

    double m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Mirroring x negates the first column, entries 0, 3 and 6. The y mirror below works on the
    // already mirrored matrix, so both columns end up negated.
    ASSERT_EQ(rotation_mirror_x(m), 0);
    const double mirrored_x[9] = {-1, 2, 3, -4, 5, 6, -7, 8, 9};
    expect_matrix_near(m, mirrored_x, 0.0);
    ASSERT_EQ(rotation_mirror_y(m), 0);
    const double mirrored_xy[9] = {-1, -2, 3, -4, -5, 6, -7, -8, 9};
    expect_matrix_near(m, mirrored_xy, 0.0);
    EXPECT_EQ(rotation_mirror_x(nullptr), -1);
    EXPECT_EQ(rotation_mirror_y(nullptr), -1);
}

TEST(ProjectionGeometry, YawPitchRollTurns)
{
    double out[9];
    EXPECT_EQ(rotation_apply_ypr(nullptr, 0, 0, 0, out), -1);
    EXPECT_EQ(rotation_apply_ypr(kIdentity, 0, 0, 0, nullptr), -1);

    // Yaw 90: the forward direction (0, 0, -1) turns to +x.
    ASSERT_EQ(rotation_apply_ypr(kIdentity, 90, 0, 0, out), 0);
    // The image of (0, 0, -1) is the third column negated: x in -out[2], y in -out[5], z in
    // -out[8].
    EXPECT_NEAR(-out[2], 1.0, 1e-9);
    EXPECT_NEAR(-out[8], 0.0, 1e-9);
    // Pitch 90: forward turns to +y (up).
    ASSERT_EQ(rotation_apply_ypr(kIdentity, 0, 90, 0, out), 0);
    EXPECT_NEAR(-out[5], 1.0, 1e-9);
    // The turns compose as yaw, then pitch, then roll on the right.
    double step[9], composed[9], direct[9];
    // step is used twice, first for the yaw and at the end for the finished product, so it is the
    // matrix compared with the direct call.
    rotation_apply_ypr(kIdentity, 30, 0, 0, step);
    rotation_apply_ypr(step, 0, 20, 0, composed);
    rotation_apply_ypr(composed, 0, 0, 10, step);
    rotation_apply_ypr(kIdentity, 30, 20, 10, direct);
    expect_matrix_near(direct, step, 1e-15);
}

TEST(ProjectionGeometry, TransformFocalLengthsCentreAndRotation)
{
    projection_request request;
    request.u32OutWidth = 1920;
    request.u32OutHeight = 1080;
    // Fields of view are in hundredths of a degree: 9000 is 90 degrees.
    request.u32FOVX = 9000;
    request.u32FOVY = 6000;
    request.s32CentreX = 960;
    request.s32CentreY = 540;
    request.enPrjMode = 1;
    projection_transform transform;
    ASSERT_EQ(projection_transform_compute(kIdentity, &request, &transform), 0);
    EXPECT_EQ(transform.focal_length_x, 960); // 1920 / (2 tan 45)
    // 1080 / (2 tan 30) = 935.3, which becomes 935 after adding 0.5 and truncating.
    EXPECT_EQ(transform.focal_length_y, static_cast<int>(1080 / (2 * std::tan(30 * 3.1415926536 / 180)) + 0.5));
    // The centre is (960 - 0.5) * 2^17: half a pixel is taken off because pixel positions are
    // counted from pixel centres.
    EXPECT_EQ(transform.centre.x, 960 * 131072 - 65536);
    EXPECT_EQ(transform.centre.y, 540 * 131072 - 65536);
    const std::int32_t one = 1 << 30;
    const std::int32_t identity[9] = {one, 0, 0, 0, one, 0, 0, 0, one};
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(transform.rotation[k], identity[k]);

    request.enPrjMode = 0;
    request.u32FOVX = 36000;
    request.u32FOVY = 18000;
    ASSERT_EQ(projection_transform_compute(kIdentity, &request, &transform), 0);
    EXPECT_EQ(transform.focal_length_x, 960);  // 1920 pi / 2 pi
    EXPECT_EQ(transform.focal_length_y, 540);  // 1080 pi / 2 / pi
    request.u32OutWidth = 256;
    ASSERT_EQ(projection_transform_compute(kIdentity, &request, &transform), 0);
    EXPECT_EQ(transform.focal_length_x, 129);  // 128.5 truncated, raised to the floor
    request.u32OutWidth = 4000000000u; // 4e9 pi / (2 * 5 degrees) is past the int32 range
    // A field of 1 degree is raised to 10, giving 4e9 * 180 / 10 = 7.2e10. That must saturate,
    // since converting an out-of-range double to int is undefined.
    request.u32FOVX = 100;
    ASSERT_EQ(projection_transform_compute(kIdentity, &request, &transform), 0);
    EXPECT_EQ(transform.focal_length_x, INT32_MAX);
    request.u32OutWidth = 256;
    // An unknown mode is not an error here: the call returns 0 and both focal lengths take the
    // floor of 129.
    request.enPrjMode = 7;
    ASSERT_EQ(projection_transform_compute(kIdentity, &request, &transform), 0);
    EXPECT_EQ(transform.focal_length_x, 129);
    EXPECT_EQ(transform.focal_length_y, 129);

    request.mirror_x = 1;
    ASSERT_EQ(projection_transform_compute(kIdentity, &request, &transform), 0);
    EXPECT_EQ(transform.rotation[0], -one);
    EXPECT_EQ(projection_transform_compute(nullptr, &request, &transform), -1);
    EXPECT_EQ(projection_transform_compute(kIdentity, nullptr, &transform), -1);
    EXPECT_EQ(projection_transform_compute(kIdentity, &request, nullptr), -1);
}

TEST(ProjectionGeometry, CentreSaturatesOutsideTheFixedPointRange)
{
    struct Case {
        std::int32_t centre;
        std::int32_t fixed;
    };
    // The largest centre that fits is 16384: 16384 * 131072 - 65536 = 2147418112, which is
    // 0x7FFF0000, so 16385 saturates to the same number. Downwards -16383 still fits, while -16384
    // falls 65536 below INT32_MIN and is clamped.
    const Case cases[] = {{16385, 0x7FFF0000},
                          {16384, 2147418112},
                          {-16383, -16383 * 131072 - 65536},
                          {-16384, INT32_MIN},
                          {-20000, INT32_MIN}};
    for (const Case &c : cases) {
        projection_request request;
        request.s32CentreX = c.centre;
        projection_transform transform;
        ASSERT_EQ(projection_transform_compute(kIdentity, &request, &transform), 0);
        EXPECT_EQ(transform.centre.x, c.fixed) << c.centre;
    }
}
