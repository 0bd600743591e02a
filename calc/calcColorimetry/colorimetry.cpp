/*
 * Converts colours between sRGB and L*a*b* and computes the CIEDE2000 difference of two Lab
 * colours. rgb2lab undoes the sRGB curve, goes to XYZ through a matrix and applies the Lab curve;
 * lab2rgb takes the same steps backwards and clamps the result. The difference works on Lab values
 * alone. The functions share constants but no changing state, and each one checks its pointers and
 * ranges before it computes, so refused input leaves the outputs as they were.
 */
#include "colorimetry.h"

#include <math.h>

namespace {

/* Constants are single-precision values, the arithmetic is double. */
constexpr double F(float v)
{
    return static_cast<double>(v);
}

// X and Z of the white point. Its Y is 1, which is why y is not divided in rgb2lab.
const double kXn = F(0.950456f);
const double kZn = F(1.088754f);
// These two join the curved and the straight part of the Lab curve. Their product is about 8, the
// L* at which lab2rgb changes branch.
const double kEpsilon = F(0.008856f);
const double kKappa = F(903.3f);
const double kCubeRoot = F(1.0f / 3.0f);
const double kInvGamma = F(1.0f / 2.4f);
const double kPi = 3.141592653589793;
// 25 to the seventh power, which a double holds exactly.
const double kPow25_7 = 6103515625.0;

const double kToXyz[3][3] = {
    {F(0.4124564f), F(0.3575761f), F(0.1804375f)},
    {F(0.2126729f), F(0.7151522f), F(0.0721750f)},
    {F(0.0193339f), F(0.1191920f), F(0.9503041f)},
};
const double kToRgb[3][3] = {
    {F(3.2404542f), F(-1.5371385f), F(-0.4985314f)},
    {F(-0.9692660f), F(1.8760108f), F(0.0415560f)},
    {F(0.0556434f), F(-0.2040259f), F(1.0572252f)},
};

double Linearise(double c)
{
    if (c <= F(0.04045f))
        return c / F(12.92f);
    return pow((c + F(0.055f)) / F(1.055f), F(2.4f));
}

// Linear values below 0, which colours outside sRGB produce, take the straight branch. pow would
// return NaN for them, and Clamp01 would pass that on.
double Encode(double c)
{
    if (c <= F(0.0031308f))
        return F(12.92f) * c;
    return F(1.055f) * pow(c, kInvGamma) - F(0.055f);
}

double LabF(double t)
{
    if (t > kEpsilon)
        return pow(t, kCubeRoot);
    return (kKappa * t + 16.0) / 116.0;
}

// The limit applies to the cube, not to f. For f = 0.2 the cube is 0.008, below the limit, so the
// result is (23.2 - 16) / 903.3, about 0.00797.
double LabFInverse(double f)
{
    const double cube = f * f * f;
    if (cube > kEpsilon)
        return cube;
    return (116.0 * f - 16.0) / kKappa;
}

double Clamp01(double v)
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

bool Within(double v, double lo, double hi)
{
    return v >= lo && v <= hi; /* false for NaN */
}



/* No surface colour lies farther from grey than this in a* or b*. */
const double kChromaReach = 500.0;

/* L* from black to white, a* and b* within the reach of surface colours. */
bool LabInRange(double L, double a, double b)
{
    return Within(L, 0.0, 100.0) && Within(a, -kChromaReach, kChromaReach) && Within(b, -kChromaReach, kChromaReach);
}

double Radians(double degrees)
{
    return degrees * kPi / 180.0;
}

double Pow7(double v)
{
    const double v2 = v * v;
    return v2 * v2 * v2 * v;
}

// Brings the angle from -180 ... 180 to a hue counted from 0: -90 becomes -90 + 360 = 270. Grey,
// with a and b both 0, gets hue 0.
double HueDegrees(double b, double a)
{
    const double h = atan2(b, a) * 180.0 / kPi;
    return h - 360.0 * floor(h / 360.0);
}

} // namespace

