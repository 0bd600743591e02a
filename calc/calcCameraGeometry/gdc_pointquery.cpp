// The board's lens-correction expert mapping, one output pixel at a time, in the board's own
// fixed-point formats, roundings and clamps.

#include "gdc_ldc.h"

#include "fixed_point.h"

#include <algorithm>
#include <cstdio>

namespace {

using camgeom::Clamp;
using camgeom::Rnd;

// Symmetric bounds: the first is just under 131072 pixels in Q4, the next two just under 8 and 16
// in the Q16 of normalised coordinates.
constexpr int64_t kQ4Limit = 0x1fffff;
constexpr int64_t kNormLimit = 0x7ffff;
constexpr int64_t kRadialLimit = 0xfffff;

/* a x b in 128 bits, saturated into int64: products of caller-given coefficients cannot wrap. */
int64_t Mul(int64_t a, int64_t b)
{
    const __int128 p = static_cast<__int128>(a) * b;
    if (p > INT64_MAX)
        return INT64_MAX;
    if (p < INT64_MIN)
        return INT64_MIN;
    return static_cast<int64_t>(p);
}

int64_t Saturate(__int128 v)
{
    return v > INT64_MAX ? INT64_MAX : (v < INT64_MIN ? INT64_MIN : static_cast<int64_t>(v));
}

/* A point with `frac` fraction bits. */
struct FixedPoint {
    int64_t x;
    int64_t y;
    uint8_t frac;
};

/* Q = (m0 x + m1 y + m2, m3 x + m4 y + m5) rounded from p + s fraction bits down to q. */
FixedPoint AffineTransform(const int64_t m[6], int s, FixedPoint p, uint8_t q)
{
    // The products carry s + p.frac fraction bits. With kinv_dec_bits 13..26 the normalising shift
    // is 1..14; mapping back it is out_shift + 12, so an out_shift of 51 gives 63, the last shift
    // Rnd can do on 64 bits.
    const int sh = s + p.frac - q;
    // The constant terms have only s fraction bits; this factor aligns them with the products
    // before the sum.
    const int64_t one = int64_t(1) << p.frac;
    const __int128 x = static_cast<__int128>(m[0]) * p.x + static_cast<__int128>(m[1]) * p.y
                       + static_cast<__int128>(m[2]) * one;
    const __int128 y = static_cast<__int128>(m[3]) * p.x + static_cast<__int128>(m[4]) * p.y
                       + static_cast<__int128>(m[5]) * one;
    return {Rnd(Saturate(x), sh), Rnd(Saturate(y), sh), q};
}

// a and b already hold the factor 16 and d does not, so a / d is a Q4 position. With identity set,
// callers keep the input position and must not divide.
struct Perspective {
    bool identity;
    __int128 a;
    __int128 b;
    __int128 d;
};

Perspective PerspectiveTerms(int32_t x, int32_t y, const gdc_pointquery_cfg *cfg)
{
    const int64_t *m = cfg->persp_matrix;
    Perspective p{};
    p.d = static_cast<__int128>(m[6]) * x + static_cast<__int128>(m[7]) * y + m[8];
    // A zero denominator counts as identity, which is what keeps DivideClamped from dividing by
    // zero.
    p.identity = p.d == 0 || cfg->persp_enable == 0;
    p.a = (static_cast<__int128>(m[0]) * x + static_cast<__int128>(m[1]) * y + m[2]) * 16;
    p.b = (static_cast<__int128>(m[3]) * x + static_cast<__int128>(m[4]) * y + m[5]) * 16;
    return p;
}

// Truncates towards zero, unlike Rnd: -7 / 2 gives -3. den must not be zero.
int64_t DivideClamped(__int128 num, __int128 den)
{
    const __int128 q = num / den;
    return q > kQ4Limit ? kQ4Limit : (q < -kQ4Limit ? -kQ4Limit : static_cast<int64_t>(q));
}

/* Clamps a Q4 position into the image after the first range test. */
void FirstRangeTest(int64_t &x, int64_t &y, bool &flag, const gdc_pointquery_cfg *cfg)
{
    const int64_t maxX = 16 * (static_cast<int64_t>(cfg->width) - 1);
    const int64_t maxY = 16 * (static_cast<int64_t>(cfg->height) - 1);
    if (x < 0) {
        flag = true;
        x = 0;
        // The test uses the range sides but the clamp uses the last pixel. With width and
        // range_width both 100, x = 1590 passes because it is below 1600, while 1600 becomes 1584.
        y = y < 0 ? 0 : std::min(y, maxY);
    } else if (x >= 16 * static_cast<int64_t>(cfg->range_width) || y < 0
               || y >= 16 * static_cast<int64_t>(cfg->range_height)) {
        flag = true;
        x = std::min(x, maxX);
        y = y < 0 ? 0 : std::min(y, maxY);
    }
}

// Runs after the scaling and tests against the image itself, so an x of 1590 in a 100-pixel width
// is now pulled to 1584. It can raise the flag but never clears one set earlier.
void SecondRangeTest(int64_t &x, int64_t &y, bool &flag, const gdc_pointquery_cfg *cfg)
{
    const int64_t maxX = 16 * (static_cast<int64_t>(cfg->width) - 1);
    const int64_t maxY = 16 * (static_cast<int64_t>(cfg->height) - 1);
    if (x < 0) {
        flag = true;
        x = 0;
        y = Clamp(y, 0, maxY);
    } else if (y < 0 || x > maxX || y > maxY) {
        flag = true;
        x = std::min(x, maxX);
        y = Clamp(y, 0, maxY);
    }
}

/* Scaling about the image centre; the board multiplies in 32 bits. */
int64_t ScaleAboutCentre(int64_t v, int64_t centre, int32_t scale)
{
    // Unsigned arithmetic makes the product wrap modulo 2^32 without undefined behaviour, and the
    // cast back restores the sign. The scale is Q13: 8192 keeps v, and 4096 with centre 800 moves
    // 2400 to 1600.
    const uint32_t product = static_cast<uint32_t>(static_cast<int32_t>(v - centre)) * static_cast<uint32_t>(scale);
    return centre + Rnd(static_cast<int32_t>(product), 13);
}

// Multiplies the point by an even polynomial in its radius. r2, r4 and r6 are Q15 and the table
// coefficients act as Q13. For p = (65536, 0) and a row {8192, 819, 0, 0}, r2 is 32768, the sum is
// 131072 + 13104 = 144176, the factor 36044 and the new x 72088, about 1.1.
void FirstRadialStage(FixedPoint &p, const gdc_pointquery_cfg *cfg)
{
    const int64_t r2 = Clamp(Rnd(Mul(p.x, p.x) + Mul(p.y, p.y), 17), 0, 0x3fffff);
    const int64_t r4 = (r2 * r2 + 0x4000) >> 15;
    const int64_t r6 = (r2 * r4 + 0x4000) >> 15;
    const int32_t *a = cfg->table[2];
    // The limits share the Q15 format of r2, and an r2 equal to a limit already takes the next
    // row.
    if (r2 < cfg->table_r2_limit[0])
        a = cfg->table[0];
    else if (r2 < cfg->table_r2_limit[1])
        a = cfg->table[1];
    int64_t v = 16 * static_cast<int64_t>(a[0]) + Rnd(Mul(r2, a[1]), 11) + Rnd(Mul(r4, a[2]), 11)
                + Rnd(Mul(r6, a[3]), 11);
    v = Rnd(v, 2);
    // A negative factor would mirror the point through the centre, so it collapses to the centre
    // instead.
    if (v < 0) {
        p.x = p.y = 0;
        return;
    }
    v = std::min<int64_t>(v, 0x1fffff);
    p.x = Clamp(Rnd(p.x * v, 15), -kRadialLimit, kRadialLimit);
    p.y = Clamp(Rnd(p.y * v, 15), -kRadialLimit, kRadialLimit);
}

void SecondRadialStage(FixedPoint &p, const gdc_pointquery_cfg *cfg)
{
    // Bounds each square below 2^40, so the plain 64-bit products of r2 and r4 below cannot
    // overflow.
    p.x = Clamp(p.x, -kRadialLimit, kRadialLimit);
    p.y = Clamp(p.y, -kRadialLimit, kRadialLimit);
    const int64_t r2 = Rnd(p.x * p.x + p.y * p.y, 20);
    const int64_t r4 = (r2 * r2 + 0x800) >> 12;
    const int64_t r6 = Rnd(r2 * r4, 12);
    // Here r2 is Q12 and the polynomial Q18, so this is 1.0. The inner segment has this fixed
    // constant term; the outer one brings its own in poly1[0], raised from Q13 by the factor 32.
    int64_t base = 0x40000;
    const int32_t *c = cfg->poly0;
    if (r2 >= cfg->junction_r2) {
        base = 32 * static_cast<int64_t>(cfg->poly1[0]);
        c = cfg->poly1 + 1;
    }
    int64_t poly = base + Rnd(Mul(r2, c[0]), 7) + Rnd(Mul(r4, c[1]), 7) + Rnd(Mul(r6, c[2]), 7);
    if (poly < 0) {
        p.x = p.y = 0;
        return;
    }
    // Q18 to Q15 with the factor kept below 2. The outer minimum matters: 0x7ffff rounds up to
    // 65536, one more than 0xffff.
    poly = std::min<int64_t>((std::min<int64_t>(poly, 0x7ffff) + 4) >> 3, 0xffff);
    p.x = Rnd(p.x * poly, 15);
    p.y = Rnd(p.y * poly, 15);
}

bool Outside(int64_t v, int64_t lo, int64_t hi)
{
    return v < lo || v > hi;
}

constexpr int kLargestSide = 8191;
constexpr int kLargestPerspShift = 127; // a shift of the stage's 128-bit terms
constexpr int64_t kLargestCoefficient = 131072; // 16 in Q13

} // namespace

