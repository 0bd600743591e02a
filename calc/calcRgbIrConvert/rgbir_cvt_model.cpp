/*
 * Turns a 4x4 RGB-IR mosaic into a Bayer frame and an IR frame in integer arithmetic. The entry
 * point at the end checks registers, descriptors and samples, then optionally subtracts black,
 * extends the borders, interpolates four full planes, suppresses IR pixel by pixel and mixes each
 * output sample from the result. The stages share the register set and work on extended
 * coordinates, whose colour phase equals the frame's when the border is a multiple of 4. The
 * callers' output buffers are filled only in the last step.
 */
#include "rgbir_cvt_model.h"

#include "rgbir_layouts.h"

#include <stdio.h>

#include <algorithm>
#include <utility>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace rgbircvt {

namespace {

/* The largest 12-bit sample, and threshold. */
constexpr int kFullScale = 4095;

/* Output colours of the four Bayer patterns at (row parity, column parity). */
const uint8_t kBayer[4][2][2] = {
    {{0, 1}, {1, 2}}, /* RGGB */
    {{1, 0}, {2, 1}}, /* GRBG */
    {{1, 2}, {0, 1}}, /* GBRG */
    {{2, 1}, {1, 0}}, /* BGGR */
};

// The axis along which green changes less at a pixel; kNone means no clear winner, or a site that
// is green already.
enum Direction { kNone, kVertical, kHorizontal };

int Clip(int v)
{
    return v < 0 ? 0 : (v >= 4096 ? 4095 : v);
}

/* Owned sample buffers of the model; null when an allocation failed. */
using Plane = std::unique_ptr<uint16_t[]>;

// The samples start uninitialised, so each buffer must be filled before it is read; the caller
// tests for null, as nothing is thrown.
Plane Allocate(size_t samples)
{
    return Plane(new (std::nothrow) uint16_t[samples]);
}

/* Interpolation of the four full planes from the extended frame. */
class Interpolator
{
public:
    // Only pointers are kept, so the extended frame and the planes must outlive the object. The
    // planes must already hold a copy of the mosaic, because a site's own red, green or blue
    // sample is never written here.
    Interpolator(const uint16_t *ext, int ew, const rgbir4x4_hw_regs &regs, uint16_t *planes[4])
        : m_e(ext), m_ew(ew), m_pattern(regs.in_pattern), m_marginV(regs.dir_margin_v), m_marginH(regs.dir_margin_h),
          m_planes(planes)
    {
    }

    // Takes extended coordinates at least 4 samples from every edge. Green goes first because the
    // direction it finds also steers the colour step. All reads come from the extended frame and
    // not from the planes, so pixels may be visited in any order.
    void Pixel(int x, int y)
    {
        m_x = x;
        m_y = y;
        const size_t at = static_cast<size_t>(y) * m_ew + x;
        const int site = SiteAt(m_pattern, x, y);
        const Direction dir = GreenAt(site, at);
        m_planes[kIr][at] = static_cast<uint16_t>(IrAt(site));
        ColoursAt(site, dir, at);
    }

private:
    int E(int dx, int dy) const { return m_e[static_cast<size_t>(m_y + dy) * m_ew + (m_x + dx)]; }

    Direction GreenAt(int site, size_t at)
    {
        if (site == kGreen)
            return kNone;
        const int up = E(0, -1), down = E(0, 1), left = E(-1, 0), right = E(1, 0);
        // Each gradient is a rounded mean with weights adding up to 8: the opposite neighbours
        // count 4, and four differences between greens two samples apart count 1 each. With all
        // greens at 1000 except left = 1408, gv = 820 >> 3 = 102 and gh = 1636 >> 3 = 204.
        const int gv = (4 * std::abs(up - down) + std::abs(E(-1, -2) - left) + std::abs(E(1, -2) - right) +
                        std::abs(E(-1, 2) - left) + std::abs(E(1, 2) - right) + 4) >> 3;
        const int gh = (4 * std::abs(left - right) + std::abs(E(-2, -1) - up) + std::abs(E(-2, 1) - down) +
                        std::abs(E(2, -1) - up) + std::abs(E(2, 1) - down) + 4) >> 3;
        Direction dir = kNone;
        int g = 0;
        // A direction wins only when the other gradient is larger by more than the margin. In the
        // example above 204 - 102 = 102 exceeds a margin of 100, so green is the vertical mean
        // 1000 and the odd left sample is ignored; a difference of exactly 100 would average all
        // four.
        if (gh - gv > m_marginV) {
            g = (up + down + 1) >> 1;
            dir = kVertical;
        } else if (gv - gh > m_marginH) {
            g = (left + right + 1) >> 1;
            dir = kHorizontal;
        } else {
            g = (up + down + left + right + 2) >> 2;
        }
        m_planes[kGreen][at] = static_cast<uint16_t>(g);
        return dir;
    }

