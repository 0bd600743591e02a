/*
 * Converts between XYZ, Lab and linear sRGB, and turns a light's name or temperature into a
 * chromaticity. MakeIlluminant looks a name up in the light table, then picks a locus formula by
 * temperature; the XYZ white of its result can feed BradfordAdaptation or the Lab conversions.
 * Vectors and matrices are plain values, and the tables are constant, so calls do not depend on
 * one another.
 */
#include "Colorimetry.h"

#include <cmath>

namespace synthcap {

const Vec3 kWhiteD65 = {0.950456, 1.0, 1.088754};
const Vec3 kWhiteD50 = {0.96422, 1.0, 0.82521};

namespace {

struct NamedLight
{
    const char *name;
    double cct;
};

// The position in this table is the index that LightIndex returns and LightName and LightCct
// accept, so reordering it changes those indices. The length 10 is repeated in these functions and
// in LightCount.
const NamedLight kLights[10] = {{"H", 2300}, {"A", 2856},   {"D50", 5003}, {"D65", 6504}, {"TL84", 4000},
                                {"D75", 7504}, {"CWF", 4150}, {"U30", 3000}, {"U35", 3500}, {"10K", 10000}};

const Mat3 kBradford = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};

const Mat3 kSrgbToXyz = {0.4124564, 0.3575761, 0.1804375, 0.2126729, 0.7151522,
                         0.0721750, 0.0193339, 0.1191920, 0.9503041};

// The straight line replaces the cube root near zero, where its slope would grow without bound.
// Both pieces meet at t = (6/29)^3, about 0.00886, with the value 6/29, which is why LabFInverse
// switches at f = 6/29.
double LabF(double t)
{
    const double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3.0 * d * d) + 4.0 / 29.0;
}

double LabFInverse(double f)
{
    const double d = 6.0 / 29.0;
    return f > d ? f * f * f : 3.0 * d * d * (f - 4.0 / 29.0);
}

} // namespace

int LightCount() { return 10; }

const char *LightName(int index) { return index >= 0 && index < 10 ? kLights[index].name : ""; }

double LightCct(int index) { return index >= 0 && index < 10 ? kLights[index].cct : 0.0; }

int LightIndex(const std::string &name)
{
    for (int i = 0; i < 10; ++i)
        if (name == kLights[i].name)
            return i;
    return -1;
}

void PlanckianChromaticity(double t, double &x, double &y)
{
    const double u = (0.860117757 + 1.54118254e-4 * t + 1.28641212e-7 * t * t) /
                     (1.0 + 8.42420235e-4 * t + 7.08145163e-7 * t * t);
    const double v = (0.317398726 + 4.22806245e-5 * t + 4.20481691e-8 * t * t) /
                     (1.0 - 2.89741816e-5 * t + 1.61456053e-7 * t * t);
    // Converts the u, v of the CIE 1960 diagram, in which the fit is expressed, to x, y.
    const double d = 2.0 * u - 8.0 * v + 4.0;
    x = 3.0 * u / d;
    y = 2.0 * v / d;
}

void DaylightChromaticity(double t, double &x, double &y)
{
    if (t <= 7000.0)
        x = 0.244063 + 0.09911e3 / t + 2.9678e6 / (t * t) - 4.6070e9 / (t * t * t);
    else
        x = 0.237040 + 0.24748e3 / t + 1.9018e6 / (t * t) - 2.0064e9 / (t * t * t);
    y = -3.0 * x * x + 2.870 * x - 0.275;
}

// A known name overrides the cct argument: "D50" with 9999 still yields 5003 K. The result is
// assigned at the end, so out is unchanged on failure.
bool MakeIlluminant(const std::string &name, double cct, Illuminant &out)
{
    Illuminant light;
    if (!name.empty()) {
        const int index = LightIndex(name);
        if (index < 0)
            return false;
        light.name = name;
        cct = kLights[index].cct;
    }
    // Written as a negated range test so that NaN is refused as well.
    if (!(cct >= 1000.0 && cct <= 25000.0))
        return false;
    light.cct = cct;
    // Taken from the white itself rather than the daylight formula, so White() gives back
    // kWhiteD65 up to rounding and BradfordAdaptation between the two returns the identity. An
    // unnamed 6504 K light goes through the formula and differs slightly.
    if (light.name == "D65") {
        const double sum = kWhiteD65[0] + kWhiteD65[1] + kWhiteD65[2];
        light.x = kWhiteD65[0] / sum;
        light.y = kWhiteD65[1] / sum;
    } else if (cct < 4000.0) {
        PlanckianChromaticity(cct, light.x, light.y);
    } else {
        DaylightChromaticity(cct, light.x, light.y);
    }
    out = light;
    return true;
}

Mat3 BradfordAdaptation(const Vec3 &fromWhite, const Vec3 &toWhite)
{
    // The same white (up to rounding of its chromaticity) needs no adaptation.
    if (std::fabs(fromWhite[0] - toWhite[0]) < 1e-12 && std::fabs(fromWhite[1] - toWhite[1]) < 1e-12 &&
        std::fabs(fromWhite[2] - toWhite[2]) < 1e-12)
        return Identity3();
    const Vec3 from = Mul(kBradford, fromWhite);
    const Vec3 to = Mul(kBradford, toWhite);
    // Each response is scaled by its own ratio, so fromWhite lands on toWhite. This needs non-zero
    // responses for fromWhite.
    const Mat3 scale = Diagonal3({to[0] / from[0], to[1] / from[1], to[2] / from[2]});
    return Mul(Inverse(kBradford), Mul(scale, kBradford));
}

Vec3 XyzToLab(const Vec3 &xyz, const Vec3 &white)
{
    const double fx = LabF(xyz[0] / white[0]);
    const double fy = LabF(xyz[1] / white[1]);
    const double fz = LabF(xyz[2] / white[2]);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

Vec3 LabToXyz(const Vec3 &lab, const Vec3 &white)
{
    const double fy = (lab[0] + 16.0) / 116.0;
    const double fx = fy + lab[1] / 500.0;
    const double fz = fy - lab[2] / 200.0;
    return {white[0] * LabFInverse(fx), white[1] * LabFInverse(fy), white[2] * LabFInverse(fz)};
}

const Mat3 &SrgbToXyzMatrix() { return kSrgbToXyz; }

Vec3 XyzToLinearSrgb(const Vec3 &xyz)
{
    // Inverted once, on the first call. The result is not clamped: values below 0 or above 1 mark
    // colours outside the gamut, which GeneratedChart140 relies on.
    static const Mat3 inverse = Inverse(kSrgbToXyz);
    return Mul(inverse, xyz);
}

Vec3 LinearSrgbToXyz(const Vec3 &rgb) { return Mul(kSrgbToXyz, rgb); }

} // namespace synthcap
