#pragma once

#include <cstdint>

// Curves computed from parameters instead of drawn: a gamma curve with a linear toe, a cubic
// tone-mapping curve in a logarithmic fixed-point domain, and Gaussian weights and a 9-tap
// Gaussian filter. Their integer widths, shifts, clamps and rounding follow the chip's
// fixed-point hardware. Stateless and reentrant.

// Five control points in thousandths: x[0..4], y[0..4], slope[0..4] and an offset lowered
// from every segment. x[0], x[4] and slope[4] are not read (the knots run from 0 to 1).
struct CubicCurveParams
{
    uint32_t x[5];
    uint32_t y[5];
    uint32_t slope[5];
    uint32_t offset;
};

// Samples of GenerateCubicCurve per output array, and the four arrays in all.
constexpr int CUBIC_CURVE_SAMPLES = 6279;
constexpr int CUBIC_CURVE_OUTPUT_SIZE = 4 * CUBIC_CURVE_SAMPLES;

// Knee and scale of y = slope * x below the knee and y = scale * x^gamma - (scale - 1) above it,
// meeting with equal value and slope. Nothing is written for gamma <= 0. Always 0.
int CalcGammaKneePoint(double *scale, double *knee, double slope, double gamma);

// The curve of CalcGammaKneePoint at x / 4095, scaled to 0..4095 and truncated.
int CalcGammaCurveValue(uint16_t x, double slope, double gamma, double scale, double knee);

// Fills out with four arrays of CUBIC_CURVE_SAMPLES doubles: input and output in the
// logarithmic domain, then both in the linear domain. -1, with out untouched, when the
// fixed-point curve would leave the 20-bit range or working memory is short; else 0.
int GenerateCubicCurve(const CubicCurveParams &params, double *out);

// 2^bits + 1 weights of a Gaussian around mean over the positions 0..256, scaled by gain / 1024.
// bits from 0 to 8; other values write nothing. Sigma 0 counts as 1.
void GenerateGaussWeights(uint64_t *out, int bits, unsigned gain, unsigned sigma, int mean);

// Nine symmetric low-pass taps with 8 fractional bits.
void GenerateGaussFilter(uint64_t *taps, uint8_t sigma);
