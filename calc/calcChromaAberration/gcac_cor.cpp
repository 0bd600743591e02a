/*
 * Turns a Bayer frame into full-size R, G and B planes while shifting red and blue radially to
 * undo lateral chromatic aberration, and renders such planes as 8-bit display channels. gcac_cor
 * checks its input and hands over to Correct, which filters red and blue, derives a displacement
 * per pixel from the calibration result, and resamples both colours at the displaced positions.
 * Signed details from the directional interpolation are then added back and the sums limited to 12
 * bits. Displacements travel between the steps as 128 - d in 1/16 pixel, so MapValue and Resample
 * must agree on that offset. bmp_show works separately on finished planes.
 */
#include "gcac_internal.h"

#include "boundscheck.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

namespace gcac {

namespace {

constexpr int32_t kLeastRows = 8;
constexpr int32_t kLeastCols = 4;

template <typename T>
std::unique_ptr<T[]> Array(size_t count)
{
    // Gives null instead of throwing when memory runs out, so callers test the pointer. The
    // elements start uninitialised and must be written before they are read.
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// Ties the C-style work buffer to a scope, so each early return in Correct, and an exception
// passing through it, still releases it.
struct InterpBuffer {
    gcac_interp_buffer b = {};
    ~InterpBuffer() { clear_interp_buffer(&b); }
};

/* v / 256 to the nearest integer, halves away from zero. */
inline int64_t Round256(int64_t v) { return v >= 0 ? (v + 128) >> 8 : (v - 128) / 256; }

// Shifting a 64-bit value by 64 or more is undefined, so large shifts are answered with 0, which
// is also the right result for the non-negative values passed here.
inline int64_t Shifted(int64_t value, int shift) { return shift >= 63 ? 0 : value >> shift; }

/* Whether the record's normalisation keeps the corner distance in the block's range. */
bool NormalisationFits(const gcac_calib_cfg *cfg)
{
    // z and y are the normalised horizontal and vertical distances of the farthest corner, the
    // offset's magnitude being added to half the side. For z = 204 and y = 153, s is 2601 + 1463 =
    // 4064 and the radius 254, which fits; z = 256 alone already gives 4096 and fails.
    const gcac_calib_result &r = cfg->result;
    const int64_t z = (Shifted((std::abs(static_cast<int64_t>(cfg->hor_offset)) + cfg->width / 2) * 16, r.hor_norm_shift) *
                           r.hor_norm_factor +
                       16) >>
                      5;
    const int64_t y = (Shifted((std::abs(static_cast<int64_t>(cfg->ver_offset)) + cfg->height / 2) * 16, r.ver_norm_shift) *
                           r.ver_norm_factor +
                       16) >>
                      5;
    // Far beyond the block's range (s <= 4095 needs z and y below 256): no square may overflow.
    if (z > 4096 || y > 4096)
        return false;
    const int64_t s = ((z * z) >> 4) + ((y * y) >> 4);
    return static_cast<int64_t>(std::floor(std::sqrt(16.0 * static_cast<double>(s)))) <= 255 && s <= 4095;
}

/* gcac_cor_coord_table: coordinates of n columns (or rows) and their squares / 16. */
void gcac_cor_coord_table(int32_t n, int32_t offset, int shift, int64_t factor, int32_t *coord, int32_t *coord2)
{
    // The cap at 62 keeps the power of two inside a signed 64-bit integer.
    const int64_t h = int64_t(1) << std::min(shift, 62);
    for (int32_t i = 0; i < n; ++i) {
        const int64_t g = 16 * (static_cast<int64_t>(i) + offset - n / 2);
        // Positive and non-positive distances use different quotients, and 0 belongs to the second
        // group. With h = 8 and factor 32, g = 16 gives 2, g = 0 gives -1 and g = -16 gives -3.
        const int64_t q = g > 0 ? (factor * (g / h) + 16) / 32 : (factor * ((g - h) / h) - 16) / 32;
        coord[i] = static_cast<int32_t>(q);
        coord2[i] = static_cast<int32_t>((q * q) >> 4);
    }
}

/* gcac_cor_filter_plane: the bilinear 3 x 3 filter of a bordered plane at every pixel. */
void gcac_cor_filter_plane(const uint16_t *ext, const Frame &f, uint16_t *out)
{
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x)
            out[static_cast<size_t>(y) * f.width + x] =
                static_cast<uint16_t>(std::floor(FilterAt(ext, f.ExtIndex(y, x), f.ExtWidth(), false) + 0.5));
}

/* 128 - d of a displacement d = t x c / 256 in 1/16 pixel, wrapped to 16 bits first and
 * limited to +-limit. */
int16_t MapValue(int64_t t, int64_t c, int64_t limit)
{
    // The rounding direction follows the sign of the full product, not of the wrapped value. t =
    // 100, c = 50 gives 5000, d = 20 (1.25 pixels) and 108. A product of 40000 wraps to -25536,
    // gives -99, is limited to -64 at limit 64 and returns 192.
    const int64_t p = t * c;
    const int64_t s = static_cast<int16_t>(static_cast<uint16_t>(p & 0xFFFF));
    const int64_t d = std::clamp<int64_t>(p >= 0 ? (s + 128) / 256 : (s - 128) / 256, -limit, limit);
    return static_cast<int16_t>(128 - d);
}

struct Maps {
    std::unique_ptr<int16_t[]> redH, redV, blueH, blueV;
};

// Fills four maps with one entry per pixel. A single strength per colour is scaled by the column
// and the row coordinate, which makes the shift radial about the offset centre. Returns false if
// an array could not be allocated.
bool DisplacementMaps(const gcac_calib_cfg *cfg, const Frame &f, Maps &maps)
{
    const size_t n = f.Pixels();
    std::unique_ptr<int32_t[]> cx = Array<int32_t>(static_cast<size_t>(f.width));
    std::unique_ptr<int32_t[]> cx2 = Array<int32_t>(static_cast<size_t>(f.width));
    std::unique_ptr<int32_t[]> cy = Array<int32_t>(static_cast<size_t>(f.height));
    std::unique_ptr<int32_t[]> cy2 = Array<int32_t>(static_cast<size_t>(f.height));
    maps.redH = Array<int16_t>(n);
    maps.redV = Array<int16_t>(n);
    maps.blueH = Array<int16_t>(n);
    maps.blueV = Array<int16_t>(n);
    if (!cx || !cx2 || !cy || !cy2 || !maps.redH || !maps.redV || !maps.blueH || !maps.blueV)
        return false;
    const gcac_calib_result &r = cfg->result;
    gcac_cor_coord_table(f.width, cfg->hor_offset, r.hor_norm_shift, r.hor_norm_factor, cx.get(), cx2.get());
    gcac_cor_coord_table(f.height, cfg->ver_offset, r.ver_norm_shift, r.ver_norm_factor, cy.get(), cy2.get());
    const int16_t *red = r.param_red;
    const int16_t *blue = r.param_blue;
    for (int32_t j = 0; j < f.height; ++j) {
        for (int32_t k = 0; k < f.width; ++k) {
            // The coordinate squares are already divided by 16, so 4 * sqrt(l) is the radius
            // itself and a is the squared radius over 256. For coordinates 204 and 153, l = 4064,
            // o = 255 and a = 254. Parameters 10, 20, 30 then give 10 + Round256(12720) = 60.
            const int64_t l = static_cast<int64_t>(cx2[k]) + cy2[j];
            const int64_t a = (l + 8) >> 4;
            const int64_t o = static_cast<int64_t>(std::floor(4.0 * std::sqrt(static_cast<double>(std::max<int64_t>(l, 0))) + 0.5));
            const int64_t tR = red[0] + Round256(red[1] * o + red[2] * a);
            const int64_t tB = blue[0] + Round256(blue[1] * o + blue[2] * a);
            const size_t at = static_cast<size_t>(j) * f.width + k;
            // The limits are 4 pixels horizontally and 3 vertically, so entries stay within
            // 64..192 and 80..176. Resample relies on them being well above 16 for its remainders
            // to be non-negative.
            maps.redH[at] = MapValue(tR, cx[k], 64);
            maps.redV[at] = MapValue(tR, cy[j], 48);
            maps.blueH[at] = MapValue(tB, cx[k], 64);
            maps.blueV[at] = MapValue(tB, cy[j], 48);
        }
    }
    return true;
}

/* Resamples a filtered plane on its colour's lattice (row and column parities) at the
 * displaced positions of its maps. */
void Resample(const uint16_t *plane, const int16_t *mapH, const int16_t *mapV, int latticeRow, int latticeCol,
              const Frame &f, int32_t *out)
{
    const int32_t w = f.width;
    const int32_t h = f.height;
    for (int32_t y = 0; y < h; ++y) {
        const bool onRow = (y & 1) == latticeRow;
        for (int32_t x = 0; x < w; ++x) {
            const bool onCol = (x & 1) == latticeCol;
            const size_t at = static_cast<size_t>(y) * w + x;
            const int32_t vx = mapH[at];
            const int32_t vy = mapV[at];
            // Lattice samples lie two pixels apart, hence 32 steps of 1/16 pixel. Off the lattice,
            // the 16 taken away makes ix odd, so ix + x lands on the lattice either way. For vx =
            // 108 on a lattice column, fx = 12, ix = 6 and c0 = x - 2; off it, fx = 28, ix = 5 and
            // c0 = x - 3. Both mean x - 1.25.
            const int32_t fx = onCol ? vx % 32 : (vx - 16) % 32;
            const int32_t fy = onRow ? vy % 32 : (vy - 16) % 32;
            const int32_t ix = (vx - fx) / 16;
            const int32_t iy = (vy - fy) / 16;
            int32_t c0 = ix + x - 8;
            if (onCol && c0 < 1)
                c0 = 1;
            else if (!onCol && c0 < 0)
                c0 = 0;
            // The right neighbour c0 + 2 must exist, so a corner too far right is moved back
            // beside x; the weight fx is kept.
            if (c0 + 2 >= w)
                c0 = std::max(onCol ? x - 2 : x - 3, 0);
            int32_t r0 = std::max(iy + y - 8, -1);
            if (r0 + 2 >= h)
                r0 = std::max(onRow ? y - 2 : y - 3, -1);
            // -1 marks a position above the frame; it is replaced by a row at or just below the
            // pixel.
            if (r0 == -1)
                r0 = onRow ? y : y + 1;
            // In-range substitutes for the reads of very small frames.
            c0 = std::clamp(c0, 0, w - 3);
            // std::clamp needs a lower bound no greater than the upper one, which the minimum
            // frame size checked in gcac_cor guarantees. Afterwards r0 + 2 and c0 + 2 are inside
            // the plane.
            r0 = std::clamp(r0, 0, h - 3);
            auto p = [&](int32_t row, int32_t col) { return static_cast<int64_t>(plane[static_cast<size_t>(row) * w + col]); };
            // The weights add up to 32 in each direction, 1024 together, so 512 rounds the final
            // shift by 10.
            const int64_t top = p(r0, c0) * (32 - fx) + p(r0, c0 + 2) * fx;
            const int64_t bottom = p(r0 + 2, c0) * (32 - fx) + p(r0 + 2, c0 + 2) * fx;
            out[at] = static_cast<int32_t>((top * (32 - fy) + bottom * fy + 512) >> 10);
        }
    }
}

/* A, B and C of both colours within the results' -256..255. */
bool ParamsTaken(const gcac_calib_result &r)
{
    for (int k = 0; k < 3; ++k)
        for (const int16_t *p : {r.param_red, r.param_blue})
            if (p[k] < -256 || p[k] > 255) {
                printf("%s: LINE: %d param_%s[%d] %d is outside -256..255!\n", "gcac_cor", __LINE__,
                       p == r.param_red ? "red" : "blue", k, p[k]);
                return false;
            }
    return true;
}

// Expects arguments already checked by gcac_cor. Its -1 returns all come before the output planes
// are first written, so those failures leave them untouched.
int Correct(const uint16_t *frame, gcac_rgb_planes *planes, const gcac_calib_cfg *cfg)
{
    const Frame f{cfg->width, cfg->height};
    const size_t n = f.Pixels();
    InterpBuffer work;
    if (allocate_interp_buffer(&work.b, f.width, f.height, 1, 1) != 0)
        return -1;
    uint8_t row[4];
    MakeBayerRow(cfg->bayer, row);
    if (PrepareBordered(frame, &work.b, row, f, cfg) != 0)
        return -1;

    std::unique_ptr<int32_t[]> red = Array<int32_t>(n);
    std::unique_ptr<int32_t[]> blue = Array<int32_t>(n);
    if (!red || !blue)
        return -1;
    {
        // This block frees the filtered planes and the four maps before the directional stage
        // allocates more; just the resampled red and blue outlive it.
        std::unique_ptr<uint16_t[]> rf = Array<uint16_t>(n);
        std::unique_ptr<uint16_t[]> bf = Array<uint16_t>(n);
        if (!rf || !bf)
            return -1;
        gcac_cor_filter_plane(work.b.ext_r, f, rf.get());
        gcac_cor_filter_plane(work.b.ext_b, f, bf.get());
        // Has to precede DisplacementMaps, whose tables narrow the coordinates and their squares
        // to 32 bits.
        if (!NormalisationFits(cfg)) {
            printf("%s: LINE: %d the result's hor_norm_shift/hor_norm_factor and ver_norm_shift/ver_norm_factor put the "
                   "corner of the width %d x height %d frame beyond the block's radius 255!\n", "gcac_cor", __LINE__, cfg->width,
                   cfg->height);
            return -1;
        }
        Maps maps;
        if (!DisplacementMaps(cfg, f, maps))
            return -1;
        // Bit 1 of the pattern is red's row parity and bit 0 its column parity; blue sits on the
        // opposite parity in both. Pattern 1 puts red on even rows and odd columns, blue on odd
        // rows and even columns.
        const int b = cfg->bayer & 3;
        Resample(rf.get(), maps.redH.get(), maps.redV.get(), (b >> 1) & 1, b & 1, f, red.get());
        Resample(bf.get(), maps.blueH.get(), maps.blueV.get(), ((b ^ 3) >> 1) & 1, (b ^ 3) & 1, f, blue.get());
    }

    if (DirectionIndex(&work.b, f, row, cfg->dir_thr) != 0)
        return -1;
    std::unique_ptr<uint16_t[]> g = Array<uint16_t>(n);
    if (!g)
        return -1;
    // Strips the border, since the interpolation gets green in plain width x height layout.
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x)
            g[static_cast<size_t>(y) * f.width + x] = work.b.ext_g[f.ExtIndex(y, x)];
    // The details are signed values held in the R and B outputs until the combination.
    int16_t *detailR = reinterpret_cast<int16_t *>(planes->r);
    int16_t *detailB = reinterpret_cast<int16_t *>(planes->b);
    DirectionalInterp(g.get(), f, row, work.b.dir_hor, work.b.dir_ver, planes->g, detailR, detailB);
    // detailR and detailB share memory with planes->r and planes->b, so each detail must be read
    // before its element is overwritten. A red of 10 with detail -30 ends at 0.
    for (size_t i = 0; i < n; ++i) {
        planes->r[i] = static_cast<uint16_t>(std::clamp<int64_t>(red[i] + detailR[i], 0, 4095));
        planes->b[i] = static_cast<uint16_t>(std::clamp<int64_t>(blue[i] + detailB[i], 0, 4095));
        planes->g[i] = std::min<uint16_t>(planes->g[i], 4095);
    }
    return 0;
}

/* The display curve on a 12-bit scale: the first 17 entries, then every sixteenth. */
const double *ToneCurve()
{
    // Built once, on the first call, and shared by later ones; the language makes that
    // initialisation thread-safe.
    static const double *curve = [] {
        static double table[257];
        static const int kStart[17] = {0, 120, 220, 310, 390, 470, 540, 610, 670, 730, 786, 842, 894, 944, 994, 1050, 1096};
        static const int kEvery16[17] = {0,    1096, 1592, 1926, 2200, 2436, 2646, 2837, 3012,
                                         3175, 3327, 3471, 3608, 3738, 3862, 3981, 4095};
        for (int i = 0; i <= 16; ++i)
            table[i] = kStart[i];
        // Starting at 1 keeps the finer first segment; entry 16 is rewritten with the same 1096.
        // Entry 24 lies halfway from 1096 to 1592, so it is 1344 before the division by 4095.
        for (int n = 1; n < 16; ++n)
            for (int i = 0; i <= 16; ++i)
                table[16 * n + i] = kEvery16[n] + (kEvery16[n + 1] - kEvery16[n]) * i / 16.0;
        for (double &entry : table)
            entry /= 4095.0;
        return table;
    }();
    return curve;
}

// Needs a value in 0..1, as a negative one would index before the table. For 0.5, t is 128, the
// curve gives 3012 / 4095, and 187.56 + 0.5 rounds to 188.
uint8_t ToneByte(double value)
{
    const double *curve = ToneCurve();
    const double scaled = 256.0 * value;
    const int t = static_cast<int>(std::floor(scaled));
    // Full scale has no following entry to interpolate towards.
    if (t >= 256)
        return 255;
    const double v = curve[t] + (curve[t + 1] - curve[t]) * (scaled - t);
    const double byte = std::round(255.0 * v + 0.5);
    return static_cast<uint8_t>(std::min(byte, 255.0));
}

} // namespace

} // namespace gcac

