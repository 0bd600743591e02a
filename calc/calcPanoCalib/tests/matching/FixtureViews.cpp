/*
 * Turns the renderer's true fixture corners into per-camera tables of image points, world points
 * and visible cells for the matching tests. fixture_views first gathers the corners a camera sees
 * and numbers them as rows, then fills the matrices and finally looks up the cells whose four
 * corners all have a row.
 */
#include "FixtureViews.h"

#include <algorithm>

namespace matchtest {

panocalib::CameraParameters model_of(const rigrender::RigCamera &camera)
{
    panocalib::CameraParameters model;
    // The keys are cast by number, so the renderer's numbering must agree with parameter_name.
    for (const auto &[key, value] : camera.model.toMap())
        model[static_cast<panocalib::parameter_name>(key)] = value;
    return model;
}

std::vector<CameraView> fixture_views(const rigrender::Rig &rig, double radius, double margin)
{
    const rigrender::SceneTruth truth = rigrender::computeTruth(rig, rigrender::Scene::withFixture(radius));
    int meridians = 0;
    // Counted over the corners of the whole fixture, not those one camera sees, because the
    // wrap-around below needs the full circle.
    for (const rigrender::FixtureCornerTruth &corner : truth.fixtureCorners)
        meridians = std::max(meridians, corner.lonIndex + 1);

    std::vector<CameraView> views(std::size_t(rig.size()));
    for (int k = 0; k < rig.size(); ++k) {
        CameraView &view = views[std::size_t(k)];
        const rigrender::RigCamera &camera = rig.cameras[std::size_t(k)];
        view.model = model_of(camera);
        view.width = camera.spec.width;
        view.height = camera.spec.height;
        std::vector<std::pair<rigrender::Vec2, rigrender::Vec3>> seen;
        for (const rigrender::FixtureCornerTruth &corner : truth.fixtureCorners) {
            const auto &v = corner.views[std::size_t(k)];
            // With a width of 800 and a margin of 2, x is kept from 2 to 797.
            if (!v || v->position.x < margin || v->position.y < margin || v->position.x > view.width - 1 - margin ||
                v->position.y > view.height - 1 - margin)
                continue;
            // The size before the push is the row this corner is about to get, so this line must
            // stay ahead of it; ids and seen grow in step.
            view.row_of[{corner.lonIndex, corner.latIndex}] = int(view.ids.size());
            view.ids.push_back({corner.lonIndex, corner.latIndex});
            seen.push_back({v->position, corner.world});
        }
        view.image_points.resize(Eigen::Index(seen.size()), 2);
        view.world_points.resize(Eigen::Index(seen.size()), 3);
        for (std::size_t r = 0; r < seen.size(); ++r) {
            view.image_points.row(Eigen::Index(r)) << seen[r].first.x, seen[r].first.y;
            view.world_points.row(Eigen::Index(r)) << seen[r].second.x, seen[r].second.y, seen[r].second.z;
        }
        for (const auto &[id, row] : view.row_of) {
            // Meridians close into a ring: with 24 of them, 23 is followed by 0. Parallels do not
            // wrap, so the last one starts no cell.
            const int next = (id.first + 1) % meridians;
            const auto a = view.row_of.find({next, id.second}), b = view.row_of.find({next, id.second + 1}),
                       c = view.row_of.find({id.first, id.second + 1});
            if (a == view.row_of.end() || b == view.row_of.end() || c == view.row_of.end())
                continue;
            view.quads.push_back(panocalib::FeatureQuad{{row, c->second, b->second, a->second}});
            view.quad_cells.push_back(id);
        }
    }
    return views;
}

} // namespace matchtest
