#pragma once

// Small hand-made optimiser problems: one camera looking along -z at a board of a few points.

#include "model/calibration_set.h"
#include "model/camera_parameters.h"
#include "model/projection.h"

#include <Eigen/Core>

#include <iostream>
#include <sstream>
#include <string>

namespace panotest {

using namespace panocalib;

// Centre at the origin, looking along -z, focal length 500, image centre (cx, cy).
inline CameraParameters small_camera(double cx = 320.0, double cy = 240.0, double linearity = 1.0)
{
    return {{C_0, 0.0},  {C_1, 0.0},  {C_2, 0.0},  {A_th, M_PI}, {A_ph, 0.0},  {H_0, 500.0},
            {H_1, 0.0},  {H_2, -cx},  {V_0, 0.0},  {V_1, -500.0}, {V_2, -cy}, {O_th, M_PI},
            {O_ph, 0.0}, {rho_0, 0.0}, {rho_1, 0.0}, {rho_2, 0.0}, {L, linearity}};
}

// A grid of cols x rows points 40 apart, in board coordinates.
inline Eigen::MatrixXd small_board(int cols = 4, int rows = 3)
{
    Eigen::MatrixXd points(cols * rows, 3);
    for (int k = 0; k < cols * rows; ++k)
        points.row(k) << 40.0 * (k % cols), 40.0 * (k / cols), 0.0;
    return points;
}

inline Eigen::MatrixXd projected(const Eigen::MatrixXd &board, CameraParameters camera, const ModelPose &pose)
{
    Eigen::VectorXd X, Y;
    DerivativeColumns dX, dY;
    project_points(X, Y, dX, dY, board, camera, pose.rod, pose.trans, false, {});
    Eigen::MatrixXd image(board.rows(), 2);
    image << X, Y;
    return image;
}

// A set of the camera with the given poses, observed at their true positions plus a fixed
// pattern of small offsets (so that the fit has a residual).
inline CalibrationSet small_set(const CameraParameters &camera, const std::vector<ModelPose> &poses,
                                double offset = 0.3)
{
    CalibrationSet set;
    set.camera_indices = {0};
    set.board_points = small_board();
    for (std::size_t j = 0; j < poses.size(); ++j) {
        Eigen::MatrixXd image = projected(set.board_points, camera, poses[j]);
        for (Eigen::Index i = 0; i < image.rows(); ++i)
            image.row(i) += offset * Eigen::RowVector2d(std::sin(1.7 * i + j), std::cos(2.3 * i - j));
        set.image_points.push_back({image});
    }
    set.poses = poses;
    return set;
}

inline ModelPose pose_at(double x, double y, double z, Eigen::Vector3d rod = Eigen::Vector3d::Zero())
{
    ModelPose pose;
    pose.rod = rod;
    pose.trans = Eigen::Vector3d(x, y, z);
    return pose;
}

// Everything written to standard output while it runs.
template <class F>
std::string standard_output_of(F &&run)
{
    std::ostringstream captured;
    std::streambuf *previous = std::cout.rdbuf(captured.rdbuf());
    run();
    std::cout.rdbuf(previous);
    return captured.str();
}

} // namespace panotest