namespace camgeom {

// The order decides which fault is named when there are several. The perspective matrix, the
// radius table and its limits, the scales and the enable flags are not checked: the query accepts
// any value in them.
const char *QueryConfigFault(const gdc_pointquery_cfg &cfg)
{
    const struct {
        const char *field;
        int64_t value, lo, hi;
    } fields[] = {
        {"width", cfg.width, 1, kLargestSide},
        {"height", cfg.height, 1, kLargestSide},
        {"query_width", cfg.query_width, 0, cfg.width},
        {"query_height", cfg.query_height, 0, cfg.height},
        {"range_width", cfg.range_width, 0, kLargestSide},
        {"range_height", cfg.range_height, 0, kLargestSide},
        {"focal_q2[0]", cfg.focal_q2[0], 0, 0x1ffff},
        {"focal_q2[1]", cfg.focal_q2[1], 0, 0x1ffff},
        {"center_q2[0]", cfg.center_q2[0], 0, 0x3fff},
        {"center_q2[1]", cfg.center_q2[1], 0, 0x3fff},
        {"inv_focal[0]", cfg.inv_focal[0], 0, INT32_MAX},
        {"inv_focal[1]", cfg.inv_focal[1], 0, INT32_MAX},
        {"offset[0]", cfg.offset[0], INT32_MIN, 0},
        {"offset[1]", cfg.offset[1], INT32_MIN, 0},
        {"out_shift", cfg.out_shift, 0, 51},         // the final mapping's shift of 64-bit terms
        {"kinv_dec_bits", cfg.kinv_dec_bits, 13, 26}, // the fraction bits the conversion gives
        {"poly0[0]", cfg.poly0[0], -kLargestCoefficient, kLargestCoefficient},
        {"poly0[1]", cfg.poly0[1], -kLargestCoefficient, kLargestCoefficient},
        {"poly0[2]", cfg.poly0[2], -kLargestCoefficient, kLargestCoefficient},
        {"poly1[0]", cfg.poly1[0], -kLargestCoefficient, kLargestCoefficient},
        {"poly1[1]", cfg.poly1[1], -kLargestCoefficient, kLargestCoefficient},
        {"poly1[2]", cfg.poly1[2], -kLargestCoefficient, kLargestCoefficient},
        {"poly1[3]", cfg.poly1[3], -kLargestCoefficient, kLargestCoefficient},
        {"junction_r2", cfg.junction_r2, 0, INT32_MAX},
        {"persp_shift", cfg.persp_shift, 0, kLargestPerspShift},
    };
    for (const auto &f : fields)
        if (Outside(f.value, f.lo, f.hi))
            return f.field;
    return nullptr;
}

} // namespace camgeom

