/*
 * Turns a raw 12-bit Bayer frame into the planes, weights, radii and coordinates that the cost
 * evaluation reads, and offers the single steps as functions of their own. The main path checks
 * record and frame, separates the colours, copies them into bordered planes, balances them, marks
 * edge directions, interpolates G along them, and then derives the radius normalisation and the
 * tables built on it. Each step reads what the one before has written, so the order is fixed.
 * Failures are reported by -1, in many cases after a printed line. Loops over rows run in parallel
 * and each row writes only its own entries.
 */
#include "gcac_internal.h"

#include "boundscheck.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace gcac {

namespace {

// In pixels, the largest distance per axis from the centre to a corner that Normalise accepts.
constexpr int32_t kMaxCentreDistance = 4196;
// A dir_thr above this switches the direction flags off altogether.
constexpr uint32_t kNoFlagThreshold = 254;

} // namespace

// Expects a non-null record; the callers test that first. It names the first field that fails and
// changes nothing.
bool RecordTaken(const char *entry, const gcac_calib_cfg *cfg)
{
    if (cfg->bayer < 0 || cfg->bayer > 3) {
        printf("%s: LINE: %d bayer %d is none of 0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR!\n", entry, __LINE__, cfg->bayer);
        return false;
    }
    for (int c = 0; c < 4; ++c)
        if (cfg->black_level[c] < 0 || cfg->black_level[c] > kLargestSample) {
            printf("%s: LINE: %d black_level[%d] %d is outside the 12-bit range 0..%d!\n", entry, __LINE__, c,
                   cfg->black_level[c], kLargestSample);
            return false;
        }
    return true;
}

// Later steps count on this bound: a sample up to 4095 keeps its value in the signed 16-bit planes
// and keeps the sums small. The index printed counts row by row from the first sample.
bool FrameTaken(const char *entry, const uint16_t *frame, const Frame &f)
{
    const uint16_t *end = frame + f.Pixels();
    const uint16_t *beyond = std::find_if(frame, end, [](uint16_t v) { return v > kLargestSample; });
    if (beyond == end)
        return true;
    printf("%s: LINE: %d frame sample %zu is %u, beyond the 12-bit range 0..%d!\n", entry, __LINE__,
           static_cast<size_t>(beyond - frame), static_cast<unsigned>(*beyond), kLargestSample);
    return false;
}

