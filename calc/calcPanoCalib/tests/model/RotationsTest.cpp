/*
 * Tests the conversions between rotation vectors, matrices and angle pairs, their derivatives, and
 * the turning of a whole camera model. Eigen's angle-axis rotation and central differences serve
 * as independent references, and round trips check that the conversions undo each other. Much of
 * the effort goes to the places where the formulas degenerate: the zero rotation, the half turn,
 * the poles of the angle pair and traces pushed out of range by rounding.
 */
#include "ModelTestSupport.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

using namespace panotest;
using Eigen::Matrix3d;
using Eigen::Vector3d;

namespace {

// The axis may have any length except zero, as Eigen needs a unit axis and it is normalised here.
Matrix3d axis_turn(const Vector3d &axis, double angle)
{
    return Eigen::AngleAxisd(angle, axis.normalized()).toRotationMatrix();
}

} // namespace

TEST(PanoRotations, RotationVectorToMatrix)
{
    // A tolerance of zero asks for the exact identity.
    EXPECT_TRUE(rodri_to_rot(Vector3d::Zero()).isApprox(Matrix3d::Identity(), 0.0));
    // Fixes the direction of rotation: a quarter turn about +z takes x to y, not to -y.
    EXPECT_TRUE((rodri_to_rot(Vector3d(0, 0, M_PI / 2)) * Vector3d::UnitX()).isApprox(Vector3d::UnitY(), 1e-15));
    const Vector3d v(0.4, -1.1, 2.0);
    EXPECT_TRUE(rodri_to_rot(v).isApprox(axis_turn(v, v.norm()), 1e-14));
    // Below 1e-8 the series' first terms take over.
    const Vector3d tiny(3e-9, -2e-9, 1e-9);
    EXPECT_TRUE(rodri_to_rot(tiny).isApprox(Matrix3d::Identity() + skew_matrix(tiny), 1e-15));
}

TEST(PanoRotations, MatrixToRotationVectorRoundTrips)
{
    EXPECT_EQ(rot_to_rodri(Matrix3d::Identity()), Vector3d::Zero());
    // All lengths are below pi, since a longer vector would come back as the shorter one of the
    // same rotation. The 1e-9 is relative, so the vector near 2e-9 must not collapse to zero.
    const Vector3d vectors[] = {{0.1, 0.2, 0.3}, {-1.0, 2.0, 0.5}, {0.0, 0.0, -3.0}, {2e-9, 0.0, 1e-9}, {1.7, -1.7, 1.7}};
    for (const Vector3d &v : vectors)
        EXPECT_TRUE(rot_to_rodri(rodri_to_rot(v)).isApprox(v, 1e-9)) << v.transpose();
}

