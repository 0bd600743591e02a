#include "ycc_grey.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace camgeom {

namespace {

// Chroma samples a pass, on the stack.
constexpr int kChunk = 256;

/* libjpeg's YCbCr to RGB: 16 fractional bits, rounded; each channel clamped to 0..255. */
struct Bgr {
    int b;
    int g;
    int r;
};

inline Bgr Colour(int y, int cb, int cr)
{
    const int xb = cb - 128;
    const int xr = cr - 128;
    return Bgr{std::clamp(y + ((116130 * xb + 32768) >> 16), 0, 255),
               std::clamp(y + ((-22554 * xb - 46802 * xr + 32768) >> 16), 0, 255),
               std::clamp(y + ((91881 * xr + 32768) >> 16), 0, 255)};
}

/* OpenCV's grey of an 8-bit BGR pixel: 15 fractional bits, rounded. */
inline uint8_t Grey(int y, int cb, int cr)
{
    const Bgr c = Colour(y, cb, cr);
    return static_cast<uint8_t>((3735 * c.b + 19235 * c.g + 9798 * c.r + 16384) >> 15);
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

/* The output pixels of the chunk's samples [from, count), two a sample: `put(x, y, cb, cr)` for
 * each. */
template <typename Put>
void PairsScalar(const uint8_t *luma, const ChunkSums &s, int from, int count, Put put)
{
    for (int t = from; t < count; ++t) {
        put(2 * t, luma[2 * t], EvenPixelChroma(s.cb, t), EvenPixelChroma(s.cr, t));
        put(2 * t + 1, luma[2 * t + 1], OddPixelChroma(s.cb, t), OddPixelChroma(s.cr, t));
    }
}

/* The last pixel of a row of odd width, alone in its sample. */
template <typename Put>
void LastPixel(const uint8_t *luma, const ChromaRows &c, int width, Put put)
{
    const int j = (width - 1) / 2;
    const int16_t cb[2] = {int16_t(3 * c.cbNear[j - 1] + c.cbFar[j - 1]), int16_t(3 * c.cbNear[j] + c.cbFar[j])};
    const int16_t cr[2] = {int16_t(3 * c.crNear[j - 1] + c.crFar[j - 1]), int16_t(3 * c.crNear[j] + c.crFar[j])};
    put(width - 1, luma[width - 1], EvenPixelChroma(cb, 0), EvenPixelChroma(cr, 0));
}

/* Puts a grey pixel at x of the row. */
struct PutGrey {
    uint8_t *row;
    void operator()(int x, int y, int cb, int cr) const { row[x] = Grey(y, cb, cr); }
};

/* Puts a BGR pixel at x of the row. */
struct PutBgr {
    uint8_t *row;
    void operator()(int x, int y, int cb, int cr) const
    {
        const Bgr c = Colour(y, cb, cr);
        row[3 * x] = static_cast<uint8_t>(c.b);
        row[3 * x + 1] = static_cast<uint8_t>(c.g);
        row[3 * x + 2] = static_cast<uint8_t>(c.r);
    }
};

/* A row of `width` pixels: `pairs(luma, sums, count, first)` makes the pixels of the chunk's
 * samples from the row's sample `first` on, `put` the last one of a row of odd width. */
template <typename Pairs, typename Put>
void Row(const uint8_t *luma, const ChromaRows &c, int width, Pairs pairs, Put put)
{
    const int samples = (width + 1) / 2;
    const int whole = width / 2; // samples with both their pixels in the row
    ChunkSums sums;
    for (int first = 0; first < whole; first += kChunk) {
        const int end = std::min(first + kChunk, whole);
        Sums(c, first, end, samples, sums);
        pairs(luma + 2 * first, sums, end - first, first);
    }
    if (width % 2 != 0)
        LastPixel(luma, c, width, put);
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

/* Colour() on 16 pixels in 16-bit lanes. */
__attribute__((target("avx2"))) inline void ColourLanes(__m256i y, __m256i cb, __m256i cr, __m256i &blue,
                                                        __m256i &green, __m256i &red)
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
    red = _mm256_min_epi16(_mm256_max_epi16(_mm256_add_epi16(y, a), zero), top);
    green = _mm256_min_epi16(_mm256_max_epi16(_mm256_add_epi16(y, g), zero), top);
    blue = _mm256_min_epi16(_mm256_max_epi16(_mm256_add_epi16(y, c), zero), top);
}

/* Grey() on 16 pixels in 16-bit lanes. */
__attribute__((target("avx2"))) inline __m256i GreyLanes(__m256i y, __m256i cb, __m256i cr)
{
    __m256i blue, green, red;
    ColourLanes(y, cb, cr, blue, green, red);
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

/* The even and the odd pixels' luma and upsampled chroma of the chunk's 16 samples from t on. */
struct Lanes {
    __m256i yEven, yOdd, cbEven, cbOdd, crEven, crOdd;
};

__attribute__((target("avx2"))) inline Lanes LanesAt(const uint8_t *luma, const ChunkSums &s, int t)
{
    Lanes l;
    UpsampledLanes(s.cb, t, l.cbEven, l.cbOdd);
    UpsampledLanes(s.cr, t, l.crEven, l.crOdd);
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(luma + 2 * t));
    l.yEven = _mm256_and_si256(y, _mm256_set1_epi16(0x00FF));
    l.yOdd = _mm256_srli_epi16(y, 8);
    return l;
}

/* The 32 bytes of 16 even and 16 odd 16-bit lanes, in pixel order. */
__attribute__((target("avx2"))) inline __m256i Interleaved(__m256i even, __m256i odd)
{
    return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
}

__attribute__((target("avx2"))) void GreyPairsAvx2(const uint8_t *luma, const ChunkSums &s, int count, uint8_t *grey)
{
    int t = 0;
    for (; t + 16 <= count; t += 16) {
        const Lanes l = LanesAt(luma, s, t);
        const __m256i even = GreyLanes(l.yEven, l.cbEven, l.crEven);
        const __m256i odd = GreyLanes(l.yOdd, l.cbOdd, l.crOdd);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(grey + 2 * t), Interleaved(even, odd));
    }
    PairsScalar(luma, s, t, count, PutGrey{grey});
}

/* 16 pixels' blue, green and red bytes stored as 48 bytes of BGR. */
__attribute__((target("avx2"))) inline void StoreBgr(__m128i b, __m128i g, __m128i r, uint8_t *out)
{
    // Byte i of the k-th 16 bytes out is channel (16k + i) % 3 of pixel (16k + i) / 3.
    alignas(16) static const uint8_t masks[3][3][16] = {
        {{0, 128, 128, 1, 128, 128, 2, 128, 128, 3, 128, 128, 4, 128, 128, 5},
         {128, 0, 128, 128, 1, 128, 128, 2, 128, 128, 3, 128, 128, 4, 128, 128},
         {128, 128, 0, 128, 128, 1, 128, 128, 2, 128, 128, 3, 128, 128, 4, 128}},
        {{128, 128, 6, 128, 128, 7, 128, 128, 8, 128, 128, 9, 128, 128, 10, 128},
         {5, 128, 128, 6, 128, 128, 7, 128, 128, 8, 128, 128, 9, 128, 128, 10},
         {128, 5, 128, 128, 6, 128, 128, 7, 128, 128, 8, 128, 128, 9, 128, 128}},
        {{128, 11, 128, 128, 12, 128, 128, 13, 128, 128, 14, 128, 128, 15, 128, 128},
         {128, 128, 11, 128, 128, 12, 128, 128, 13, 128, 128, 14, 128, 128, 15, 128},
         {10, 128, 128, 11, 128, 128, 12, 128, 128, 13, 128, 128, 14, 128, 128, 15}}};
    for (int k = 0; k < 3; ++k) {
        const __m128i mb = _mm_load_si128(reinterpret_cast<const __m128i *>(masks[k][0]));
        const __m128i mg = _mm_load_si128(reinterpret_cast<const __m128i *>(masks[k][1]));
        const __m128i mr = _mm_load_si128(reinterpret_cast<const __m128i *>(masks[k][2]));
        const __m128i part = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, mb), _mm_shuffle_epi8(g, mg)),
                                          _mm_shuffle_epi8(r, mr));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16 * k), part);
    }
}

