#pragma once

// Small geometric operations on the quads of one camera.

#include "detection/feature_quad.h"
#include "detection/fixture_feature.h"

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace panocalib {

// The integer rectangle covering the quad's corners: from the truncated smallest x and y to
// one past the truncated largest. Throws std::out_of_range for an index outside features.
cv::Rect quad_bounding_box(const FeatureQuad &quad, const std::vector<FixtureFeature> &features);

// The indices, in list order, of the quads that share at least one feature with quad (quad
// itself included when it is in the list).
std::vector<std::int32_t> quads_sharing_corner(const FeatureQuad &quad, const std::vector<FeatureQuad> &quads);

// The smallest of the four corner triangles' areas over the largest: 1 for a parallelogram,
// near 0 for a degenerate quad, not a number when every area is 0. Throws std::out_of_range
// for an index outside features.
double quad_area_ratio(const FeatureQuad &quad, const std::vector<FixtureFeature> &features);

// The positions of the quad's four features, corner 0 to 3. Throws std::out_of_range for an
// index outside features.
std::array<cv::Point2d, 4> quad_corners(const FeatureQuad &quad, const std::vector<FixtureFeature> &features);

// The inside of a quad as the triangles corner 0-1-2 and 0-2-3; points on a border or on the
// diagonal 0-2 are inside. A triangle whose sides are parallel maps offsets through its
// side matrix's adjugate.
class QuadInterior
{
public:
    explicit QuadInterior(const std::array<cv::Point2d, 4> &corners);
    bool contains(double x, double y) const;

private:
    struct TriangleBasis {
        double m00, m01, m10, m11;
        TriangleBasis(cv::Point2d origin, cv::Point2d a, cv::Point2d b);
        bool contains(double dx, double dy) const;
    };
    cv::Point2d origin_;
    TriangleBasis first_, second_;
};

} // namespace panocalib
