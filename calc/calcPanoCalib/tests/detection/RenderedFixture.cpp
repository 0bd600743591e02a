/*
 * Renders a fixture through one camera, pairs the image with the projected truth of its corners,
 * runs detection on the grey image and maps detected quads back to fixture cells. renderFixture
 * fills the corner list together with a lookup from (lon, lat) to list position. The corner
 * queries hand out pointers into that list, so these hold only while the view lives and its list
 * is unchanged. cellOfQuad goes from feature indices to the nearest true corners and from those to
 * a single cell.
 */
#include "RenderedFixture.h"

#include "detection/gradient_features.h"
#include "detection/quad_candidates.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

using namespace rigrender;

namespace fixturetest {

double TrueCorner::crossingDeg() const
{
    // The absolute value folds opposite directions together, as a line has no sign. The clamp
    // keeps a product rounded just above 1 from turning into NaN. The result is an angle only for
    // directions of unit length.
    return std::acos(std::min(std::abs(dot(meridian, parallel)), 1.0)) * 180.0 / kPi;
}

std::vector<const TrueCorner *> RenderedFixture::cornersInside(double margin) const
{
    std::vector<const TrueCorner *> inside;
    for (const TrueCorner &c : corners)
        if (c.position.x > margin && c.position.y > margin && c.position.x < grey.cols - 1 - margin &&
            c.position.y < grey.rows - 1 - margin)
            inside.push_back(&c);
    return inside;
}

std::pair<const TrueCorner *, double> RenderedFixture::nearestCorner(double x, double y) const
{
    const TrueCorner *best = nullptr;
    // With no corners, or a NaN position, no comparison succeeds and the result is a null pointer
    // with infinite distance. On a tie the earlier corner stays.
    double distance = std::numeric_limits<double>::infinity();
    for (const TrueCorner &c : corners) {
        const double d = std::hypot(c.position.x - x, c.position.y - y);
        if (d < distance) {
            distance = d;
            best = &c;
        }
    }
    return {best, distance};
}

const TrueCorner *RenderedFixture::corner(int lon, int lat) const
{
    // The second modulo brings negative longitudes into range: with 24 sectors, -1 becomes 23.
    // Latitude does not wrap, and sectors must be nonzero.
    const auto it = byIndex_.find({((lon % sectors) + sectors) % sectors, lat});
    return it == byIndex_.end() ? nullptr : &corners[it->second];
}

RenderedFixture renderFixture(const std::string &name, const CameraSpec &spec)
{
    return renderFixture(name, spec, Scene::withFixture(1000.0));
}

RenderedFixture renderFixture(const std::string &name, const CameraSpec &spec, const Scene &scene)
{
    const Rig rig = Rig::fromSpecs({spec});
    RenderedFixture view;
    view.name = name;
    view.bgr = renderImage(rig, 0, scene);
    cv::cvtColor(view.bgr, view.grey, cv::COLOR_BGR2GRAY);
    view.sectors = scene.fixture->sectors();
    for (const FixtureCornerTruth &c : computeTruth(rig, scene).fixtureCorners) {
        if (!c.views[0])
            continue;
        // Taken before the push, the size is the position the new corner is about to get.
        view.byIndex_[{c.lonIndex, c.latIndex}] = view.corners.size();
        view.corners.push_back(
            {c.lonIndex, c.latIndex, c.views[0]->position, c.views[0]->meridianDirection, c.views[0]->parallelDirection});
    }
    return view;
}

namespace {

// The first camera of a preset rig, placed as there, at 1280 x 960.
CameraSpec firstCameraAt1280(const Rig &preset)
{
    CameraSpec spec = preset.cameras[0].spec;
    spec.width = 1280;
    spec.height = 960;
    return spec;
}

} // namespace

CameraSpec fisheyeSpec()
{
    return firstCameraAt1280(Rig::fisheye4());
}

CameraSpec wideFisheyeSpec()
{
    return firstCameraAt1280(Rig::fisheye3());
}

CameraSpec pinholeSpec()
{
    return firstCameraAt1280(Rig::pinhole2());
}

std::vector<panocalib::FixtureFeature> detectFeatures(const cv::Mat &grey)
{
    panocalib::CornerSearchState state;
    std::vector<cv::Point2d> candidates;
    panocalib::find_quad_candidates(grey, state, candidates);
    panocalib::GradientScratch scratch;
    return panocalib::quad_gradient_features(grey, scratch, candidates.begin(), candidates.end());
}

std::optional<std::pair<int, int>> cellOfQuad(const RenderedFixture &view, const panocalib::FeatureQuad &quad,
                                              const std::vector<panocalib::FixtureFeature> &features)
{
    std::set<std::pair<int, int>> corners;
    for (std::size_t c = 0; c < 4; ++c) {
        const panocalib::FixtureFeature &f = features[std::size_t(quad[c])];
        const auto [corner, distance] = view.nearestCorner(f.x, f.y);
        if (!corner || distance > 1.0)
            return std::nullopt;
        corners.insert({corner->lon, corner->lat});
    }
    // The set merges features that share a true corner, so fewer than four entries means a
    // collapsed quad.
    if (corners.size() != 4)
        return std::nullopt;
    // The cell's south-west corner: the one whose east, north and north-east neighbours are
    // the other three (longitudes wrap).
    for (const auto &[lon, lat] : corners) {
        const int east = (lon + 1) % view.sectors;
        if (corners.count({east, lat}) && corners.count({lon, lat + 1}) && corners.count({east, lat + 1}))
            return std::pair{lon, lat};
    }
    // Four distinct corners that do not enclose a single cell, such as a sheared quad or one two
    // cells wide, end here.
    return std::nullopt;
}

} // namespace fixturetest