namespace {

/* The black levels of the separation: the configured ones when enabled, else 0. */
void BlackLevels(const gcac_calib_cfg *cfg, int32_t black[4])
{
    for (int c = 0; c < 4; ++c)
        black[c] = cfg->blc_enable != 0 ? cfg->black_level[c] : 0;
}

// Splits the mosaic into three full-size planes; each site keeps its sample in the plane of its
// colour and is 0 in the other two. FilterAt relies on those zeros to interpolate with one fixed
// set of weights.
int SeparateRgb(const uint16_t *frame, gcac_interp_buffer *buffer, const uint8_t row[4], const Frame &f,
                const gcac_calib_cfg *cfg)
{
    if (frame == nullptr || buffer == nullptr || row == nullptr || cfg == nullptr || buffer->sep_r == nullptr ||
        buffer->sep_g == nullptr || buffer->sep_b == nullptr)
        return -1;
    if (!RecordTaken("separate_rgb", cfg) || !FrameTaken("separate_rgb", frame, f))
        return -1;
    int32_t black[4];
    BlackLevels(cfg, black);
    ParallelRows(f.height, [&](int32_t y) {
        for (int32_t x = 0; x < f.width; ++x) {
            const size_t at = static_cast<size_t>(y) * f.width + x;
            // Codes are 0 for R, 1 and 2 for G on R rows and on B rows, 3 for B. For bayer 1 the
            // table is 1, 0, 3, 2, so the frame starts with G, R over B, G.
            const int code = CodeAt(row, y, x) & 3;
            // With a black level of 64, a sample of 100 becomes 36 and one of 50 becomes 0 instead
            // of going negative.
            const int64_t value =
                std::clamp<int64_t>(static_cast<int64_t>(static_cast<int16_t>(frame[at])) - black[code], 0, 4095);
            buffer->sep_r[at] = static_cast<int16_t>(code == 0 ? value : 0);
            buffer->sep_g[at] = static_cast<int16_t>(code == 1 || code == 2 ? value : 0);
            buffer->sep_b[at] = static_cast<int16_t>(code == 3 ? value : 0);
        }
    });
    return 0;
}

// Copies the separated planes into the middle of the bordered ones. Nothing is written to the
// border after the clearing, so it stays 0 all around.
int MirrorCopy(const gcac_interp_buffer *buffer, uint16_t *const ext[3], const Frame &f)
{
    if (buffer == nullptr || ext == nullptr || ext[0] == nullptr || ext[1] == nullptr || ext[2] == nullptr ||
        buffer->sep_r == nullptr || buffer->sep_g == nullptr || buffer->sep_b == nullptr)
        return -1;
    const int16_t *sep[3] = {buffer->sep_r, buffer->sep_g, buffer->sep_b};
    // Counts both borders in each direction. The ext planes must have been allocated for the same
    // border sizes, as these are not checked against the allocation here.
    const size_t bordered = static_cast<size_t>(f.ExtWidth()) * static_cast<size_t>(f.height + 2 * f.by);
    for (int p = 0; p < 3; ++p) {
        memset_s(ext[p], bordered * sizeof(uint16_t), 0, bordered * sizeof(uint16_t));
        ParallelRows(f.height, [&](int32_t y) {
            for (int32_t x = 0; x < f.width; ++x)
                ext[p][f.ExtIndex(y, x)] = static_cast<uint16_t>(sep[p][static_cast<size_t>(y) * f.width + x]);
        });
    }
    return 0;
}

// Scales the three bordered planes in place, so a second call would scale them again. Gains are
// fixed-point numbers with 256 for 1.0, and both modes give 256 to the reference plane and no less
// to the others.
int WhiteBalance(uint16_t *const ext[3], const Frame &f, const gcac_calib_cfg *cfg)
{
    if (ext == nullptr || ext[0] == nullptr || ext[1] == nullptr || ext[2] == nullptr || cfg == nullptr)
        return -1;
    int64_t gain[3] = {256, 256, 256};
    if (cfg->wb_auto != 0) {
        // Filter values are multiples of 1/4 and every partial sum stays below 2^47: the sums
        // are exact, whatever their order.
        double mean[3] = {};
        // One slot per row lets the workers sum without sharing a total. The vector is reused for
        // the next plane, since each row overwrites its slot.
        std::vector<double> rowSums(static_cast<size_t>(f.height));
        for (int p = 0; p < 3; ++p) {
            ParallelRows(f.height, [&](int32_t y) {
                double sum = 0.0;
                for (int32_t x = 0; x < f.width; ++x)
                    sum += FilterAt(ext[p], f.ExtIndex(y, x), f.ExtWidth(), p == 1);
                rowSums[static_cast<size_t>(y)] = sum;
            });
            double sum = 0.0;
            for (double rowSum : rowSums)
                sum += rowSum;
            mean[p] = sum / static_cast<double>(f.Pixels());
        }
        // The plane with the largest mean is the reference. Means of 400, 800 and 500 give gains
        // of 512, 256 and 410 (409.6 rounded).
        const double scaled = 256.0 * std::max({mean[0], mean[1], mean[2]});
        for (int p = 0; p < 3; ++p) {
            // A plane without signal keeps its samples (gain 1.0); gains are bounded so that
            // the products below stay in range.
            if (mean[p] > 0.0)
                gain[p] = static_cast<int64_t>(std::min(std::floor(scaled / mean[p] + 0.5), 16777216.0));
        }
    } else {
        // The smallest manual gain becomes 1.0. Gains of 300, 200 and 400 turn into (300 x 256 +
        // 100) / 200 = 384, then 256 and 512.
        const int64_t least = std::min({cfg->wb_gain[0], cfg->wb_gain[1], cfg->wb_gain[2]});
        // The smallest gain is the divisor below, so 0 has to be refused here.
        if (least == 0) {
            printf("%s: LINE: %d wb_gain %u, %u, %u: a manual gain of 0!\n", "cac_white_balance", __LINE__,
                   cfg->wb_gain[0], cfg->wb_gain[1], cfg->wb_gain[2]);
            return -1;
        }
        for (int p = 0; p < 3; ++p)
            gain[p] = (static_cast<int64_t>(cfg->wb_gain[p]) * 256 + least / 2) / least;
    }
    const size_t rowLength = static_cast<size_t>(f.ExtWidth());
    for (int p = 0; p < 3; ++p) {
        // Covers the border rows and columns as well. Samples of 0 stay 0, as 128 >> 8 is 0, so
        // sites of other colours remain empty.
        ParallelRows(f.height + 2 * f.by, [&](int32_t y) {
            uint16_t *row = ext[p] + static_cast<size_t>(y) * rowLength;
            // Adding 128 rounds to nearest: 1000 at a gain of 410 gives 410128 >> 8 = 1602. The
            // product is taken in 64 bits and anything above 4095 is cut to 4095.
            for (size_t i = 0; i < rowLength; ++i)
                row[i] = static_cast<uint16_t>(std::min<int64_t>((row[i] * gain[p] + 128) >> 8, 4095));
        });
    }
    return 0;
}

/* q(v) = (v + 8) >> 4 of the G samples above and below, left and right. */
inline int32_t Quantised(uint16_t v) { return (v + 8) >> 4; }

/* The normalisation shift of a rounded corner distance. */
int NormShift(int64_t w)
{
    // The bounds fall by powers of two and the first one exceeded decides. A distance of 1500 is
    // not above 2047 but above 1023, giving 7 - 1 = 6; 31 and less give 0.
    static const int64_t kBounds[] = {2047, 1023, 511, 255, 127, 63, 31};
    for (int i = 0; i < 7; ++i)
        if (w > kBounds[i])
            return 7 - i;
    return 0;
}

// Tests whether the farthest corner still fits after normalisation. For c = 960, e = 540, shift 6
// and factor 29 on both axes, i is 218 and j 122, s is 2970 + 930 = 3900, and the root of 16 x
// 3900 is 249, so it passes.
bool NormCheck(int64_t c, int64_t e, int shiftH, int64_t factorH, int shiftV, int64_t factorV)
{
    const int64_t i = ((((16 * c) >> shiftH) * factorH) + 16) >> 5;
    const int64_t j = ((((16 * e) >> shiftV) * factorV) + 16) >> 5;
    const int64_t s = i * i / 16 + j * j / 16;
    return static_cast<int64_t>(std::floor(std::sqrt(16.0 * static_cast<double>(s)))) <= 255 && s <= 4095;
}

// Only reports and returns -1. The line number is passed in so that the message points to the
// refusing test in Normalise.
int NoNormalisation(int line, const gcac_calib_cfg *cfg)
{
    printf("%s: LINE: %d no radius normalisation fits the centre offsets hor_offset %d / ver_offset %d with "
           "aspect_ratio %g!\n", "gcac_interp", line, cfg->hor_offset, cfg->ver_offset, cfg->aspect_ratio);
    return -1;
}

/* Radius normalisation of the block: shift and factor per axis. */
int Normalise(const Frame &f, gcac_calib_cfg *cfg)
{
    // Distance from the shifted centre to the farther edge, at least 1 for a valid frame. That
    // keeps the divisor w below from being 0.
    const int64_t c = std::abs(static_cast<int64_t>(cfg->hor_offset)) + (f.width + 1) / 2;
    const int64_t e = std::abs(static_cast<int64_t>(cfg->ver_offset)) + (f.height + 1) / 2;
    if (c > kMaxCentreDistance || e > kMaxCentreDistance) {
        printf("%s: LINE: %d hor_offset %d / ver_offset %d put the centre beyond %lld of the corners of the width %d x "
               "height %d frame!\n", "gcac_interp", __LINE__, cfg->hor_offset, cfg->ver_offset,
               static_cast<long long>(kMaxCentreDistance), f.width, f.height);
        return -1;
    }
    const double aspect = cfg->aspect_ratio;
    // Written as a negated comparison so that NaN is refused together with 0 and negative values.
    if (!(aspect > 0.0) || !std::isfinite(aspect)) {
        printf("%s: LINE: %d invalid aspect_ratio %g!\n", "gcac_interp", __LINE__, aspect);
        return -1;
    }
    const double radius = std::sqrt(static_cast<double>(c * c) + (e * aspect) * (e * aspect));
    // Beyond 65535 the factor is 0: the normalised radius would be 0 everywhere.
    if (!(radius + 0.5 < 65536.0))
        return NoNormalisation(__LINE__, cfg);
    const int64_t w = static_cast<int64_t>(std::floor(radius + 0.5));
    const int shift = NormShift(w);
    // The factor is the largest that keeps the scaled distance within bounds, and at most 31. A
    // 1920 x 1080 frame without offsets and with aspect 1 has w = 1101 and shift 6, so 32767 /
    // 1101 = 29.
    const int64_t factor = std::min<int64_t>(((int64_t(1) << (shift + 9)) - 1) / w, 31);
    // The same factor for the vertical axis, stretched by the aspect ratio and cut down to a whole
    // number. The branches below then trade shift against factor.
    const int64_t vfactor = static_cast<int64_t>(std::floor(aspect * factor));
    if (!NormCheck(c, e, shift, factor, shift, vfactor))
        return NoNormalisation(__LINE__, cfg);

    int vshift = shift;
    int64_t vfactorAdjusted = vfactor;
    bool adjusted = false;
    if (aspect != 1.0) {
        const int64_t x = (16 * e) >> shift;
        // A small factor loses much to the cut, so shift and factor are both raised. With factor
        // 29, shift 5 and aspect 0.2 the plain value is 5 (from 5.8); at shift 7 it is 23 (from
        // 23.2), far closer in proportion.
        if (vfactor <= 7 && shift <= 5) {
            vshift = shift + 2;
            vfactorAdjusted = static_cast<int64_t>(std::floor(4 * factor * aspect));
            adjusted = true;
        } else if (vfactor <= 15 && shift <= 6) {
            vshift = shift + 1;
            vfactorAdjusted = static_cast<int64_t>(std::floor(2 * factor * aspect));
            adjusted = true;
        } else if (vfactor <= 31) {
            // already in range
        } else if (vfactor <= 62 && shift >= 1 && x <= 255) {
            vshift = shift - 1;
            vfactorAdjusted = static_cast<int64_t>(std::floor(factor * aspect / 2));
            // Marks that the vertical pair changed, so that it is checked again before it is
            // stored.
            adjusted = true;
        } else if (vfactor >= 63 && shift >= 2 && x <= 127) {
            vshift = shift - 2;
            vfactorAdjusted = static_cast<int64_t>(std::floor(factor * aspect / 4));
            adjusted = true;
        }
        // The remaining cases keep the common shift and factor, which passed the check.
    }
    // A refused adjustment leaves the record as it was.
    if (adjusted && !NormCheck(c, e, shift, factor, vshift, vfactorAdjusted))
        return NoNormalisation(__LINE__, cfg);
    // From here on nothing can fail. InterpolateInto reads these four fields back when it builds
    // the tables.
    cfg->result.hor_norm_shift = static_cast<uint8_t>(shift);
    cfg->result.hor_norm_factor = static_cast<uint8_t>(factor & 0xFF);
    cfg->result.ver_norm_shift = static_cast<uint8_t>(vshift);
    cfg->result.ver_norm_factor = static_cast<uint8_t>(vfactorAdjusted & 0xFF);
    return 0;
}

/* The normalised coordinate of each of n columns (or rows) about the centre. */
void CoordinateTable(int32_t n, int32_t offset, int shift, int64_t factor, int32_t *table)
{
    // The divisor for the shift, with half of it in k for rounding. A division is used, not a
    // right shift, so that negative values are treated like positive ones.
    const int64_t h = int64_t(1) << shift;
    const int64_t k = (h + 1) >> 1;
    for (int32_t i = 0; i < n; ++i) {
        // Sixteen times the distance from the centre, which keeps half-pixel centres whole. In a
        // row of 1920 without offset, column 0 gives 16 - 15368 = -15352 and the last column
        // 15352.
        const int64_t p = 16 * static_cast<int64_t>(i + 1) + 16 * static_cast<int64_t>(offset) - 8 * static_cast<int64_t>(n + 1);
        // Half is added away from zero on both sides, so the table is symmetric. With shift 6 and
        // factor 29, -15352 gives q = -240 and then -6976 / 32 = -218, and 15352 gives 218.
        const int64_t q = p >= 0 ? (p + k) / h : (p - k) / h;
        table[i] = static_cast<int32_t>(p >= 0 ? (q * factor + 16) / 32 : (q * factor - 16) / 32);
    }
}

// Fills the weights that the cost multiplies its differences by. They depend on the normalised
// coordinates only, so both coordinate tables must be filled first.
void WeightMap(const Frame &f, const gcac_buffer *buffer)
{
    // For row j and column k: u is the squared radius divided by 256, s the radius itself, both
    // rounded.
    auto measures = [&](int32_t j, int32_t k, int64_t *u, int64_t *s) {
        const int64_t p = static_cast<int64_t>(buffer->hor_coord[k]) * buffer->hor_coord[k] +
                          static_cast<int64_t>(buffer->ver_coord[j]) * buffer->ver_coord[j];
        *u = (p + 128) >> 8;
        *s = static_cast<int64_t>(std::floor(std::sqrt(static_cast<double>(p)) + 0.5));
    };
    // The pixel at (0, 0) gives the scale for the whole map. It is measured once, before the
    // parallel loop, and only read there.
    int64_t u0 = 0;
    int64_t s0 = 0;
    measures(0, 0, &u0, &s0);
    ParallelRows(f.height, [&](int32_t j) {
        for (int32_t k = 0; k < f.width; ++k) {
            int64_t u = 0;
            int64_t s = 0;
            measures(j, k, &u, &s);
            // A centre pixel (0, 0) at radius 0 has no scale: its term is left out.
            const int64_t q = s + 5 - (u0 != 0 ? (u * s0 + u0 / 2) / u0 : 0);
            // Roughly 2000 / q, rounded, where q is smallest at the centre and at the radius of
            // pixel (0, 0). With u0 = 244 and s0 = 250, q is 5 at both and the weight 400; at
            // radius 125, u is 61, q is 125 + 5 - 63 = 67 and the weight 30. A q of 0 takes the
            // largest value instead of dividing.
            buffer->weight[static_cast<size_t>(j) * f.width + k] =
                static_cast<int16_t>(q == 0 ? 32767 : std::clamp<int64_t>((q / 2 + 2000) / q, -32768, 32767));
        }
    });
}

// Least-squares slope of the table over its index. It smooths out the whole-number steps of the
// table. The table's mean need not be subtracted, because the index offsets sum to 0.
double Slope(const int32_t *table, int32_t n)
{
    const double middle = (n - 1) / 2.0;
    double numerator = 0.0;
    double denominator = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        numerator += (i - middle) * table[i];
        denominator += (i - middle) * (i - middle);
    }
    // A single entry has no slope; its denominator is 0 and the result 0.
    return denominator > 0.0 ? numerator / denominator : 0.0;
}

