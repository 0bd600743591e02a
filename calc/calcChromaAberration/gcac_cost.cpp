/*
 * Scores how closely a colour plane, displaced by three coefficients, lies on the G plane; a lower
 * score is a better match. A Cost object is built once and can then be called repeatedly: each
 * call scales the coefficients, hands bands of rows to the worker pool, and turns every row into
 * per-pixel costs by the scalar, AVX2 or AVX-512 routine. Row sums and valid counts land in
 * vectors of the object and are added in row order once the pool returns, so the score does not
 * depend on how the rows were shared out. The vector routines must match the scalar one bit for
 * bit, so a change to one arithmetic step has to be made in all three.
 */
#include "gcac_internal.h"
#include "tb_simd.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Set for x86 targets only. Elsewhere the vector routines are not compiled and Rows takes the
// scalar one, whatever path was picked.
#define GCAC_X86 1
#endif

namespace gcac {

namespace {

// The full-group loop in Rows is written out for exactly four rows, so another value needs that
// loop changed with it.
constexpr int kGroup = 4; /* rows whose sums run side by side */

/* floor() of a value well inside the int range, without the library call. */
inline int32_t Floor(double x)
{
    // The cast cuts towards zero, which is one too high for negative fractions: -2.5 gives -2, and
    // since -2.5 < -2 the next line makes it -3. Column and row offsets are negative over half of
    // the frame, so this matters.
    const int32_t t = static_cast<int32_t>(x);
    return t - (x < t ? 1 : 0);
}

// Process-wide and read by every evaluation, hence atomic. It holds the enum as an int.
std::atomic<int> pathLimit{static_cast<int>(tb_simd::Path::Avx512)};

/* The widest path the processor has, up to the limit and the setting. */
tb_simd::Path Widest()
{
    // Relaxed order is enough, as no other data is published through this value. All paths give
    // the same bits, so a limit changed during an evaluation alters the speed but not the score.
    const auto limit = static_cast<tb_simd::Path>(pathLimit.load(std::memory_order_relaxed));
    return tb_simd::Pick({tb_simd::Path::Scalar, tb_simd::Path::Avx2, tb_simd::Path::Avx512}, limit);
}

} // namespace

tb_simd::Path LimitCostPath(tb_simd::Path limit)
{
    // The store comes first, so the path returned already respects the new limit.
    pathLimit.store(static_cast<int>(limit));
    return Widest();
}

/* The per-pixel arithmetic, in the order below; every path computes each step the same way:
 *   d = A + (B radius + C radius_sq) / 256
 *   dy = float(-ver_coord d / 4096), dx = float(-hor_coord d / 4096)
 *   x = column offset + dx, y = row offset + dy, valid inside the frame's offsets
 *   bilinear value of the plane at (x, y), the second sample of a last column or row taken
 *   from before it, cost = |float(G - value)| (x float(weight) / 64). */
namespace {

// Inputs of one row, borrowed from the Cost object and its buffer. The pointers marked as a row
// start at its column 0 and are indexed by k; plane starts at the frame's first sample, because a
// displaced position may fall in another row.
struct RowArgs {
    // Offset of each column from the centre, rising by 1 per column: -4 to 5 for a width of 10.
    const double *colX;
    // Already negated, as is vertical below, so the displacement is a plain product with d.
    const double *colH;
    double py;
    double vertical;
    const uint16_t *g;      /* this row of G */
    const int16_t *weight;  /* this row of the weights, null unweighted */
    const uint16_t *plane;  /* the whole colour plane */
    const float *radius;    /* this row of the radius arrays */
    const float *radiusSq;
    int32_t w;
    int32_t h;
};

/* Cost of pixel k of a row (0 when its position leaves the frame); valid is set. */
inline float PixelCost(const RowArgs &r, const double *t, int32_t k, bool *valid)
{
    // Layout of t, shared by all paths: t[0] to t[2] are A, B and C after scaling, t[3] and t[4]
    // the first and last column offset, t[5] and t[6] the first and last row offset.
    const double d = t[0] + (t[1] * r.radius[k] + t[2] * r.radiusSq[k]) / 256.0;
    const float dy = static_cast<float>(r.vertical * d / 4096.0);
    // With hor_coord 128, colH is -128; a d of 32 then gives -128 x 32 / 4096 = -1, one column to
    // the left. The rounding to float is part of the result, and the vector paths repeat it by
    // narrowing and widening again.
    const float dx = static_cast<float>(r.colH[k] * d / 4096.0);
    const double x = r.colX[k] + static_cast<double>(dx);
    const double y = r.py + static_cast<double>(dy);
    *valid = x >= t[3] && x <= t[4] && y >= t[5] && y <= t[6];
    // A NaN position fails the comparisons too, so it ends here and never becomes an index.
    if (!*valid)
        return 0.0f;
    const int32_t fx = Floor(x);
    const int32_t fy = Floor(y);
    // Turns a centre offset back into an index. For a width of 10, offset -4 gives -4 + 5 - 1 = 0
    // and offset 5 gives 9, the last column.
    const int32_t x0 = fx + r.w / 2 - 1;
    const int32_t y0 = fy + r.h / 2 - 1;
    // A position in the last column is exactly the last offset, so wx is 1 and the second sample
    // has no influence. Taking it from before x0 only keeps the read inside the row.
    const int32_t x1 = x0 == r.w - 1 ? x0 - 1 : x0 + 1;
    const int32_t y1 = y0 == r.h - 1 ? y0 - 1 : y0 + 1;
    // Weight of the sample at x0: 1 on a whole position, falling towards 0 as x nears the next
    // column.
    const double wx = fx + 1 - x;
    const double wy = fy + 1 - y;
    const uint16_t *r0 = r.plane + static_cast<size_t>(y0) * r.w;
    const uint16_t *r1 = r.plane + static_cast<size_t>(y1) * r.w;
    // The order of subtraction, product and sum fixes the rounding; a rearranged but equal formula
    // could differ from the vector paths in the last bit.
    const double top = r0[x1] + (static_cast<double>(r0[x0]) - r0[x1]) * wx;
    const double bottom = r1[x1] + (static_cast<double>(r1[x0]) - r1[x1]) * wx;
    const double value = bottom + (top - bottom) * wy;
    float cost = std::fabs(static_cast<float>(r.g[k] - value));
    // A weight of 64 leaves the cost as it is, 32 halves it.
    if (r.weight != nullptr)
        cost = cost * static_cast<float>(r.weight[k]) / 64.0f;
    return cost;
}

/* Costs of columns from..w-1 into out; returns the valid count. */
int64_t RowCostsScalar(const RowArgs &r, const double *t, int32_t from, float *out)
{
    // Counts every pixel whose position is inside, frame margins included; Rows clears the margin
    // costs later but keeps this count. The vector routines also use this function for the columns
    // left over after their last full group.
    int64_t valid = 0;
    for (int32_t k = from; k < r.w; ++k) {
        bool inside = false;
        out[k] = PixelCost(r, t, k, &inside);
        valid += inside ? 1 : 0;
    }
    return valid;
}

#ifdef GCAC_X86
/* The samples at and after an index, as one 32-bit value (little-endian: the first low). */
inline int32_t Pair(const uint16_t *plane, int32_t at)
{
    // A copy through memcpy, since an odd index is not aligned for a 32-bit read. It touches the
    // samples at and at + 1, so at must not be the last sample of the plane.
    int32_t v;
    std::memcpy(&v, plane + at, sizeof(v));
    return v;
}

/* Four consecutive samples as doubles. */
__attribute__((target("avx2"))) inline __m256d FourSamples(const uint16_t *from)
{
    // Loads exactly 64 bits, so nothing after the fourth sample is read.
    return _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(from))));
}

