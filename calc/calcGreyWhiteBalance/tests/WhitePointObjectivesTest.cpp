/*
 * Checks the curve score and the line score against values worked out by hand. Lights builds the
 * vectors that min_shift reads, and the tests look at the returned score and at the points written
 * to PRO_RG and PRO_BG. The shift_score test passes signed distances directly, which separates the
 * scoring rule from the geometry. The last test fills PRO_RG itself, so min_mried runs without a
 * curve.
 */
#include "white_point_objectives.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using greywb::min_mried;
using greywb::min_shift;
using greywb::shift_score;
using greywb::WorkingVectors;

template <typename Vector, typename Value>
Vector Of(std::initializer_list<Value> values)
{
    Vector v(static_cast<Eigen::Index>(values.size()));
    Eigen::Index i = 0;
    for (Value value : values)
        v(i++) = value;
    return v;
}

Eigen::VectorXd Doubles(std::initializer_list<double> values)
{
    return Of<Eigen::VectorXd>(values);
}

Eigen::VectorXi Ints(std::initializer_list<int> values)
{
    return Of<Eigen::VectorXi>(values);
}

// TEMP_INFO and the PRO_ vectors stay empty: min_shift does not read the first and sizes the
// others itself. The three lists need equal lengths, as one index runs over them.
WorkingVectors Lights(std::initializer_list<double> r, std::initializer_list<double> b, std::initializer_list<int> w)
{
    WorkingVectors v;
    v.STATIC_RINFO = Doubles(r);
    v.STATIC_BINFO = Doubles(b);
    v.LIGHT_WT = Ints(w);
    return v;
}

} // namespace

TEST(MinShift, InvalidCurvesScoreTenToTheTenAndKeepTheBalancedPoints)
{
    const double invalid[][2] = {
        {0.7, 0.5},   // c = 0.2 > 0
        {-0.5, 0.4},  // c = -1.1 < -1
        {0.5, -0.5},  // c = -1 on the bound, but b - a c = 0
        {0.3, -0.3},  // a + b = 0 is never valid
    };
    for (const auto &ab : invalid) {
        WorkingVectors v = Lights({1.2, 0.9}, {0.8, 1.1}, {1, 1});
        // A stale vector of another length shows that min_shift replaces PRO_RG even when it
        // rejects the curve.
        v.PRO_RG = Doubles({5});
        EXPECT_EQ(1e10, min_shift(v, ab[0], ab[1])) << ab[0] << "," << ab[1];
        EXPECT_EQ(v.STATIC_RINFO, v.PRO_RG);
        EXPECT_EQ(v.STATIC_BINFO, v.PRO_BG);
    }
}

TEST(MinShift, PointOnTheCurveScoresZero)
{
    // c = -0.171875; D = 2.691650390625 exactly, so the radial point is exactly (1, 1).
    WorkingVectors v = Lights({1}, {1}, {1});
    // The square root of D is 1.640625, so w = (0.1875 + 0.171875 + 1.640625) / 2 = 1. The level
    // point also has x = 1, so the radial point stays chosen.
    EXPECT_EQ(0.0, min_shift(v, 0.1875, 0.640625));
    EXPECT_EQ(1.0, v.PRO_RG(0));
    EXPECT_EQ(1.0, v.PRO_BG(0));
}

TEST(MinShift, PointBelowTheCurveTakesThePerpendicularPoint)
{
    WorkingVectors v = Lights({1.2}, {0.8}, {1});
    // One light of weight 1 counts twice: as the largest distance with factor 1, and again in the
    // weighted sum.
    EXPECT_NEAR(2 * 0.035581, min_shift(v, 0.1875, 0.640625), 1e-6);
    EXPECT_NEAR(1.21779, v.PRO_RG(0), 1e-5);
    EXPECT_NEAR(0.83081, v.PRO_BG(0), 1e-5);
}

TEST(MinShift, LightsOnBothSidesRaiseTheLargestDistance)
{
    // (1.2, 0.8) lies below the curve, (0.8, 1.6) above it; each alone scores twice its distance.
    WorkingVectors below = Lights({1.2}, {0.8}, {1});
    WorkingVectors above = Lights({0.8}, {1.6}, {1});
    const double sBelow = min_shift(below, 0.1875, 0.640625) / 2;
    const double sAbove = min_shift(above, 0.1875, 0.640625) / 2;
    ASSERT_GT(sAbove, 0.0);
    // Equal distances would make the factor exactly 1, and the last check needs more than 1.
    ASSERT_NE(sAbove, sBelow);

    WorkingVectors both = Lights({1.2, 0.8}, {0.8, 1.6}, {1, 1});
    const double ratio = sAbove / sBelow;
    const double factor = std::min(2.0, (ratio + 1 / ratio) / 2);
    EXPECT_NEAR(factor * std::max(sAbove, sBelow) + sAbove + sBelow, min_shift(both, 0.1875, 0.640625), 1e-12);
    EXPECT_GT(factor, 1.0);
}

TEST(ShiftScore, OneSidednessFactorAndWeights)
{
    struct Case {
        Eigen::VectorXd distances;
        Eigen::VectorXi weights;
        double score;
    };
    // Distances 0.02 and -0.01 give the factor (0.5 + 2) / 2 = 1.25; 0.01 and -0.05 give (5 + 0.2)
    // / 2 = 2.6, which is cut to 2.
    const Case cases[] = {
        {Doubles({0.02, -0.01}), Ints({1, 1}), 1.25 * 0.02 + 0.03},
        {Doubles({0.02, 0.01}), Ints({1, 1}), 0.02 + 0.03},
        {Doubles({0.02, -0.01, 0.08}), Ints({1, 1, 0}), 1.25 * 0.08 + 0.03},  // weight 0: only the largest
        {Doubles({0.02, -0.01}), Ints({1, 0}), 0.02 + 0.02},                   // weight 0 leaves the side test
        {Doubles({0.01, -0.05}), Ints({1, 1}), 2 * 0.05 + 0.06},               // factor capped at 2
        {Doubles({0.01, -0.02}), Ints({3, 2}), 1.25 * 0.02 + 0.03 + 0.04},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(c.score, shift_score(c.distances, c.weights), 1e-15) << c.distances.transpose();
}

TEST(MinMired, WeightedDistanceFromTheLine)
{
    WorkingVectors v;
    v.PRO_RG = Doubles({1, 0.64});
    v.TEMP_INFO = Ints({5000, 2500});
    v.LIGHT_WT = Ints({1, 1});
    EXPECT_NEAR(0.0, min_mried(v, -1000, 1200), 1e-12);  // 200 and 400 mired
    EXPECT_NEAR(2 * 10.0, min_mried(v, -1000, 1210), 1e-9);

    v.LIGHT_WT = Ints({0, 3});
    EXPECT_NEAR(3 * 10.0, min_mried(v, -1000, 1210), 1e-9);

    EXPECT_EQ(0.0, min_mried(WorkingVectors{}, 1, 1));
}