    // Meant for green sites, where it tells whether the nearest IR samples lie left and right or
    // above and below.
    bool InIrRow() const { return SiteAt(m_pattern, m_x + 1, m_y) == kIr || SiteAt(m_pattern, m_x - 1, m_y) == kIr; }

    int IrAt(int site) const
    {
        // An IR site is smoothed too, not copied: the centre weighs 11/16, the four IR samples two
        // away 1/16 each, and the four corners 1/16 together. A centre of 1160 among 1000s becomes
        // 17768 >> 4 = 1110.
        if (site == kIr) {
            const int corners = (E(-2, -2) + E(2, -2) + E(-2, 2) + E(2, 2) + 2) >> 2;
            return (E(0, -2) + E(0, 2) + E(-2, 0) + E(2, 0) + 11 * E(0, 0) + corners + 8) >> 4;
        }
        if (site != kGreen)
            return (4 * (E(-1, -1) + E(1, -1) + E(-1, 1) + E(1, 1)) + 8) >> 4;
        // IR lies directly above and below here. Those two samples weigh 6.5/16 each and the four
        // at (±2, ±1) share the remaining 3/16, so a flat 1000 gives 16008 >> 4 = 1000.
        if (!InIrRow()) {
            const int v2 = E(0, -1) + E(0, 1);
            const int s = E(-2, -1) + E(2, -1) + E(-2, 1) + E(2, 1);
            return (((3 * (s + 2 * v2) + 2) >> 2) + 5 * v2 + 8) >> 4;
        }
        // The same filter turned by 90 degrees, for a green site with IR on its left and right.
        const int h2 = E(-1, 0) + E(1, 0);
        const int s = E(-1, -2) + E(1, -2) + E(-1, 2) + E(1, 2);
        return (((3 * (s + 2 * h2) + 2) >> 2) + 5 * h2 + 8) >> 4;
    }

    /* Colour difference of kind k at the site (x + dx, y + dy): a G estimate less the site's sample. */
    int CD(int kind, int dx, int dy) const
    {
        // Kinds 1 to 4 leave out one neighbour and count the opposite one twice. Callers use them
        // for sites three samples away, so that the double weight faces the current pixel. All
        // four neighbours are still read, which is why a border of 4 is needed.
        const int u = E(dx, dy - 1), d = E(dx, dy + 1), l = E(dx - 1, dy), r = E(dx + 1, dy);
        int g = 0;
        switch (kind) {
        case 0: g = (u + d + l + r + 2) >> 2; break;
        case 1: g = (l + 2 * d + r + 2) >> 2; break;
        case 2: g = (u + d + 2 * r + 2) >> 2; break;
        case 3: g = (u + d + 2 * l + 2) >> 2; break;
        default: g = (l + 2 * u + r + 2) >> 2; break;
        }
        // The offset keeps the result in 0..8190 for 12-bit samples. Callers undo it by adding
        // 4095 before they subtract: green 1000 over a sample of 800 gives 4295, and 1000 + 4095 -
        // 4295 restores 800.
        return g - E(dx, dy) + 4095;
    }

    // Here a is the disagreement within the pair f, g and b that within h, k. The pair that agrees
    // better by more than the margin is averaged alone, otherwise all four are: a = 300, b = 50
    // picks h and k, while b = 200 leaves a gap of just 100 and uses all four.
    int Dir(int a, int b, int f, int g, int h, int k) const
    {
        if (a - b > m_marginV)
            return static_cast<uint16_t>((h + k + 1) >> 1);
        if (b - a > m_marginH)
            return static_cast<uint16_t>((f + g + 1) >> 1);
        return static_cast<uint16_t>((f + g + h + k + 2) >> 2);
    }