/* Eight floats as doubles and back, rounding to nearest, and eight ints as doubles (the
 * zero-masked forms, which GCC does not warn about). */
__attribute__((target("avx512f"))) inline __m512d Widen(__m256 v) { return _mm512_maskz_cvtps_pd(0xFF, v); }
__attribute__((target("avx512f"))) inline __m256 Narrow(__m512d v) { return _mm512_maskz_cvtpd_ps(0xFF, v); }

__attribute__((target("avx512f"))) inline __m512d Doubles8(__m256i v) { return _mm512_maskz_cvtepi32_pd(0xFF, v); }

/* floor() of eight doubles well inside the int range. */
__attribute__((target("avx512f"))) inline __m256i Floor8(__m512d v)
{
    // Rounded down first, because the conversion to int only cuts: -2.5 must give -3. The scalar
    // Floor gives the same value.
    return _mm512_maskz_cvttpd_epi32(0xFF, _mm512_maskz_roundscale_pd(0xFF, v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC));
}

/* Eight consecutive samples as doubles. */
__attribute__((target("avx512f"))) inline __m512d EightSamples(const uint16_t *from)
{
    return Doubles8(_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from))));
}

/* The same arithmetic four columns at a time; no fused multiply-add is allowed here. */
__attribute__((target("avx2"))) int64_t RowCostsAvx2(const RowArgs &r, const double *t, float *out)
{
    // A fused multiply-add rounds once where the scalar path rounds twice, which would break the
    // match between the paths. That is why products and sums stay separate below.
    const __m256d a = _mm256_set1_pd(t[0]);
    const __m256d bTerm = _mm256_set1_pd(t[1]);
    const __m256d cTerm = _mm256_set1_pd(t[2]);
    const __m256d xFirst = _mm256_set1_pd(t[3]);
    const __m256d xLast = _mm256_set1_pd(t[4]);
    const __m256d yFirst = _mm256_set1_pd(t[5]);
    const __m256d yLast = _mm256_set1_pd(t[6]);
    const __m256d py = _mm256_set1_pd(r.py);
    const __m256d vertical = _mm256_set1_pd(r.vertical);
    // 1/256, 1/4096 and 1/64 are powers of two and exact, so multiplying by them gives the same
    // bits as the scalar divisions.
    const __m256d by256 = _mm256_set1_pd(1.0 / 256.0);
    const __m256d by4096 = _mm256_set1_pd(1.0 / 4096.0);
    const __m128i xOffset = _mm_set1_epi32(r.w / 2 - 1);
    const __m128i yOffset = _mm_set1_epi32(r.h / 2 - 1);
    const __m128i lastX = _mm_set1_epi32(r.w - 1);
    const __m128i lastY = _mm_set1_epi32(r.h - 1);
    const __m128i one = _mm_set1_epi32(1);
    const __m128i low16 = _mm_set1_epi32(0xFFFF);
    const __m128i rowLength = _mm_set1_epi32(r.w);
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    // Picks the lower half of each 64-bit mask lane, turning a mask for four doubles into one for
    // four floats.
    const __m256i pickEven = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 by64 = _mm_set1_ps(1.0f / 64.0f);
    int64_t valid = 0;
    int32_t k = 0;
    for (; k + 4 <= r.w; k += 4) {
        const __m256d radius = _mm256_cvtps_pd(_mm_loadu_ps(r.radius + k));
        const __m256d radiusSq = _mm256_cvtps_pd(_mm_loadu_ps(r.radiusSq + k));
        const __m256d d = _mm256_add_pd(
            a, _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(bTerm, radius), _mm256_mul_pd(cTerm, radiusSq)), by256));
        const __m256d dy = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_mul_pd(_mm256_mul_pd(vertical, d), by4096)));
        const __m256d dx =
            _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_mul_pd(_mm256_mul_pd(_mm256_loadu_pd(r.colH + k), d), by4096)));
        const __m256d columns = _mm256_loadu_pd(r.colX + k);
        __m256d x = _mm256_add_pd(columns, dx);
        __m256d y = _mm256_add_pd(py, dy);
        // Ordered comparisons are false for NaN, as in the scalar test.
        const __m256d inside = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(x, xFirst, _CMP_GE_OQ), _mm256_cmp_pd(x, xLast, _CMP_LE_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(y, yFirst, _CMP_GE_OQ), _mm256_cmp_pd(y, yLast, _CMP_LE_OQ)));
        const int insideBits = _mm256_movemask_pd(inside);
        // The zeros must still be written: the scratch row holds values of an earlier row, and
        // Rows sums all of it.
        if (insideBits == 0) {
            _mm_storeu_ps(out + k, _mm_setzero_ps());
            continue;
        }
        valid += __builtin_popcount(static_cast<unsigned>(insideBits));
        // Positions outside read the undisplaced pixel; their cost is dropped below.
        x = _mm256_blendv_pd(columns, x, inside);
        y = _mm256_blendv_pd(py, y, inside);
        const __m256d floorX = _mm256_floor_pd(x);
        const __m256d floorY = _mm256_floor_pd(y);
        const __m128i fx = _mm256_cvttpd_epi32(floorX);
        const __m128i fy = _mm256_cvttpd_epi32(floorY);
        // Same conversion from centre offset to index as in PixelCost.
        const __m128i x0 = _mm_add_epi32(fx, xOffset);
        const __m128i y0 = _mm_add_epi32(fy, yOffset);
        const __m256d wx = _mm256_sub_pd(_mm256_cvtepi32_pd(_mm_add_epi32(fx, one)), x);
        const __m256d wy = _mm256_sub_pd(_mm256_cvtepi32_pd(_mm_add_epi32(fy, one)), y);
        __m256d r0x0;
        __m256d r0x1;
        __m256d r1x0;
        __m256d r1x1;
        const int32_t firstX = _mm_cvtsi128_si32(x0);
        const int32_t firstY = _mm_cvtsi128_si32(y0);
        // True in all lanes when x0 is firstX, firstX + 1, firstX + 2, firstX + 3 and y0 is the
        // same throughout. This holds where the displacement changes little from column to column.
        const __m128i sameRun = _mm_and_si128(_mm_cmpeq_epi32(_mm_sub_epi32(x0, lanes), _mm_set1_epi32(firstX)),
                                              _mm_cmpeq_epi32(y0, _mm_set1_epi32(firstY)));
        // The largest x1 would be firstX + 4, so firstX + 3 must lie before the last column, and
        // firstY before the last row. Otherwise the plain loads would run past the row or the
        // plane.
        if (insideBits == 15 && _mm_movemask_epi8(sameRun) == 0xFFFF && firstX + 3 < r.w - 1 && firstY < r.h - 1) {
            // Four neighbouring columns of two neighbouring rows: x1 = x0 + 1, y1 = y0 + 1.
            const uint16_t *at = r.plane + static_cast<size_t>(firstY) * r.w + firstX;
            r0x0 = FourSamples(at);
            r0x1 = FourSamples(at + 1);
            r1x0 = FourSamples(at + r.w);
            r1x1 = FourSamples(at + r.w + 1);
        } else {
            // An all-ones lane is both the blend mask and the number -1, which is why adding it
            // below gives x0 - 1.
            const __m128i swapX = _mm_cmpeq_epi32(x0, lastX); /* x1 = x0 - 1 */
            const __m128i swapY = _mm_cmpeq_epi32(y0, lastY);
            const __m128i baseX = _mm_add_epi32(x0, swapX); /* min(x0, x1) */
            // Gives y0 + 1, or y0 + 1 - 2 = y0 - 1 in the last row.
            const __m128i row1 = _mm_sub_epi32(_mm_add_epi32(y0, one), _mm_and_si128(swapY, _mm_set1_epi32(2)));
            // One 32-bit read holds the samples at baseX and baseX + 1 of a row.
            alignas(16) int32_t at0[4];
            alignas(16) int32_t at1[4];
            // Starting at the smaller column keeps both samples of a pair in the same row. In the
            // last column of a width of 10, x0 is 9 and baseX 8, so the read covers columns 8 and
            // 9.
            _mm_store_si128(reinterpret_cast<__m128i *>(at0), _mm_add_epi32(_mm_mullo_epi32(y0, rowLength), baseX));
            _mm_store_si128(reinterpret_cast<__m128i *>(at1), _mm_add_epi32(_mm_mullo_epi32(row1, rowLength), baseX));
            const __m128i pair0 = _mm_setr_epi32(Pair(r.plane, at0[0]), Pair(r.plane, at0[1]), Pair(r.plane, at0[2]),
                                                 Pair(r.plane, at0[3]));
            const __m128i pair1 = _mm_setr_epi32(Pair(r.plane, at1[0]), Pair(r.plane, at1[1]), Pair(r.plane, at1[2]),
                                                 Pair(r.plane, at1[3]));
            const __m128i lo0 = _mm_and_si128(pair0, low16);
            const __m128i hi0 = _mm_srli_epi32(pair0, 16);
            const __m128i lo1 = _mm_and_si128(pair1, low16);
            const __m128i hi1 = _mm_srli_epi32(pair1, 16);
            // Normally x0 is the low sample and x1 the high one; in swapped lanes the pair starts
            // at x1, so the two change places.
            r0x0 = _mm256_cvtepi32_pd(_mm_blendv_epi8(lo0, hi0, swapX));
            r0x1 = _mm256_cvtepi32_pd(_mm_blendv_epi8(hi0, lo0, swapX));
            r1x0 = _mm256_cvtepi32_pd(_mm_blendv_epi8(lo1, hi1, swapX));
            r1x1 = _mm256_cvtepi32_pd(_mm_blendv_epi8(hi1, lo1, swapX));
        }
        const __m256d top = _mm256_add_pd(r0x1, _mm256_mul_pd(_mm256_sub_pd(r0x0, r0x1), wx));
        const __m256d bottom = _mm256_add_pd(r1x1, _mm256_mul_pd(_mm256_sub_pd(r1x0, r1x1), wx));
        const __m256d value = _mm256_add_pd(bottom, _mm256_mul_pd(_mm256_sub_pd(top, bottom), wy));
        const __m128i gInt = _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(r.g + k)));
        __m128 cost = _mm_and_ps(_mm256_cvtpd_ps(_mm256_sub_pd(_mm256_cvtepi32_pd(gInt), value)), absMask);
        if (r.weight != nullptr) {
            const __m128i wInt = _mm_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(r.weight + k)));
            cost = _mm_mul_ps(_mm_mul_ps(cost, _mm_cvtepi32_ps(wInt)), by64);
        }
        // Clears the cost of lanes whose position was outside, which read the undisplaced pixel
        // above. They are not in the valid count either.
        const __m128 keep =
            _mm256_castps256_ps128(_mm256_permutevar8x32_ps(_mm256_castpd_ps(inside), pickEven));
        _mm_storeu_ps(out + k, _mm_and_ps(cost, keep));
    }
    // The up to three remaining columns go through the scalar routine, which adds to the same
    // output row.
    return valid + RowCostsScalar(r, t, k, out);
}
/* Eight columns at a time where they read eight neighbouring samples of two neighbouring rows
 * inside the frame; other groups pixel by pixel. No fused multiply-add is allowed here. */
