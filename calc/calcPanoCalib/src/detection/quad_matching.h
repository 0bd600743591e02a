#pragma once

// Candidate pairs of the quads two cameras both see, by their corner directions on the sphere.

#include "detection/feature_quad.h"
#include "detection/quad_match.h"

#include <Eigen/Core>

#include <vector>

namespace panocalib {

// Appends a QuadMatch for every quad a of quads_a and b of quads_b (a outside, in order) that
// lie within a hemisphere of each other and whose corner alignment costs less than its bound:
// the sum cost below sum_bound when sqrt(2) sum_bound > max_bound, else the largest single
// cost below max_bound.
void match_quads(const std::vector<FeatureQuad> &quads_a, const std::vector<FeatureQuad> &quads_b,
                 const Eigen::MatrixXd &directions_a, const Eigen::MatrixXd &directions_b, double max_bound,
                 double sum_bound, std::vector<QuadMatch> &matches);

} // namespace panocalib
