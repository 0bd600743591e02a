#include "toolkit/CIEColor.h"

#include "tb_simd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

const float kSrgbToXyz[9] = {0.4124564f, 0.3575761f, 0.1804375f, 0.2126729f, 0.7151522f,
                             0.0721750f, 0.0193339f, 0.1191920f, 0.9503041f};
const float kXyzToSrgb[9] = {3.2404542f, -1.5371385f, -0.4985314f, -0.9692660f, 1.8760108f,
                             0.0415560f, 0.0556434f, -0.2040259f, 1.0572252f};
const float kWideToXyz[9] = {0.6369580f, 0.1446169f, 0.1688810f, 0.2627002f, 0.6779981f,
                             0.0593017f, 0.0f, 0.0280727f, 1.0609851f};
const float kXyzToWide[9] = {1.7166512f, -0.3556708f, -0.2533663f, -0.6666844f, 1.6164812f,
                             0.0157685f, 0.0176399f, -0.0427706f, 0.9421031f};

const float kXn = 0.950456f;
const float kZn = 1.088754f;
const float kEpsilon = 0.008856f;
const float kKappa = 903.3f;
const float kOneThird = 1.0f / 3.0f;
const float kPi = 3.1415927f;
const float kPow25To7 = 6103515625.0f;
// L* above which the lightness is decoded through the cube.
const float kLabYThreshold = 7.9996252f;

bool IsWideGamut(ColorBase::CcModeE mode)
{
    return mode == 3 || mode == 4;
}

float Compand(float t)
{
    if (t > kEpsilon)
        return static_cast<float>(std::pow(static_cast<double>(t), static_cast<double>(kOneThird)));
    return (kKappa * t + 16.0f) / 116.0f;
}

double CompandD(double t)
{
    if (t > static_cast<double>(kEpsilon))
        return std::pow(t, static_cast<double>(kOneThird));
    return (static_cast<double>(kKappa) * t + 16.0) / 116.0;
}

