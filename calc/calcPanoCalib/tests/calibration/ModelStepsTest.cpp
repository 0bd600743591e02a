// The model calibration's driver and steps on small inputs: starting models and constraints,
// the frame walk of the chessboard detection, the pair rotations and camera placement, and the
// QA regrouping per set.

#include "../interface/InterfaceTestSupport.h"

#include "model/rotations.h"
#include "pipelines/camera_alignment.h"
#include "pipelines/chessboard_detection.h"
#include "pipelines/model_calibration.h"
#include "pipelines/qa_regrouping.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <Eigen/Geometry>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

using namespace panocalib;
using panotest::console_of;

// A starting model comes from image size, field of view and lens type alone. Types 0 and 2 are
// tried with hand-worked focal values, and type 3 has to be refused through the return value.
TEST(ModelCalibrationDriver, StartingModels)
{
    CameraParameters model;
    ASSERT_TRUE(starting_model({800, 600, 90.0f, 0}, model));
    // Half the width over the tangent of half the view gives 400 / tan(45 degrees) = 400. V_1 has
    // the same size with the opposite sign, and H_2 and V_2 are minus half the width and height.
    EXPECT_NEAR(model[H_0], 400.0, 1e-9);
    EXPECT_NEAR(model[V_1], -400.0, 1e-9);
    EXPECT_EQ(model[H_2], -400.0);
    EXPECT_EQ(model[V_2], -300.0);
    EXPECT_EQ(model[L], 1.0);
    EXPECT_EQ(model[A_th], M_PI);
    // count looks for the key without adding it, whereas [] on a standard map would create the
    // entry being tested for.
    EXPECT_EQ(model.count(LAMBDA), 0u);

    ASSERT_TRUE(starting_model({800, 600, 180.0f, 2}, model));
    // At 180 degrees the image edge lies 90 degrees off the axis, so half of that, 45 degrees,
    // enters the sine: 400 / (2 * 0.7071) is about 282.8.
    EXPECT_NEAR(model[H_0], 400.0 / (2.0 * std::sin(M_PI / 4.0)), 1e-9);
    EXPECT_EQ(model[L], -0.5);
    EXPECT_FALSE(starting_model({800, 600, 180.0f, 3}, model));
}

// Each camera brings 4 constraints of its own, and each camera after the first of its lens group
// adds 8 ties to that first one. A maintainer who adds a constraint has to update these counts and
// the indices below.
TEST(ModelCalibrationDriver, ConstraintsTieEachLensGroupToItsFirstCamera)
{
    const CameraInfo fisheye{800, 600, 190.0f, 1}, pinhole{800, 600, 90.0f, 0};
    const std::vector<Constraint> alike = rig_constraints({fisheye, fisheye, fisheye});
    // Three cameras of one group: 3 * 4 = 12 own rows and 2 * 8 = 16 ties, 28 in all.
    EXPECT_EQ(alike.size(), 3u * 4u + 2u * 8u);
    const std::vector<Constraint> mixed = rig_constraints({fisheye, pinhole, fisheye, pinhole});
    // Stops the test on a wrong count, since the lines below index into the list. Entries 0 to 15
    // are the cameras' own, 16 to 23 tie 0 with 2, and 24 to 31 tie 1 with 3.
    ASSERT_EQ(mixed.size(), 4u * 4u + 8u + 8u);
    // The ties of the fisheyes (0 and 2) come first, then those of the other lenses (1 and 3).
    EXPECT_EQ(mixed[16].cameras, (std::vector<std::uint64_t>{0, 2}));
    EXPECT_EQ(mixed[24].cameras, (std::vector<std::uint64_t>{1, 3}));
    // With one camera per lens group there is nothing to tie, so only 2 * 4 rows remain.
    EXPECT_EQ(rig_constraints({fisheye, pinhole}).size(), 8u);
}

