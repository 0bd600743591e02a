// Set configurations and the reprojection error images of a model calibration.

#include "../interface/InterfaceTestSupport.h"
#include "../optimiser/RigBundle.h"

#include "model/projection.h"
#include "pipelines/reprojection_images.h"
#include "pipelines/set_configs.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <filesystem>

namespace {

using namespace panocalib;

// Camera numbers in the job count from 1 and become indices from 0, so 2 and 3 turn into 1 and 2.
// A camera with an empty file list still keeps its place in both lists.
TEST(SetConfigs, FromTheJobSets)
{
    StringPool pool;
    pool.push_back("f0.jpg");
    CalibrationSetFiles named;
    named.set_name = "pair";
    named.cameras = {{2, {pool.back().c_str()}, 0}, {3, {}, 1}};
    named.board_shape[0] = 9;
    named.board_shape[1] = 6;
    named.board_scale = 0.1f;
    named.save_frames = true;
    CalibrationSetFiles unnamed = named;
    // Apart from the missing name this set equals the first one, so the differences checked at the
    // end come from the name alone.
    unnamed.set_name = nullptr;
    const std::vector<CameraInfo> cameras(4);

    const std::vector<CalibrationSetConfig> configs = build_set_configs({named, unnamed}, cameras);
    ASSERT_EQ(configs.size(), 2u);
    EXPECT_EQ(configs[0].camera_indices, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(configs[0].frame_lists.size(), 2u);
    EXPECT_STREQ(configs[0].frame_lists[0].files[0], "f0.jpg");
    // The configuration carries the cameras of the whole rig, not just the two in the set, since
    // the indices point into that list.
    EXPECT_EQ(configs[0].cameras.size(), 4u);
    EXPECT_EQ(configs[0].name, "pair");
    EXPECT_EQ(configs[0].board_shape[0], 9);
    EXPECT_EQ(configs[0].board_shape[1], 6);
    // The scale is widened from float, and double(0.1f) is not equal to 0.1, so comparing with the
    // plain literal would fail.
    EXPECT_EQ(configs[0].board_scale, double(0.1f));
    EXPECT_TRUE(configs[0].save_frames);
    EXPECT_EQ(configs[0].camera_cursor, 0u);
    EXPECT_EQ(configs[0].frame_cursor, 0u);
    EXPECT_FALSE(configs[0].finished);
    EXPECT_EQ(configs[1].name, "");
    // A null name becomes an empty one, and the 9 x 6 board shape given for the set is not taken
    // over either.
    EXPECT_EQ(configs[1].board_shape[0], 0);
    EXPECT_EQ(configs[1].board_shape[1], 0);
}

// The colours are in OpenCV's blue, green, red order. A limit belongs to the band above it: 0.5 is
// already green, 1.0 yellow, 2.0 orange and 4.0 red. An error of exactly 0 gets no marker, while
// one that is not a number is shown as the worst band.
TEST(ReprojectionImages, MarkerColours)
{
    const struct {
        double e;
        bool marked;
        cv::Vec3b colour;
    } cases[] = {
        {0.0, false, {}},
        {0.3, true, {255, 0, 0}},
        {0.5, true, {0, 255, 0}},
        {0.7, true, {0, 255, 0}},
        {1.0, true, {0, 255, 255}},
        {1.5, true, {0, 255, 255}},
        {2.0, true, {0, 128, 255}},
        {3.0, true, {0, 128, 255}},
        {4.0, true, {0, 0, 255}},
        {50.0, true, {0, 0, 255}},
        {std::nan(""), true, {0, 0, 255}},
    };
    for (const auto &c : cases) {
        // This start value equals none of the expected colours, so a marked case that leaves it
        // unwritten fails.
        cv::Vec3b colour(1, 2, 3);
        EXPECT_EQ(reprojection_marker_colour(c.e, colour), c.marked) << c.e;
        // For an unmarked error the content of colour is left open, and callers must look at the
        // return value first.
        if (c.marked) {
            EXPECT_EQ(colour, c.colour) << c.e;
        }
    }
}

// A marker reaches 5 pixels to each side of the truncated position, 11 x 11 in full, and whatever
// falls outside the image is cut off.
TEST(ReprojectionImages, MarkersAreClippedSquares)
{
    cv::Mat image(20, 30, CV_8UC3, cv::Scalar::all(0));
    // The position truncates to (2, 3), so columns -3 to 7 and rows -2 to 8 are wanted and 8 x 9
    // pixels remain. Rounding 2.9 up would give a ninth column.
    draw_corner_marker(image, 2.9, 3.2, {9, 9, 9});
    // reshape(1) lays the three channels side by side because countNonZero takes a single channel,
    // hence the factor 3.
    EXPECT_EQ(cv::countNonZero(image.reshape(1) == 9), 3 * 8 * 9); // columns 0..7, rows 0..8
    EXPECT_EQ(image.at<cv::Vec3b>(8, 7), cv::Vec3b(9, 9, 9));
    EXPECT_EQ(image.at<cv::Vec3b>(9, 7), cv::Vec3b(0, 0, 0));
    cv::Mat full(20, 30, CV_8UC3, cv::Scalar::all(0));
    draw_corner_marker(full, 15.0, 10.0, {9, 9, 9});
    EXPECT_EQ(cv::countNonZero(full.reshape(1) == 9), 3 * 11 * 11);
    cv::Mat outside(20, 30, CV_8UC3, cv::Scalar::all(0));
    // Misses by one pixel: the square covers columns -11 to -1. The next call covers rows 20 to 30
    // of an image whose last row is 19.
    draw_corner_marker(outside, -6.0, 10.0, {9, 9, 9});
    draw_corner_marker(outside, 10.0, 25.5, {9, 9, 9});
    draw_corner_marker(outside, std::nan(""), 10.0, {9, 9, 9});
    EXPECT_EQ(cv::countNonZero(outside.reshape(1)), 0);
}

// One camera of a rendered rig, a board in front of it, five corners moved by known amounts;
// the image written for the set shows their colours on the camera's first frame.
class ReprojectionImageFiles : public testing::Test
{
protected:
    // Replaces the set's corners with exact projections and then moves five of them, so each
    // corner's error is its shift or practically zero.
    void SetUp() override
    {
        panotest::BundleOptions options;
        options.preset = "fisheye3";
        options.poses_per_camera = 1;
        options.poses_per_pair = 0;
        // One board for each camera, none for pairs and no noise keep the shifts as the only
        // source of error.
        options.noise_px = 0.0;
        const panotest::RigBundle bundle = panotest::make_rig_bundle(options);
        models = bundle.truth;
        set = bundle.sets.front();
        camera = set.camera_indices[0];
        Eigen::VectorXd X, Y;
        DerivativeColumns dX, dY;
        RigParameters working = models;
        // LAMBDA is derived from L in a copy, so models reaches the writer as the bundle supplied
        // it.
        working[camera][LAMBDA] = linearity_to_lambda(working[camera][L]);
        project_points(X, Y, dX, dY, set.board_points, working[camera], set.poses[0].rod, set.poses[0].trans, false,
                       {});
        Eigen::MatrixXd &corners = set.image_points[0][0];
        corners.col(0) = X;
        corners.col(1) = Y;
        // Moves corners 0, 10, 20, 30 and 40 in x only, so the board must have more than 40
        // corners.
        for (std::size_t k = 0; k < shifts.size(); ++k)
            corners(Eigen::Index(10 * k), 0) += shifts[k];

        frame = folder.folder() + "/frame.png";
        // A black frame lets the tests read marker colours straight from the pixels.
        cv::imwrite(frame, cv::Mat(960, 1280, CV_8UC3, cv::Scalar::all(0)));
        CalibrationSetFiles files;
        files.set_name = "s1";
        // The job's numbering starts at 1, hence camera + 1. The config keeps the pointer into
        // frame, so that string must not change afterwards.
        files.cameras = {{std::int32_t(camera + 1), {frame.c_str()}, 0}};
        configs = build_set_configs({files}, std::vector<CameraInfo>(models.size()));
        // The writer puts its file name directly behind the prefix, so the slash belongs here.
        prefix = folder.folder() + "/";
    }

    // One value inside each colour band and away from the limits, so rounding in the projection
    // cannot change the colour.
    const std::vector<double> shifts = {0.3, 0.7, 1.5, 3.0, 5.0};
    panotest::TestFolder folder;
    RigParameters models;
    CalibrationSet set;
    std::uint64_t camera = 0;
    std::string frame, prefix;
    std::vector<CalibrationSetConfig> configs;
};

// The shifts 0.3, 0.7, 1.5, 3.0 and 5.0 must show as blue, green, yellow, orange and red at their
// corners.
TEST_F(ReprojectionImageFiles, MarksEveryCornerByItsError)
{
    // One empty list per model: the number of lists has to equal the number of models, or the call
    // is refused.
    const std::vector<std::vector<parameter_name>> none(models.size());
    write_reprojection_images(models, {set}, configs, none, panotest::all_pose_parameters(), prefix, {1});
    const cv::Mat written =
        cv::imread(prefix + "ReprojErrImage_s1_vid_" + std::to_string(camera) + ".jpg", cv::IMREAD_COLOR);
    ASSERT_FALSE(written.empty());
    const cv::Vec3b expected[] = {{255, 0, 0}, {0, 255, 0}, {0, 255, 255}, {0, 128, 255}, {0, 0, 255}};
    const Eigen::MatrixXd &corners = set.image_points[0][0];
    for (std::size_t k = 0; k < shifts.size(); ++k) {
        // Truncation matches how the marker is centred, so the sample is taken from the middle of
        // the square.
        const int x = int(corners(Eigen::Index(10 * k), 0)), y = int(corners(Eigen::Index(10 * k), 1));
        const cv::Vec3b got = written.at<cv::Vec3b>(y, x);
        // JPEG is lossy, so a colour is only roughly preserved; 40 still separates the bands,
        // whose channels differ by at least 127.
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(got[ch], expected[k][ch], 40) << "shift " << shifts[k];
    }
    // An exact corner has no marker.
    const cv::Vec3b plain = written.at<cv::Vec3b>(int(corners(5, 1)), int(corners(5, 0)));
    EXPECT_LT(plain[0] + plain[1] + plain[2], 60);
}

// Seven pose parameters, or a camera list count that differs from the models, end in a message and
// no image. The file count taken afterwards covers those refused calls as well.
TEST_F(ReprojectionImageFiles, RefusedArgumentsAndTheEndOfTheWalk)
{
    const std::vector<std::vector<parameter_name>> none(models.size());
    std::vector<pose_param_name> seven = panotest::all_pose_parameters();
    seven.push_back(ROD_0);
    EXPECT_EQ(panotest::console_of([&] { write_reprojection_images(models, {set}, configs, none, seven, prefix, {1}); }),
              "ERROR: seed_parameters.size() != camera_to_opt.size() || pose_to_opt.size() > 6 \n");
    EXPECT_EQ(panotest::console_of(
                  [&] { write_reprojection_images(models, {set}, configs, {}, panotest::all_pose_parameters(), prefix, {1}); })
                  .substr(0, 6),
              "ERROR:");
    // A zero in the last argument switches the set's image off.
    write_reprojection_images(models, {set}, configs, none, panotest::all_pose_parameters(), prefix, {0});
    // The empty braces become a default directory_iterator, which is the end of any walk, so the
    // distance counts the entries in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.folder()), {}), 1); // only the frame

    // The per-set variant reads camera<k>.jpg from the folder: missing, so a line and no image.
    const std::string console = panotest::console_of([&] {
        write_set_reprojection_images(models, {set}, configs, none, panotest::all_pose_parameters(), prefix, {1});
    });
    EXPECT_NE(console.find("could not be read"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.folder()), {}), 1);
}

} // namespace
