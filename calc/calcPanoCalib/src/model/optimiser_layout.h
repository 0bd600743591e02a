#pragma once

// How the optimiser lays out its unknowns: the Jacobian column of every optimised camera and
// pose parameter, the derivative keys asked of the projection, and the per-point reject masks.

#include "model/calibration_set.h"
#include "model/camera_parameters.h"
#include "model/constraints.h"

#include <Eigen/Core>

#include <map>
#include <set>
#include <vector>

namespace panocalib {

// Per set, per pose, per position of the set's camera_indices: 1.0 for an accepted point, 0.0
// for a rejected one.
using RejectMasks = std::vector<std::vector<std::vector<Eigen::VectorXd>>>;

// Column of an optimised camera parameter within the camera block, per rig camera.
using CameraIndexMap = std::map<parameter_name, int>;
// Column of an optimised pose parameter within the pose block.
using PoseIndexMap = std::map<int, int>;

struct OptimiserLayout {
    std::vector<CameraIndexMap> camera_index_maps; // per rig camera
    PoseIndexMap pose_index_map;
    std::vector<std::set<int>> derivative_sets;    // per rig camera: keys asked of project_points
    int camera_param_count = 0;                    // n_a
    int pose_param_count = 0;                      // n_b
};

// Columns are given in rig order and list order; L is entered under LAMBDA. A parameter listed
// twice keeps its later column, and the earlier one stays unused but counted.
OptimiserLayout make_optimiser_layout(const std::vector<std::vector<parameter_name>> &camera_to_opt,
                                      const std::vector<pose_param_name> &pose_to_opt);

// All points of every set accepted.
RejectMasks all_points_accepted(const std::vector<CalibrationSet> &sets);

// Per position of a set's camera_indices: whether a later position names the same camera. Such
// a position's rows are overwritten by the later one's and enter no block and no error sum.
std::vector<bool> overwritten_positions(const std::vector<std::uint64_t> &camera_indices);

// m * v, elementwise, with an exact 0 wherever m is 0 (even where v is not finite).
Eigen::VectorXd masked(const Eigen::VectorXd &m, const Eigen::VectorXd &v);

// Whether every set and constraint can be evaluated on a rig of camera_count cameras: camera
// indices below the count, one image list per pose with one N x 2 matrix per camera index, N x 3
// board points, and constraints that read only cameras of the rig.
bool sets_fit_rig(const std::vector<CalibrationSet> &sets, const std::vector<Constraint> &constraints,
                  std::size_t camera_count);

} // namespace panocalib
