// The model against OpenCV's pinhole and fisheye cameras, which it contains: L = 1 is the
// pinhole with k1 = rho1 / (1 + rho0), k2 = rho2 / (1 + rho0) and the focal length scaled by
// 1 + rho0; L = 0 is the equidistant fisheye with the same mapping.

#include "ModelTestSupport.h"

#include "model/back_projection.h"

#include <gtest/gtest.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/core/eigen.hpp>

#include <ostream>

using namespace panotest;
using Eigen::MatrixXd;
using Eigen::Vector3d;
using Eigen::VectorXd;

namespace {

// One lens to compare. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct OracleCase {
    const char *name;
    double linearity;
    double rho0, rho1, rho2;
    double max_angle; // of the points from the optical axis, radians
};

// GoogleTest prints a parameter through this operator; without it a failure would show the bytes
// of the struct.
std::ostream &operator<<(std::ostream &out, const OracleCase &c)
{
    return out << c.name;
}

// The pinhole cases stay well below 90 degrees, where the tangent grows without bound; the fisheye
// cases reach 1.3 radians, about 74 degrees.
const OracleCase kOracles[] = {
    {"pinhole", 1.0, 0.0, 0.0, 0.0, 0.7},
    {"pinhole_distorted", 1.0, 0.05, -0.08, 0.01, 0.6},
    {"fisheye", 0.0, 0.0, 0.0, 0.0, 1.3},
    {"fisheye_distorted", 0.0, 0.03, -0.02, 0.003, 1.3},
};

// An OpenCV camera (world to camera: R_cv, t_cv) and the same camera as our model.
struct OracleCamera {
    double fx = 610.0, fy = 600.0, cx = 400.0, cy = 300.0;
    Eigen::Matrix3d R_cv;
    Vector3d t_cv{10.0, -20.0, 35.0};
    cv::Vec3d rvec{0.2, -0.3, 0.1};

    explicit OracleCamera(const OracleCase &c) : lens(c)
    {
        cv::Matx33d R;
        cv::Rodrigues(rvec, R);
        cv::cv2eigen(R, R_cv);
    }

    CameraParameters model() const
    {
        // The rows of R_cv are the camera's axes in world coordinates. With H = fx x + cx z, the
        // quotient H.p / z.p is fx X/Z + cx, which is OpenCV's pixel formula. The centre C solves
        // R_cv C + t_cv = 0.
        const Vector3d x = R_cv.row(0), y = R_cv.row(1), z = R_cv.row(2);
        const Vector3d H = fx * x + cx * z, V = fy * y + cy * z, C = -R_cv.transpose() * t_cv;
        // OpenCV measures distortion about the same axis it projects along, so pointing axis and
        // optical axis get the same angles.
        const AnglePair axis = unit_vector_to_angles(z);
        return {{C_0, C(0)},       {C_1, C(1)},     {C_2, C(2)},       {A_th, axis.theta}, {A_ph, axis.phi},
                {H_0, H(0)},       {H_1, H(1)},     {H_2, H(2)},       {V_0, V(0)},        {V_1, V(1)},
                {V_2, V(2)},       {O_th, axis.theta}, {O_ph, axis.phi}, {rho_0, lens.rho0}, {rho_1, lens.rho1},
                {rho_2, lens.rho2}, {L, lens.linearity}};
    }

    cv::Matx33d K() const
    {
        // Taking 1 + rho0 out of the radial polynomial moves it into the focal lengths. For rho0 =
        // 0.05, fx becomes 640.5 and k1 is -0.08 / 1.05, about -0.0762.
        const double s = 1.0 + lens.rho0;
        return {s * fx, 0.0, cx, 0.0, s * fy, cy, 0.0, 0.0, 1.0};
    }

    std::vector<double> distortion() const
    {
        const double k1 = lens.rho1 / (1.0 + lens.rho0), k2 = lens.rho2 / (1.0 + lens.rho0);
        // The fisheye functions take exactly four radial coefficients; the pinhole order is k1,
        // k2, p1, p2, k3, with the tangential terms left at zero.
        if (fisheye())
            return {k1, k2, 0.0, 0.0};
        return {k1, k2, 0.0, 0.0, 0.0};
    }

    bool fisheye() const { return lens.linearity == 0.0; }

