/*
 * Projects directions to pixels and back for one image record. The constructor derives focal
 * ratio, centre and inverse matrices once; world_to_image then applies rotation, lens, radial
 * polynomial, shift, shear and centre in that order, and image_to_world undoes them in reverse. A
 * step added to one must be mirrored in the other.
 */
#include "interface/pt_projection.h"

#include "interface/pt_lens.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace panocalib {

namespace {

using Eigen::ArrayXd;

constexpr double kSmallAngle = 1e-5;
constexpr double kBeyondLimitFactor = 1000.0;

ArrayXd row_norms(const Eigen::MatrixXd &uv)
{
    return uv.rowwise().norm().array();
}

// f(x) / x with f(x) / x = 1 at and below kSmallAngle.
template <typename F>
ArrayXd small_angle_ratio(const ArrayXd &x, F f)
{
    return x.unaryExpr([f](double v) { return v > kSmallAngle ? f(v) / v : 1.0; });
}

} // namespace

// Keeps a reference to image, so the record must outlive this object.
PtProjection::PtProjection(const pt_image &image, double scale)
    : image_(image), scale_(scale), rectilinear_(image.projection == 0.0)
{
    const double width = image.crop_size(0), height = image.crop_size(1);
    // The crop width, not the image width, spans hfov: 1000 pixels over 90 degrees give 500 for a
    // rectilinear lens and about 636.6 for a fisheye.
    const double focal = rectilinear_ ? width / (2.0 * std::tan(image.hfov / 2.0)) : width / image.hfov;
    focal_ratio_ = focal / scale_;
    radial_radius_ = std::min(width, height) / 2.0;
    inverse_shear_ = image.shear_matrix.partialPivLu().inverse();
    // A true inverse, not the transpose, because a viewpoint can make the matrix more than a
    // rotation.
    inverse_rotation_ = image.rotation.partialPivLu().inverse();
    // Pixel centres lie at whole numbers, so a width of 1000 has its centre at 499.5.
    centre_ = Eigen::RowVector2d(image.size(0) / 2.0 - 0.5, image.size(1) / 2.0 - 0.5);
}

Eigen::MatrixXd PtProjection::world_to_image(const Eigen::MatrixXd &directions) const
{
    if (directions.rows() == 0)
        return Eigen::MatrixXd(0, 2);
    if (directions.cols() < 3)
        throw std::invalid_argument("pt world_to_image: directions must have three columns");
    const Eigen::MatrixXd camera = directions.leftCols(3) * image_.rotation.transpose();
    Eigen::MatrixXd uv = scale_points_radially(camera, scale_);
    if (rectilinear_) {
        // The length over scale_ is the angle from the axis. Without the cap, tan would turn
        // negative past 90 degrees and mirror the point.
        const ArrayXd angle = (row_norms(uv) / scale_).min(pt_pi / 2.0);
        uv.array().colwise() *= small_angle_ratio(angle, [](double t) { return std::tan(t); });
    }
    uv *= focal_ratio_;

    const double a = image_.radial(0), b = image_.radial(1), c = image_.radial(2), d = image_.radial(3);
    const ArrayXd rho = row_norms(uv) / radial_radius_;
    const ArrayXd polynomial = ((a * rho + b) * rho + c) * rho + d;
    uv.array().colwise() *= (rho < image_.max_radius).select(polynomial, kBeyondLimitFactor);

    uv.rowwise() += image_.shift.transpose();
    Eigen::MatrixXd pixels = uv * image_.shear_matrix.transpose();
    pixels.rowwise() += centre_;
    return pixels;
}

double PtProjection::inverse_radial_factor(double distorted) const
{
    if (distorted == 0.0)
        return 1.0;
    const double a = image_.radial(0), b = image_.radial(1), c = image_.radial(2), d = image_.radial(3);
    // a r^4 + b r^3 + c r^2 + d r - distorted, its degree lowered while a, b, c are 0.
    Eigen::VectorXd coefficients(5);
    coefficients << -distorted, d, c, b, a;
    int degree = 4;
    while (degree > 1 && coefficients(degree) == 0.0)
        --degree;
    double nearest = std::numeric_limits<double>::quiet_NaN();
    // Of several real roots the one nearest the distorted radius wins: c = -0.1, d = 1.1 and 0.5
    // have roots 0.475 and 10.525, giving a factor of about 0.95.
    for (double root : real_polynomial_roots(coefficients.head(degree + 1)))
        if (std::isnan(nearest) || std::abs(root - distorted) < std::abs(nearest - distorted))
            nearest = root;
    return std::isnan(nearest) ? kBeyondLimitFactor : nearest / distorted;
}

Eigen::MatrixXd PtProjection::image_to_world(const Eigen::MatrixXd &pixels) const
{
    if (pixels.rows() == 0)
        return Eigen::MatrixXd(0, 3);
    if (pixels.cols() < 2)
        throw std::invalid_argument("pt image_to_world: image points must have two columns");
    Eigen::MatrixXd uv = pixels.leftCols(2);
    uv.rowwise() -= centre_;
    uv = uv * inverse_shear_.transpose();
    uv.rowwise() -= image_.shift.transpose();

    const ArrayXd distorted = row_norms(uv) / radial_radius_;
    uv.array().colwise() *= distorted.unaryExpr([this](double r) { return inverse_radial_factor(r); });
    uv /= focal_ratio_;
    // Here the length over scale_ is the tangent of the angle; this turns it back into the angle
    // itself.
    if (rectilinear_)
        uv.array().colwise() *= small_angle_ratio(row_norms(uv) / scale_, [](double s) { return std::atan(s); });

    const ArrayXd r = row_norms(uv);
    const ArrayXd theta = r / scale_;
    // Avoids 0 / 0 at the centre, where the direction becomes the camera axis.
    const ArrayXd across = (r > kSmallAngle).select(theta.sin() / r, 0.0);
    Eigen::MatrixXd camera(uv.rows(), 3);
    camera.col(0) = (uv.col(0).array() * across).matrix();
    camera.col(1) = (uv.col(1).array() * across).matrix();
    camera.col(2) = theta.cos().matrix();
    return camera * inverse_rotation_.transpose();
}

} // namespace panocalib
