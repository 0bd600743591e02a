#pragma once

// The first guess of a chessboard's pose from one view: a linear solution on the viewing rays of
// the first camera, its sign settled by which candidate puts the board in front of the camera,
// then refined by the optimiser with only the pose free.

#include "model/calibration_set.h"
#include "model/camera_parameters.h"

#include <Eigen/Core>

#include <vector>

namespace panocalib {

// The pose of a planar board (board_points N x 3, z = 0) seen at image_points (one N x 2 matrix
// per camera of the view, the parameter maps of seed_parameters in the same order; the linear
// stage uses the first camera alone). verbose is the optimiser's print switch.
ModelPose estimate_initial_pose(const std::vector<Eigen::MatrixXd> &image_points, const Eigen::MatrixXd &board_points,
                                const RigParameters &seed_parameters, bool verbose);

// The two poses of the linear solution on the rays from the camera centre (they differ in the
// solution's sign), and how well each agrees with the rays: over every point and axis,
// sign(ray) * sign(R b + t).
struct BoardPoseCandidates {
    Eigen::Matrix3d R[2];
    Eigen::Vector3d t[2];
    double score[2] = {0.0, 0.0};
};
BoardPoseCandidates board_pose_candidates(const Eigen::MatrixXd &rays, const Eigen::MatrixXd &board_points);

// The linear stage alone: the candidate with the higher score (the first on a tie), its
// translation moved by the camera centre.
ModelPose linear_board_pose(const Eigen::MatrixXd &rays, const Eigen::MatrixXd &board_points,
                            const Eigen::Vector3d &centre);

} // namespace panocalib
