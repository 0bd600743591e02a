/*
 * Checks the projection of panorama directions into camera images from several independent sides:
 * closed-form positions, OpenCV's pinhole and fisheye models, and round trips through the inverse
 * steps. The projection tests parse a short script into a reader, build a matrix with one
 * direction per row and compare pixel positions within a tolerance. That tolerance is wider where
 * a rectilinear lens is involved. Failure paths are checked by return code, console text and an
 * output that stays empty.
 */
#include "pt_cal.h"

#include "ReaderTestSupport.h"

#include <opencv2/calib3d.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace stitchcommon;
using stitchtest::parse_text;

namespace {

constexpr double kPi = 3.141592653589793;

point_set directions_at(const std::vector<Eigen::Vector3d> &list)
{
    point_set set(static_cast<Eigen::Index>(list.size()), 3);
    for (std::size_t k = 0; k < list.size(); ++k)
        set.row(static_cast<Eigen::Index>(k)) = list[k].transpose();
    return set;
}

// Projects a single set without adjustments. The check is an EXPECT because a fatal gtest
// assertion cannot be used in a function that returns a value; on failure the caller may therefore
// get an empty matrix.
image_point_set project(const pt_cal &reader, std::uint64_t camera, const point_set &set)
{
    std::vector<image_point_set> out;
    EXPECT_EQ(reader.project_point_sets({set}, camera, false, {}, out), 0);
    return out.empty() ? image_point_set() : out[0];
}

// Camera rotation from the elementary rotations as written: rows of rot_z(roll) rot_x(pitch)
// rot_y(yaw), then the second and third columns negated.
cv::Matx33d camera_rotation(double yaw, double pitch, double roll)
{
    const double cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    const double cr = std::cos(roll), sr = std::sin(roll);
    const cv::Matx33d rz(cr, sr, 0, -sr, cr, 0, 0, 0, 1);
    const cv::Matx33d rx(1, 0, 0, 0, cp, sp, 0, -sp, cp);
    const cv::Matx33d ry(cy, 0, -sy, 0, 1, 0, sy, 0, cy);
    // The last factor turns the panorama's axes (forward -z, up +y) into OpenCV's (forward +z,
    // down +y). With all angles zero, (0, 0, -1) becomes (0, 0, 1).
    return rz * rx * ry * cv::Matx33d(1, 0, 0, 0, -1, 0, 0, 0, -1);
}

std::vector<cv::Point3d> cv_points(const point_set &set)
{
    std::vector<cv::Point3d> points;
    for (Eigen::Index k = 0; k < set.rows(); ++k)
        points.emplace_back(set(k, 0), set(k, 1), set(k, 2));
    return points;
}

} // namespace

TEST(PtProjection, FisheyeAndRectilinearClosedForms)
{
    pt_cal reader;
    // Both lenses are chosen for round numbers on a 2000 pixel wide image. The fisheye spreads 180
    // degrees over the width, so 90 degrees off the axis lands 1000 px from the centre. The
    // rectilinear focal length is 2000 / (2 tan 45) = 1000 px, so a tangent of 1 also gives 1000
    // px.
    const std::string text = "p f2 w4000 h2000 v360\n#-imgfile 2000 1000 a\no f3 v180 y0 p0 r0\no f0 v90 y0 p0 r0\n";
    ASSERT_EQ(parse_text(reader, text).result, 0);
    const image_point_set fisheye =
        project(reader, 0, directions_at({{0, 0, -1}, {1, 0, 0}, {0, -1, -1e-300}}));
    // On the axis: the limit, the centre (the 1e-10 degree of the angles moves it by 1e-9 px).
    EXPECT_NEAR(fisheye(0, 0), 999.5, 1e-8);
    EXPECT_NEAR(fisheye(0, 1), 499.5, 1e-8);
    EXPECT_NEAR(fisheye(1, 0) - 999.5, 1000.0, 1e-6);
    EXPECT_NEAR(fisheye(1, 1), 499.5, 1e-6);
    EXPECT_NEAR(fisheye(2, 1) - 499.5, 1000.0, 1e-6); // down in the panorama is +y in the image

    // The second direction has length 2: only the direction may matter, so it must still hit the
    // centre.
    const image_point_set rect = project(reader, 1, directions_at({{1, 0, -1}, {0, 0, -2}}));
    EXPECT_NEAR(rect(0, 0) - 999.5, 1000.0, 2e-4); // single-precision tangent
    EXPECT_NEAR(rect(1, 0), 999.5, 1e-8);
}

