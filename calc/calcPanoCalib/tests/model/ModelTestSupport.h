#pragma once

// Cameras and point sets shared by the camera-model tests.

#include "model/camera_parameters.h"
#include "model/projection.h"
#include "model/rotations.h"

#include <Eigen/Geometry>

#include <cmath>
#include <functional>
#include <set>

namespace panotest {

using namespace panocalib;

// The worked example: centre at the origin, looking along -z (A = O), image x along +x and
// image y along -y, focal length 500, image centre (320, 240).
inline CameraParameters example_camera(double linearity = 1.0, double r0 = 0.0, double r1 = 0.0, double r2 = 0.0)
{
    return {{C_0, 0.0},   {C_1, 0.0},    {C_2, 0.0},    {A_th, M_PI}, {A_ph, 0.0}, {H_0, 500.0},
            {H_1, 0.0},   {H_2, -320.0}, {V_0, 0.0},    {V_1, -500.0}, {V_2, -240.0}, {O_th, M_PI},
            {O_ph, 0.0},  {rho_0, r0},   {rho_1, r1},   {rho_2, r2},  {L, linearity}};
}

// A camera in a general position: turned by a rotation vector, off the origin, with a skewed
// image vector and an optical axis a few degrees off its pointing axis.
inline CameraParameters general_camera(double linearity, double r0 = 0.01, double r1 = -0.03, double r2 = 0.004)
{
    const Eigen::Matrix3d R = rodri_to_rot(Eigen::Vector3d(0.3, -0.5, 0.2));
    const Eigen::Vector3d x = R.col(0), y = R.col(1), z = R.col(2);
    const Eigen::Vector3d A = z;
    const Eigen::Vector3d O = (z + 0.04 * x - 0.03 * y).normalized();
    const Eigen::Vector3d H = 420.0 * x + 3.0 * y + 410.0 * A;
    const Eigen::Vector3d V = 415.0 * y + 300.0 * A;
    const AnglePair a = unit_vector_to_angles(A), o = unit_vector_to_angles(O);
    return {{C_0, 30.0},   {C_1, -12.0},  {C_2, 8.0},    {A_th, a.theta}, {A_ph, a.phi}, {H_0, H(0)},
            {H_1, H(1)},   {H_2, H(2)},   {V_0, V(0)},   {V_1, V(1)},     {V_2, V(2)},   {O_th, o.theta},
            {O_ph, o.phi}, {rho_0, r0},   {rho_1, r1},   {rho_2, r2},     {L, linearity}};
}

// Points of the general camera's view: a grid of directions up to max_angle from its pointing
// axis, at distances between 400 and 1600 (rig coordinates).
inline Eigen::MatrixXd points_in_view(const CameraParameters &camera, double max_angle, int steps = 5)
{
    const Eigen::Vector3d A = angles_to_unit_vector(camera.at(A_th), camera.at(A_ph));
    const Eigen::Vector3d C(camera.at(C_0), camera.at(C_1), camera.at(C_2));
    const Eigen::Vector3d u = A.unitOrthogonal(), w = A.cross(u);
    Eigen::MatrixXd points(steps * steps, 3);
    int row = 0;
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < steps; ++j, ++row) {
            const double angle = max_angle * (i + 1) / steps;
            const double azimuth = 2.0 * M_PI * j / steps + 0.3 * i;
            const Eigen::Vector3d d = std::cos(angle) * A + std::sin(angle) * (std::cos(azimuth) * u + std::sin(azimuth) * w);
            points.row(row) = (C + (400.0 + 1200.0 * ((i * steps + j) % 7) / 6.0) * d).transpose();
        }
    return points;
}

// Position of the points through the camera, pose (r, t), derivatives off.
inline void project(Eigen::VectorXd &X, Eigen::VectorXd &Y, const Eigen::MatrixXd &points, CameraParameters camera,
                    const Eigen::Vector3d &r = Eigen::Vector3d::Zero(), const Eigen::Vector3d &t = Eigen::Vector3d::Zero(),
                    bool differentiate = false)
{
    DerivativeColumns dX, dY;
    project_points(X, Y, dX, dY, points, camera, r, t, differentiate, {});
}

// Five-point central difference of a vector function of one variable.
inline Eigen::VectorXd central_difference(const std::function<Eigen::VectorXd(double)> &f, double x, double h)
{
    return (f(x - 2.0 * h) - 8.0 * f(x - h) + 8.0 * f(x + h) - f(x + 2.0 * h)) / (12.0 * h);
}

} // namespace panotest
