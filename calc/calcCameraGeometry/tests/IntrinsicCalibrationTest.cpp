// Intrinsics recovered from rendered chessboard sets of known cameras.

#include "camera_calib.h"

#include "RigViews.h"
#include "TestFolder.h"

#include <opencv2/calib3d.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace camgeomtest;

namespace {

// Renders chessboard photographs with a camera of known parameters, runs the intrinsic calibration
// on the folder they were written to and compares what comes back with the truth. Each test fills
// in a KnownCamera and hands it to ExpectRecovered, which has the views rendered, builds the
// options and makes one calibration call. The true corners are kept from the rendering on, so that
// the lens is judged by where it puts points as well as by its single parameters.
struct RenderedSet {
    std::vector<std::vector<cv::Point2d>> corners; // truth, per view
};

// The set holds as many views as Covering gives, so the caller compares that number with the one
// it asked for before it calibrates. A JPEG that cannot be written is reported by EXPECT_TRUE, as
// the ASSERT macros cannot be used in a function that returns a value.
RenderedSet RenderViews(const KnownCamera &camera, int count, const std::string &folder)
{
    const BoardViews views(camera);
    const std::vector<rigrender::Chessboard> boards = views.Covering(count);
    RenderedSet set;
    for (size_t i = 0; i < boards.size(); ++i) {
        char name[32];
        snprintf(name, sizeof(name), "/view_%02zu.jpg", i);
        EXPECT_TRUE(WriteJpeg(folder + name, views.Render({boards[i]}, 100 + i)));
        set.corners.push_back(views.Corners(boards[i]));
    }
    return set;
}

camera_calib_opt_param Options(const std::string &folder)
{
    camera_calib_opt_param options{};
    snprintf(options.image_dir, sizeof(options.image_dir), "%s", folder.c_str());
    options.stCbDim = {9, 6};
    // 7 leaves k1, k2 and k3 free to be fitted.
    options.distortion_model = 7;
    return options;
}

// Largest distance between the truth and the calibrated camera's projection of each view, with
// the view's pose fitted to the true corners.
double LargestProjectionError(const camera_calib_intrinsic_param &result, const RenderedSet &set)
{
    const cv::Matx33d k(result.focal_lengths[0], 0, result.dPrincipalPoint[0], 0, result.focal_lengths[1],
                        result.dPrincipalPoint[1], 0, 0, 1);
    // OpenCV's order is k1, k2, p1, p2, k3: the third calibrated coefficient goes to the fifth
    // place, and the tangential ones are zero.
    const cv::Mat d = (cv::Mat_<double>(1, 5) << result.dist_coeffs[0], result.dist_coeffs[1], 0, 0,
                       result.dist_coeffs[2]);
    std::vector<cv::Point3d> object;
    // Row by row, nine points to a row, since each point is paired by its index with a true
    // corner. The square's side is 1: another length would only scale the fitted translation.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 9; ++j)
            object.emplace_back(j, i, 0.0);
    double largest = 0.0;
    for (const std::vector<cv::Point2d> &truth : set.corners) {
        cv::Vec3d rvec, tvec;
        cv::solvePnP(object, truth, k, d, rvec, tvec, false, cv::SOLVEPNP_ITERATIVE);
        std::vector<cv::Point2d> projected;
        cv::projectPoints(object, rvec, tvec, k, d, projected);
        for (size_t j = 0; j < truth.size(); ++j)
            largest = std::max(largest, cv::norm(projected[j] - truth[j]));
    }
    return largest;
}

void ExpectRecovered(const KnownCamera &camera, int views)
{
    TestFolder work;
    ASSERT_TRUE(work.IsValid());
    const std::string folder = work.FilePath("set");
    std::filesystem::create_directory(folder);
    const RenderedSet set = RenderViews(camera, views, folder);
    ASSERT_EQ(views, static_cast<int>(set.corners.size()));

    const camera_calib_opt_param options = Options(folder);
    const camera_calib_intrinsic_param guess{};
    camera_calib_intrinsic_param result{};
    camera_calib_measurement measurement{};
    ASSERT_EQ(0, camera_calib_get_intrinsic_params(&options, &guess, &result, &measurement)) << result.message;

    EXPECT_EQ(static_cast<uint32_t>(camera.width), result.image_width);
    EXPECT_EQ(static_cast<uint32_t>(camera.height), result.image_height);
    // A tenth of a percent: a focal length of 1000 may be off by 1 pixel.
    EXPECT_NEAR(camera.Fx(), result.focal_lengths[0], 0.001 * camera.Fx());
    EXPECT_NEAR(camera.Fy(), result.focal_lengths[1], 0.001 * camera.Fy());
    EXPECT_NEAR(camera.Cx(), result.dPrincipalPoint[0], 1.0);
    EXPECT_NEAR(camera.Cy(), result.dPrincipalPoint[1], 1.0);
    EXPECT_NEAR(camera.k1, result.dist_coeffs[0], 0.003);
    EXPECT_LT(LargestProjectionError(result, set), 0.1);
    EXPECT_LT(measurement.avr_reproj_error, 0.05);
    EXPECT_GT(measurement.avr_reproj_error, 0.0);
    EXPECT_GE(measurement.max_reproj_error, measurement.avr_reproj_error);
    // Each view shows one board of 9 x 6 = 54 corners, so 20 views must give 1080: a board missed
    // or counted twice fails here.
    EXPECT_EQ(54u * static_cast<uint32_t>(views), measurement.total_match_pts);
    for (double cover : measurement.quadrant_cover) {
        EXPECT_GT(cover, 0.5);
        EXPECT_LE(cover, 1.0);
    }
    // One debug image per photograph and the coverage image.
    EXPECT_TRUE(std::filesystem::exists(work.FilePath("tmp/view_00.jpg")));
    EXPECT_TRUE(std::filesystem::exists(work.FilePath("tmp/set.png")));
}

} // namespace

TEST(IntrinsicCalibration, RecoversABarrelLens)
{
    KnownCamera camera;
    camera.focal = 1000.0;
    camera.aspect = 1.002;
    camera.dx = 5.5;
    camera.dy = -4.5;
    camera.k1 = -0.28;
    camera.k2 = 0.07;
    ExpectRecovered(camera, 20);
}

TEST(IntrinsicCalibration, RecoversAModerateLens)
{
    KnownCamera camera;
    camera.focal = 1450.0;
    camera.dx = -4.0;
    camera.dy = 6.5;
    camera.k1 = -0.09;
    camera.k2 = 0.02;
    ExpectRecovered(camera, 20);
}

// The focal length's allowance grows with its value, to 2 pixels here, while the principal point
// must still come within one pixel.
TEST(IntrinsicCalibration, RecoversAModerateLensAt4K)
{
    KnownCamera camera;
    camera.width = 3840;
    camera.height = 2160;
    camera.focal = 2000.0;
    camera.dx = 4.0;
    camera.dy = -4.0;
    camera.k1 = -0.12;
    camera.k2 = 0.03;
    // Fewer views than the HD sets (a 4K view takes four times as long to render), of a wider lens.
    ExpectRecovered(camera, 12);
}
