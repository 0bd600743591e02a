/*
 * Converts the leading pixels of a YUV row to 24-bit pixels with vector instructions. Each entry
 * point asks for a processor path at run time and hands the row to a loop that widens samples to
 * 16 bits, removes the offsets, multiplies and adds in 32 bits, narrows with saturation and
 * interleaves the channels. The loops carry no state between steps and return the pixel count they
 * reached, which is 0 where no vector path applies. They rely on the ranges that Fits checks, so
 * coefficients have to pass through it first.
 */
#include "YuvRows.h"

#include "tb_simd.h"

#if defined(__x86_64__) || defined(__i386__)
// On other processors the vector code is compiled out and the entry points return 0, which leaves
// the whole row to the caller.
#define YUV_ROWS_X86 1
#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>
#endif

namespace {

// The multiply-add instructions take signed 16-bit factors, and Pair keeps just the low 16 bits of
// each, so a factor outside this range would wrap silently.
constexpr qint64 kFactorMin = -32768;
constexpr qint64 kFactorMax = 32767;

#ifdef YUV_ROWS_X86

// The SSSE3 path where the processor has it and TUNEBENCH_SIMD allows it.
bool HasSsse3()
{
    return tb_simd::Pick({tb_simd::Path::Scalar, tb_simd::Path::Ssse3}) == tb_simd::Path::Ssse3;
}

// The widest path of the 8-bit 4:2:0 rows.
tb_simd::Path Row420BytesPath()
{
    return tb_simd::Pick({tb_simd::Path::Scalar, tb_simd::Path::Ssse3, tb_simd::Path::Avx2});
}

// Byte shuffles that place sixteen B, G and R bytes as 48 bytes B G R B G R ...: masks[k][ch]
// picks channel ch's bytes for output vector k (0x80: a zero byte).
struct InterleaveMasks {
    alignas(16) quint8 masks[3][3][16];

    InterleaveMasks()
    {
        for (int k = 0; k < 3; ++k) {
            for (int ch = 0; ch < 3; ++ch) {
                for (int p = 0; p < 16; ++p) {
                    const int q = 16 * k + p;
                    // Each output byte q belongs to exactly one channel. For k = 1, p = 0, q is 16
                    // and 16 % 3 = 1, so the G mask picks byte 5 while the B and R masks give
                    // zero.
                    masks[k][ch][p] = q % 3 == ch ? quint8(q / 3) : quint8(0x80);
                }
            }
        }
    }
};

const InterleaveMasks &Masks()
{
    // Built on the first call and then shared read-only; C++ makes this initialisation happen once
    // even with several threads.
    static const InterleaveMasks masks;
    return masks;
}

// Writes exactly 48 bytes, at any alignment. Each mask zeroes the bytes of the other two channels,
// so OR merges the three shuffles without overlap. The names b and r mean first and last byte of a
// pixel: Row420 swaps them for red-first output.
__attribute__((target("ssse3"))) inline void Store48(uchar *out, __m128i b, __m128i g, __m128i r,
                                                      const InterleaveMasks &m)
{
    for (int k = 0; k < 3; ++k) {
        // The aligned loads depend on the alignas(16) of the table, whose 16-byte rows keep every
        // mask aligned.
        const __m128i mb = _mm_load_si128(reinterpret_cast<const __m128i *>(m.masks[k][0]));
        const __m128i mg = _mm_load_si128(reinterpret_cast<const __m128i *>(m.masks[k][1]));
        const __m128i mr = _mm_load_si128(reinterpret_cast<const __m128i *>(m.masks[k][2]));
        const __m128i v = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, mb), _mm_shuffle_epi8(g, mg)),
                                       _mm_shuffle_epi8(r, mr));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16 * k), v);
    }
}

// Two 16-bit factors as the pairs of a multiply-add.
inline __m128i Pair(qint32 low, qint32 high)
{
    // Going through quint16 stops the sign bits of a negative low factor from overwriting the high
    // one: Pair(4096, -1) is 0xFFFF1000.
    return _mm_set1_epi32(qint32((quint32(quint16(high)) << 16) | quint32(quint16(low))));
}

// Every 32-bit lane holds two factors in the order in which Eight interleaves its samples, luma or
// V in the low half. Changing one order without the other would multiply the wrong samples. G has
// three terms, so it needs two factor pairs.
struct StepFactors {
    __m128i red;    // c0, c2 over (y, v)
    __m128i greenY; // c3, c4 over (y, u)
    __m128i greenV; // c5, 0 over (v, 0)
    __m128i blue;   // c6, c7 over (y, u)
    __m128i offset;

