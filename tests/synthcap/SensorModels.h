#pragma once

#include "SynthMath.h"

#include <cmath>
#include <string>
#include <vector>

// The sensor effects of a synthetic capture. Each model is both the
// renderer's input and part of the truth: its functions give the exact
// value that was applied.
//
// Positions are continuous frame coordinates: sample (x, y) covers
// [x, x + 1) x [y, y + 1), its centre is (x + 0.5, y + 0.5). A centre given
// as -1 stands for the frame centre (width / 2, height / 2). Normalised
// radii are distances divided by half the frame diagonal unless a model
// names another norm.
namespace synthcap {

// Half the frame diagonal, the default radius norm.
double HalfDiagonal(int width, int height);

// One channel's radial surface: g(rho) = 1 + c0 rho^2 + c1 rho^4 + c2 rho^6 + ...
struct RadialSurface
{
    double cx = -1.0;
    double cy = -1.0;
    std::vector<double> coeffs;
    bool operator==(const RadialSurface &o) const { return cx == o.cx && cy == o.cy && coeffs == o.coeffs; }
};

// Per-channel gain surfaces (vignetting and colour shading) that multiply
// the light reaching each sample.
struct GainModel
{
    enum class Kind { None, Radial, Map };
    Kind kind = Kind::None;
    double radiusNorm = 0.0; // 0: half the frame diagonal
    RadialSurface radial[4]; // per channel
    // Node maps per channel, mapRows x mapCols values row by row; node (i, j)
    // lies at (j * width / (mapCols - 1), i * height / (mapRows - 1)),
    // bilinear in between.
    int mapCols = 0;
    int mapRows = 0;
    std::vector<double> map[4];

    // Gain of a channel at a continuous position.
    double At(int channel, double x, double y, int width, int height) const;
    // Gain applied to sample (x, y) (taken at its centre).
    double AtSample(int channel, int x, int y, int width, int height) const
    {
        return At(channel, x + 0.5, y + 0.5, width, height);
    }
    std::string Validate() const;
    bool operator==(const GainModel &o) const;
};

// Black level: a level per channel, a smooth bowl (bowl DN more at
// normalised radius 1, growing with rho^2) and a band of optical-black rows
// at the top of the frame with levels of their own (no light reaches them).
struct BlackModel
{
    Vec4 levels{};
    double bowl = 0.0;
    double bowlCx = -1.0;
    double bowlCy = -1.0;
    int obRows = 0;
    Vec4 obLevels{};

    double At(int channel, int x, int y, int width, int height) const;
    bool IsOpticalBlack(int y) const { return y < obRows; }
    std::string Validate(int width, int height, int maxCode) const;
    bool operator==(const BlackModel &o) const;
};

// Photon-transfer curve of one gain group: k(ISO) = kSlope ISO + kIntercept,
// b(ISO) = bQuadratic ISO^2 + bLinear ISO + bConstant, both in file units.
struct NoiseCurve
{
    double kSlope = 0.0;
    double kIntercept = 0.0;
    double bQuadratic = 0.0;
    double bLinear = 0.0;
    double bConstant = 0.0;

    double K(int iso) const { return kSlope * iso + kIntercept; }
    double B(int iso) const { return bQuadratic * double(iso) * iso + bLinear * iso + bConstant; }
    bool operator==(const NoiseCurve &o) const;
};

// Poisson-Gaussian noise: a signal of mu DN above black becomes
// k Poisson(mu / k) + Normal(0, b), so that its variance is k mu + b; the
// rounding to whole codes adds 1/12. With a DCG switch ISO above 0, ISOs from
// that switch on use the high curve.
struct NoiseModel
{
    static constexpr double kQuantisationVariance = 1.0 / 12.0;

    bool enabled = true;
    NoiseCurve low;
    NoiseCurve high;
    int dcgIso = 0;