// The bad lens is the second camera, so a valid first one must not let the run go on. The frame
// named in the set does not exist, and any attempt to report it would show up in the console text.
TEST(ModelCalibrationDriver, BadLensTypeStopsBeforeAnyImage)
{
    const CameraInfo fisheye{800, 600, 190.0f, 1}, bad{800, 600, 190.0f, 3};
    CalibrationSetFiles set;
    set.set_name = "s";
    set.cameras = {{1, {"missing.jpg"}, 0}};
    QaMeasures qa;
    int result = 0;
    const std::string console =
        console_of([&] { result = model_calibration("out.cal", "", {fisheye, bad}, {set}, qa, false); });
    EXPECT_EQ(result, 7);
    // The whole output is compared, not searched, so one extra line from a later step fails the
    // test.
    EXPECT_EQ(console, "OpenCV version : " CV_VERSION "\nLens expects 0, 1 or 2, got: '3\n");
    // The path is relative to the working directory, so an out.cal left there by something else
    // would fail this too.
    EXPECT_FALSE(std::filesystem::exists("out.cal"));
}

// Detection on blank frames of 32 x 24 pixels (no board is found in any).
class FrameWalk : public testing::Test
{
protected:
    // Writes five equal grey frames. cv::Mat takes rows before columns, hence 24, 32 for an image
    // 32 wide.
    FrameWalk()
    {
        const cv::Mat blank(24, 32, CV_8UC1, cv::Scalar(128));
        for (int k = 0; k < 5; ++k) {
            pool.push_back(folder.file("f" + std::to_string(k) + ".png"));
            cv::imwrite(pool.back(), blank);
        }
    }

    // Builds a set with one camera per entry of file_counts, each listing that many frames from
    // the start of the pool. No count may exceed the five files in the pool.
    CalibrationSetConfig config(const std::vector<std::size_t> &file_counts)
    {
        CalibrationSetConfig c;
        c.name = "walk";
        c.board_shape[0] = 9;
        c.board_shape[1] = 6;
        // The size given here has to match the blank frames; the wrong_size case below changes it
        // to provoke the refusal.
        c.cameras.assign(file_counts.size(), CameraInfo{32, 24, 90.0f, 0});
        for (std::size_t k = 0; k < file_counts.size(); ++k) {
            // Camera numbers in the lists count from 1, while camera_indices counts from 0, so
            // list k carries number k + 1 and index k.
            CameraFrameList list{std::int32_t(k + 1), {}, 0};
            // The list keeps plain character pointers into the pool's strings, so the pool must
            // outlive the config and its strings must stay unchanged.
            for (std::size_t f = 0; f < file_counts[k]; ++f)
                list.files.push_back(pool[f].c_str());
            c.frame_lists.push_back(list);
            c.camera_indices.push_back(k);
        }
        return c;
    }

    panotest::TestFolder folder;
    StringPool pool;
};

// Lists of 5, 3 and 4 files give three frames for each camera; the surplus files of the first and
// third add no detections. Finding no board is not a failure of the walk, which still returns 0.
TEST_F(FrameWalk, EndsWithTheShortestList)
{
    CalibrationSetConfig c = config({5, 3, 4});
    SetDetections detections;
    const std::string console = console_of([&] { EXPECT_EQ(detect_set_chessboards(c, detections), 0); });
    ASSERT_EQ(detections.size(), 3u);
    for (const auto &frame : detections) {
        ASSERT_EQ(frame.size(), 3u);
        for (const BoardDetection &d : frame) {
            EXPECT_FALSE(d.found);
            EXPECT_EQ(d.corners.rows(), 0);
        }
    }
    EXPECT_TRUE(c.finished);
    // Indices in the image names start at 0, so 2_2 is the last camera on the last frame, which
    // shows that the walk got to its end.
    EXPECT_NE(console.find("detect ./tmp/walk_vid_2_2.jpg chessboard failed\n"), std::string::npos) << console;
    EXPECT_EQ(detection_image_name("s", 1, 4, true), "./tmp/s_vid_1_4_failed.jpg");
}

