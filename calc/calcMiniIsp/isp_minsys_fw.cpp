#include "isp_minsys_fw.h"

#include "tb_parallel.h"

#include "alg_lib_diag.h"

#include "boundscheck.h"
#include "tb_simd.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif
#include <opencv2/core/utility.hpp>

namespace {

constexpr uint32_t kCurveInputs = 65536;

/* Work of a parallel loop: below kParallelSamples samples the caller does it alone; above, it
 * goes in chunks of about kChunkSamples samples, more chunks than threads, on at most one
 * thread per kThreadSamples samples, so that each thread's share outweighs the cost of waking
 * it and waiting for it. A chunk of a 4K frame is some 34 demosaiced rows or 11 gamma rows of
 * three planes: smaller ones cost more than they balance (each demosaic band converts two rows
 * more than it outputs, and each chunk is claimed and fenced on its own). */
constexpr uint64_t kParallelSamples = 1u << 19;
constexpr uint64_t kThreadSamples = 1u << 17;
constexpr uint64_t kChunkSamples = 1u << 17;

/* body(first, last) over the items 0 ... count - 1 of itemSamples samples each, in chunks on the
 * calculation libraries' pool with the caller taking part, as many threads as cv::setNumThreads
 * allows and the pool has (one call on the caller for small work or one thread). Each thread takes the next chunk
 * nobody has taken until none is left, so a descheduled or late thread holds up at most the one
 * chunk it is on. Every item is computed the same way whichever thread runs it. */
template <class Body>
void ForItems(uint32_t count, uint64_t itemSamples, const Body &body)
{
    if (count == 0)
        return;
    const int threads = cv::getNumThreads();
    const uint64_t samples = std::min<uint64_t>(itemSamples, uint64_t{1} << 31) * count;
    if (threads <= 1 || count < 2 || samples < kParallelSamples) {
        body(0u, count);
        return;
    }
    const uint32_t grain = static_cast<uint32_t>(
        std::min<uint64_t>(count, std::max<uint64_t>(1, kChunkSamples / std::max<uint64_t>(1, itemSamples))));
    const uint64_t chunks = (uint64_t{count} + grain - 1) / grain;
    if (chunks > static_cast<uint64_t>(INT32_MAX)) {
        body(0u, count);
        return;
    }
    const int team = static_cast<int>(std::min<uint64_t>({chunks, static_cast<uint64_t>(threads), samples / kThreadSamples}));
    tb_parallel::ParallelFor(static_cast<int32_t>(chunks), 1, [&](int32_t k, int32_t) {
        const uint64_t first = uint64_t(k) * grain;
        body(static_cast<uint32_t>(first), static_cast<uint32_t>(std::min<uint64_t>(count, first + grain)));
    }, team);
}

inline uint16_t Min16(uint32_t v, uint32_t max)
{
    return static_cast<uint16_t>(v < max ? v : max);
}

/* (v - offset) clamped to 0 ... max. */
inline uint16_t SubtractClamped(uint32_t v, int32_t offset, uint32_t max)
{
    const int32_t d = static_cast<int32_t>(v) - offset;
    return static_cast<uint16_t>(d < 0 ? 0u : Min16(static_cast<uint32_t>(d), max));
}

/* Bilinear interpolation of the inner pixel x at Bayer position Pos (0 R, 1 Gr, 2 Gb, 3 B). */
template <int Pos>
inline void DemosaicPixel(const uint16_t *up, const uint16_t *mid, const uint16_t *down, uint32_t x, uint32_t max,
                          uint16_t *r, uint16_t *g, uint16_t *b)
{
    const uint32_t c = mid[x];
    const uint32_t across = mid[x - 1] + mid[x + 1];
    const uint32_t vertical = up[x] + down[x];
    if (Pos == 0 || Pos == 3) {
        const uint32_t cross = (across + vertical + 2) >> 2;
        const uint32_t diagonal = (up[x - 1] + up[x + 1] + down[x - 1] + down[x + 1] + 2u) >> 2;
        g[x] = Min16(cross, max);
        (Pos == 0 ? r : b)[x] = Min16(c, max);
        (Pos == 0 ? b : r)[x] = Min16(diagonal, max);
    } else {
        g[x] = Min16(c, max);
        (Pos == 1 ? r : b)[x] = Min16((across + 1) >> 1, max);
        (Pos == 1 ? b : r)[x] = Min16((vertical + 1) >> 1, max);
    }
}

/* ---- row sources: the RAW rows converted to the processing depth, black level removed */

/* Bytes of one source sample as the sample converter reads them. */
/* The depths of a sensor's RAW samples, and the largest side of a frame (its 16-bit fields). */
constexpr uint32_t kLeastRawBits = 8;
constexpr uint32_t kMostRawBits = 16;
constexpr uint32_t kLargestSide = 65535;

size_t SourceSampleBytes(uint32_t bits)
{
    if (bits <= 8)
        return 1;
    if (bits <= 16)
        return 2;
    if (bits <= 32)
        return 4;
    return 8;
}

class SampleAboveDepth;

struct DemosaicJob {
    const uint8_t *raw;
    size_t rawRowBytes;
    uint32_t width;
    uint32_t height;
    uint32_t bitsIn;
    uint32_t bitsPrc;
    uint32_t max;
    int32_t arr;
    bool blc;
    const uint16_t *offsets;
    bool stream; // output planes written past the cache
    SampleAboveDepth *above; // noted while the rows are converted
};

/* Row y converted into dst (width samples); false when the converter refuses. Sets within to
 * whether every sample of the row is at most the processing maximum. */
bool ConvertRowGeneral(const DemosaicJob &job, uint32_t y, uint16_t *dst, bool &within)
{
    if (ALG_LIB_ConvertByte(dst, job.raw + static_cast<size_t>(y) * job.rawRowBytes, job.bitsPrc, job.bitsIn,
                            job.width)
        != 0)
        return false;
    const uint32_t w = job.width;
    if (job.blc) {
        const int32_t even = job.offsets[getBayerPos(0, y, job.arr)];
        const int32_t odd = job.offsets[getBayerPos(1, y, job.arr)];
        uint32_t x = 0;
        for (; x + 1 < w; x += 2) {
            dst[x] = SubtractClamped(dst[x], even, job.max);
            dst[x + 1] = SubtractClamped(dst[x + 1], odd, job.max);
        }
        if (x < w)
            dst[x] = SubtractClamped(dst[x], even, job.max);
        within = true;
        return true;
    }
    uint16_t top = 0;
    for (uint32_t x = 0; x < w; ++x)
        top = dst[x] > top ? dst[x] : top;
    within = top <= job.max;
    return true;
}

#if defined(__SSE2__)
/* Whether the kernels take their SSE2 path: the processor's and TUNEBENCH_SIMD's pick, the
 * scalar loops otherwise (the same samples). */
bool Sse2()
{
    static const bool sse2 = tb_simd::Pick({tb_simd::Path::Scalar, tb_simd::Path::Sse2}) == tb_simd::Path::Sse2;
    return sse2;
}

/* Whether they take their AVX2 path (sixteen samples at a time) before the SSE2 one. */
bool Avx2()
{
    static const bool avx2 =
        tb_simd::Pick({tb_simd::Path::Scalar, tb_simd::Path::Sse2, tb_simd::Path::Avx2}) == tb_simd::Path::Avx2;
    return avx2;
}

/* The conversion of ConvertRowWords sixteen samples at a time from x = 0; the first sample not
 * done. Sets over when a sample exceeds max (black level off). */
__attribute__((target("avx2"))) uint32_t ConvertWordsAvx2(const uint16_t *src, uint16_t *dst, uint32_t w, bool left,
                                                          __m128i count, bool blc, __m128i offsets8, uint16_t max,
                                                          bool &over)
{
    const __m256i top = _mm256_set1_epi16(static_cast<short>(max));
    const __m256i offsets = _mm256_broadcastsi128_si256(offsets8);
    __m256i above = _mm256_setzero_si256();
    uint32_t x = 0;
    for (; x + 16 <= w; x += 16) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + x));
        v = left ? _mm256_sll_epi16(v, count) : _mm256_srl_epi16(v, count);
        if (blc) {
            v = _mm256_subs_epu16(v, offsets);
            v = _mm256_min_epu16(v, top);
        } else {
            above = _mm256_or_si256(above, _mm256_subs_epu16(v, top));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + x), v);
    }
    over = !_mm256_testz_si256(above, above);
    return x;
}