float PowF(float base, float exponent)
{
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

// v^7 in double precision, rounded once to float: what the power function gives, without its cost.
float Pow7F(float v)
{
    const double d = static_cast<double>(v);
    const double d2 = d * d;
    const double d3 = d2 * d;
    return static_cast<float>(d3 * d3 * d);
}

// The square root rounded to float: the same as the double root rounded to float (double
// carries more than twice float's precision), without the conversions.
float SqrtF(float v)
{
    return std::sqrt(v);
}

float Linearise(float v, bool wide)
{
    if (wide)
        return v <= 0.08145f ? v / 4.5f : PowF((v + 0.0993f) / 1.0993f, 2.222f);
    return v <= 0.04045f ? v / 12.92f : PowF((v + 0.055f) / 1.055f, 2.4f);
}

float Encode(float c, bool wide)
{
    if (wide)
        return c <= 0.0181f ? 4.5f * c : 1.0993f * PowF(c, 0.45f) - 0.0993f;
    return c <= 0.0031308f ? 12.92f * c : 1.055f * PowF(c, 1.0f / 2.4f) - 0.055f;
}

float Clamp01(float v)
{
    if (v > 1.0f)
        return 1.0f;
    if (v < 0.0f)
        return 0.0f;
    return v;
}

float Deg2Rad(float deg)
{
    return deg * kPi / 180.0f;
}

// Sine and cosine in double precision of the float angles of the colour difference (a few
// turns at most): the angle reduced by multiples of pi/2 in three parts, then the minimax
// polynomials of the quarter turn. Within 3e-16 of the library's functions, so that the float
// results are the library's, at a fraction of their cost.
inline void ReduceQuarter(double x, double &r, int &quarter)
{
    const double twoOverPi = 6.36619772367581382433e-01;
    const double part1 = 1.57079632673412561417e+00;
    const double part2 = 6.07710050650619224932e-11;
    const double part3 = 2.02226624879595063154e-21;
    // Rounded to the nearest integer by the addition of 1.5 * 2^52 (exact for the angles here).
    const double shift = 6755399441055744.0;
    const double k = (x * twoOverPi + shift) - shift;
    r = ((x - k * part1) - k * part2) - k * part3;
    quarter = static_cast<int>(static_cast<long long>(k) & 3);
}

inline double QuarterSin(double x)
{
    const double z = x * x;
    return x + x * z * (-1.66666666666666324348e-01 + z * (8.33333333332248946124e-03 + z * (-1.98412698298579493134e-04
        + z * (2.75573137070700676789e-06 + z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
}

inline double QuarterCos(double x)
{
    const double z = x * x;
    return 1.0 - 0.5 * z + z * z * (4.16666666666666019037e-02 + z * (-1.38888888888741095749e-03
        + z * (2.48015872894767294178e-05 + z * (-2.75573143513906633035e-07 + z * (2.08757232129817482790e-09
        + z * -1.13596475577881948265e-11)))));
}

inline double CosRad(double x)
{
    double r = 0.0;
    int quarter = 0;
    ReduceQuarter(x, r, quarter);
    switch (quarter) {
    case 0:
        return QuarterCos(r);
    case 1:
        return -QuarterSin(r);
    case 2:
        return -QuarterCos(r);
    default:
        return QuarterSin(r);
    }
}

inline double SinRad(double x)
{
    double r = 0.0;
    int quarter = 0;
    ReduceQuarter(x, r, quarter);
    switch (quarter) {
    case 0:
        return QuarterSin(r);
    case 1:
        return QuarterCos(r);
    case 2:
        return -QuarterSin(r);
    default:
        return -QuarterCos(r);
    }
}

// Angles far beyond a few turns (not met by the colour difference) go to the library.
constexpr double kReducedRange = 1.0e4;

float CosDeg(float deg)
{
    const double x = static_cast<double>(Deg2Rad(deg));
    return static_cast<float>(std::fabs(x) < kReducedRange ? CosRad(x) : std::cos(x));
}

float SinDeg(float deg)
{
    const double x = static_cast<double>(Deg2Rad(deg));
    return static_cast<float>(std::fabs(x) < kReducedRange ? SinRad(x) : std::sin(x));
}

// atan(k / 16) for k = 0..16: the anchors of the arc tangent below.
struct AtanAnchors {
    double value[17];
    AtanAnchors()
    {
        for (int k = 0; k <= 16; ++k)
            value[k] = std::atan(k / 16.0);
    }
};

const AtanAnchors kAtanAnchors;

// The arc tangent of a double pair in double precision, within 4e-16 of the library's, so
// that its float rounding is the library's: the ratio of the smaller to the larger magnitude
// is moved to the nearest sixteenth c by atan(z) = atan(c) + atan((z - c) / (1 + z c)), whose
// remainder (at most 1/32) takes an odd series to its w^11 term. Zeros, infinities and NaNs go
// to the library.
double Atan2D(double y, double x)
{
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    if (!(ax < HUGE_VAL && ay < HUGE_VAL) || (ax == 0.0 && ay == 0.0))
        return std::atan2(y, x);
    const bool steep = ay > ax;
    const double z = steep ? ax / ay : ay / ax;
    const int k = static_cast<int>(z * 16.0 + 0.5);
    const double c = k / 16.0;
    const double w = (z - c) / (1.0 + z * c);
    const double w2 = w * w;
    const double series = w
        - w * w2 * (1.0 / 3.0 - w2 * (1.0 / 5.0 - w2 * (1.0 / 7.0 - w2 * (1.0 / 9.0 - w2 * (1.0 / 11.0)))));
    // pi / 2 and pi in two parts each, so that the quarter turns add no rounding of their own.
    const double halfPiHi = 1.57079632679489655800e+00;
    const double halfPiLo = 6.12323399573676603587e-17;
    double r = kAtanAnchors.value[k] + series;
    if (steep)
        r = (halfPiHi - r) + halfPiLo;
    if (x < 0.0)
        r = (2.0 * halfPiHi - r) + 2.0 * halfPiLo;
    return std::signbit(y) ? -r : r;
}

float HueDegrees(float b, float a)
{
    float h = static_cast<float>(Atan2D(static_cast<double>(b), static_cast<double>(a)));
    h = h * 180.0f / kPi;
    // A hue within half a turn either way: its floor is -1 below zero, else zero of its own sign.
    const double turns = static_cast<double>(h / 360.0f);
    const double whole = std::fabs(turns) < 1.0 ? (turns < 0.0 ? -1.0 : turns * 0.0) : std::floor(turns);
    return h - 360.0f * static_cast<float>(whole);
}

// CIEDE2000 with kL = kC = kH = 1; first without the lightness term, second full.
std::pair<float, float> Ciede2000(float L1, float a1, float b1, float L2, float a2, float b2)
{
    const float dL = L2 - L1;
    const float Lmean = (L1 + L2) / 2.0f;
    const float C1 = SqrtF(a1 * a1 + b1 * b1);
    const float C2 = SqrtF(a2 * a2 + b2 * b2);
    const float Cmean = (C1 + C2) / 2.0f;

    const float Cmean7 = Pow7F(Cmean);
    const float G = 0.5f * (1.0f - SqrtF(Cmean7 / (Cmean7 + kPow25To7)));
    const float a1p = (1.0f + G) * a1;
    const float a2p = (1.0f + G) * a2;
    const float C1p = SqrtF(a1p * a1p + b1 * b1);
    const float C2p = SqrtF(a2p * a2p + b2 * b2);
    const float dC = C2p - C1p;
    const float Cpmean = (C1p + C2p) / 2.0f;

    const float h1p = HueDegrees(b1, a1p);
    const float h2p = HueDegrees(b2, a2p);
    float dh = 0.0f;
    float hmean = 0.0f;
    CIEColor::Cie2000Value(h1p, h2p, dh, hmean);

    const float dH = 2.0f * SqrtF(C1p * C2p) * SinDeg(dh / 2.0f);
    const float T = 1.0f - 0.17f * CosDeg(hmean - 30.0f) + 0.24f * CosDeg(2.0f * hmean)
        + 0.32f * CosDeg(3.0f * hmean + 6.0f) - 0.20f * CosDeg(4.0f * hmean - 63.0f);
    const float Ld = (Lmean - 50.0f) * (Lmean - 50.0f);
    const float SL = 1.0f + 0.015f * Ld / SqrtF(20.0f + Ld);
    const float SC = 1.0f + 0.045f * Cpmean;
    const float SH = 1.0f + 0.015f * Cpmean * T;

    const float Cpmean7 = Pow7F(Cpmean);
    const float e = (hmean - 275.0f) / 25.0f;
    const float rot = 60.0f * static_cast<float>(std::exp(static_cast<double>(-(e * e))));
    const float RT = -2.0f * SqrtF(Cpmean7 / (Cpmean7 + kPow25To7)) * SinDeg(rot);

    const float c = dC / SC;
    const float h = dH / SH;
    const float l = dL / SL;
    const float chroma = SqrtF(c * c + h * h + RT * c * h);
    const float full = SqrtF(l * l + c * c + h * h + RT * c * h);
    return {chroma, full};
}

void ScaleMeasured(float ratio, float &a, float &b)
{
    if (std::fabs(ratio) > 0.001f) {
        a /= ratio;
        b /= ratio;
    } else {
        a = 0.0f;
        b = 0.0f;
    }
}

// The chroma round trip's tables for one gamut: the decoded value of each byte over 255, the
// channel thresholds at which the encoded, clamped and rounded byte steps up (step[256], NaN, stops
// every search), and the byte at the foot of each of 256 bins per octave of the channel from 2^-16
// to 1 (a bin holds at most one step but where the curve is steepest); foot[0] is the byte below
// the first bin.
struct ByteCurves {
    static constexpr int kBinShift = 15;
    static constexpr int32_t kFirstBin = (127 - 16) << 8;
    static constexpr int kBins = 16 << 8;
    float linear[256];
    float step[257];
    int32_t foot[kBins + 2];
    explicit ByteCurves(bool wide);
    int Byte(float c) const;
};

int EncodedByte(float c, bool wide)
{
    const float v = Clamp01(Encode(c, wide));
    if (!std::isfinite(v))
        return 0;
    return std::clamp(static_cast<int>(v * 255.0f + 0.5f), 0, 255);
}

// Floats in the order of their values as signed integers, and back.
int32_t OrderedKey(float v)
{
    int32_t bits = 0;
    std::memcpy(&bits, &v, sizeof(bits));
    return bits < 0 ? std::numeric_limits<int32_t>::min() - bits : bits;
}

float FromOrderedKey(int32_t key)
{
    const int32_t bits = key < 0 ? std::numeric_limits<int32_t>::min() - key : key;
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof(v));
    return v;
}

ByteCurves::ByteCurves(bool wide)
{
    for (int i = 0; i < 256; ++i)
        linear[i] = Linearise(static_cast<float>(i) / 255.0f, wide);
    // The encoded byte rises with the channel: step[k] is the least float whose byte is k or more.
    step[0] = -std::numeric_limits<float>::infinity();
    for (int k = 1; k < 256; ++k) {
        int32_t lo = OrderedKey(-1.0f);
        int32_t hi = OrderedKey(2.0f);
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (EncodedByte(FromOrderedKey(mid), wide) >= k)
                hi = mid;
            else
                lo = mid + 1;
        }
        step[k] = FromOrderedKey(lo);
    }
    step[256] = std::numeric_limits<float>::quiet_NaN();
    foot[0] = 0;
    for (int i = 0; i <= kBins; ++i) {
        const float binStart = FromOrderedKey((kFirstBin + i) << kBinShift);
        foot[i + 1] = static_cast<int32_t>(std::upper_bound(step + 1, step + 256, binStart) - (step + 1));
    }
}

inline int ByteCurves::Byte(float c) const
{
    if (std::isnan(c))
        return 0;
    int32_t bits = 0;
    std::memcpy(&bits, &c, sizeof(bits));
    const int32_t bin = std::clamp((bits >> kBinShift) - kFirstBin, -1, kBins);
    int k = foot[bin + 1];
    while (c >= step[k + 1])
        ++k;
    return k;
}

const ByteCurves &Curves(bool wide)
{
    static const ByteCurves srgb(false);
    static const ByteCurves wideGamut(true);
    return wide ? wideGamut : srgb;
}

// t^(1/3 as a float) rounded to float as Compand's power gives it, for t in [2^-7, 2): the power
// at the middle of the interval of t's exponent and top eight mantissa bits, times the binomial
// series of (1 + u)^e to u^5 (|u| <= 2^-9, remainder below 1e-17). A result within 1e-14 of a
// float rounding boundary goes to the power function itself.
struct CubeRootTable {
    static constexpr int kFirst = (127 - 7) << 8;
    static constexpr int kCount = 8 << 8;
    double centre[kCount];
    double inverse[kCount];
    double power[kCount];
    double series[6];
    CubeRootTable()
    {
        const double e = static_cast<double>(kOneThird);
        series[0] = 1.0;
        for (int k = 1; k < 6; ++k)
            series[k] = series[k - 1] * (e - (k - 1)) / k;
        for (int i = 0; i < kCount; ++i) {
            const uint32_t bits = (static_cast<uint32_t>(kFirst + i) << 15) | (1u << 14);
            float c = 0.0f;
            std::memcpy(&c, &bits, sizeof(c));
            centre[i] = static_cast<double>(c);
            inverse[i] = 1.0 / centre[i];
            power[i] = std::pow(centre[i], e);
        }
    }
};

// Built on the first round trip, not when the library loads.
const CubeRootTable &CubeRoots()
{
    static const CubeRootTable table;
    return table;
}

inline float CompandFast(const CubeRootTable &roots, float t)
{
    if (!(t > kEpsilon))
        return Compand(t);
    uint32_t bits = 0;
    std::memcpy(&bits, &t, sizeof(bits));
    const int i = static_cast<int>(bits >> 15) - CubeRootTable::kFirst;
    if (i < 0 || i >= CubeRootTable::kCount)
        return Compand(t);
    const double *s = roots.series;
    const double u = (static_cast<double>(t) - roots.centre[i]) * roots.inverse[i];
    const double y = roots.power[i] * (s[0] + u * (s[1] + u * (s[2] + u * (s[3] + u * (s[4] + u * s[5])))));
    const float f = static_cast<float>(y);
    uint32_t fbits = 0;
    std::memcpy(&fbits, &f, sizeof(fbits));
    // Half a unit in the last place of f; at a power of two the unit below is smaller: fall back.
    const uint32_t halfUlpBits = (fbits & 0x7f800000u) - (24u << 23);
    float halfUlp = 0.0f;
    std::memcpy(&halfUlp, &halfUlpBits, sizeof(halfUlp));
    const double off = std::fabs(y - static_cast<double>(f));
    if ((fbits & 0x007fffffu) == 0 || std::fabs(off - static_cast<double>(halfUlp)) < 1e-14 * y)
        return Compand(t);
    return f;
}

// The round trip's matrices and tables for one gamut and chroma scale.
struct RoundTrip {
    const ByteCurves &curves;
    const CubeRootTable &roots;
    const float *toXyz;
    const float *toRgb;
    float chromaScale;
};

uint32_t RoundTripPixel(const RoundTrip &t, uint32_t p)
{
    const float *toXyz = t.toXyz;
    const float *toRgb = t.toRgb;
    const float r = t.curves.linear[(p >> 16) & 0xffu];
    const float g = t.curves.linear[(p >> 8) & 0xffu];
    const float bl = t.curves.linear[p & 0xffu];
    const float X = toXyz[0] * r + toXyz[1] * g + toXyz[2] * bl;
    const float Y = toXyz[3] * r + toXyz[4] * g + toXyz[5] * bl;
    const float Z = toXyz[6] * r + toXyz[7] * g + toXyz[8] * bl;
    const float fx = CompandFast(t.roots, X / kXn);
    const float fy = CompandFast(t.roots, Y);
    const float fz = CompandFast(t.roots, Z / kZn);
    const float L = 116.0f * fy - 16.0f;
    const float a = 500.0f * (fx - fy) * t.chromaScale;
    const float b = 200.0f * (fy - fz) * t.chromaScale;

    // Lab2RgbColor; a float cubed in double and rounded once is the power function's cube.
    const float gy = (L + 16.0f) / 116.0f;
    const float gx = a / 500.0f + gy;
    const float gz = gy - b / 200.0f;
    const double dx = static_cast<double>(gx);
    const double dy = static_cast<double>(gy);
    const double dz = static_cast<double>(gz);
    const float gx3 = static_cast<float>(dx * dx * dx);
    const float gz3 = static_cast<float>(dz * dz * dz);
    const float xr = gx3 > kEpsilon ? gx3 : (116.0f * gx - 16.0f) / kKappa;
    const float yr = L > kLabYThreshold ? static_cast<float>(dy * dy * dy) : L / kKappa;
    const float zr = gz3 > kEpsilon ? gz3 : (116.0f * gz - 16.0f) / kKappa;
    const float Xo = kXn * xr;
    const float Zo = kZn * zr;
    const float R = toRgb[0] * Xo + toRgb[1] * yr + toRgb[2] * Zo;
    const float G = toRgb[3] * Xo + toRgb[4] * yr + toRgb[5] * Zo;
    const float B = toRgb[6] * Xo + toRgb[7] * yr + toRgb[8] * Zo;
    return 0xff000000u | (static_cast<uint32_t>(t.curves.Byte(R)) << 16)
        | (static_cast<uint32_t>(t.curves.Byte(G)) << 8) | static_cast<uint32_t>(t.curves.Byte(B));
}

#if defined(__x86_64__) || defined(__i386__)

// Eight pixels at a time with AVX2: the same float and double operations in the same order as
// RoundTripPixel (no fused multiply-adds), so the same bytes.
#define TBX_AVX2 __attribute__((target("avx2")))

TBX_AVX2 inline __m256 Set(float v)
{
    return _mm256_set1_ps(v);
}

// x^3 of each float in double, rounded once to float.
TBX_AVX2 inline __m256 CubeAvx2(__m256 v)
{
    const __m256d lo = _mm256_cvtps_pd(_mm256_castps256_ps128(v));
    const __m256d hi = _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1));
    const __m128 lo3 = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_mul_pd(lo, lo), lo));
    const __m128 hi3 = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_mul_pd(hi, hi), hi));
    return _mm256_set_m128(hi3, lo3);
}

