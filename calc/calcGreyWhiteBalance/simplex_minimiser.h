#pragma once

/* Downhill simplex (Nelder-Mead) minimiser of objectives of two parameters (internal). */

#include <Eigen/Dense>

#include <functional>

namespace greywb {

/* Smaller is better. Receives coordinates 0 and 1 of a vertex. */
using Objective = std::function<double(double, double)>;

/* Minimises objective from x0, whose coefficients in column-major order are the start values
 * (at least two). Stops when every vertex lies within xatol of the best in every coordinate
 * and every value within fatol of the best one, or after 200 * N - 1 iterations. Returns the
 * best vertex as a 1 x N matrix. Throws std::invalid_argument for fewer than two values. */
Eigen::MatrixXd minimize_neldermead(const Objective &objective, Eigen::MatrixXd x0, double xatol, double fatol);

/* minimize_neldermead with both tolerances 1e-4; x0 is left unchanged. */
Eigen::MatrixXd fmin(const Objective &objective, const Eigen::MatrixXd &x0);

} // namespace greywb
