#include "ycc_grey.h"

#include <algorithm>

namespace camgeom {

namespace {

// Chroma samples a pass, on the stack.
constexpr int kChunk = 256;

/* libjpeg's YCbCr to RGB (16 fractional bits, rounded; each channel clamped to 0..255), then
 * OpenCV's grey of an 8-bit BGR pixel (15 fractional bits, rounded). */
__attribute__((always_inline)) inline uint8_t Grey(int y, int cb, int cr)
{
    const int xb = cb - 128;
    const int xr = cr - 128;
    const int r = std::clamp(y + ((91881 * xr + 32768) >> 16), 0, 255);
    const int g = std::clamp(y + ((-22554 * xb - 46802 * xr + 32768) >> 16), 0, 255);
    const int b = std::clamp(y + ((116130 * xb + 32768) >> 16), 0, 255);
    return static_cast<uint8_t>((3735 * b + 19235 * g + 9798 * r + 16384) >> 15);
}

/* The grey pixels of the chroma samples [first, end) of a row, two a sample. The upsampled
 * chroma of a pixel weighs its sample's column sum (three times the nearer row and once the
 * farther) three times and the neighbouring column's once, which is the sample's own at the
 * row's ends. */
__attribute__((always_inline)) inline void GreyPairs(const uint8_t *luma, const ChromaRows &c, int first, int end,
                                                     int samples, uint8_t *grey)
{
    int16_t cbSum[kChunk + 2];
    int16_t crSum[kChunk + 2];
    const int lo = std::max(first - 1, 0);
    const int hi = std::min(end, samples - 1);
    int16_t *cbAt = cbSum + 1 - first;
    int16_t *crAt = crSum + 1 - first;
    for (int j = lo; j <= hi; ++j) {
        cbAt[j] = static_cast<int16_t>(3 * c.cbNear[j] + c.cbFar[j]);
        crAt[j] = static_cast<int16_t>(3 * c.crNear[j] + c.crFar[j]);
    }
    if (first == 0) {
        cbSum[0] = cbSum[1];
        crSum[0] = crSum[1];
    }
    if (end == samples) {
        cbAt[end] = cbAt[end - 1];
        crAt[end] = crAt[end - 1];
    }
    const int n = end - first;
    uint8_t cb[2 * kChunk];
    uint8_t cr[2 * kChunk];
    for (int t = 0; t < n; ++t) {
        const int cb3 = 3 * cbSum[t + 1];
        const int cr3 = 3 * crSum[t + 1];
        cb[2 * t] = static_cast<uint8_t>((cb3 + cbSum[t] + 8) >> 4);
        cb[2 * t + 1] = static_cast<uint8_t>((cb3 + cbSum[t + 2] + 7) >> 4);
        cr[2 * t] = static_cast<uint8_t>((cr3 + crSum[t] + 8) >> 4);
        cr[2 * t + 1] = static_cast<uint8_t>((cr3 + crSum[t + 2] + 7) >> 4);
    }
    const uint8_t *y = luma + 2 * first;
    uint8_t *out = grey + 2 * first;
    for (int x = 0; x < 2 * n; ++x)
        out[x] = Grey(y[x], cb[x], cr[x]);
}

__attribute__((always_inline)) inline void Row(const uint8_t *luma, const ChromaRows &c, int width, uint8_t *grey)
{
    const int samples = (width + 1) / 2;
    const int pairs = width / 2;
    for (int first = 0; first < pairs; first += kChunk)
        GreyPairs(luma, c, first, std::min(first + kChunk, pairs), samples, grey);
    if (width % 2 != 0) {
        // The last pixel, alone in its sample: its neighbour is the sample before.
        const int j = samples - 1;
        const int cbSum = 3 * c.cbNear[j] + c.cbFar[j];
        const int crSum = 3 * c.crNear[j] + c.crFar[j];
        const int cbBefore = 3 * c.cbNear[j - 1] + c.cbFar[j - 1];
        const int crBefore = 3 * c.crNear[j - 1] + c.crFar[j - 1];
        grey[width - 1] = Grey(luma[width - 1], (3 * cbSum + cbBefore + 8) >> 4, (3 * crSum + crBefore + 8) >> 4);
    }
}

void RowScalar(const uint8_t *luma, const ChromaRows &c, int width, uint8_t *grey)
{
    Row(luma, c, width, grey);
}

__attribute__((target("avx2"))) void RowAvx2(const uint8_t *luma, const ChromaRows &c, int width, uint8_t *grey)
{
    Row(luma, c, width, grey);
}

} // namespace

tb_simd::Path YccGreyPath()
{
    static const tb_simd::Path path = tb_simd::Pick({tb_simd::Path::Scalar, tb_simd::Path::Avx2});
    return path;
}

void YccGreyRow(const uint8_t *luma, const ChromaRows &chroma, int width, uint8_t *grey, tb_simd::Path path)
{
    if (path == tb_simd::Path::Avx2)
        RowAvx2(luma, chroma, width, grey);
    else
        RowScalar(luma, chroma, width, grey);
}

} // namespace camgeom
