// Rotation between two copies of a point set.

#include "model/point_set_alignment.h"
#include "model/rotations.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>

namespace panotest {
namespace {

using namespace panocalib;

// Repeatable points without a random generator. They do not lie in one plane and their centroid is
// off the origin, so the rotation is determined and a forgotten centring would show.
Eigen::MatrixXd spread_points(int n)
{
    Eigen::MatrixXd points(n, 3);
    for (int i = 0; i < n; ++i)
        points.row(i) << 100.0 * std::sin(1.3 * i), 80.0 * std::cos(0.7 * i + 0.2), 30.0 * std::sin(2.9 * i) + 5.0 * i;
    return points;
}

// Points are rows, so turning them by R0 means multiplying by its transpose on the right. The
// residual is practically zero and the score stops at its cap, sqrt(1000 * 12), about 109.5,
// instead of growing without bound.
TEST(PointSetAlignment, FindsARotationUnderAnyShiftWithTheCappedScore)
{
    const Eigen::MatrixXd A = spread_points(12);
    const Eigen::Matrix3d R0 = rodri_to_rot(Eigen::Vector3d(0.4, -0.9, 0.3));
    const Eigen::MatrixXd B = (A * R0.transpose()).rowwise() + Eigen::RowVector3d(500.0, -20.0, 7.0);
    const PointSetAlignment result = align_point_sets({{A}, {B}});
    EXPECT_LT((result.rotation - R0).cwiseAbs().maxCoeff(), 1e-12);
    EXPECT_NEAR(result.score, std::sqrt(1000.0 * 12), 1e-9);
}

// No rotation maps the points onto their mirror image; the best orthogonal matrix would be a
// reflection. The result must keep determinant 1 and accept a residual, with a score below 10
// where the cap is 100.
TEST(PointSetAlignment, AMirrorImageGivesAProperRotation)
{
    const Eigen::MatrixXd A = spread_points(10);
    Eigen::MatrixXd B = A;
    B.col(2) *= -1.0;
    const PointSetAlignment result = align_point_sets({{A}, {B}});
    EXPECT_NEAR(result.rotation.determinant(), 1.0, 1e-12);
    EXPECT_LT((result.rotation * result.rotation.transpose() - Eigen::Matrix3d::Identity()).norm(), 1e-12);
    EXPECT_LT(result.score, std::sqrt(1000.0 * 10) / 10.0); // a real residual remains
}

// Blocks are joined row by row before pairing, so one block of six rows matches blocks of two and
// four.
TEST(PointSetAlignment, OnlyTheStackedOrderOfTheBlocksMatters)
{
    const Eigen::MatrixXd A = spread_points(6);
    const Eigen::Matrix3d R0 = rodri_to_rot(Eigen::Vector3d(0.1, 0.2, -0.3));
    Eigen::MatrixXd B = A * R0.transpose();
    B(3, 0) += 2.0; // some residual, so that the score is not capped
    const PointSetAlignment whole = align_point_sets({{A}, {B}});
    const PointSetAlignment split = align_point_sets({{A}, {B.topRows(2), B.bottomRows(4)}});
    EXPECT_LT((whole.rotation - split.rotation).cwiseAbs().maxCoeff(), 1e-14);
    EXPECT_DOUBLE_EQ(whole.score, split.score);
}

TEST(PointSetAlignment, TheScoreIsTheInverseRootMeanSquare)
{
    // 100 points with residuals of +-0.1 along z in every point (err = 100 * 0.04 = 4): score 5.
    Eigen::MatrixXd A(100, 3), B(100, 3);
    for (int i = 0; i < 100; ++i) {
        A.row(i) << (i % 10) * 10.0, (i / 10) * 10.0, 0.0;
        B.row(i) = A.row(i);
        // The signs alternate like a chessboard, so the offsets cancel in every row and column and
        // neither a shift nor a tilt can reduce them. The identity stays the best fit, and the
        // score is sqrt(100 / 4) = 5.
        B(i, 2) = ((i % 10 + i / 10) % 2 == 0) ? 0.2 : -0.2;
    }
    const PointSetAlignment result = align_point_sets({{A}, {B}});
    EXPECT_LT((result.rotation - Eigen::Matrix3d::Identity()).cwiseAbs().maxCoeff(), 1e-12);
    EXPECT_NEAR(result.score, 5.0, 1e-9);
}

TEST(PointSetAlignment, SetsThatDoNotPairGiveTheIdentityAndNoScore)
{
    const Eigen::MatrixXd A = spread_points(6);
    // In turn: 6 points against 5, two sets without blocks, two blocks without rows, a single set,
    // and no set at all.
    for (const auto &sets : std::vector<std::vector<std::vector<Eigen::MatrixXd>>>{
             {{A}, {A.topRows(5)}}, {{}, {}}, {{Eigen::MatrixXd(0, 3)}, {Eigen::MatrixXd(0, 3)}}, {{A}}, {}}) {
        const PointSetAlignment result = align_point_sets(sets);
        EXPECT_EQ(result.rotation, Eigen::Matrix3d::Identity());
        EXPECT_EQ(result.score, 0.0);
    }
}

TEST(PointSetAlignment, TheRotationOfACrossCovarianceHasDeterminantOne)
{
    const Eigen::Matrix3d reflection = Eigen::Vector3d(1.0, 1.0, -1.0).asDiagonal();
    // All three singular values are 1, so several rotations fit equally well; the test pins the
    // one that flips the last axis.
    EXPECT_LT((rotation_from_cross_covariance(reflection) - Eigen::Matrix3d::Identity()).norm(), 1e-12);
    const Eigen::Matrix3d R0 = rodri_to_rot(Eigen::Vector3d(-0.5, 0.2, 1.1));
    EXPECT_LT((rotation_from_cross_covariance(R0 * Eigen::Vector3d(5.0, 3.0, 1.0).asDiagonal()) - R0).norm(), 1e-12);
}

} // namespace
} // namespace panotest
