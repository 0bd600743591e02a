#include "model/back_projection.h"

#include "model/rotations.h"

#include <Eigen/Geometry>

#include <cmath>
#include <stdexcept>

namespace panocalib {

namespace {

using Eigen::ArrayXd;
using Eigen::Vector3d;

constexpr int kMaxNewtonUpdates = 100;
constexpr double kNewtonTolerance = 1e-8;

// Largest |f| over the rows whose residual is a number; rows that are not numbers (degenerate
// points) stay so whatever the others do and must not stop the others' iteration.
double worst_residual(const ArrayXd &f)
{
    double worst = 0.0;
    for (Eigen::Index i = 0; i < f.size(); ++i)
        if (!std::isnan(f(i)) && std::abs(f(i)) > worst)
            worst = std::abs(f(i));
    return worst;
}

// Solves (1 + rho0) t + rho1 t^3 + rho2 t^5 = chi_d for t, starting at chi_d.
ArrayXd undistort_ratio(const ArrayXd &chi_d, double rho0, double rho1, double rho2)
{
    ArrayXd t = chi_d;
    auto residual = [&](const ArrayXd &x) {
        const ArrayXd x2 = x.square();
        return ArrayXd(x * ((1.0 + rho0) + x2 * (rho1 + rho2 * x2)) - chi_d);
    };
    ArrayXd f = residual(t);
    for (int update = 0; update < kMaxNewtonUpdates && worst_residual(f) > kNewtonTolerance; ++update) {
        const ArrayXd t2 = t.square();
        const ArrayXd slope = (1.0 + rho0) + t2 * (3.0 * rho1 + 5.0 * rho2 * t2);
        t -= f / slope;
        f = residual(t);
    }
    return t;
}

// The angle between the ray and O for the undistorted ratio t.
ArrayXd inverse_lens_ratio(const ArrayXd &t, double linearity)
{
    if (std::abs(linearity) < 1e-8)
        return t;
    if (linearity < 0.0)
        return (linearity * t).asin() / linearity;
    return (linearity * t).atan() / linearity;
}

} // namespace

Eigen::MatrixXd back_project_points(const Eigen::MatrixXd &points, const CameraParameters &model)
{
    for (int key = C_0; key <= L; ++key)
        model.at(parameter_name(key));
    if (points.cols() != 2)
        throw std::invalid_argument("back_project_points: image points must have two columns");

    const Vector3d A = angles_to_unit_vector(model.at(A_th), model.at(A_ph));
    const Vector3d O = angles_to_unit_vector(model.at(O_th), model.at(O_ph));
    const Vector3d H(model.at(H_0), model.at(H_1), model.at(H_2));
    const Vector3d V(model.at(V_0), model.at(V_1), model.at(V_2));
    const double rho0 = model.at(rho_0), rho1 = model.at(rho_1), rho2 = model.at(rho_2);
    const double linearity = model.at(L);

    // Linear inversion: M = ((V - y A) x (H - x A)) / (A . (V x H)), so that M . A = 1.
    const double d = A.dot(V.cross(H));
    const Vector3d base = V.cross(H) / d, by_x = V.cross(A) / d, by_y = A.cross(H) / d;
    const Eigen::MatrixX3d M = ((-points.col(0)) * by_x.transpose() - points.col(1) * by_y.transpose()).rowwise() +
                               base.transpose();

    // Split along the optical axis.
    const ArrayXd z = (M * O).array();
    const Eigen::MatrixX3d Q = M - z.matrix() * O.transpose();
    const ArrayXd Qn = Q.rowwise().norm().array();

    const ArrayXd t = undistort_ratio(Qn / z, rho0, rho1, rho2);
    const ArrayXd angle = inverse_lens_ratio(t, linearity);

    // sin(angle) Q / |Q| + cos(angle) O; on the axis the perpendicular part vanishes.
    const ArrayXd across = (Qn == 0.0).select(0.0, angle.sin() / Qn);
    Eigen::MatrixX3d rays = Q.array().colwise() * across;
    rays += angle.cos().matrix() * O.transpose();
    return rays;
}

} // namespace panocalib
