/*
 * Answers geometric questions about a quad by turning its four feature indices into image
 * positions and working on those. quad_corners is the checked lookup that the bounding box and the
 * area ratio go through, so a bad index throws there before any arithmetic. QuadInterior is built
 * from positions instead and prepares two triangle bases once, which makes each later point test a
 * few multiplications.
 */
#include "detection/quad_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace panocalib {

namespace {

// Truncation toward zero, saturated to the int32 range (a position outside it, or not a
// number, cannot come from an image).
std::int32_t truncate(double v)
{
    // The negated comparison is also true for NaN, so NaN takes this value and never reaches the
    // integer cast, where it would be undefined.
    if (!(v > double(std::numeric_limits<std::int32_t>::min())))
        return std::numeric_limits<std::int32_t>::min() / 2;
    if (!(v < double(std::numeric_limits<std::int32_t>::max())))
        return std::numeric_limits<std::int32_t>::max() / 2;
    return std::int32_t(v);
}

double triangle_area(cv::Point2d a, cv::Point2d b, cv::Point2d c)
{
    return 0.5 * std::abs((b - a).cross(c - a));
}

} // namespace

std::array<cv::Point2d, 4> quad_corners(const FeatureQuad &quad, const std::vector<FixtureFeature> &features)
{
    std::array<cv::Point2d, 4> corners;
    for (std::size_t c = 0; c < 4; ++c) {
        if (quad[c] < 0 || std::size_t(quad[c]) >= features.size())
            throw std::out_of_range("quad corner outside the feature list");
        corners[c] = {features[quad[c]].x, features[quad[c]].y};
    }
    return corners;
}

cv::Rect quad_bounding_box(const FeatureQuad &quad, const std::vector<FixtureFeature> &features)
{
    const std::array<cv::Point2d, 4> p = quad_corners(quad, features);
    double min_x = p[0].x, max_x = p[0].x, min_y = p[0].y, max_y = p[0].y;
    for (const cv::Point2d &c : p) {
        min_x = std::min(min_x, c.x);
        max_x = std::max(max_x, c.x);
        min_y = std::min(min_y, c.y);
        max_y = std::max(max_y, c.y);
    }
    const std::int32_t x0 = truncate(min_x), x1 = truncate(max_x) + 1;
    const std::int32_t y0 = truncate(min_y), y1 = truncate(max_y) + 1;
    // Saturation is not monotonic: 2.0e9 stays as it is while 3.0e9 becomes 1073741823, so the
    // second bound can be the smaller one. Ordering them keeps width and height from being
    // negative. Ordinary x from 3.7 to 9.2 gives 3 and 10, a width of 7.
    const std::int32_t x = std::min(x0, x1), y = std::min(y0, y1);
    return {x, y, std::max(x0, x1) - x, std::max(y0, y1) - y};
}

std::vector<std::int32_t> quads_sharing_corner(const FeatureQuad &quad, const std::vector<FeatureQuad> &quads)
{
    std::vector<std::int32_t> sharing;
    for (std::size_t k = 0; k < quads.size(); ++k) {
        const bool shares = std::any_of(quads[k].corners.begin(), quads[k].corners.end(), [&](std::int32_t index) {
            return std::find(quad.corners.begin(), quad.corners.end(), index) != quad.corners.end();
        });
        if (shares)
            sharing.push_back(std::int32_t(k));
    }
    return sharing;
}

double quad_area_ratio(const FeatureQuad &quad, const std::vector<FixtureFeature> &features)
{
    const std::array<cv::Point2d, 4> p = quad_corners(quad, features);
    // Each triangle leaves out one corner. The trapezoid (0,0), (4,0), (2,2), (0,2) has areas 4,
    // 2, 2, 4 and so a ratio of 0.5.
    const double areas[4] = {triangle_area(p[0], p[1], p[2]), triangle_area(p[1], p[2], p[3]),
                             triangle_area(p[2], p[3], p[0]), triangle_area(p[3], p[0], p[1])};
    return *std::min_element(areas, areas + 4) / *std::max_element(areas, areas + 4);
}

QuadInterior::TriangleBasis::TriangleBasis(cv::Point2d origin, cv::Point2d a, cv::Point2d b)
{
    const cv::Point2d u = a - origin, v = b - origin;
    const double det = u.x * v.y - v.x * u.y;
    // The members form the inverse of the matrix with columns u and v; a zero determinant skips
    // the division.
    const double scale = det == 0.0 ? 1.0 : 1.0 / det;
    m00 = v.y * scale;
    m01 = -v.x * scale;
    m10 = -u.y * scale;
    m11 = u.x * scale;
}

bool QuadInterior::TriangleBasis::contains(double dx, double dy) const
{
    // The weights express the offset as l1 u + l2 v. With u = (4,0) and v = (0,2), offset (1,1)
    // gives 0.25 and 0.5 and is inside, while (3,1) gives 0.75 and 0.5, sum 1.25, and is outside.
    const double l1 = m00 * dx + m01 * dy, l2 = m10 * dx + m11 * dy;
    return l1 >= 0.0 && l2 >= 0.0 && l1 + l2 <= 1.0;
}

QuadInterior::QuadInterior(const std::array<cv::Point2d, 4> &corners)
    : origin_(corners[0]), first_(corners[0], corners[1], corners[2]), second_(corners[0], corners[2], corners[3])
{
}

bool QuadInterior::contains(double x, double y) const
{
    const double dx = x - origin_.x, dy = y - origin_.y;
    return first_.contains(dx, dy) || second_.contains(dx, dy);
}

} // namespace panocalib