// Writes positions and radii for every pixel. The radii come from the fitted slopes and not from
// the tables, so they grow evenly from pixel to pixel.
void RadiusArrays(const Frame &f, const gcac_buffer *buffer)
{
    const double colSlope = Slope(buffer->hor_coord, f.width);
    const double rowSlope = Slope(buffer->ver_coord, f.height);
    ParallelRows(f.height, [&](int32_t j) {
        // Offsets run from 1 - height / 2 to height - height / 2, for example -4 to 5 for 10 rows.
        // Cost takes its frame limits from the first and last of these values and relies on the
        // step of 1.
        const int16_t py = static_cast<int16_t>((j + 1) - f.height / 2);
        const double y = py * rowSlope;
        for (int32_t k = 0; k < f.width; ++k) {
            const size_t at = static_cast<size_t>(j) * f.width + k;
            const int16_t px = static_cast<int16_t>((k + 1) - f.width / 2);
            buffer->pos_x[at] = px;
            buffer->pos_y[at] = py;
            const double x = px * colSlope;
            buffer->radius[at] = static_cast<float>(std::sqrt(x * x + y * y));
            // Stored already divided by 256, so it is not the plain square of radius.
            buffer->radius_sq[at] = static_cast<float>((x * x + y * y) / 256.0);
        }
    });
}

