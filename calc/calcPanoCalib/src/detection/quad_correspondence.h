#pragma once

// Whether two cameras' quads show the same fixture cell and which corner belongs to which,
// judged on the fixture sphere, and the nearest-neighbour pairing of sphere points.

#include "detection/feature_quad.h"
#include "detection/point_matches.h"
#include "detection/quad_match.h"

#include <Eigen/Core>

#include <array>
#include <cstdint>
#include <vector>

namespace panocalib {

// quad_b's rows re-ordered corner for corner with quad_a, and the smallest costs over the four
// cyclic corner shifts.
struct QuadAlignment {
    std::array<std::int32_t, 4> rows{};
    double max_cost = 0.0;
    double sum_cost = 0.0;
};

struct QuadFit {
    std::array<std::int32_t, 4> rows{};
    double cost = 0.0;
};

// True when some corner direction of quad_a and some of quad_b are at most a quarter turn apart.
bool quads_within_hemisphere(const FeatureQuad &quad_a, const FeatureQuad &quad_b, const Eigen::MatrixXd &points_a,
                             const Eigen::MatrixXd &points_b);

// Aligns quad_b to quad_a by the angular distances of quad_a's corners from the great circles of
// quad_b's edges, relative to how far quad_b's other corners lie from them. Shift s pairs corner
// t of quad_a with corner t + s of quad_b; the shift of the smallest largest-sum cost (use_sum)
// or largest-single cost is chosen, the first on ties. A shift that meets a corner or edge that
// is not a number (a degenerate quad) has no cost; without any finite cost both costs are the
// largest double and the rows stay in quad_b's order.
QuadAlignment align_quad_corners(const FeatureQuad &quad_a, const FeatureQuad &quad_b, const Eigen::MatrixXd &points_a,
                                 const Eigen::MatrixXd &points_b, bool use_sum);

// The same alignment by the signed angular distances from the edges' great circles relative to
// the edges' lengths; the cost is never below 0. Shifts that meet a value that is not a number
// are passed over; without any other the cost is the largest double.
QuadFit quad_alignment_cost(const FeatureQuad &quad_a, const FeatureQuad &quad_b, const Eigen::MatrixXd &points_a,
                            const Eigen::MatrixXd &points_b);

// Every pair of a quad of quads_a and one of quads_b whose alignment cost is below 1.2, in loop
// order (quads_a outside).
std::vector<QuadMatch> match_quads_all_pairs(const std::vector<FeatureQuad> &quads_a,
                                             const std::vector<FeatureQuad> &quads_b, const Eigen::MatrixXd &points_a,
                                             const Eigen::MatrixXd &points_b);

// For every row of points_b its nearest row of points_a (the first on equal distances), kept
// when nearer than threshold; in increasing order of distance, equal distances in row order.
// Several rows of points_b may keep the same row of points_a. An empty points_a matches nothing.
PointMatches naive_matching(const Eigen::MatrixXd &points_a, const Eigen::MatrixXd &points_b, double threshold);

} // namespace panocalib