__attribute__((target("avx512f"))) int64_t RowCostsAvx512(const RowArgs &r, const double *t, float *out)
{
    const __m512d a = _mm512_set1_pd(t[0]);
    const __m512d bTerm = _mm512_set1_pd(t[1]);
    const __m512d cTerm = _mm512_set1_pd(t[2]);
    const __m512d xFirst = _mm512_set1_pd(t[3]);
    const __m512d xLast = _mm512_set1_pd(t[4]);
    const __m512d yFirst = _mm512_set1_pd(t[5]);
    const __m512d yLast = _mm512_set1_pd(t[6]);
    const __m512d py = _mm512_set1_pd(r.py);
    const __m512d vertical = _mm512_set1_pd(r.vertical);
    const __m512d by256 = _mm512_set1_pd(1.0 / 256.0);
    const __m512d by4096 = _mm512_set1_pd(1.0 / 4096.0);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 by64 = _mm256_set1_ps(1.0f / 64.0f);
    const int32_t xOffset = r.w / 2 - 1;
    const int32_t yOffset = r.h / 2 - 1;
    int64_t valid = 0;
    int32_t k = 0;
    for (; k + 8 <= r.w; k += 8) {
        const __m512d radius = Widen(_mm256_loadu_ps(r.radius + k));
        const __m512d radiusSq = Widen(_mm256_loadu_ps(r.radiusSq + k));
        const __m512d d = _mm512_add_pd(
            a, _mm512_mul_pd(_mm512_add_pd(_mm512_mul_pd(bTerm, radius), _mm512_mul_pd(cTerm, radiusSq)), by256));
        const __m512d dy = Widen(Narrow(_mm512_mul_pd(_mm512_mul_pd(vertical, d), by4096)));
        const __m512d dx =
            Widen(Narrow(_mm512_mul_pd(_mm512_mul_pd(_mm512_loadu_pd(r.colH + k), d), by4096)));
        const __m512d x = _mm512_add_pd(_mm512_loadu_pd(r.colX + k), dx);
        const __m512d y = _mm512_add_pd(py, dy);
        const __mmask8 inside = _mm512_cmp_pd_mask(x, xFirst, _CMP_GE_OQ) & _mm512_cmp_pd_mask(x, xLast, _CMP_LE_OQ) &
                                _mm512_cmp_pd_mask(y, yFirst, _CMP_GE_OQ) & _mm512_cmp_pd_mask(y, yLast, _CMP_LE_OQ);
        // As in the AVX2 path, zeros replace what the scratch row held before.
        if (inside == 0) {
            _mm256_storeu_ps(out + k, _mm256_setzero_ps());
            continue;
        }
        // Starts with whether all eight positions are inside; the test below narrows it to eight
        // neighbouring samples. A single lane that fails sends the whole group to PixelCost.
        bool together = inside == 0xFF;
        __m256i fx = _mm256_setzero_si256();
        __m256i fy = _mm256_setzero_si256();
        int32_t firstX = 0;
        int32_t firstY = 0;
        if (together) {
            fx = Floor8(x);
            fy = Floor8(y);
            firstX = _mm256_cvtsi256_si32(fx) + xOffset;
            firstY = _mm256_cvtsi256_si32(fy) + yOffset;
            // The offsets are compared before the shift to indices, so xOffset and yOffset are
            // taken off firstX and firstY again.
            const __m256i sameRun =
                _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_sub_epi32(fx, lanes), _mm256_set1_epi32(firstX - xOffset)),
                                 _mm256_cmpeq_epi32(fy, _mm256_set1_epi32(firstY - yOffset)));
            // The largest x1 is firstX + 8, which must not pass the last column, and the second
            // row must exist.
            together = _mm256_movemask_epi8(sameRun) == -1 && firstX + 7 < r.w - 1 && firstY < r.h - 1;
        }
        if (!together) {
            // PixelCost repeats the test for each position, so this loop also serves groups that
            // are only partly inside. It gives the same bits as the vector code.
            for (int32_t i = 0; i < 8; ++i) {
                bool in = false;
                out[k + i] = PixelCost(r, t, k + i, &in);
                valid += in ? 1 : 0;
            }
            continue;
        }
        valid += 8;
        const __m512d wx = _mm512_sub_pd(Doubles8(_mm256_add_epi32(fx, one)), x);
        const __m512d wy = _mm512_sub_pd(Doubles8(_mm256_add_epi32(fy, one)), y);
        const uint16_t *at = r.plane + static_cast<size_t>(firstY) * r.w + firstX;
        const __m512d r0x0 = EightSamples(at);
        const __m512d r0x1 = EightSamples(at + 1);
        const __m512d r1x0 = EightSamples(at + r.w);
        const __m512d r1x1 = EightSamples(at + r.w + 1);
        const __m512d top = _mm512_add_pd(r0x1, _mm512_mul_pd(_mm512_sub_pd(r0x0, r0x1), wx));
        const __m512d bottom = _mm512_add_pd(r1x1, _mm512_mul_pd(_mm512_sub_pd(r1x0, r1x1), wx));
        const __m512d value = _mm512_add_pd(bottom, _mm512_mul_pd(_mm512_sub_pd(top, bottom), wy));
        __m256 cost = _mm256_and_ps(Narrow(_mm512_sub_pd(EightSamples(r.g + k), value)), absMask);
        if (r.weight != nullptr) {
            const __m256i wInt =
                _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(r.weight + k)));
            cost = _mm256_mul_ps(_mm256_mul_ps(cost, _mm256_cvtepi32_ps(wInt)), by64);
        }
        // No mask is needed: this point is reached only with all eight positions inside.
        _mm256_storeu_ps(out + k, cost);
    }
    return valid + RowCostsScalar(r, t, k, out);
}
#endif

} // namespace