// All ten arrays are written without further tests later on, so one that is missing must stop the
// call here.
bool BufferComplete(const gcac_buffer *b)
{
    return b->hor_coord && b->ver_coord && b->weight && b->radius && b->radius_sq && b->pos_x && b->pos_y &&
           b->plane_r && b->plane_g && b->plane_b;
}

/* A W x H copy of the inside of a bordered plane. */
void CopyInside(const uint16_t *ext, const Frame &f, uint16_t *out)
{
    // Row by row, because the bordered rows are longer than the plain ones; ExtIndex(y, 0) skips
    // the border.
    for (int32_t y = 0; y < f.height; ++y)
        memcpy_s(out + static_cast<size_t>(y) * f.width, static_cast<size_t>(f.width) * sizeof(uint16_t),
                 ext + f.ExtIndex(y, 0), static_cast<size_t>(f.width) * sizeof(uint16_t));
}

// Owns the working planes of one call and releases them on every way out, including an exception.
// The record starts zeroed, so the destructor never passes on stray pointers, even when the
// allocation failed.
struct InterpBuffer {
    gcac_interp_buffer b = {};
    ~InterpBuffer() { clear_interp_buffer(&b); }
};

// The whole preparation of a checked frame. All working data sits in a temporary buffer until
// Normalise has succeeded, so each return of -1 comes before the first write to the caller's
// buffer.
int InterpolateInto(const uint16_t *frame, gcac_buffer *buffer, const Frame &f, gcac_calib_cfg *cfg)
{
    InterpBuffer work;
    if (allocate_interp_buffer(&work.b, f.width, f.height, 1, 1) != 0)
        return -1;
    uint8_t row[4];
    MakeBayerRow(cfg->bayer, row);
    // The || runs these in order and stops at the first failure. The direction flags need the
    // balanced G plane that the first call leaves behind.
    if (PrepareBordered(frame, &work.b, row, f, cfg) != 0 || DirectionIndex(&work.b, f, row, cfg->dir_thr) != 0)
        return -1;
    std::unique_ptr<uint16_t[]> g(new (std::nothrow) uint16_t[f.Pixels()]);
    if (!g)
        return -1;
    // DirectionalInterp works on planes without a border, so G is copied out first. It needs its
    // own copy because it reads original neighbours while writing interp_g.
    CopyInside(work.b.ext_g, f, g.get());
    DirectionalInterp(g.get(), f, row, work.b.dir_hor, work.b.dir_ver, work.b.interp_g, work.b.detail_r,
                      work.b.detail_b);

    // Has to come before the tables, which use the shifts and factors it stores in the record.
    if (Normalise(f, cfg) != 0)
        return -1;
    CoordinateTable(f.width, cfg->hor_offset, cfg->result.hor_norm_shift, cfg->result.hor_norm_factor, buffer->hor_coord);
    CoordinateTable(f.height, cfg->ver_offset, cfg->result.ver_norm_shift, cfg->result.ver_norm_factor, buffer->ver_coord);
    WeightMap(f, buffer);
    RadiusArrays(f, buffer);

    ParallelRows(f.height, [&](int32_t y) {
        for (int32_t x = 0; x < f.width; ++x) {
            const size_t at = static_cast<size_t>(y) * f.width + x;
            const size_t ext = f.ExtIndex(y, x);
            // R and B are filled by the 3 x 3 filter while G keeps its directional result. Adding
            // 0.5 before floor rounds to nearest; the working border of one sample covers the
            // filter's reads at the edges.
            buffer->plane_r[at] = static_cast<uint16_t>(std::floor(FilterAt(work.b.ext_r, ext, f.ExtWidth(), false) + 0.5));
            buffer->plane_b[at] = static_cast<uint16_t>(std::floor(FilterAt(work.b.ext_b, ext, f.ExtWidth(), false) + 0.5));
            buffer->plane_g[at] = work.b.interp_g[at];
        }
    });
    return 0;
}

} // namespace