// Table reads of four doubles (the masked gather: the plain one reads an undefined register).
TBX_AVX2 inline __m256d GatherAvx2(const double *table, __m128i index)
{
    const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), table, index, all, 8);
}

// The cube-root table and its series coefficients, each in all lanes.
struct RootsAvx2 {
    const CubeRootTable &table;
    __m256d series[6];
};

// CompandFast of four lanes of the table's range: the rounded float and a bit per lane whose
// result lies too close to a rounding boundary.
TBX_AVX2 __attribute__((always_inline)) inline __m128 TableRootAvx2(const RootsAvx2 &roots, __m128 t, __m128i index,
                                                                      int &nearBits)
{
    // The float at the middle of t's interval: t's exponent and top eight mantissa bits, then a one.
    const __m128i centreBits = _mm_or_si128(_mm_and_si128(_mm_castps_si128(t), _mm_set1_epi32(static_cast<int>(0xffff8000u))),
                                            _mm_set1_epi32(1 << 14));
    const __m256d centre = _mm256_cvtps_pd(_mm_castsi128_ps(centreBits));
    const __m256d inverse = GatherAvx2(roots.table.inverse, index);
    const __m256d power = GatherAvx2(roots.table.power, index);
    const __m256d u = _mm256_mul_pd(_mm256_sub_pd(_mm256_cvtps_pd(t), centre), inverse);
    const __m256d *s = roots.series;
    __m256d poly = _mm256_add_pd(s[4], _mm256_mul_pd(u, s[5]));
    poly = _mm256_add_pd(s[3], _mm256_mul_pd(u, poly));
    poly = _mm256_add_pd(s[2], _mm256_mul_pd(u, poly));
    poly = _mm256_add_pd(s[1], _mm256_mul_pd(u, poly));
    poly = _mm256_add_pd(s[0], _mm256_mul_pd(u, poly));
    const __m256d y = _mm256_mul_pd(power, poly);
    const __m128 f = _mm256_cvtpd_ps(y);
    const __m128i fbits = _mm_castps_si128(f);
    const __m128i halfUlpBits = _mm_sub_epi32(_mm_and_si128(fbits, _mm_set1_epi32(0x7f800000)), _mm_set1_epi32(24 << 23));
    const __m256d halfUlp = _mm256_cvtps_pd(_mm_castsi128_ps(halfUlpBits));
    const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
    const __m256d off = _mm256_and_pd(_mm256_sub_pd(y, _mm256_cvtps_pd(f)), absMask);
    const __m256d gap = _mm256_and_pd(_mm256_sub_pd(off, halfUlp), absMask);
    const __m256d near = _mm256_cmp_pd(gap, _mm256_mul_pd(_mm256_set1_pd(1e-14), y), _CMP_LT_OQ);
    const __m128i powerOfTwo = _mm_cmpeq_epi32(_mm_and_si128(fbits, _mm_set1_epi32(0x007fffff)), _mm_setzero_si128());
    nearBits = _mm256_movemask_pd(near) | _mm_movemask_ps(_mm_castsi128_ps(powerOfTwo));
    return f;
}

