/*
 * Builds grid cells by walking from each feature along its two stored directions, in all four sign
 * combinations, to two neighbours, and from both of these on to a shared opposite corner. A
 * candidate must pass the angle test and then the shape test, and is brought to one clockwise,
 * smallest-first order so that the same cell found from another corner is dropped. The resulting
 * quads hold indices into the feature list, so they have meaning only together with that list.
 */
#include "detection/quad_finder.h"

#include "detection/feature_grid.h"

#include <algorithm>
#include <cmath>

namespace panocalib {

namespace {

constexpr double kAlignedAngle = 0.5235987755982988;   // pi / 6
constexpr double kOpposedAngle = 2.6179938779914944;   // 5 pi / 6
constexpr double kSideTolerance = 0.3;
constexpr double kDiagonalRatioSquared = 0.6400000000000001; // 0.8 * 0.8 in doubles
constexpr double kDiagonalCosineSquared = 0.7224999999999999; // 0.85 * 0.85 in doubles
static_assert(kDiagonalRatioSquared == 0.8 * 0.8 && kDiagonalCosineSquared == 0.85 * 0.85,
              "the factors are the products as computed in doubles");

cv::Point2d position(const FixtureFeature &f)
{
    return {f.x, f.y};
}

double squared_length(cv::Point2d v)
{
    return v.x * v.x + v.y * v.y;
}

// Twice the signed area of a polygon of four corners; not negative for clockwise corners on
// an image whose y axis points down.
double shoelace(cv::Point2d a, cv::Point2d b, cv::Point2d c, cv::Point2d d)
{
    return a.x * b.y - b.x * a.y + b.x * c.y - c.x * b.y + c.x * d.y - d.x * c.y + d.x * a.y - a.x * d.y;
}

// The corners p, q1 (along u), q2 (along v) and q4 (opposite) of a candidate cell form a
// plausible parallelogram: opposite sides of similar length, diagonals of similar length that
// cross at a wide enough angle.
bool plausible_cell(cv::Point2d p, cv::Point2d q1, cv::Point2d q2, cv::Point2d q4, double s1, double s2, double s3,
                    double s4)
{
    // The four lengths are walk costs, in which sideways drift weighs five times as much as
    // distance along the line. Costs of 100 and 180 pass (80 against 84), 100 and 190 do not (90
    // against 87).
    if (std::abs(s1 - s3) > kSideTolerance * (s1 + s3) || std::abs(s2 - s4) > kSideTolerance * (s2 + s4))
        return false;
    const cv::Point2d across = q1 - q2, diagonal = p - q4;
    const double f = squared_length(across), g = squared_length(diagonal);
    // Both lengths are squared, so the shorter diagonal must be at least 0.8 of the longer.
    if (std::max(f, g) * kDiagonalRatioSquared > std::min(f, g))
        return false;
    const double dot = across.dot(diagonal);
    // Comparing squares avoids a root and treats acute and obtuse crossings alike; the diagonals
    // must cross at about 32 degrees or more.
    return !(dot * dot > f * g * kDiagonalCosineSquared);
}

} // namespace

RayStep next_point_along_ray(cv::Point2d origin, cv::Vec2d direction, const std::vector<FixtureFeature> &features,
                             const std::unordered_set<std::int32_t> &excluded)
{
    RayStep best;
    for (std::size_t k = 0; k < features.size(); ++k) {
        double cost = 0.0;
        if (excluded.count(std::int32_t(k)) == 0 && ray_walk_cost(origin, direction, position(features[k]), cost) &&
            cost < best.cost)
            best = {std::int32_t(k), cost};
    }
    return best;
}

bool rays_nearly_aligned(cv::Point2d p, cv::Point2d q1, cv::Point2d q2)
{
    const cv::Point2d a = p - q2, b = p - q1;
    const double la = std::sqrt(squared_length(a)), lb = std::sqrt(squared_length(b));
    if (la == 0.0 || lb == 0.0)
        return true;
    // Rounding can push the cosine just past 1, where acos returns NaN and both comparisons below
    // would be false; the clamp prevents that.
    const double angle = std::acos(std::clamp(a.dot(b) / (la * lb), -1.0, 1.0));
    return angle <= kAlignedAngle || angle >= kOpposedAngle;
}

FeatureQuad canonical_quad_order(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    // Only rotates, so the direction of travel is kept: 7, 3, 9, 5 becomes 3, 9, 5, 7.
    if (a < b && a < c && a < d)
        return {{a, b, c, d}};
    if (b < c && b < d)
        return {{b, c, d, a}};
    if (c < d)
        return {{c, d, a, b}};
    return {{d, a, b, c}};
}

std::vector<FeatureQuad> find_fixture_quads(const std::vector<FixtureFeature> &features)
{
    const FeatureGrid grid(features);
    std::unordered_set<FeatureQuad, FeatureQuadHash> seen;
    std::vector<FeatureQuad> quads;
    for (std::size_t n = 0; n < features.size(); ++n) {
        const std::int32_t i = std::int32_t(n);
        const cv::Point2d p = position(features[n]);
        for (int j = 0; j < 4; ++j) {
            const cv::Vec2d u = (j % 2 == 1) ? -features[n].dir_a : features[n].dir_a;
            const cv::Vec2d v = (j >= 2) ? -features[n].dir_b : features[n].dir_b;
            // The start must be excluded because a position at the origin has t = 0 and would win
            // with cost 0.
            std::unordered_set<std::int32_t> excluded{i};

            const RayStep first = grid.next_along_ray(p, u, excluded);
            if (first.index < 0)
                continue;
            excluded.insert(first.index);
            const RayStep second = grid.next_along_ray(p, v, excluded);
            if (second.index < 0)
                continue;
            excluded.insert(second.index);
            const cv::Point2d q1 = position(features[first.index]), q2 = position(features[second.index]);
            if (rays_nearly_aligned(p, q1, q2))
                continue;

            // The walks on from both neighbours must meet at one opposite corner.
            const RayStep third = grid.next_along_ray(q2, u, excluded);
            if (third.index < 0)
                continue;
            const RayStep fourth = grid.next_along_ray(q1, v, excluded);
            // The third corner is deliberately not excluded before this walk, since both walks
            // have to end on it. A fourth index of -1 also differs here and rejects the candidate.
            if (fourth.index != third.index)
                continue;
            const cv::Point2d q4 = position(features[third.index]);
            if (!plausible_cell(p, q1, q2, q4, first.cost, second.cost, third.cost, fourth.cost))
                continue;

            const FeatureQuad quad = shoelace(p, q1, q4, q2) >= 0.0
                                         ? canonical_quad_order(i, first.index, third.index, second.index)
                                         : canonical_quad_order(i, second.index, third.index, first.index);
            // The set only detects repeats; the vector keeps the order of discovery.
            if (seen.insert(quad).second)
                quads.push_back(quad);
        }
    }
    return quads;
}

} // namespace panocalib
