#pragma once

// One trial of the optimiser: a damped step for all camera parameters and board poses by the
// Schur complement of the pose blocks, applied to copies of the maps and sets, and the
// reprojection error of the result; on scheduled iterations the reject masks are recomputed.

#include "model/calibration_set.h"
#include "model/camera_parameters.h"
#include "model/optimiser_layout.h"

#include <Eigen/Core>

#include <cstdint>
#include <vector>

namespace panocalib {

// Whether the trials of an iteration recompute the reject masks.
bool reject_masks_update_due(int iteration, bool update_reject_masks);

// Adds lda to the diagonals of U and of every V_j, in place: the damping of repeated trials
// of one iteration accumulates. Blocks and scales are those of the iteration's assembly.
void opt_with_lda(double &new_err_a, double &new_sse, std::vector<CalibrationSet> &trial_sets,
                  RigParameters &trial_params, RejectMasks &trial_masks, double lda, const RigParameters &params,
                  Eigen::MatrixXd &U, int n_a, std::vector<Eigen::MatrixXd> &V, int n_b,
                  const std::vector<Eigen::MatrixXd> &W, const Eigen::VectorXd &eps_a,
                  const std::vector<Eigen::VectorXd> &eps_b, const std::vector<CameraIndexMap> &camera_index_maps,
                  const PoseIndexMap &pose_index_map, const Eigen::VectorXd &A_max, const Eigen::VectorXd &B_max,
                  std::uint64_t camera_count, const std::vector<CalibrationSet> &sets, const RejectMasks &masks,
                  int iteration, bool update_reject_masks, double sigma_guess, double reject_threshold);

} // namespace panocalib
