// Intrinsics recovered from rendered chessboard sets of known cameras.

#include "camera_calib.h"

#include "ChessboardRenderer.h"
#include "TestFolder.h"

#include <opencv2/calib3d.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace camgeomtest;

namespace {

struct RenderedSet {
    std::vector<BoardPose> poses;
    std::vector<std::vector<cv::Point2d>> corners; // truth, per view
};

RenderedSet RenderViews(const PinholeCamera &camera, int count, const std::string &folder)
{
    const ChessboardRenderer renderer(camera);
    const Chessboard board;
    RenderedSet set;
    set.poses = CoveringViews(renderer, board, count);
    RenderOptions options;
    for (size_t i = 0; i < set.poses.size(); ++i) {
        options.seed = static_cast<uint32_t>(100 + i);
        char name[32];
        snprintf(name, sizeof(name), "/view_%02zu.jpg", i);
        EXPECT_TRUE(WriteJpeg(folder + name, renderer.Render({set.poses[i]}, board, options)));
        set.corners.push_back(renderer.Corners(set.poses[i], board));
    }
    return set;
}

camera_calib_opt_param Options(const std::string &folder)
{
    camera_calib_opt_param options{};
    snprintf(options.image_dir, sizeof(options.image_dir), "%s", folder.c_str());
    options.stCbDim = {9, 6};
    options.distortion_model = 7;
    return options;
}

// Largest distance between the truth and the calibrated camera's projection of each view, with
// the view's pose fitted to the true corners.
double LargestProjectionError(const camera_calib_intrinsic_param &result, const RenderedSet &set)
{
    const cv::Matx33d k(result.focal_lengths[0], 0, result.dPrincipalPoint[0], 0, result.focal_lengths[1],
                        result.dPrincipalPoint[1], 0, 0, 1);
    const cv::Mat d = (cv::Mat_<double>(1, 5) << result.dist_coeffs[0], result.dist_coeffs[1], 0, 0,
                       result.dist_coeffs[2]);
    std::vector<cv::Point3d> object;
    for (const cv::Point3f &p : Chessboard().ObjectPoints())
        object.emplace_back(p);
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

void ExpectRecovered(const PinholeCamera &camera, int views)
{
    TestFolder work;
    ASSERT_TRUE(work.IsValid());
    const std::string folder = work.FilePath("set");
    std::filesystem::create_directory(folder);
    const RenderedSet set = RenderViews(camera, views, folder);
    ASSERT_EQ(views, static_cast<int>(set.poses.size()));

    const camera_calib_opt_param options = Options(folder);
    const camera_calib_intrinsic_param guess{};
    camera_calib_intrinsic_param result{};
    camera_calib_measurement measurement{};
    ASSERT_EQ(0, camera_calib_get_intrinsic_params(&options, &guess, &result, &measurement)) << result.message;

    EXPECT_EQ(static_cast<uint32_t>(camera.width), result.image_width);
    EXPECT_EQ(static_cast<uint32_t>(camera.height), result.image_height);
    EXPECT_NEAR(camera.fx, result.focal_lengths[0], 0.001 * camera.fx);
    EXPECT_NEAR(camera.fy, result.focal_lengths[1], 0.001 * camera.fy);
    EXPECT_NEAR(camera.cx, result.dPrincipalPoint[0], 1.0);
    EXPECT_NEAR(camera.cy, result.dPrincipalPoint[1], 1.0);
    EXPECT_NEAR(camera.k1, result.dist_coeffs[0], 0.003);
    EXPECT_LT(LargestProjectionError(result, set), 0.1);
    EXPECT_LT(measurement.avr_reproj_error, 0.05);
    EXPECT_GT(measurement.avr_reproj_error, 0.0);
    EXPECT_GE(measurement.max_reproj_error, measurement.avr_reproj_error);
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
    PinholeCamera camera;
    camera.fx = 1000.0;
    camera.fy = 1002.0;
    camera.cx = 965.0;
    camera.cy = 535.0;
    camera.k1 = -0.28;
    camera.k2 = 0.07;
    ExpectRecovered(camera, 22);
}

TEST(IntrinsicCalibration, RecoversAModerateLens)
{
    PinholeCamera camera;
    camera.fx = 1450.0;
    camera.fy = 1450.0;
    camera.cx = 955.5;
    camera.cy = 546.0;
    camera.k1 = -0.09;
    camera.k2 = 0.02;
    camera.k3 = -0.004;
    ExpectRecovered(camera, 20);
}

TEST(IntrinsicCalibration, RecoversAModerateLensAt4K)
{
    PinholeCamera camera;
    camera.fx = 1400.0;
    camera.fy = 1400.0;
    camera.cx = 962.0;
    camera.cy = 538.0;
    camera.k1 = -0.12;
    camera.k2 = 0.03;
    ExpectRecovered(camera.Scaled(2.0), 20);
}