// Keeps references to the buffer and the pool and a bare pointer to the plane, so all three must
// outlive the object. The column and row tables are copied here as doubles; later changes to the
// positions or coordinates in the buffer are not seen, while changes to the samples, weights and
// radii are.
Cost::Cost(const gcac_buffer &buffer, const uint16_t *plane, int32_t width, int32_t height, double scale,
           bool weighted, tb_parallel::Pool &workers)
    : b(buffer), p(plane), w(width), h(height), scale(scale), weighted(weighted), workers(workers)
{
    // Leaves the tables empty. The call operator makes the same test before it reads them, so the
    // two conditions must stay equal. At 10 and more, the margins of 5 on both sides also fit in a
    // row.
    if (w <= 9 || h <= 9)
        return;
    const int16_t *posX = b.pos_x; /* row 0 holds every column's value */
    colX.resize(static_cast<size_t>(w));
    colH.resize(static_cast<size_t>(w));
    for (int32_t k = 0; k < w; ++k) {
        colX[static_cast<size_t>(k)] = posX[k];
        colH[static_cast<size_t>(k)] = -b.hor_coord[k];
    }
    rowY.resize(static_cast<size_t>(h));
    rowV.resize(static_cast<size_t>(h));
    for (int32_t j = 0; j < h; ++j) {
        // The row offset is the same in every column, so column 0 stands for the whole row.
        const int16_t py = b.pos_y[static_cast<size_t>(j) * w];
        rowY[static_cast<size_t>(j)] = py;
        rowV[static_cast<size_t>(j)] = -static_cast<double>(b.ver_coord[j]);
    }
    // One slot per row, sized once here, so workers write to separate elements without a lock.
    rowCost.resize(static_cast<size_t>(h));
    rowValid.resize(static_cast<size_t>(h));
}