// Compand of the lanes in bits, the others kept.
TBX_AVX2 __attribute__((noinline)) __m256 CompandLanesAvx2(__m256 t, __m256 result, int bits)
{
    alignas(32) float lanes[8];
    alignas(32) float values[8];
    _mm256_store_ps(lanes, t);
    _mm256_store_ps(values, result);
    for (int j = 0; j < 8; ++j)
        if (bits & (1 << j))
            values[j] = Compand(lanes[j]);
    return _mm256_load_ps(values);
}

TBX_AVX2 __attribute__((always_inline)) inline __m256 CompandAvx2(const RootsAvx2 &roots, __m256 t)
{
    const __m256 above = _mm256_cmp_ps(t, Set(kEpsilon), _CMP_GT_OQ);
    const __m256 line = _mm256_div_ps(_mm256_add_ps(_mm256_mul_ps(Set(kKappa), t), Set(16.0f)), Set(116.0f));
    const __m256i index = _mm256_sub_epi32(_mm256_srli_epi32(_mm256_castps_si256(t), 15), _mm256_set1_epi32(CubeRootTable::kFirst));
    const __m256i inRange = _mm256_and_si256(_mm256_cmpgt_epi32(index, _mm256_set1_epi32(-1)),
                                             _mm256_cmpgt_epi32(_mm256_set1_epi32(CubeRootTable::kCount), index));
    const __m256i safe = _mm256_and_si256(index, inRange);
    int nearLo = 0;
    int nearHi = 0;
    const __m128 lo = TableRootAvx2(roots, _mm256_castps256_ps128(t), _mm256_castsi256_si128(safe), nearLo);
    const __m128 hi = TableRootAvx2(roots, _mm256_extractf128_ps(t, 1), _mm256_extracti128_si256(safe, 1), nearHi);
    const __m256 result = _mm256_blendv_ps(line, _mm256_set_m128(hi, lo), above);
    const int outside = ~_mm256_movemask_ps(_mm256_castsi256_ps(inRange)) | nearLo | (nearHi << 4);
    const int fallback = _mm256_movemask_ps(above) & outside & 0xff;
    return fallback ? CompandLanesAvx2(t, result, fallback) : result;
}

