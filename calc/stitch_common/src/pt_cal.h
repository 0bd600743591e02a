#pragma once

// The reader of PTGui projects (and Hugin-style "i" image lines) as a calibration, with the
// cameras' equidistant or rectilinear projection, radial polynomial, shift and shear.

#include "cal.h"

#include <Eigen/Core>

#include <cstdint>
#include <string>
#include <vector>

namespace stitchcommon {

struct pt_camera {
    Eigen::Vector2d image_size = Eigen::Vector2d::Zero();  // w, h
    Eigen::Vector2d ref_size = Eigen::Vector2d::Zero();    // crop size, else image_size
    Eigen::Vector4d radial = Eigen::Vector4d::Zero();      // a, b, c, d
    Eigen::Vector2d shear = Eigen::Vector2d::Zero();       // g, t
    Eigen::Vector2d lens_shift = Eigen::Vector2d::Zero();  // d, e (plus the crop-centre offset)
    Eigen::Matrix2d shear_matrix = Eigen::Matrix2d::Identity();
    Eigen::Matrix3d cam_rotation = Eigen::Matrix3d::Identity();
    double lens_projection = 0.0; // 0 rectilinear, 2 or 3 equidistant
    double hfov = 0.0;            // radians
    double yaw = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
    double radial_limit = 1000.0;
};

Eigen::Matrix3d rot_x(double angle);
Eigen::Matrix3d rot_y(double angle);
Eigen::Matrix3d rot_z(double angle);
Eigen::Matrix3d viewpoint_matrix(double a, double b, double c);
Eigen::Matrix2d make_shear_matrix(double p, double q);
// Smallest positive real root below 1000 of D(r) = d + 2c r + 3b r^2 + 4a r^3 (degree set by the
// first present coefficient: magnitude above 1e-9, or at least 1e-9 when inclusive), else 1000.
double radial_limit_of(const Eigen::Vector4d &radial, bool inclusive);

// The image-plane steps of the projection and their inverses, on N x 2 points.
image_point_set equidistant_project(const point_set &directions, double scale);
point_set equidistant_unproject(const image_point_set &points, double scale);
void equidistant_to_rectilinear(image_point_set &points, double scale);
void rectilinear_to_equidistant(image_point_set &points, double scale);
void apply_radial(image_point_set &points, const Eigen::Vector4d &radial, double radius, double radial_limit);
void remove_radial(image_point_set &points, const Eigen::Vector4d &radial, double radius);
double tan_ratio(double x);
double atan_ratio(double x);

class pt_cal : public cal
{
public:
    // 0; 5 for a malformed crop; 7 for an unsupported projection or a link before any camera.
    int parse(const char *data, std::int32_t length) override;
    std::uint64_t camera_count() const override { return cameras_.size(); }
    std::int32_t cam_width(std::uint64_t id) const override;
    std::int32_t cam_height(std::uint64_t id) const override;
    // 7 for an unknown camera, a short adjustment or a panorama without a width.
    int project_point_blocks(const std::vector<point_block> &blocks, std::uint64_t id, bool adjust,
                             const std::vector<double> &adjustment, std::vector<image_block> &out) const override;
    int project_point_sets(const std::vector<point_set> &sets, std::uint64_t id, bool adjust,
                           const std::vector<double> &adjustment,
                           std::vector<image_point_set> &out) const override;

    // Empty when every value text of the project is a number, the panorama line and every
    // camera hold finite numbers for what the projection
    // reads and every field of view lies in (0, 360] degrees; otherwise a text that names the
    // first camera (or the panorama) and value that fail.
    std::string projection_parameter_fault() const;

    const std::vector<pt_camera> &cameras() const { return cameras_; }
    const std::vector<double> &pano_size() const { return pano_size_; }
    std::int32_t pano_projection() const { return pano_projection_; }
    double pano_hfov() const { return pano_hfov_; }

private:
    struct projection;
    int projection_for(std::uint64_t id, bool adjust, const std::vector<double> &adjustment, projection &setup) const;

    std::vector<double> pano_size_;
    std::int32_t pano_projection_ = 0;
    double pano_hfov_ = 0.0;
    std::vector<pt_camera> cameras_;
    std::string text_fault_;
};

} // namespace stitchcommon