/* ConvertRowGeneral for 16-bit samples converted to 16-bit ones, sixteen or eight at a time: the
 * shift of the sample converter, then the black level with the clamp to 0 ... max, or the range
 * check. */
bool ConvertRowWords(const DemosaicJob &job, uint32_t y, uint16_t *dst, bool &within)
{
    const uint16_t *src = reinterpret_cast<const uint16_t *>(job.raw + static_cast<size_t>(y) * job.rawRowBytes);
    const bool left = job.bitsIn < job.bitsPrc;
    const __m128i count = _mm_cvtsi32_si128(static_cast<int>(left ? job.bitsPrc - job.bitsIn : job.bitsIn - job.bitsPrc));
    const uint32_t w = job.width;
    const __m128i max = _mm_set1_epi16(static_cast<short>(job.max));
    uint16_t even = 0;
    uint16_t odd = 0;
    if (job.blc) {
        even = job.offsets[getBayerPos(0, y, job.arr)];
        odd = job.offsets[getBayerPos(1, y, job.arr)];
    }
    const __m128i offsets = _mm_set_epi16(static_cast<short>(odd), static_cast<short>(even), static_cast<short>(odd),
                                          static_cast<short>(even), static_cast<short>(odd), static_cast<short>(even),
                                          static_cast<short>(odd), static_cast<short>(even));
    __m128i above = _mm_setzero_si128();
    uint32_t x = 0;
    bool wideOver = false;
    if (Avx2())
        x = ConvertWordsAvx2(src, dst, w, left, count, job.blc, offsets, static_cast<uint16_t>(job.max), wideOver);
    for (; x + 8 <= w; x += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + x));
        v = left ? _mm_sll_epi16(v, count) : _mm_srl_epi16(v, count);
        if (job.blc) {
            v = _mm_subs_epu16(v, offsets);
            v = _mm_sub_epi16(v, _mm_subs_epu16(v, max)); /* min(v, max) */
        } else {
            above = _mm_or_si128(above, _mm_subs_epu16(v, max));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + x), v);
    }
    bool over = wideOver || _mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) != 0xFFFF;
    for (; x < w; ++x) {
        const uint32_t v = static_cast<uint16_t>(left ? static_cast<uint32_t>(src[x]) << _mm_cvtsi128_si32(count)
                                                      : static_cast<uint32_t>(src[x]) >> _mm_cvtsi128_si32(count));
        if (job.blc) {
            dst[x] = SubtractClamped(v, (x & 1u) ? odd : even, job.max);
        } else {
            dst[x] = static_cast<uint16_t>(v);
            over = over || v > job.max;
        }
    }
    within = job.blc || !over;
    return true;
}
#endif

/* The first column of a RAW row of 16-bit words whose sample exceeds largest, or the row's
 * width. Eight samples at a time tell first whether any does, so that a row within the depth
 * costs one quick pass over samples the conversion reads from the cache next. */
uint32_t FirstSampleAbove(const uint8_t *row, uint32_t w, uint16_t largest)
{
    const auto sample = [row](uint32_t x) {
        uint16_t value;
        memcpy(&value, row + size_t{x} * sizeof value, sizeof value);
        return value;
    };
    uint32_t x = 0;
#if defined(__SSE2__)
    if (Sse2()) {
        const __m128i limit = _mm_set1_epi16(static_cast<short>(largest));
        __m128i over = _mm_setzero_si128();
        for (; x + 8 <= w; x += 8) {
            const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + size_t{x} * sizeof(uint16_t)));
            over = _mm_or_si128(over, _mm_subs_epu16(words, limit));
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) != 0xFFFF)
            x = 0;
    }
#endif
    while (x < w && sample(x) <= largest)
        ++x;
    return x;
}