// Evaluates rows begin to end - 1 and stores each row's sum and count. Several workers run it at
// once on ranges that do not overlap.
void Cost::Rows(int32_t begin, int32_t end, const double t[7])
{
    // Each thread keeps its own scratch between calls. Old contents do no harm, as the row
    // routines write all w values of a row before they are summed.
    thread_local std::vector<float> scratch;
    scratch.resize(static_cast<size_t>(kGroup) * w);
    const tb_simd::Path path = Widest();
    for (int32_t j0 = begin; j0 < end; j0 += kGroup) {
        // The last group of a range may hold fewer than four rows and then takes the plain loop
        // below.
        const int32_t n = std::min(kGroup, end - j0);
        float *costs[kGroup] = {};
        for (int32_t i = 0; i < n; ++i) {
            const int32_t j = j0 + i;
            const size_t rowStart = static_cast<size_t>(j) * w;
            const RowArgs args = {colX.data(),
                                  colH.data(),
                                  rowY[static_cast<size_t>(j)],
                                  rowV[static_cast<size_t>(j)],
                                  b.plane_g + rowStart,
                                  weighted ? b.weight + rowStart : nullptr,
                                  p,
                                  b.radius + rowStart,
                                  b.radius_sq + rowStart,
                                  w,
                                  h};
            costs[i] = scratch.data() + static_cast<size_t>(i) * w;
            int64_t valid = 0;
#ifdef GCAC_X86
            if (path == tb_simd::Path::Avx512)
                valid = RowCostsAvx512(args, t, costs[i]);
            else if (path == tb_simd::Path::Avx2)
                valid = RowCostsAvx2(args, t, costs[i]);
            else
#endif
                valid = RowCostsScalar(args, t, 0, costs[i]);
            rowValid[static_cast<size_t>(j)] = valid;
            // Border rows and columns count as valid but add nothing; adding +0 leaves a sum
            // as it is.
            if (j < kCostMargin || j > h - 1 - kCostMargin) {
                std::fill(costs[i], costs[i] + w, 0.0f);
            } else {
                std::fill(costs[i], costs[i] + kCostMargin, 0.0f);
                std::fill(costs[i] + w - kCostMargin, costs[i] + w, 0.0f);
            }
        }
        // Each row's sum runs over its columns in order; the rows of a group side by side.
        double sums[kGroup] = {};
        // Floating-point sums depend on their order. Running four rows at once keeps four
        // independent sums, each in column order, so the result equals that of the plain loop.
        if (n == kGroup) {
            for (int32_t k = 0; k < w; ++k) {
                sums[0] += costs[0][k];
                sums[1] += costs[1][k];
                sums[2] += costs[2][k];
                sums[3] += costs[3][k];
            }
        } else {
            for (int32_t i = 0; i < n; ++i)
                for (int32_t k = 0; k < w; ++k)
                    sums[i] += costs[i][k];
        }
        for (int32_t i = 0; i < n; ++i)
            rowCost[static_cast<size_t>(j0 + i)] = sums[i];
    }
}

