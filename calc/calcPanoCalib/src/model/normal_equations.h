#pragma once

// One assembly pass of the optimiser: every observation evaluated with the current
// parameters, poses and reject masks, turned into the blocks of the normal equations (a camera
// block shared by all poses, per pose a pose block and a coupling block), with the error that
// a trial step must beat and the reprojection and board-distance statistics.

#include "model/calibration_set.h"
#include "model/camera_parameters.h"
#include "model/constraints.h"
#include "model/optimiser_layout.h"

#include <Eigen/Core>

#include <limits>
#include <vector>

namespace panocalib {

// All in scaled columns: camera column k divided by A_max(k), pose column k by B_max(k).
struct NormalEquations {
    Eigen::MatrixXd U;                 // n_a x n_a
    std::vector<Eigen::MatrixXd> V;    // per pose: n_b x n_b
    std::vector<Eigen::MatrixXd> W;    // per pose: n_a x n_b
    Eigen::VectorXd eps_a;             // n_a
    std::vector<Eigen::VectorXd> eps_b; // per pose: n_b
};

// Reprojection and board-distance statistics of one set, or of all sets together.
struct ReprojectionStatistics {
    double active_components = 0.0; // two per accepted point per observing camera
    int accepted_poses = 0;
    double distance_sum = 0.0;      // of accepted point distances, pixels
    double max_error = 0.0;
    double min_board_distance = std::numeric_limits<double>::infinity();
    double max_board_distance = 0.0;
};

struct SetStatistics : ReprojectionStatistics {
    int set_active_components = 0;  // the set's count, summed as an int
    std::vector<double> board_distances;
    std::vector<bool> pose_accepted;
};

struct Assembly {
    NormalEquations blocks;
    double err = 0.0; // sum of squared point residuals over sigma^2
    ReprojectionStatistics totals;
    std::vector<SetStatistics> sets;
};

// What one assembly pass reads.
struct AssemblyInput {
    RigParameters &params;                 // read with insert-on-miss, as the projection does
    const std::vector<CalibrationSet> &sets;
    const RejectMasks &masks;
    const OptimiserLayout &layout;
    const std::vector<Constraint> &camera_constraints;
    const std::vector<PoseConstraint> &pose_constraints;
    double sigma_guess = 3.0;
    bool scale_constraints = false;        // divide constraint rows by sigma_guess
};

// Runs the pass. A_max and B_max (n_a and n_b entries) are raised to the largest column norm
// seen so far and then divide the columns.
Assembly assemble_normal_equations(const AssemblyInput &input, Eigen::VectorXd &A_max, Eigen::VectorXd &B_max);

} // namespace panocalib
