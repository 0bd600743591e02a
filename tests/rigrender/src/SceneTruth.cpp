/*
 * Computes the expected image positions of board and fixture corners for a rig, together with the
 * fixture's cell colours and patches. One tracer is built per scene and used to rule out hidden
 * points. A point counts as seen when it projects into the image and nothing blocks the line to
 * the camera centre; board corners must also be viewed from the front. Positions come from the
 * camera model that includes the pose errors.
 */
#include "rigrender/SceneTruth.h"

#include "SceneTracer.h"

namespace rigrender {

bool BoardTruth::allVisible(int camera) const
{
    // The second test keeps a board without corners from counting as fully visible, as 0 would
    // equal 0.
    return visibleCount(camera) == static_cast<int>(boardPoints.size()) && !boardPoints.empty();
}

int BoardTruth::visibleCount(int camera) const
{
    int count = 0;
    for (const auto &point : imagePoints.at(camera))
        count += point.has_value();
    return count;
}

namespace {

// Unit image direction of the curve through a world point along a tangent.
Vec2 imageDirection(const CameraProjector &projector, Vec3 point, Vec3 tangent)
{
    // The tangent's length cancels out, so the point moves by 1e-4 of its distance: 0.1 mm either
    // way at 1000 mm. This keeps the angle seen by the camera about the same at different ranges.
    const double step = 1e-4 * norm(point - projector.centre()) / norm(tangent);
    Vec2 ahead, behind;
    if (!projector.project(point + step * tangent, &ahead) || !projector.project(point - step * tangent, &behind))
        return {};
    const Vec2 d = ahead - behind;
    return (1.0 / norm(d)) * d;
}

BoardTruth boardTruth(const Rig &rig, const SceneTracer &tracer, const Chessboard &board, int index)
{
    BoardTruth truth;
    for (int k = 0; k < board.cornerCount(); ++k) {
        truth.boardPoints.push_back(board.boardPoint(k));
        truth.worldPoints.push_back(board.worldPoint(k));
    }
    const Vec3 normal = board.normal();
    for (const RigCamera &camera : rig.cameras) {
        const Vec3 centre = camera.model.centre();
        std::vector<std::optional<Vec2>> points(truth.worldPoints.size());
        for (size_t k = 0; k < truth.worldPoints.size(); ++k) {
            const Vec3 world = truth.worldPoints[k];
            Vec2 pixel;
            // The board's own index is skipped because a flat board cannot hide its own corners.
            // The pixel is stored after the last test passes, since imageOf may write it and still
            // return false.
            if (dot(normal, world - centre) > 0.0 && camera.imageOf(world, &pixel)
                && !tracer.isBlocked(centre, world, index))
                points[k] = pixel;
        }
        // The list has an entry for each corner, empty when unseen, so its indices match
        // worldPoints.
        truth.imagePoints.push_back(std::move(points));
    }
    return truth;
}

void fixtureTruth(const Rig &rig, const SceneTracer &tracer, const FixtureSphere &fixture, SceneTruth *truth)
{
    std::vector<CameraProjector> projectors;
    for (const RigCamera &camera : rig.cameras)
        projectors.emplace_back(camera.model);
    // The outermost parallels are left out because they border the caps, where four cells do not
    // meet. With 4 bands and 14 sectors this gives 3 * 14 = 42 corners, stored latitude by
    // latitude.
    for (int iv = 1; iv < fixture.bands(); ++iv)
        for (int iu = 0; iu < fixture.sectors(); ++iu) {
            FixtureCornerTruth corner;
            corner.lonIndex = iu;
            corner.latIndex = iv;
            const double lon = fixture.meridianLon(iu);
            const double lat = fixture.parallelLat(iv);
            corner.world = fixture.pointAt(lon, lat);
            // The derivative of pointAt by latitude, without the radius. East below is the one by
            // longitude, also divided by cos(lat), so both have length 1.
            const Vec3 north{-std::sin(lat) * std::sin(lon), std::cos(lat), std::sin(lat) * std::cos(lon)};
            const Vec3 east{std::cos(lon), 0.0, std::sin(lon)};
            for (size_t c = 0; c < rig.cameras.size(); ++c) {
                const RigCamera &camera = rig.cameras[c];
                Vec2 pixel;
                std::optional<FixtureCornerView> view;
                if (camera.imageOf(corner.world, &pixel) && !tracer.isBlocked(camera.model.centre(), corner.world, -1))
                    view = FixtureCornerView{pixel, imageDirection(projectors[c], corner.world, north),
                                             imageDirection(projectors[c], corner.world, east)};
                // Added even when empty, so that a position in views is also the camera's index in
                // the rig.
                corner.views.push_back(view);
            }
            truth->fixtureCorners.push_back(std::move(corner));
        }
    // Uses the same cell index and the same rule as the tracer, where the last patch for a cell
    // wins, so the truth agrees with the traced colours.
    std::vector<const FixturePatch *> patchOf(static_cast<size_t>(fixture.sectors()) * fixture.bands(), nullptr);
    for (const FixturePatch &patch : fixture.patches)
        if (patch.lonIndex >= 0 && patch.lonIndex < fixture.sectors() && patch.latIndex >= 0
            && patch.latIndex < fixture.bands())
            patchOf[static_cast<size_t>(patch.lonIndex) * fixture.bands() + patch.latIndex] = &patch;
    // Cells are stored longitude first, unlike the corners above, and are listed whether or not a
    // camera sees them.
    for (int iu = 0; iu < fixture.sectors(); ++iu)
        for (int iv = 0; iv < fixture.bands(); ++iv) {
            FixtureCellTruth cell{iu, iv, FixtureSphere::isBlackCell(iu, iv), std::nullopt};
            if (const FixturePatch *patch = patchOf[static_cast<size_t>(iu) * fixture.bands() + iv])
                cell.patch = *patch;
            truth->fixtureCells.push_back(cell);
        }
}

} // namespace

SceneTruth computeTruth(const Rig &rig, const Scene &scene)
{
    SceneTruth truth;
    // Built once here because its constructor prepares the tables shared by the board and fixture
    // checks.
    const SceneTracer tracer(scene);
    for (size_t i = 0; i < scene.boards.size(); ++i)
        truth.boards.push_back(boardTruth(rig, tracer, scene.boards[i], static_cast<int>(i)));
    if (scene.fixture)
        fixtureTruth(rig, tracer, *scene.fixture, &truth);
    return truth;
}

} // namespace rigrender