// One evaluation at a time per object: rowCost and rowValid are shared by all calls, and two
// concurrent calls would overwrite each other's rows.
double Cost::operator()(const double v[3])
{
    if (w <= 9 || h <= 9)
        return -1.0;
    // A, B, C scaled and the bounds of the column and row offsets.
    const double t[7] = {scale * v[0], scale * v[1], scale * v[2], colX.front(), colX.back(), rowY.front(), rowY.back()};
    // Aims at about eight chunks per thread, rounded up to whole groups of four. With 1080 rows
    // and 4 threads: 1080 / 32 = 33, plus 3 is 36, which is a multiple of 4 and stays 36.
    const int32_t chunk = std::max<int32_t>(kGroup, (h / (workers.Threads() * 8) + kGroup - 1) / kGroup * kGroup);
    workers.Run(h, chunk, [&](int32_t begin, int32_t end) { Rows(begin, end, t); });
    double sum = 0.0;
    int64_t valid = 0;
    // Added in row order on the calling thread, not in the order in which workers finish, so
    // repeated runs give the same bits.
    for (int32_t j = 0; j < h; ++j) {
        sum += rowCost[static_cast<size_t>(j)];
        valid += rowValid[static_cast<size_t>(j)];
    }
    // With no position inside the frame there is no mean; infinity makes such coefficients worse
    // than any finite cost for a search that looks for the lowest.
    return valid == 0 ? std::numeric_limits<double>::infinity() : sum / static_cast<double>(valid);
}

} // namespace gcac
