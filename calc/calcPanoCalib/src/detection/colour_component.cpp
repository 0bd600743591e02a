/*
 * Describes a cluster of Lab samples by count, mean and covariance. Components are fitted from
 * samples or merged from two others without going back to the samples, and the distance and spread
 * are computed from those statistics alone.
 */
#include "detection/colour_component.h"

#include <Eigen/Cholesky>
#include <Eigen/LU>

#include <cmath>

namespace panocalib {

namespace {

constexpr double kUnknownDistance = 1000.0;

} // namespace

ColourComponent merge_colour_components(const ColourComponent &a, const ColourComponent &b)
{
    const std::uint32_t na = a.count, nb = b.count;
    ColourComponent m;
    m.count = na + nb;
    const double w = m.count == 0 ? 1.0 : double(m.count);
    m.mean = (double(nb) * b.mean + double(na) * a.mean) / w;
    const std::uint32_t fa = na - 1u, fb = nb - 1u;
    const double v = m.count == 1 ? 1.0 : double(std::uint32_t(m.count - 1u));
    // Only the scatter within each part counts, not the gap between the means: counts 3 and 5
    // weigh the covariances 2/7 and 4/7.
    m.covariance = (double(fb) * b.covariance + double(fa) * a.covariance) / v;
    return m;
}

double colour_component_distance(const ColourComponent &a, const ColourComponent &b)
{
    if (a.count < 2 || b.count < 2)
        return kUnknownDistance;
    const double na = double(a.count), nb = double(b.count);
    const Eigen::Matrix3d S = ((nb - 1.0) * b.covariance + (na - 1.0) * a.covariance) / (na + nb - 2.0);
    const Eigen::Vector3d d = a.mean - b.mean;
    const Eigen::LLT<Eigen::Matrix3d> llt(S);
    // The factorisation fails when the pooled covariance is not positive definite, as with
    // identical samples.
    if (llt.info() != Eigen::Success)
        return kUnknownDistance;
    // Squared Mahalanobis distance: 3 apart at unit variance gives 9.
    const double distance = d.dot(llt.solve(d));
    return std::isfinite(distance) ? distance : kUnknownDistance;
}

double colour_component_spread(const ColourComponent &component)
{
    // The sixth root of the determinant is a mean standard deviation: variances 4, 4, 4 give 64
    // and thus 2.
    return std::pow(component.covariance.determinant(), 0.16666666666666666);
}

ColourComponent fit_colour_component(LabSampleIterator first, LabSampleIterator last)
{
    ColourComponent c;
    const auto n = std::distance(first, last);
    if (n <= 0)
        return c;
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    Eigen::Matrix3d products = Eigen::Matrix3d::Zero();
    for (auto it = first; it != last; ++it) {
        sum += *it;
        products += *it * it->transpose();
    }
    c.count = std::uint32_t(n);
    c.mean = sum / double(n);
    const Eigen::Matrix3d numerator = products - double(n) * c.mean * c.mean.transpose();
    c.covariance = n >= 2 ? Eigen::Matrix3d(numerator / double(n - 1)) : Eigen::Matrix3d::Zero();
    return c;
}

} // namespace panocalib
