/*
 * Adds up red, green, blue and luma values and their squares, sixteen pixels at a time where the
 * SSSE3 path is picked and singly otherwise. AddRgb888 passes a run to AddBlocks, which splits the
 * packed bytes into channels, feeds four Lanes and adds their totals to the sums; the leftover
 * pixels go through Add. Both paths must yield the same integers, so the vector luma repeats the
 * scalar float operations in the same order.
 */
#include "records/ChannelSums.h"

#include "tb_simd.h"

#if defined(__x86_64__) || defined(__i386__)
#define CHANNEL_SUMS_X86 1
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace {

inline int Luma(int r, int g, int b)
{
    // The red and green products are added first, then blue, and the cast drops the fraction: 255,
    // 0, 0 gives 76.245 and so 76. FourLumas has to keep this order, since another rounding could
    // push a value across a whole level.
    return static_cast<int>(0.299f * r + 0.587f * g + 0.114f * b);
}

#ifdef CHANNEL_SUMS_X86

// Byte shuffles that take sixteen R G B pixels (48 bytes in three vectors) apart:
// masks[ch][k] picks channel ch's bytes out of input vector k (0x80: a zero byte).
struct SplitMasks {
    alignas(16) quint8 masks[3][3][16];

    SplitMasks()
    {
        for (int ch = 0; ch < 3; ++ch)
            for (int k = 0; k < 3; ++k)
                for (int p = 0; p < 16; ++p) {
                    // Position of pixel p's byte within the 48. For green (ch 1) of pixel 5, q is
                    // 16, so vector 1 supplies its byte 0 and the other two vectors get 0x80
                    // there.
                    const int q = 3 * p + ch;
                    masks[ch][k][p] = q / 16 == k ? quint8(q % 16) : quint8(0x80);
                }
    }
};

const SplitMasks &Masks()
{
    // Built on the first call; the language makes this initialisation thread-safe, which matters
    // because row bands may arrive here from several threads at once.
    static const SplitMasks masks;
    return masks;
}

// The running sums of one channel: 64-bit sums, 32-bit squares flushed before they can overflow.
struct Lanes {
    __m128i sum = _mm_setzero_si128();
    __m128i squares32 = _mm_setzero_si128();
    __m128i squares = _mm_setzero_si128();

    void Add(__m128i bytes)
    {
        const __m128i zero = _mm_setzero_si128();
        // The sum of absolute differences from zero adds eight bytes into each 64-bit half, so
        // this sum needs no flushing.
        sum = _mm_add_epi64(sum, _mm_sad_epu8(bytes, zero));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero);
        const __m128i high = _mm_unpackhi_epi8(bytes, zero);
        // The multiply-add squares the 16-bit values and joins neighbours; adding both halves puts
        // four squares into each 32-bit lane.
        squares32 = _mm_add_epi32(squares32, _mm_add_epi32(_mm_madd_epi16(low, low), _mm_madd_epi16(high, high)));
    }
    void Flush()
    {
        const __m128i zero = _mm_setzero_si128();
        // Interleaving with zero widens the lanes as unsigned numbers, so a set top bit would not
        // turn into a sign.
        squares = _mm_add_epi64(squares, _mm_add_epi64(_mm_unpacklo_epi32(squares32, zero),
                                                       _mm_unpackhi_epi32(squares32, zero)));
        squares32 = zero;
    }
    static qint64 Total(__m128i v)
    {
        alignas(16) qint64 parts[2];
        _mm_store_si128(reinterpret_cast<__m128i *>(parts), v);
        return parts[0] + parts[1];
    }
};

// Each output byte is picked from one vector and is zero in the other two, so OR joins them. The
// target attribute permits the shuffle without building the whole file for SSSE3; call it only
// after the processor check.
__attribute__((target("ssse3"))) inline __m128i Channel(__m128i v0, __m128i v1, __m128i v2, const quint8 (*m)[16])
{
    const auto mask = [&](int k) { return _mm_load_si128(reinterpret_cast<const __m128i *>(m[k])); };
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v0, mask(0)), _mm_shuffle_epi8(v1, mask(1))),
                        _mm_shuffle_epi8(v2, mask(2)));
}

