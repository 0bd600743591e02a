/*
 * Supplies the matrices, the fisheye mapping and the polynomial tools that the project reader and
 * the projection build on. The functions keep no state. radial_polynomial_limit passes the
 * derivative of the radial polynomial to real_polynomial_roots, which the inverse projection also
 * uses.
 */
#include "interface/pt_lens.h"

#include <unsupported/Eigen/Polynomials>

#include <cmath>

namespace panocalib {

namespace {

constexpr double kRealRootImaginary = 1e-12;
constexpr double kRadiusCeiling = 1000.0;

} // namespace

Eigen::Matrix3d rotation_z(double r)
{
    Eigen::Matrix3d m;
    m << std::cos(r), std::sin(r), 0.0, -std::sin(r), std::cos(r), 0.0, 0.0, 0.0, 1.0;
    return m;
}

Eigen::Matrix3d rotation_x(double p)
{
    Eigen::Matrix3d m;
    m << 1.0, 0.0, 0.0, 0.0, std::cos(p), std::sin(p), 0.0, -std::sin(p), std::cos(p);
    return m;
}

Eigen::Matrix3d rotation_y(double y)
{
    Eigen::Matrix3d m;
    m << std::cos(y), 0.0, -std::sin(y), 0.0, 1.0, 0.0, std::sin(y), 0.0, std::cos(y);
    return m;
}

Eigen::Matrix3d viewpoint_matrix(double a, double b, double c)
{
    const double s = std::exp(-c);
    Eigen::Matrix3d m;
    m << s, 0.0, -a * s, 0.0, s, b * s, 0.0, 0.0, 1.0;
    return m;
}

Eigen::Matrix2d make_shear_matrix(double p, double q)
{
    Eigen::Matrix2d m;
    m << 1.0, p, q, 1.0;
    return m;
}

Eigen::MatrixXd scale_points_radially(const Eigen::MatrixXd &P, double f)
{
    Eigen::MatrixXd result(P.rows(), 2);
    for (Eigen::Index i = 0; i < P.rows(); ++i) {
        const double x = P(i, 0), y = P(i, 1), z = P(i, 2);
        const double r = std::sqrt(x * x + y * y);
        // atan2 with r >= 0 covers 0 to pi, so directions behind the camera keep moving outwards.
        // With f = 100, (1, 0, 0) maps to (157.08, 0). The test avoids 0 / 0 on the axis.
        const double factor = r == 0.0 ? 0.0 : f * std::atan2(r, z) / r;
        result(i, 0) = x * factor;
        result(i, 1) = y * factor;
    }
    return result;
}

std::vector<double> real_polynomial_roots(const Eigen::VectorXd &coefficients)
{
    std::vector<double> roots;
    if (coefficients.size() < 2 || coefficients(coefficients.size() - 1) == 0.0 || !coefficients.allFinite())
        return roots;
    Eigen::PolynomialSolver<double, Eigen::Dynamic> solver(coefficients);
    for (Eigen::Index i = 0; i < solver.roots().size(); ++i) {
        const std::complex<double> root = solver.roots()(i);
        if (std::abs(root.imag()) < kRealRootImaginary)
            roots.push_back(root.real());
    }
    return roots;
}

double radial_polynomial_limit(const Eigen::Vector4d &radial)
{
    // P'(r) = sum over j of (j + 1) radial[3 - j] r^j.
    int degree = 0;
    // Ends at the highest power with a nonzero coefficient, since real_polynomial_roots gives no
    // roots for a zero leading one.
    for (int j = 0; j <= 3; ++j)
        if (radial(3 - j) != 0.0)
            degree = j;
    double limit = kRadiusCeiling;
    if (degree == 0)
        return limit;
    Eigen::VectorXd derivative(degree + 1);
    // For a = b = 0, c = -0.1, d = 1.1 this is (1.1, -0.2), whose root 5.5 becomes the limit.
    for (int j = 0; j <= degree; ++j)
        derivative(j) = (j + 1) * radial(3 - j);
    for (double root : real_polynomial_roots(derivative))
        if (root > 0.0 && root < limit)
            limit = root;
    return limit;
}

} // namespace panocalib
