#include "masked_pyramid.h"

#include "tb_parallel.h"
#include "tb_simd.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

namespace stitchmodel {

namespace {

constexpr std::array<masked_kernel, 32> kMaskedKernels = {{
    {0, 0, 0, 0, 0},  {0, 0, 0, 0, 16}, {0, 0, 0, 16, 0}, {0, 0, 0, 16, 0},  // 0 .. 3
    {0, 0, 16, 0, 0}, {0, 0, 16, 0, 0}, {0, 0, 16, 0, 0}, {0, 0, 16, 0, 0},  // 4 .. 7
    {0, 16, 0, 0, 0}, {0, 11, 0, 0, 5}, {0, 8, 0, 8, 0},  {0, 8, 0, 8, 0},   // 8 .. 11
    {0, 0, 16, 0, 0}, {0, 6, 7, 0, 3},  {0, 6, 4, 6, 0},  {0, 6, 5, 4, 1},   // 12 .. 15
    {16, 0, 0, 0, 0}, {8, 0, 0, 0, 8},  {5, 0, 0, 11, 0}, {6, 0, 0, 9, 1},   // 16 .. 19
    {0, 0, 16, 0, 0}, {3, 0, 10, 0, 3}, {3, 0, 7, 6, 0},  {3, 0, 8, 4, 1},   // 20 .. 23
    {0, 16, 0, 0, 0}, {1, 9, 0, 0, 6},  {0, 8, 0, 8, 0},  {1, 7, 0, 7, 1},   // 24 .. 27
    {0, 0, 16, 0, 0}, {1, 4, 8, 0, 3},  {1, 4, 5, 6, 0},  {1, 4, 6, 4, 1},   // 28 .. 31
}};

constexpr int kTaps = 5;
constexpr std::uint16_t kTopAbsent = 512; // the samples of an absent top-level block

template <class T> std::vector<T> allocate(std::size_t count)
{
    try {
        return std::vector<T>(count);
    } catch (const std::bad_alloc &) {
        std::printf("memory allocation failed!\n");
        std::fflush(stdout);
        throw;
    }
}

// One output sample of a line of n samples at centre index i (sample k at value(k), its
// presence at present(k)).
template <class Value, class Present>
void reduce_sample(const Value &value, const Present &present, int i, int n, bool odd_output, bool fill,
                   std::uint32_t *out, std::uint8_t *out_present)
{
    unsigned pattern = 0;
    std::uint32_t taps[kTaps];
    for (int t = 0; t < kTaps; ++t) {
        const int k = i - 2 + t;
        const bool inside = k >= 0 && k < n;
        const bool here = inside && present(k) != 0;
        taps[t] = inside ? std::uint32_t(value(k)) : 0u;
        pattern |= (here ? 1u : 0u) << (kTaps - 1 - t);
    }
    if (pattern != 0) {
        const masked_kernel &kernel = kMaskedKernels[pattern];
        std::uint32_t sum = 0;
        for (int t = 0; t < kTaps; ++t)
            sum += kernel[std::size_t(t)] * taps[t];
        *out = sum;
        *out_present = 1;
        return;
    }
    *out = 0;
    *out_present = 0;
    if (!fill)
        return;
    int from = -1;
    if (i > 2 && present(i - 3))
        from = i - 3;
    else if (odd_output && i > 4 && present(i - 5))
        from = i - 5;
    else if (!odd_output && i < n - 4 && present(i + 4))
        from = i + 4;
    if (from >= 0) {
        *out = std::uint32_t(value(from)) * 16u;
        *out_present = 1;
    }
}

constexpr unsigned kAllTaps = 31;
constexpr int kBlock = 32;         // samples per test for the all-present kernel
constexpr int kBandSamples = 65536; // fewest input samples of a band of rows
constexpr int kLinePadding = 8;     // samples after a line of the rows pass, read by the lanes


constexpr unsigned tap_bit(int t)
{
    return 1u << (kTaps - 1 - t);
}

// The pattern of a pass over pairs: taps -2 and -1 in the previous pair, 0 and +1 in the
// sample's own pair, +2 in the next pair (the luma passes, whose presence is that of the
// chroma sample of the pair).
std::uint8_t pair_pattern(bool before, bool own, bool after)
{
    return std::uint8_t((before ? 24u : 0u) | (own ? 6u : 0u) | (after ? 1u : 0u));
}

// Lanes of four, eight or sixteen samples: the same integer arithmetic as one sample at a time.
constexpr int kFlagLanes = 16;

// 0xff where the flag is set, 0 elsewhere.
u8x16 set_lanes(const std::uint8_t *flags)
{
    const u8x16 zero = {};
    return u8x16(load_lanes<u8x16>(flags) != zero);
}

template <class Lanes> bool any_lane(const Lanes &lanes)
{
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// The low bytes of the 16-bit lanes of low, then of high.
u8x16 low_bytes(const u16x8 &low, const u16x8 &high)
{
    return __builtin_shuffle(u8x16(low), u8x16(high),
                             u8x16{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30});
}

// The kernel 1 4 6 4 1 of all five taps.
template <class Value> Value binomial(Value a, Value b, Value c, Value d, Value e)
{
    return a + ((b + d) << 2) + (c << 2) + (c << 1) + e;
}

// What a block of patterns holds: all five taps everywhere, no tap anywhere, or a mix.
enum class block_kind { full, empty, mixed };

block_kind kind_of(const std::uint8_t *pattern, int first, int last, bool lanes)
{
    if (lanes && last - first == kBlock) {
        const u8x16 a = load_lanes<u8x16>(pattern + first), b = load_lanes<u8x16>(pattern + first + kFlagLanes);
        if (!any_lane(a | b))
            return block_kind::empty;
        return any_lane((a & b) != std::uint8_t(kAllTaps)) ? block_kind::mixed : block_kind::full;
    }
    unsigned all = kAllTaps, any = 0;
    for (int x = first; x < last; ++x) {
        all &= pattern[x];
        any |= pattern[x];
    }
    return all == kAllTaps ? block_kind::full : any == 0 ? block_kind::empty : block_kind::mixed;
}

// Whether the N patterns from pattern on all hold the five taps.
template <int N> bool all_taps(const std::uint8_t *pattern)
{
    static_assert(N == 4 || N == 8);
    typedef std::conditional_t<N == 4, std::uint32_t, std::uint64_t> word;
    return load_lanes<word>(pattern) == word(~word(0) / 255u * kAllTaps);
}

// The kernel of pattern over its present taps, tap(t) the value of tap t.
template <class Tap>
std::uint32_t masked_sum(unsigned pattern, const Tap &tap)
{
    const masked_kernel &kernel = kMaskedKernels[pattern];
    std::uint32_t sum = 0;
    for (int t = 0; t < kTaps; ++t)
        if (pattern & tap_bit(t))
            sum += kernel[std::size_t(t)] * tap(t);
    return sum;
}

// out[x] = the kernel of pattern[x], x < n, in blocks of kBlock: zero where no tap is present,
// full_group(x) for groups of Group all-present outputs from x on the lanes, full_one(x) for
// the other all-present ones and masked(x) for every other output.
template <int Group, class FullGroup, class FullOne, class Masked>
void masked_sums(const std::uint8_t *pattern, int n, std::uint32_t *out, const FullGroup &full_group,
                 const FullOne &full_one, const Masked &masked)
{
    const bool lanes = vector_lanes();
    for (int x0 = 0; x0 < n; x0 += kBlock) {
        const int x1 = std::min(n, x0 + kBlock);
        const block_kind kind = kind_of(pattern, x0, x1, lanes);
        int x = x0;
        if (kind == block_kind::empty) {
            std::fill(out + x0, out + x1, 0u);
            continue;
        }
        if (kind == block_kind::full) {
            for (; lanes && x + Group <= x1; x += Group)
                full_group(x);
            for (; x < x1; ++x)
                full_one(x);
            continue;
        }
        // A mixed block: groups with all taps on the lanes, every other output alone.
        for (; lanes && x + Group <= x1; x += Group) {
            if (all_taps<Group>(pattern + x)) {
                full_group(x);
                continue;
            }
            for (int k = x; k < x + Group; ++k)
                masked(k);
        }
        for (; x < x1; ++x)
            masked(x);
    }
}

// out[x] = the masked kernel of pattern[x] over rows[0 .. 4] at x; a row may be null where no
// pattern holds its tap.
void vertical_sums(const std::uint16_t *const rows[kTaps], const std::uint8_t *pattern, int n, std::uint32_t *out)
{
    // Eight outputs from x.
    const auto full_group = [&](int x) {
        u16x8 r[kTaps];
        for (int t = 0; t < kTaps; ++t)
            r[t] = load_lanes<u16x8>(rows[t] + x);
        store_lanes(out + x, binomial(widened_low(r[0]), widened_low(r[1]), widened_low(r[2]), widened_low(r[3]),
                                      widened_low(r[4])));
        store_lanes(out + x + 4, binomial(widened_high(r[0]), widened_high(r[1]), widened_high(r[2]),
                                          widened_high(r[3]), widened_high(r[4])));
    };
    const auto full_one = [&](int x) {
        out[x] = binomial<std::uint32_t>(rows[0][x], rows[1][x], rows[2][x], rows[3][x], rows[4][x]);
    };
    const auto masked = [&](int x) { out[x] = masked_sum(pattern[x], [&](int t) { return std::uint32_t(rows[t][x]); }); };
    masked_sums<8>(pattern, n, out, full_group, full_one, masked);
}

// out[o] = the masked kernel of pattern[o] over line[2o - 2 .. 2o + 2], o < outputs; line
// holds kLinePadding samples beyond the last one that a pattern can reach.
void horizontal_sums(const std::uint32_t *line, const std::uint8_t *pattern, int outputs, std::uint32_t *out)
{
    // Four outputs from o.
    const auto full_group = [&](int o) {
        // Samples 2o - 2 .. 2o + 9: the even and odd ones of eight from 2o - 2, 2o and 2o + 2.
        const std::uint32_t *v = line + 2 * o - 2;
        const auto even = [v](int from) {
            return __builtin_shuffle(load_lanes<u32x4>(v + from), load_lanes<u32x4>(v + from + 4), u32x4{0, 2, 4, 6});
        };
        const auto odd = [v](int from) {
            return __builtin_shuffle(load_lanes<u32x4>(v + from), load_lanes<u32x4>(v + from + 4), u32x4{1, 3, 5, 7});
        };
        store_lanes(out + o, binomial(even(0), odd(0), even(2), odd(2), even(4)));
    };
    const auto full_one = [&](int o) {
        const std::uint32_t *v = line + 2 * o;
        out[o] = binomial(v[-2], v[-1], v[0], v[1], v[2]);
    };
    const auto masked = [&](int o) { out[o] = masked_sum(pattern[o], [&](int t) { return line[2 * o - 2 + t]; }); };
    masked_sums<4>(pattern, outputs, out, full_group, full_one, masked);
}

// The pattern of output o of a line of n flags (0 or 1, with two zero flags before and after
// them) over flags[2o - 2 .. 2o + 2].
void line_patterns(const std::uint8_t *flags, int n, int outputs, std::uint8_t *pattern)
{
    int o = 0;
    // Lane i of a load at 2p holds the pair p + i: its even flag in the low byte, the odd one
    // in the high byte.
    const auto pair_bits = [&](int p) {
        const u16x8 before = load_lanes<u16x8>(flags + 2 * p - 2), own = load_lanes<u16x8>(flags + 2 * p);
        const u16x8 after = load_lanes<u16x8>(flags + 2 * p + 2);
        return u16x8(((before & 1) << 4) | ((before >> 8) << 3) | ((own & 1) << 2) | ((own >> 8) << 1) | (after & 1));
    };
    for (const bool lanes = vector_lanes(); lanes && o + kFlagLanes <= outputs && 2 * (o + kFlagLanes) <= n; o += kFlagLanes)
        store_lanes(pattern + o, low_bytes(pair_bits(o), pair_bits(o + kFlagLanes / 2)));
    for (; o < outputs; ++o) {
        unsigned p = 0;
        for (int t = 0; t < kTaps; ++t) {
            const int k = 2 * o - 2 + t;
            if (k >= 0 && k < n && flags[k])
                p |= tap_bit(t);
        }
        pattern[o] = std::uint8_t(p);
    }
}

constexpr int kMaskLead = 3; // zero flags before a luma mask: the fill looks up to three pairs back

// The pair patterns (see pair_pattern) of count positions from the flags before, own and after
// of each, and their presence flags.
void pair_patterns(const std::uint8_t *before, const std::uint8_t *own, const std::uint8_t *after, int count,
                   std::uint8_t *pattern, std::uint8_t *present)
{
    const bool lanes = vector_lanes();
    int x = 0;
    for (; lanes && x + kFlagLanes <= count; x += kFlagLanes) {
        const u8x16 p = (set_lanes(before + x) & 24) | (set_lanes(own + x) & 6) | (set_lanes(after + x) & 1);
        store_lanes(pattern + x, p);
        store_lanes(present + x, set_lanes(pattern + x) & 1);
    }
    for (; x < count; ++x) {
        pattern[x] = pair_pattern(before[x] != 0, own[x] != 0, after[x] != 0);
        present[x] = pattern[x] != 0 ? 1 : 0;
    }
}

// Calls fill(x) for every x < count whose pattern is empty and whose first or second source
// flag is set (the only places a fill can take a sample), skipping whole lanes without any.
template <class Fill>
void for_fill_candidates(const std::uint8_t *pattern, const std::uint8_t *first, const std::uint8_t *second,
                         int count, const Fill &fill)
{
    const bool lanes = vector_lanes();
    int x0 = 0;
    for (; lanes && x0 + kFlagLanes <= count; x0 += kFlagLanes) {
        const u8x16 empty = ~set_lanes(pattern + x0);
        if (!any_lane(empty & (set_lanes(first + x0) | set_lanes(second + x0))))
            continue;
        for (int x = x0; x < x0 + kFlagLanes; ++x)
            if (pattern[x] == 0 && (first[x] || second[x]))
                fill(x);
    }
    for (int x = x0; x < count; ++x)
        if (pattern[x] == 0 && (first[x] || second[x]))
            fill(x);
}

// The row buffers of one band of reduce_level. The luma and chroma masks hold kMaskLead zero
// flags before and zero flags after their W / 2 entries.
struct reduce_buffers {
    explicit reduce_buffers(int W)
        : zeros(allocate<std::uint8_t>(std::size_t(W / 2 + kFlagLanes))),
          chroma_pattern(allocate<std::uint8_t>(std::size_t(W / 2))), luma_pattern(allocate<std::uint8_t>(std::size_t(W))),
          column_pattern(allocate<std::uint8_t>(std::size_t(W / 2))),
          vert_y{allocate<std::uint32_t>(std::size_t(W + kLinePadding)), allocate<std::uint32_t>(std::size_t(W + kLinePadding))},
          vert_ymask{allocate<std::uint8_t>(std::size_t(W / 2 + kMaskLead + kFlagLanes)),
                     allocate<std::uint8_t>(std::size_t(W / 2 + kMaskLead + kFlagLanes))},
          horz_y{allocate<std::uint32_t>(std::size_t(W / 2)), allocate<std::uint32_t>(std::size_t(W / 2))},
          horz_ymask{allocate<std::uint8_t>(std::size_t(W / 2)), allocate<std::uint8_t>(std::size_t(W / 2))},
          vert_c{allocate<std::uint32_t>(std::size_t(W / 2 + kLinePadding)),
                 allocate<std::uint32_t>(std::size_t(W / 2 + kLinePadding)),
                 allocate<std::uint32_t>(std::size_t(W / 2 + kLinePadding))},
          vert_cmask(allocate<std::uint8_t>(std::size_t(W / 2 + kMaskLead + kFlagLanes))),
          horz_c{allocate<std::uint32_t>(std::size_t(W / 4)), allocate<std::uint32_t>(std::size_t(W / 4)),
                 allocate<std::uint32_t>(std::size_t(W / 4))}
    {
    }
    std::uint8_t *luma_mask(int half) { return vert_ymask[half].data() + kMaskLead; }
    std::uint8_t *chroma_mask() { return vert_cmask.data() + kMaskLead; }
    std::vector<std::uint8_t> zeros;
    std::vector<std::uint8_t> chroma_pattern, luma_pattern, column_pattern;
    std::vector<std::uint32_t> vert_y[2];
    std::vector<std::uint8_t> vert_ymask[2]; // one flag per chroma column: both luma columns share it
    std::vector<std::uint32_t> horz_y[2];
    std::vector<std::uint8_t> horz_ymask[2];
    std::vector<std::uint32_t> vert_c[3]; // u, v, alpha
    std::vector<std::uint8_t> vert_cmask;
    std::vector<std::uint32_t> horz_c[3];
};

// The rows pass of luma output row q (centre input row 2q) with the fill: sums into out (W),
// presence per chroma column into mask.
void luma_rows_pass(const stitch_weighted_frame &f, int q, reduce_buffers &b, std::uint32_t *out, std::uint8_t *mask)
{
    const bool lanes = vector_lanes();
    const int W = f.width, H = f.height, cw = W / 2, ch = H / 2;
    const std::uint8_t *P = f.present.get();
    // Rows outside the frame (and so the fill's bounds on q) read as absent.
    const auto presence = [&](int r) { return r >= 0 && r < ch ? P + std::size_t(r) * std::size_t(cw) : b.zeros.data(); };
    std::uint8_t *pc = b.chroma_pattern.data(), *pl = b.luma_pattern.data();
    pair_patterns(presence(q - 1), presence(q), presence(q + 1), cw, pc, mask);
    int x = 0;
    for (; lanes && x + kFlagLanes <= cw; x += kFlagLanes) {
        const u8x16 p = load_lanes<u8x16>(pc + x);
        store_lanes(pl + 2 * x, __builtin_shuffle(p, u8x16{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}));
        store_lanes(pl + 2 * x + kFlagLanes, __builtin_shuffle(p, u8x16{8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15}));
    }
    for (; x < cw; ++x)
        pl[2 * x] = pl[2 * x + 1] = pc[x];
    const std::uint16_t *rows[kTaps];
    for (int t = 0; t < kTaps; ++t) {
        const int r = 2 * q - 2 + t;
        rows[t] = r >= 0 && r < H ? f.y.get() + std::size_t(r) * std::size_t(W) : nullptr;
    }
    vertical_sums(rows, pl, W, out);
    // Luma rows 2q - 3, then 2q - 5 (q odd) or 2q + 4 (q even), lie in chroma rows q - 2, q - 3
    // and q + 2.
    const bool odd = (q & 1) != 0;
    const std::uint8_t *two_up = presence(q - 2), *second = odd ? presence(q - 3) : presence(q + 2);
    const int second_row = odd ? 2 * q - 5 : 2 * q + 4;
    for_fill_candidates(pc, two_up, second, cw, [&](int c) {
        const int from = two_up[c] ? 2 * q - 3 : second_row;
        const std::uint16_t *row = f.y.get() + std::size_t(from) * std::size_t(W);
        out[2 * c] = std::uint32_t(row[2 * c]) * 16u;
        out[2 * c + 1] = std::uint32_t(row[2 * c + 1]) * 16u;
        mask[c] = 1;
    });
}

// The columns pass of a luma row of the rows pass (W sums, presence per chroma column with
// kMaskLead zero flags before and zero flags after), with the fill: W / 2 sums and flags.
void luma_columns_pass(const std::uint32_t *line, const std::uint8_t *mask, int W, reduce_buffers &b,
                       std::uint32_t *out, std::uint8_t *out_mask)
{
    const bool lanes = vector_lanes();
    const int cw = W / 2;
    std::uint8_t *pattern = b.column_pattern.data();
    pair_patterns(mask - 1, mask, mask + 1, cw, pattern, out_mask);
    horizontal_sums(line, pattern, cw, out);
    // Columns 2o - 3, then 2o - 5 (o odd) or 2o + 4 (o even), lie in the pairs o - 2, o - 3 and
    // o + 2; the zero flags around the mask stand for the bounds on o.
    const auto fill = [&](int o) {
        int from = -1;
        if (mask[o - 2])
            from = 2 * o - 3;
        else if ((o & 1) != 0 ? mask[o - 3] != 0 : mask[o + 2] != 0)
            from = (o & 1) != 0 ? 2 * o - 5 : 2 * o + 4;
        if (from >= 0) {
            out[o] = line[from] * 16u;
            out_mask[o] = 1;
        }
    };
    int o0 = 0;
    for (; lanes && o0 + kFlagLanes <= cw; o0 += kFlagLanes) {
        const u8x16 empty = ~set_lanes(pattern + o0);
        const u8x16 sources = set_lanes(mask + o0 - 2) | set_lanes(mask + o0 - 3) | set_lanes(mask + o0 + 2);
        if (any_lane(empty & sources))
            for (int o = o0; o < o0 + kFlagLanes; ++o)
                if (pattern[o] == 0)
                    fill(o);
    }
    for (int o = o0; o < cw; ++o)
        if (pattern[o] == 0)
            fill(o);
}

// The rows pass of chroma output row k (centre chroma row 2k) of u, v and alpha.
void chroma_rows_pass(const stitch_weighted_frame &f, int k, reduce_buffers &b)
{
    const bool lanes = vector_lanes();
    const int cw = f.width / 2, ch = f.height / 2;
    const std::uint8_t *presence[kTaps];
    const std::uint16_t *rows[3][kTaps];
    const std::uint16_t *planes[3] = {f.u.get(), f.v.get(), f.alpha.get()};
    for (int t = 0; t < kTaps; ++t) {
        const int r = 2 * k - 2 + t;
        const bool inside = r >= 0 && r < ch;
        presence[t] = inside ? f.present.get() + std::size_t(r) * std::size_t(cw) : b.zeros.data();
        for (int p = 0; p < 3; ++p)
            rows[p][t] = inside ? planes[p] + std::size_t(r) * std::size_t(cw) : nullptr;
    }
    std::uint8_t *pattern = b.chroma_pattern.data(), *cmask = b.chroma_mask();
    int x = 0;
    for (; lanes && x + kFlagLanes <= cw; x += kFlagLanes) {
        u8x16 p = {};
        for (int t = 0; t < kTaps; ++t)
            p |= set_lanes(presence[t] + x) & std::uint8_t(tap_bit(t));
        store_lanes(pattern + x, p);
        store_lanes(cmask + x, set_lanes(pattern + x) & 1);
    }
    for (; x < cw; ++x) {
        unsigned p = 0;
        for (int t = 0; t < kTaps; ++t)
            p |= presence[t][x] ? tap_bit(t) : 0u;
        pattern[x] = std::uint8_t(p);
        cmask[x] = p != 0 ? 1 : 0;
    }
    for (int p = 0; p < 3; ++p)
        vertical_sums(rows[p], pattern, cw, b.vert_c[p].data());
}

// min(R(sum), max) of the eight sums from sums on (max < 2^16).
u16x8 rounded_lanes(const std::uint32_t *sums, std::uint32_t max)
{
    const u32x4 maxes = {max, max, max, max};
    const auto rounded = [&](const u32x4 &s) {
        const u32x4 r = (s + 127u + ((s >> 8) & 1u)) >> 8;
        return r > maxes ? maxes : r;
    };
    return narrowed(rounded(load_lanes<u32x4>(sums)), rounded(load_lanes<u32x4>(sums + 4)));
}

// min(R(sum), max) where the flag is set, mid elsewhere, for count samples.
void rounded_samples(const std::uint32_t *sums, const std::uint8_t *flags, int count, std::uint32_t max,
                     std::uint16_t mid, std::uint16_t *out)
{
    const bool lanes = vector_lanes();
    int x = 0;
    for (; lanes && x + 8 <= count; x += 8) {
        const u16x8 here = u16x8(widened_bytes(flags + x) != 0);
        store_lanes(out + x, here ? rounded_lanes(sums + x, max) : u16x8{} + mid);
    }
    for (; x < count; ++x)
        out[x] = flags[x] ? std::uint16_t(std::min(round_div256(sums[x]), max)) : mid;
}

// min(R(sum), max) of count samples.
void rounded_sums(const std::uint32_t *sums, int count, std::uint32_t max, std::uint16_t *out)
{
    const bool lanes = vector_lanes();
    int x = 0;
    for (; lanes && x + 8 <= count; x += 8)
        store_lanes(out + x, rounded_lanes(sums + x, max));
    for (; x < count; ++x)
        out[x] = std::uint16_t(std::min(round_div256(sums[x]), max));
}

// The presence of the chroma outputs [first, last) of a row from their patterns, checked
// against the luma presence of their four luma samples in m0 and m1; the failed condition or
// null.
const char *chroma_presence(const std::uint8_t *pattern, const std::uint8_t *m0, const std::uint8_t *m1, int first,
                            int last, std::uint8_t *present)
{
    for (int j = first; j < last; ++j) {
        const bool here = pattern[j] != 0;
        present[j] = here ? 1 : 0;
        if (here && !(m0[2 * j] && m0[2 * j + 1] && m1[2 * j] && m1[2 * j + 1]))
            return "horz_out_ypresent[(2 * i + 0) * frame.width / 2 + (2 * j + 0)]";
        if (!here && (m0[2 * j] || m0[2 * j + 1] || m1[2 * j] || m1[2 * j + 1]))
            return "!horz_out_ypresent[(2 * i + 0) * frame.width / 2 + (2 * j + 0)]";
    }
    return nullptr;
}

// chroma_presence of a row of count outputs, with luma flags of 0 or 1: groups that agree on
// the lanes, the others (and the last samples) one at a time.
const char *row_presence(const std::uint8_t *pattern, const std::uint8_t *m0, const std::uint8_t *m1, int count,
                         std::uint8_t *present)
{
    constexpr int kGroup = 8;
    int j = 0;
    for (const bool lanes = vector_lanes(); lanes && j + kGroup <= count; j += kGroup) {
        // Lane k: the luma pairs of output j + k in each row.
        const u16x8 upper = load_lanes<u16x8>(m0 + 2 * j), lower = load_lanes<u16x8>(m1 + 2 * j);
        const u16x8 here = u16x8(widened_bytes(pattern + j) != 0);
        const u16x8 all = u16x8((upper & lower) == 0x0101), any = u16x8((upper | lower) != 0);
        if (any_lane((here & ~all) | (~here & any))) {
            if (const char *failed = chroma_presence(pattern, m0, m1, j, j + kGroup, present))
                return failed;
            continue;
        }
        const u8x16 flags = low_bytes(here & 1, u16x8{});
        std::memcpy(present + j, &flags, kGroup);
    }
    return chroma_presence(pattern, m0, m1, j, count, present);
}

// Output chroma row i of reduce_level (luma rows 2i and 2i + 1); the failed condition or null.
const char *reduce_output_row(const stitch_weighted_frame &f, int i, std::uint32_t max, std::uint16_t mid,
                              reduce_buffers &b, stitch_weighted_frame &out)
{
    const int W = f.width, cw = W / 2, ocw = W / 4;
    for (int half = 0; half < 2; ++half)
        luma_rows_pass(f, 2 * i + half, b, b.vert_y[half].data(), b.luma_mask(half));
    chroma_rows_pass(f, i, b);
    if (std::memcmp(b.chroma_mask(), b.luma_mask(0), std::size_t(cw)) != 0)
        return "out_cmask[i * frame.width / 2 + j] == out_ymask[(2 * i + 0) * frame.width + (2 * j + 0)]";
    if (std::memcmp(b.chroma_mask(), b.luma_mask(1), std::size_t(cw)) != 0)
        return "out_cmask[i * frame.width / 2 + j] == out_ymask[(2 * i + 1) * frame.width + (2 * j + 0)]";
    for (int half = 0; half < 2; ++half)
        luma_columns_pass(b.vert_y[half].data(), b.luma_mask(half), W, b, b.horz_y[half].data(),
                          b.horz_ymask[half].data());
    std::uint8_t *present = out.present.get() + std::size_t(i) * std::size_t(ocw);
    std::uint8_t *pattern = b.column_pattern.data();
    line_patterns(b.chroma_mask(), cw, ocw, pattern);
    for (int p = 0; p < 3; ++p)
        horizontal_sums(b.vert_c[p].data(), pattern, ocw, b.horz_c[p].data());
    const std::size_t row = std::size_t(i) * std::size_t(ocw);
    if (const char *failed = row_presence(pattern, b.horz_ymask[0].data(), b.horz_ymask[1].data(), ocw, present))
        return failed;
    rounded_samples(b.horz_c[0].data(), present, ocw, max, mid, out.u.get() + row);
    rounded_samples(b.horz_c[1].data(), present, ocw, max, mid, out.v.get() + row);
    rounded_sums(b.horz_c[2].data(), ocw, max, out.alpha.get() + row);
    for (int half = 0; half < 2; ++half)
        rounded_samples(b.horz_y[half].data(), b.horz_ymask[half].data(), cw, max, mid,
                        out.y.get() + std::size_t(2 * i + half) * std::size_t(cw));
    return nullptr;
}

// A weighted frame of width x height whose planes are left unset, for operations that write
// every sample; std::bad_alloc (after the message) when memory runs out.
stitch_weighted_frame unset_frame(std::uint32_t height, std::uint32_t width)
{
    stitch_weighted_frame frame;
    frame.width = std::uint16_t(width);
    frame.height = std::uint16_t(height);
    const std::size_t luma = luma_samples(frame.width, frame.height), chroma = chroma_samples(frame.width, frame.height);
    try {
        frame.y.reset(new std::uint16_t[luma]);
        frame.u.reset(new std::uint16_t[chroma]);
        frame.v.reset(new std::uint16_t[chroma]);
        frame.alpha.reset(new std::uint16_t[chroma]);
        frame.present.reset(new std::uint8_t[chroma]);
    } catch (const std::bad_alloc &) {
        std::printf("memory allocation failed!\n");
        std::fflush(stdout);
        throw;
    }
    return frame;
}

// A plane's row of count samples minus another's, kept to 16 bits.
void subtract_row(const std::uint16_t *a, const std::uint16_t *b, std::size_t count, std::uint16_t *out)
{
    const bool lanes = vector_lanes();
    std::size_t k = 0;
    for (; lanes && k + 8 <= count; k += 8)
        store_lanes(out + k, load_lanes<u16x8>(a + k) - load_lanes<u16x8>(b + k));
    for (; k < count; ++k)
        out[k] = std::uint16_t(a[k] - b[k]);
}

// Where chroma row r of frame is absent, its samples become absent and its alpha 0: runs of
// kFlagLanes all present or all absent at once, the others one sample at a time.
void absent_samples(stitch_weighted_frame &frame, int r, std::uint16_t absent)
{
    const std::size_t w = frame.width, cw = w / 2, row = std::size_t(r) * cw;
    const std::uint8_t *present = frame.present.get() + row;
    std::uint16_t *y0 = frame.y.get() + 2 * std::size_t(r) * w, *y1 = y0 + w;
    const auto samples = [&](std::size_t x0, std::size_t x1) {
        std::fill(y0 + 2 * x0, y0 + 2 * x1, absent);
        std::fill(y1 + 2 * x0, y1 + 2 * x1, absent);
        std::fill(frame.u.get() + row + x0, frame.u.get() + row + x1, absent);
        std::fill(frame.v.get() + row + x0, frame.v.get() + row + x1, absent);
        std::fill(frame.alpha.get() + row + x0, frame.alpha.get() + row + x1, std::uint16_t(0));
    };
    std::size_t x = 0;
    for (const bool lanes = vector_lanes(); lanes && x + kFlagLanes <= cw; x += kFlagLanes) {
        const u8x16 here = set_lanes(present + x);
        if (!any_lane(~here))
            continue;
        if (!any_lane(here)) {
            const u16x8 absents = u16x8{} + absent;
            for (int k = 0; k < 2 * kFlagLanes; k += 8) {
                store_lanes(y0 + 2 * x + std::size_t(k), absents);
                store_lanes(y1 + 2 * x + std::size_t(k), absents);
            }
            for (int k = 0; k < kFlagLanes; k += 8) {
                store_lanes(frame.u.get() + row + x + std::size_t(k), absents);
                store_lanes(frame.v.get() + row + x + std::size_t(k), absents);
                store_lanes(frame.alpha.get() + row + x + std::size_t(k), u16x8{});
            }
            continue;
        }
        for (std::size_t k = x; k < x + kFlagLanes; ++k)
            if (!present[k])
                samples(k, k + 1);
    }
    for (; x < cw; ++x)
        if (!present[x])
            samples(x, x + 1);
}

} // namespace

bool vector_lanes()
{
    static const bool lanes = tb_simd::Pick({tb_simd::Path::Scalar, tb_simd::Path::Sse2}) == tb_simd::Path::Sse2;
    return lanes;
}

const masked_kernel &masked_kernel_of(unsigned pattern)
{
    return kMaskedKernels[pattern & 31u];
}

void reduce_rows(const std::uint16_t *plane, const std::uint8_t *present, int width, int height,
                 std::uint32_t *output, std::uint8_t *output_present, bool fill)
{
    const std::size_t stride = std::size_t(width);
    const int rows = (height + 1) / 2;
    for (int k = 0; k < rows; ++k) {
        const int i = 2 * k;
        for (int x = 0; x < width; ++x) {
            const auto value = [&](int r) { return plane[std::size_t(r) * stride + std::size_t(x)]; };
            const auto here = [&](int r) { return present[std::size_t(r) * stride + std::size_t(x)]; };
            const std::size_t at = std::size_t(k) * stride + std::size_t(x);
            reduce_sample(value, here, i, height, (k & 1) != 0, fill, &output[at], &output_present[at]);
        }
    }
}

void reduce_columns(const std::uint32_t *plane, const std::uint8_t *present, int width, int height,
                    std::uint32_t *output, std::uint8_t *output_present, bool fill)
{
    const int columns = (width + 1) / 2;
    for (int r = 0; r < height; ++r) {
        const std::uint32_t *row = plane + std::size_t(r) * std::size_t(width);
        const std::uint8_t *row_present = present + std::size_t(r) * std::size_t(width);
        const auto value = [&](int c) { return row[c]; };
        const auto here = [&](int c) { return row_present[c]; };
        for (int k = 0; k < columns; ++k) {
            const std::size_t at = std::size_t(r) * std::size_t(columns) + std::size_t(k);
            reduce_sample(value, here, 2 * k, width, (k & 1) != 0, fill, &output[at], &output_present[at]);
        }
    }
}


void for_row_bands(int count, int min_band, const std::function<void(int, int)> &rows)
{
    if (count <= 0)
        return;
    const int threads = cv::getNumThreads();
    const int bands = std::min(count / std::max(min_band, 1), 4 * threads);
    if (threads <= 1 || bands <= 1) {
        rows(0, count);
        return;
    }
    std::atomic<bool> out_of_memory{false};
    tb_parallel::ParallelFor(bands, 1, [&](int32_t begin, int32_t end) {
        for (int band = begin; band < end; ++band) {
            const int first = int(std::int64_t(count) * band / bands);
            const int last = int(std::int64_t(count) * (band + 1) / bands);
            try {
                rows(first, last);
            } catch (const std::bad_alloc &) {
                out_of_memory = true;
            }
        }
    }, threads);
    if (out_of_memory)
        throw std::bad_alloc();
}

model_status reduce_level(const stitch_weighted_frame &frame, int bit_depth, stitch_weighted_frame *output_frame)
{
    STITCH_MODEL_REQUIRE(output_frame != nullptr);
    STITCH_MODEL_REQUIRE(output_frame->width == frame.width / 2 && output_frame->height == frame.height / 2);
    STITCH_MODEL_REQUIRE(wframe_is_valid(&frame) && wframe_is_valid(output_frame));
    STITCH_MODEL_REQUIRE(frame.width % 4 == 0 && frame.height % 4 == 0);
    STITCH_MODEL_REQUIRE(bit_depth >= 1 && bit_depth <= 10);
    const int W = frame.width, rows = frame.height / 4;
    const std::uint32_t max = (1u << bit_depth) - 1u;
    const std::uint16_t mid = std::uint16_t(1u << (bit_depth - 1));
    std::vector<const char *> failed(std::size_t(rows), nullptr);
    for_row_bands(rows, std::max(1, kBandSamples / (4 * std::max(W, 1))), [&](int first, int last) {
        reduce_buffers buffers(W);
        for (int i = first; i < last; ++i)
            failed[std::size_t(i)] = reduce_output_row(frame, i, max, mid, buffers, *output_frame);
    });
    for (const char *condition : failed)
        if (condition != nullptr)
            return internal_error(condition);
    return model_status::ok;
}

void expand_row(const std::uint16_t *plane, int a, int n, int R, std::uint16_t *row, std::uint16_t *output)
{
    const bool lanes = vector_lanes();
    const int j = R / 2;
    const std::size_t columns = std::size_t(a);
    // The columns pass, modulo 2^16: only the low 16 bits of the sums reach the output.
    const bool zero = (R % 2 == 0) ? (j == n - 1 || j == 0) : j == n - 1;
    if (zero) {
        std::fill(output, output + 2 * columns, std::uint16_t(0));
        return;
    }
    const std::uint16_t *here = plane + std::size_t(j) * columns, *below = here + columns;
    std::size_t x = 0;
    if (R % 2 == 0) {
        const std::uint16_t *above = here - columns;
        for (; lanes && x + 8 <= columns; x += 8) {
            const u16x8 h = load_lanes<u16x8>(here + x);
            store_lanes(row + x, load_lanes<u16x8>(above + x) + (h << 2) + (h << 1) + load_lanes<u16x8>(below + x));
        }
        for (; x < columns; ++x)
            row[x] = std::uint16_t(above[x] + 6 * here[x] + below[x]);
    } else {
        for (; lanes && x + 8 <= columns; x += 8)
            store_lanes(row + x, (load_lanes<u16x8>(here + x) + load_lanes<u16x8>(below + x)) << 2);
        for (; x < columns; ++x)
            row[x] = std::uint16_t(4 * (here[x] + below[x]));
    }
    // The rows pass and (s + 32) >> 6 in 16 bits.
    const auto rounded = [](int s) { return std::uint16_t(std::uint16_t(s + 32) >> 6); };
    if (a == 1) {
        output[0] = output[1] = 0;
        return;
    }
    output[0] = 0;
    output[1] = rounded(4 * (row[0] + row[1]));
    for (x = 1; lanes && x + 9 <= columns; x += 8) {
        const u16x8 left = load_lanes<u16x8>(row + x - 1), centre = load_lanes<u16x8>(row + x);
        const u16x8 right = load_lanes<u16x8>(row + x + 1);
        const u16x8 even = (left + (centre << 2) + (centre << 1) + right + 32) >> 6;
        const u16x8 odd = (((centre + right) << 2) + 32) >> 6;
        store_lanes(output + 2 * x, __builtin_shuffle(even, odd, u16x8{0, 8, 1, 9, 2, 10, 3, 11}));
        store_lanes(output + 2 * x + 8, __builtin_shuffle(even, odd, u16x8{4, 12, 5, 13, 6, 14, 7, 15}));
    }
    for (; x + 1 < columns; ++x) {
        output[2 * x] = rounded(row[x - 1] + 6 * row[x] + row[x + 1]);
        output[2 * x + 1] = rounded(4 * (row[x] + row[x + 1]));
    }
    output[2 * columns - 2] = output[2 * columns - 1] = 0;
}

void expand_plane(const std::uint16_t *plane, int a, int n, std::uint16_t *output)
{
    if (a <= 0 || n <= 0)
        return;
    const std::size_t out_columns = 2 * std::size_t(a);
    for_row_bands(2 * n, std::max(1, kBandSamples / int(out_columns)), [&](int first, int last) {
        std::vector<std::uint16_t> row = allocate<std::uint16_t>(std::size_t(a));
        for (int R = first; R < last; ++R)
            expand_row(plane, a, n, R, row.data(), output + std::size_t(R) * out_columns);
    });
}

model_status laplacian_level(stitch_weighted_frame &G, const stitch_weighted_frame *next)
{
    STITCH_MODEL_REQUIRE(wframe_is_valid(&G));
    if (next != nullptr) {
        STITCH_MODEL_REQUIRE(wframe_is_valid(next));
        STITCH_MODEL_REQUIRE(G.width == 2 * next->width && G.height == 2 * next->height);
        STITCH_MODEL_REQUIRE(next->width % 2 == 0 && next->height % 2 == 0);
    }
    const std::size_t w = G.width, cw = w / 2, ch = std::size_t(G.height) / 2;
    const std::uint16_t absent = next == nullptr ? kTopAbsent : 0;
    for_row_bands(int(ch), std::max(1, kBandSamples / (2 * std::max(int(w), 1))), [&](int first, int last) {
        std::vector<std::uint16_t> work, expanded;
        if (next != nullptr) {
            work = allocate<std::uint16_t>(w / 2);
            expanded = allocate<std::uint16_t>(w);
        }
        for (int r = first; r < last; ++r) {
            const std::size_t row = std::size_t(r) * cw;
            if (next != nullptr) {
                for (int half = 0; half < 2; ++half) {
                    std::uint16_t *luma = G.y.get() + std::size_t(2 * r + half) * w;
                    expand_row(next->y.get(), next->width, next->height, 2 * r + half, work.data(), expanded.data());
                    subtract_row(luma, expanded.data(), w, luma);
                }
                expand_row(next->u.get(), next->width / 2, next->height / 2, r, work.data(), expanded.data());
                subtract_row(G.u.get() + row, expanded.data(), cw, G.u.get() + row);
                expand_row(next->v.get(), next->width / 2, next->height / 2, r, work.data(), expanded.data());
                subtract_row(G.v.get() + row, expanded.data(), cw, G.v.get() + row);
            }
            absent_samples(G, r, absent);
        }
    });
    return model_status::ok;
}

model_status laplacian_pyramid(std::vector<stitch_weighted_frame> frames, int levels, int bit_depth,
                               weighted_levels &laplacian)
{
    STITCH_MODEL_REQUIRE(levels >= 1);
    laplacian.clear();
    laplacian.resize(std::size_t(levels));
    for (std::vector<stitch_weighted_frame> &level : laplacian)
        level.resize(frames.size());
    for (std::size_t c = 0; c < frames.size(); ++c) {
        stitch_weighted_frame current = std::move(frames[c]);
        for (int l = 0; l < levels; ++l) {
            stitch_weighted_frame next;
            const bool top = l + 1 == levels;
            if (!top) {
                next = unset_frame(current.height / 2u, current.width / 2u);
                if (const model_status status = reduce_level(current, bit_depth, &next); status != model_status::ok)
                    return status;
            }
            if (const model_status status = laplacian_level(current, top ? nullptr : &next); status != model_status::ok)
                return status;
            laplacian[std::size_t(l)][c] = std::move(current);
            current = std::move(next);
        }
    }
    return model_status::ok;
}

} // namespace stitchmodel