namespace {

/* The configuration's field outside its range printed for the entry; false when there is one. */
bool ConfigInRange(const char *entry, const gdc_pointquery_cfg &cfg)
{
    const char *fault = camgeom::QueryConfigFault(cfg);
    if (fault != nullptr)
        printf("%s: the configuration's %s is outside its range\n", entry, fault);
    return fault == nullptr;
}

} // namespace

extern "C" {

// Unlike QueryPoint, this honours persp_shift_enable and neither flips y nor clamps to the image.
int perspective_mapping_function(kz_point *dst, kz_point src, const gdc_pointquery_cfg *cfg)
{
    if (dst == nullptr || cfg == nullptr)
        return -1;
    if (cfg->persp_shift > kLargestPerspShift) {
        printf("perspective_mapping_function: persp_shift = %d, allowed 0..%d\n", cfg->persp_shift,
               kLargestPerspShift);
        return -1;
    }
    const Perspective p = PerspectiveTerms(src.x, src.y, cfg);
    int64_t x = 16 * static_cast<int64_t>(src.x);
    int64_t y = 16 * static_cast<int64_t>(src.y);
    if (!p.identity) {
        if (cfg->persp_shift_enable != 0) {
            // The shift replaces the division by d, though a zero d still means identity. It
            // rounds down where the division truncates: -24 shifted by 4 gives -2, divided by 16
            // it gives -1.
            x = Saturate(p.a >> cfg->persp_shift);
            y = Saturate(p.b >> cfg->persp_shift);
        } else {
            x = DivideClamped(p.a, p.d);
            y = DivideClamped(p.b, p.d);
        }
    }
    dst->x = static_cast<int32_t>(Clamp(x, INT32_MIN, INT32_MAX));
    dst->y = static_cast<int32_t>(Clamp(y, INT32_MIN, INT32_MAX));
    // Tested on the 64-bit values, after dst has been written, so a result refused here is still
    // stored. Divided results are already clamped within these bounds.
    const bool outside = x < -0x200000 || x > 0x1fffff || y < -0x200000 || y > 0x1fffff;
    return p.identity || !outside ? 0 : -1;
}

int gdc_coor_convert_ldc_expert(kz_point *dst, kz_point src, bool *clamped, const gdc_pointquery_cfg *cfg)
{
    if (dst == nullptr || clamped == nullptr || cfg == nullptr)
        return -1;
    // Checked before the point, so a faulty configuration is printed even for a src outside the
    // query range.
    if (!ConfigInRange("gdc_coor_convert_ldc_expert", *cfg))
        return -1;
    return camgeom::QueryPoint(dst, src, clamped, cfg);
}

} // extern "C"