    void Set(int colour, size_t at, int value) { m_planes[colour][at] = static_cast<uint16_t>(Clip(value)); }

    void ColoursAt(int site, Direction dir, size_t at)
    {
        // A mean of green only at sites that are not green; the green branches below do not use
        // it.
        const int n4 = (E(0, -1) + E(0, 1) + E(-1, 0) + E(1, 0) + 2) >> 2;
        // The opposite colour sits two samples away in both row and column, so the direction found
        // for green selects which pair of differences to trust.
        if (site == kRed || site == kBlue) {
            int c = 0;
            if (dir == kHorizontal)
                c = (CD(0, -2, 0) + CD(0, 2, 0) + 1) >> 1;
            else if (dir == kVertical)
                c = (CD(0, 0, -2) + CD(0, 0, 2) + 1) >> 1;
            else
                c = (CD(0, -2, 0) + CD(0, 2, 0) + CD(0, 0, -2) + CD(0, 0, 2) + 2) >> 2;
            Set(site == kRed ? kBlue : kRed, at, n4 + 4095 - c);
        } else if (site == kIr) {
            // One colour lies on the diagonal through (1, -1) and (-1, 1). The means p1 and p2 are
            // centred on (-1, -1) and (1, 1), where that colour has no sample, so e1 balances all
            // four corners. The second group does the same for the other colour with the diagonals
            // exchanged.
            const int a = CD(0, 1, -1), b = CD(0, -1, 1);
            const int p1 = (a + b + CD(2, -3, -1) + CD(1, -1, -3) + 2) >> 2;
            const int p2 = (a + b + CD(3, 3, 1) + CD(4, 1, 3) + 2) >> 2;
            const int e1 = (p1 + a + b + p2 + 2) >> 2;
            const int c = CD(0, -1, -1), d = CD(0, 1, 1);
            const int q1 = (c + d + CD(3, 3, -1) + CD(1, 1, -3) + 2) >> 2;
            const int q2 = (c + d + CD(2, -3, 1) + CD(4, -1, 3) + 2) >> 2;
            const int e2 = (c + q1 + q2 + d + 2) >> 2;
            // The planes are chosen by the colours at the two upper corners, since these swap from
            // one IR site to the next.
            Set(SiteAt(m_pattern, m_x + 1, m_y - 1), at, n4 + 4095 - e1);
            Set(SiteAt(m_pattern, m_x - 1, m_y - 1), at, n4 + 4095 - e2);
        } else if (InIrRow()) {
            GreenOfIrRow(at);
        } else {
            GreenOfColourRow(at);
        }
    }

    // Red and blue lie above and below this green site. For the upper colour, g is its difference
    // at (0, -1) and u1 an estimate at (0, 1), while u2 and u3 lean to the left and right; Dir
    // then chooses between the vertical and the horizontal pair. The lower colour is handled as
    // the mirror image.
    void GreenOfIrRow(size_t at)
    {
        const int v = E(0, 0) + 4095;
        const int g = CD(0, 0, -1), j = CD(0, -2, 1), l = CD(0, 2, 1), h = CD(4, 0, 3), i = CD(1, -2, -3),
                  k = CD(1, 2, -3);
        const int u1 = (j + l + g + h + 2) >> 2;
        const int u2 = (j + g + ((j + i + 2 * g + 2) >> 2) + u1 + 2) >> 2;
        const int u3 = (u1 + l + g + ((2 * g + l + k + 2) >> 2) + 2) >> 2;
        const int up = Dir(std::abs(u2 - u3), std::abs(g - u1), u2, u3, g, u1);
        const int b = CD(0, 0, 1), c = CD(0, -2, -1), e = CD(0, 2, -1), a = CD(1, 0, -3), m = CD(4, -2, 3),
                  n = CD(4, 2, 3);
        const int w1 = (c + e + a + b + 2) >> 2;
        const int w2 = (b + w1 + c + ((2 * b + c + m + 2) >> 2) + 2) >> 2;
        const int w3 = (b + w1 + e + ((2 * b + e + n + 2) >> 2) + 2) >> 2;
        const int down = Dir(std::abs(w2 - w3), std::abs(w1 - b), w2, w3, w1, b);
        Set(SiteAt(m_pattern, m_x, m_y - 1), at, v - up);
        Set(SiteAt(m_pattern, m_x, m_y + 1), at, v - down);
    }

