/*
 * Converts linear RGB to L*a*b* and back by way of XYZ relative to the white point. The four
 * entries differ in the matrix they pass to two shared loops, RgbToLab and LabToRgb. Both loops
 * stop at the shorter list and skip rows that are short or not finite.
 */
#include "clut_lab.h"

#include "clut_internal.h"

#include <math.h>

namespace {

using Matrix3 = double[3][3];

// White has Y = 1, so y needs no division and has no constant here.
const double kXn = 0.950456;
const double kZn = 1.088754;
// The cube root and the line meet at this threshold: 7.787 * 0.008856 + 16/116 is 0.206893, also
// the cube root of 0.008856. kInverseThreshold is that same point seen from the other side, so
// these values change together.
const double kThreshold = 0.008856;
const double kSlope = 7.787;
const double kOffset = 16.0 / 116.0;
const double kKappa = 903.3;
const double kInverseThreshold = 0.206893;
const double kThird = 1.0 / 3.0;

/* Normalised primary matrices with the D65 white (x 0.3127, y 0.3290), and their inverses. */
const Matrix3 kSrgbToXyz = {
    {0.412390799265959, 0.357584339383878, 0.180480788401834},
    {0.21263900587151, 0.715168678767756, 0.0721923153607337},
    {0.0193308187155918, 0.119194779794626, 0.950532152249661},
};
const Matrix3 k2020ToXyz = {
    {0.636958048301291, 0.144616903586208, 0.168880975164172},
    {0.262700212011267, 0.677998071518871, 0.059301716469862},
    {0, 0.0280726930490875, 1.06098505771079},
};
// Stored inverses of the two matrices above; a change to one side needs the matching change here,
// or a round trip shifts colours.
const Matrix3 kXyzToSrgb = {
    {3.24096994190453, -1.5373831775701, -0.498610760293004},
    {-0.96924363628088, 1.87596750150772, 0.0415550574071756},
    {0.0556300796969936, -0.203976958888977, 1.05697151424288},
};
const Matrix3 kXyzTo2020 = {
    {1.71665118797127, -0.355670783776393, -0.25336628137366},
    {-0.666684351832489, 1.61648123663494, 0.0157685458139111},
    {0.0176398574453109, -0.0427706132578086, 0.942103121235473},
};

// The line also takes values below 0, for which pow with exponent 1/3 would give NaN.
double LabF(double t)
{
    return t > kThreshold ? pow(t, kThird) : kSlope * t + kOffset;
}

double LabFInverse(double f)
{
    return f > kInverseThreshold ? pow(f, 3.0) : (f - kOffset) / kSlope;
}

void Multiply(const Matrix3 &m, const double in[3], double out[3])
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2];
}

void RgbToLab(clut_colors &out, const clut_colors &rgb, const Matrix3 &toXyz)
{
    for (size_t i = 0; i < rgb.size() && i < out.size(); ++i) {
        if (rgb[i].size() < 3 || out[i].size() < 3 || !clut_detail::FiniteColour(rgb[i]))
            continue;
        double xyz[3];
        Multiply(toXyz, rgb[i].data(), xyz);
        const double x = xyz[0] / kXn;
        const double y = xyz[1];
        const double z = xyz[2] / kZn;
        const double fy = LabF(y);
        // L* has the same two branches as LabF: y = 0.18 gives about 49.5, while y = 0.005 gives
        // 903.3 * 0.005, about 4.5.
        const double lab[3] = {y > kThreshold ? 116.0 * pow(y, kThird) - 16.0 : kKappa * y, 500.0 * (LabF(x) - fy),
                               200.0 * (fy - LabF(z))};
        clut_detail::StoreFinite(out[i], lab);
    }
}

void LabToRgb(clut_colors &out, const clut_colors &lab, const Matrix3 &fromXyz)
{
    for (size_t i = 0; i < lab.size() && i < out.size(); ++i) {
        if (lab[i].size() < 3 || out[i].size() < 3 || !clut_detail::FiniteColour(lab[i]))
            continue;
        const double L = lab[i][0];
        // Tries the cube branch first and keeps it if the result lies above the threshold. L = 50
        // gives c = 0.184 and stays; L = 5 gives 0.0059, so y becomes 5 / 903.3 = 0.005535 and fy
        // 0.181.
        const double c = pow((L + 16.0) / 116.0, 3.0);
        double xyz[3];
        double fy;
        if (c > kThreshold) {
            xyz[1] = c;
            fy = pow(c, kThird);
        } else {
            xyz[1] = L / kKappa;
            fy = kSlope * xyz[1] + kOffset;
        }
        // Solves a = 500 (fx - fy) and b = 200 (fy - fz) for fx and fz, hence the plus here and
        // the minus for z.
        xyz[0] = LabFInverse(lab[i][1] / 500.0 + fy) * kXn;
        xyz[2] = LabFInverse(fy - lab[i][2] / 200.0) * kZn;
        double rgb[3];
        Multiply(fromXyz, xyz, rgb);
        for (double &component : rgb)
            component = clut_detail::Clamp01(component);
        clut_detail::StoreFinite(out[i], rgb);
    }
}

} // namespace

void clut_rgb2lab_2020(clut_colors &out, clut_colors rgb)
{
    RgbToLab(out, rgb, k2020ToXyz);
}

void clut_rgb2lab_srgb(clut_colors &out, clut_colors rgb)
{
    RgbToLab(out, rgb, kSrgbToXyz);
}

void clut_lab2rgb_2020(clut_colors &out, clut_colors lab)
{
    LabToRgb(out, lab, kXyzTo2020);
}

void clut_lab2rgb_srgb(clut_colors &out, clut_colors lab)
{
    LabToRgb(out, lab, kXyzToSrgb);
}