// Four lumas of the bytes of r, g, b starting at lane 4 * part, in the scalar form's order.
inline __m128i FourLumas(__m128i r16, __m128i g16, __m128i b16, bool high)
{
    const __m128i zero = _mm_setzero_si128();
    const auto widen = [&](__m128i v) {
        return _mm_cvtepi32_ps(high ? _mm_unpackhi_epi16(v, zero) : _mm_unpacklo_epi16(v, zero));
    };
    const __m128 y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.299f), widen(r16)),
                                           _mm_mul_ps(_mm_set1_ps(0.587f), widen(g16))),
                                _mm_mul_ps(_mm_set1_ps(0.114f), widen(b16)));
    // The truncating conversion matches the scalar cast; the rounding one would turn 76.9 into 77.
    return _mm_cvttps_epi32(y);
}

inline __m128i SixteenLumas(__m128i r, __m128i g, __m128i b)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i rl = _mm_unpacklo_epi8(r, zero), rh = _mm_unpackhi_epi8(r, zero);
    const __m128i gl = _mm_unpacklo_epi8(g, zero), gh = _mm_unpackhi_epi8(g, zero);
    const __m128i bl = _mm_unpacklo_epi8(b, zero), bh = _mm_unpackhi_epi8(b, zero);
    const __m128i low = _mm_packs_epi32(FourLumas(rl, gl, bl, false), FourLumas(rl, gl, bl, true));
    const __m128i high = _mm_packs_epi32(FourLumas(rh, gh, bh, false), FourLumas(rh, gh, bh, true));
    // The packs saturate, but lumas lie within 0 to 255 and pass unchanged, in pixel order.
    return _mm_packus_epi16(low, high);
}

// Sixteen pixels at a time; returns the number of pixels done.
__attribute__((target("ssse3"))) int AddBlocks(const uchar *rgb, int count, ChannelSums &sums)
{
    // Each 32-bit square lane grows by at most 4 * 255^2 a block.
    constexpr int kFlushBlocks = 4096;
    const SplitMasks &m = Masks();
    Lanes lanes[4];
    int done = 0;
    int blocks = 0;
    for (; done + 16 <= count; done += 16, rgb += 48) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rgb));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rgb + 16));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rgb + 32));
        const __m128i r = Channel(v0, v1, v2, m.masks[0]);
        const __m128i g = Channel(v0, v1, v2, m.masks[1]);
        const __m128i b = Channel(v0, v1, v2, m.masks[2]);
        lanes[0].Add(r);
        lanes[1].Add(g);
        lanes[2].Add(b);
        lanes[3].Add(SixteenLumas(r, g, b));
        // 4096 blocks bring a lane to at most 1,065,369,600, well below the 32-bit limit.
        if (++blocks == kFlushBlocks) {
            for (Lanes &l : lanes)
                l.Flush();
            blocks = 0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        // Moves over the squares gathered since the last periodic flush; without it a run shorter
        // than 4096 blocks would report none.
        lanes[c].Flush();
        sums.sum[c] += Lanes::Total(lanes[c].sum);
        sums.squares[c] += Lanes::Total(lanes[c].squares);
    }
    return done;
}

#endif

} // namespace

void ChannelSums::Add(int r, int g, int b)
{
    const int v[4] = {r, g, b, Luma(r, g, b)};
    for (int c = 0; c < 4; ++c) {
        sum[c] += v[c];
        squares[c] += static_cast<qint64>(v[c]) * v[c];
    }
}

void ChannelSums::AddRgb888(const uchar *rgb, int count)
{
    int done = 0;
#ifdef CHANNEL_SUMS_X86
    if (tb_simd::Pick({tb_simd::Path::Ssse3}) == tb_simd::Path::Ssse3)
        done = AddBlocks(rgb, count, *this);
#endif
    // Takes up to fifteen pixels after the vector path, or the whole run when that path was not
    // taken and done is still 0.
    for (const uchar *p = rgb + 3 * done; done < count; ++done, p += 3)
        Add(p[0], p[1], p[2]);
}

void ChannelSums::Merge(const ChannelSums &other)
{
    for (int c = 0; c < 4; ++c) {
        sum[c] += other.sum[c];
        squares[c] += other.squares[c];
    }
}
