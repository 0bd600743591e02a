#pragma once

// Extra least-squares equations of the optimiser: a camera quantity held at a value, tied to
// another camera's, or a board pose's distance from the rig origin.
//
// Every residual is (target - model) / scale; every derivative is d(model)/dp / scale, the
// negative of the residual's own derivative, and 0.0 for a camera or parameter the constraint
// does not read. Parameters are read with operator[]: a missing one is added with 0.0. A
// smaller weight makes a constraint stiffer.

#include "model/calibration_set.h"
#include "model/camera_parameters.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace panocalib {

struct Constraint {
    std::function<double(RigParameters &)> residual;
    std::function<double(RigParameters &, std::uint64_t camera, parameter_name parameter)> derivative;
    // The cameras the two functions read; the optimiser refuses a constraint that names a
    // camera outside its rig (the functions would throw std::out_of_range).
    std::vector<std::uint64_t> cameras;
};

struct PoseConstraint {
    std::function<double(const ModelPose &)> residual;
    std::function<double(const ModelPose &, pose_param_name parameter)> derivative;
};

// (v - |H_c|) / w and (v - |V_c|) / w.
Constraint x_scale_constraint_const(std::uint64_t camera, double value, double weight);
Constraint y_scale_constraint_const(std::uint64_t camera, double value, double weight);
// (v - A_c.H_c) / w and (v - A_c.V_c) / w: the image centre.
Constraint x_centre_constraint_const(std::uint64_t camera, double value, double weight);
Constraint y_centre_constraint_const(std::uint64_t camera, double value, double weight);
// (|H_a|^2 - |H_b|^2) / w^2 and the same with V.
Constraint x_scale_constraint(std::uint64_t camera_a, std::uint64_t camera_b, double weight);
Constraint y_scale_constraint(std::uint64_t camera_a, std::uint64_t camera_b, double weight);
// (A_a.H_a - A_b.H_b) / w and the same with V.
Constraint x_centre_constraint(std::uint64_t camera_a, std::uint64_t camera_b, double weight);
Constraint y_centre_constraint(std::uint64_t camera_a, std::uint64_t camera_b, double weight);
// (1 - O_c.A_c) / w: the optical axis held near the pointing axis.
Constraint odota_constraint(std::uint64_t camera, double weight);
// (P_ca[pa] - P_cb[pb]) / w.
Constraint is_equal_constraint(parameter_name parameter_a, std::uint64_t camera_a, parameter_name parameter_b,
                               std::uint64_t camera_b, double weight);
// (v - P_c[p]) / w.
Constraint is_const_constraint(parameter_name parameter, std::uint64_t camera, double value, double weight);
// (v^2 - |trans|^2) / w^2: the board's distance from the rig origin held at v. Its derivative
// is 2 trans_i / w^2, or 2 trans_i when w^2 is 0.
PoseConstraint radial_pose_constraint(double value, double weight);

} // namespace panocalib
