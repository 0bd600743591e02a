/*
 * Checks the row-wise vector helpers on small matrices with one vector per row. Most expected
 * values can be worked out by hand and are compared exactly; a tolerance is used where a square
 * root enters. The remaining cases fix what happens on mismatched sizes, missing parameters, rays
 * that miss and entries that are not numbers.
 */
#include "interface/geometry_utils.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace panocalib;
using Eigen::MatrixXd;
using Eigen::Vector3d;

TEST(PanoGeometryUtils, CrossProductsRowByRow)
{
    MatrixXd A(2, 3), B(2, 3);
    A << 1, 0, 0, 1, 2, 3;
    B << 0, 1, 0, -4, 0.5, 2;
    const MatrixXd cross = rowwise_cross(A, B);
    EXPECT_EQ(Vector3d(cross.row(0)), Vector3d(0, 0, 1));
    // By hand: (1, 2, 3) x (-4, 0.5, 2) = (2.5, -14, 8.5).
    EXPECT_EQ(Vector3d(cross.row(1)), Vector3d(A.row(1)).cross(Vector3d(B.row(1))));

    MatrixXd M(2, 3);
    M << 1, 0, 0, 2, -1, 5;
    const MatrixXd turned = vector_cross_rows(Vector3d(0, 0, 1), M);
    // The vector is the left operand; with the operands swapped this row would be (0, -1, 0).
    EXPECT_EQ(Vector3d(turned.row(0)), Vector3d(0, 1, 0));
    EXPECT_EQ(Vector3d(turned.row(1)), Vector3d(0, 0, 1).cross(Vector3d(2, -1, 5)));
    EXPECT_THROW(rowwise_cross(A, MatrixXd(3, 3)), std::invalid_argument);
}

TEST(PanoGeometryUtils, CameraCentreNeedsAllThreeComponents)
{
    CameraParameters model = {{C_0, 1.0}, {C_1, -2.0}, {C_2, 3.5}};
    EXPECT_EQ(camera_centre(model), Vector3d(1, -2, 3.5));
    // A missing component must throw; it is not taken as 0.
    model.erase(C_2);
    EXPECT_THROW(camera_centre(model), std::out_of_range);
}

TEST(PanoGeometryUtils, RaySphereIntersectionNearAndFar)
{
    MatrixXd D(1, 3);
    D << 1, 0, 0;
    EXPECT_EQ(Vector3d(ray_sphere_intersect(Vector3d::Zero(), D, 2.0, false).row(0)), Vector3d(2, 0, 0));
    // From inside the sphere the near solution lies behind the start, at distance -2 along the
    // ray.
    EXPECT_EQ(Vector3d(ray_sphere_intersect(Vector3d::Zero(), D, 2.0, true).row(0)), Vector3d(-2, 0, 0));

    // From outside, near gives the first meeting along the ray.
    MatrixXd towards(2, 3);
    // Both directions have length 1. The second ray meets the sphere at distances of about 6.74
    // and 12.46.
    towards << 0, 0, -1, 0, 0.28, -0.96;
    const Vector3d above(0, 0, 10);
    const MatrixXd first = ray_sphere_intersect(above, towards, 4.0, true);
    const MatrixXd second = ray_sphere_intersect(above, towards, 4.0, false);
    EXPECT_EQ(Vector3d(first.row(0)), Vector3d(0, 0, 4));
    EXPECT_EQ(Vector3d(second.row(0)), Vector3d(0, 0, -4));
    for (const MatrixXd *hits : {&first, &second})
        EXPECT_NEAR(hits->row(1).norm(), 4.0, 1e-12);
    EXPECT_LT((first.row(1) - above.transpose()).norm(), (second.row(1) - above.transpose()).norm());

    // A miss is not a number in its row only.
    MatrixXd missing(2, 3);
    // The first ray runs sideways at height 10 and never reaches the radius of 4.
    missing << 1, 0, 0, 0, 0, -1;
    const MatrixXd hits = ray_sphere_intersect(above, missing, 4.0, true);
    EXPECT_TRUE(std::isnan(hits(0, 0)));
    EXPECT_EQ(Vector3d(hits.row(1)), Vector3d(0, 0, 4));
}

TEST(PanoGeometryUtils, SignOfEveryEntry)
{
    MatrixXd X(2, 2);
    X << -3, 0, 5, std::numeric_limits<double>::quiet_NaN();
    MatrixXd expected(2, 2);
    // An entry that is not a number is neither above nor below zero and gives 0.
    expected << -1, 0, 1, 0;
    EXPECT_EQ(sign(X), expected);
    EXPECT_EQ(sign(Eigen::RowVector3d(-3, 0, 5)), Eigen::RowVector3d(-1, 0, 1));
}
