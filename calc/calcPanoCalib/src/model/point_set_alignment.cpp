/*
 * Estimates a rotation between two stacked point lists and rates how well it fits. The blocks are
 * joined and centred, their cross-covariance is tested for rank, and only then is it decomposed
 * into a rotation. Each failed test returns the default result, so a score of 0 marks a refusal.
 */
#include "model/point_set_alignment.h"

#include <Eigen/LU>
#include <Eigen/SVD>

#include <algorithm>
#include <cmath>
#include <optional>

namespace panocalib {

namespace {

std::optional<Eigen::MatrixXd> stacked_blocks(const std::vector<Eigen::MatrixXd> &blocks)
{
    Eigen::Index rows = 0;
    for (const Eigen::MatrixXd &block : blocks) {
        // A block without rows is let through whatever its column count, and the copy loop below
        // skips it.
        if (block.cols() != 3 && block.rows() != 0)
            return std::nullopt;
        rows += block.rows();
    }
    Eigen::MatrixXd points(rows, 3);
    Eigen::Index row = 0;
    for (const Eigen::MatrixXd &block : blocks) {
        if (block.rows() == 0)
            continue;
        points.middleRows(row, block.rows()) = block;
        row += block.rows();
    }
    return points;
}

Eigen::MatrixXd centred(const Eigen::MatrixXd &points)
{
    return points.rowwise() - points.colwise().mean();
}

// Points that all coincide or lie on one line fix no rotation: the cross-covariance then has
// fewer than two singular values of weight.
constexpr double kRankTolerance = 1e-9;

bool fixes_a_rotation(const Eigen::Matrix3d &Z)
{
    const Eigen::Vector3d s = Eigen::JacobiSVD<Eigen::Matrix3d>(Z).singularValues();
    // The second value is judged relative to the first, so the scale of the points does not
    // matter. Values (4, 1, 0) from a flat board pass; (4, 1e-10, 0) from a line fail against
    // 4e-9.
    return s(0) > 0.0 && s(1) > kRankTolerance * s(0);
}

} // namespace

Eigen::Matrix3d rotation_from_cross_covariance(const Eigen::Matrix3d &Z)
{
    const Eigen::JacobiSVD<Eigen::Matrix3d> svd(Z, Eigen::ComputeFullU | Eigen::ComputeFullV);
    // Either +1 or -1. At -1 the plain product U V^T would be a reflection; flipping the last
    // direction, which has the smallest singular value, restores determinant +1 at the least cost
    // in fit.
    const double d = svd.matrixU().determinant() * svd.matrixV().determinant();
    return svd.matrixU() * Eigen::Vector3d(1.0, 1.0, d).asDiagonal() * svd.matrixV().transpose();
}

PointSetAlignment align_point_sets(const std::vector<std::vector<Eigen::MatrixXd>> &point_sets)
{
    if (point_sets.size() < 2)
        return {};
    const std::optional<Eigen::MatrixXd> A = stacked_blocks(point_sets[0]), B = stacked_blocks(point_sets[1]);
    if (!A || !B || A->rows() == 0 || A->rows() != B->rows() || !A->allFinite() || !B->allFinite())
        return {};

    const Eigen::MatrixXd a = centred(*A), b = centred(*B);
    const Eigen::Matrix3d Z = b.transpose() * a;
    if (!Z.allFinite() || !fixes_a_rotation(Z))
        return {};
    PointSetAlignment result;
    result.rotation = rotation_from_cross_covariance(Z);
    // Points are rows, so R applied to each point becomes a product with R^T from the right.
    const double err = (a * result.rotation.transpose() - b).squaredNorm();
    // The floor keeps a perfect fit finite: 10 points with no residual score sqrt(10 / 0.001) =
    // 100, and 100 points with a squared error of 4 score 5.
    result.score = std::sqrt(static_cast<double>(A->rows()) / std::max(err, 0.001));
    if (!result.rotation.allFinite() || !std::isfinite(result.score))
        return {};
    return result;
}

} // namespace panocalib