    explicit StepFactors(const YuvRows::Coefficients &k)
        : red(Pair(k.c[0], k.c[2]))
        , greenY(Pair(k.c[3], k.c[4]))
        , greenV(Pair(k.c[5], 0))
        , blue(Pair(k.c[6], k.c[7]))
        , offset(_mm_set1_epi16(qint16(k.lumaOffset)))
    {
    }
};

// Eight pixels: y holds their luma less the offset, c their four V, U pairs less 128 (16 bits
// each); b, g, r get the results before clamping, as 16-bit values.
inline void Eight(const StepFactors &f, __m128i y, __m128i c, __m128i &b, __m128i &g, __m128i &r)
{
    const __m128i low = _mm_set1_epi32(0xFFFF);
    const __m128i zero = _mm_setzero_si128();
    // Each lane of c has V in its low half and U in its high half. Copying each into both halves
    // turns V0 U0 V1 U1 into V0 V0 V1 V1 and U0 U0 U1 U1, as two neighbouring pixels share a
    // chroma pair.
    const __m128i v = _mm_or_si128(_mm_and_si128(c, low), _mm_slli_epi32(c, 16));
    const __m128i u = _mm_or_si128(_mm_srli_epi32(c, 16), _mm_andnot_si128(low, c));
    const __m128i yv0 = _mm_unpacklo_epi16(y, v);
    const __m128i yv1 = _mm_unpackhi_epi16(y, v);
    const __m128i yu0 = _mm_unpacklo_epi16(y, u);
    const __m128i yu1 = _mm_unpackhi_epi16(y, u);
    // Pairing V with zero lets the same multiply-add yield c5 v alone in 32 bits.
    const __m128i v0 = _mm_unpacklo_epi16(v, zero);
    const __m128i v1 = _mm_unpackhi_epi16(v, zero);
    // The signed pack saturates rather than wraps, so out-of-range results keep their side for the
    // later clamp. With c0 = 4096, c2 = 8192, y = 200 and v = 100 the sum shifts down to 400,
    // which ends as 255.
    r = _mm_packs_epi32(_mm_srai_epi32(_mm_madd_epi16(yv0, f.red), 12), _mm_srai_epi32(_mm_madd_epi16(yv1, f.red), 12));
    b = _mm_packs_epi32(_mm_srai_epi32(_mm_madd_epi16(yu0, f.blue), 12),
                        _mm_srai_epi32(_mm_madd_epi16(yu1, f.blue), 12));
    // The parts of G are added before the shift. Shifting them apart would lose fractions: 2048
    // and 2048 would give 0 + 0 instead of 1.
    const __m128i g0 = _mm_add_epi32(_mm_madd_epi16(yu0, f.greenY), _mm_madd_epi16(v0, f.greenV));
    const __m128i g1 = _mm_add_epi32(_mm_madd_epi16(yu1, f.greenY), _mm_madd_epi16(v1, f.greenV));
    g = _mm_packs_epi32(_mm_srai_epi32(g0, 12), _mm_srai_epi32(g1, 12));
}

// Converts sixteen pixels a step and returns a multiple of sixteen, 0 for a narrower row. A step
// reads as many chroma samples as luma samples, eight V, U pairs, so the same index serves both
// lines.
template <bool Words>
__attribute__((target("ssse3"))) quint32 Row420(const YuvRows::Coefficients &k, const uchar *luma,
                                                 const uchar *chroma, quint32 width, uchar *out, bool redFirst)
{
    const StepFactors f(k);
    const InterleaveMasks &m = Masks();
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    const auto load = [](const uchar *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };
    quint32 j = 0;
    for (; j + 16 <= width; j += 16) {
        __m128i y0, y1, c0, c1;
        if (Words) {
            // The logical shift is the division by 4: 1023 becomes 255, and even 65535 becomes
            // 16383, which stays positive as a signed 16-bit value.
            y0 = _mm_srli_epi16(load(luma + 2 * j), 2);
            y1 = _mm_srli_epi16(load(luma + 2 * j + 16), 2);
            c0 = _mm_srli_epi16(load(chroma + 2 * j), 2);
            c1 = _mm_srli_epi16(load(chroma + 2 * j + 16), 2);
        } else {
            const __m128i y = load(luma + j);
            const __m128i c = load(chroma + j);
            // Interleaving with zero widens bytes to 16 bits. The low half of c holds four pairs,
            // just those of the eight pixels in y0.
            y0 = _mm_unpacklo_epi8(y, zero);
            y1 = _mm_unpackhi_epi8(y, zero);
            c0 = _mm_unpacklo_epi8(c, zero);
            c1 = _mm_unpackhi_epi8(c, zero);
        }
        __m128i b0, g0, r0, b1, g1, r1;
        Eight(f, _mm_sub_epi16(y0, f.offset), _mm_sub_epi16(c0, half), b0, g0, r0);
        Eight(f, _mm_sub_epi16(y1, f.offset), _mm_sub_epi16(c1, half), b1, g1, r1);
        // The unsigned pack is the clamp to 0 ... 255, and b0 before b1 keeps the pixels in order.
        const __m128i b = _mm_packus_epi16(b0, b1);
        const __m128i r = _mm_packus_epi16(r0, r1);
        Store48(out + 3 * j, redFirst ? r : b, _mm_packus_epi16(g0, g1), redFirst ? b : r, m);
    }
    return j;
}