/* The first RAW sample above the largest value of the RAW depth, in raster order, found by the
 * bands as they convert their rows: a row is looked at only while no earlier sample is known. */
class SampleAboveDepth
{
public:
    SampleAboveDepth(const uint8_t *raw, uint32_t bitsIn, uint32_t width)
        : raw_(raw), width_(width), largest_(static_cast<uint16_t>(bitsIn < 16 ? (1u << bitsIn) - 1u : 0xFFFFu)),
          active_(SourceSampleBytes(bitsIn) == 2 && bitsIn < 16)
    {
    }

    void LookAt(uint32_t y)
    {
        const uint64_t start = uint64_t{y} * width_;
        if (!active_ || first_.load(std::memory_order_relaxed) < start)
            return;
        const uint32_t x = FirstSampleAbove(raw_ + start * sizeof(uint16_t), width_, largest_);
        if (x == width_)
            return;
        const uint64_t index = start + x;
        uint64_t known = first_.load(std::memory_order_relaxed);
        while (index < known && !first_.compare_exchange_weak(known, index, std::memory_order_relaxed)) {
        }
    }

    /* After the bands have joined. */
    bool Found(uint32_t &x, uint32_t &y, uint32_t &value) const
    {
        const uint64_t index = first_.load();
        if (index == kNone)
            return false;
        x = static_cast<uint32_t>(index % width_);
        y = static_cast<uint32_t>(index / width_);
        uint16_t sample;
        memcpy(&sample, raw_ + index * sizeof sample, sizeof sample);
        value = sample;
        return true;
    }

private:
    static constexpr uint64_t kNone = UINT64_MAX;
    const uint8_t *raw_;
    uint32_t width_;
    uint16_t largest_;
    bool active_;
    std::atomic<uint64_t> first_{kNone};
};

bool ConvertRow(const DemosaicJob &job, uint32_t y, uint16_t *dst, bool &within)
{
    if (job.above != nullptr)
        job.above->LookAt(y);
#if defined(__SSE2__)
    if (job.bitsIn > 8 && job.bitsIn <= 16 && Sse2())
        return ConvertRowWords(job, y, dst, within);
#endif
    return ConvertRowGeneral(job, y, dst, within);
}

/* Demosaic and gamma outputs of more than kStreamBytes, the last-level cache of a large desktop
 * part, are written past the cache: little of them would still be there for their reader, their
 * cache lines need not be read in first, and the frame's memory traffic is what limits both
 * steps. The gamma streams its rows straight out; the demosaic makes its rows in a ring and
 * copies them out, which pays only when eight or more threads share the memory bus
 * (kStreamThreads): on two to six, the copy and the streamed stores cost the demosaic more
 * than the gamma gains from the cache lines it no longer writes back.
 * (glibc's figure for the cache is the whole package's on some machines.) */
constexpr uint64_t kStreamBytes = uint64_t{32} << 20;
constexpr int kStreamThreads = 8;

bool StreamsOutput(uint64_t bytes, int minThreads)
{
    return bytes > kStreamBytes && cv::getNumThreads() >= minThreads;
}

/* Orders this thread's streamed stores before what follows (the loop's join). */
inline void FenceStreamedStores()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

/* dst[0 ... n - 1] = src[...], the 16-byte aligned blocks of dst stored past the cache. */
void StreamRow(uint16_t *dst, const uint16_t *src, uint32_t n)
{
    uint32_t x = 0;
#if defined(__SSE2__)
    if (Sse2()) {
        for (; x < n && (reinterpret_cast<uintptr_t>(dst + x) & 15u) != 0; ++x)
            dst[x] = src[x];
        for (; x + 8 <= n; x += 8)
            _mm_stream_si128(reinterpret_cast<__m128i *>(dst + x), _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + x)));
    }
#endif
    for (; x < n; ++x)
        dst[x] = src[x];
}

/* Rows of one thread: three converted rows that roll down the frame, kept between calls. */
struct RowRing {
    std::vector<uint16_t> samples;
    uint16_t *rows[3] = {nullptr, nullptr, nullptr};
    bool within[3] = {false, false, false};
    std::vector<uint16_t> staged; // an output row of each plane, before it is streamed out

    void Reserve(uint32_t width)
    {
        const size_t need = static_cast<size_t>(width) * 3 + 8;
        if (samples.size() < need)
            samples.resize(need);
        for (int i = 0; i < 3; ++i)
            rows[i] = samples.data() + static_cast<size_t>(i) * width;
    }
    void Roll()
    {
        uint16_t *first = rows[0];
        const bool firstWithin = within[0];
        rows[0] = rows[1];
        rows[1] = rows[2];
        rows[2] = first;
        within[0] = within[1];
        within[1] = within[2];
        within[2] = firstWithin;
    }
};

#if defined(__SSE2__)
/* Eight pixels from x (odd) on: lanes 0, 2, 4, 6 at Bayer position OddPos, the others at
 * EvenPos. Exact for samples of at most 14 bits that do not exceed the processing maximum: the
 * sums of four fit 16 bits and no result exceeds the maximum, so the clamp has no effect. */
template <int OddPos, int EvenPos>
void DemosaicEight(const uint16_t *up, const uint16_t *mid, const uint16_t *down, uint32_t x, uint16_t *r,
                   uint16_t *g, uint16_t *b)
{
    const auto load = [](const uint16_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };
    const __m128i ml = load(mid + x - 1);
    const __m128i mc = load(mid + x);
    const __m128i mr = load(mid + x + 1);
    const __m128i ul = load(up + x - 1);
    const __m128i uc = load(up + x);
    const __m128i ur = load(up + x + 1);
    const __m128i dl = load(down + x - 1);
    const __m128i dc = load(down + x);
    const __m128i dr = load(down + x + 1);
    const __m128i two = _mm_set1_epi16(2);
    const __m128i cross =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_add_epi16(ml, mr), _mm_add_epi16(uc, dc)), two), 2);
    const __m128i diagonal =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_add_epi16(ul, ur), _mm_add_epi16(dl, dr)), two), 2);
    const __m128i across = _mm_avg_epu16(ml, mr);
    const __m128i vertical = _mm_avg_epu16(uc, dc);
    /* Per position: the values of R, G and B. */
    const auto pick = [&](int pos, int plane) {
        switch (pos) {
        case 0:
            return plane == 0 ? mc : plane == 1 ? cross : diagonal;
        case 1:
            return plane == 0 ? across : plane == 1 ? mc : vertical;
        case 2:
            return plane == 0 ? vertical : plane == 1 ? mc : across;
        default:
            return plane == 0 ? diagonal : plane == 1 ? cross : mc;
        }
    };
    const __m128i oddLanes = _mm_set_epi16(0, -1, 0, -1, 0, -1, 0, -1);
    uint16_t *const out[3] = {r, g, b};
    for (int plane = 0; plane < 3; ++plane) {
        const __m128i v = _mm_or_si128(_mm_and_si128(oddLanes, pick(OddPos, plane)),
                                       _mm_andnot_si128(oddLanes, pick(EvenPos, plane)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out[plane] + x), v);
    }
}

