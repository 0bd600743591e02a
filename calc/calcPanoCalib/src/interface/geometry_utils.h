#pragma once

// Row-wise vector helpers and ray geometry of the calibration routines. Point matrices hold one
// point or direction per row.

#include "model/camera_parameters.h"

#include <Eigen/Core>

namespace panocalib {

// Row i: A.row(i) x B.row(i). A and B are N x 3.
Eigen::MatrixXd rowwise_cross(const Eigen::MatrixXd &A, const Eigen::MatrixXd &B);

// Row i: v x M.row(i).
Eigen::MatrixXd vector_cross_rows(const Eigen::Vector3d &v, const Eigen::MatrixXd &M);

// (C_0, C_1, C_2), read with at(): a missing one throws std::out_of_range.
Eigen::Vector3d camera_centre(const CameraParameters &model);

// Where the rays o + t d_i (unit directions, N x 3) meet the sphere of the given radius about
// the origin: with near, at t = -b - sqrt(e), else at t = sqrt(e) - b (b = d.o,
// e = b^2 + r^2 - |o|^2). A ray that misses the sphere gives a row that is not a number.
Eigen::MatrixXd ray_sphere_intersect(const Eigen::Vector3d &origin, const Eigen::MatrixXd &directions, double radius,
                                     bool near);

// 1 above zero, -1 below, 0 otherwise (zero and not-a-number).
Eigen::MatrixXd sign(const Eigen::MatrixXd &X);

} // namespace panocalib