    // Here red and blue lie left and right. For the right-hand colour, w is the difference at (1,
    // 0) and r1 the estimate at (-1, 0); r2 and r4 lean up and down. The horizontal pair is passed
    // to Dir first, as in the IR rows, so the two margins keep their meaning.
    void GreenOfColourRow(size_t at)
    {
        const int v = E(0, 0) + 4095;
        const int w = CD(0, 1, 0), vv = CD(2, -3, 0), z1 = CD(0, -1, -2), z2 = CD(3, 3, -2), z3 = CD(0, -1, 2),
                  z4 = CD(3, 3, 2);
        const int r1 = (z3 + w + vv + z1 + 2) >> 2;
        const int r2 = (w + z1 + ((2 * w + z1 + z2 + 2) >> 2) + r1 + 2) >> 2;
        const int r3 = (z4 + z3 + 2 * w + 2) >> 2;
        const int r4 = (r1 + r3 + z3 + w + 2) >> 2;
        const int right = Dir(std::abs(r1 - w), std::abs(r2 - r4), r1, w, r2, r4);
        const int p = CD(0, -1, 0), q = CD(3, 3, 0), s = CD(0, 1, -2), u = CD(0, 1, 2), r = CD(2, -3, -2),
                  t = CD(2, -3, 2);
        const int l1 = (q + p + s + u + 2) >> 2;
        const int l2 = (p + l1 + u + ((u + t + 2 * p + 2) >> 2) + 2) >> 2;
        const int l3 = (p + l1 + s + ((r + s + 2 * p + 2) >> 2) + 2) >> 2;
        const int left = Dir(std::abs(p - l1), std::abs(l3 - l2), p, l1, l3, l2);
        Set(SiteAt(m_pattern, m_x + 1, m_y), at, v - right);
        Set(SiteAt(m_pattern, m_x - 1, m_y), at, v - left);
    }

    const uint16_t *m_e;
    int m_ew;
    int m_pattern;
    int m_marginV;
    int m_marginH;
    uint16_t **m_planes;
    int m_x = 0;
    int m_y = 0;
};

// Changes the caller's buffer, so a second run on the same buffer subtracts again. Results stop at
// zero: with a black level of 200 a sample of 150 becomes 0, with 100 it becomes 50.
void SubtractBlack(uint16_t *in, int w, int h, const rgbir4x4_hw_regs &regs)
{
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint16_t &v = in[static_cast<size_t>(y) * w + x];
            const int black = regs.channel_black_level[SiteAt(regs.in_pattern, x, y)];
            v = static_cast<uint16_t>(v > black ? v - black : 0);
        }
    }
}

/* The first register the model cannot run with (the interpolation reads up to four samples beyond
 * a pixel, so the border and the image take at least that), as a text; empty when it can run. */
std::string RegisterFault(const rgbir4x4_hw_regs &regs)
{
    // The borders come first because they are the lower limits for width and height. The pattern
    // limit matters further on as well: an out_pattern above 3 would make BayerColourAt return -1,
    // which RegenerateSample would use as a matrix row.
    return FirstOutOfRange({{"ext_x", regs.ext_x, 4, 64},
                            {"ext_y", regs.ext_y, 4, 64},
                            {"width", regs.width, regs.ext_x, 8192},
                            {"height", regs.height, regs.ext_y, 8192},
                            {"in_pattern", regs.in_pattern, 0, 7},
                            {"out_pattern", regs.out_pattern, 0, 3},
                            {"ir_range[0]", regs.ir_range[0], 0, kFullScale},
                            {"ir_range[1]", regs.ir_range[1], 0, kFullScale},
                            {"in_blc_enable", regs.in_blc_enable, 0, 1},
                            {"out_blc_enable", regs.out_blc_enable, 0, 1},
                            {"channel_black_level[0]", regs.channel_black_level[0], 0, kFullScale},
                            {"channel_black_level[1]", regs.channel_black_level[1], 0, kFullScale},
                            {"channel_black_level[2]", regs.channel_black_level[2], 0, kFullScale},
                            {"channel_black_level[3]", regs.channel_black_level[3], 0, kFullScale}});
}

/* A frame whose descriptor holds fewer samples (stride x height) than the model reads or writes
 * (the registers' width x height, row after row), or whose stride is below its width, as a text;
 * empty when it holds them. */