// Three refusals with separate outcomes: a camera with an empty list gives 5, a number outside the
// rig fails the validity check, and an image of another size than its camera gives 3.
TEST_F(FrameWalk, CameraWithoutFramesOrOutsideTheRig)
{
    CalibrationSetConfig c = config({2, 0});
    SetDetections detections;
    std::string console = console_of([&] { EXPECT_EQ(detect_set_chessboards(c, detections), 5); });
    EXPECT_NE(console.find("No files in set\n"), std::string::npos);

    CalibrationSetConfig outside = config({2, 2});
    // With two cameras the valid numbers are 1 and 2, so 3 and 0 test the values just past either
    // end.
    outside.frame_lists[1].id = 3;
    console = console_of([&] { EXPECT_FALSE(set_camera_numbers_valid(outside)); });
    EXPECT_EQ(console, "Camera number out of range in set walk\n");
    outside.frame_lists[1].id = 0;
    EXPECT_FALSE(set_camera_numbers_valid(outside));
    EXPECT_TRUE(set_camera_numbers_valid(config({2, 2})));

    CalibrationSetConfig wrong_size = config({1});
    // The file is still 32 wide, so only the declared width disagrees.
    wrong_size.cameras[0].width = 64;
    console = console_of([&] { EXPECT_EQ(detect_set_chessboards(wrong_size, detections), 3); });
    EXPECT_NE(console.find("Bad or no Image Data"), std::string::npos) << console;
}

Eigen::Matrix3d turn(double degrees, const Eigen::Vector3d &axis)
{
    // AngleAxisd needs a unit axis, and callers pass ones such as (0, 1, 0.1), so the axis is
    // normalised here.
    return Eigen::AngleAxisd(degrees * M_PI / 180.0, axis.normalized()).toRotationMatrix();
}

// Pair 0-2 has no observation of its own and must get its rotation through camera 1. A pair (a, b)
// turns b's frame into a's, so chaining is R01 * R12 and reading a pair backwards gives the
// transpose.
TEST(CameraAlignment, ThirdCameraLinksAnUnobservedPair)
{
    const Eigen::Matrix3d R01 = turn(120.0, {0, 1, 0.1}), R12 = turn(118.0, {0.05, 1, 0});
    PairRotations direct;
    direct.set(0, 1, {R01, 4.0});
    direct.set(1, 2, {R12, 9.0});
    EXPECT_TRUE(direct.get(2, 1).R.isApprox(R12.transpose()));
    EXPECT_EQ(direct.get(0, 2).w, 0.0);

    // Starts as true so that the false expected below has to be written by the call.
    bool all_weighted = true;
    const PairRotations first = refine_pair_rotations(direct, 3, all_weighted);
    EXPECT_FALSE(all_weighted);
    EXPECT_TRUE(first.get(0, 2).R.isApprox(R01 * R12, 1e-12));
    // The derived weight is the geometric mean of the two links: sqrt(4 * 9) = 6.
    EXPECT_DOUBLE_EQ(first.get(0, 2).w, 6.0);
    EXPECT_TRUE(first.get(0, 1).R.isApprox(R01, 1e-12)); // no third camera observed with both
    // The flag was false for input in which 0-2 had no weight; the first result gives that pair
    // its 6, so a second pass reports true.
    refine_pair_rotations(first, 3, all_weighted);
    EXPECT_TRUE(all_weighted);

    PairRotations linked = direct;
    EXPECT_TRUE(refine_until_linked(linked, 3));
    const std::vector<Eigen::Matrix3d> R = camera_rotations(linked, 3);
    // Camera 0 is the reference, and the others are expressed in its frame.
    EXPECT_TRUE(R[0].isIdentity());
    EXPECT_TRUE(R[1].isApprox(R01, 1e-9));
    EXPECT_TRUE(R[2].isApprox(R01 * R12, 1e-9));

    PairRotations isolated;
    isolated.set(0, 1, {R01, 4.0});
    // Camera 2 occurs in no pair, so no third camera can lend it a rotation and the refinement has
    // to give up rather than loop on.
    EXPECT_FALSE(refine_until_linked(isolated, 3));
    // Linked means reachable from camera 0, directly or through others. The result is the lowest
    // camera that is not, or the camera count when all are: in the last case camera 1 is reached
    // through 2, although its pair is listed first.
    EXPECT_EQ(first_unlinked_camera({{0, 1}}, 3), 2u);
    EXPECT_EQ(first_unlinked_camera({{1, 2}}, 3), 1u);
    EXPECT_EQ(first_unlinked_camera({{1, 2}, {0, 2}}, 3), 3u);
}

