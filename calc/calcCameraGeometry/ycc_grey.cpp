#include "ycc_grey.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace camgeom {

namespace {

// Chroma samples a pass, on the stack.
constexpr int kChunk = 256;

/* libjpeg's YCbCr to RGB (16 fractional bits, rounded; each channel clamped to 0..255), then
 * OpenCV's grey of an 8-bit BGR pixel (15 fractional bits, rounded). */
inline uint8_t Grey(int y, int cb, int cr)
{
    const int xb = cb - 128;
    const int xr = cr - 128;
    const int r = std::clamp(y + ((91881 * xr + 32768) >> 16), 0, 255);
    const int g = std::clamp(y + ((-22554 * xb - 46802 * xr + 32768) >> 16), 0, 255);
    const int b = std::clamp(y + ((116130 * xb + 32768) >> 16), 0, 255);
    return static_cast<uint8_t>((3735 * b + 19235 * g + 9798 * r + 16384) >> 15);
}

/* The chroma column sums of the samples [first - 1, end] of a row (three times the nearer row
 * and once the farther), sample first - 1 at index 0; the row's end samples stand in for those
 * beyond it. The upsampled chroma of a pixel weighs its sample's sum three times and the
 * neighbouring sample's once. */
struct ChunkSums {
    int16_t cb[kChunk + 2];
    int16_t cr[kChunk + 2];
};

inline void Sums(const ChromaRows &c, int first, int end, int samples, ChunkSums &s)
{
    const int lo = std::max(first - 1, 0);
    const int hi = std::min(end, samples - 1);
    int16_t *cb = s.cb + 1 - first;
    int16_t *cr = s.cr + 1 - first;
    for (int j = lo; j <= hi; ++j) {
        cb[j] = static_cast<int16_t>(3 * c.cbNear[j] + c.cbFar[j]);
        cr[j] = static_cast<int16_t>(3 * c.crNear[j] + c.crFar[j]);
    }
    if (first == 0) {
        s.cb[0] = s.cb[1];
        s.cr[0] = s.cr[1];
    }
    if (end == samples) {
        cb[end] = cb[end - 1];
        cr[end] = cr[end - 1];
    }
}

inline int EvenPixelChroma(const int16_t *sums, int t)
{
    return (3 * sums[t + 1] + sums[t] + 8) >> 4;
}

inline int OddPixelChroma(const int16_t *sums, int t)
{
    return (3 * sums[t + 1] + sums[t + 2] + 7) >> 4;
}

/* The grey pixels of the chunk's samples [from, count), two a sample. */
void PairsScalar(const uint8_t *luma, const ChunkSums &s, int from, int count, uint8_t *grey)
{
    for (int t = from; t < count; ++t) {
        grey[2 * t] = Grey(luma[2 * t], EvenPixelChroma(s.cb, t), EvenPixelChroma(s.cr, t));
        grey[2 * t + 1] = Grey(luma[2 * t + 1], OddPixelChroma(s.cb, t), OddPixelChroma(s.cr, t));
    }
}

/* The last pixel of a row of odd width, alone in its sample: the pass of that sample alone. */
void LastPixel(const uint8_t *luma, const ChromaRows &c, int width, uint8_t *grey)
{
    const int samples = (width + 1) / 2;
    ChunkSums sums;
    Sums(c, samples - 1, samples, samples, sums);
    grey[width - 1] = Grey(luma[width - 1], EvenPixelChroma(sums.cb, 0), EvenPixelChroma(sums.cr, 0));
}

template <typename Pairs>
void Row(const uint8_t *luma, const ChromaRows &c, int width, uint8_t *grey, Pairs pairs)
{
    const int samples = (width + 1) / 2;
    const int whole = width / 2; // samples with both their pixels in the row
    ChunkSums sums;
    for (int first = 0; first < whole; first += kChunk) {
        const int end = std::min(first + kChunk, whole);
        Sums(c, first, end, samples, sums);
        pairs(luma + 2 * first, sums, end - first, grey + 2 * first);
    }
    if (width % 2 != 0)
        LastPixel(luma, c, width, grey);
}

#if defined(__x86_64__) || defined(__i386__)

/* floor((x * factor + 32768) / 65536) from 2x, as 16-bit lanes. */
__attribute__((target("avx2"))) inline __m256i RoundedProduct(__m256i twice, short factor)
{
    const __m256i product = _mm256_mulhi_epi16(twice, _mm256_set1_epi16(factor));
    return _mm256_srai_epi16(_mm256_add_epi16(product, _mm256_set1_epi16(1)), 1);
}

/* Two 16-bit factors for _mm256_madd_epi16, the first for the even lanes of a pair. */
__attribute__((target("avx2"))) inline __m256i FactorPair(int first, int second)
{
    return _mm256_set1_epi32(static_cast<int>((uint32_t(uint16_t(second)) << 16) | uint16_t(first)));
}

/* Grey() on 16 pixels in 16-bit lanes. */
__attribute__((target("avx2"))) inline __m256i GreyLanes(__m256i y, __m256i cb, __m256i cr)
{
    const __m256i xb = _mm256_sub_epi16(cb, _mm256_set1_epi16(128));
    const __m256i xr = _mm256_sub_epi16(cr, _mm256_set1_epi16(128));
    const __m256i xb2 = _mm256_add_epi16(xb, xb);
    // 1.402 = 1 + 0.402; 1.772 = 2 - 0.228; -0.71414 = 0.28586 - 1 (in 16 fractional bits).
    const __m256i a = _mm256_add_epi16(xr, RoundedProduct(_mm256_add_epi16(xr, xr), 26345));
    const __m256i c = _mm256_add_epi16(xb2, RoundedProduct(xb2, -14942));
    const __m256i gFactors = FactorPair(-22554, 18734);
    const __m256i half = _mm256_set1_epi32(32768);
    const __m256i gLow = _mm256_srai_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(xb, xr), gFactors), half), 16);
    const __m256i gHigh = _mm256_srai_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(xb, xr), gFactors), half), 16);
    const __m256i g = _mm256_sub_epi16(_mm256_packs_epi32(gLow, gHigh), xr);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi16(255);
    const __m256i red = _mm256_min_epi16(_mm256_max_epi16(_mm256_add_epi16(y, a), zero), top);
    const __m256i green = _mm256_min_epi16(_mm256_max_epi16(_mm256_add_epi16(y, g), zero), top);
    const __m256i blue = _mm256_min_epi16(_mm256_max_epi16(_mm256_add_epi16(y, c), zero), top);
    const __m256i bgFactors = FactorPair(3735, 19235);
    const __m256i rFactors = FactorPair(9798, 16384); // red and the rounding, on a lane of ones
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i low = _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(blue, green), bgFactors),
                         _mm256_madd_epi16(_mm256_unpacklo_epi16(red, one), rFactors)),
        15);
    const __m256i high = _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(blue, green), bgFactors),
                         _mm256_madd_epi16(_mm256_unpackhi_epi16(red, one), rFactors)),
        15);
    return _mm256_packs_epi32(low, high);
}