__attribute__((target("avx2"))) void BgrPairsAvx2(const uint8_t *luma, const ChunkSums &s, int count, uint8_t *bgr)
{
    int t = 0;
    for (; t + 16 <= count; t += 16) {
        const Lanes l = LanesAt(luma, s, t);
        __m256i be, ge, re, bo, go, ro;
        ColourLanes(l.yEven, l.cbEven, l.crEven, be, ge, re);
        ColourLanes(l.yOdd, l.cbOdd, l.crOdd, bo, go, ro);
        const __m256i b = Interleaved(be, bo);
        const __m256i g = Interleaved(ge, go);
        const __m256i r = Interleaved(re, ro);
        uint8_t *out = bgr + 6 * t;
        StoreBgr(_mm256_castsi256_si128(b), _mm256_castsi256_si128(g), _mm256_castsi256_si128(r), out);
        StoreBgr(_mm256_extracti128_si256(b, 1), _mm256_extracti128_si256(g, 1), _mm256_extracti128_si256(r, 1),
                 out + 48);
    }
    PairsScalar(luma, s, t, count, PutBgr{bgr});
}

/* A row through vector pairs of `bytes` bytes a pixel. */
template <int bytes, typename Pairs, typename Put>
void VectorRow(const uint8_t *luma, const ChromaRows &c, int width, uint8_t *out, Pairs pairs, Put put)
{
    Row(
        luma, c, width,
        [&](const uint8_t *y, const ChunkSums &s, int count, int first) { pairs(y, s, count, out + 2 * bytes * first); },
        put);
}

#endif

template <typename Put>
void RowScalar(const uint8_t *luma, const ChromaRows &c, int width, Put put)
{
    Row(
        luma, c, width,
        [&](const uint8_t *y, const ChunkSums &s, int count, int first) {
            PairsScalar(y, s, 0, count, [&](int x, int v, int cb, int cr) { put(x + 2 * first, v, cb, cr); });
        },
        put);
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
        VectorRow<1>(luma, chroma, width, grey, GreyPairsAvx2, PutGrey{grey});
        return;
    }
#endif
    RowScalar(luma, chroma, width, PutGrey{grey});
}

void YccBgrRow(const uint8_t *luma, const ChromaRows &chroma, int width, uint8_t *bgr, tb_simd::Path path)
{
#if defined(__x86_64__) || defined(__i386__)
    if (path == tb_simd::Path::Avx2) {
        VectorRow<3>(luma, chroma, width, bgr, BgrPairsAvx2, PutBgr{bgr});
        return;
    }
#endif
    RowScalar(luma, chroma, width, PutBgr{bgr});
}

} // namespace camgeom