TEST(CameraAlignment, PositionsFromBoardsSeenTogether)
{
    // Three cameras turned and moved; a board's corners in each camera's own frame.
    const std::vector<Eigen::Matrix3d> R = {Eigen::Matrix3d::Identity(), turn(90.0, {0, 1, 0}), turn(-80.0, {0, 1, 0})};
    const std::vector<Eigen::Vector3d> t = {Eigen::Vector3d::Zero(), {30, 1, -2}, {-28, 2, 3}};
    PairObservations observations;
    for (int frame = 0; frame < 3; ++frame) {
        Eigen::MatrixXd rig_points(4, 3);
        rig_points << 100, 0, 500 + frame, 200, 10, 520, 150, 90, 480, 120, -40, 510;
        std::vector<Eigen::MatrixXd> corners;
        // Takes rig points into camera c: subtract its position, then multiply by R[c] from the
        // right, which for row vectors applies the transpose. For camera 1, (100, 0, 500) less
        // (30, 1, -2) is (70, -1, 502), which becomes (-502, -1, 70).
        for (int c = 0; c < 3; ++c)
            corners.push_back((rig_points.rowwise() - t[c].transpose()) * R[c]);
        add_pair_observations({0, 1, 2}, corners, observations);
    }
    ASSERT_EQ(observations.size(), 3u);
    // Frames are stacked per pair: 3 frames of 4 corners make 12 rows.
    EXPECT_EQ(observations.at({0, 2}).rows(), 12);
    PairRotations rotations = direct_pair_rotations(observations);
    EXPECT_TRUE(rotations.get(0, 1).R.isApprox(R[1], 1e-9));
    const std::optional<std::vector<Eigen::Vector3d>> positions = camera_positions(observations, rotations, R);
    ASSERT_TRUE(positions);
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(((*positions)[c] - t[c]).norm(), 1e-9) << c;

    // Corners that are not finite: a pair that carries weight gives no placement; one without
    // a rotation is left out, and the others place the cameras as before.
    PairObservations broken = observations;
    // The rotations were computed before this value was spoilt, so pair 1-2 still carries weight
    // and cannot be skipped.
    broken.at({1, 2}).in_b[0](0, 0) = std::nan("");
    EXPECT_FALSE(camera_positions(broken, rotations, R));
    PairRotations without = rotations;
    without.set(1, 2, {});
    // Pairs 0-1 and 0-2 are still enough to reach both other cameras.
    const std::optional<std::vector<Eigen::Vector3d>> rest = camera_positions(broken, without, R);
    ASSERT_TRUE(rest);
    for (int c = 0; c < 3; ++c)
        EXPECT_LT(((*rest)[c] - t[c]).norm(), 1e-9) << c;
}

