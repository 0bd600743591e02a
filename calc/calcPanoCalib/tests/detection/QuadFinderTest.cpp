// Quads from corner features: ray walks, the candidate tests, the corner order and the
// de-duplication, and the geometric operations on quads.

#include "detection/feature_grid.h"
#include "detection/quad_finder.h"
#include "detection/quad_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>

using namespace panocalib;

namespace {

FixtureFeature feature(double x, double y, cv::Vec2d a = {1.0, 0.0}, cv::Vec2d b = {0.0, 1.0})
{
    return {x, y, a, b};
}

cv::Vec2d unit(double deg)
{
    return {std::cos(deg * M_PI / 180.0), std::sin(deg * M_PI / 180.0)};
}

// A grid of corners across x down, spacing s, row by row, directions along the axes.
std::vector<FixtureFeature> square_grid(int across, int down, double s)
{
    std::vector<FixtureFeature> features;
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i)
            features.push_back(feature(10.0 + s * i, 20.0 + s * j));
    return features;
}

double shoelace(const FeatureQuad &q, const std::vector<FixtureFeature> &f)
{
    double sum = 0.0;
    for (std::size_t c = 0; c < 4; ++c) {
        const FixtureFeature &a = f[q[c]], &b = f[q[(c + 1) % 4]];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

FeatureQuad quad(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    return {{a, b, c, d}};
}

} // namespace

TEST(PanoQuadFinder, APerfectGridGivesEveryCellOnceClockwiseFromItsSmallestIndex)
{
    const std::vector<FixtureFeature> features = square_grid(5, 4, 10.0);
    const std::vector<FeatureQuad> quads = find_fixture_quads(features);
    // Cells in the order first found: from their top-left corner, row by row.
    std::vector<FeatureQuad> expected;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            const std::int32_t k = j * 5 + i;
            expected.push_back(quad(k, k + 1, k + 6, k + 5));
        }
    EXPECT_EQ(quads, expected);
    for (const FeatureQuad &q : quads)
        EXPECT_GT(shoelace(q, features), 0.0);

    // Listed in another order and with either sign of the directions, the same cells.
    std::vector<FixtureFeature> shuffled = features;
    std::vector<std::int32_t> position(features.size());
    std::mt19937 rng(3);
    std::vector<std::int32_t> order(features.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = std::int32_t(k);
    std::shuffle(order.begin(), order.end(), rng);
    for (std::size_t k = 0; k < order.size(); ++k) {
        shuffled[k] = features[order[k]];
        shuffled[k].dir_a *= (k % 2 ? -1.0 : 1.0);
        shuffled[k].dir_b *= (k % 3 ? 1.0 : -1.0);
        position[order[k]] = std::int32_t(k);
    }
    const std::vector<FeatureQuad> found = find_fixture_quads(shuffled);
    std::set<std::set<std::int32_t>> cells, expected_cells;
    for (const FeatureQuad &q : found) {
        EXPECT_EQ(q, canonical_quad_order(q[0], q[1], q[2], q[3]));
        EXPECT_GT(shoelace(q, shuffled), 0.0);
        EXPECT_TRUE(cells.insert({q[0], q[1], q[2], q[3]}).second);
    }
    for (const FeatureQuad &q : expected)
        expected_cells.insert({position[q[0]], position[q[1]], position[q[2]], position[q[3]]});
    EXPECT_EQ(cells, expected_cells);
}

TEST(PanoQuadFinder, FewerThanFourCornersGiveNoQuad)
{
    EXPECT_TRUE(find_fixture_quads({}).empty());
    EXPECT_TRUE(find_fixture_quads({feature(0, 0), feature(10, 0), feature(0, 10)}).empty());
    // Three corners on one line and one beside them.
    EXPECT_TRUE(find_fixture_quads({feature(0, 0), feature(10, 0), feature(-10, 0), feature(0, 10)}).empty());
}

TEST(PanoQuadFinder, ImplausibleCellsAreRejected)
{
    struct Case {
        const char *name;
        std::vector<cv::Point2d> corners; // p, q1 (along the first line), q4, q2 (along the second)
        double second_line_deg;
        std::size_t quads;
    };
    const Case cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 90.0, 1},
        // Sides: the opposite corner moved along the first line. Moved 1 px, the walk to it
        // from q1 along the second line costs 10 + 5 against 10 for the opposite side; moved
        // 10 px, every start sees a pair of opposite sides differing by over 30 %.
        {"sides within 30 %", {{0, 0}, {10, 0}, {11, 10}, {0, 10}}, 90.0, 1},
        {"sides differing by over 30 %", {{0, 0}, {10, 0}, {20, 10}, {0, 10}}, 90.0, 0},
        // Rhombi: the diagonals are 2 * 10 * sin(a / 2) and 2 * 10 * cos(a / 2).
        {"rhombus of 80 degrees", {{0, 0}, {10, 0}, {10 + 10 * unit(80)[0], 10 * unit(80)[1]}, {10 * unit(80)[0], 10 * unit(80)[1]}}, 80.0, 1},
        {"short diagonal", {{0, 0}, {10, 0}, {10 + 10 * unit(75)[0], 10 * unit(75)[1]}, {10 * unit(75)[0], 10 * unit(75)[1]}}, 75.0, 0},
        // Rectangles: equal diagonals crossing at |cos| (a^2 - 1) / (a^2 + 1) for sides a : 1.
        {"rectangle 3.4 : 1", {{0, 0}, {34, 0}, {34, 10}, {0, 10}}, 90.0, 1},
        {"narrow crossing angle", {{0, 0}, {36, 0}, {36, 10}, {0, 10}}, 90.0, 0},
    };
    for (const Case &c : cases) {
        std::vector<FixtureFeature> features;
        for (const cv::Point2d &p : c.corners)
            features.push_back(feature(p.x, p.y, unit(0.0), unit(c.second_line_deg)));
        EXPECT_EQ(find_fixture_quads(features).size(), c.quads) << c.name;
    }
}

