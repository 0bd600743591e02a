/*
 * Tests the projection of points to pixels through hand-computed positions, invariances and edge
 * cases. The calls go either through the project helper or straight to project_points, which fills
 * in missing camera parameters and, when asked, replaces both derivative dictionaries.
 * Position-only calls bound the angle and the distortion ratio, while calls with derivatives use
 * the true angle, so the mode matters to the expected numbers. A back projection closes the loop
 * for the optical axis.
 */
#include "ModelTestSupport.h"

#include "model/back_projection.h"

#include <gtest/gtest.h>

using namespace panotest;
using Eigen::MatrixXd;
using Eigen::Vector3d;
using Eigen::VectorXd;

namespace {

MatrixXd row_points(std::initializer_list<Vector3d> list)
{
    MatrixXd p(list.size(), 3);
    int i = 0;
    for (const Vector3d &v : list)
        p.row(i++) = v.transpose();
    return p;
}

// The components of H act on X alone and those of V on Y alone. These keys are filled in whenever
// derivatives are on, requested or not.
const std::vector<int> kImageXKeys = {5, 6, 7};
const std::vector<int> kImageYKeys = {8, 9, 10};

} // namespace

TEST(PanoProjection, WorkedExamples)
{
    VectorXd X, Y;
    // With depth 1 along -z, X = 320 + 500 * 0.1 = 370 and Y = 240 - 500 * 0.2 = 140.
    project(X, Y, row_points({{0.1, 0.2, -1}}), example_camera());
    EXPECT_NEAR(X(0), 370.0, 1e-9);
    EXPECT_NEAR(Y(0), 140.0, 1e-9);

    // This point lies about 100 degrees off the axis. chi = 2 sin(theta / 2) = 1.5337 and z' =
    // 1.1180 / 1.5337 = 0.7290; the distortion is 1.02 - 0.05 * 2.3522 + 0.01 * 5.5328 = 0.9577.
    // So X = 320 + 500 * 0.9577 / 0.7290, about 976.88.
    project(X, Y, row_points({{1, 0.5, 0.2}}), example_camera(-0.5, 0.02, -0.05, 0.01));
    EXPECT_NEAR(X(0), 976.883, 5e-4);
    EXPECT_NEAR(Y(0), -88.442, 5e-4);
}

TEST(PanoProjection, PoseMovesTheBoardIntoTheRig)
{
    const CameraParameters camera = general_camera(0.7);
    const MatrixXd world = points_in_view(camera, 0.8);
    const Vector3d r(0.2, -0.4, 1.1), t(-50, 20, 300);
    const Eigen::Matrix3d R = rodri_to_rot(r);
    const MatrixXd board = (world.rowwise() - t.transpose()) * R; // R^T (w - t), row by row
    VectorXd X, Y, X0, Y0;
    project(X, Y, board, camera, r, t);
    project(X0, Y0, world, camera);
    EXPECT_LT((X - X0).cwiseAbs().maxCoeff(), 1e-9);
    EXPECT_LT((Y - Y0).cwiseAbs().maxCoeff(), 1e-9);
}

TEST(PanoProjection, MissingParametersReadAsZeroAndAreAdded)
{
    CameraParameters camera = example_camera(-0.5, 0.02, -0.05, 0.0);
    CameraParameters sparse = camera;
    // Only the key is removed, its value was zero already, so the pixels must stay identical to
    // the last bit.
    sparse.erase(rho_2);
    VectorXd X, Y, X0, Y0;
    DerivativeColumns dX, dY;
    project_points(X, Y, dX, dY, row_points({{1, 0.5, 0.2}}), sparse, Vector3d::Zero(), Vector3d::Zero(), false, {});
    project(X0, Y0, row_points({{1, 0.5, 0.2}}), camera);
    EXPECT_EQ(X, X0);
    ASSERT_EQ(sparse.count(rho_2), 1u);
    EXPECT_EQ(sparse.at(rho_2), 0.0);
    EXPECT_EQ(sparse.count(LAMBDA), 0u);

    CameraParameters empty;
    project_points(X, Y, dX, dY, row_points({{1, 2, 3}}), empty, Vector3d::Zero(), Vector3d::Zero(), false, {});
    // The 17 entries are all parameters except LAMBDA, which is not added.
    EXPECT_EQ(empty.size(), 17u);
}

