#include "model/rotations.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>

namespace panocalib {

namespace {

double signum(double x)
{
    return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
}

// Rotation vector of a turn within 1e-8 of a half turn. B = (R + I) / 2 = n n^T for the unit
// axis n; the reference component is the one with the largest diagonal entry of B, so that the
// other components take their signs from a non-zero column. With x as the reference this is
// the textbook rule (x unsigned, y and z signed by B(1,0) and B(2,0), the turn's sign from
// R(2,1) - R(1,2)).
Eigen::Vector3d half_turn_vector(const Eigen::Matrix3d &R, double angle)
{
    const Eigen::Matrix3d B = (R + Eigen::Matrix3d::Identity()) / 2.0;
    int k = 0;
    for (int i = 1; i < 3; ++i)
        if (B(i, i) > B(k, k))
            k = i;
    const int j = (k + 1) % 3, l = (k + 2) % 3;
    // The antisymmetric part along axis k: R(l,j) - R(j,l) is 2 sin(angle) n_k.
    if (!(R(l, j) - R(j, l) >= 0.0))
        angle = -angle;
    Eigen::Vector3d v;
    for (int i = 0; i < 3; ++i) {
        const double magnitude = std::sqrt(std::max(B(i, i), 0.0));
        v(i) = i == k ? magnitude : signum(B(i, k)) * magnitude;
    }
    return angle * v;
}

} // namespace

Eigen::Matrix3d skew_matrix(const Eigen::Vector3d &w)
{
    Eigen::Matrix3d K;
    K << 0.0, -w(2), w(1),
         w(2), 0.0, -w(0),
         -w(1), w(0), 0.0;
    return K;
}

Eigen::Matrix3d rodri_to_rot(const Eigen::Vector3d &v)
{
    const double t = v.norm();
    const Eigen::Matrix3d K = skew_matrix(v);
    double c = 1.0, d = 0.5;
    if (t > 1e-8) {
        c = std::sin(t) / t;
        d = (1.0 - std::cos(t)) / (t * t);
    }
    return Eigen::Matrix3d::Identity() + c * K + d * (K * K);
}

Eigen::Vector3d rot_to_rodri(const Eigen::Matrix3d &R)
{
    // The antisymmetric part is 2 sin(angle) times the axis. The angle comes from both parts:
    // acos of the trace alone is off by up to 3e-8 near a half turn when the trace rounds by
    // one unit, which would carry exact half turns out of their branch.
    const Eigen::Vector3d antisymmetric(R(2, 1) - R(1, 2), R(0, 2) - R(2, 0), R(1, 0) - R(0, 1));
    const double cosine = (R(0, 0) + R(1, 1) + R(2, 2) - 1.0) / 2.0;
    const double angle = std::atan2(antisymmetric.norm() / 2.0, cosine);
    if (std::abs(angle - M_PI) < 1e-8)
        return half_turn_vector(R, angle);
    const double a = angle > 1e-8 ? 0.5 * angle / std::sin(angle) : 0.5;
    return a * antisymmetric;
}

std::array<Eigen::Matrix3d, 3> rodri_to_rot_derivatives(const Eigen::Vector3d &v, const Eigen::Matrix3d &R)
{
    std::array<Eigen::Matrix3d, 3> result;
    const double squared = v.squaredNorm();
    for (int i = 0; i < 3; ++i) {
        const Eigen::Vector3d e = Eigen::Vector3d::Unit(i);
        if (squared < 1e-8)
            result[i] = skew_matrix(e);
        else
            result[i] = ((v(i) * skew_matrix(v) + skew_matrix(v.cross(e - R.col(i)))) / squared) * R;
    }
    return result;
}

Eigen::Vector3d angles_to_unit_vector(double theta, double phi)
{
    return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
}

Eigen::Vector3d unit_vector_dtheta(double theta, double phi)
{
    return {std::cos(theta) * std::cos(phi), std::cos(theta) * std::sin(phi), -std::sin(theta)};
}

Eigen::Vector3d unit_vector_dphi(double theta, double phi)
{
    return {-std::sin(theta) * std::sin(phi), std::sin(theta) * std::cos(phi), 0.0};
}

AnglePair unit_vector_to_angles(const Eigen::Vector3d &u)
{
    return {std::atan2(std::sqrt(u(0) * u(0) + u(1) * u(1)), u(2)), std::atan2(u(1), u(0))};
}

CameraParameters rotate_camera_model(const Eigen::Matrix3d &R, const CameraParameters &model)
{
    CameraParameters turned = model;
    const Eigen::Vector3d C(turned[C_0], turned[C_1], turned[C_2]);
    const Eigen::Vector3d A = angles_to_unit_vector(turned[A_th], turned[A_ph]);
    const Eigen::Vector3d H(turned[H_0], turned[H_1], turned[H_2]);
    const Eigen::Vector3d V(turned[V_0], turned[V_1], turned[V_2]);
    const Eigen::Vector3d O = angles_to_unit_vector(turned[O_th], turned[O_ph]);

    const Eigen::Vector3d turnedC = R * C, turnedH = R * H, turnedV = R * V;
    for (int i = 0; i < 3; ++i) {
        turned[parameter_name(C_0 + i)] = turnedC(i);
        turned[parameter_name(H_0 + i)] = turnedH(i);
        turned[parameter_name(V_0 + i)] = turnedV(i);
    }
    const AnglePair o = unit_vector_to_angles(R * O);
    turned[O_th] = o.theta;
    turned[O_ph] = o.phi;
    const AnglePair a = unit_vector_to_angles(R * A);
    turned[A_th] = a.theta;
    turned[A_ph] = a.phi;
    return turned;
}

} // namespace panocalib