// On a plane with samples only at the sites of its colour, this is bilinear interpolation: a site
// with a sample keeps it, an empty one gets the mean of its neighbours. Between 100 on the left
// and 200 on the right it gives (2 x 100 + 2 x 200) x 0.25 = 150. The index needs a full row and
// one sample on either side.
double FilterAt(const uint16_t *p, size_t i, int32_t rowLength, bool green)
{
    const size_t s = static_cast<size_t>(rowLength);
    const double c = p[i];
    const double n = p[i - s];
    const double south = p[i + s];
    const double w = p[i - 1];
    const double e = p[i + 1];
    // G sites form a checkerboard, so the four direct neighbours are enough: at an empty site this
    // is their mean, and the centre term is 0.
    if (green)
        return (n + w + 4 * c + e + south) * 0.25;
    const double nw = p[i - s - 1];
    const double ne = p[i - s + 1];
    const double sw = p[i + s - 1];
    const double se = p[i + s + 1];
    return (nw + 2 * n + ne + 2 * w + 4 * c + 2 * e + sw + 2 * south + se) * 0.25;
}

int PrepareBordered(const uint16_t *frame, gcac_interp_buffer *buffer, const uint8_t row[4], const Frame &f,
                    const gcac_calib_cfg *cfg)
{
    uint16_t *const ext[3] = {buffer->ext_r, buffer->ext_g, buffer->ext_b};
    // The order matters: the separated planes feed the bordered ones, which are then balanced in
    // place. A failing step leaves the later ones undone.
    if (SeparateRgb(frame, buffer, row, f, cfg) != 0 || MirrorCopy(buffer, ext, f) != 0 || WhiteBalance(ext, f, cfg) != 0)
        return -1;
    return 0;
}