std::string FrameFault(const rgbir4x4_image &frame, const char *what, const rgbir4x4_hw_regs &regs)
{
    char text[160];
    // The products are formed in 64 bits, since stride times height may exceed 32. The registers
    // may describe a smaller image than the descriptor: 16 x 16 passes for a frame of 128 x 128.
    const unsigned long long needed = static_cast<unsigned long long>(regs.width) * regs.height;
    if (frame.stride < frame.width)
        snprintf(text, sizeof(text), "%s stride %u is below its width %u", what, frame.stride, frame.width);
    else if (static_cast<unsigned long long>(frame.stride) * frame.height < needed)
        snprintf(text, sizeof(text), "%s of stride %u and height %u holds fewer than the registers' width x height %u x %u",
                 what, frame.stride, frame.height, static_cast<unsigned>(regs.width), static_cast<unsigned>(regs.height));
    else
        return std::string();
    return text;
}

/* The first input sample above the 12-bit full scale, as a text; empty when there is none. */
std::string SampleFault(const uint16_t *data, int width, int height)
{
    // Width must not be zero, which the register check ensures beforehand. Index 131 in rows of
    // 128 is reported as column 3, row 1.
    const size_t samples = static_cast<size_t>(width) * static_cast<size_t>(height);
    const uint16_t *above = std::find_if(data, data + samples, [](uint16_t v) { return v > kFullScale; });
    if (above == data + samples)
        return std::string();
    const size_t at = static_cast<size_t>(above - data);
    char text[128];
    snprintf(text, sizeof(text), "in sample %d at %zu, %zu is above %d", *above, at % static_cast<size_t>(width),
             at / static_cast<size_t>(width), kFullScale);
    return text;
}

int RawGenerateFailed(const char *reason)
{
    printf("%s", reason);
    printf("RawGen error: something went wrong when generating RawData!\n");
    return -1;
}

} // namespace

// Entries are tested in the order given, so the order of the list decides which fault is reported
// when there are several.
std::string FirstOutOfRange(std::initializer_list<FieldRange> ranges)
{
    for (const auto &range : ranges) {
        if (range.value < range.lo || range.value > range.hi) {
            char text[128];
            snprintf(text, sizeof(text), "%s %lld is outside %lld..%lld", range.field, range.value, range.lo,
                     range.hi);
            return text;
        }
    }
    return std::string();
}

int SiteAt(int pattern, int x, int y)
{
    // This block numbers the last two layouts the other way round ("IGBGR" is 6, "IBGRG" 7).
    const int p = pattern & 7;
    // Patterns 6 and 7 trade places, as 13 - 6 = 7 and 13 - 7 = 6. Masking with 3 repeats the
    // layout every four samples.
    return rgbirlayout::kSites[p < 6 ? p : 13 - p][y & 3][x & 3];
}

int BayerColourAt(uint32_t pattern, int x, int y)
{
    if (pattern > 3)
        return -1;
    return kBayer[pattern][y & 1][x & 1];
}

// Borders are copied in blocks, not mirrored, so the colour phase carries on when ex and ey are
// multiples of 4. With ex = 4, the sample just left of the frame is column 3 and the one just
// right of it is column w - 4.
bool ExtendBorders(const uint16_t *in, int w, int h, int ex, int ey, uint16_t *ext)
{
    if (w < ex || h < ey)
        return false;
    const int ew = w + 2 * ex;
    const int eh = h + 2 * ey;
    std::fill(ext, ext + static_cast<size_t>(ew) * eh, uint16_t(0));
    for (int y = 0; y < h; ++y) {
        const uint16_t *src = in + static_cast<size_t>(y) * w;
        uint16_t *dst = ext + static_cast<size_t>(y + ey) * ew;
        std::copy(src, src + w, dst + ex);
        std::copy(src, src + ex, dst);
        std::copy(src + w - ex, src + w, dst + ex + w);
    }
    // Whole extended rows are copied, side borders included, which also fills the corners. This
    // has to follow the loop above.
    for (int k = 0; k < ey; ++k) {
        std::copy_n(ext + static_cast<size_t>(ey + k) * ew, ew, ext + static_cast<size_t>(k) * ew);
        std::copy_n(ext + static_cast<size_t>(eh - 2 * ey + k) * ew, ew, ext + static_cast<size_t>(eh - ey + k) * ew);
    }
    return true;
}