TEST(PanoQuadFinder, NeighboursNearlyOnOneLineAreAligned)
{
    struct Case {
        double angle_deg;
        bool aligned;
    };
    const Case cases[] = {{0.0, true},    {29.0, true},   {29.9999, true}, {30.0001, false}, {90.0, false},
                          {149.999, false}, {150.001, true}, {180.0, true}};
    const cv::Point2d p(5.0, 7.0);
    for (const Case &c : cases) {
        const cv::Point2d q1 = p - cv::Point2d(4.0, 0.0);
        const cv::Vec2d d = unit(c.angle_deg);
        const cv::Point2d q2 = p - cv::Point2d(9.0 * d[0], 9.0 * d[1]);
        EXPECT_EQ(rays_nearly_aligned(p, q1, q2), c.aligned) << c.angle_deg;
    }
    // The bounds themselves are included, a neighbour on the corner counts as aligned, and
    // exactly collinear points whose cosine rounds beyond 1 are aligned.
    EXPECT_TRUE(rays_nearly_aligned({0, 0}, {0, 0}, {1, 1}));
    EXPECT_TRUE(rays_nearly_aligned({0, 0}, {1, 1}, {0, 0}));
    EXPECT_TRUE(rays_nearly_aligned({0.1, 0.1}, {0.7, 0.7}, {0.3, 0.3}));
    EXPECT_TRUE(rays_nearly_aligned({0.1, 0.2}, {-0.5, -1.0}, {0.4, 0.8}));
    EXPECT_TRUE(rays_nearly_aligned({1.0 / 3.0, 0.1}, {7.0 / 3.0, 0.7}, {5.0 / 3.0, 0.5}));
}

TEST(PanoQuadFinder, CanonicalOrderStartsWithTheSmallestIndex)
{
    EXPECT_EQ(canonical_quad_order(1, 2, 3, 4), quad(1, 2, 3, 4));
    EXPECT_EQ(canonical_quad_order(4, 1, 2, 3), quad(1, 2, 3, 4));
    EXPECT_EQ(canonical_quad_order(3, 4, 1, 2), quad(1, 2, 3, 4));
    EXPECT_EQ(canonical_quad_order(2, 3, 4, 1), quad(1, 2, 3, 4));
    EXPECT_EQ(canonical_quad_order(9, 5, 7, 6), quad(5, 7, 6, 9));
    // Of equal smallest indices the later position wins.
    EXPECT_EQ(canonical_quad_order(1, 1, 2, 3), quad(1, 2, 3, 1));
    EXPECT_EQ(canonical_quad_order(2, 0, 3, 0), quad(0, 2, 0, 3));
}

TEST(PanoQuadFinder, RayWalksTakeTheCheapestFeatureAhead)
{
    const std::vector<FixtureFeature> features = {
        feature(0, 0),   // 0: the origin
        feature(-5, 0),  // 1: behind the origin
        feature(0, 3),   // 2: beside the origin, t = 0: cost 15
        feature(10, 0),  // 3: on the line: cost 10
        feature(8, 0.4), // 4: cost 8 + 2 = 10, equal to 3 but later
        feature(6, 1),   // 5: cost 6 + 5 = 11
    };
    const cv::Point2d origin(0, 0);
    const cv::Vec2d along(1, 0);
    RayStep step = next_point_along_ray(origin, along, features, {0});
    EXPECT_EQ(step.index, 3);
    EXPECT_DOUBLE_EQ(step.cost, 10.0);
    step = next_point_along_ray(origin, along, features, {0, 3});
    EXPECT_EQ(step.index, 4);
    step = next_point_along_ray(origin, along, features, {0, 3, 4, 5});
    EXPECT_EQ(step.index, 2);
    EXPECT_DOUBLE_EQ(step.cost, 15.0);
    step = next_point_along_ray(origin, along, features, {0, 2, 3, 4, 5});
    EXPECT_EQ(step.index, -1); // the feature behind never qualifies
    EXPECT_EQ(step.cost, std::numeric_limits<double>::max());
    // The origin itself qualifies when it is not excluded (t = 0, cost 0).
    EXPECT_EQ(next_point_along_ray(origin, along, features, {}).index, 0);
    EXPECT_EQ(next_point_along_ray(origin, along, {}, {}).index, -1);
}