TBX_AVX2 inline __m256i ByteAvx2(const ByteCurves &curves, __m256 c)
{
    __m256i bin = _mm256_sub_epi32(_mm256_srai_epi32(_mm256_castps_si256(c), ByteCurves::kBinShift),
                                   _mm256_set1_epi32(ByteCurves::kFirstBin));
    bin = _mm256_min_epi32(_mm256_max_epi32(bin, _mm256_set1_epi32(-1)), _mm256_set1_epi32(ByteCurves::kBins));
    const __m256i one = _mm256_set1_epi32(1);
    __m256i k = _mm256_i32gather_epi32(curves.foot, _mm256_add_epi32(bin, one), 4);
    for (;;) {
        const __m256 next = _mm256_i32gather_ps(curves.step, _mm256_add_epi32(k, one), 4);
        const __m256 up = _mm256_cmp_ps(c, next, _CMP_GE_OQ);
        if (_mm256_testz_ps(up, up))
            break;
        k = _mm256_sub_epi32(k, _mm256_castps_si256(up));
    }
    return _mm256_and_si256(k, _mm256_castps_si256(_mm256_cmp_ps(c, c, _CMP_ORD_Q)));
}

TBX_AVX2 inline __m256 RowAvx2(const float *m, __m256 x, __m256 y, __m256 z)
{
    return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(Set(m[0]), x), _mm256_mul_ps(Set(m[1]), y)), _mm256_mul_ps(Set(m[2]), z));
}

