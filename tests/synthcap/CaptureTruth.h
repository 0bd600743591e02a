#pragma once

#include "Colorimetry.h"
#include "SceneDescription.h"

#include <string>
#include <vector>

namespace synthcap {

// What is known about one chart patch (or, for a flat scene, the central
// quarter of the frame) of a rendered capture.
struct PatchTruth
{
    int index = 0;
    Rect rect; // inner part: the rectangle to measure (0-based, inclusive)
    Rect patch; // the whole patch as rendered
    Vec3 xyzD65{}; // colour under the chart white (D65, Y of the white 1)
    Vec3 xyzLight{}; // the same adapted to the light (Bradford)
    Vec3 labD50{};
    Vec3 labD65{};
    Vec3 srgbLinear{}; // linear sRGB of xyzD65 (may leave 0..1 for colours outside sRGB)
    double ir = 0.0; // infrared reflectance
    Vec4 scene{}; // light reaching the sensor in DN: R, G, B, IR before leakage and gain (IR 0 behind an IR-cut filter)
    Vec4 means{}; // per channel: mean sample before noise (black included, clipped to the code range)
    bool clipped = false; // a sample of the inner part left the code range before noise, or a colour was negative
    Vec3 target8{}; // decoded target image mean R, G, B (0..255) over rect, when a target was written

    bool operator==(const PatchTruth &o) const;
};

// The light's perfect white (reflectance 1) as the sensor sees it.
struct WhiteTruth
{
    Vec3 xyz{}; // the light's white, Y = 1
    Vec3 sensor{}; // camera RGB = M . xyz
    double rg = 0.0; // R / G
    double bg = 0.0; // B / G
    double gainR = 0.0; // G / R
    double gainB = 0.0; // G / B
    double signalG = 0.0; // DN of its G signal above black (exposure x full scale)
    bool operator==(const WhiteTruth &o) const;
};

// The truth of one rendered capture, written beside it as "<name>.truth.json".
struct CaptureTruth
{
    std::string name;
    std::string kind; // SceneKindName
    std::string rawFile; // file names of the capture's files (set when written)
    std::string roiFile;
    std::string targetFile;
    SensorFormat format;
    int iso = 100;
    std::uint64_t seed = 1;

    Illuminant light;
    double exposure = 0.0;
    double fullScale = 0.0; // 2^bits - 1
    double signalScale = 0.0; // DN per unit of camera RGB: signal = signalScale . M . xyzLight
    Mat3 cameraMatrix{};
    Mat3 adaptation{}; // Bradford from the D65 chart white to the light's white

    int chartCols = 0;
    int chartRows = 0;
    std::vector<PatchTruth> patches;
    WhiteTruth white;
    // Ideal colour matrix, rows summing to 1: linear sRGB = ccm . (gains x
    // (mean - black)) / white.signalG, gains (gainR, 1, gainB). It leaves out
    // the gain surface (exact where the surface is 1).
    Mat3 ccm{};

    GainModel gain;
    BlackModel black;
    NoiseModel noise;
    AberrationModel aberration;
    IrModel ir;
    CheckerSpec checker;
    TargetSpec target; // with the encoding table written out (1025 values for the default curve)

    // The truth functions, evaluated on this capture's geometry.
    int Channel(int x, int y) const { return format.Channel(x, y); }
    double GainAt(int channel, int x, int y) const;
    double BlackAt(int channel, int x, int y) const;
    double K() const { return noise.enabled ? noise.K(iso) : 0.0; }
    double B() const { return noise.enabled ? noise.B(iso) : 0.0; }
    // Variance of a sample mu DN above black, the 1/12 of rounding included.
    double Variance(double mu) const { return noise.Variance(mu, iso); }
    double DisplacementR(double r) const { return aberration.DisplacementR(r, format.width, format.height); }
    double DisplacementB(double r) const { return aberration.DisplacementB(r, format.width, format.height); }
    // Mean black level of a channel over the active rows (bowl included).
    double MeanActiveBlack(int channel) const;

    bool operator==(const CaptureTruth &o) const;
};

} // namespace synthcap
