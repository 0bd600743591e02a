#pragma once

// The lens model of a PTGui image: rotation into the camera, equidistant or rectilinear
// projection, radial polynomial, shift, shear and the image centre. Matrices act on column
// vectors: a rig direction p is q = rotation p in the camera, whose axis is +z, x to the
// right and y down the image.

#include "interface/pt_image.h"

#include <Eigen/Core>
#include <Eigen/LU>

namespace panocalib {

class PtProjection
{
public:
    // scale: the panorama's pixels per radian.
    PtProjection(const pt_image &image, double scale);

    // N x 3 directions (need not be unit length) to N x 2 pixels (x, y; pixel centres at whole
    // numbers); fewer than three columns throw std::invalid_argument. A direction on the camera
    // axis lands on the image centre plus the shift. Rectilinear lenses take at most 90 degrees
    // from the axis, which lands far outside the image; beyond the radial polynomial's limit
    // radii grow by 1000.
    Eigen::MatrixXd world_to_image(const Eigen::MatrixXd &directions) const;
    // N x 2 pixels to N x 3 unit directions (fewer than two columns throw); the distortion
    // centre gives the camera axis. A radius the radial polynomial does not reach is scaled by
    // 1000.
    Eigen::MatrixXd image_to_world(const Eigen::MatrixXd &pixels) const;

private:
    // Undistorted over distorted radius, for a normalised distorted radius.
    double inverse_radial_factor(double distorted) const;

    const pt_image &image_;
    double scale_;           // panorama pixels per radian
    double focal_ratio_;     // the lens's focal length over scale_
    double radial_radius_;   // min(crop width, crop height) / 2
    bool rectilinear_;
    Eigen::Matrix2d inverse_shear_;
    Eigen::Matrix3d inverse_rotation_;
    Eigen::RowVector2d centre_; // image centre in pixels
};

} // namespace panocalib