TEST(PanoRotations, HalfTurnsKeepTheirAxis)
{
    // About x the angle stays +pi: R(2,1) - R(1,2) = 0 is not negative.
    const Matrix3d about_x = Vector3d(1, -1, -1).asDiagonal();
    EXPECT_TRUE(rot_to_rodri(about_x).isApprox(Vector3d(M_PI, 0, 0), 1e-15));
    // Axes without an x component take their signs from the largest diagonal entry of (R + I) / 2.
    const Vector3d axes[] = {{0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {0, 1, -1}, {1, 1, 0}, {1, -2, 0.5}, {0.2, -1, 3}};
    for (const Vector3d &axis : axes) {
        const Matrix3d R = axis_turn(axis, M_PI);
        const Vector3d v = rot_to_rodri(R);
        // Near a half turn the trace hardly changes with the angle: an error of 1e-16 in the
        // cosine is about 1.4e-8 in the angle, hence the wide tolerance.
        EXPECT_NEAR(v.norm(), M_PI, 1e-7) << axis.transpose();
        // v and -v describe the same half turn, so only the line of the axis is compared.
        // Rebuilding R then catches wrong relative signs, as between (0, 1, 1) and (0, 1, -1).
        EXPECT_NEAR(std::abs(v.normalized().dot(axis.normalized())), 1.0, 1e-12) << axis.transpose();
        EXPECT_TRUE(rodri_to_rot(v).isApprox(R, 1e-12)) << axis.transpose();
    }
    EXPECT_TRUE(rot_to_rodri(axis_turn(Vector3d::UnitZ(), M_PI)).isApprox(Vector3d(0, 0, M_PI), 1e-12));
    // A half turn built from two quarter turns, whose trace rounds away from -1.
    const Matrix3d quarter = rodri_to_rot(Vector3d(0.3, -1, 2).normalized() * M_PI / 2);
    const Vector3d twice = rot_to_rodri(quarter * quarter);
    EXPECT_NEAR(twice.norm(), M_PI, 1e-7);
    EXPECT_TRUE(rodri_to_rot(twice).isApprox(quarter * quarter, 1e-12));
    // Just short of a half turn the sign of the turn is kept.
    const Vector3d axis = Vector3d(0, -1, 2).normalized();
    // Here the opposite axis would be a different rotation, although R - R^T is only of the order
    // of 1e-8.
    EXPECT_TRUE(rot_to_rodri(axis_turn(axis, M_PI - 5e-9)).isApprox((M_PI - 5e-9) * axis, 1e-8));
}

TEST(PanoRotations, TraceRoundingAboveThreeGivesZeroNotNan)
{
    Matrix3d R = Matrix3d::Identity();
    // The cosine (trace - 1) / 2 comes out just above 1, where an inverse cosine returns
    // not-a-number unless the argument is limited.
    R(0, 0) = 1.0 + 4e-16;
    R(1, 1) = 1.0 + 4e-16;
    const Vector3d v = rot_to_rodri(R);
    EXPECT_TRUE(v.allFinite());
    EXPECT_EQ(v, Vector3d::Zero());

    // An orthogonalised matrix near the identity: a tiny vector, never not-a-number.
    Eigen::JacobiSVD<Matrix3d> svd(Matrix3d::Identity() + 1e-17 * Matrix3d::Random(), Eigen::ComputeFullU | Eigen::ComputeFullV);
    const Vector3d w = rot_to_rodri(svd.matrixU() * svd.matrixV().transpose());
    EXPECT_TRUE(w.allFinite());
    EXPECT_LT(w.norm(), 1e-15);
}

TEST(PanoRotations, MatrixDerivativesMatchCentralDifferences)
{
    // Below a squared length of 1e-8 the derivatives at zero stand for them.
    for (const Vector3d &v : {Vector3d(0, 0, 0), Vector3d(1e-5, 2e-5, 0.0)}) {
        // The second argument must be the matrix of the same v. Both vectors are below the limit,
        // the second with a squared length of 5e-10, so the result is exactly the skew matrices of
        // the unit axes.
        const auto d = rodri_to_rot_derivatives(v, rodri_to_rot(v));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d[i], skew_matrix(Vector3d::Unit(i)));
    }
    // The third vector has a squared length of 5e-8, just above the limit, where the general
    // formula has to hold with small divisors; the last is close to a half turn.
    const Vector3d vectors[] = {{0.3, -0.2, 0.9}, {-2.0, 1.0, 0.5}, {2e-4, -1e-4, 0.0}, {0.0, 0.0, 3.1}};
    for (const Vector3d &v : vectors) {
        const auto d = rodri_to_rot_derivatives(v, rodri_to_rot(v));
        for (int i = 0; i < 3; ++i) {
            const auto entries = [&](double x) {
                Vector3d w = v;
                w(i) = x;
                const Matrix3d R = rodri_to_rot(w);
                // The map only views the local R, so its nine entries are copied into a vector
                // before R goes away.
                return Eigen::VectorXd(Eigen::Map<const Eigen::VectorXd>(R.data(), 9));
            };
            const Eigen::VectorXd numeric = central_difference(entries, v(i), 1e-4);
            const Eigen::VectorXd analytic = Eigen::Map<const Eigen::VectorXd>(d[i].data(), 9);
            EXPECT_LT((analytic - numeric).cwiseAbs().maxCoeff(), 1e-9) << v.transpose() << " axis " << i;
        }
    }
}

