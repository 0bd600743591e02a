// The colour classes of the quads of the rendered mixed fixture (black and white cells, a
// quarter of them carrying a red, green, blue or yellow patch) against the renderer's truth.

#include "RenderedFixture.h"

#include "detection/quad_colour_classes.h"
#include "detection/quad_finder.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace panocalib;

// Divides the 8-bit channels by 255 because OpenCV converts float images to Lab from a 0..1 range.
// L then runs from 0 to 100 with a and b unscaled, so the norm of a difference is a Delta E. White
// comes out at about (100, 0, 0).
Eigen::Vector3d lab_of(const rigrender::Rgb &rgb)
{
    cv::Mat bgr(1, 1, CV_32FC3, cv::Scalar(rgb.b / 255.0, rgb.g / 255.0, rgb.r / 255.0)), lab;
    cv::cvtColor(bgr, lab, cv::COLOR_BGR2Lab);
    const cv::Vec3f v = lab.at<cv::Vec3f>(0, 0);
    return {v[0], v[1], v[2]};
}

// The mixture component nearest to a colour, and its distance (Delta E).
std::pair<std::size_t, double> nearest_component(const ColourMixture &mixture, const Eigen::Vector3d &lab)
{
    // Component 0 is taken unchecked, so the mixture must not be empty; the test asserts its size
    // before calling. On equal distances the lower index wins.
    std::size_t best = 0;
    for (std::size_t j = 1; j < mixture.size(); ++j)
        if ((mixture[j].mean - lab).norm() < (mixture[best].mean - lab).norm())
            best = j;
    return {best, (mixture[best].mean - lab).norm()};
}

// One test parameter. The name also becomes the test's suffix, so it must be unique and keep to
// letters, digits and underscores.
struct Camera {
    const char *name;
    rigrender::CameraSpec (*spec)();
};

class RenderedColourClasses : public ::testing::TestWithParam<Camera>
{
};

TEST_P(RenderedColourClasses, MixtureAndGroupsFollowThePaintedCells)
{
    const rigrender::Scene scene = rigrender::Scene::withMixedFixture(1000.0, 3, 0.25, 0.5);
    const fixturetest::RenderedFixture view = fixturetest::renderFixture(GetParam().name, GetParam().spec(), scene);
    // Holds pointers into the patches of scene, which therefore has to outlive the map.
    std::map<std::pair<int, int>, const rigrender::FixturePatch *> patch_of;
    for (const rigrender::FixturePatch &patch : scene.fixture->patches)
        patch_of[{patch.lonIndex, patch.latIndex}] = &patch;

    const std::vector<FixtureFeature> features = fixturetest::detectFeatures(view.grey);
    const std::vector<FeatureQuad> quads = find_fixture_quads(features);
    ColourScratch scratch;
    QuadColourAnalysis analysis;
    classify_quad_colours(analysis, view.bgr, quads, features, scratch);
    ASSERT_EQ(analysis.quads.size(), quads.size());
    const ColourMixture &mixture = analysis.mixture;

    // Dark, bright, and one component per painted colour.
    ASSERT_EQ(mixture.size(), 6u);
    // The group arithmetic further down counts on this order: 0 dark, 1 bright, the painted
    // colours from 2 on.
    EXPECT_LT((mixture[0].mean - lab_of(rigrender::colours::kFixtureBlack)).norm(), 10.0);
    EXPECT_LT((mixture[1].mean - lab_of(rigrender::colours::kFixtureWhite)).norm(), 10.0);
    std::map<rigrender::PatchColour, std::size_t> component_of;
    for (rigrender::PatchColour colour : {rigrender::PatchColour::Red, rigrender::PatchColour::Green,
                                          rigrender::PatchColour::Blue, rigrender::PatchColour::Yellow}) {
        const auto [j, delta] = nearest_component(mixture, lab_of(rigrender::colours::patch(colour)));
        EXPECT_GE(j, 2u) << rigrender::patchColourName(colour);
        EXPECT_LT(delta, 10.0) << rigrender::patchColourName(colour) << " at " << mixture[j].mean.transpose()
                               << ", rendered " << lab_of(rigrender::colours::patch(colour)).transpose();
        component_of[colour] = j;
    }

    // Turns the groups round, from quad to group number, keyed by the corners. A quad that was put
    // in no group has no entry.
    std::map<FeatureQuad, std::size_t, bool (*)(const FeatureQuad &, const FeatureQuad &)> group_of(
        [](const FeatureQuad &a, const FeatureQuad &b) { return a.corners < b.corners; });
    std::vector<QuadColour> colours = analysis.quads;
    const auto groups = group_quads_by_class(quads, colours, mixture);
    const std::size_t n = mixture.size();
    // Two halves of n - 1 groups, black cells first. With n = 6 a half has five: 0..3 for the
    // painted colours in component order and 4 for plain cells, so the white half runs from 5 to
    // 9.
    ASSERT_EQ(groups.size(), 2 * (n - 1));
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (const FeatureQuad &q : groups[g])
            group_of[q] = g;

    int painted = 0, painted_right = 0, plain = 0, plain_grouped = 0, plain_wrong = 0;
    for (const FeatureQuad &q : quads) {
        const auto cell = fixturetest::cellOfQuad(view, q, features);
        // Without a cell there is no truth to compare with, so the quad counts neither as painted
        // nor as plain.
        if (!cell)
            continue;
        const bool black = rigrender::FixtureSphere::isBlackCell(cell->first, cell->second);
        const std::size_t half = black ? 0 : n - 1;
        const auto grouped = group_of.find(q);
        const auto patch = patch_of.find(*cell);
        if (patch != patch_of.end()) {
            ++painted;
            // With n = 6, a patch of component 3 belongs in group 5 + 3 - 2 = 6 on a white cell
            // and in group 1 on a black one.
            const std::size_t expected = half + component_of[patch->second->colour] - 2;
            // An ungrouped painted quad counts as a miss, while an ungrouped plain one below only
            // lowers plain_grouped.
            painted_right += grouped != group_of.end() && grouped->second == expected;
        } else {
            ++plain;
            if (grouped == group_of.end())
                continue;
            ++plain_grouped;
            plain_wrong += grouped->second != half + n - 2;
        }
    }
    // Without this floor the share below could pass on no quads at all, as 0 >= 0 holds.
    ASSERT_GT(painted, 20);
    EXPECT_GE(painted_right, 0.9 * painted) << painted_right << " of " << painted;
    // Up to a fifth of the plain quads may stay ungrouped, but none may land in another group.
    EXPECT_EQ(plain_wrong, 0) << "of " << plain_grouped;
    EXPECT_GE(plain_grouped, 0.8 * plain) << plain_grouped << " of " << plain;
}

INSTANTIATE_TEST_SUITE_P(Cameras, RenderedColourClasses,
                         ::testing::Values(Camera{"fisheye", fixturetest::fisheyeSpec},
                                           Camera{"pinhole", fixturetest::pinholeSpec}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
