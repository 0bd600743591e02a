#pragma once

// One source image of a PTGui project, as the projection needs it.

#include <Eigen/Core>

namespace panocalib {

struct pt_image {
    Eigen::Vector2d size = Eigen::Vector2d::Zero();      // image width and height, pixels
    Eigen::Vector2d crop_size = Eigen::Vector2d::Zero(); // crop rectangle's size, else size
    Eigen::Vector4d radial = Eigen::Vector4d::Zero();    // a, b, c and 1 - a - b - c
    Eigen::Vector2d shear = Eigen::Vector2d::Zero();     // g, t
    Eigen::Vector2d shift = Eigen::Vector2d::Zero();     // d, e plus the crop centre's offset
    Eigen::Matrix2d shear_matrix = Eigen::Matrix2d::Identity(); // [[1, g / crop height], [t / crop width, 1]]
    Eigen::Matrix3d rotation = Eigen::Matrix3d::Identity();     // rig to camera: q = rotation p
    double projection = 0.0; // 0 rectilinear, 2 circular fisheye, 3 full-frame fisheye
    double hfov = 0.0;       // horizontal field of view, radians
    double yaw = 0.0, pitch = 0.0, roll = 0.0; // radians
    double max_radius = 0.0; // normalised radius up to which the radial polynomial is used
};

} // namespace panocalib
