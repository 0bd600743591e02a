/*
 * Builds input for the rotation search whose right answer is known, once, and hands out the same
 * constant scene on each call. Each rendered view is cut to a band around the horizon with its
 * rows renumbered, then its points are turned by a known rotation. When all cameras are ready, the
 * cells that two neighbouring cameras share become quad matches, right and wrong in turn. These
 * matches are then expanded into point pairs, so they must be complete before that step. Tests
 * that need a damaged task change a copy.
 */
#include "RansacScene.h"

#include "FixtureViews.h"

#include "detection/production_report.h"
#include "model/rotations.h"

#include <cmath>

namespace matchtest {

using namespace panocalib;

Eigen::Matrix3d turn(double degrees, const Eigen::Vector3d &axis)
{
    // The rotation vector's direction is the axis and its length the angle in radians, so the axis
    // may have any length above zero: 1.5 degrees gives a vector of length 0.0262.
    return rodri_to_rot(axis.normalized() * degrees * M_PI / 180.0);
}

void RansacScene::add_point_pair(const CameraPair &pair)
{
    // Both the matches and the two cameras' sphere points must be in place already. A pair without
    // an entry would get an empty one here, and so no points.
    const std::vector<QuadMatch> &matches = quad_matches[pair];
    Eigen::MatrixXd P(Eigen::Index(4 * matches.size()), 3), Q(P.rows(), 3);
    for (std::size_t m = 0; m < matches.size(); ++m)
        for (std::size_t c = 0; c < 4; ++c) {
            // Corner c of match m goes to row 4m + c in both matrices, so match 2, corner 3 is row
            // 11 on either side.
            P.row(Eigen::Index(4 * m + c)) = sphere_points[pair.first].row(matches[m].lower_rows[c]);
            Q.row(Eigen::Index(4 * m + c)) = sphere_points[pair.second].row(matches[m].higher_rows[c]);
        }
    point_pairs[pair] = {P, Q};
}

namespace {

// A view kept to the corners within 20 degrees of the horizon.
struct BandView {
    Eigen::MatrixXd world;
    std::map<CornerId, FeatureQuad> quads;
};

BandView band_of(const CameraView &view)
{
    BandView band;
    // Maps an old row to its row in the band, with -1 for a corner that was dropped.
    std::vector<int> new_row(std::size_t(view.world_points.rows()), -1);
    std::vector<Eigen::Index> kept;
    for (Eigen::Index r = 0; r < view.world_points.rows(); ++r)
        if (std::abs(view.world_points(r, 1)) < 1000.0 * std::sin(20.0 * M_PI / 180.0)) {
            new_row[std::size_t(r)] = int(kept.size());
            kept.push_back(r);
        }
    band.world.resize(Eigen::Index(kept.size()), 3);
    for (std::size_t i = 0; i < kept.size(); ++i)
        band.world.row(Eigen::Index(i)) = view.world_points.row(kept[i]);
    for (std::size_t q = 0; q < view.quads.size(); ++q) {
        FeatureQuad quad;
        bool inside = true;
        for (std::size_t c = 0; c < 4; ++c) {
            quad[c] = new_row[std::size_t(view.quads[q][c])];
            // A cell survives only with all four corners in the band, since a row of -1 must not
            // reach the quad lists.
            inside = inside && quad[c] >= 0;
        }
        if (inside)
            band.quads[view.quad_cells[q]] = quad;
    }
    return band;
}

} // namespace

const RansacScene &four_camera_scene()
{
    static const RansacScene scene = [] {
        RansacScene s;
        const std::vector<CameraView> views = fixture_views(rigrender::Rig::fisheye4(), 1000.0);
        s.camera_count = views.size();
        s.truth = {Eigen::Matrix3d::Identity(), turn(1.5, {0.3, 1.0, 0.2}), turn(2.0, {1.0, 0.2, -0.4}),
                   turn(1.0, {-0.5, 0.3, 1.0})};
        std::vector<BandView> bands;
        CameraQuadLists quad_lists;
        for (std::size_t k = 0; k < views.size(); ++k) {
            bands.push_back(band_of(views[k]));
            // Points are rows, so multiplying by R on the right turns each one by R^T, which R
            // later undoes.
            s.sphere_points.push_back(bands[k].world * s.truth[k]);
            quad_lists.emplace_back();
            for (const auto &entry : bands[k].quads)
                quad_lists.back().first.push_back(entry.second);
        }
        s.distance_scale = median_quad_side_length(quad_lists, s.sphere_points);

        s.pairs = {{0, 1}, {1, 2}, {2, 3}, {0, 3}};
        for (const CameraPair &pair : s.pairs) {
            const BandView &lower = bands[pair.first], &higher = bands[pair.second];
            std::vector<CornerId> shared;
            for (const auto &entry : lower.quads)
                if (higher.quads.count(entry.first))
                    shared.push_back(entry.first);
            std::vector<QuadMatch> &matches = s.quad_matches[pair];
            // Every third shared cell, and after each a wrong one: the cell paired with one
            // five cells further on in the other camera.
            for (std::size_t i = 0; i < shared.size(); i += 3) {
                const FeatureQuad &a = lower.quads.at(shared[i]);
                matches.push_back({a.corners, higher.quads.at(shared[i]).corners});
                // The index wraps around: with 12 shared cells, i = 9 takes cell 14 % 12 = 2. The
                // cell differs from the right one unless there are exactly 1 or 5 shared cells.
                matches.push_back({a.corners, higher.quads.at(shared[(i + 5) % shared.size()]).corners});
            }
            s.add_point_pair(pair);
            // Entered in both directions, because the search needs a symmetric relation.
            s.neighbours[pair.first].insert(pair.second);
            s.neighbours[pair.second].insert(pair.first);
        }
        return s;
    }();
    return scene;
}

} // namespace matchtest
