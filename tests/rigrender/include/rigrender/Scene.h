#pragma once

// What the rig sees: planar chessboards, the calibration fixture sphere (black and white
// cells bounded by meridians and parallels, some carrying a colour patch), an environment
// sphere textured from an equirectangular image, and a flat background.
//
// Sphere coordinates: latitude from the rig's equator towards +y, longitude 0 along -z and
// increasing towards +x, so that a point is R (cos lat sin lon, sin lat, -cos lat cos lon).

#include "rigrender/Geometry.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace rigrender {

// Colour in 8-bit display units (0 .. 255), red, green, blue.
struct Rgb
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

struct Chessboard
{
    int cols = 9;           // inner corners across
    int rows = 6;           // inner corners down
    double squareMm = 50.0;
    double marginMm = -1.0; // white margin around the squares; negative: one square
    // Pose in the rig frame: a board point p lies at R(rotationVector) p + translation.
    Vec3 rotationVector;
    Vec3 translation;

    // Corner k (k = 0 .. cols*rows - 1) in the board frame: (k mod cols, k div cols, 0) squares.
    Vec3 boardPoint(int k) const;
    Vec3 worldPoint(int k) const;
    int cornerCount() const { return cols * rows; }
    double margin() const { return marginMm < 0.0 ? squareMm : marginMm; }
    Mat3 rotation() const { return rotationFromVector(rotationVector); }
    // The board's normal on its printed side, pointing away from the side it is seen from.
    Vec3 normal() const;

    // Places the board with its centre at a world point, its printed side turned towards a
    // viewer, then tilted by tiltDeg about an in-plane axis at tiltAxisDeg from the board's
    // x axis, and spun by spinDeg about its normal.
    void placeFacing(Vec3 centre, Vec3 viewer, double tiltDeg, double tiltAxisDeg, double spinDeg);
};

enum class PatchColour : int { Red, Green, Blue, Yellow };
const char *patchColourName(PatchColour colour);

struct FixturePatch
{
    int lonIndex = 0;
    int latIndex = 0;
    PatchColour colour = PatchColour::Red;
    double share = 0.25; // share of the cell's area on the sphere, 0 .. 1
};

struct FixtureSphere
{
    double radiusMm = 1000.0;
    double cellDeg = 4.5;            // cell height; the width is 360 / an even count near it
    double latitudeLimitDeg = 72.0;  // cells cover -limit .. +limit; grey caps beyond
    double longitudeOffsetDeg = 0.0; // longitude of meridian 0
    std::vector<FixturePatch> patches;

    int sectors() const;   // cells around (even)
    int bands() const;     // cells from south to north
    double cellLon() const; // radians
    double cellLat() const; // radians
    double meridianLon(int lonIndex) const;
    double parallelLat(int latIndex) const; // southern border of band latIndex
    Vec3 pointAt(double lon, double lat) const;
    // Base of cell (lonIndex, latIndex): true for black.
    static bool isBlackCell(int lonIndex, int latIndex) { return ((lonIndex + latIndex) & 1) == 0; }

    // Paints a patch on a share of the cells, chosen and coloured by a seeded generator.
    void addRandomPatches(std::uint64_t seed, double cellShare, double patchShare);
};

struct EnvironmentSphere
{
    double radiusMm = 5000.0;
    cv::Mat texture; // 8-bit BGR equirectangular: column = longitude -pi .. pi, row = latitude pi/2 .. -pi/2

    // A labelled grid with colour gradients: hue along longitude, lightness along latitude,
    // lines every 10 degrees and the degree values written in the cells.
    static cv::Mat defaultTexture(int width = 2048);
};

struct Scene
{
    std::vector<Chessboard> boards;
    std::optional<FixtureSphere> fixture;
    std::optional<EnvironmentSphere> environment;
    Rgb background{120.0, 120.0, 120.0};

    static Scene withFixture(double radiusMm = 1000.0);
    // A fixture with colour patches on about a quarter of its cells.
    static Scene withMixedFixture(double radiusMm = 1000.0, std::uint64_t seed = 1, double cellShare = 0.25,
                                  double patchShare = 0.25);
    // The environment sphere with the default texture.
    static Scene withEnvironment(double radiusMm = 5000.0);
};

// Colours of the scene.
namespace colours {
constexpr Rgb kBoardBlack{20.0, 20.0, 20.0};
constexpr Rgb kBoardWhite{235.0, 235.0, 235.0};
constexpr Rgb kBoardBack{140.0, 140.0, 140.0};
constexpr Rgb kFixtureBlack{25.0, 25.0, 25.0};
constexpr Rgb kFixtureWhite{230.0, 230.0, 230.0};
constexpr Rgb kFixtureCap{128.0, 128.0, 128.0};
Rgb patch(PatchColour colour);
} // namespace colours

} // namespace rigrender
