#pragma once

// The black-and-white fixture rendered by the rig renderer for one camera, with the truth of
// its corners and cells, and the detection steps run on it.

#include "detection/feature_quad.h"
#include "detection/fixture_feature.h"

#include <rigrender/RigRender.h>

#include <opencv2/core.hpp>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fixturetest {

struct TrueCorner {
    int lon = 0;
    int lat = 0;
    rigrender::Vec2 position;
    rigrender::Vec2 meridian;
    rigrender::Vec2 parallel;

    // The angle at which the two grid lines cross in the image, 0 to 90 degrees.
    double crossingDeg() const;
};

struct RenderedFixture {
    std::string name;
    cv::Mat bgr;
    cv::Mat grey;
    int sectors = 0;
    std::vector<TrueCorner> corners; // every corner the camera sees

    // Corners more than margin pixels inside the image.
    std::vector<const TrueCorner *> cornersInside(double margin) const;
    // The true corner nearest to a position, and its distance.
    std::pair<const TrueCorner *, double> nearestCorner(double x, double y) const;
    const TrueCorner *corner(int lon, int lat) const;

private:
    friend RenderedFixture renderFixture(const std::string &name, const rigrender::CameraSpec &spec,
                                         const rigrender::Scene &scene);
    std::map<std::pair<int, int>, std::size_t> byIndex_;
};

// The fixture of radius 1 m as camera 0 of the given specification sees it, with the
// renderer's default blur and noise.
RenderedFixture renderFixture(const std::string &name, const rigrender::CameraSpec &spec);
// The same for a scene of its own (a fixture with colour patches, for one).
RenderedFixture renderFixture(const std::string &name, const rigrender::CameraSpec &spec,
                              const rigrender::Scene &scene);

// 1280 x 960 cameras looking at the horizon, with the lenses of the four-camera fisheye preset
// (equidistant, 160 degrees), of the three-camera preset (190 degrees; it sees the fixture up
// to high latitudes, where the grid lines cross at down to 37 degrees) and of the
// rectilinear preset (90 degrees, barrel distortion).
rigrender::CameraSpec fisheyeSpec();
rigrender::CameraSpec wideFisheyeSpec();
rigrender::CameraSpec pinholeSpec();

// find_quad_candidates and quad_gradient_features on the grey image.
std::vector<panocalib::FixtureFeature> detectFeatures(const cv::Mat &grey);

// The cell (lon, lat) whose four corners a quad's features lie on (each within 1 px of a true
// corner), or nothing.
std::optional<std::pair<int, int>> cellOfQuad(const RenderedFixture &view, const panocalib::FeatureQuad &quad,
                                              const std::vector<panocalib::FixtureFeature> &features);

} // namespace fixturetest