extern "C" {

void rgb2lab(double R, double G, double B, double *L, double *a, double *b)
{
    if (L == nullptr || a == nullptr || b == nullptr || !Within(R, 0.0, 1.0) || !Within(G, 0.0, 1.0) ||
        !Within(B, 0.0, 1.0))
        return;
    const double r = Linearise(R);
    const double g = Linearise(G);
    const double bl = Linearise(B);
    const double x = (kToXyz[0][0] * r + kToXyz[0][1] * g + kToXyz[0][2] * bl) / kXn;
    const double y = kToXyz[1][0] * r + kToXyz[1][1] * g + kToXyz[1][2] * bl;
    const double z = (kToXyz[2][0] * r + kToXyz[2][1] * g + kToXyz[2][2] * bl) / kZn;
    const double fx = LabF(x);
    const double fy = LabF(y);
    const double fz = LabF(z);
    *L = 116.0 * fy - 16.0;
    *a = 500.0 * (fx - fy);
    *b = 200.0 * (fy - fz);
}

void lab2rgb(double L, double a, double b, double *R, double *G, double *B)
{
    if (R == nullptr || G == nullptr || B == nullptr || !LabInRange(L, a, b))
        return;
    const double fy = (L + 16.0) / 116.0;
    const double fx = fy + a / 500.0;
    const double fz = fy - b / 200.0;
    const double xr = LabFInverse(fx);
    // Decided on L itself: L = 5 lies on the straight part and gives 5 / 903.3, about 0.0055.
    const double yr = L > kKappa * kEpsilon ? fy * fy * fy : L / kKappa;
    const double zr = LabFInverse(fz);
    const double X = kXn * xr;
    const double Y = yr;
    const double Z = kZn * zr;
    const double lin[3] = {
        kToRgb[0][0] * X + kToRgb[0][1] * Y + kToRgb[0][2] * Z,
        kToRgb[1][0] * X + kToRgb[1][1] * Y + kToRgb[1][2] * Z,
        kToRgb[2][0] * X + kToRgb[2][1] * Y + kToRgb[2][2] * Z,
    };
    *R = Clamp01(Encode(lin[0]));
    *G = Clamp01(Encode(lin[1]));
    *B = Clamp01(Encode(lin[2]));
}

void cie2000_uncorr(double L1, double a1, double b1, double L2, double a2, double b2, double *dE_CH, double *dE00)
{
    if (dE_CH == nullptr || dE00 == nullptr || !LabInRange(L1, a1, b1) || !LabInRange(L2, a2, b2))
        return;
    const double C1 = sqrt(a1 * a1 + b1 * b1);
    const double C2 = sqrt(a2 * a2 + b2 * b2);
    const double Cbar = (C1 + C2) / 2.0;
    const double Cbar7 = Pow7(Cbar);
    // Stretches a* for colours near grey. G is 0.5 at chroma 0, about 0.146 at a mean chroma of 25
    // and close to 0 for strong colours.
    const double G = 0.5 * (1.0 - sqrt(Cbar7 / (Cbar7 + kPow25_7)));
    const double a1p = (1.0 + G) * a1;
    const double a2p = (1.0 + G) * a2;
    const double C1p = sqrt(a1p * a1p + b1 * b1);
    const double C2p = sqrt(a2p * a2p + b2 * b2);
    const double h1p = HueDegrees(b1, a1p);
    const double h2p = HueDegrees(b2, a2p);

    const double Cbarp = (C1p + C2p) / 2.0;
    const double dh = h2p - h1p;
    double Hbarp;
    double dhp;
    // Takes the shorter way round the hue circle. For hues 350 and 10, dh is -340; the else branch
    // gives a mean of 720 / 2 = 360 and a difference of 20.
    if (fabs(dh) <= 180.0) {
        Hbarp = (h1p + h2p) / 2.0;
        dhp = dh;
    } else {
        Hbarp = (h1p + h2p + 360.0) / 2.0;
        dhp = h1p > h2p ? dh + 360.0 : dh - 360.0;
    }
    // Is 0 as soon as one colour is grey, so the arbitrary hue of a grey adds nothing.
    const double dHp = 2.0 * sqrt(C1p * C2p) * sin(Radians(dhp / 2.0));
    const double dLp = L2 - L1;
    const double dCp = C2p - C1p;

    const double T = 1.0 - F(0.17f) * cos(Radians(Hbarp - 30.0)) + F(0.24f) * cos(Radians(2.0 * Hbarp))
                     + F(0.32f) * cos(Radians(3.0 * Hbarp + 6.0)) - F(0.20f) * cos(Radians(4.0 * Hbarp - 63.0));
    const double Lbar = (L1 + L2) / 2.0;
    const double Lm50 = (Lbar - 50.0) * (Lbar - 50.0);
    const double SL = 1.0 + F(0.015f) * Lm50 / sqrt(20.0 + Lm50);
    const double SC = 1.0 + F(0.045f) * Cbarp;
    const double SH = 1.0 + F(0.015f) * Cbarp * T;
    const double Cbarp7 = Pow7(Cbarp);
    const double hueTerm = (Hbarp - 275.0) / 25.0;
    // The rotation is strongest at a mean hue of 275, with an angle of 60 degrees, and fades on
    // both sides: at 300 it is 60 / e, about 22 degrees.
    const double RT = -2.0 * sqrt(Cbarp7 / (Cbarp7 + kPow25_7)) * sin(Radians(60.0 * exp(-hueTerm * hueTerm)));

    const double l = dLp / SL;
    const double c = dCp / SC;
    const double h = dHp / SH;
    // RT stays between -1.74 and 0, so the mixed term can't outweigh the two squares and, rounding
    // aside, the square root gets no negative value.
    const double chroma = c * c + h * h + RT * c * h;
    const double total = sqrt(l * l + chroma);
    const double chromaOnly = sqrt(chroma);
    if (!isfinite(total) || !isfinite(chromaOnly))
        return; /* components too large for the formula */
    *dE00 = total;
    *dE_CH = chromaOnly;
}

} // extern "C"