// The AVX2 forms of the above: each 128-bit half of a vector does what one SSSE3 vector does.
struct StepFactors256 {
    __m256i red;
    __m256i greenY;
    __m256i greenV;
    __m256i blue;
    __m256i offset;

    // Copies the finished 128-bit factors into both halves, so their layout is defined in
    // StepFactors alone.
    __attribute__((target("avx2"))) explicit StepFactors256(const StepFactors &f)
        : red(_mm256_broadcastsi128_si256(f.red))
        , greenY(_mm256_broadcastsi128_si256(f.greenY))
        , greenV(_mm256_broadcastsi128_si256(f.greenV))
        , blue(_mm256_broadcastsi128_si256(f.blue))
        , offset(_mm256_broadcastsi128_si256(f.offset))
    {
    }
};

// Two sums of four pixels a half shifted down by 12 bits, as eight 16-bit values a half.
__attribute__((target("avx2"))) inline __m256i Shifted(__m256i sum0, __m256i sum1)
{
    // The pack works within each half, as do the unpacks in Sixteen, so four pixels of sum0 and
    // then four of sum1 come out in pixel order.
    return _mm256_packs_epi32(_mm256_srai_epi32(sum0, 12), _mm256_srai_epi32(sum1, 12));
}

// Eight pixels in each half, as Eight.
__attribute__((target("avx2"))) inline void Sixteen(const StepFactors256 &f, __m256i y, __m256i c, __m256i &b,
                                                     __m256i &g, __m256i &r)
{
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i v = _mm256_or_si256(_mm256_and_si256(c, low), _mm256_slli_epi32(c, 16));
    const __m256i u = _mm256_or_si256(_mm256_srli_epi32(c, 16), _mm256_andnot_si256(low, c));
    const __m256i yv0 = _mm256_unpacklo_epi16(y, v);
    const __m256i yv1 = _mm256_unpackhi_epi16(y, v);
    const __m256i yu0 = _mm256_unpacklo_epi16(y, u);
    const __m256i yu1 = _mm256_unpackhi_epi16(y, u);
    const __m256i v0 = _mm256_unpacklo_epi16(v, zero);
    const __m256i v1 = _mm256_unpackhi_epi16(v, zero);
    r = Shifted(_mm256_madd_epi16(yv0, f.red), _mm256_madd_epi16(yv1, f.red));
    b = Shifted(_mm256_madd_epi16(yu0, f.blue), _mm256_madd_epi16(yu1, f.blue));
    g = Shifted(_mm256_add_epi32(_mm256_madd_epi16(yu0, f.greenY), _mm256_madd_epi16(v0, f.greenV)),
               _mm256_add_epi32(_mm256_madd_epi16(yu1, f.greenY), _mm256_madd_epi16(v1, f.greenV)));
}

