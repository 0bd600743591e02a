#pragma once

#include <opencv2/core.hpp>

namespace camgeom {

/* Two odd polynomials x = a1 y + a3 y^3 + a5 y^5 + a7 y^7, the inner one below the junction
 * radius and the outer one above it. */
struct TwoSegmentFit {
    cv::Vec4d inner;
    cv::Vec4d outer;
    double junction = 0.0;
    double error = 1e30; // largest residual; 1e30 when no junction was found
};

/* Fits n samples (x undistorted, y distorted, y rising): every inner segment over y < m and outer
 * segment over y > v, for m and v on a grid of 0.01 between 35 % and 85 % of the largest y, joined
 * where the two curves cross; the pair with the smallest largest residual wins. With no crossing
 * in range the inner set is zero and the outer set is the last inner fit. */
TwoSegmentFit FitTwoSegmentPolynomial(const double *x, const double *y, int n);

} // namespace camgeom
