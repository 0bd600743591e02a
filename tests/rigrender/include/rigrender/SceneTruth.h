#pragma once

// The truth of a rendered scene: where every board corner and fixture corner lies in every
// camera's image, computed with the renderer's own projection.

#include "rigrender/Rig.h"
#include "rigrender/Scene.h"

#include <optional>
#include <vector>

namespace rigrender {

struct BoardTruth
{
    std::vector<Vec3> boardPoints; // board frame, corner order of the detector (row after row)
    std::vector<Vec3> worldPoints;
    // imagePoints[camera][corner]: absent where the corner is outside the camera's valid
    // image, hidden behind another surface, or on the board's back side for that camera.
    std::vector<std::vector<std::optional<Vec2>>> imagePoints;

    bool allVisible(int camera) const;
    int visibleCount(int camera) const;
};

struct FixtureCornerView
{
    Vec2 position;
    Vec2 meridianDirection; // unit image direction of the meridian, towards north (+y)
    Vec2 parallelDirection; // unit image direction of the parallel, towards increasing longitude
};

struct FixtureCornerTruth
{
    int lonIndex = 0; // meridian
    int latIndex = 0; // parallel, 1 .. bands - 1
    Vec3 world;
    std::vector<std::optional<FixtureCornerView>> views; // per camera; absent where hidden
};

struct FixtureCellTruth
{
    int lonIndex = 0;
    int latIndex = 0;
    bool black = false;
    std::optional<FixturePatch> patch;
};

struct SceneTruth
{
    std::vector<BoardTruth> boards;
    std::vector<FixtureCornerTruth> fixtureCorners;
    std::vector<FixtureCellTruth> fixtureCells;
};

SceneTruth computeTruth(const Rig &rig, const Scene &scene);

} // namespace rigrender
