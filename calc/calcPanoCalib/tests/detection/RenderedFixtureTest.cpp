// Corner features, quads and the brightness split on the rendered black-and-white fixture,
// against the renderer's truth.

#include "RenderedFixture.h"

#include "detection/quad_brightness.h"
#include "detection/quad_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace panocalib;
using namespace fixturetest;

namespace {

// Corners this far inside the image have room for the search windows.
constexpr double kMargin = 15.0;
// Each line direction comes from the gradients at more than 75.5 degrees from the other
// line's gradient orientation, within an 11 x 11 window: where the lines cross at a narrower
// angle the direction is rough (off by up to 20 degrees under 75 degrees), and down to about
// 80 degrees the window's edge pixels near the corner tilt it by up to 2.6 degrees.
constexpr double kSquareCrossingDeg = 82.0;

double lineAngleDeg(cv::Vec2d a, rigrender::Vec2 b)
{
    const double c = std::abs(a[0] * b.x + a[1] * b.y) / (std::hypot(a[0], a[1]) * std::hypot(b.x, b.y));
    return std::acos(std::min(c, 1.0)) * 180.0 / M_PI;
}

// The larger direction error of a feature against the two true grid lines, in the better of
// the two pairings.
double directionErrorDeg(const FixtureFeature &f, const TrueCorner &truth)
{
    const double straight = std::max(lineAngleDeg(f.dir_a, truth.meridian), lineAngleDeg(f.dir_b, truth.parallel));
    const double crossed = std::max(lineAngleDeg(f.dir_a, truth.parallel), lineAngleDeg(f.dir_b, truth.meridian));
    return std::min(straight, crossed);
}

struct Camera {
    const char *name;
    rigrender::CameraSpec (*spec)();
};

std::string cameraName(const ::testing::TestParamInfo<Camera> &info)
{
    return info.param.name;
}

RenderedFixture render(const Camera &camera)
{
    return renderFixture(camera.name, camera.spec());
}

class RenderedFeatureTest : public ::testing::TestWithParam<Camera>
{
};

// Position and directions of the features, on every camera.
TEST_P(RenderedFeatureTest, FeaturesLieOnTheTrueCorners)
{
    const RenderedFixture view = render(GetParam());
    const std::vector<FixtureFeature> features = detectFeatures(view.grey);

    // Every feature is a true corner; where the lines cross near square, with their directions.
    std::vector<double> directionErrors;
    for (const FixtureFeature &f : features) {
        const auto [corner, distance] = view.nearestCorner(f.x, f.y);
        ASSERT_NE(corner, nullptr);
        EXPECT_LT(distance, 1.0) << "feature at " << f.x << ", " << f.y;
        const rigrender::Vec2 at = corner->position;
        const bool inside =
            at.x > kMargin && at.y > kMargin && at.x < view.grey.cols - 1 - kMargin && at.y < view.grey.rows - 1 - kMargin;
        if (distance < 1.0 && inside && corner->crossingDeg() >= kSquareCrossingDeg) {
            directionErrors.push_back(directionErrorDeg(f, *corner));
            EXPECT_LT(directionErrors.back(), 2.5) << "feature at " << f.x << ", " << f.y;
        }
    }
    ASSERT_GT(directionErrors.size(), 150u);
    std::sort(directionErrors.begin(), directionErrors.end());
    const double direction95 = directionErrors[directionErrors.size() * 95 / 100];
    EXPECT_LT(direction95, 2.0);

    // Nearly every corner well inside the image is found, within 0.2 px.
    const std::vector<const TrueCorner *> inside = view.cornersInside(kMargin);
    ASSERT_GT(inside.size(), 200u);
    int found = 0;
    double sum = 0.0, worst = 0.0;
    for (const TrueCorner *c : inside) {
        double nearest = 1e9;
        for (const FixtureFeature &f : features)
            nearest = std::min(nearest, std::hypot(f.x - c->position.x, f.y - c->position.y));
        if (nearest < 0.2) {
            ++found;
            sum += nearest;
            worst = std::max(worst, nearest);
        }
    }
    const double share = double(found) / double(inside.size());
    std::printf("%s: %zu features; %zu corners inside, %.1f %% found within 0.2 px (mean %.3f px, worst %.3f px); "
                "direction error 95th percentile %.2f deg, worst %.2f deg\n",
                view.name.c_str(), features.size(), inside.size(), 100.0 * share, sum / std::max(found, 1), worst,
                direction95, directionErrors.back());
    EXPECT_GE(share, 0.95);
}

// Quads and their split, on the cameras that see the grid lines cross at no less than about 77
// degrees. (The wide fisheye sees them cross at down to 37 degrees near the top and bottom of
// its image; with the rough directions there, the walks along the lines can close a sheared
// quad over two half cells.)
class RenderedQuadTest : public ::testing::TestWithParam<Camera>
{
};

TEST_P(RenderedQuadTest, QuadsAreTheCellsAndSplitByTheirColour)
{
    const RenderedFixture view = render(GetParam());
    const std::vector<FixtureFeature> features = detectFeatures(view.grey);
    const std::vector<FeatureQuad> quads = find_fixture_quads(features);

    // Cells whose four corners lie well inside the image.
    std::set<std::pair<int, int>> cells;
    std::set<std::pair<int, int>> inside;
    for (const TrueCorner *c : view.cornersInside(kMargin))
        inside.insert({c->lon, c->lat});
    for (const auto &[lon, lat] : inside) {
        const int east = (lon + 1) % view.sectors;
        if (inside.count({east, lat}) && inside.count({lon, lat + 1}) && inside.count({east, lat + 1}))
            cells.insert({lon, lat});
    }
    ASSERT_GT(cells.size(), 200u);

    std::map<std::pair<int, int>, int> covered;
    for (const FeatureQuad &q : quads) {
        const auto cell = cellOfQuad(view, q, features);
        ASSERT_TRUE(cell) << "quad " << q[0] << " " << q[1] << " " << q[2] << " " << q[3] << " is no cell";
        EXPECT_EQ(++covered[*cell], 1) << "cell " << cell->first << ", " << cell->second << " twice";
    }
    int found = 0;
    for (const auto &cell : cells)
        found += covered.count(cell) ? 1 : 0;
    const double share = double(found) / double(cells.size());
    EXPECT_GE(share, 0.90);

    const BrightnessSplit split =
        split_quads_by_brightness(quads, quad_brightness_statistics(view.grey, quads, features));
    for (const auto *list : {&split.bright, &split.dark})
        for (const FeatureQuad &q : *list) {
            const auto cell = cellOfQuad(view, q, features);
            ASSERT_TRUE(cell);
            EXPECT_EQ(rigrender::FixtureSphere::isBlackCell(cell->first, cell->second), list == &split.dark)
                << "cell " << cell->first << ", " << cell->second;
        }
    std::printf("%s: %zu quads; %zu cells inside, %.1f %% covered; %zu bright, %zu dark\n", view.name.c_str(),
                quads.size(), cells.size(), 100.0 * share, split.bright.size(), split.dark.size());
    EXPECT_GT(split.bright.size() + split.dark.size(), 0.9 * quads.size());
}

INSTANTIATE_TEST_SUITE_P(Cameras, RenderedFeatureTest,
                         ::testing::Values(Camera{"fisheye", fisheyeSpec}, Camera{"wide_fisheye", wideFisheyeSpec},
                                           Camera{"pinhole", pinholeSpec}),
                         cameraName);
INSTANTIATE_TEST_SUITE_P(Cameras, RenderedQuadTest,
                         ::testing::Values(Camera{"fisheye", fisheyeSpec}, Camera{"pinhole", pinholeSpec}), cameraName);

} // namespace