// The linear branch below a cube of kEpsilon: (116 v - 16) / kappa.
TBX_AVX2 inline __m256 LinearAvx2(__m256 v)
{
    return _mm256_div_ps(_mm256_sub_ps(_mm256_mul_ps(Set(116.0f), v), Set(16.0f)), Set(kKappa));
}

// Converts the first count & ~7 pixels; returns how many.
TBX_AVX2 size_t RoundTripAvx2(const RoundTrip &t, const uint32_t *in, uint32_t *out, size_t count)
{
    const __m256i byteMask = _mm256_set1_epi32(0xff);
    const __m256 eps = Set(kEpsilon);
    const __m256 scale = Set(t.chromaScale);
    const size_t whole = count & ~static_cast<size_t>(7);
    const RootsAvx2 roots{t.roots,
                          {_mm256_set1_pd(t.roots.series[0]), _mm256_set1_pd(t.roots.series[1]), _mm256_set1_pd(t.roots.series[2]),
                           _mm256_set1_pd(t.roots.series[3]), _mm256_set1_pd(t.roots.series[4]), _mm256_set1_pd(t.roots.series[5])}};
    for (size_t i = 0; i < whole; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
        const __m256 r = _mm256_i32gather_ps(t.curves.linear, _mm256_and_si256(_mm256_srli_epi32(p, 16), byteMask), 4);
        const __m256 g = _mm256_i32gather_ps(t.curves.linear, _mm256_and_si256(_mm256_srli_epi32(p, 8), byteMask), 4);
        const __m256 bl = _mm256_i32gather_ps(t.curves.linear, _mm256_and_si256(p, byteMask), 4);
        const __m256 X = RowAvx2(t.toXyz, r, g, bl);
        const __m256 Y = RowAvx2(t.toXyz + 3, r, g, bl);
        const __m256 Z = RowAvx2(t.toXyz + 6, r, g, bl);
        const __m256 fx = CompandAvx2(roots, _mm256_div_ps(X, Set(kXn)));
        const __m256 fy = CompandAvx2(roots, Y);
        const __m256 fz = CompandAvx2(roots, _mm256_div_ps(Z, Set(kZn)));
        const __m256 L = _mm256_sub_ps(_mm256_mul_ps(Set(116.0f), fy), Set(16.0f));
        const __m256 a = _mm256_mul_ps(_mm256_mul_ps(Set(500.0f), _mm256_sub_ps(fx, fy)), scale);
        const __m256 b = _mm256_mul_ps(_mm256_mul_ps(Set(200.0f), _mm256_sub_ps(fy, fz)), scale);

        const __m256 gy = _mm256_div_ps(_mm256_add_ps(L, Set(16.0f)), Set(116.0f));
        const __m256 gx = _mm256_add_ps(_mm256_div_ps(a, Set(500.0f)), gy);
        const __m256 gz = _mm256_sub_ps(gy, _mm256_div_ps(b, Set(200.0f)));
        const __m256 gx3 = CubeAvx2(gx);
        const __m256 gz3 = CubeAvx2(gz);
        const __m256 xr = _mm256_blendv_ps(LinearAvx2(gx), gx3, _mm256_cmp_ps(gx3, eps, _CMP_GT_OQ));
        const __m256 yr = _mm256_blendv_ps(_mm256_div_ps(L, Set(kKappa)), CubeAvx2(gy),
                                           _mm256_cmp_ps(L, Set(kLabYThreshold), _CMP_GT_OQ));
        const __m256 zr = _mm256_blendv_ps(LinearAvx2(gz), gz3, _mm256_cmp_ps(gz3, eps, _CMP_GT_OQ));
        const __m256 Xo = _mm256_mul_ps(Set(kXn), xr);
        const __m256 Zo = _mm256_mul_ps(Set(kZn), zr);
        const __m256i R = ByteAvx2(t.curves, RowAvx2(t.toRgb, Xo, yr, Zo));
        const __m256i G = ByteAvx2(t.curves, RowAvx2(t.toRgb + 3, Xo, yr, Zo));
        const __m256i B = ByteAvx2(t.curves, RowAvx2(t.toRgb + 6, Xo, yr, Zo));
        const __m256i rgb = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(R, 16), _mm256_slli_epi32(G, 8)), B);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i),
                            _mm256_or_si256(rgb, _mm256_set1_epi32(static_cast<int>(0xff000000u))));
    }
    return whole;
}