    const NoiseCurve &CurveFor(int iso) const { return dcgIso > 0 && iso >= dcgIso ? high : low; }
    double K(int iso) const { return CurveFor(iso).K(iso); }
    double B(int iso) const { return CurveFor(iso).B(iso); }
    // Variance of a rendered sample with mu DN above black, rounding included.
    double Variance(double mu, int iso) const
    {
        return (enabled ? K(iso) * mu + B(iso) : 0.0) + kQuantisationVariance;
    }
    std::string Validate(int iso) const;
    bool operator==(const NoiseModel &o) const;
};

// A sensor described by its physics, read out at `bits`: at ISO 100 its full scale 2^bits - 1
// holds fullWell electrons, so that the gain k = (2^bits - 1) / fullWell DN per electron rises
// in proportion to the ISO (shot noise k Poisson(mu / k)); a read noise of readNoise electrons
// before the gain and adcNoise DN after it. With dcgIso above 0 the pixel switches to its high
// conversion gain from that ISO on: dcgRatio times the low one, which divides the read noise in
// electrons by dcgRatio at the same k per ISO.
struct PhotonSensor
{
    int bits = 12;
    double fullWell = 10000.0;
    double readNoise = 3.0;
    double adcNoise = 0.5;
    int dcgIso = 0;
    double dcgRatio = 1.0;

    // The noise curves of this sensor: k(ISO) = kSlope ISO, b(ISO) = (read noise x k)^2 + adcNoise^2.
    NoiseModel Noise() const;
    // The standard deviation of the read noise in DN at an ISO (rounding not included).
    double ReadSigma(int iso) const { return std::sqrt(Noise().B(iso)); }

    // The tests' sensor: 10000 electrons at full scale, 2 DN after the gain at 12 bits (scaled
    // above 12 bits), a read noise before it that gives `sigma` DN at ISO `iso`; with a DCG ISO,
    // a high conversion gain four times the low one.
    static PhotonSensor WithReadSigma(int bits, int iso, double sigma, int dcgIso = 0);
};

// Read noise alone (no shot noise): every sample is its level plus normal noise of `sigma` DN.
NoiseModel ReadNoiseOnly(double sigma);

// The distance, in standard deviations, from a level to a clipping code beyond which `share` of
// normal noise about the level falls (the inverse of the normal tail; share in (0, 0.5]).
double NormalTailDistance(double share);

// The nearest normal noise on both sides of a cut at 5 % of the samples at a clipping code, at 0
// and at white: a level with 4 % of the noise beyond the code (taken) and one with 6 % (refused).
struct ClipCutCase
{
    const char *name;
    double share; // of normal noise about the level beyond the clipping code
    bool taken;
    bool atWhite;
};
const std::vector<ClipCutCase> &ClipCutCases();

// Lateral chromatic aberration: a scene point at distance r (pixels) from
// the centre is imaged in R at r + dR(r) and in B at r + dB(r) along the same
// ray, in G (and IR) at r. d(r) = c0 (r/n) + c1 (r/n)^2 + c2 (r/n)^3 ... pixels,
// n = radiusNorm (0: half the frame diagonal).
struct AberrationModel
{
    bool enabled = false;
    double cx = -1.0;
    double cy = -1.0;
    double radiusNorm = 0.0;
    std::vector<double> red;
    std::vector<double> blue;

    // Displacement of colour 0 (R) or 2 (B); 0 for the others.
    double Displacement(int colour, double r, int width, int height) const;
    double DisplacementR(double r, int width, int height) const { return Displacement(0, r, width, height); }
    double DisplacementB(double r, int width, int height) const { return Displacement(2, r, width, height); }
    double CentreX(int width) const { return cx < 0 ? width * 0.5 : cx; }
    double CentreY(int height) const { return cy < 0 ? height * 0.5 : cy; }
    // Scene position seen by colour `colour` at image position (x, y).
    void SourcePosition(int colour, double x, double y, int width, int height, double &sx, double &sy) const;
    std::string Validate(int width, int height) const;
    bool operator==(const AberrationModel &o) const;
};

// Spectral leakage: sensor channel (R, G, B, IR) = leakage . scene (R, G, B,
// IR). With the IR-cut filter in place the scene's IR part is 0. `level` is
// the light's infrared relative to the visible white.
struct IrModel
{
    Mat4 leakage = Identity4(); // rows sensor R, G, B, IR; columns scene R, G, B, IR
    bool irCut = true;
    double level = 0.5;
    bool operator==(const IrModel &o) const { return leakage == o.leakage && irCut == o.irCut && level == o.level; }
};

} // namespace synthcap
