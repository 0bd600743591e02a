#pragma once

// Image points of one camera back to unit ray directions in rig coordinates.

#include "model/camera_parameters.h"

#include <Eigen/Core>

namespace panocalib {

// Row i of the result is the unit direction, from the camera centre, of image point i (N x 2:
// x = column, y = row, pixels). Parameters 0..16 are read with at(): a missing one throws
// std::out_of_range before any point is computed. The radial distortion is inverted by Newton
// steps on all points together, at most 100, until the worst finite residual is within 1e-8.
// A point on the optical axis gives O; N = 0 gives a 0 x 3 matrix. Degenerate points give
// non-finite rows.
Eigen::MatrixXd back_project_points(const Eigen::MatrixXd &points, const CameraParameters &model);

} // namespace panocalib