/* The values of plane Plane (0 R, 1 G, 2 B) at Bayer position Pos. */
template <int Pos, int Plane>
__attribute__((target("avx2"))) inline __m256i PlaneAt(__m256i centre, __m256i cross, __m256i diagonal,
                                                       __m256i across, __m256i vertical)
{
    if (Plane == 1)
        return Pos == 0 || Pos == 3 ? cross : centre;
    if ((Plane == 0 && Pos == 0) || (Plane == 2 && Pos == 3))
        return centre;
    if (Pos == 0 || Pos == 3)
        return diagonal;
    return (Plane == 0) == (Pos == 1) ? across : vertical;
}

/* Sixteen pixels: lanes 0, 2, 4 ... (the odd pixels) from odd, the others from even. */
__attribute__((target("avx2"))) inline void StoreOddEven(uint16_t *p, __m256i odd, __m256i even)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), _mm256_blend_epi16(even, odd, 0x55));
}

/* DemosaicEight for sixteen pixels from x (odd) on. */
template <int OddPos, int EvenPos>
__attribute__((target("avx2"))) void DemosaicSixteen(const uint16_t *up, const uint16_t *mid, const uint16_t *down,
                                                     uint32_t x, uint16_t *r, uint16_t *g, uint16_t *b)
{
    const __m256i ml = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(mid + x - 1));
    const __m256i mc = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(mid + x));
    const __m256i mr = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(mid + x + 1));
    const __m256i ul = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(up + x - 1));
    const __m256i uc = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(up + x));
    const __m256i ur = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(up + x + 1));
    const __m256i dl = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(down + x - 1));
    const __m256i dc = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(down + x));
    const __m256i dr = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(down + x + 1));
    const __m256i two = _mm256_set1_epi16(2);
    const __m256i cross = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_add_epi16(ml, mr), _mm256_add_epi16(uc, dc)), two), 2);
    const __m256i diagonal = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_add_epi16(ul, ur), _mm256_add_epi16(dl, dr)), two), 2);
    const __m256i across = _mm256_avg_epu16(ml, mr);
    const __m256i vertical = _mm256_avg_epu16(uc, dc);
    StoreOddEven(r + x, PlaneAt<OddPos, 0>(mc, cross, diagonal, across, vertical),
                 PlaneAt<EvenPos, 0>(mc, cross, diagonal, across, vertical));
    StoreOddEven(g + x, PlaneAt<OddPos, 1>(mc, cross, diagonal, across, vertical),
                 PlaneAt<EvenPos, 1>(mc, cross, diagonal, across, vertical));
    StoreOddEven(b + x, PlaneAt<OddPos, 2>(mc, cross, diagonal, across, vertical),
                 PlaneAt<EvenPos, 2>(mc, cross, diagonal, across, vertical));
}
#endif

/* The inner pixels 1 ... end - 1 of one row, sixteen or eight at a time where the samples allow
 * it. */
template <int OddPos, int EvenPos>
void DemosaicRow(const uint16_t *up, const uint16_t *mid, const uint16_t *down, uint32_t end, uint32_t max,
                     bool wide, uint16_t *r, uint16_t *g, uint16_t *b)
{
    uint32_t x = 1;
#if defined(__SSE2__)
    if (!wide && Avx2()) {
        for (; x + 16 <= end; x += 16)
            DemosaicSixteen<OddPos, EvenPos>(up, mid, down, x, r, g, b);
    }
    if (!wide && Sse2()) {
        for (; x + 8 <= end; x += 8)
            DemosaicEight<OddPos, EvenPos>(up, mid, down, x, r, g, b);
    }
#endif
    for (; x + 1 < end; x += 2) {
        DemosaicPixel<OddPos>(up, mid, down, x, max, r, g, b);
        DemosaicPixel<EvenPos>(up, mid, down, x + 1, max, r, g, b);
    }
    if (x < end)
        DemosaicPixel<OddPos>(up, mid, down, x, max, r, g, b);
}

void DemosaicRowAt(uint32_t oddPos, const uint16_t *up, const uint16_t *mid, const uint16_t *down, uint32_t end,
                       uint32_t max, bool wide, uint16_t *r, uint16_t *g, uint16_t *b)
{
    switch (oddPos) {
    case 0:
        DemosaicRow<0, 1>(up, mid, down, end, max, wide, r, g, b);
        break;
    case 1:
        DemosaicRow<1, 0>(up, mid, down, end, max, wide, r, g, b);
        break;
    case 2:
        DemosaicRow<2, 3>(up, mid, down, end, max, wide, r, g, b);
        break;
    default:
        DemosaicRow<3, 2>(up, mid, down, end, max, wide, r, g, b);
        break;
    }
}

/* The output rows first ... last - 1 (inner rows of a frame at least 3 wide), their first and
 * last columns 0: each thread rolls its own three converted rows down its band. False when a row
 * cannot be converted. */