TEST(PanoRotations, AnglePairsAndUnitVectors)
{
    // At a pole the azimuth is undetermined; the expected choice is 0.
    const AnglePair down = unit_vector_to_angles(Vector3d(0, 0, -1));
    EXPECT_DOUBLE_EQ(down.theta, M_PI);
    EXPECT_DOUBLE_EQ(down.phi, 0.0);
    EXPECT_TRUE(angles_to_unit_vector(M_PI, 0.0).isApprox(Vector3d(0, 0, -1), 1e-15));
    const AnglePair any = unit_vector_to_angles(Vector3d(-2, -2, 1)); // length is not needed
    // Both x and y are negative, so phi falls in the third quadrant: -135 degrees, not 45.
    EXPECT_DOUBLE_EQ(any.phi, -0.75 * M_PI);
    EXPECT_TRUE(angles_to_unit_vector(any.theta, any.phi).isApprox(Vector3d(-2, -2, 1).normalized(), 1e-15));

    for (const AnglePair p : {AnglePair{0.3, -2.0}, AnglePair{2.5, 1.0}, AnglePair{M_PI / 2, 0.0}}) {
        const auto along = [&](bool theta) {
            // Captures by copy, because theta is a parameter of the outer lambda and is gone when
            // the returned function runs.
            return [=](double x) {
                return Eigen::VectorXd(theta ? angles_to_unit_vector(x, p.phi) : angles_to_unit_vector(p.theta, x));
            };
        };
        EXPECT_LT((unit_vector_dtheta(p.theta, p.phi) - central_difference(along(true), p.theta, 1e-4)).norm(), 1e-11);
        EXPECT_LT((unit_vector_dphi(p.theta, p.phi) - central_difference(along(false), p.phi, 1e-4)).norm(), 1e-11);
    }
}

TEST(PanoRotations, TurningByIdentityNormalisesAnglesAndFillsGaps)
{
    CameraParameters model = example_camera(-0.5, 0.02, -0.05, 0.01);
    model[A_th] = -0.4;  // the same axis as (0.4, phi + pi)
    model[A_ph] = 1.0;
    model[O_ph] = 7.0;
    model[LAMBDA] = -0.125;
    const CameraParameters turned = rotate_camera_model(Matrix3d::Identity(), model);
    ASSERT_EQ(turned.size(), model.size());
    EXPECT_NEAR(turned.at(A_th), 0.4, 1e-15);
    // The negative theta flips the azimuth to 1 + pi, which is brought back into the range up to
    // pi as 1 - pi, about -2.14.
    EXPECT_NEAR(turned.at(A_ph), 1.0 - M_PI, 1e-15);
    EXPECT_NEAR(turned.at(O_th), M_PI, 1e-15);
    EXPECT_NEAR(turned.at(O_ph), 7.0 - 2 * M_PI, 1e-12);
    for (parameter_name key : {C_0, C_1, C_2, H_0, H_1, H_2, V_0, V_1, V_2, rho_0, rho_1, rho_2, L, LAMBDA})
        EXPECT_EQ(turned.at(key), model.at(key)) << parameter_names[key];

    const CameraParameters sparse = {{H_0, 2.0}, {L, 1.0}};
    const CameraParameters filled = rotate_camera_model(Matrix3d::Identity(), sparse);
    EXPECT_EQ(filled.size(), 14u); // C, A, H, V, O and L; no distortion was added
    EXPECT_EQ(filled.at(C_1), 0.0);
    EXPECT_EQ(filled.at(H_0), 2.0);
    EXPECT_EQ(filled.count(rho_0), 0u);
    // The input map is left as it was; the gaps are filled in the returned model, unlike
    // project_points, which adds them to its argument.
    EXPECT_EQ(sparse.size(), 2u);
}

TEST(PanoRotations, TurnedCameraSeesTurnedPointsAtTheSamePixels)
{
    const CameraParameters camera = general_camera(-0.5);
    const Eigen::MatrixXd points = points_in_view(camera, 1.6);
    const Matrix3d R = rodri_to_rot(Vector3d(-0.7, 0.4, 1.9));
    Eigen::VectorXd X, Y, turnedX, turnedY;
    project(X, Y, points, camera);
    // The rows of points * R^T are R p, so points and camera turn together about the rig origin,
    // the camera's centre included, and the pixels must not move. The points reach 1.6 radians,
    // slightly past 90 degrees.
    project(turnedX, turnedY, points * R.transpose(), rotate_camera_model(R, camera));
    EXPECT_LT((X - turnedX).cwiseAbs().maxCoeff(), 1e-8);
    EXPECT_LT((Y - turnedY).cwiseAbs().maxCoeff(), 1e-8);
}