TEST(PanoProjection, PositionOnlyModeLeavesTheDerivativesAlone)
{
    CameraParameters camera = general_camera(-0.5);
    const MatrixXd points = points_in_view(camera, 1.0, 3);
    VectorXd X, Y;
    // Marker contents that a projection would not produce: if the call touched either dictionary,
    // the odd default or the keys 3 and 99 would be gone. The requested keys {0, 1, 2} have no
    // effect while derivatives are off.
    DerivativeColumns dX(VectorXd::Constant(2, 7.0)), dY;
    dX[3] = VectorXd::Ones(2);
    dY[99] = VectorXd::Ones(1);
    project_points(X, Y, dX, dY, points, camera, Vector3d::Zero(), Vector3d::Zero(), false, {0, 1, 2});
    EXPECT_EQ(X.size(), points.rows());
    EXPECT_EQ(dX.keys(), std::vector<int>{3});
    EXPECT_EQ(dX.default_value(), VectorXd::Constant(2, 7.0));
    EXPECT_EQ(dY.keys(), std::vector<int>{99});

    // With derivatives on, both are replaced as a whole.
    project_points(X, Y, dX, dY, points, camera, Vector3d::Zero(), Vector3d::Zero(), true, {0});
    EXPECT_EQ(dX.keys(), (std::vector<int>{0, 5, 6, 7}));
    EXPECT_EQ(dY.keys(), (std::vector<int>{0, 8, 9, 10}));
    EXPECT_EQ(dX.default_value(), VectorXd::Zero(points.rows()));
}

TEST(PanoProjection, RequestedKeysDecideTheDerivativeEntries)
{
    CameraParameters camera = general_camera(0.8);
    const MatrixXd points = points_in_view(camera, 0.7, 3);
    const Vector3d r(0.1, 0.2, -0.3), t(5, 6, 7);
    VectorXd X, Y;
    DerivativeColumns dX, dY;

    project_points(X, Y, dX, dY, points, camera, r, t, true, {});
    EXPECT_EQ(dX.keys(), kImageXKeys);
    EXPECT_EQ(dY.keys(), kImageYKeys);
    // X = M.H / M.A and Y = M.V / M.A, so the derivative by component i of H or V is the same M(i)
    // / M.A.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dX.get(5 + i), dY.get(8 + i));

    std::set<int> every;
    for (int k = 0; k < derivative_key_count; ++k)
        every.insert(k);
    project_points(X, Y, dX, dY, points, camera, r, t, true, every);
    std::vector<int> expectedX, expectedY;
    for (int k = 0; k < derivative_key_count; ++k) {
        if (k == L)
            continue;
        // V does not enter X, nor H enter Y. Such keys get no entry and read as the zero default.
        if (!(k >= 8 && k <= 10))
            expectedX.push_back(k);
        if (!(k >= 5 && k <= 7))
            expectedY.push_back(k);
    }
    EXPECT_EQ(dX.keys(), expectedX);
    EXPECT_EQ(dY.keys(), expectedY);
    EXPECT_EQ(dX.get(L), VectorXd::Zero(points.rows())); // 16 is never a derivative key
    EXPECT_EQ(dX.get(V_0), VectorXd::Zero(points.rows()));
    EXPECT_TRUE(dX.get(LAMBDA).allFinite());
    EXPECT_GT(dX.get(LAMBDA).cwiseAbs().maxCoeff(), 0.0);

    // L is accepted in the request but yields no entry.
    project_points(X, Y, dX, dY, points, camera, r, t, true, {L, rho_1, TRANS_2});
    EXPECT_EQ(dX.keys(), (std::vector<int>{5, 6, 7, rho_1, TRANS_2}));
}

TEST(PanoProjection, PositionOnlyModeBoundsTheAngle)
{
    // L = 0.9: angles beyond 100 degrees are held at 100 degrees, so two points on one azimuth
    // at 110 and 130 degrees land on one pixel; with derivatives on they do not.
    CameraParameters camera = example_camera(0.9);
    camera[O_th] = M_PI - 0.9; // the optical axis tilted, so that M.A stays away from zero
    const Vector3d O = angles_to_unit_vector(camera[O_th], camera[O_ph]);
    const Vector3d A = angles_to_unit_vector(camera[A_th], camera[A_ph]);
    // Unit vector perpendicular to O in the plane of O and A; at(degrees) then turns from O
    // towards A, so both points share an azimuth about O.
    const Vector3d across = (A - A.dot(O) * O).normalized(); // towards A, across O
    const auto at = [&](double degrees) {
        const double a = degrees * M_PI / 180.0;
        // The explicit Vector3d evaluates the sum here; a bare Eigen expression would refer to
        // temporaries that end with the lambda.
        return Vector3d(std::cos(a) * O + std::sin(a) * across);
    };
    const MatrixXd points = row_points({at(110), at(130)});
    VectorXd X, Y;
    project(X, Y, points, camera);
    EXPECT_TRUE(X.allFinite());
    EXPECT_NEAR(X(0), X(1), 1e-9 * std::abs(X(0)));
    EXPECT_NEAR(Y(0), Y(1), 1e-9 * std::abs(Y(0)));
    project(X, Y, points, camera, Vector3d::Zero(), Vector3d::Zero(), true);
    EXPECT_GT(std::hypot(X(0) - X(1), Y(0) - Y(1)), 1.0);
}