TEST(PanoQuadFinder, TheGridWalksLikeTheFullScan)
{
    // Corners on whole pixels make many equal costs; the grid must keep the first of them.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coordinate(0, 60);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * M_PI);
    std::vector<FixtureFeature> features;
    for (int k = 0; k < 400; ++k)
        features.push_back(feature(coordinate(rng), coordinate(rng)));
    features.push_back(feature(500.0, 500.0)); // an outlier far off
    features.push_back(feature(std::nan(""), 3.0));
    const FeatureGrid grid(features);
    for (int trial = 0; trial < 3000; ++trial) {
        const std::size_t from = std::size_t(trial) % (features.size() - 1);
        const double a = (trial % 4 == 0) ? (trial % 8) * M_PI / 4.0 : angle(rng);
        const cv::Vec2d direction(std::cos(a), std::sin(a));
        const cv::Point2d origin(features[from].x, features[from].y);
        const std::unordered_set<std::int32_t> excluded{std::int32_t(from), std::int32_t(trial % 400)};
        const RayStep expected = next_point_along_ray(origin, direction, features, excluded);
        const RayStep got = grid.next_along_ray(origin, direction, excluded);
        ASSERT_EQ(got.index, expected.index) << trial;
        ASSERT_EQ(got.cost, expected.cost) << trial;
    }
    // A direction off unit length and an origin outside the corners.
    const RayStep off = grid.next_along_ray({-20.0, 30.0}, {2.0, 0.0}, {});
    EXPECT_EQ(off.index, next_point_along_ray({-20.0, 30.0}, {2.0, 0.0}, features, {}).index);
    const RayStep outside = grid.next_along_ray({-200.0, 30.0}, {1.0, 0.0}, {});
    EXPECT_EQ(outside.index, next_point_along_ray({-200.0, 30.0}, {1.0, 0.0}, features, {}).index);
    EXPECT_EQ(FeatureGrid({}).next_along_ray({0, 0}, {1, 0}, {}).index, -1);
}

TEST(PanoQuadGeometry, BoundingBoxSharingAndAreaRatio)
{
    const std::vector<FixtureFeature> features = {feature(10.7, 20.2), feature(30.2, 19.9), feature(29.5, 41.0),
                                                  feature(9.9, 40.6), feature(50.0, 20.0), feature(50.0, 40.0),
                                                  feature(40.0, 0.0)};
    // Truncated smallest and largest coordinates, one past the largest.
    EXPECT_EQ(quad_bounding_box(quad(0, 1, 2, 3), features), cv::Rect(9, 19, 22, 23));
    EXPECT_EQ(quad_bounding_box(quad(6, 6, 6, 6), features), cv::Rect(40, 0, 1, 1));
    EXPECT_THROW(quad_bounding_box(quad(0, 1, 2, 7), features), std::out_of_range);

    const std::vector<FeatureQuad> quads = {quad(0, 1, 2, 3), quad(1, 4, 5, 2), quad(4, 5, 6, 6), quad(0, 3, 3, 0)};
    EXPECT_EQ(quads_sharing_corner(quads[0], quads), (std::vector<std::int32_t>{0, 1, 3}));
    EXPECT_EQ(quads_sharing_corner(quads[2], quads), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(quads_sharing_corner(quad(7, 8, 9, 10), quads), std::vector<std::int32_t>{});

    const std::vector<FixtureFeature> shapes = {feature(0, 0), feature(1, 0), feature(1, 1), feature(0, 1),
                                                feature(2, 0), feature(3, 1)};
    EXPECT_DOUBLE_EQ(quad_area_ratio(quad(0, 4, 5, 2), shapes), 1.0); // a parallelogram
    EXPECT_DOUBLE_EQ(quad_area_ratio(quad(0, 1, 2, 3), shapes), 1.0);
    EXPECT_DOUBLE_EQ(quad_area_ratio(quad(0, 1, 4, 2), shapes), 0.0);  // three corners on a line
    // A trapezoid: triangles of 0.5, 1.5, 1.5 and 0.5.
    EXPECT_DOUBLE_EQ(quad_area_ratio(quad(0, 1, 5, 3), shapes), 1.0 / 3.0);
    EXPECT_TRUE(std::isnan(quad_area_ratio(quad(0, 0, 0, 0), shapes)));
}
