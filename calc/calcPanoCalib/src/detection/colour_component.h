#pragma once

// Gaussian colour components in Lab space: the statistics of a set of colour samples, the
// pooled component of two, and the statistical distance between two.

#include <Eigen/Core>

#include <cstdint>
#include <vector>

namespace panocalib {

// A Lab colour (L, a, b).
using LabSample = Eigen::Vector3d;
using LabSamples = std::vector<LabSample>;
using LabSampleIterator = LabSamples::const_iterator;

struct ColourComponent {
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    Eigen::Matrix3d covariance = Eigen::Matrix3d::Zero();
    std::uint32_t count = 0;
};

// Mixture components 0 and 1 are the dark and the bright class, 2 and above colour classes.
using ColourMixture = std::vector<ColourComponent>;

// The pooled within-component statistics of two components (no term for the distance of the
// means). Counts are unsigned 32-bit and so are their decrements: a count of 0 weighs its
// covariance with 4294967295.
ColourComponent merge_colour_components(const ColourComponent &a, const ColourComponent &b);
// The squared Mahalanobis distance of the two means under the pooled covariance; 1000 when
// either count is below 2 or the pooled covariance is not positive definite.
double colour_component_distance(const ColourComponent &a, const ColourComponent &b);
// det(covariance)^(1/6): not a number for a negative determinant.
double colour_component_spread(const ColourComponent &component);
// Mean, sample covariance and count of the samples [first, last).
ColourComponent fit_colour_component(LabSampleIterator first, LabSampleIterator last);

// Squared distance of two Lab colours over L, a and b; and the squared chroma a^2 + b^2.
inline double lab_distance2(const Eigen::Vector3d &x, const Eigen::Vector3d &y) { return (x - y).squaredNorm(); }
inline double chroma2(const Eigen::Vector3d &x) { return x(1) * x(1) + x(2) * x(2); }

// The two bounds on component distances: below 11.34 two components are alike, and at most
// 7.81 a component belongs to another.
constexpr double kDistinctColourBound = 11.34;
constexpr double kSameColourBound = 7.81;

} // namespace panocalib