// Compares vertical with horizontal change around each pixel and sets dir_hor where the image
// varies mainly vertically, dir_ver for the opposite. At most one of the two is set, as d and -d
// cannot both exceed a limit of 0 or more.
int DirectionIndex(gcac_interp_buffer *buffer, const Frame &f, const uint8_t row[4], uint32_t dirThr)
{
    if (buffer == nullptr || row == nullptr || buffer->ext_g == nullptr || buffer->dir_hor == nullptr ||
        buffer->dir_ver == nullptr) {
        printf("%s: LINE: %d buffer/bayer_row is null pointer!\n", "cac_ind_sci5x5", __LINE__);
        return -1;
    }
    if (f.bx != 1 || f.by != 1 || f.width <= 3 || f.height <= 3) {
        printf("%s: LINE: %d invalid size width %d x height %d (4 and more) or border_x %d / border_y %d (1)!\n",
               "cac_ind_sci5x5", __LINE__, f.width, f.height, f.bx, f.by);
        return -1;
    }
    const int32_t w = f.width;
    const int32_t h = f.height;
    // Gradient maps with a zero border of one sample.
    const int32_t gw = w + 2;
    std::vector<int32_t> vertical;
    std::vector<int32_t> horizontal;
    try {
        vertical.assign(static_cast<size_t>(gw) * (h + 2), 0);
        horizontal.assign(static_cast<size_t>(gw) * (h + 2), 0);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    const uint16_t *g = buffer->ext_g;
    ParallelRows(h, [&](int32_t y) {
        for (int32_t x = 0; x < w; ++x) {
            const size_t at = f.ExtIndex(y, x);
            const size_t m = static_cast<size_t>(y + 1) * gw + (x + 1);
            // Where G sits only at its own sites, the samples above and below an R or B site are
            // G, while those of a G site are empty. Useful gradients thus appear only at R and B
            // sites, and the sums below are arranged to pick those.
            vertical[m] = std::abs(Quantised(g[at - f.ExtWidth()]) - Quantised(g[at + f.ExtWidth()]));
            horizontal[m] = std::abs(Quantised(g[at - 1]) - Quantised(g[at + 1]));
        }
    });
    // Cleared before the threshold test, so a switched-off detection still leaves defined flags.
    memset_s(buffer->dir_hor, f.Pixels(), 0, f.Pixels());
    memset_s(buffer->dir_ver, f.Pixels(), 0, f.Pixels());
    if (dirThr > kNoFlagThreshold)
        return 0;
    // The threshold is at most 254 here, so neither the cast nor the doubling can overflow.
    const int32_t limit = 2 * static_cast<int32_t>(dirThr);
    ParallelRows(h, [&](int32_t y) {
        for (int32_t x = 0; x < w; ++x) {
            const size_t m = static_cast<size_t>(y + 1) * gw + (x + 1);
            // For G sites, whose direct neighbours are R and B sites. Each map gives double weight
            // to the neighbours that lie across its own gradient direction.
            auto cross = [&](const std::vector<int32_t> &map, int vWeight, int hWeight) {
                return (vWeight * (map[m - gw] + map[m + gw]) + hWeight * (map[m - 1] + map[m + 1]) + 1) / 2;
            };
            // For R and B sites, whose own entry and diagonal neighbours carry the gradients. The
            // weights add up to 6 as in cross, so one limit suits both.
            auto diagonal = [&](const std::vector<int32_t> &map) {
                return (map[m - gw - 1] + map[m - gw + 1] + 2 * map[m] + map[m + gw - 1] + map[m + gw + 1] + 1) / 2;
            };
            int32_t d = cross(vertical, 1, 2) - cross(horizontal, 2, 1);
            const int code = CodeAt(row, y, x);
            // The diagonal form is used from the third row and column on; nearer to the edge the
            // cross value stays.
            if ((code == 0 || code == 3) && y >= 2 && y <= h - 3 && x >= 2 && x <= w - 3)
                d = diagonal(vertical) - diagonal(horizontal);
            const size_t at = static_cast<size_t>(y) * w + x;
            // With a dir_thr of 8 the limit is 16, so d = 20 sets dir_hor, d = -20 sets dir_ver,
            // and d = 16 sets neither.
            buffer->dir_hor[at] = d > limit ? 1 : 0;
            buffer->dir_ver[at] = -d > limit ? 1 : 0;
        }
    });
    return 0;
}

// Fills the empty G sites from their neighbours along the marked direction and records how much G
// differs from its surroundings. All reads go to g and all writes to the outputs, so the rows can
// run in any order; interp must not be the same array as g.
void DirectionalInterp(const uint16_t *g, const Frame &f, const uint8_t row[4], const uint8_t *dirHor,
                       const uint8_t *dirVer, uint16_t *interp, int16_t *detailR, int16_t *detailB)
{
    const int32_t w = f.width;
    const size_t pixels = f.Pixels();
    // The outermost rows and columns are skipped by the loop and keep these starting values: G as
    // it came, and no detail.
    memcpy_s(interp, pixels * sizeof(uint16_t), g, pixels * sizeof(uint16_t));
    memset_s(detailR, pixels * sizeof(int16_t), 0, pixels * sizeof(int16_t));
    memset_s(detailB, pixels * sizeof(int16_t), 0, pixels * sizeof(int16_t));
    auto mean2 = [](int32_t a, int32_t b) { return (a + b + 1) / 2; };
    // A frame of fewer than three rows gives a count of 0 or less, which max turns into no work.
    ParallelRows(std::max(0, f.height - 2), [&](int32_t row0) {
        const int32_t y = row0 + 1;
        for (int32_t x = 1; x + 1 < w; ++x) {
            const size_t at = static_cast<size_t>(y) * w + x;
            const int32_t left = g[at - 1];
            const int32_t right = g[at + 1];
            const int32_t up = g[at - w];
            const int32_t down = g[at + w];
            const int code = CodeAt(row, y, x);
            // R and B sites have no G of their own, so it is interpolated here.
            if (code == 0 || code == 3) {
                int32_t value = 0;
                bool haveDetail = true;
                int32_t d = 0;
                // With left 100, right 103, up 80 and down 90, the horizontal case gives 204 / 2 =
                // 102 and a detail of 102 - 85 = 17. Without a direction the value is (373 + 2) /
                // 4 = 93 and the detail stays 0.
                if (dirHor[at]) {
                    value = mean2(left, right);
                    d = value - mean2(up, down);
                } else if (dirVer[at]) {
                    value = mean2(up, down);
                    d = value - mean2(left, right);
                } else {
                    value = (left + right + up + down + 2) / 4;
                    haveDetail = false;
                }
                interp[at] = static_cast<uint16_t>(value);
                // An R site feeds the B detail plane and a B site the R one.
                if (haveDetail)
                    (code == 0 ? detailB : detailR)[at] = static_cast<int16_t>(d);
                continue;
            }
            // The diagonal neighbours of a G site are G sites as well, so the detail compares real
            // samples; G itself stays as copied.
            const int32_t diagonals = g[at - w - 1] + g[at - w + 1] + g[at + w - 1] + g[at + w + 1];
            const int16_t d = static_cast<int16_t>(g[at] - (diagonals + 2) / 4);
            // Gr sites lie on R rows, Gb sites on B rows.
            int16_t *along = code == 1 ? detailB : detailR;
            int16_t *across = code == 1 ? detailR : detailB;
            // A horizontal flag fills only the along plane, a vertical one only the across plane,
            // and without a flag both receive the same detail.
            if (dirHor[at]) {
                along[at] = d;
            } else {
                across[at] = d;
                if (!dirVer[at])
                    along[at] = d;
            }
        }
    });
}

} // namespace gcac

using namespace gcac;