// Thirty-two pixels, the first sixteen in the low halves of first, g and last, as 96 bytes.
__attribute__((target("avx2"))) inline void Store96(uchar *out, __m256i first, __m256i g, __m256i last,
                                                     const InterleaveMasks &m)
{
    __m256i parts[3];
    for (int k = 0; k < 3; ++k) {
        __m256i mask[3];
        for (int ch = 0; ch < 3; ++ch)
            mask[ch] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(m.masks[k][ch])));
        parts[k] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(first, mask[0]), _mm256_shuffle_epi8(g, mask[1])),
                                   _mm256_shuffle_epi8(last, mask[2]));
    }
    // parts[k] holds bytes 16 k ... of the first 48 bytes in its low half, of the last 48 in its high.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), _mm256_permute2x128_si256(parts[0], parts[1], 0x20));
    // 0x30 joins the low half of parts[2], bytes 32 to 47, with the high half of parts[0], bytes
    // 48 to 63. 0x31 below takes both high halves, for bytes 64 to 95.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 32), _mm256_permute2x128_si256(parts[2], parts[0], 0x30));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 64), _mm256_permute2x128_si256(parts[1], parts[2], 0x31));
}

// Returns a multiple of 32; up to 31 pixels remain, of which Row420Bytes passes the rest to the
// sixteen-pixel loop.
__attribute__((target("avx2"))) quint32 Row420BytesAvx2(const YuvRows::Coefficients &k, const uchar *luma,
                                                         const uchar *chroma, quint32 width, uchar *out, bool redFirst)
{
    const StepFactors256 f{StepFactors(k)};
    const InterleaveMasks &m = Masks();
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi16(128);
    quint32 j = 0;
    for (; j + 32 <= width; j += 32) {
        // Each half of y and c: sixteen pixels and their eight chroma pairs.
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(luma + j));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(chroma + j));
        __m256i b0, g0, r0, b1, g1, r1;
        // The byte unpacks also stay within halves: this call gets pixels 0 to 7 and 16 to 23, the
        // next one 8 to 15 and 24 to 31. The packs below put them back in sequence.
        Sixteen(f, _mm256_sub_epi16(_mm256_unpacklo_epi8(y, zero), f.offset),
                _mm256_sub_epi16(_mm256_unpacklo_epi8(c, zero), half), b0, g0, r0);
        Sixteen(f, _mm256_sub_epi16(_mm256_unpackhi_epi8(y, zero), f.offset),
                _mm256_sub_epi16(_mm256_unpackhi_epi8(c, zero), half), b1, g1, r1);
        const __m256i b = _mm256_packus_epi16(b0, b1);
        const __m256i r = _mm256_packus_epi16(r0, r1);
        Store96(out + 3 * j, redFirst ? r : b, _mm256_packus_epi16(g0, g1), redFirst ? b : r, m);
    }
    return j;
}

// One channel of eight luma values: c y shifted down by 12, as 16-bit values.
inline __m128i Scaled(__m128i y, __m128i factor)
{
    // A product such as 255 x 4769 does not fit 16 bits, so luma is paired with zero and
    // multiplied in 32 bits before the shift. The factor's high half is 0 to match.
    const __m128i zero = _mm_setzero_si128();
    return _mm_packs_epi32(_mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(y, zero), factor), 12),
                           _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(y, zero), factor), 12));
}

__attribute__((target("ssse3"))) quint32 Row400(const YuvRows::Coefficients &k, const uchar *luma, quint32 width,
                                                 uchar *out)
{
    const InterleaveMasks &m = Masks();
    const __m128i zero = _mm_setzero_si128();
    const __m128i offset = _mm_set1_epi16(qint16(k.lumaOffset));
    const __m128i fb = Pair(k.c[6], 0);
    const __m128i fg = Pair(k.c[3], 0);
    const __m128i fr = Pair(k.c[0], 0);
    quint32 j = 0;
    // With equal luma factors the three channels of a pixel are equal, so one multiplication
    // serves them all and a shuffle repeats the result.
    if (k.c[0] == k.c[3] && k.c[3] == k.c[6]) {
        // One value for the three channels: each output byte picks its pixel's value.
        __m128i spread[3];
        // Vector q covers output bytes 16 q to 16 q + 15. For q = 1 the mask starts 5, 5, 6, 6, 6,
        // since bytes 16 and 17 finish pixel 5 and byte 18 starts pixel 6.
        for (int q = 0; q < 3; ++q) {
            alignas(16) quint8 mask[16];
            for (int p = 0; p < 16; ++p)
                mask[p] = quint8((16 * q + p) / 3);
            spread[q] = _mm_load_si128(reinterpret_cast<const __m128i *>(mask));
        }
        for (; j + 16 <= width; j += 16) {
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(luma + j));
            const __m128i y0 = _mm_sub_epi16(_mm_unpacklo_epi8(y, zero), offset);
            const __m128i y1 = _mm_sub_epi16(_mm_unpackhi_epi8(y, zero), offset);
            const __m128i v = _mm_packus_epi16(Scaled(y0, fg), Scaled(y1, fg));
            for (int q = 0; q < 3; ++q)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 3 * j + 16 * q), _mm_shuffle_epi8(v, spread[q]));
        }
        return j;
    }
    // Unequal factors need a separate scaling for each channel; j is still 0 here because the
    // branch above returns.
    for (; j + 16 <= width; j += 16) {
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(luma + j));
        const __m128i y0 = _mm_sub_epi16(_mm_unpacklo_epi8(y, zero), offset);
        const __m128i y1 = _mm_sub_epi16(_mm_unpackhi_epi8(y, zero), offset);
        const __m128i b = _mm_packus_epi16(Scaled(y0, fb), Scaled(y1, fb));
        const __m128i g = _mm_packus_epi16(Scaled(y0, fg), Scaled(y1, fg));
        const __m128i r = _mm_packus_epi16(Scaled(y0, fr), Scaled(y1, fr));
        Store48(out + 3 * j, b, g, r, m);
    }
    return j;
}