TEST(PtProjection, AgainstOpenCv)
{
    pt_cal reader;
    const std::string text = "p f2 w3600 h1800 v360\n#-imgfile 1600 1200 a\n"
                             "o f0 v100 y30 p20 r10 d12 e-7\no f3 v200 y-40 p-15 r25 d-5 e3\n";
    ASSERT_EQ(parse_text(reader, text).result, 0);
    std::vector<Eigen::Vector3d> list;
    // A 9 x 7 grid around -z, reaching 0.6 sideways and 0.45 up and down at unit depth.
    for (int a = -4; a <= 4; ++a)
        for (int b = -3; b <= 3; ++b)
            list.emplace_back(0.15 * a, 0.15 * b, -1.0);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const pt_camera &camera = reader.cameras()[c];
        const cv::Matx33d r = camera_rotation(camera.yaw, camera.pitch, camera.roll);
        std::vector<Eigen::Vector3d> seen;
        for (const Eigen::Vector3d &d : list) {
            const cv::Vec3d q = r * cv::Vec3d(d.x(), d.y(), d.z());
            // Keeps the directions clearly in front of this camera, since the pinhole model
            // divides by the depth.
            if (q[2] > 0.2)
                seen.push_back(d);
        }
        // Without this the comparison below could pass on an almost empty list.
        ASSERT_GT(seen.size(), 10u);
        const point_set set = directions_at(seen);
        const image_point_set ours = project(reader, c, set);
        cv::Mat rvec;
        // Both OpenCV projections take the rotation as a vector, not as a matrix.
        cv::Rodrigues(cv::Mat(r), rvec);
        // Pixels per unit tangent for the rectilinear lens, 1600 / (2 tan 50) = about 671.3, and
        // pixels per radian for the fisheye, 1600 / 3.4907 = about 458.4.
        const double f = c == 0 ? 1600 / (2 * std::tan(50 * kPi / 180)) : 1600 / (200 * kPi / 180);
        // The half pixel puts the centre of a 1600 pixel row at 799.5, because whole coordinates
        // are pixel centres.
        const cv::Matx33d k(f, 0, 800 + camera.lens_shift[0] - 0.5, 0, f, 600 + camera.lens_shift[1] - 0.5, 0, 0, 1);
        std::vector<cv::Point2d> theirs;
        if (c == 0)
            cv::projectPoints(cv_points(set), rvec, cv::Vec3d(0, 0, 0), k, cv::noArray(), theirs);
        else
            cv::fisheye::projectPoints(cv_points(set), theirs, rvec, cv::Vec3d(0, 0, 0), k, cv::Vec4d(0, 0, 0, 0));
        const double tolerance = c == 0 ? 2e-4 : 1e-6; // the rectilinear tangent is single precision
        for (std::size_t k2 = 0; k2 < theirs.size(); ++k2) {
            EXPECT_NEAR(ours(k2, 0), theirs[k2].x, tolerance) << k2;
            EXPECT_NEAR(ours(k2, 1), theirs[k2].y, tolerance) << k2;
        }
    }
}