/* The upsampled chroma of the even and the odd pixels of 16 samples from t on. */
__attribute__((target("avx2"))) inline void UpsampledLanes(const int16_t *sums, int t, __m256i &even, __m256i &odd)
{
    const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(sums + t));
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(sums + t + 1));
    const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(sums + t + 2));
    const __m256i three = _mm256_add_epi16(at, _mm256_add_epi16(at, at));
    even = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(three, before), _mm256_set1_epi16(8)), 4);
    odd = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(three, after), _mm256_set1_epi16(7)), 4);
}

__attribute__((target("avx2"))) void PairsAvx2(const uint8_t *luma, const ChunkSums &s, int count, uint8_t *grey)
{
    int t = 0;
    for (; t + 16 <= count; t += 16) {
        __m256i cbEven, cbOdd, crEven, crOdd;
        UpsampledLanes(s.cb, t, cbEven, cbOdd);
        UpsampledLanes(s.cr, t, crEven, crOdd);
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(luma + 2 * t));
        const __m256i even = GreyLanes(_mm256_and_si256(y, _mm256_set1_epi16(0x00FF)), cbEven, crEven);
        const __m256i odd = GreyLanes(_mm256_srli_epi16(y, 8), cbOdd, crOdd);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(grey + 2 * t),
                            _mm256_or_si256(even, _mm256_slli_epi16(odd, 8)));
    }
    PairsScalar(luma, s, t, count, grey);
}

__attribute__((target("avx2"))) void RowAvx2(const uint8_t *luma, const ChromaRows &c, int width, uint8_t *grey)
{
    Row(luma, c, width, grey, PairsAvx2);
}

#endif

void RowScalar(const uint8_t *luma, const ChromaRows &c, int width, uint8_t *grey)
{
    Row(luma, c, width, grey, [](const uint8_t *y, const ChunkSums &s, int count, uint8_t *out) {
        PairsScalar(y, s, 0, count, out);
    });
}

} // namespace

tb_simd::Path YccGreyPath()
{
    static const tb_simd::Path path = tb_simd::Pick({tb_simd::Path::Scalar, tb_simd::Path::Avx2});
    return path;
}

void YccGreyRow(const uint8_t *luma, const ChromaRows &chroma, int width, uint8_t *grey, tb_simd::Path path)
{
#if defined(__x86_64__) || defined(__i386__)
    if (path == tb_simd::Path::Avx2) {
        RowAvx2(luma, chroma, width, grey);
        return;
    }
#endif
    RowScalar(luma, chroma, width, grey);
}

} // namespace camgeom
