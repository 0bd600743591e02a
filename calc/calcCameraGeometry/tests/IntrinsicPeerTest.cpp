// The calibration's faster board search against a plain OpenCV program of the calibration's own
// calls (each board searched with the fast check, again after masking it out): on every rendered
// set the same boards, the same intrinsics to the last bit and the same debug images.

#include "camera_calib.h"
#include "camera_calib_steps.h"

#include "PrescribedStepsPeer.h"
#include "RigViews.h"
#include "TestFolder.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

using namespace camgeomtest;

namespace {

// Renders chessboard photographs for known cameras, runs the calibration and a peer program over
// the same folder of JPEGs, and compares the two results with plain equality. Each entry of kSets
// goes through the one test body. Both runs leave their debug images in the same tmp folder,
// relative to the working directory, so TakeFolder must read and empty that folder after the first
// run and before the second. The point count is also checked against the number of boards
// rendered, so a board that both programs miss still shows.
struct ViewSet {
    const char *name;
    KnownCamera camera;
    int views;
    bool extras; // a photograph of two boards, one of a board before pixel noise, two without a board, one of noise
};

// Assigning by name keeps the table rows independent of the order in which KnownCamera declares
// its fields.
KnownCamera Camera(int width, int height, double focal, double aspect, double dx, double dy, double k1, double k2)
{
    KnownCamera c;
    c.width = width;
    c.height = height;
    c.focal = focal;
    c.aspect = aspect;
    c.dx = dx;
    c.dy = dy;
    c.k1 = k1;
    c.k2 = k2;
    return c;
}

// The cameras and view counts of the calibration's tests.
const ViewSet kSets[] = {
    {"BarrelHd", Camera(1920, 1080, 1000.0, 1.002, 5.5, -4.5, -0.28, 0.07), 20, false},
    {"ModerateHd", Camera(1920, 1080, 1450.0, 1.0, -4.0, 6.5, -0.09, 0.02), 20, false},
    {"Moderate4K", Camera(3840, 2160, 2000.0, 1.0, 4.0, -4.0, -0.12, 0.03), 12, false},
    {"Small", Camera(1280, 720, 900.0, 1.0, 2.5, -2.5, -0.1, 0.02), 24, true},
};

// Reads each file whole, keyed by its bare name, then leaves an empty folder for the next run. The
// map makes the order in which the directory is listed irrelevant. The folder must exist:
// directory_iterator throws otherwise.
std::map<std::string, std::string> TakeFolder(const std::string &folder)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Removal waits for the loop to end, since what an iterator visits is unspecified once its
    // directory changes under it.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    return files;
}

// Adds three boards to the set, two in the first photograph and one in the second; the test's
// point count relies on that number. The file numbers start at 50, above the 00 to 23 of the
// generated views, so nothing is overwritten.
void WriteExtras(const BoardViews &views, const std::string &folder)
{
    const KnownCamera &c = views.Camera();
    // The two centres lie 0.48 of the width apart, 614.4 pixels in the 1280-pixel set, the one set
    // with extras.
    const rigrender::Chessboard left = views.BoardAt(c.Cx() - 0.24 * c.width, c.Cy(), 0.36, 15, 60, 0);
    const rigrender::Chessboard right = views.BoardAt(c.Cx() + 0.24 * c.width, c.Cy(), 0.36, 15, -60, 0);
    ASSERT_TRUE(WriteJpeg(folder + "/view_50_pair.jpg", views.Render({left, right}, 50)));

    cv::Mat photo = views.Render({views.BoardAt(c.Cx(), c.Cy(), 0.2, 10, 30, 0)}, 51);
    cv::Mat noise(photo.size(), CV_8UC3), grey, surround;
    // The fixed seed gives the same noise on every run. The upper bound is exclusive, so 256
    // yields bytes up to 255.
    cv::RNG(5).fill(noise, cv::RNG::UNIFORM, 0, 256);
    cv::cvtColor(photo, grey, cv::COLOR_BGR2GRAY);
    // The corner pixel stands for the background grey, so the board must not cover it. Pixels less
    // than 8 levels away become noise: for a corner of 128, greys 121 to 135 are replaced and the
    // rest of the photograph stays.
    cv::absdiff(grey, cv::Scalar(grey.at<uchar>(0, 0)), surround);
    noise.copyTo(photo, surround < 8);
    ASSERT_TRUE(WriteJpeg(folder + "/view_51_before_noise.jpg", photo));

    ASSERT_TRUE(WriteJpeg(folder + "/view_52_empty.jpg", views.Render({}, 52)));
    ASSERT_TRUE(WriteJpeg(folder + "/view_53_empty.jpg", views.Render({}, 53)));
    cv::RNG(9).fill(noise, cv::RNG::UNIFORM, 0, 256);
    ASSERT_TRUE(WriteJpeg(folder + "/view_54_noise.jpg", noise));
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of ViewSet;
// without it a failing parameter is printed as raw bytes.
void PrintTo(const ViewSet &set, std::ostream *out)
{
    *out << set.name;
}

class IntrinsicPeer : public ::testing::TestWithParam<ViewSet>
{
};

} // namespace

