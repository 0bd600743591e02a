#pragma once

// The matrices and lens functions of PTGui projects. Matrices act on column vectors.

#include <Eigen/Core>

#include <vector>

namespace panocalib {

constexpr double pt_pi = 3.141592653589793;

// [[cos r, sin r, 0], [-sin r, cos r, 0], [0, 0, 1]]
Eigen::Matrix3d rotation_z(double r);
// [[1, 0, 0], [0, cos p, sin p], [0, -sin p, cos p]]
Eigen::Matrix3d rotation_x(double p);
// [[cos y, 0, -sin y], [0, 1, 0], [sin y, 0, cos y]]
Eigen::Matrix3d rotation_y(double y);
// [[s, 0, -a s], [0, s, b s], [0, 0, 1]] with s = exp(-c)
Eigen::Matrix3d viewpoint_matrix(double a, double b, double c);
// [[1, p], [q, 1]]
Eigen::Matrix2d make_shear_matrix(double p, double q);

// Row i: (x_i, y_i) f atan2(r_i, z_i) / r_i with r_i = |(x_i, y_i)|, the equidistant fisheye
// image of each row's direction (the first three of P's k >= 3 columns). A row on the z axis
// (r_i = 0) maps to (0, 0).
Eigen::MatrixXd scale_points_radially(const Eigen::MatrixXd &P, double f);

// The real roots of sum_j coefficients[j] x^j (imaginary part below 1e-12 in magnitude), from
// the eigenvalues of its companion matrix. The last coefficient is the leading one and must
// not be 0; a constant, a zero leading coefficient or a coefficient that is not finite gives
// no roots.
std::vector<double> real_polynomial_roots(const Eigen::VectorXd &coefficients);

// The radius up to which the radial polynomial P(r) = d r + c r^2 + b r^3 + a r^4 increases,
// radial = (a, b, c, d): the smallest real root of P' in (0, 1000), else 1000. The degree of P'
// is set by the last of d, c, b, a that is not exactly 0.
double radial_polynomial_limit(const Eigen::Vector4d &radial);

} // namespace panocalib