using namespace gcac;

int gcac_cor(const uint16_t *frame, gcac_rgb_planes *planes, const gcac_calib_cfg *cfg)
{
    if (frame == nullptr || planes == nullptr || cfg == nullptr || planes->r == nullptr || planes->g == nullptr ||
        planes->b == nullptr) {
        printf("%s: LINE: %d frame/planes/cfg is null pointer!\n", "gcac_cor", __LINE__);
        return -1;
    }
    // The lattice reads of the resampling need 8 rows and 4 columns.
    if (cfg->height < kLeastRows || cfg->width < kLeastCols || !SideOk(cfg->width) || !SideOk(cfg->height)) {
        printf("%s: LINE: %d invalid image size width %d x height %d: %d..%d columns, %d..%d rows!\n", "gcac_cor",
               __LINE__, cfg->width, cfg->height, kLeastCols, kMaxSide, kLeastRows, kMaxSide);
        return -1;
    }
    // Runs after the size check, so the record and frame checks get dimensions already in range.
    if (!RecordTaken("gcac_cor", cfg) || !FrameTaken("gcac_cor", frame, Frame{cfg->width, cfg->height}) ||
        !ParamsTaken(cfg->result))
        return -1;
    // Array reports failure by null, so this handles allocations that throw in the functions
    // Correct calls.
    try {
        return Correct(frame, planes, cfg);
    } catch (const std::bad_alloc &) {
        printf("%s: LINE: %d memory allocation failed!\n", "gcac_cor", __LINE__);
        return -1;
    }
}

