// The rows marks take around points: bounded by the image, and every row wherever a point or the
// reach is not finite (a fit that failed), before anything is clamped or made an integer.

#include "drawn_rows.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::pair<int, int> Rows(const std::vector<std::vector<cv::Point2f>> &sets, double reach, int height = 100)
{
    std::vector<const std::vector<cv::Point2f> *> points;
    for (const std::vector<cv::Point2f> &set : sets)
        points.push_back(&set);
    return camgeom::RowsAround(points, reach, height);
}

} // namespace

TEST(DrawnRows, TakeThePointsRowsAndTheirReachWithinTheImage)
{
    struct Case {
        std::vector<std::vector<cv::Point2f>> sets;
        double reach;
        std::pair<int, int> rows;
    };
    const std::vector<Case> cases = {
        {{{{5, 40.5f}, {9, 20.2f}}, {{3, 30}}}, 4, {16, 46}},
        {{{{5, 2}}}, 10, {0, 13}},
        {{{{5, 95}}}, 10, {85, 100}},
        {{{{5, -500}}, {{5, 900}}}, 0, {0, 100}},
        {{}, 4, {0, 0}},
        {{{}, {}}, 4, {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Rows(c.sets, c.reach), c.rows);
}

TEST(DrawnRows, TakeEveryRowWhenAPointOrTheReachIsNotFinite)
{
    const std::vector<cv::Point2f> finite = {{5, 40}, {9, 20}};
    for (const cv::Point2f &odd : {cv::Point2f(kNaN, 30), cv::Point2f(3, kNaN), cv::Point2f(3, kInf),
                                   cv::Point2f(-kInf, 30)}) {
        EXPECT_EQ(Rows({finite, {odd}}, 4), std::make_pair(0, 100));
        EXPECT_EQ(Rows({{odd}, finite}, 4), std::make_pair(0, 100));
    }
    for (const double reach : {double(kNaN), double(kInf), -double(kInf), 1e308 * 10})
        EXPECT_EQ(Rows({finite}, reach), std::make_pair(0, 100));
    // Points and a reach far past the image are still clamped before they are made integers.
    EXPECT_EQ(Rows({{{0, 3e38f}}}, 0), std::make_pair(100, 100));
    EXPECT_EQ(Rows({{{0, 3e38f}}}, 1e300), std::make_pair(0, 100));
}
