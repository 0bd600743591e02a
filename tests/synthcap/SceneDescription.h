#pragma once

#include "ChartLayout.h"
#include "SensorFormat.h"
#include "SensorModels.h"

#include <cstdint>
#include <string>
#include <vector>

namespace synthcap {

enum class SceneKind {
    Chart24, // 24-patch colour checker, 6 x 4
    Chart140, // 140-patch colour checker, 14 x 10
    Grey24, // 24-step grey chart, 6 x 4
    Flat, // uniform neutral surface (flat field, white or grey target)
    Black, // lens covered: no light at all
    Checker, // black-and-white checkerboard with soft edges (edges for aberration)
};

const char *SceneKindName(SceneKind kind); // "chart24", "chart140", "grey24", "flat", "black", "checker"
bool SceneKindFromName(const std::string &name, SceneKind &kind);

// A checkerboard of squares (pixels) alternating between two neutral
// reflectances, its edges blurred by a Gaussian of blurSigma pixels; a
// square corner lies at the origin (-1: frame centre).
struct CheckerSpec
{
    int square = 32;
    double low = 0.08;
    double high = 0.8;
    double blurSigma = 0.7;
    double originX = -1.0;
    double originY = -1.0;
    bool operator==(const CheckerSpec &o) const
    {
        return square == o.square && low == o.low && high == o.high && blurSigma == o.blurSigma &&
               originX == o.originX && originY == o.originY;
    }
};

// An 8-bit target image of the chart (same size and patch places as the
// RAW): each patch's linear sRGB, clamped to 0..1, through the encoding
// curve. The curve is a table of at least 2 rising values (linear input
// i / (n - 1) gives table[i] / max); empty means the sRGB curve. With
// drivesRaw the image is encoded and decoded first and the decoded patch
// means, linearised again, become the chart's colours, so that image and
// RAW agree up to RAW quantisation.
struct TargetSpec
{
    bool enabled = false;
    std::string format = "bmp"; // "bmp" or "jpg"
    std::vector<double> gamma;
    int quality = 95; // JPEG quality
    bool drivesRaw = false;
    bool operator==(const TargetSpec &o) const
    {
        return enabled == o.enabled && format == o.format && gamma == o.gamma && quality == o.quality &&
               drivesRaw == o.drivesRaw;
    }
};

// How a capture's file name is made when no explicit name is given:
// prefix, then "_<light>" (the light suffix), "_<T>K" (the colour
// temperature, rounded), "_iso<ISO>" and "_<role>" ("bright", "dark",
// "black"; only after the ISO), each when asked for.
struct NameParts
{
    std::string prefix = "capture";
    bool light = false;
    bool cct = false;
    bool iso = false;
    std::string role;
};

// The default sensor: camera RGB = M . XYZ (under the light), G of the D65 white 1.
Mat3 DefaultCameraMatrix();
// The default RGB-IR leakage (no IR-cut filter): R, G, B take in IR, IR takes in some visible light.
Mat4 DefaultIrLeakage();
// Default black level and noise for a sample width.
double DefaultBlackLevel(int bits);
NoiseModel DefaultNoise(int bits);

// Everything one capture is rendered from.
struct SceneSpec
{
    std::string name; // file base name; empty: made from nameParts
    NameParts nameParts;
    SensorFormat format;
    SceneKind kind = SceneKind::Chart24;

    // The light: a light suffix name ("A", "D65", ...) or, with an empty name, cct.
    std::string light = "D65";
    double cct = 0.0;
    Mat3 cameraMatrix = DefaultCameraMatrix();
    // Signal of a perfect white's G under the light, as a fraction of the full scale 2^bits - 1.
    double exposure = 0.8;

    // Chart colours (empty: the chart's own); for a flat scene, its reflectance.
    std::vector<PatchColour> patches;
    double flatReflectance = 0.9;
    // A flat scene given directly as sensor signal (R, G, B, IR before
    // leakage, relative to the perfect white's G), bypassing colorimetry.
    bool useFlatSignal = false;
    Vec4 flatSignal{};
    double surround = 0.05; // reflectance around the chart's patches
    ChartGeometry geometry;
    CheckerSpec checker;
    int quadrature = 4; // Gauss-Legendre points per axis for area integration (1..8)

    int iso = 100;
    std::uint64_t seed = 1; // below 2^53

    GainModel gain;
    BlackModel black;
    NoiseModel noise;
    AberrationModel aberration;
    IrModel ir;
    TargetSpec target;

    SceneSpec();
};

// Sets the sample width and rescales the black level (levels, bowl) and the
// noise curves to it: the same sensor read out with another number of bits.
void ChangeBits(SceneSpec &scene, int bits, bool rescaleBlack = true, bool rescaleNoise = true);

// The file base name of a scene: its name or the one made from its parts.
std::string CaptureName(const SceneSpec &scene);
// Empty when the scene can be rendered, else the reason.
std::string ValidateScene(const SceneSpec &scene);

} // namespace synthcap