    // World points at angles up to max_angle from the optical axis, 500 to 1500 away.
    MatrixXd world_points() const
    {
        const int n = 40;
        MatrixXd world(n, 3);
        for (int i = 0; i < n; ++i) {
            // The first point is already max_angle / 40 off the axis and the last one reaches
            // max_angle. Steps of 2.4 radians spread the azimuths around the circle instead of
            // lining them up.
            const double angle = lens.max_angle * (i + 1) / n, azimuth = 2.4 * i;
            const Vector3d d(std::sin(angle) * std::cos(azimuth), std::sin(angle) * std::sin(azimuth), std::cos(angle));
            const Vector3d in_camera = (500.0 + 25.0 * i) * d;
            // Inverts p_cv = R_cv p + t_cv, so the angles chosen in the camera frame hold for the
            // world points.
            world.row(i) = (R_cv.transpose() * (in_camera - t_cv)).transpose();
        }
        return world;
    }

    MatrixXd opencv_pixels(const MatrixXd &world) const
    {
        std::vector<cv::Point3d> object;
        for (Eigen::Index i = 0; i < world.rows(); ++i)
            object.emplace_back(world(i, 0), world(i, 1), world(i, 2));
        const cv::Vec3d tvec(t_cv(0), t_cv(1), t_cv(2));
        std::vector<cv::Point2d> image;
        // The two OpenCV functions order their arguments differently: the fisheye one takes the
        // output second, the pinhole one last.
        if (fisheye())
            cv::fisheye::projectPoints(object, image, rvec, tvec, K(), distortion());
        else
            cv::projectPoints(object, rvec, tvec, K(), distortion(), image);
        MatrixXd pixels(image.size(), 2);
        for (std::size_t i = 0; i < image.size(); ++i)
            pixels.row(i) << image[i].x, image[i].y;
        return pixels;
    }

    // World directions of pixels through OpenCV's undistortion.
    MatrixXd opencv_directions(const MatrixXd &pixels) const
    {
        std::vector<cv::Point2d> distorted, undistorted;
        for (Eigen::Index i = 0; i < pixels.rows(); ++i)
            distorted.emplace_back(pixels(i, 0), pixels(i, 1));
        // Undistortion is iterative, so the limits are tight enough to keep its own error well
        // under the 1e-6 the test allows.
        const cv::TermCriteria criteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 200, 1e-15);
        if (fisheye())
            cv::fisheye::undistortPoints(distorted, undistorted, K(), distortion(), cv::noArray(), cv::noArray(),
                                         criteria);
        else
            cv::undistortPoints(distorted, undistorted, K(), distortion(), cv::noArray(), cv::noArray(), criteria);
        MatrixXd directions(undistorted.size(), 3);
        // Without a new camera matrix the results are normalised coordinates x/z and y/z, so
        // appending 1 gives a direction. This needs angles below 90 degrees, which the cases keep
        // to.
        for (std::size_t i = 0; i < undistorted.size(); ++i)
            directions.row(i) =
                (R_cv.transpose() * Vector3d(undistorted[i].x, undistorted[i].y, 1.0).normalized()).transpose();
        return directions;
    }

    OracleCase lens;
};

class PanoOpenCvOracle : public ::testing::TestWithParam<OracleCase>
{
};

} // namespace

TEST_P(PanoOpenCvOracle, ProjectionAgrees)
{
    const OracleCamera camera(GetParam());
    const MatrixXd world = camera.world_points();
    const MatrixXd expected = camera.opencv_pixels(world);

    // Through a board pose, so that the pose's part is checked too.
    const Vector3d r(-0.4, 0.1, 0.7), t(100, 50, -30);
    // Each row is R^T (w - t), the inverse of the pose, so projecting with r and t must bring the
    // points back to the world positions OpenCV used.
    const MatrixXd board = (world.rowwise() - t.transpose()) * rodri_to_rot(r);
    VectorXd X, Y;
    project(X, Y, board, camera.model(), r, t);
    EXPECT_LT((X - expected.col(0)).cwiseAbs().maxCoeff(), 1e-6);
    EXPECT_LT((Y - expected.col(1)).cwiseAbs().maxCoeff(), 1e-6);
}

TEST_P(PanoOpenCvOracle, BackProjectionAgrees)
{
    const OracleCamera camera(GetParam());
    const MatrixXd pixels = camera.opencv_pixels(camera.world_points());
    const MatrixXd rays = back_project_points(pixels, camera.model());
    const MatrixXd expected = camera.opencv_directions(pixels);
    // Both sides are unit vectors, so the norm of a row's difference is close to the angle between
    // the rays in radians.
    EXPECT_LT((rays - expected).rowwise().norm().maxCoeff(), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cameras, PanoOpenCvOracle, ::testing::ValuesIn(kOracles),
                         [](const ::testing::TestParamInfo<OracleCase> &info) { return std::string(info.param.name); });
