#pragma once

// Joins a camera's corner features into the cells of the fixture grid.

#include "detection/feature_quad.h"
#include "detection/fixture_feature.h"
#include "detection/ray_walk.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace panocalib {

// Every cell of one camera, each once, in the order in which the cells were first found
// (features in list order, for each its four quadrants). A cell's corners run clockwise on
// the image (y down) from its smallest feature index.
std::vector<FeatureQuad> find_fixture_quads(const std::vector<FixtureFeature> &features);

// The feature that best continues a grid line from origin along the unit direction, skipping
// the indices in excluded: the smallest cost t + 5 s (t along the line, at least 0; s off
// it), the first of equal costs. Index -1 and the largest double when none qualifies.
RayStep next_point_along_ray(cv::Point2d origin, cv::Vec2d direction, const std::vector<FixtureFeature> &features,
                             const std::unordered_set<std::int32_t> &excluded);

// True when the directions from q1 to p and from q2 to p make an angle of at most 30 or at
// least 150 degrees (q1, p and q2 close to one line), and when either has zero length.
bool rays_nearly_aligned(cv::Point2d p, cv::Point2d q1, cv::Point2d q2);

// The cyclic rotation of the four indices that starts with the smallest (of equal smallest,
// the later position).
FeatureQuad canonical_quad_order(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);

} // namespace panocalib
