/*
 * Checks that back_project_points turns pixels into unit rays that leave the camera centre through
 * the image point. For undistorted cameras the expected rays come from closed formulas; for
 * distorted ones the tests send known directions or points through project and require the way
 * back to return the directions they started from. The remaining tests cover empty input, the
 * pixel of the optical axis, pixels that cannot be solved beside ones that can, missing parameters
 * and a wrong column count.
 */
#include "ModelTestSupport.h"

#include "model/back_projection.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace panotest;
using Eigen::MatrixXd;
using Eigen::Vector3d;

namespace {

MatrixXd pixels(std::initializer_list<std::pair<double, double>> list)
{
    MatrixXd p(list.size(), 2);
    int i = 0;
    for (const auto &xy : list) {
        p(i, 0) = xy.first;
        // The increment sits in the second assignment, so both coordinates of a pair go into the
        // same row before i moves on.
        p(i++, 1) = xy.second;
    }
    return p;
}

// Largest distance between the rows of a and the unit directions of the rows of b.
double worst_direction_error(const MatrixXd &rays, const MatrixXd &points)
{
    // Only points is normalised, so a ray of the wrong length counts as an error just as a wrong
    // direction does.
    return (rays - points.rowwise().normalized()).rowwise().norm().maxCoeff();
}

} // namespace

TEST(PanoBackProjection, PinholePixelGivesTheLinearRay)
{
    // The camera has scale 500 and centre (320, 240), and image y runs against V: (370 - 320) /
    // 500 = 0.1 and (240 - 140) / 500 = 0.2, with the view along -z.
    const MatrixXd rays = back_project_points(pixels({{370, 140}}), example_camera());
    const Vector3d expected = Vector3d(0.1, 0.2, -1).normalized();
    EXPECT_LT((rays.row(0).transpose() - expected).norm(), 1e-12);
    EXPECT_NEAR(rays(0, 0), 0.0976, 5e-5);
    EXPECT_NEAR(rays(0, 1), 0.1952, 5e-5);
    EXPECT_NEAR(rays(0, 2), -0.9759, 5e-5);
}

TEST(PanoBackProjection, WithoutDistortionTheLensInverseIsClosedForm)
{
    // No Newton update is needed: t = chi_d exactly.
    for (double linearity : {1.0, 0.5, 0.0, -0.5}) {
        const CameraParameters camera = example_camera(linearity);
        const MatrixXd rays = back_project_points(pixels({{500, 100}}), camera);
        // chi_d is the distance from the image centre in focal units, here hypot(0.36, 0.28) =
        // 0.456. With linearity 1 that gives the angle atan(0.456) = 0.428, with linearity 0 the
        // angle is 0.456 itself.
        const double chi_d = std::hypot(180.0 / 500.0, 140.0 / 500.0);
        const double angle = linearity > 0 ? std::atan(linearity * chi_d) / linearity
                             : linearity < 0 ? std::asin(linearity * chi_d) / linearity : chi_d;
        EXPECT_DOUBLE_EQ(rays(0, 2), -std::cos(angle)) << linearity;
    }
}

TEST(PanoBackProjection, InvertsTheProjectionAlsoBeyondNinetyDegrees)
{
    const CameraParameters camera = example_camera(-0.5, 0.02, -0.05, 0.01);
    Eigen::VectorXd X, Y;
    MatrixXd directions(4, 3);
    // The axis points along -z, so a row with a positive z lies more than ninety degrees off it.
    directions << 1, 0.5, 0.2,   // about 79 degrees off the axis
        0.3, -0.2, -1,           // near the axis
        2, -1, 0.6,              // 105 degrees off
        -0.5, 1.5, 0.9;          // 120 degrees off
    project(X, Y, directions, camera);
    // Fixed values tie down project itself; a round trip alone would also pass if both directions
    // shared the same mistake.
    EXPECT_NEAR(X(0), 976.883, 1e-3);
    EXPECT_NEAR(Y(0), -88.442, 1e-3);
    MatrixXd image(4, 2);
    image << X, Y;
    EXPECT_LT(worst_direction_error(back_project_points(image, camera), directions), 1e-8);

    const CameraParameters general = general_camera(-0.5);
    const MatrixXd points = points_in_view(general, 1.9);
    project(X, Y, points, general);
    MatrixXd general_image(points.rows(), 2);
    general_image << X, Y;
    const Vector3d C(general.at(C_0), general.at(C_1), general.at(C_2));
    // Rays carry no position, so the camera centre has to be taken off the points before their
    // directions can be compared.
    EXPECT_LT(worst_direction_error(back_project_points(general_image, general), points.rowwise() - C.transpose()), 1e-8);
}

TEST(PanoBackProjection, SettledCases)
{
    // No points: no rows.
    const MatrixXd none = back_project_points(MatrixXd(0, 2), example_camera());
    EXPECT_EQ(none.rows(), 0);
    EXPECT_EQ(none.cols(), 3);

    // The image point of the optical axis, with O = A, is the ray O.
    CameraParameters camera = general_camera(-0.5);
    camera[O_th] = camera[A_th];
    camera[O_ph] = camera[A_ph];
    const Vector3d A = angles_to_unit_vector(camera[A_th], camera[A_ph]);
    const Vector3d H(camera[H_0], camera[H_1], camera[H_2]), V(camera[V_0], camera[V_1], camera[V_2]);
    // A has unit length, so the depth A.A is 1 and the projection of A reduces to the dot products
    // with H and V.
    const MatrixXd ray = back_project_points(pixels({{A.dot(H), A.dot(V)}}), camera);
    // At zero distance from the axis the direction of the offset is 0/0, which must not leak into
    // the ray.
    EXPECT_TRUE(ray.allFinite());
    EXPECT_LT((ray.row(0).transpose() - A).norm(), 1e-12);
}

TEST(PanoBackProjection, AHardPointDoesNotHoldBackTheEasyOnes)
{
    // Strong distortion with no root for the far pixel: it stops after 100 updates, the others
    // are still exact.
    const CameraParameters camera = example_camera(-0.5, 0.0, -0.3, 0.0);
    MatrixXd directions(3, 3);
    directions << 0.1, 0.2, -1, -0.2, 0.1, -1, 0.3, 0.3, -1;
    Eigen::VectorXd X, Y;
    project(X, Y, directions, camera);
    MatrixXd image(5, 2);
    image.topRows(3) << X, Y;
    image.row(3) << 320.0 + 5000.0, 240.0;                                    // beyond every ratio
    image.row(4) << std::numeric_limits<double>::quiet_NaN(), 240.0; // not a number
    // All five pixels go through one call, so the solvable rows must come out right while rows 3
    // and 4 fail to settle.
    const MatrixXd rays = back_project_points(image, camera);
    EXPECT_LT(worst_direction_error(rays.topRows(3), directions), 1e-8);
    EXPECT_FALSE(rays.row(4).allFinite());
}

TEST(PanoBackProjection, MissingParametersThrowBeforeAnyWork)
{
    for (parameter_name key : {C_0, A_ph, V_2, rho_2, L}) {
        CameraParameters camera = example_camera();
        camera.erase(key);
        EXPECT_THROW(back_project_points(pixels({{1, 2}}), camera), std::out_of_range) << parameter_names[key];
    }
    CameraParameters without_lambda = example_camera();
    EXPECT_NO_THROW(back_project_points(pixels({{1, 2}}), without_lambda));
    // The same model was accepted one line earlier, so this exception comes from the three
    // columns: image points need exactly two.
    EXPECT_THROW(back_project_points(MatrixXd::Zero(2, 3), without_lambda), std::invalid_argument);
}