// Writes width x height bytes to each of the three picture addresses with no gap between rows, so
// each buffer must hold that many. Unlike gcac_cor it accepts sides from 1 upwards.
int bmp_show(const gcac_rgb_planes *planes, algVIDEO_FRAME_S *picture, uint32_t width, uint32_t height)
{
    if (planes == nullptr || picture == nullptr || planes->r == nullptr || planes->g == nullptr || planes->b == nullptr ||
        picture->pVirAddr[0] == nullptr || picture->pVirAddr[1] == nullptr || picture->pVirAddr[2] == nullptr) {
        printf("%s: LINE: %d planes/picture is null pointer!\n", "bmp_show", __LINE__);
        return -1;
    }
    if (width == 0 || height == 0 || width > static_cast<uint32_t>(kMaxSide) || height > static_cast<uint32_t>(kMaxSide)) {
        printf("%s: LINE: %d invalid size width %u x height %u: 1..%d!\n", "bmp_show", __LINE__, width, height, kMaxSide);
        return -1;
    }
    uint8_t *out[3] = {static_cast<uint8_t *>(picture->pVirAddr[0]), static_cast<uint8_t *>(picture->pVirAddr[1]),
                       static_cast<uint8_t *>(picture->pVirAddr[2])};
    const size_t n = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < n; ++i) {
        // Samples are read as signed: 0..4095 is unchanged, while 32768 and above count as
        // negative.
        const double r = static_cast<int16_t>(planes->r[i]);
        const double g = static_cast<int16_t>(planes->g[i]);
        const double b = static_cast<int16_t>(planes->b[i]);
        const double c0 = 0.0075 * r + 0.4971 * g + 0.4954 * b;
        const double c1 = 0.4908 * c0 + 0.0052 * g + 0.4971 * b;
        const double c2 = 0.0005 * c0 + 0.9879 * c1 + 0.0116 * b;
        const double channels[3] = {c0, c1, c2};
        // The clamp supplies the 0..1 range ToneByte depends on.
        for (int k = 0; k < 3; ++k)
            out[k][i] = ToneByte(std::clamp(channels[k] / 4095.0, 0.0, 1.0));
    }
    return 0;
}
