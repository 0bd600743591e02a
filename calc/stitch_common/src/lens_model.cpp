/*
 * Projects world points to image positions through a lens model made of a centre, a pointing axis,
 * two image vectors, an optical axis, radial terms and a linearity, and turns such a model about
 * its own axes. The two axes are stored as angle pairs, so they are unpacked to unit vectors for
 * the arithmetic and packed again by store_angles. The pitch, yaw and roll functions return a
 * changed copy and leave their input alone, so they can be chained.
 */
#include "lens_model.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>

namespace stitchcommon {

namespace {

constexpr double kPi = 3.141592653589793;

// A missing parameter counts as 0 here, so completeness has to be checked before projecting.
double value(const camera_parameters &model, parameter_name name)
{
    const auto found = model.find(name);
    return found == model.end() ? 0.0 : found->second;
}

// theta is measured from the z axis and phi around it from x, both in radians; theta = 0 gives (0,
// 0, 1).
Eigen::Vector3d unit_from_angles(double theta, double phi)
{
    return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
}

// The inverse of unit_from_angles. The length of v cancels out, and theta comes back within [0,
// pi].
void store_angles(camera_parameters &model, parameter_name theta, parameter_name phi, const Eigen::Vector3d &v)
{
    model[phi] = std::atan2(v.y(), v.x());
    model[theta] = std::atan2(std::sqrt(v.x() * v.x() + v.y() * v.y()), v.z());
}

// Relies on the three components being consecutive enumerators.
Eigen::Vector3d vector_of(const camera_parameters &model, parameter_name first)
{
    return {value(model, first), value(model, parameter_name(first + 1)), value(model, parameter_name(first + 2))};
}

// The division made only when the divisor's magnitude is at least 1e-9.
double guarded_divide(double numerator, double divisor)
{
    return std::fabs(divisor) >= 1e-9 ? numerator / divisor : numerator;
}

// Turns v about k, which must have unit length: x turned by 90 degrees about z gives y.
Eigen::Vector3d rodrigues(const Eigen::Vector3d &v, const Eigen::Vector3d &k, double angle)
{
    return v * std::cos(angle) + k.cross(v) * std::sin(angle) + k * k.dot(v) * (1.0 - std::cos(angle));
}

// Turns the image vectors and the optical axis together, and the pointing axis on request. The
// centre, the radial terms and the linearity are copied unchanged, so the camera turns on the
// spot.
camera_parameters turned_model(const camera_parameters &model, const Eigen::Vector3d &axis, double angle,
                               bool turn_pointing_axis)
{
    const Eigen::Vector3d a = unit_from_angles(value(model, A_th), value(model, A_ph));
    const Eigen::Vector3d o = unit_from_angles(value(model, O_th), value(model, O_ph));
    const Eigen::Vector3d h = rodrigues(vector_of(model, H_0), axis, angle);
    const Eigen::Vector3d v = rodrigues(vector_of(model, V_0), axis, angle);
    camera_parameters result = model;
    for (int k = 0; k < 3; ++k) {
        result[parameter_name(H_0 + k)] = h[k];
        result[parameter_name(V_0 + k)] = v[k];
    }
    store_angles(result, A_th, A_ph, turn_pointing_axis ? rodrigues(a, axis, angle) : a);
    store_angles(result, O_th, O_ph, rodrigues(o, axis, angle));
    return result;
}

// Removes from the image vector its part along the pointing axis a. As a has unit length, |a x w|
// is the length of what remains, so the result is a unit vector perpendicular to a. The image
// vector must not be parallel to a.
Eigen::Vector3d across_axis(const camera_parameters &model, parameter_name image_vector)
{
    const Eigen::Vector3d a = unit_from_angles(value(model, A_th), value(model, A_ph));
    const Eigen::Vector3d w = vector_of(model, image_vector);
    return (w - a.dot(w) * a) / a.cross(w).norm();
}

} // namespace

const char *parameter_text(parameter_name name)
{
    static const char *const kNames[kParameterCount] = {"C_0", "C_1", "C_2", "A_th", "A_ph", "H_0",
                                                        "H_1", "H_2", "V_0", "V_1", "V_2", "O_th",
                                                        "O_ph", "rho_0", "rho_1", "rho_2", "L", "LAMBDA"};
    return name >= 0 && name < kParameterCount ? kNames[name] : "";
}

Eigen::Matrix3d rodri_to_rot(const Eigen::Vector3d &w)
{
    const double t = w.norm();
    // These are the limits of sin(t) / t and (1 - cos(t)) / t^2 at t = 0, so a zero rotation gives
    // the identity.
    double s = 1.0;
    double c = 0.5;
    if (t > 1e-8) {
        s = guarded_divide(std::sin(t), t);
        c = guarded_divide(1.0 - std::cos(t), t * t);
    }
    Eigen::Matrix3d k;
    k << 0, -w.z(), w.y(), w.z(), 0, -w.x(), -w.y(), w.x(), 0;
    return Eigen::Matrix3d::Identity() + s * k + c * (k * k);
}

// Finds where chi * (1 + rho0 + rho1 * chi^2 + rho2 * chi^4) stops growing: the smallest positive
// root s = chi^2 of 1 + rho0 + 3 * rho1 * s + 5 * rho2 * s^2. With rho0 = rho2 = 0 and rho1 =
// -1/3, s is 1 and so is the limit; with rho1 = 1/3, s is -1 and there is no limit.
double distortion_limit(double rho0, double rho1, double rho2)
{
    constexpr double kUnlimited = 1e12;
    if (std::fabs(rho1) * 1e-12 > std::fabs(rho2)) {
        if (std::fabs(rho1) > 1e-12) {
            const double s = guarded_divide(-(1.0 + rho0), 3.0 * rho1);
            if (s > 0.0)
                return std::sqrt(s);
        }
        return kUnlimited;
    }
    const double d = 9.0 * rho1 * rho1 - 20.0 * rho2 * (1.0 + rho0);
    if (!(d > 0.0))
        return kUnlimited;
    const double s1 = guarded_divide(-3.0 * rho1 + std::sqrt(d), 10.0 * rho2);
    const double s2 = guarded_divide(-3.0 * rho1 - std::sqrt(d), 10.0 * rho2);
    const double g = s1 > 0.0 ? std::sqrt(s1) : kUnlimited;
    return s2 > 0.0 ? std::min(std::sqrt(s2), g) : g;
}

void project_world_points(const point_set &points, const camera_pose &pose, Eigen::VectorXd &x, Eigen::VectorXd &y)
{
    const camera_parameters &model = pose.parameters;
    const Eigen::Vector3d c = vector_of(model, C_0);
    const Eigen::Vector3d a = unit_from_angles(value(model, A_th), value(model, A_ph));
    const Eigen::Vector3d h = vector_of(model, H_0);
    const Eigen::Vector3d v = vector_of(model, V_0);
    const Eigen::Vector3d o = unit_from_angles(value(model, O_th), value(model, O_ph));
    const double rho0 = value(model, rho_0);
    const double rho1 = value(model, rho_1);
    const double rho2 = value(model, rho_2);
    const double lin = value(model, L);
    // Keeps |L * theta| at or below pi / 2, where the tangent-like formula for chi ends: L = 1
    // allows pi / 2, L = 0.5 allows pi.
    const double theta_limit = 2.0 * std::fabs(lin) < 1e-9 ? kPi : kPi / (2.0 * std::fabs(lin));
    const double chi_limit = distortion_limit(rho0, rho1, rho2);
    const Eigen::Matrix3d r = rodri_to_rot(pose.rotation);

    const Eigen::Index n = points.rows();
    x.resize(n);
    y.resize(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        const Eigen::Vector3d d = r * points.row(i).transpose() + pose.translation - c;
        // Splits the ray into its length along the optical axis and the part across it, which the
        // lens distorts separately.
        const double zeta = o.dot(d);
        const Eigen::Vector3d lambda = d - zeta * o;
        const double radius = lambda.norm();
        const double theta = std::clamp(std::atan2(radius, zeta), -theta_limit, theta_limit);
        double chi = theta;
        // Near L = 0 the formula tends to theta, which chi already holds. For L = 1 it is
        // tan(theta), so radius / chi is zeta again and the ray keeps its direction apart from the
        // radial terms.
        if (std::fabs(lin) >= 1e-8)
            chi = std::sin(lin * theta) / (lin * std::cos(std::max(0.0, lin * theta)));
        // On the axis r / chi is 0 / 0; its limit there is zeta.
        const double zeta_turned = chi == 0.0 ? zeta : radius / chi;
        // The clamp comes after zeta_turned is taken, so it limits the radial correction mu and
        // not the depth along the axis.
        chi = std::clamp(chi, -chi_limit, chi_limit);
        const double mu = rho1 * chi * chi + rho0 + rho2 * chi * chi * chi * chi;
        const Eigen::Vector3d p = zeta_turned * o + (1.0 + mu) * lambda;
        const double inverse_depth = 1.0 / a.dot(p);
        x[i] = h.dot(p) * inverse_depth + pose.offset_x;
        y[i] = v.dot(p) * inverse_depth + pose.offset_y;
    }
}

camera_parameters roll_camera_model(double angle, const camera_parameters &model)
{
    const Eigen::Vector3d a = unit_from_angles(value(model, A_th), value(model, A_ph));
    // Roll turns about the pointing axis itself, which therefore stays where it is.
    return turned_model(model, a, angle, false);
}

camera_parameters pitch_camera_model(double angle, const camera_parameters &model)
{
    return turned_model(model, across_axis(model, H_0), angle, true);
}

camera_parameters yaw_camera_model(double angle, const camera_parameters &model)
{
    return turned_model(model, across_axis(model, V_0), angle, true);
}

} // namespace stitchcommon
