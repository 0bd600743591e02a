// The first guess of a chessboard pose from one view, on noise-free corners of rendered rigs.

#include "../optimiser/RigBundle.h"

#include "model/back_projection.h"
#include "model/rotations.h"
#include "pipelines/initial_pose.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

namespace {

using namespace panocalib;

// The trace of a rotation is 1 + 2 cos(angle), hence the formula. Rounding can lift the trace of a
// near-identity matrix slightly above 3, and without the clamp acos would then return NaN.
double rotation_angle(const Eigen::Matrix3d &R)
{
    return std::acos(std::clamp((R.trace() - 1.0) / 2.0, -1.0, 1.0));
}

// The single-camera views of a rig's bundle without noise.
panotest::RigBundle clean_bundle(const std::string &preset)
{
    // Noise is switched off because the bounds on the recovered poses are far tighter than noisy
    // corners would allow.
    panotest::BundleOptions options;
    options.preset = preset;
    options.poses_per_camera = 4;
    options.poses_per_pair = 2;
    options.noise_px = 0.0;
    return panotest::make_rig_bundle(options);
}

TEST(InitialPose, RecoversTheTruePoseFromCleanCorners)
{
    for (const char *preset : {"fisheye3", "pinhole2"}) {
        const panotest::RigBundle bundle = clean_bundle(preset);
        int views = 0;
        for (const CalibrationSet &set : bundle.sets) {
            // The estimate below is given a single camera model, so sets seen by several cameras
            // are passed over.
            if (set.camera_indices.size() != 1)
                continue;
            const CameraParameters &model = bundle.truth[set.camera_indices[0]];
            for (std::size_t p = 0; p < set.poses.size(); ++p) {
                const ModelPose pose = estimate_initial_pose(set.image_points[p], set.board_points, {model}, false);
                const ModelPose &truth = set.poses[p];
                // The product is the identity when both rotations agree. Comparing matrices avoids
                // false differences between rotation vectors, since vectors a full turn apart
                // describe the same rotation.
                EXPECT_LT(rotation_angle(rodri_to_rot(pose.rod).transpose() * rodri_to_rot(truth.rod)), 1e-6)
                    << preset << " view " << views;
                EXPECT_LT((pose.trans - truth.trans).norm(), 1e-3) << preset << " view " << views;
                ++views;
            }
        }
        // Without this floor a bundle that held no single-camera set would pass with nothing
        // compared.
        EXPECT_GE(views, 8) << preset;
    }
}

// The linear stage settles the sign by the rays: the same corners seen along the opposite rays
// put the board behind the camera, the other candidate; with half of the rays turned round both
// candidates score 0 and the first is taken.
TEST(InitialPose, CandidateChoiceFollowsTheRays)
{
    const panotest::RigBundle bundle = clean_bundle("fisheye3");
    const CalibrationSet &set = bundle.sets.front();
    ASSERT_EQ(set.camera_indices.size(), 1u);
    CameraParameters model = bundle.truth[set.camera_indices[0]];
    const Eigen::Vector3d centre(model[C_0], model[C_1], model[C_2]);
    const Eigen::MatrixXd rays = back_project_points(set.image_points[0][0], model);
    const Eigen::MatrixXd &board = set.board_points;

    const ModelPose front = linear_board_pose(rays, board, centre);
    const ModelPose back = linear_board_pose(-rays, board, centre);
    // Board corners are rows, so the rotation is applied from the right as its transpose.
    // Subtracting the centre makes the positions relative to the camera, where the two solutions
    // mirror each other.
    const Eigen::MatrixXd placed_front =
        (board * rodri_to_rot(front.rod).transpose()).rowwise() + (front.trans - centre).transpose();
    const Eigen::MatrixXd placed_back =
        (board * rodri_to_rot(back.rod).transpose()).rowwise() + (back.trans - centre).transpose();
    // Each corner of one solution is the negative of the same corner in the other, so the sum
    // vanishes; the bound scales with the largest coordinate.
    EXPECT_LT((placed_front + placed_back).cwiseAbs().maxCoeff(), 1e-6 * placed_front.cwiseAbs().maxCoeff());
    const BoardPoseCandidates candidates = board_pose_candidates(rays, board);
    // A corner adds 3 when its ray agrees with the candidate and takes away 3 when it is opposed:
    // 10 corners would give 30 and -30.
    EXPECT_DOUBLE_EQ(std::max(candidates.score[0], candidates.score[1]), 3.0 * double(board.rows()));
    EXPECT_DOUBLE_EQ(std::min(candidates.score[0], candidates.score[1]), -3.0 * double(board.rows()));

    Eigen::MatrixXd mixed = rays;
    for (Eigen::Index r = 0; r < mixed.rows(); r += 2)
        mixed.row(r) *= -1.0;
    // The tie needs an even number of corners. With 5, three rays would be turned and two kept,
    // leaving scores of 3 and -3.
    ASSERT_EQ(mixed.rows() % 2, 0);
    const BoardPoseCandidates tie = board_pose_candidates(mixed, board);
    ASSERT_EQ(tie.score[0], 0.0);
    ASSERT_EQ(tie.score[1], 0.0);
    const ModelPose chosen = linear_board_pose(mixed, board, centre);
    // The candidates are relative to the camera, whereas the returned translation includes the
    // centre, so it is subtracted before the comparison.
    EXPECT_LT(rotation_angle(rodri_to_rot(chosen.rod).transpose() * tie.R[0]), 1e-12);
    EXPECT_LT((chosen.trans - centre - tie.t[0]).norm(), 1e-9);
}

TEST(InitialPose, NoViewGivesTheZeroPose)
{
    // With neither image points nor models there is nothing to estimate from, and the result must
    // be zero vectors, not uninitialised values.
    const ModelPose pose = estimate_initial_pose({}, Eigen::MatrixXd::Zero(4, 3), {}, false);
    EXPECT_EQ(pose.rod, Eigen::Vector3d::Zero());
    EXPECT_EQ(pose.trans, Eigen::Vector3d::Zero());
}

} // namespace
