#pragma once

// Disturbed camera models and the check of a rig's relative rotations against the truth.

#include "model/camera_parameters.h"

#include <Eigen/Core>

#include <random>

namespace solvetest {

// The model turned by R about its own centre, its focal length scaled.
panocalib::CameraParameters disturbed(const panocalib::CameraParameters &model, const Eigen::Matrix3d &R,
                                      double focal_scale);

// A turn about a random axis by an angle drawn from [min_deg, max_deg].
Eigen::Matrix3d random_turn(std::mt19937 &random, double min_deg, double max_deg);

double rotation_angle(const Eigen::Matrix3d &R);

// The rotation that best carries the rays of the image points under model onto their rays
// under truth.
Eigen::Matrix3d ray_rotation(const Eigen::MatrixXd &image_points, const panocalib::CameraParameters &model,
                             const panocalib::CameraParameters &truth);

// Per camera k >= 1: the angle between camera k's ray turn and camera 0's, i.e. the error of
// the rotation of camera k relative to camera 0 (radians). image_points[k] are points of
// camera k's image.
std::vector<double> relative_rotation_errors(const std::vector<Eigen::MatrixXd> &image_points,
                                             const panocalib::RigParameters &models,
                                             const panocalib::RigParameters &truth);

} // namespace solvetest