// Both cameras get the same points, so identity alone would prove nothing; the zero weight is what
// marks the pair as unusable. Points all at the origin fix no turn, points on a line leave the
// turn about that line open, and an infinite coordinate spoils the fit.
TEST(CameraAlignment, PointsThatFixNoRotationLinkNoPair)
{
    Eigen::MatrixXd board(4, 3);
    board << 100, 0, 500, 200, 10, 520, 150, 90, 480, 120, -40, 510;
    Eigen::MatrixXd line(4, 3);
    line << 0, 0, 500, 10, 0, 500, 20, 0, 500, 30, 0, 500;
    Eigen::MatrixXd broken = board;
    broken(2, 1) = std::numeric_limits<double>::infinity();
    // The explicit MatrixXd gives all three list elements one type, without which the range could
    // not be deduced.
    for (const Eigen::MatrixXd &points : {Eigen::MatrixXd(Eigen::MatrixXd::Zero(4, 3)), line, broken}) {
        PairObservations observations;
        add_pair_observations({0, 1}, {points, points}, observations);
        const PairRotations rotations = direct_pair_rotations(observations);
        EXPECT_EQ(rotations.get(0, 1).w, 0.0);
        EXPECT_TRUE(rotations.get(0, 1).R.isIdentity());
        PairRotations refined = rotations;
        // With two cameras there is no third one to supply the missing rotation.
        EXPECT_FALSE(refine_until_linked(refined, 2));
    }
}

// The second argument says how many consecutive entries belong to each set: {1, 0, 2} gives entry
// 0 to set 0, none to set 1 and entries 1 and 2 to set 2. Counts are summed, extremes kept and
// board lists joined in order; a set without entries gets -1, or false for its accepted boards.
TEST(QaRegrouping, OneEntryPerSet)
{
    QaMeasures qa;
    qa.set_matched_points = {10, 30, 20};
    qa.set_mean_error = {0.5, 0.1, 0.2};
    qa.set_accepted_boards = {2, 3, 1};
    qa.set_max_error = {1.5, 0.4, 0.9};
    qa.set_min_distance = {400.0, 350.0, 600.0};
    qa.set_max_distance = {800.0, 700.0, 650.0};
    qa.set_board_distances = {{400.0, 800.0}, {350.0, 500.0, 700.0}, {600.0, 650.0}};
    qa.set_board_accepted = {{true, true}, {true, false, true}, {true, false}};
    qa.set_cameras = {{0}, {0, 1}, {1}};

    regroup_qa_per_set(qa, {1, 0, 2});
    EXPECT_EQ(qa.set_matched_points, (std::vector<std::int32_t>{10, -1, 50}));
    ASSERT_EQ(qa.set_mean_error.size(), 3u);
    EXPECT_EQ(qa.set_mean_error[0], 0.5);
    EXPECT_EQ(qa.set_mean_error[1], -1.0);
    // The mean is weighted by matched points: (30 * 0.1 + 20 * 0.2) / 50 = 0.14, where a plain
    // average would give 0.15.
    EXPECT_NEAR(qa.set_mean_error[2], (30 * 0.1 + 20 * 0.2) / 50.0, 1e-12);
    EXPECT_EQ(qa.set_accepted_boards, (std::vector<std::int32_t>{2, -1, 4}));
    EXPECT_EQ(qa.set_max_error, (std::vector<double>{1.5, -1.0, 0.9}));
    EXPECT_EQ(qa.set_min_distance, (std::vector<double>{400.0, -1.0, 350.0}));
    EXPECT_EQ(qa.set_max_distance, (std::vector<double>{800.0, -1.0, 700.0}));
    EXPECT_EQ(qa.set_board_distances[1], std::vector<double>{-1.0});
    EXPECT_EQ(qa.set_board_distances[2], (std::vector<double>{350.0, 500.0, 700.0, 600.0, 650.0}));
    EXPECT_EQ(qa.set_board_accepted[1], std::vector<bool>{false});
    EXPECT_EQ(qa.set_board_accepted[2], (std::vector<bool>{true, false, true, true, false}));
    EXPECT_EQ(qa.set_cameras.size(), 3u);
}

} // namespace
