#pragma once

// The rotation that best carries one set of 3-D points onto the same points in another frame,
// both taken about their centroids (Kabsch, with a guard against reflections), and its score.

#include <Eigen/Core>

#include <vector>

namespace panocalib {

struct PointSetAlignment {
    Eigen::Matrix3d rotation = Eigen::Matrix3d::Identity();
    double score = 0.0; // sqrt(N / max(sum of squared residuals, 0.001))
};

// point_sets[0] holds the blocks of set A and point_sets[1] those of set B (N x 3 each, stacked
// in list order, row i of A the same point as row i of B); R A'_i ~ B'_i. Fewer than two lists,
// blocks without three columns, unequal or empty row totals, points that are not finite and
// points that fix no rotation (all in one point or on one line) give the identity with score 0.
PointSetAlignment align_point_sets(const std::vector<std::vector<Eigen::MatrixXd>> &point_sets);

// R = U diag(1, 1, det(U) det(V)) V^T from the singular value decomposition Z = U S V^T.
Eigen::Matrix3d rotation_from_cross_covariance(const Eigen::Matrix3d &Z);

} // namespace panocalib