namespace {

/* The record's frame size, with a line naming it when it is not usable. */
bool RecordSizeOk(const gcac_calib_cfg *cfg, const char *function)
{
    // Tested before any field is read. The exported functions below call this first and so may use
    // cfg freely afterwards.
    if (cfg == nullptr) {
        printf("%s: LINE: %d cfg is null pointer!\n", function, __LINE__);
        return false;
    }
    if (!SideOk(cfg->width) || !SideOk(cfg->height)) {
        printf("%s: LINE: %d invalid image size width %d x height %d: 1..%d!\n", function, __LINE__, cfg->width,
               cfg->height, kMaxSide);
        return false;
    }
    return true;
}

/* Borders within least..kMaxSide, with a line naming them when not. */
bool BordersOk(int32_t borderX, int32_t borderY, int32_t least, const char *function)
{
    // The upper bound keeps the sums of frame size and borders, and so the extended width, well
    // inside 32 bits.
    if (borderX < least || borderY < least || borderX > kMaxSide || borderY > kMaxSide) {
        printf("%s: LINE: %d invalid border_x %d / border_y %d: %d..%d!\n", function, __LINE__, borderX, borderY,
               least, kMaxSide);
        return false;
    }
    return true;
}

} // namespace

int separate_rgb(const uint16_t *frame, gcac_interp_buffer *buffer, const uint8_t bayer_row[4], const gcac_calib_cfg *cfg)
{
    if (!RecordSizeOk(cfg, "separate_rgb"))
        return -1;
    // The separation writes planes without a border, so the frame's default borders play no part.
    return SeparateRgb(frame, buffer, bayer_row, Frame{cfg->width, cfg->height}, cfg);
}

int mirror_cac_calib(const gcac_interp_buffer *buffer, uint16_t *const ext[3], int32_t border_x, int32_t border_y,
                     const gcac_calib_cfg *cfg)
{
    // A border of 0 is allowed, as the copy reads nothing outside the frame.
    if (!RecordSizeOk(cfg, "mirror_cac_calib") || !BordersOk(border_x, border_y, 0, "mirror_cac_calib"))
        return -1;
    return MirrorCopy(buffer, ext, Frame{cfg->width, cfg->height, border_x, border_y});
}

int cac_white_balance(uint16_t *const ext[3], int32_t border_x, int32_t border_y, const gcac_calib_cfg *cfg)
{
    // The filter reads one sample around each inside sample.
    if (!RecordSizeOk(cfg, "cac_white_balance") || !BordersOk(border_x, border_y, 1, "cac_white_balance"))
        return -1;
    return WhiteBalance(ext, Frame{cfg->width, cfg->height, border_x, border_y}, cfg);
}

// A single filter value by index into the flat plane, with the border counted in row_length. The
// plane's end is not known here: the caller must leave at least one full row and one sample after
// the index.
int get_cac_filter_value(const uint16_t *plane, int32_t index, int32_t row_length, const char *name, double *value)
{
    if (plane == nullptr || name == nullptr || value == nullptr) {
        printf("%s: LINE: %d plane/name/value is null pointer!\n", "get_cac_filter_value", __LINE__);
        return -1;
    }
    // The filter reads one row and one sample before the index.
    if (row_length < 3 || static_cast<int64_t>(index) < static_cast<int64_t>(row_length) + 1) {
        printf("%s: LINE: %d invalid index %d for row_length %d: row_length 3 and more, index past the first row!\n",
               "get_cac_filter_value", __LINE__, index, row_length);
        return -1;
    }
    *value = FilterAt(plane, static_cast<size_t>(index), row_length, strcmp(name, "G") == 0);
    return 0;
}

int cac_ind_sci5x5(gcac_interp_buffer *buffer, int32_t border_x, int32_t border_y, const uint8_t bayer_row[4],
                   const gcac_calib_cfg *cfg)
{
    if (!RecordSizeOk(cfg, "cac_ind_sci5x5"))
        return -1;
    // The borders are passed on as given; DirectionIndex accepts only 1 on both axes and frames of
    // at least 4 x 4.
    return DirectionIndex(buffer, Frame{cfg->width, cfg->height, border_x, border_y}, bayer_row, cfg->dir_thr);
}

// The frame size comes from the arguments and not from the record. The normalisation results are
// written into cfg, so the record is an output too.
int gcac_interp(const uint16_t *frame, gcac_buffer *buffer, int32_t width, int32_t height, gcac_calib_cfg *cfg)
{
    if (frame == nullptr || buffer == nullptr || cfg == nullptr || !BufferComplete(buffer)) {
        printf("%s: LINE: %d frame/buffer/cfg is null pointer or the buffer is not allocated!\n", "gcac_interp", __LINE__);
        return -1;
    }
    if (!SideOk(width) || !SideOk(height)) {
        printf("%s: LINE: %d invalid image size width %d x height %d: 1..%d!\n", "gcac_interp", __LINE__, width, height,
               kMaxSide);
        return -1;
    }
    // Checked before any allocation, so that a bad record or frame costs no work.
    if (!RecordTaken("gcac_interp", cfg) || !FrameTaken("gcac_interp", frame, Frame{width, height}))
        return -1;
    // The working vectors may throw when memory runs out; callers get -1 instead of that
    // exception.
    try {
        return InterpolateInto(frame, buffer, Frame{width, height}, cfg);
    } catch (const std::bad_alloc &) {
        return -1;
    }
}

