/*
 * Computes gamma, tone-mapping and Gaussian tables from parameters with the integer steps of the
 * chip. For the tone curve, GenerateCubicCurve fits four cubic segments in floating point,
 * quantises them into one CubicRecord, checks every segment at its midpoint and then samples the
 * record, so the result shows the quantised curve and not the ideal one. The gamma pair works in
 * two calls: CalcGammaKneePoint finds knee and scale, which CalcGammaCurveValue takes for each
 * sample. GenerateGaussFilter normalises nine weights taken from GenerateGaussWeights.
 */
#include "curves/TbxCurveGenerators.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <memory>

namespace {

// 1024 * exp(-(k / 75.5)^2 / 2), k = 0..256, as the hardware holds it.
constexpr int GAUSS_TABLE[257] = {
    1024, 1024, 1024, 1023, 1023, 1022, 1021, 1020, 1018, 1017, 1015, 1013, 1011, 1009, 1007, 1004,
    1001, 998,  995,  992,  989,  985,  982,  978,  974,  969,  965,  961,  956,  951,  946,  941,
    936,  931,  925,  920,  914,  908,  902,  896,  890,  884,  878,  871,  864,  858,  851,  844,
    837,  830,  823,  816,  808,  801,  793,  786,  778,  771,  763,  755,  747,  739,  731,  724,
    716,  708,  699,  691,  683,  675,  667,  659,  651,  642,  634,  626,  618,  609,  601,  593,
    585,  577,  569,  560,  552,  544,  536,  528,  520,  512,  504,  496,  488,  480,  473,  465,
    457,  449,  442,  434,  427,  419,  412,  405,  397,  390,  383,  376,  369,  362,  355,  348,
    342,  335,  328,  322,  315,  309,  303,  297,  290,  284,  278,  272,  267,  261,  255,  250,
    244,  239,  233,  228,  223,  218,  213,  208,  203,  198,  193,  189,  184,  180,  175,  171,
    167,  163,  159,  155,  151,  147,  143,  139,  136,  132,  129,  125,  122,  118,  115,  112,
    109,  106,  103,  100,  97,   95,   92,   89,   87,   84,   82,   79,   77,   75,   72,   70,
    68,   66,   64,   62,   60,   58,   56,   55,   53,   51,   50,   48,   46,   45,   43,   42,
    41,   39,   38,   37,   36,   34,   33,   32,   31,   30,   29,   28,   27,   26,   25,   24,
    23,   22,   22,   21,   20,   19,   19,   18,   17,   17,   16,   15,   15,   14,   14,   13,
    13,   12,   12,   11,   11,   10,   10,   10,   9,    9,    8,    8,    8,    8,    7,    7,
    7,    6,    6,    6,    6,    5,    5,    5,    5,    5,    4,    4,    4,    4,    4,    3,
    3,
};

// Full scale of the 20-bit logarithmic domain.
constexpr double FULL_SCALE = 1048575.0;
constexpr int SEGMENTS = 4;
constexpr int COEFFICIENTS = 4;

// Quantisation of one coefficient: scale exponent, width, shift range and extra bits.
struct Quantiser
{
    // The coefficient is multiplied by 2^exponent, then by up to 2^extraBits more, and is stored
    // as a signed number of width bits plus sign. The shift says how many of the extra bits were
    // given up, from 0 to shiftRange.
    int exponent;
    int width;
    int shiftRange;
    int extraBits;
};

// Exponents and extra bits are tied to the constants 18, 17 and 22 in SegmentFits and Evaluate:
// there, each product is shifted down to the scale of the next coefficient. Change them together.
constexpr Quantiser QUANTISERS[COEFFICIENTS] = {
    {55, 15, 15, 2}, // a3
    {37, 20, 15, 2}, // a2
    {17, 21, 15, 5}, // a1
    {-1, 25, 0, 0},  // a0
};

// The fixed-point curve the hardware evaluates.
struct CubicRecord
{
    // Knots are held in units of 16 on the 20-bit axis: 0.5 becomes 32768, which Evaluate compares
    // as 16 * 32768 = 524288.
    uint16_t knots[3];
    int32_t coefficients[SEGMENTS][COEFFICIENTS];
    // Three shifts for a3, a2 and a1; a0 has a shift range of 0 and needs none.
    uint8_t shifts[SEGMENTS][3];
};

struct Segment
{
    double c[4] = {0, 0, 0, 0}; // c0 + c1 x + c2 x^2 + c3 x^3
};

// The cubic Hermite curve between (t0, y0, s0) and (t1, y1, s1) at x.
double HermiteAt(double x, double t0, double t1, double y0, double y1, double s0, double s1)
{
    // The length must not be 0; GenerateCubicCurve skips such segments. x may lie outside t0..t1,
    // as FitSegment needs.
    const double length = t1 - t0;
    const double u = (x - t0) / length;
    const double h00 = 2 * u * u * u - 3 * u * u + 1;
    const double h10 = u * u * u - 2 * u * u + u;
    const double h01 = 3 * u * u - 2 * u * u * u;
    const double h11 = u * u * u - u * u;
    return h00 * y0 + h10 * length * s0 + h01 * y1 + h11 * length * s1;
}

// The polynomial coefficients of the Hermite segment from its values at -1, 0, 1 and 2.
Segment FitSegment(double t0, double t1, double y0, double y1, double s0, double s1)
{
    const auto p = [&](double x) { return HermiteAt(x, t0, t1, y0, y1, s0, s1); };
    Segment segment;
    segment.c[0] = p(0);
    // The odd terms cancel in p(-1) + p(1), leaving 2 c0 + 2 c2. In p(2) - 2 p(1) the c1 term
    // cancels, leaving 6 c3 + 2 c2 - c0. Hence the order c0, c2, c3 and last c1, which takes what
    // remains of p(1).
    segment.c[2] = (p(-1) + p(1)) / 2 - segment.c[0];
    segment.c[3] = (p(2) - 2 * p(1) - 2 * segment.c[2] + segment.c[0]) / 6;
    segment.c[1] = p(1) - segment.c[3] - segment.c[2] - segment.c[0];
    return segment;
}

// trunc(value) limited to [low, high]; NaN gives 0.
int64_t TruncClamped(double value, int64_t low, int64_t high)
{
    // Tested first because NaN fails both comparisons below and its conversion to an integer is
    // undefined.
    if (std::isnan(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated <= double(low))
        return low;
    if (truncated >= double(high))
        return high;
    return int64_t(truncated);
}

// trunc(value) taken to 32 bits, wrapping as the hardware's registers do.
uint32_t Wrap32(double value)
{
    // The conversion to unsigned keeps the low 32 bits, so -1 becomes 4294967295.
    return uint32_t(TruncClamped(value, INT64_MIN / 2, INT64_MAX / 2));
}

// Normalises the coefficient to use as many stored bits as its size allows. For an a1 of 1.5, m is
// 196608, whose log2 rounds up to 18, so v = 21 - 18 = 3, stored = 1572864 and shift = 5 - 3 = 2.
// Values near 0 skip the logarithm and keep all extra bits.
void Quantise(double coefficient, const Quantiser &q, int32_t &stored, int &shift)
{
    const double m = std::ldexp(coefficient, q.exponent);
    int v = q.extraBits;
    if (std::fabs(m) > 1e-6)
        v = std::min(q.extraBits, std::max(q.extraBits - q.shiftRange, q.width - int(std::ceil(std::log2(std::fabs(m))))));
    const int64_t limit = int64_t(1) << q.width;
    // A magnitude of exactly a power of two can reach the limit itself, so the clamp brings it to
    // limit - 1.
    stored = int32_t(TruncClamped(std::ldexp(m, v) + 0.5, -limit, limit - 1));
    shift = q.extraBits - v;
}

CubicRecord Quantise(const Segment (&segments)[SEGMENTS], const double (&t)[5])
{
    CubicRecord record{};
    for (int k = 0; k < 3; ++k)
        record.knots[k] = uint16_t(Wrap32(t[k + 1] * FULL_SCALE * 0.0625 + 0.5));
    for (int i = 0; i < SEGMENTS; ++i) {
        const Segment &s = segments[i];
        // Rescales the polynomial from 0..1 to integer input and output of 0..FULL_SCALE: the
        // cubic term loses two factors of the scale, the square one, the linear none, and the
        // constant gains one.
        const double fixed[COEFFICIENTS] = {s.c[3] / FULL_SCALE / FULL_SCALE, s.c[2] / FULL_SCALE, s.c[1],
                                            s.c[0] * FULL_SCALE};
        for (int j = 0; j < COEFFICIENTS; ++j) {
            int shift = 0;
            Quantise(fixed[j], QUANTISERS[j], record.coefficients[i][j], shift);
            if (j < 3)
                record.shifts[i][j] = uint8_t(shift);
        }
    }
    return record;
}

// The hardware's overflow check at a segment's midpoint, in wrapping 32-bit arithmetic.
bool SegmentFits(const CubicRecord &record, int i, uint32_t xm)
{
    // Same Horner steps as Evaluate, but unsigned: a total below zero wraps to a huge number, so
    // the one comparison at the end rejects both ends of the range. The masks keep the shift
    // counts below 32, as the first can otherwise reach 33.
    const int32_t *r = record.coefficients[i];
    const uint8_t *s = record.shifts[i];
    const uint32_t a = std::min<uint32_t>((uint32_t(r[0]) * xm) >> ((s[1] - s[0] + 18) & 31), 1u << 21);
    const uint32_t b = std::min<uint32_t>(((a + uint32_t(r[1])) * xm) >> ((s[2] - s[1] + 17) & 31), 1u << 22);
    const uint32_t c = std::min<uint32_t>(((uint32_t(r[2]) + b) * xm) >> ((22 - s[2]) & 31), 1u << 26);
    return c + 2u * uint32_t(r[3]) <= (1u << 20) - 1;
}

int64_t Clamp64(int64_t value, int64_t low, int64_t high)
{
    return std::min(std::max(value, low), high);
}

int32_t Evaluate(const CubicRecord &record, int32_t x)
{
    // An input on a knot belongs to the segment on its left; the last segment takes everything
    // past the third knot.
    int segment = 3;
    if (x <= 16 * int32_t(record.knots[0]))
        segment = 0;
    else if (x <= 16 * int32_t(record.knots[1]))
        segment = 1;
    else if (x <= 16 * int32_t(record.knots[2]))
        segment = 2;
    const int32_t *r = record.coefficients[segment];
    const uint8_t *s = record.shifts[segment];
    // The product can pass 32 bits (a 15-bit coefficient times a 20-bit input), hence int64_t.
    int64_t p = (int64_t(r[0]) * x) >> (s[1] - s[0] + 18);
    p = Clamp64(p, -(int64_t(1) << 21), (int64_t(1) << 21) - 1);
    p = ((p + r[1]) * x) >> (s[2] - s[1] + 17);
    p = Clamp64(p, -(int64_t(1) << 22), (int64_t(1) << 22) - 1);
    p = ((p + r[2]) * x) >> (22 - s[2]);
    p = Clamp64(p, -(int64_t(1) << 26), (int64_t(1) << 26) - 1);
    // a0 is stored at half its value (exponent -1), so it is doubled here.
    return int32_t(Clamp64(p + 2 * int64_t(r[3]), 0, (int64_t(1) << 20) - 1));
}

} // namespace

int CalcGammaKneePoint(double *scale, double *knee, double slope, double gamma)
{
    if (gamma <= 0)
        return 0;
    if (gamma >= 1) {
        *scale = 1;
        *knee = 1;
        return 0;
    }
    // Equal slopes at c need scale = ratio * c^(1 - gamma); equal values need scale = (ratio -
    // slope) * c + 1. The loop halves its step from 1/4 down to move c to where both agree. Slope
    // 4.5 and gamma 0.45 give a knee of about 0.018 and a scale of about 1.099.
    const double ratio = slope / gamma;
    double c = 0.5;
    for (int n = 2; n <= 101; ++n) {
        const double d = std::ldexp(1.0, -n);
        const double e = ratio * std::pow(c, 1 - gamma) - ((ratio - slope) * c + 1);
        if (e > 0)
            c -= d;
        else if (e < 0)
            c += d;
    }
    *knee = c;
    *scale = ratio * std::pow(c, 1 - gamma);
    return 0;
}

int CalcGammaCurveValue(uint16_t x, double slope, double gamma, double scale, double knee)
{
    // From gamma 1 up, slope, scale and knee are ignored. Otherwise, with slope 4.5 and a knee of
    // 0.018, x = 41 lies in the toe and gives 184.5, truncated to 184.
    const double v = x / 4095.0;
    if (gamma >= 1)
        return int(std::trunc(std::pow(v, gamma) * 4095));
    if (v < knee)
        return int(std::trunc(v * slope * 4095.0));
    const double r = std::pow(v, gamma) * scale - (scale - 1);
    return r < 0 ? 0 : int(std::trunc(r * 4095));
}

int GenerateCubicCurve(const CubicCurveParams &params, double *out)
{
    const double t[5] = {0, params.x[1] / 1000.0, params.x[2] / 1000.0, params.x[3] / 1000.0, 1};
    double y[5];
    double slope[5];
    for (int i = 0; i < 5; ++i)
        y[i] = params.y[i] / 1000.0;
    for (int i = 0; i < 4; ++i)
        slope[i] = params.slope[i] / 1000.0;
    // The end slope is chosen so that the mean of both end slopes equals the chord, which removes
    // the cubic term from the last segment. With t[3] = 0.75, y rising from 0.8 to 1 and slope[3]
    // = 1 it is 1.6 - 1 = 0.6.
    slope[4] = 2 * (y[4] - y[3]) / (1 - t[3]) - slope[3];

    Segment segments[SEGMENTS];
    for (int i = 0; i < SEGMENTS; ++i) {
        // A segment of no length keeps zero coefficients, since fitting it would divide by zero.
        const bool built = i == 0 ? t[1] > 1e-6 : std::fabs(t[i + 1] - t[i]) > 1e-6;
        if (built)
            segments[i] = FitSegment(t[i], t[i + 1], y[i], y[i + 1], slope[i], slope[i + 1]);
        segments[i].c[0] -= params.offset / 1000.0;
    }

    const CubicRecord record = Quantise(segments, t);
    for (int i = 0; i < SEGMENTS; ++i) {
        if (!SegmentFits(record, i, Wrap32((t[i] + t[i + 1]) * FULL_SCALE * 0.5 + 0.5)))
            return -1;
    }

    // Both buffers are obtained before the first write to out, which keeps out unchanged on
    // failure.
    std::unique_ptr<int32_t[]> inputs(new (std::nothrow) int32_t[CUBIC_CURVE_SAMPLES]);
    std::unique_ptr<int32_t[]> outputs(new (std::nothrow) int32_t[CUBIC_CURVE_SAMPLES]);
    if (!inputs || !outputs)
        return -1;
    for (int j = 0; j < CUBIC_CURVE_SAMPLES; ++j) {
        // Steps of 167 reach 1048259 at the last but one sample; the final one is set to 2^20
        // instead of following the step.
        inputs[j] = j + 1 < CUBIC_CURVE_SAMPLES ? 167 * j : 1 << 20;
        outputs[j] = Evaluate(record, inputs[j]);
    }
    for (int j = 0; j < CUBIC_CURVE_SAMPLES; ++j) {
        out[j] = inputs[j] / FULL_SCALE;
        out[CUBIC_CURVE_SAMPLES + j] = outputs[j] / FULL_SCALE;
        out[2 * CUBIC_CURVE_SAMPLES + j] = std::exp2(20.0 * inputs[j] / FULL_SCALE) / FULL_SCALE;
        out[3 * CUBIC_CURVE_SAMPLES + j] = std::exp2(20.0 * outputs[j] / FULL_SCALE) / FULL_SCALE;
    }
    return 0;
}

void GenerateGaussWeights(uint64_t *out, int bits, unsigned gain, unsigned sigma, int mean)
{
    if (bits < 0 || bits > 8)
        return;
    // One sigma of distance comes to about 75 table steps of 256 parts. The division is whole, so
    // a sigma above 19200 gives step 0 and the peak weight everywhere.
    const uint32_t step = sigma ? 19200u / sigma : 19200u;
    const int count = (1 << bits) + 1;
    for (int i = 0; i < count; ++i) {
        const int64_t position = int64_t(i) << (8 - bits);
        const uint32_t distance = uint32_t(std::llabs(position - int64_t(mean))) * step;
        uint32_t weight = 3;
        // The limit keeps k + 1 within the 257 entries; farther out the table's last value, 3,
        // holds. With sigma 64 and a distance of 32, 32 * 300 = 9600 gives k = 37 and remainder
        // 128, so the weight is 908 - 3 = 905.
        if (distance <= 65535) {
            const uint32_t k = distance / 256;
            const int64_t rise = int64_t(distance - 256 * k) * (GAUSS_TABLE[k + 1] - GAUSS_TABLE[k]);
            // Floor division: the table falls, so the product is never positive.
            const int64_t fraction = rise >= 0 ? rise / 256 : -((-rise + 255) / 256);
            weight = uint32_t(GAUSS_TABLE[k] + fraction);
        }
        out[i] = (weight * gain + 512u) / 1024u;
    }
}

void GenerateGaussFilter(uint64_t *taps, uint8_t sigma)
{
    uint64_t weights[9];
    // Three bits yield exactly the nine weights the array holds, and mean 128 puts the peak on
    // index 4.
    GenerateGaussWeights(weights, 3, 256, sigma, 128);
    uint64_t sum = 0;
    for (uint64_t w : weights)
        sum += w;
    if (sum == 0)
        sum = 1;
    const uint64_t half = sum / 2;
    uint64_t outer = 0;
    for (int i = 0; i < 4; ++i) {
        const uint64_t tap = (weights[i] * 65536 + half) / sum;
        taps[i] = taps[8 - i] = tap;
        outer += tap;
    }
    // The centre takes the remainder, so the taps add up to exactly 65536 before the final
    // rounding to 8 bits. With sigma 1 the outer taps are 248 and the centre 63552, which round to
    // 1 and 248.
    taps[4] = 65536 - 2 * outer;
    for (int i = 0; i < 9; ++i)
        taps[i] = (taps[i] + 128) / 256;
}