bool DemosaicBand(const DemosaicJob &job, uint32_t first, uint32_t last, RowRing &ring, uint16_t *R, uint16_t *G,
                  uint16_t *B)
{
    const uint32_t w = job.width;
    ring.Reserve(w);
    if (job.stream && ring.staged.size() < size_t{w} * 3)
        ring.staged.resize(size_t{w} * 3);
    if (!ConvertRow(job, first - 1, ring.rows[0], ring.within[0]) || !ConvertRow(job, first, ring.rows[1], ring.within[1]))
        return false;
    /* Four sample sums fit 16 bits up to 14-bit samples. */
    const bool deep = job.max > 0x3FFFu;
    for (uint32_t y = first; y < last; ++y) {
        if (!ConvertRow(job, y + 1, ring.rows[2], ring.within[2]))
            return false;
        const bool wide = deep || !ring.within[0] || !ring.within[1] || !ring.within[2];
        const size_t base = static_cast<size_t>(y) * w;
        /* Streamed rows are made in the ring and copied out whole: stores of three planes at
         * once past the cache run slowly. */
        uint16_t *const r = job.stream ? ring.staged.data() : R + base;
        uint16_t *const g = job.stream ? r + w : G + base;
        uint16_t *const b = job.stream ? g + w : B + base;
        r[0] = g[0] = b[0] = 0;
        r[w - 1] = g[w - 1] = b[w - 1] = 0;
        DemosaicRowAt(getBayerPos(1, y, job.arr), ring.rows[0], ring.rows[1], ring.rows[2], w - 1, job.max, wide,
                      r, g, b);
        if (job.stream) {
            StreamRow(R + base, r, w);
            StreamRow(G + base, g, w);
            StreamRow(B + base, b, w);
        }
        ring.Roll();
    }
    FenceStreamedStores();
    return true;
}

RowRing &ThreadRing()
{
    static thread_local RowRing ring;
    return ring;
}

/* The curve over every 16-bit input for one configuration, kept per thread until the
 * configuration changes. */
struct CurveTable {
    bool valid = false;
    uint16_t lut[GAMMA_NODE_NUM];
    uint8_t step[GAMMA_SEG_NUM];
    uint16_t inSeg[GAMMA_SEG_NUM];
    uint16_t pos[GAMMA_SEG_NUM];
    std::vector<uint16_t> values;

    bool Matches(const ISP_GAMMA_CFG_S &cfg) const
    {
        return valid && memcmp(lut, cfg.au16Lut, sizeof(lut)) == 0 && memcmp(step, cfg.au8Step, sizeof(step)) == 0
               && memcmp(inSeg, cfg.au16InSeg, sizeof(inSeg)) == 0 && memcmp(pos, cfg.au16Pos, sizeof(pos)) == 0;
    }
};

const uint16_t *CurveFor(const ISP_GAMMA_CFG_S &cfg)
{
    static thread_local CurveTable table;
    if (table.Matches(cfg))
        return table.values.data();
    table.valid = false;
    try {
        table.values.resize(kCurveInputs);
    } catch (...) {
        return nullptr;
    }
    for (uint32_t v = 0; v < kCurveInputs; ++v)
        table.values[v] = GetGammaValue(static_cast<uint16_t>(v), &cfg);
    memcpy(table.lut, cfg.au16Lut, sizeof(table.lut));
    memcpy(table.step, cfg.au8Step, sizeof(table.step));
    memcpy(table.inSeg, cfg.au16InSeg, sizeof(table.inSeg));
    memcpy(table.pos, cfg.au16Pos, sizeof(table.pos));
    table.valid = true;
    return table.values.data();
}

#if defined(__SSE2__)
/* table[src[0]] ... table[src[7]] in one vector; the eight indexes are read as two 64-bit words
 * (fewer loads than one a sample). */
inline __m128i CurveEight(const uint16_t *table, const uint16_t *src)
{
    uint64_t low = 0;
    uint64_t high = 0;
    memcpy(&low, src, sizeof(low));
    memcpy(&high, src + 4, sizeof(high));
    __m128i v = _mm_cvtsi32_si128(table[low & 0xFFFFu]);
    v = _mm_insert_epi16(v, table[(low >> 16) & 0xFFFFu], 1);
    v = _mm_insert_epi16(v, table[(low >> 32) & 0xFFFFu], 2);
    v = _mm_insert_epi16(v, table[low >> 48], 3);
    v = _mm_insert_epi16(v, table[high & 0xFFFFu], 4);
    v = _mm_insert_epi16(v, table[(high >> 16) & 0xFFFFu], 5);
    v = _mm_insert_epi16(v, table[(high >> 32) & 0xFFFFu], 6);
    return _mm_insert_epi16(v, table[high >> 48], 7);
}
#endif

/* dst[x] = table[src[x]] over one row, eight samples stored at a time; with Stream, the blocks
 * from the first 16-byte aligned one on are stored past the cache (the caller fences them). */
template <bool Stream>
void CurveRow(const uint16_t *table, const uint16_t *src, uint16_t *dst, uint32_t width)
{
    uint32_t x = 0;
#if defined(__SSE2__)
    const bool sse2 = Sse2();
    if (Stream && sse2) {
        for (; x < width && (reinterpret_cast<uintptr_t>(dst + x) & 15u) != 0; ++x)
            dst[x] = table[src[x]];
    }
    for (; sse2 && x + 8 <= width; x += 8) {
        const __m128i v = CurveEight(table, src + x);
        if (Stream)
            _mm_stream_si128(reinterpret_cast<__m128i *>(dst + x), v);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + x), v);
    }
#endif
    for (; x < width; ++x)
        dst[x] = table[src[x]];
}


/* Row y of one plane of a descriptor; rows step by the Y stride. */
inline uint16_t *PlaneRow(const ISP_PLANE3_S *p, int plane, uint32_t y)
{
    return p->apu16Plane[plane] + static_cast<size_t>(y) * p->au32Stride[0];
}

} // namespace