int gcac_raw_extend(const uint16_t *source, uint16_t *destination, uint8_t border_rows, uint8_t border_cols,
                    uint16_t height, uint16_t width)
{
    if (source == nullptr || destination == nullptr) {
        printf("Input proc: NULL POINTER exception\n");
        return -1;
    }
    // These sums are cut to 16 bits. The comparison further down uses the full sums to notice it:
    // 65500 + 2 x 100 = 65700 is cut to 164, does not match, and is refused.
    const uint16_t extWidth = static_cast<uint16_t>(width + 2 * border_cols);
    const uint16_t extHeight = static_cast<uint16_t>(height + 2 * border_rows);
    if (extWidth == 0 || extHeight == 0) {
        printf("Warning: ExtWidth cannot be 0!\n");
        return 0;
    }
    // Borders around an empty source have no sample to repeat.
    if (width == 0 || height == 0) {
        printf("%s: LINE: %d invalid source size width %u x height %u!\n", "gcac_raw_extend", __LINE__, width, height);
        return -1;
    }
    const size_t rowLength = extWidth;
    const size_t total = rowLength * extHeight;
    // Sizes whose bordered extent wraps 16 bits would be cut; they are refused.
    if (static_cast<size_t>(width) + 2u * border_cols != rowLength ||
        static_cast<size_t>(height) + 2u * border_rows != extHeight) {
        printf("%s: LINE: %d width %u + 2 x border_cols %u or height %u + 2 x border_rows %u is beyond 65535!\n",
               "gcac_raw_extend", __LINE__, width, border_cols, height, border_rows);
        return -1;
    }
    // All checks are done before this point, so a refused call leaves the destination as it was.
    memset_s(destination, total * sizeof(uint16_t), 0, total * sizeof(uint16_t));
    for (size_t y = 0; y < height; ++y)
        memcpy_s(destination + (y + border_rows) * rowLength + border_cols, width * sizeof(uint16_t),
                 source + y * width, width * sizeof(uint16_t));
    // The border repeats the nearest block of border_cols samples in its original order, not
    // mirrored. With a border of 2, the row a b c d becomes a b a b c d c d, and an even border
    // therefore keeps the Bayer pattern in step.
    for (size_t y = border_rows; y < static_cast<size_t>(border_rows) + height; ++y) {
        uint16_t *row = destination + y * rowLength;
        for (size_t x = 0; x < border_cols; ++x)
            row[x] = row[x + border_cols];
        for (size_t x = static_cast<size_t>(border_cols) + width; x < rowLength; ++x)
            row[x] = row[x - border_cols];
    }
    // Must follow the side borders: whole bordered rows are copied, which fills the corners at the
    // same time.
    for (size_t y = 0; y < border_rows; ++y)
        memcpy_s(destination + y * rowLength, rowLength * sizeof(uint16_t), destination + (y + border_rows) * rowLength,
                 rowLength * sizeof(uint16_t));
    // Runs downwards, each row taking the one border_rows above it, so the last rows of the source
    // repeat in order.
    for (size_t y = static_cast<size_t>(border_rows) + height; y < extHeight; ++y)
        memcpy_s(destination + y * rowLength, rowLength * sizeof(uint16_t), destination + (y - border_rows) * rowLength,
                 rowLength * sizeof(uint16_t));
    return 0;
}

// Measures how unevenly the 5 x 5 window around (x, y) changes, taking the larger of its vertical
// and horizontal results. The height is not passed in, so the caller must make sure that rows y +
// 1 and y + 2 exist.
int variance_cal(const uint16_t *plane, uint16_t x, uint16_t y, uint16_t row_length, uint32_t low_threshold,
                 uint32_t high_threshold, uint32_t *result)
{
    // Two samples are read on every side of (x, y).
    if (plane == nullptr || result == nullptr) {
        printf("%s: LINE: %d plane/result is null pointer!\n", "variance_cal", __LINE__);
        return -1;
    }
    if (x < 2 || y < 2 || row_length < 5 || x + 2u >= row_length) {
        printf("%s: LINE: %d invalid x %u / y %u for row_length %u: two samples on every side!\n", "variance_cal",
               __LINE__, x, y, row_length);
        return -1;
    }
    const size_t s = row_length;
    auto p = [&](size_t row, size_t col) { return static_cast<int32_t>(plane[row * s + col]); };
    int64_t absVertical = 0;
    int64_t sqVertical = 0;
    int64_t absHorizontal = 0;
    int64_t sqHorizontal = 0;
    // Five lines of five samples have 5 x 4 = 20 differences per direction. r walks along the line
    // and c picks it; the horizontal case swaps the two roles.
    for (int i = 0; i < 20; ++i) {
        const size_t r = i % 4;
        const size_t c = i / 4;
        const int16_t v = static_cast<int16_t>(p(y - 2 + r, x - 2 + c) - p(y - 1 + r, x - 2 + c));
        const int16_t h = static_cast<int16_t>(p(y - 2 + c, x - 2 + r) - p(y - 2 + c, x - 1 + r));
        absVertical += std::abs(v);
        sqVertical += static_cast<int64_t>(v) * v;
        absHorizontal += std::abs(h);
        sqHorizontal += static_cast<int64_t>(h) * h;
    }
    // Mean square minus squared mean of the absolute differences, in whole numbers. Ten
    // differences of 4 and ten of 8 give 120 / 20 = 6 and 800 / 20 = 40, so 40 - 36 = 4; an even
    // slope gives 0.
    auto variance = [](int64_t absSum, int64_t sqSum) {
        const int64_t a = absSum / 20;
        const int64_t b = sqSum / 20;
        return static_cast<uint64_t>(std::llabs(b - a * a));
    };
    // The caller's thresholds then apply to the larger one. With 10 and 1000, a value of 4 is
    // reported as 0, 50 stays 50, and 5000 becomes 1000.
    const uint64_t larger = std::max(variance(absVertical, sqVertical), variance(absHorizontal, sqHorizontal));
    *result = larger <= low_threshold ? 0 : static_cast<uint32_t>(std::min<uint64_t>(larger, high_threshold));
    return 0;
}