TEST(PanoProjection, PositionOnlyModeBoundsTheRatioForTheDistortionOnly)
{
    // The bound is the chi at which chi (1 + rho0 + rho1 chi^2 + rho2 chi^4) stops increasing. For
    // rho1 = -0.1 the slope 1 - 0.3 u is zero at u = chi^2 = 3.333, so chi = 1.826.
    EXPECT_NEAR(distortion_increasing_bound(0.0, -0.1, 0.0), std::sqrt(1.0 / 0.3), 1e-15);
    // 1e12 stands for no bound: the slope stays positive for all chi.
    EXPECT_EQ(distortion_increasing_bound(0.0, 0.0, 0.0), 1e12);
    EXPECT_EQ(distortion_increasing_bound(0.0, 0.1, 0.0), 1e12);
    EXPECT_EQ(distortion_increasing_bound(0.0, 0.1, 0.01), 1e12); // no real stationary point
    // rho2 < 0: 1 + 3 rho1 u + 5 rho2 u^2 = 0 has one positive root.
    const double b = distortion_increasing_bound(0.0, 0.05, -0.02);
    EXPECT_NEAR(1.0 + 3 * 0.05 * b * b + 5 * -0.02 * std::pow(b, 4), 0.0, 1e-12);
    // Two positive roots: the smaller one.
    const double c = distortion_increasing_bound(0.0, -0.3, 0.02);
    EXPECT_NEAR(c * c, (0.9 - std::sqrt(0.81 - 0.4)) / 0.2, 1e-12);

    // rho1 = -0.1 and L = 1: a point at 70 degrees has chi = tan 70 > 1.826. Its distortion uses
    // the bound, z' the true ratio.
    const CameraParameters camera = example_camera(1.0, 0.0, -0.1, 0.0);
    const double angle = 70.0 * M_PI / 180.0;
    const Vector3d P(std::sin(angle), 0.0, -std::cos(angle));
    VectorXd X, Y;
    project(X, Y, row_points({P}), camera);
    const double chi = std::tan(angle), bound = std::sqrt(1.0 / 0.3);
    const double z_prime = std::sin(angle) / chi;
    // The bounded factor is 1 - 0.1 * 3.333 = 0.667, where the true chi^2 of 7.55 would give
    // 0.245. z' stays cos 70 = 0.342, and X comes to about 1235.8.
    const Vector3d M = z_prime * Vector3d(0, 0, -1) + (1.0 - 0.1 * bound * bound) * Vector3d(std::sin(angle), 0, 0);
    const Vector3d H(500, 0, -320);
    EXPECT_NEAR(X(0), M.dot(H) / M.dot(Vector3d(0, 0, -1)), 1e-9);
}

TEST(PanoProjection, PointOnTheOpticalAxisProjectsToTheAxisImage)
{
    // O exactly +z, so that Q is exactly zero for a point on it.
    CameraParameters camera = general_camera(-0.5);
    camera[C_0] = camera[C_1] = camera[C_2] = 0.0;
    camera[O_th] = 0.0;
    camera[O_ph] = 0.0;
    camera[A_th] = 0.05;
    // The first point has no component across O, so its ratio is 0/0 and needs the limit; the
    // second, 2e-10 radians beside the axis, provides the values to compare with.
    const MatrixXd points = row_points({{0, 0, 500}, {1e-7, 0, 500}});
    std::set<int> every;
    for (int k = 0; k < derivative_key_count; ++k)
        every.insert(k);
    VectorXd X, Y;
    DerivativeColumns dX, dY;
    project_points(X, Y, dX, dY, points, camera, Vector3d::Zero(), Vector3d::Zero(), true, every);
    const Vector3d A = angles_to_unit_vector(camera[A_th], camera[A_ph]);
    const Vector3d H(camera[H_0], camera[H_1], camera[H_2]);
    // On the axis M is parallel to O, so X = H.O / A.O and distortion drops out.
    EXPECT_NEAR(X(0), H(2) / A(2), 1e-9); // the image of O = (0, 0, 1)
    EXPECT_NEAR(X(0), X(1), 1e-6);
    for (int key : dX.keys()) {
        ASSERT_TRUE(dX.get(key).allFinite()) << key;
        ASSERT_TRUE(dY.get(key).allFinite()) << key;
        // The derivatives on the axis are the limit of those beside it.
        EXPECT_NEAR(dX.get(key)(0), dX.get(key)(1), 1e-5 * (1.0 + std::abs(dX.get(key)(1)))) << key;
        EXPECT_NEAR(dY.get(key)(0), dY.get(key)(1), 1e-5 * (1.0 + std::abs(dY.get(key)(1)))) << key;
    }
    // Back again: the axis pixel gives the ray O.
    MatrixXd image(1, 2);
    image << X(0), Y(0);
    EXPECT_LT((back_project_points(image, camera).row(0) - Vector3d::UnitZ().transpose()).norm(), 1e-12);
}

TEST(PanoProjection, BehindTheCameraAndAtTheCentreGiveNonFiniteRowsOnly)
{
    CameraParameters camera = example_camera();
    VectorXd X, Y;
    // A point at the camera centre has no direction. It does not throw and does not disturb the
    // next row, so callers have to check for finite values themselves.
    project(X, Y, row_points({{0, 0, 0}, {0.1, 0.2, -1}}), camera);
    EXPECT_FALSE(std::isfinite(X(0)));
    EXPECT_NEAR(X(1), 370.0, 1e-9);
}