extern "C" {

uint32_t getBayerPos(uint32_t u32X, uint32_t u32Y, int32_t s32RawArr)
{
    const uint32_t xo = u32X & 1u;
    const uint32_t yo = u32Y & 1u;
    switch (s32RawArr) {
    case RAWARR_RGGB:
        return xo + 2 * yo;
    case RAWARR_GRBG:
        return (1 - xo) + 2 * yo;
    case RAWARR_GBRG:
        return xo + 2 * (1 - yo);
    case RAWARR_BGGR:
        return (1 - xo) + 2 * (1 - yo);
    default:
        return 99;
    }
}

int32_t Isp_Demosaic_Func(const algRAW_FRAME_S *pstRaw, MINSYS_RGB_S *pstOut, const MINSYS_INPUT_S *pstIn)
{
    ALG_CHECK(pstRaw != ALG_NULL, -1);
    ALG_CHECK(pstOut != ALG_NULL, -1);
    ALG_CHECK(pstIn != ALG_NULL, -1);
    const uint32_t w = pstIn->u16Width;
    const uint32_t h = pstIn->u16Height;
    /* A frame without inner pixels has nothing to interpolate. */
    if (w < 3 || h < 3) {
        printf("Image Width & Height is in valid.\n u16Width %u x u16Height %u: each must lie in 3 to 65535\n", w, h);
        return -1;
    }
    if (pstRaw->pRawData == nullptr) {
        printf("Invalid Video frame raw.\n");
        return -1;
    }
    if (pstIn->u32RawArr > RAWARR_BGGR) {
        printf("u32RawArr = %u: the Bayer arrangement code must lie in 0 to 3\n", pstIn->u32RawArr);
        return -1;
    }
    if (pstIn->u32BitDepthIn < kLeastRawBits || pstIn->u32BitDepthIn > kMostRawBits) {
        printf("u32BitDepthIn = %u: a RAW frame's samples have 8 to 16 bits\n", pstIn->u32BitDepthIn);
        return -1;
    }
    /* The input record must describe the RAW frame, and the work plane holds 16-bit samples. */
    ALG_CHECK(pstRaw->u32Width == w && pstRaw->u32Height == h && pstRaw->u32Stride == w, -1);
    ALG_CHECK(ALG_LIB_GetByteCnt(pstRaw->u32BitWidth) == ALG_LIB_GetByteCnt(pstIn->u32BitDepthIn), -1);
    ALG_CHECK(pstIn->u32BitDepthPrc >= 9 && pstIn->u32BitDepthPrc <= 16, -1);
    ALG_CHECK(pstOut->pu16R != ALG_NULL && pstOut->pu16G != ALG_NULL && pstOut->pu16B != ALG_NULL, -1);
    /* Only Bayer frames (0 or RAW_RGrGbB) are demosaiced: RGB-IR, extra and unknown formats are not. */
    ALG_CHECK(pstIn->u32RawFormat <= RAW_RGrGbB, -1);
    ALG_CHECK(pstIn->u32BLCEnable <= 1, -1);
    const uint32_t prcMax = (1u << pstIn->u32BitDepthPrc) - 1u;
    if (pstIn->u32BLCEnable == 1) {
        for (int i = 0; i < 4; ++i) {
            if (pstIn->au16Offset[i] >= prcMax) {
                printf("au16Offset[%d] = %u: a black offset must lie below the processing maximum %u "
                       "(u32BitDepthPrc %u)\n",
                       i, pstIn->au16Offset[i], prcMax, pstIn->u32BitDepthPrc);
                return -1;
            }
        }
    }

    DemosaicJob job;
    job.raw = static_cast<const uint8_t *>(pstRaw->pRawData);
    job.rawRowBytes = static_cast<size_t>(w) * SourceSampleBytes(pstIn->u32BitDepthIn);
    job.width = w;
    job.height = h;
    job.bitsIn = pstIn->u32BitDepthIn;
    job.bitsPrc = pstIn->u32BitDepthPrc;
    job.max = (1u << pstIn->u32BitDepthPrc) - 1u;
    job.arr = static_cast<int32_t>(pstIn->u32RawArr);
    job.blc = pstIn->u32BLCEnable == 1;
    job.offsets = pstIn->au16Offset;
    job.stream = StreamsOutput(uint64_t{w} * h * 3 * sizeof(uint16_t), kStreamThreads);
    job.above = nullptr;

    /* The conversion of a row is tried before any output is written, so that a refused
     * conversion leaves the planes as they were. */
    try {
        RowRing &ring = ThreadRing();
        ring.Reserve(w);
        if (!ConvertRow(job, 0, ring.rows[0], ring.within[0])) {
            printf("The RAW samples cannot be converted from u32BitDepthIn %u to u32BitDepthPrc %u bits\n",
                   pstIn->u32BitDepthIn, pstIn->u32BitDepthPrc);
            return -1;
        }
    } catch (...) {
        return -1;
    }

    uint16_t *R = pstOut->pu16R;
    uint16_t *G = pstOut->pu16G;
    uint16_t *B = pstOut->pu16B;
    /* The outermost rows and columns stay 0: the first and last rows here (every row of a frame
     * without inner pixels), the first and last columns of the inner rows with their bands. */
    const size_t rowBytes = static_cast<size_t>(w) * sizeof(uint16_t);
    const auto clearRow = [&](uint32_t y) {
        const size_t i = static_cast<size_t>(y) * w;
        memset_s(R + i, rowBytes, 0, rowBytes);
        memset_s(G + i, rowBytes, 0, rowBytes);
        memset_s(B + i, rowBytes, 0, rowBytes);
    };
    clearRow(0);
    clearRow(h - 1);
    /* Samples beyond the RAW depth are taken: the results are limited to the processing maximum,
     * with a note of the first such sample, found by the bands as they read the rows. */
    SampleAboveDepth above(job.raw, pstIn->u32BitDepthIn, w);
    job.above = &above;
    /* Bands of inner rows, each independent of the others: the result does not depend on the
     * number of threads or on the bands' sizes. */
    std::atomic<bool> failed{false};
    ForItems(h - 2, w, [&](uint32_t first, uint32_t last) {
        try {
            if (!DemosaicBand(job, 1 + first, 1 + last, ThreadRing(), R, G, B))
                failed.store(true, std::memory_order_relaxed);
        } catch (...) {
            failed.store(true, std::memory_order_relaxed);
        }
    });
    if (failed.load())
        return -1;
    uint32_t aboveX = 0, aboveY = 0, aboveValue = 0;
    if (above.Found(aboveX, aboveY, aboveValue))
        printf("Note: the RAW sample %u at (%u, %u) is above the largest value %u of u32BitDepthIn %u bits; the "
               "demosaic limits its results to %u (u32BitDepthPrc %u)\n",
               aboveValue, aboveX, aboveY, (1u << pstIn->u32BitDepthIn) - 1u, pstIn->u32BitDepthIn, prcMax,
               pstIn->u32BitDepthPrc);
    return 0;
}

uint16_t CalLUT(uint16_t u16X, const uint16_t *pu16Lut, uint16_t u16Start, uint8_t u8Shift, uint16_t u16Offset,
                uint16_t u16Limit)
{
    if (pu16Lut == nullptr)
        return 0;
    const uint32_t shift = u8Shift < 16 ? u8Shift : 15;
    const uint32_t delta = u16X > u16Start ? static_cast<uint32_t>(u16X - u16Start) : 0u;
    uint32_t i = (delta >> shift) + u16Offset;
    if (i > GAMMA_NODE_NUM - 3)
        i = GAMMA_NODE_NUM - 3;
    if (u16X > u16Limit)
        return pu16Lut[i];
    const int16_t frac = static_cast<int16_t>(u16X & ((1u << shift) - 1u));
    const int16_t step = static_cast<int16_t>(pu16Lut[i + 1] - pu16Lut[i]);
    return static_cast<uint16_t>(pu16Lut[i] + ((frac * step) >> shift));
}

uint16_t GetGammaValue(uint16_t u16X, const ISP_GAMMA_CFG_S *pstCfg)
{
    if (pstCfg == nullptr)
        return 0;
    uint32_t k = 0;
    while (k < GAMMA_SEG_NUM - 1 && u16X > pstCfg->au16Pos[k])
        ++k;
    const uint16_t start = k == 0 ? 0 : pstCfg->au16Pos[k - 1];
    const uint16_t first = k == 0 ? 0 : pstCfg->au16InSeg[k - 1];
    return CalLUT(u16X, pstCfg->au16Lut, start, pstCfg->au8Step[k], first, pstCfg->au16Pos[GAMMA_SEG_NUM - 1]);
}

float BT709(float fValue)
{
    /* The curve of 0 ... 1; a value outside it (or one that is no number) gives no number. */
    if (!(fValue >= 0.0f && fValue <= 1.0f))
        return std::numeric_limits<float>::quiet_NaN();
    if (fValue < 0.018f)
        return 4.5f * fValue;
    return static_cast<float>(static_cast<double>(1.099f) * pow(static_cast<double>(fValue), static_cast<double>(0.45f))
                              - static_cast<double>(0.099f));
}

int32_t zxisp_gamma_fw(ISP_GAMMA_CFG_S *pstCfg, const MINSYS_INPUT_S *pstInput)
{
    ALG_CHECK(pstCfg != ALG_NULL, -1);
    ALG_CHECK(pstInput != ALG_NULL, -1);
    const uint16_t *curve;
    switch (pstInput->u32GammaMode) {
    case 0:
        curve = LinearGAMMANonUniLut;
        break;
    case 1:
        curve = BT709GAMMANonUniLut;
        break;
    case 2:
        curve = IndoorGAMMANonUniLut;
        break;
    default:
        printf("Non-uniform Gamma not support other Modes.\n");
        return -1;
    }
    if (memcpy_s(pstCfg->au16Lut, sizeof(pstCfg->au16Lut), curve, sizeof(pstCfg->au16Lut)) != 0
        || memcpy_s(pstCfg->au8Step, sizeof(pstCfg->au8Step), NonUniStepLut, sizeof(NonUniStepLut)) != 0
        || memcpy_s(pstCfg->au16InSeg, sizeof(pstCfg->au16InSeg), NonUniInSegLut, sizeof(NonUniInSegLut)) != 0
        || memcpy_s(pstCfg->au16Pos, sizeof(pstCfg->au16Pos), NonUniPosLut, sizeof(NonUniPosLut)) != 0)
        return -1;
    return 0;
}

int32_t zxisp_gamma_hw(const ISP_PLANE3_S *pstIn, const ISP_PLANE3_S *pstOut, const ISP_GAMMA_CFG_S *pstCfg)
{
    ALG_CHECK(pstIn != ALG_NULL, -1);
    ALG_CHECK(pstOut != ALG_NULL, -1);
    ALG_CHECK(pstCfg != ALG_NULL, -1);
    const uint32_t width = pstIn->u32Width;
    const uint32_t height = pstIn->u32Height;
    ALG_CHECK(width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide, -1);
    ALG_CHECK(pstOut->u32Width == width && pstOut->u32Height == height, -1);
    ALG_CHECK(pstIn->au32Stride[0] >= width && pstOut->au32Stride[0] >= width, -1);
    ALG_CHECK(pstIn->au32Stride[0] <= kLargestSide && pstOut->au32Stride[0] <= kLargestSide, -1);
    for (int c = 0; c < 3; ++c)
        ALG_CHECK(pstIn->apu16Plane[c] != ALG_NULL && pstOut->apu16Plane[c] != ALG_NULL, -1);
    const uint16_t *table = CurveFor(*pstCfg);
    const bool stream = StreamsOutput(uint64_t{width} * height * 3 * sizeof(uint16_t), 1);
    /* Row y of the three planes at a time. */
    ForItems(height, static_cast<uint64_t>(width) * 3, [&](uint32_t first, uint32_t last) {
        for (uint32_t y = first; y < last; ++y) {
            for (int c = 0; c < 3; ++c) {
                const uint16_t *src = PlaneRow(pstIn, c, y);
                uint16_t *dst = PlaneRow(pstOut, c, y);
                if (table != nullptr && stream) {
                    CurveRow<true>(table, src, dst, width);
                } else if (table != nullptr) {
                    CurveRow<false>(table, src, dst, width);
                } else {
                    for (uint32_t x = 0; x < width; ++x)
                        dst[x] = GetGammaValue(src[x], pstCfg);
                }
            }
        }
        FenceStreamedStores();
    });
    return 0;
}

int32_t Dither(const ISP_PLANE3_S *pstPlanes, const int32_t as32Bits[2])
{
    ALG_CHECK(pstPlanes != ALG_NULL, -1);
    ALG_CHECK(as32Bits != ALG_NULL, -1);
    ALG_CHECK(pstPlanes->u32Width > 0 && pstPlanes->u32Height > 0, -1);
    ALG_CHECK(pstPlanes->u32Width <= kLargestSide && pstPlanes->u32Height <= kLargestSide, -1);
    ALG_CHECK(pstPlanes->au32Stride[0] >= pstPlanes->u32Width && pstPlanes->au32Stride[0] <= kLargestSide, -1);
    for (int c = 0; c < 3; ++c)
        ALG_CHECK(pstPlanes->apu16Plane[c] != ALG_NULL, -1);
    const int64_t Shift = int64_t{as32Bits[0]} - as32Bits[1];
    ALG_CHECK(2 == Shift || 4 == Shift || 0 == Shift, -1);
    if (Shift == 0)
        return 0;
    static const uint8_t kT2[4] = {0x00, 0x04, 0x06, 0x0D};
    static const uint8_t kT4[8] = {0x00, 0x80, 0x60, 0x38, 0x1E, 0x0F, 0xE7, 0xFB};
    const uint32_t phase = static_cast<uint32_t>(rand()) & (Shift == 2 ? 3u : 7u);
    const uint32_t limit = as32Bits[1] == 10 ? 1023u : 255u;
    /* Rounding of each sample by its low bits, for this call's phase. */
    uint8_t carry[8];
    const uint32_t mask = Shift == 2 ? 3u : 7u;
    for (uint32_t i = 0; i <= mask; ++i)
        carry[i] = static_cast<uint8_t>(((Shift == 2 ? kT2[i] : kT4[i]) >> phase) & 1u);
    for (int c = 0; c < 3; ++c) {
        for (uint32_t y = 0; y < pstPlanes->u32Height; ++y) {
            uint16_t *row = PlaneRow(pstPlanes, c, y);
            for (uint32_t x = 0; x < pstPlanes->au32Stride[0]; ++x) {
                const uint32_t v = (static_cast<uint32_t>(row[x]) >> Shift) + carry[row[x] & mask];
                row[x] = static_cast<uint16_t>(v < limit ? v : limit);
            }
        }
    }
    return 0;
}

int32_t zxisp_dither_hw(const ISP_PLANE3_S *pstOut, const ISP_GAMMA_CFG_S *pstCfg)
{
    ALG_CHECK(pstOut != ALG_NULL, -1);
    ALG_CHECK(pstCfg != ALG_NULL, -1);
    const int32_t bits[2] = {12, static_cast<int32_t>(pstCfg->u32BitDepthOut)};
    const int32_t s32Ret = Dither(pstOut, bits);
    ALG_CHECK(0 == s32Ret, -1);
    return 0;
}

int32_t Isp_Gamma_Func(const MINSYS_RGB_S *pstIn, algVIDEO_FRAME_S *pstOut, const MINSYS_INPUT_S *pstInput)
{
    ALG_CHECK(pstIn != ALG_NULL, -1);
    ALG_CHECK(pstOut != ALG_NULL, -1);
    ALG_CHECK(pstInput != ALG_NULL, -1);
    ISP_GAMMA_CFG_S cfg;
    int32_t s32Ret = zxisp_gamma_fw(&cfg, pstInput);
    ALG_CHECK(0 == s32Ret, -1);

    /* A 16-bit 4:4:4 frame of the input record's size without margins, matching the
     * width x height input planes. */
    const uint32_t w = pstOut->u32Width;
    const uint32_t h = pstOut->u32Height;
    ALG_CHECK(pstIn->pu16R != ALG_NULL && pstIn->pu16G != ALG_NULL && pstIn->pu16B != ALG_NULL, -1);
    ALG_CHECK(ALG_LIB_GetByteCnt(pstOut->u32BitWidth) == 2, -1);
    ALG_CHECK(w == pstInput->u16Width && h == pstInput->u16Height, -1);
    ALG_CHECK(pstOut->u32Stride[Y_INDEX] == w && pstOut->u32Stride[U_INDEX] == w && pstOut->u32Stride[V_INDEX] == w, -1);
    ALG_CHECK(pstOut->u32Height <= 16384, -1);
    /* The curve's domain is 12 bits, and the dither takes them to 12, 10 or 8: checked before any
     * plane is written. */
    ALG_CHECK(pstInput->u32BitDepthPrc == 12, -1);
    ALG_CHECK(pstInput->u32BitDepthOut == 12 || pstInput->u32BitDepthOut == 10 || pstInput->u32BitDepthOut == 8, -1);
    uint16_t *planes[3];
    const uint32_t frameIndex[3] = {Y_INDEX, U_INDEX, V_INDEX};
    for (int c = 0; c < 3; ++c) {
        planes[c] = static_cast<uint16_t *>(ALG_LIB_GetAddr(pstOut, frameIndex[c]));
        ALG_CHECK(planes[c] != ALG_NULL, -1);
        const uint32_t capacity = frameIndex[c] == Y_INDEX ? ALG_LIB_GetLumaMemSize(pstOut) : ALG_LIB_GetChromMemSize(pstOut);
        ALG_CHECK(capacity != 0xFFFFFFFFu && static_cast<uint64_t>(w) * h <= capacity, -1);
    }

    ISP_PLANE3_S in = {w, h, {w, w, w}, {pstIn->pu16R, pstIn->pu16G, pstIn->pu16B}};
    ISP_PLANE3_S out = {w, h, {w, w, w}, {planes[0], planes[1], planes[2]}};
    cfg.u32GammaEn = pstInput->u32GammaEn;
    cfg.u32BitDepthIn = pstInput->u32BitDepthIn;
    cfg.u32BitDepthOut = pstInput->u32BitDepthOut;
    s32Ret = zxisp_gamma_hw(&in, &out, &cfg);
    ALG_CHECK(0 == s32Ret, -1);
    s32Ret = zxisp_dither_hw(&out, &cfg);
    ALG_CHECK(0 == s32Ret, -1);
    return 0;
}

} // extern "C"
