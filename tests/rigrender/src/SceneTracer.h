#pragma once

// Ray queries against a scene: the nearest surface along a ray and its colour.

#include "rigrender/Scene.h"

#include <vector>

namespace rigrender {

struct SurfaceHit
{
    enum class Kind { None, BoardFront, BoardBack, Fixture, Environment };
    Kind kind = Kind::None;
    int index = -1; // board index for the board kinds
    double distance = 0.0;
    Rgb colour;
};

class SceneTracer
{
public:
    explicit SceneTracer(const Scene &scene);

    SurfaceHit trace(Vec3 origin, Vec3 direction) const;
    // Whether a surface other than board skipBoard lies on the segment from origin to
    // target, short of the target.
    bool isBlocked(Vec3 origin, Vec3 target, int skipBoard) const;

    // Colour of the fixture sphere at a point on it.
    Rgb fixtureColour(Vec3 point) const;

private:
    struct BoardFrame
    {
        Mat3 rotation;
        Mat3 inverse;
        Vec3 normal;
        Vec3 translation;
    };

    bool hitBoard(int index, Vec3 origin, Vec3 direction, double *distance, bool *front) const;
    Rgb boardColour(int index, Vec3 point) const;
    Rgb environmentColour(Vec3 point) const;

    // The fixture's cell layout, worked out once.
    struct FixtureLayout
    {
        int sectors = 0;
        int bands = 0;
        double cellLon = 0.0;
        double cellLat = 0.0;
        double latitudeLimit = 0.0;
        double longitudeOffset = 0.0;
    };

    const Scene &scene_;
    std::vector<BoardFrame> frames_;
    FixtureLayout layout_;
    std::vector<int> patchOfCell_; // per cell (lon * bands + lat): patch index or -1
    std::vector<double> patchLatHalf_;
};

} // namespace rigrender