// Gains are in 128ths, so 128 means unchanged. Pixels with luma below t1 keep everything; brighter
// ones lose IR and are scaled down as long as their IR is below t1, and at or above t1 they keep
// their colours but no IR.
Suppressed Suppress(uint32_t r, uint32_t g, uint32_t b, uint32_t ir, const rgbir4x4_hw_regs &regs)
{
    const uint32_t t0 = regs.ir_range[0], t1 = regs.ir_range[1];
    const uint32_t luma = (38 * r + 77 * g + 13 * b + 64) >> 7;
    uint16_t krb = 128, kg = 128;
    uint32_t kept = 0;
    if (luma < t1) {
        kept = std::min<uint32_t>(ir, 4095);
    } else if (ir < t1) {
        const uint32_t a = (ir * regs.ir_gain[0]) >> 13;
        const uint32_t a1 = std::min<uint32_t>(a, 128);
        const uint32_t bb = (ir * regs.ir_gain[1]) >> 13;
        // With ranges 2595 and 4020 and gains 404 and 261, ir = 1000 gives a = 49 and bb = 31.
        // Then krb = 31 + 128 - 49 = 110, a red of 4020 becomes 3454, and the kept IR is 79000 >>
        // 7 = 617.
        if (ir < t0) {
            krb = static_cast<uint16_t>(bb + 128 - a);
            // A g_gain of 256 selects krb directly and skips the formula. For a1 = 49 and krb =
            // 110, a g_gain of 512 gives 12430 >> 7 = 97, then 194.
            kg = regs.g_gain[0] == 256 ? krb
                                       : static_cast<uint16_t>(((((a1 + 64) * krb) >> 7) * regs.g_gain[0]) >> 8);
            kept = std::min<uint32_t>((ir * (128 - a1)) >> 7, 4095);
        } else {
            krb = static_cast<uint16_t>(bb);
            kg = regs.g_gain[1] == 256 ? static_cast<uint16_t>(bb)
                                       : static_cast<uint16_t>(((((a1 + 64) * bb) >> 7) * regs.g_gain[1]) >> 8);
        }
    }
    Suppressed s;
    s.r = std::min<uint32_t>((r * krb) >> 7, 4095);
    s.g = std::min<uint32_t>((g * kg) >> 7, 4095);
    s.b = std::min<uint32_t>((b * krb) >> 7, 4095);
    s.ir = kept;
    return s;
}

uint32_t RegenerateSample(const Suppressed &s, int colour, const rgbir4x4_hw_regs &regs)
{
    const int16_t *m = regs.conv_matrix + 4 * colour;
    const int32_t sum = static_cast<int32_t>(s.r) * m[0] + static_cast<int32_t>(s.g) * m[1] +
                        static_cast<int32_t>(s.b) * m[2] + static_cast<int32_t>(s.ir) * m[3];
    // Division truncates toward zero after the rounding term: a sum of 95 gives 127 / 64 = 1, and
    // -33 gives -1 / 64 = 0.
    const int32_t q = (sum + 32) / 64;
    uint32_t out = q < 0 ? 0 : (q > 4095 ? 4095 : static_cast<uint32_t>(q));
    // Black is added after clipping and clipped again, so 4090 + 64 ends at 4095.
    if (regs.out_blc_enable == 1)
        out = std::min<uint32_t>(out + regs.channel_black_level[colour], 4095);
    return out;
}

} // namespace rgbircvt

using namespace rgbircvt;

