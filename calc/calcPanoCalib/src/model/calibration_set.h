#pragma once

// Board poses and the observations of one calibration set, as the optimiser takes them.

#include <Eigen/Core>

#include <cstdint>
#include <utility>
#include <vector>

namespace panocalib {

// A board point p lies at R(rod) p + trans in rig coordinates.
struct ModelPose {
    Eigen::Vector3d rod = Eigen::Vector3d::Zero();   // rotation vector, pose parameters 18..20
    Eigen::Vector3d trans = Eigen::Vector3d::Zero(); // translation, pose parameters 21..23
};

struct CalibrationSet {
    std::vector<std::uint64_t> camera_indices;            // rig cameras that saw the set
    Eigen::MatrixXd board_points;                         // N x 3, board coordinates
    std::vector<std::vector<Eigen::MatrixXd>> image_points; // per pose, per camera index: N x 2
    std::vector<ModelPose> poses;                         // one per board placement

    CalibrationSet() = default;
    CalibrationSet(std::vector<std::uint64_t> cameras, Eigen::MatrixXd board,
                   std::vector<std::vector<Eigen::MatrixXd>> images, std::vector<ModelPose> board_poses)
        : camera_indices(std::move(cameras)), board_points(std::move(board)), image_points(std::move(images)),
          poses(std::move(board_poses))
    {
    }
};

} // namespace panocalib
