#pragma once

// Rotation vectors and matrices, axis angle pairs, and the turning of a camera model.

#include "model/camera_parameters.h"

#include <Eigen/Core>

#include <array>

namespace panocalib {

// An axis as its polar angle from +z and its azimuth from +x towards +y, in radians.
struct AnglePair {
    double theta = 0.0;
    double phi = 0.0;
};

// skew(w) u = w x u.
Eigen::Matrix3d skew_matrix(const Eigen::Vector3d &w);

// Rotation vector (axis times angle) to the matrix that rotates column vectors.
Eigen::Matrix3d rodri_to_rot(const Eigen::Vector3d &v);

// Matrix to rotation vector. The angle is taken from the trace and the antisymmetric part
// together, so that a rotation whose trace rounds above 3 gives (almost) the zero vector and
// one within 1e-8 of a half turn is found as one. A half turn takes the magnitudes of its axis
// from the diagonal of (R + I) / 2, clamped at 0, and their signs from that matrix's column of
// its largest diagonal entry.
Eigen::Vector3d rot_to_rodri(const Eigen::Matrix3d &R);

// dR/dv_x, dR/dv_y, dR/dv_z at v, given R = rodri_to_rot(v).
std::array<Eigen::Matrix3d, 3> rodri_to_rot_derivatives(const Eigen::Vector3d &v, const Eigen::Matrix3d &R);

// (sin theta cos phi, sin theta sin phi, cos theta) and its derivatives by theta and by phi.
Eigen::Vector3d angles_to_unit_vector(double theta, double phi);
Eigen::Vector3d unit_vector_dtheta(double theta, double phi);
Eigen::Vector3d unit_vector_dphi(double theta, double phi);

// theta in [0, pi], phi = atan2(u1, u0); u need not be a unit vector.
AnglePair unit_vector_to_angles(const Eigen::Vector3d &u);

// A copy of model turned by R: C, H and V rotated, the A and O axes rotated through their unit
// vectors; distortion, L and LAMBDA kept. Missing parameters of C, A, H, V and O read as 0.0 and
// are present in the result.
CameraParameters rotate_camera_model(const Eigen::Matrix3d &R, const CameraParameters &model);

} // namespace panocalib