#endif

} // namespace

namespace YuvRows {

// Use fitted only after a true result: a refusal part way leaves the earlier entries already
// overwritten. Entries 1 and 8 become 0 and are accepted whatever their value.
bool Fits(const qint64 coeff[9], qint64 lumaOffset, Coefficients &fitted)
{
    // The first and last factors are not part of the formulas.
    for (int i = 0; i < 9; ++i) {
        if (i != 1 && i != 8 && (coeff[i] < kFactorMin || coeff[i] > kFactorMax))
            return false;
        fitted.c[i] = (i == 1 || i == 8) ? 0 : qint32(coeff[i]);
    }
    // With this limit a 14-bit luma sample stays within 16383 + 1024 = 17407, which fits 16 bits.
    // Three products then reach at most 32768 x (17407 + 2 x 16255), about 1.64 billion, below the
    // 32-bit limit.
    if (lumaOffset < -1024 || lumaOffset > 1024)
        return false;
    fitted.lumaOffset = qint32(lumaOffset);
    return true;
}

// The step converter of 4:2:0 rows where the processor has one; else no pixel is converted.
template <bool Words>
quint32 Steps420(const Coefficients &k, const uchar *luma, const uchar *chroma, quint32 width, uchar *out,
                 Order order)
{
#ifdef YUV_ROWS_X86
    if (HasSsse3())
        return Row420<Words>(k, luma, chroma, width, out, order == Order::RedFirst);
#endif
    // These keep builds without the vector code free of unused-parameter warnings.
    Q_UNUSED(k) Q_UNUSED(luma) Q_UNUSED(chroma) Q_UNUSED(width) Q_UNUSED(out) Q_UNUSED(order)
    return 0;
}

quint32 Row420Bytes(const Coefficients &k, const uchar *luma, const uchar *chroma, quint32 width, uchar *out,
                    Order order)
{
#ifdef YUV_ROWS_X86
    if (Row420BytesPath() == tb_simd::Path::Avx2) {
        // Thirty-two pixels a step, then sixteen.
        const quint32 j = Row420BytesAvx2(k, luma, chroma, width, out, order == Order::RedFirst);
        // Continues where the wide loop stopped; j is a multiple of 32, so chroma + j starts on a
        // V, U pair. For a width of 60 the loops convert 32 and 16 pixels, and the returned 48
        // leaves 12 to the caller.
        return j + Row420<false>(k, luma + j, chroma + j, width - j, out + 3ull * j, order == Order::RedFirst);
    }
#endif
    return Steps420<false>(k, luma, chroma, width, out, order);
}

// Word samples have no AVX2 loop, so sixteen pixels a step is the widest here.
quint32 Row420Words(const Coefficients &k, const uchar *luma, const uchar *chroma, quint32 width, uchar *out)
{
    return Steps420<true>(k, luma, chroma, width, out, Order::BlueFirst);
}

quint32 Row400Bytes(const Coefficients &k, const uchar *luma, quint32 width, uchar *out)
{
#ifdef YUV_ROWS_X86
    if (HasSsse3())
        return Row400(k, luma, width, out);
#endif
    Q_UNUSED(k) Q_UNUSED(luma) Q_UNUSED(width) Q_UNUSED(out)
    return 0;
}

} // namespace YuvRows