TEST_P(IntrinsicPeer, SameBoardsIntrinsicsAndDebugImagesAsTheOpenCvCalls)
{
    const ViewSet &set = GetParam();
    TestFolder work;
    ASSERT_TRUE(work.IsValid());
    const std::string folder = work.FilePath("set");
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory("tmp");
    const BoardViews views(set.camera);
    const std::vector<rigrender::Chessboard> boards = views.Covering(set.views);
    // The expected point count below is worked out from set.views, so a shorter list of boards has
    // to stop the test here.
    ASSERT_EQ(set.views, static_cast<int>(boards.size()));
    for (size_t i = 0; i < boards.size(); ++i) {
        char name[32];
        // Two digits keep the names in board order when sorted as text: view_02 comes before
        // view_10.
        snprintf(name, sizeof(name), "/view_%02zu.jpg", i);
        ASSERT_TRUE(WriteJpeg(folder + name, views.Render({boards[i]}, 100 + i)));
    }
    if (set.extras)
        WriteExtras(views, folder);

    camera_calib_opt_param options{};
    snprintf(options.image_dir, sizeof(options.image_dir), "%s", folder.c_str());
    options.stCbDim = {9, 6};
    options.distortion_model = 7;
    const camera_calib_intrinsic_param guess{};
    camera_calib_intrinsic_param result{};
    camera_calib_measurement measurement{};
    ASSERT_EQ(0, camera_calib_get_intrinsic_params(&options, &guess, &result, &measurement)) << result.message;
    // Has to come before the peer runs, which writes into the same folder.
    const std::map<std::string, std::string> ours = TakeFolder("tmp");

    std::vector<std::string> files;
    ASSERT_EQ(0, get_files_name(folder, ".jpg", files));
    const camgeombench::PrescribedRun peer = camgeombench::RunPrescribedSteps(files, cv::Size(9, 6), "tmp/set.png");
    const std::map<std::string, std::string> peerImages = TakeFolder("tmp");

    EXPECT_EQ(54u * static_cast<uint32_t>(peer.boards), measurement.total_match_pts);
    // A board has 9 x 6 = 54 corners. Small expects 54 x (24 + 3) = 1458 points, BarrelHd 54 x 20
    // = 1080.
    EXPECT_EQ(static_cast<uint32_t>(54 * (set.views + (set.extras ? 3 : 0))), measurement.total_match_pts);
    ASSERT_FALSE(peer.cameraMatrix.empty());
    const cv::Mat &k = peer.cameraMatrix;
    const double *d = peer.distCoeffs.ptr<double>();
    // EXPECT_EQ on doubles allows no rounding difference, whereas EXPECT_DOUBLE_EQ would accept a
    // few units in the last place.
    EXPECT_EQ(k.at<double>(0, 0), result.focal_lengths[0]);
    EXPECT_EQ(k.at<double>(1, 1), result.focal_lengths[1]);
    EXPECT_EQ(k.at<double>(0, 2), result.dPrincipalPoint[0]);
    EXPECT_EQ(k.at<double>(1, 2), result.dPrincipalPoint[1]);
    EXPECT_EQ(d[0], result.dist_coeffs[0]);
    EXPECT_EQ(d[1], result.dist_coeffs[1]);
    // OpenCV orders the coefficients k1, k2, p1, p2, k3, so the third radial one is at index 4.
    EXPECT_EQ(d[4], result.dist_coeffs[2]);
    EXPECT_EQ(peer.averageError, measurement.avr_reproj_error);
    // Equal counts, together with every peer name being found below, prove that both runs wrote
    // the same set of names.
    EXPECT_EQ(peerImages.size(), ours.size());
    for (const auto &[name, bytes] : peerImages) {
        const auto found = ours.find(name);
        ASSERT_NE(ours.end(), found) << name;
        // Compared inside EXPECT_TRUE so that a mismatch prints the file name and not the image
        // bytes.
        EXPECT_TRUE(found->second == bytes) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(CalibrationSets, IntrinsicPeer, ::testing::ValuesIn(kSets),
                         [](const testing::TestParamInfo<ViewSet> &info) { return std::string(info.param.name); });