#undef TBX_AVX2

// The AVX2 path where the processor has it and TUNEBENCH_SIMD allows it.
bool HasAvx2()
{
    return tb_simd::Pick({tb_simd::Path::Scalar, tb_simd::Path::Avx2}) == tb_simd::Path::Avx2;
}

#endif

} // namespace

CIEColor::CIEColor() = default;

CIEColor::~CIEColor() = default;

void CIEColor::ApplyPrecision(float &value, int digits)
{
    const float scale = static_cast<float>(std::pow(10.0, digits));
    if (scale < 0.001f)
        return;
    const float scaled = value * scale + 0.5f;
    // Values whose scaled form has no int representation stay as they are.
    if (!(std::fabs(scaled) < 2147483520.0f))
        return;
    value = static_cast<float>(static_cast<int>(scaled)) / scale;
}

float CIEColor::CalXyz4Rgb2Lab(ColorBase::CcModeE mode, unsigned &row, float r, float g, float b)
{
    if (row > 6)
        return 0.0f;
    const float *m = IsWideGamut(mode) ? kWideToXyz : kSrgbToXyz;
    const float v = m[row] * r + m[row + 1] * g + m[row + 2] * b;
    row += 3;
    return v;
}

float CIEColor::CalRgb4Lab2Rgb(ColorBase::CcModeE mode, unsigned &row, float x, float y, float z)
{
    if (row > 6)
        return 0.0f;
    const float *m = IsWideGamut(mode) ? kXyzToWide : kXyzToSrgb;
    const float v = m[row] * x + m[row + 1] * y + m[row + 2] * z;
    row += 3;
    return v;
}

void CIEColor::Rgb2LabColor(ColorBase::CcRgbS rgb, float &L, float &a, float &b, ColorBase::CcModeE mode)
{
    const bool wide = IsWideGamut(mode);
    const float r = Linearise(rgb.r, wide);
    const float g = Linearise(rgb.g, wide);
    const float bl = Linearise(rgb.b, wide);
    unsigned row = 0;
    const float X = CalXyz4Rgb2Lab(mode, row, r, g, bl);
    const float Y = CalXyz4Rgb2Lab(mode, row, r, g, bl);
    const float Z = CalXyz4Rgb2Lab(mode, row, r, g, bl);
    const float fx = Compand(X / kXn);
    const float fy = Compand(Y);
    const float fz = Compand(Z / kZn);
    L = 116.0f * fy - 16.0f;
    a = 500.0f * (fx - fy);
    b = 200.0f * (fy - fz);
}

