#pragma once

#include "SynthMath.h"

#include <string>

// Standard colorimetry for the synthetic captures: CIE Lab, sRGB, the
// Planckian and daylight loci and Bradford chromatic adaptation.
namespace synthcap {

// The D65 white (Y = 1) against which chart colours are given, and D50.
extern const Vec3 kWhiteD65;
extern const Vec3 kWhiteD50;

// A light source: its name (one of the light suffix names, or empty for a
// light given by its temperature), correlated colour temperature in kelvin
// and chromaticity; White() is its XYZ with Y = 1.
struct Illuminant
{
    std::string name;
    double cct = 6504.0;
    double x = 0.0;
    double y = 0.0;

    Vec3 White() const { return {x / y, 1.0, (1.0 - x - y) / y}; }
    bool operator==(const Illuminant &o) const { return name == o.name && cct == o.cct && x == o.x && y == o.y; }
};

// The named light sources: "H", "A", "D50", "D65", "TL84", "D75", "CWF",
// "U30", "U35", "10K" (the light suffix order). Each stands for its colour
// temperature on the loci; "D65" is exactly the chart white kWhiteD65.
int LightCount();
const char *LightName(int index);
double LightCct(int index);
int LightIndex(const std::string &name); // -1 when unknown

// A light by name, or (empty name) by temperature: Planckian locus below
// 4000 K, CIE daylight locus from 4000 K. False for an unknown name or a
// temperature outside 1000..25000 K.
bool MakeIlluminant(const std::string &name, double cct, Illuminant &out);

// Chromaticity of a black body (Krystek's approximation, 1000..15000 K) and
// of CIE daylight (4000..25000 K).
void PlanckianChromaticity(double cct, double &x, double &y);
void DaylightChromaticity(double cct, double &x, double &y);

// Bradford adaptation from one white to another (both XYZ).
Mat3 BradfordAdaptation(const Vec3 &fromWhite, const Vec3 &toWhite);

Vec3 XyzToLab(const Vec3 &xyz, const Vec3 &white);
Vec3 LabToXyz(const Vec3 &lab, const Vec3 &white);

// Linear sRGB (D65) from XYZ and back.
Vec3 XyzToLinearSrgb(const Vec3 &xyz);
Vec3 LinearSrgbToXyz(const Vec3 &rgb);
const Mat3 &SrgbToXyzMatrix();

} // namespace synthcap