TEST(PtProjection, AdjustmentsRadialLimitAndBadIds)
{
    pt_cal reader;
    ASSERT_EQ(parse_text(reader, "p w3600 v360\n#-imgfile 1000 1000 a\no f2 v180 c-0.5 g20 t-10\n").result, 0);
    const point_set set = directions_at({{0.1, 0.2, -1}, {0.5, -0.3, -0.8}, {0.99, 0, -0.01}});
    std::vector<image_point_set> plain, zero, moved;
    ASSERT_EQ(reader.project_point_sets({set}, 0, false, {}, plain), 0);
    // Switching the adjustments on with five zeros must change nothing.
    ASSERT_EQ(reader.project_point_sets({set}, 0, true, {0, 0, 0, 0, 0}, zero), 0);
    EXPECT_LT((plain[0] - zero[0]).cwiseAbs().maxCoeff(), 1e-12);
    // The x shift has to arrive as exactly 3 px, although the camera has g and t terms and the
    // adjustment also carries -4 in its last value.
    ASSERT_EQ(reader.project_point_sets({set}, 0, true, {0, 0, 0, 3, -4}, moved), 0);
    EXPECT_LT((moved[0].col(0).array() - plain[0].col(0).array() - 3).abs().maxCoeff(), 1e-9);
    // Turning the camera by yaw 10 equals turning its directions back.
    std::vector<image_point_set> turned;
    ASSERT_EQ(reader.project_point_sets({set}, 0, true, {10, 0, 0, 0, 0}, turned), 0);
    EXPECT_GT((turned[0] - plain[0]).cwiseAbs().maxCoeff(), 1.0);

    // The third direction lies 89.4 degrees off the axis: r = 0.993 below the limit 1.5 of
    // D = 1.5 - r; beyond the limit the factor is 1000.
    const pt_camera &camera = reader.cameras()[0];
    EXPECT_NEAR(camera.radial_limit, 1.5, 1e-12);
    image_point_set far(1, 2);
    // 800 px over the reference radius 500 is 1.6, past the limit of 1.5, so x becomes 800 * 1000.
    far << 800, 0;
    apply_radial(far, camera.radial, 500, camera.radial_limit);
    EXPECT_EQ(far(0, 0), 800000.0);

    testing::internal::CaptureStdout();
    std::vector<image_point_set> none;
    // With one camera the only valid id is 0, so 1 is the first bad one. The next call has a valid
    // id but three adjustment values where five are used above.
    EXPECT_EQ(reader.project_point_sets({set}, 1, false, {}, none), 7);
    EXPECT_EQ(reader.project_point_sets({set}, 0, true, {1, 2, 3}, none), 7);
    // rfind from position 0 tests for a prefix, which leaves room for whatever the second failing
    // call prints.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Number cameras must be in range 0..1, got: 1\n", 0), 0u);
    EXPECT_TRUE(none.empty());

    pt_cal no_pano;
    // A text with no panorama line still parses; it is the projection that refuses it with code 7.
    ASSERT_EQ(parse_text(no_pano, "o f2 v180\n").result, 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(no_pano.project_point_sets({set}, 0, false, {}, none), 7);
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());

    // Blocks give the same as sets.
    std::vector<point_block> blocks(1);
    for (auto &entry : blocks[0])
        entry = set;
    std::vector<image_block> block_out;
    ASSERT_EQ(reader.project_point_blocks(blocks, 0, false, {}, block_out), 0);
    ASSERT_EQ(block_out.size(), 1u);
    // Compared without a tolerance, on entry 255 of a block whose entries all hold the same set.
    EXPECT_EQ(block_out[0][255], plain[0]);
}

TEST(PtProjection, InversesUndoTheSteps)
{
    image_point_set points(4, 2);
    points << 10, 20, -300, 150, 0.5, -0.25, 700, 0;
    // Pixels per radian of a panorama 3600 px wide, or 10 px per degree, so the point at 700 px
    // lies 70 degrees off the axis.
    const double scale = 3600 / (2 * kPi);
    const point_set directions = equidistant_unproject(points, scale);
    const image_point_set back = equidistant_project(directions, scale);
    EXPECT_LT((back - points).cwiseAbs().maxCoeff(), 1e-9);

    // Scaled down to suit a focal length of 1: 700 px becomes a tangent of 0.7.
    image_point_set rect = points / 1000.0;
    image_point_set original = rect;
    rectilinear_to_equidistant(rect, 1.0);
    equidistant_to_rectilinear(rect, 1.0);
    EXPECT_LT((rect - original).cwiseAbs().maxCoeff(), 1e-7); // single-precision tangent

    const Eigen::Vector4d radial(0.01, -0.03, 0.02, 1.0);
    image_point_set distorted = points;
    // The limit of 1000 is far above the largest radius here, 700 / 500 = 1.4. The cut-off must
    // not act, because remove_radial takes no limit and is to undo the polynomial alone.
    apply_radial(distorted, radial, 500, 1000);
    remove_radial(distorted, radial, 500);
    EXPECT_LT((distorted - points).cwiseAbs().maxCoeff(), 1e-9);
}