// Carries the position from Q4 pixels through perspective, range tests and scaling to Q16
// normalised coordinates, applies the enabled radial stages there and maps back to Q4 pixels. When
// it returns -1, neither dst nor *clamped is written.
int camgeom::QueryPoint(kz_point *dst, kz_point src, bool *clamped, const gdc_pointquery_cfg *cfg)
{
    if (src.x < 0 || src.x > cfg->query_width || src.y < 0 || src.y > cfg->query_height)
        return -1;
    bool flag = false;
    int32_t sy = src.y;
    if (cfg->flip_mode == 0)
        sy = cfg->query_height - 1 - sy;

    const Perspective persp = PerspectiveTerms(src.x, sy, cfg);
    int64_t x = 16 * static_cast<int64_t>(src.x);
    int64_t y = 16 * static_cast<int64_t>(sy);
    if (!persp.identity) {
        // Divides whatever persp_shift_enable says.
        x = DivideClamped(persp.a, persp.d);
        y = DivideClamped(persp.b, persp.d);
    }

    FirstRangeTest(x, y, flag, cfg);
    const int64_t cx2 = 16 * static_cast<int64_t>(cfg->width >> 1);
    const int64_t cy2 = 16 * static_cast<int64_t>(cfg->height >> 1);
    x = ScaleAboutCentre(x, cx2, cfg->scale_q13[0]);
    y = ScaleAboutCentre(y, cy2, cfg->scale_q13[1]);
    SecondRangeTest(x, y, flag, cfg);

    // Computes (v - c) / f as v x inv_focal + offset. With 20 fraction bits, f = 1024 and c = 512
    // pixels, inv_focal is 1024 and offset -524288; pixel 1536 (24576 in Q4) sums to 16777216, and
    // the shift of 8 gives 65536, or 1.0.
    const int64_t normalise[6] = {cfg->inv_focal[0], 0, cfg->offset[0], 0, cfg->inv_focal[1], cfg->offset[1]};
    FixedPoint p = AffineTransform(normalise, cfg->kinv_dec_bits, {x, y, 4}, 16);
    p.x = Clamp(p.x, -kNormLimit, kNormLimit);
    p.y = Clamp(p.y, -kNormLimit, kNormLimit);
    if (cfg->stage1_enable != 0)
        FirstRadialStage(p, cfg);
    if (cfg->stage2_enable != 0)
        SecondRadialStage(p, cfg);

    // The second stage can nearly double a coordinate, so the bound is applied again before
    // mapping back.
    p.x = Clamp(p.x, -kRadialLimit, kRadialLimit);
    p.y = Clamp(p.y, -kRadialLimit, kRadialLimit);
    // Reverses the normalisation: focal_q2 4096, center_q2 2048 and out_shift 2 take 65536 back to
    // 24576, pixel 1536.
    const int64_t mapBack[6] = {cfg->focal_q2[0], 0, cfg->center_q2[0], 0, cfg->focal_q2[1], cfg->center_q2[1]};
    const FixedPoint q = AffineTransform(mapBack, cfg->out_shift, p, 4);

    const int64_t maxX = 16 * (static_cast<int64_t>(cfg->width) - 1);
    const int64_t maxY = 16 * (static_cast<int64_t>(cfg->height) - 1);
    // Only the flag reports a source outside the image; dst is held to the wide Q4 limit, so
    // callers can receive negative positions or ones past the last pixel.
    if (q.x < 0 || q.y < 0 || q.x > maxX || q.y > maxY)
        flag = true;
    dst->x = static_cast<int32_t>(Clamp(q.x, -kQ4Limit, kQ4Limit));
    dst->y = static_cast<int32_t>(Clamp(q.y, -kQ4Limit, kQ4Limit));
    *clamped = flag;
    return 0;
}