int32_t zx_isp_rgbir4x4_hw(rgbir4x4_image *in, rgbir4x4_image *bayer_out, rgbir4x4_image *ir_out,
                           rgbir4x4_hw_regs *regs)
{
    if (in == nullptr || bayer_out == nullptr || ir_out == nullptr || regs == nullptr) {
        printf("Input proc: NULL POINTER exception\n");
        return -1;
    }
    // Registers are checked first because the frame and sample checks rely on their width and
    // height.
    const std::string fault = RegisterFault(*regs);
    if (!fault.empty()) {
        printf("Invalid register input: %s!\n", fault.c_str());
        return -1;
    }
    for (const auto &frame : {std::make_pair(in, "in"), std::make_pair(bayer_out, "bayer_out"), std::make_pair(ir_out, "ir_out")}) {
        const std::string frameFault = FrameFault(*frame.first, frame.second, *regs);
        if (!frameFault.empty()) {
            printf("Invalid frame: %s!\n", frameFault.c_str());
            return -1;
        }
    }
    // A null data pointer skips the scan and is reported further down, after the allocations.
    const std::string sampleFault = in->data != nullptr ? SampleFault(in->data, regs->width, regs->height) : std::string();
    if (!sampleFault.empty()) {
        printf("Invalid input: %s!\n", sampleFault.c_str());
        return -1;
    }
    const int w = regs->width, h = regs->height, ex = regs->ext_x, ey = regs->ext_y;
    const int ew = w + 2 * ex, eh = h + 2 * ey;
    const size_t samples = static_cast<size_t>(ew) * static_cast<size_t>(eh);
    Plane ext = Allocate(samples);
    Plane planes[4] = {Allocate(samples), Allocate(samples), Allocate(samples), Allocate(samples)};
    if (!ext || !planes[0] || !planes[1] || !planes[2] || !planes[3])
        return -1;
    if (in->data == nullptr) {
        printf("Input proc: NULL POINTER exception\n");
        printf("Intp error: raw extension error!\n");
        return -1;
    }
    if (ew == 0 || eh == 0) {
        printf("Warning: ExtWidth cannot be 0!\n");
        printf("Intp error: raw extension error!\n");
        return -1;
    }
    // Runs after the input checks and allocations, so a refusal up to here leaves the input as it
    // was.
    if (regs->in_blc_enable == 1)
        SubtractBlack(in->data, w, h, *regs);
    if (!ExtendBorders(in->data, w, h, ex, ey, ext.get())) {
        printf("Intp error: raw extension error!\n");
        return -1;
    }
    uint16_t *plane[4] = {planes[0].get(), planes[1].get(), planes[2].get(), planes[3].get()};
    // Every plane starts as the raw mosaic, which puts each red, green or blue sample into its own
    // plane; the interpolator then fills in the missing colours.
    for (uint16_t *p : plane)
        std::copy(ext.get(), ext.get() + samples, p);
    Interpolator interpolator(ext.get(), ew, *regs, plane);
    for (int y = ey; y < eh - ey; ++y)
        for (int x = ex; x < ew - ex; ++x)
            interpolator.Pixel(x, y);

    if (bayer_out->data == nullptr || ir_out->data == nullptr)
        return RawGenerateFailed("NULL pointer !\n");
    Plane output = Allocate(samples);
    if (!output)
        return RawGenerateFailed("Memory Leak: RawGenerate malloc failed!\n");
    uint32_t ir_sum = 0;
    for (int y = ey; y < eh - ey; ++y) {
        for (int x = ex; x < ew - ex; ++x) {
            const size_t at = static_cast<size_t>(y) * ew + x;
            // Suppression needs only the four values of this pixel, so the planes can be
            // overwritten as the loop goes.
            const Suppressed s = Suppress(plane[kRed][at], plane[kGreen][at], plane[kBlue][at], plane[kIr][at], *regs);
            plane[kRed][at] = static_cast<uint16_t>(s.r);
            plane[kGreen][at] = static_cast<uint16_t>(s.g);
            plane[kBlue][at] = static_cast<uint16_t>(s.b);
            plane[kIr][at] = static_cast<uint16_t>(s.ir);
            output[at] = static_cast<uint16_t>(RegenerateSample(s, BayerColourAt(regs->out_pattern, x, y), *regs));
            if (SiteAt(regs->in_pattern, x, y) == kIr)
                ir_sum += s.ir;
        }
    }
    // The registers are also an output: ir_sum receives the kept IR added up over the IR sites
    // alone.
    regs->ir_sum = ir_sum;
    // Strips the border and writes rows width samples apart; the descriptors' stride plays no part
    // in the addressing.
    for (int y = 0; y < h; ++y) {
        const size_t from = static_cast<size_t>(y + ey) * ew + ex;
        std::copy_n(output.get() + from, w, bayer_out->data + static_cast<size_t>(y) * w);
        std::copy_n(plane[kIr] + from, w, ir_out->data + static_cast<size_t>(y) * w);
    }
    return 0;
}
