#pragma once

// Angles between directions on the sphere.

#include <Eigen/Core>

#include <algorithm>
#include <cmath>

namespace panocalib {

// acos of a dot product of unit vectors, clamped to [-1, 1] against rounding; NaN stays NaN.
inline double clamped_acos(double d)
{
    return std::isnan(d) ? d : std::acos(std::min(1.0, std::max(-1.0, d)));
}

// v divided by its length, or v itself when the length is 0.
inline Eigen::Vector3d unit_or_unchanged(const Eigen::Vector3d &v)
{
    const double length = v.norm();
    return length > 0.0 ? Eigen::Vector3d(v / length) : v;
}

} // namespace panocalib
