#pragma once

// The panorama lens model: a central camera with a radial distortion about its own axis and a
// linearity L between perspective (L = 1) and fish-eye, its evaluation on world points and the
// turning of a model about its own axes.

#include "cal.h"

#include <Eigen/Core>

#include <map>

namespace stitchcommon {

enum parameter_name : int {
    C_0, C_1, C_2, A_th, A_ph, H_0, H_1, H_2, V_0, V_1, V_2, O_th, O_ph, rho_0, rho_1, rho_2, L, LAMBDA,
    kParameterCount
};

// One camera's parameters; a missing parameter counts as 0.0.
using camera_parameters = std::map<parameter_name, double>;

// "C_0" ... "LAMBDA" by id.
const char *parameter_text(parameter_name name);

struct camera_pose {
    camera_parameters parameters;
    double offset_x = 0.0;
    double offset_y = 0.0;
    Eigen::Vector3d rotation = Eigen::Vector3d::Zero();    // rotation vector
    Eigen::Vector3d translation = Eigen::Vector3d::Zero();
};

Eigen::Matrix3d rodri_to_rot(const Eigen::Vector3d &w);
// The largest distortion argument before r(chi) = chi (1 + rho0 + rho1 chi^2 + rho2 chi^4) stops growing.
double distortion_limit(double rho0, double rho1, double rho2);
// Image x and y of every point (one per row).
void project_world_points(const point_set &points, const camera_pose &pose, Eigen::VectorXd &x, Eigen::VectorXd &y);

// Turned copies (angle in radians): roll about A, pitch about the horizontal image direction
// across A, yaw about the vertical one.
camera_parameters roll_camera_model(double angle, const camera_parameters &model);
camera_parameters pitch_camera_model(double angle, const camera_parameters &model);
camera_parameters yaw_camera_model(double angle, const camera_parameters &model);

} // namespace stitchcommon