void CIEColor::Lab2RgbColor(ColorBase::CcLabS lab, float &r, float &g, float &b, ColorBase::CcModeE mode)
{
    const float fy = (lab.L + 16.0f) / 116.0f;
    const float fx = lab.a / 500.0f + fy;
    const float fz = fy - lab.b / 200.0f;
    const float fx3 = PowF(fx, 3.0f);
    const float fz3 = PowF(fz, 3.0f);
    const float xr = fx3 > kEpsilon ? fx3 : (116.0f * fx - 16.0f) / kKappa;
    const float yr = lab.L > kLabYThreshold ? PowF(fy, 3.0f) : lab.L / kKappa;
    const float zr = fz3 > kEpsilon ? fz3 : (116.0f * fz - 16.0f) / kKappa;
    const float X = kXn * xr;
    const float Z = kZn * zr;
    unsigned row = 0;
    const float R = CalRgb4Lab2Rgb(mode, row, X, yr, Z);
    const float G = CalRgb4Lab2Rgb(mode, row, X, yr, Z);
    const float B = CalRgb4Lab2Rgb(mode, row, X, yr, Z);
    const bool wide = IsWideGamut(mode);
    r = Clamp01(Encode(R, wide));
    g = Clamp01(Encode(G, wide));
    b = Clamp01(Encode(B, wide));
}

void CIEColor::ChromaRoundTrip(const uint32_t *in, uint32_t *out, size_t count, float chromaScale,
                               ColorBase::CcModeE mode)
{
    const bool wide = IsWideGamut(mode);
    const RoundTrip trip{Curves(wide), CubeRoots(), wide ? kWideToXyz : kSrgbToXyz, wide ? kXyzToWide : kXyzToSrgb,
                         chromaScale};
    size_t done = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (HasAvx2())
        done = RoundTripAvx2(trip, in, out, count);
#endif
    for (size_t i = done; i < count; ++i)
        out[i] = RoundTripPixel(trip, in[i]);
}

void CIEColor::Rgb2labByTool(const RgbDataS &rgb, double *L, double *a, double *b)
{
    const TUNEBENCH::rgb c{rgb.r, rgb.g, rgb.b};
    TUNEBENCH::Rgb2labByTool(c, L, a, b);
}

std::pair<float, float> CIEColor::Cie1976Uncorr(ColorBase::CcLabS reference, float L, float a, float b)
{
    const float dL = L - reference.L;
    const float da = a - reference.a;
    const float db = b - reference.b;
    return {SqrtF(da * da + db * db), SqrtF(dL * dL + da * da + db * db)};
}

float CIEColor::Cie1976Corr(float aRef, float bRef, float aMeas, float bMeas, float ratio)
{
    ScaleMeasured(ratio, aMeas, bMeas);
    const float da = aMeas - aRef;
    const float db = bMeas - bRef;
    return SqrtF(da * da + db * db);
}

float CIEColor::Cie2000Value(float h1, float h2, float &deltaHue, float &meanHue)
{
    const float d = h2 - h1;
    const float s = h1 + h2;
    if (std::fabs(d) <= 180.0f) {
        deltaHue = d;
        meanHue = s / 2.0f;
    } else {
        deltaHue = d > 180.0f ? d - 360.0f : d + 360.0f;
        meanHue = (s + 360.0f) / 2.0f;
    }
    return deltaHue;
}

std::pair<float, float> CIEColor::Cie2000Uncorr(ColorBase::CcLabS reference, float L, float a, float b)
{
    return Ciede2000(reference.L, reference.a, reference.b, L, a, b);
}

float CIEColor::Cie2000Corr(float aRef, float bRef, float aMeas, float bMeas, float ratio)
{
    ScaleMeasured(ratio, aMeas, bMeas);
    return Ciede2000(0.0f, aRef, bRef, 0.0f, aMeas, bMeas).first;
}

namespace TUNEBENCH {

void Rgb2labByTool(const rgb &c, double *L, double *a, double *b)
{
    // Only the components asked for are computed: each costs a cube root.
    const double Y = kSrgbToXyz[3] * c.r + kSrgbToXyz[4] * c.g + kSrgbToXyz[5] * c.b;
    const double fy = CompandD(Y);
    if (L)
        *L = 116.0 * fy - 16.0;
    if (a) {
        const double X = kSrgbToXyz[0] * c.r + kSrgbToXyz[1] * c.g + kSrgbToXyz[2] * c.b;
        *a = 500.0 * (CompandD(X / static_cast<double>(kXn)) - fy);
    }
    if (b) {
        const double Z = kSrgbToXyz[6] * c.r + kSrgbToXyz[7] * c.g + kSrgbToXyz[8] * c.b;
        *b = 200.0 * (fy - CompandD(Z / static_cast<double>(kZn)));
    }
}

double Srgb2rgb(double v)
{
    if (v < static_cast<double>(0.04045f))
        return v / static_cast<double>(12.92f);
    return std::pow((v + static_cast<double>(0.055f)) / static_cast<double>(1.055f), static_cast<double>(2.4f));
}

double Rgb2srgb(double v)
{
    if (v < static_cast<double>(0.00304f))
        return static_cast<double>(12.92f) * v;
    return static_cast<double>(1.055f) * std::pow(v, static_cast<double>(1.0f / 2.4f)) - static_cast<double>(0.055f);
}

} // namespace TUNEBENCH
