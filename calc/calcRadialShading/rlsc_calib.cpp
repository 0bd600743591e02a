/*
 * Derives a radial gain table for the four Bayer channels from a flat-field frame, and applies
 * such a table to a frame. Calibration checks the configuration, measures 129 levels per channel
 * at mirrored points around the centre, tests that the gains fit 16 bits and fills the table last,
 * so a failure leaves it untouched. Correction rebuilds the geometry from the configuration, turns
 * a pixel's squared distance from the centre into a table position and interpolates the gain
 * there. The mpi_ functions settle defaults and return a status around the cores, which repeat the
 * configuration check.
 */
#include "rlsc_calib.h"

#include "boundscheck.h"
#include "radial_profile.h"

#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

/* A diagnostic line that opens with the reporting function's name and the source line. */
#define RLSC_REPORT(func, fmt, ...) printf(fmt, func, __LINE__, ##__VA_ARGS__)

namespace rlsc {

namespace {

// Inclusive lower limit for calibration. At it the node step is 131584 / 128 = 1028, which puts
// node 1 about 32 pixels from the centre.
constexpr uint64_t kLeastRadiusSquared = 131584; /* 0x20200 */
/* Beyond it the normaliser 2^31 / R2 is 0 and every pixel would take the centre's gain. */
constexpr uint64_t kLargestRadiusSquared = uint64_t(1) << 31;
// Width in pixels, equal to the widest ring window: 2 x half, with half starting at 10.
constexpr int kCentreWindow = 20;

struct Geometry {
    int64_t cx;
    int64_t cy;
    uint64_t radiusSquared;
};

/* The gain formats end at 13: a larger scale would shift by a negative count or wrap in the
 * table's 8-bit field. */
bool IsGainFormat(uint32_t scale)
{
    if (scale <= 13)
        return true;
    printf("Invalid radial_scale:%u, mesh_scale must be smaller than 14!\n", scale);
    return false;
}

// Stops at the first rule that fails and prints one line for it, so the order of the tests decides
// which fault a caller sees. Success prints nothing, so a wrapper and its core can both run it.
int isp_rlsc_check_cfg(const rlsc_calib_cfg *cfg)
{
    if (cfg == nullptr) {
        RLSC_REPORT("isp_rlsc_check_cfg", "%s: LINE: %d rlsc_cfg is null pointer!\n");
        return -1;
    }
    // Half of a multiple of 4 is even, so the automatic centre passes the evenness rule below when
    // the core checks the filled-in copy: 1080 gives 540, whereas 642 would give 321.
    if (cfg->img_width % 4 != 0) {
        printf("Invalid img_width:%d, width must be a muliple of 4!\n", cfg->img_width);
        return -1;
    }
    if (cfg->img_height % 4 != 0) {
        printf("Invalid img_height:%d, height must be a muliple of 4!\n", cfg->img_height);
        return -1;
    }
    // Catches 0 too, which is a multiple of 4. The upper limit keeps the automatic squared radius
    // far below 2^31: 16380 x 16380 gives 8190^2 + 8190^2 = 134152200.
    if (cfg->img_width < 120 || cfg->img_width > 16383) {
        RLSC_REPORT("isp_rlsc_check_cfg", "%s: LINE: %d invalid value of img_width\n");
        return -1;
    }
    if (cfg->img_height < 120 || cfg->img_height > 16383) {
        RLSC_REPORT("isp_rlsc_check_cfg", "%s: LINE: %d invalid value of img_height\n");
        return -1;
    }
    if (cfg->center_x % 2 != 0 || cfg->center_y % 2 != 0) {
        printf("Center_x/y must be multiples of 2!\n");
        return -1;
    }
    // The centre is a pixel of the frame (tested also when manual_enable is 0); the end point, which
    // sets the radius, may lie beyond it.
    if (cfg->center_x >= cfg->img_width || cfg->center_y >= cfg->img_height) {
        printf("Center_x/y %u, %u must lie inside the %u x %u frame!\n", cfg->center_x, cfg->center_y, cfg->img_width,
               cfg->img_height);
        return -1;
    }
    if (cfg->manual_enable > 1) {
        printf("Invalid manual_enable:%u, 0 (the frame's centre) or 1 (the configured points)!\n", cfg->manual_enable);
        return -1;
    }
    if (!IsGainFormat(cfg->radial_scale))
        return -1;
    if (cfg->raw_bit < 8 || cfg->raw_bit > 16 || cfg->raw_bit % 2 != 0) {
        printf("Invalid raw_bit type:%u!\n", cfg->raw_bit);
        return -1;
    }
    // ChannelAt XORs this with 0..3; a value up to 3 keeps the result a valid index into
    // blc_offset and the gain table.
    if (cfg->bayer > 3) {
        printf("Invalid bayer type:%u!\n", cfg->bayer);
        return -1;
    }
    const uint16_t *blc = cfg->blc_offset;
    if (blc[0] > 4095 || blc[1] > 4095 || blc[2] > 4095 || blc[3] > 4095) {
        printf("Invalid blc offset:%d, %d, %d, %d!\n", blc[0], blc[1], blc[2], blc[3]);
        return -1;
    }
    return 0;
}

const char *const kChannelNames[RLSC_CHANNELS] = {"R", "Gr", "Gb", "B"};

/* The first profile window of a channel that holds no usable signal. */
struct UnusableWindow {
    const char *level = nullptr; /* "black" or "white"; null: none */
    int node = 0;
    int64_t x = 0;
    int64_t y = 0;
};

// Works in 64 bits: 16-bit coordinates can differ by 65535 on both axes, and the sum 8589672450
// does not fit 32.
uint64_t SquaredDistance(int64_t ax, int64_t ay, int64_t bx, int64_t by)
{
    return static_cast<uint64_t>((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

/* Channel of the pixel at (row, col). */
inline uint32_t ChannelAt(uint32_t bayer, int64_t row, int64_t col)
{
    // With bayer 1, pixel (0, 1) gives 1 ^ 1 = 0, R, and pixel (1, 0) gives 1 ^ 2 = 3, B.
    return bayer ^ static_cast<uint32_t>(((row & 1) << 1) | (col & 1));
}

// Measures the 129 levels above black of one channel. Node 0 is the centre window; node i averages
// up to four windows mirrored about the centre at distance sqrt(i x step) along the direction of
// the end point. manual_enable is not read, so the centre and end point must already be settled.
// On failure the profile may be partly or wholly filled and has to be discarded.
int get_rlsc_data_channel(const uint16_t *data, const rlsc_calib_cfg *cfg, uint32_t ch, uint32_t black,
                          uint32_t *profile)
{
    static const char *const kName = "get_rlsc_data_channel";
    if (data == nullptr || cfg == nullptr || profile == nullptr) {
        RLSC_REPORT(kName, "%s: LINE: %d bayer_img/gain_data/rlsc_cfg is NULL pointer !\n");
        return -1;
    }
    const int64_t cx = cfg->center_x;
    const int64_t cy = cfg->center_y;
    // Absolute differences fold the end point into one quadrant; the mirrored points below cover
    // the other three.
    const int64_t dx = std::abs(cx - static_cast<int64_t>(cfg->end_x));
    const int64_t dy = std::abs(cy - static_cast<int64_t>(cfg->end_y));
    const uint64_t radiusSquared = static_cast<uint64_t>(dx * dx + dy * dy);
    if (radiusSquared < kLeastRadiusSquared) {
        RLSC_REPORT(kName, "%s: LINE: %d radius is too small !\n");
        return -1;
    }
    if (radiusSquared > kLargestRadiusSquared) {
        RLSC_REPORT(kName, "%s: LINE: %d radius is too large: the end point (%u, %u) lies beyond 46341 from the center!\n",
                    cfg->end_x, cfg->end_y);
        return -1;
    }
    const radialprofile::ProfileFrame frame{data, cfg->img_width, cfg->img_height, cfg->img_width, cfg->bayer, cx, cy,
                                            radiusSquared};
    // Scratch samples shared by the window calls. The clipping test reads them after the centre
    // window, so it has to run before the ring windows. A 20-pixel window holds 10 x 10 samples of
    // a channel, hence 100.
    std::vector<uint32_t> values;
    values.reserve(100);
    // A window with cells whose mean sits at the black or the white level holds no usable
    // signal: the first one fails the channel.
    const int64_t white = ((int64_t(1) << std::min<uint32_t>(cfg->raw_bit, 32)) - 1) - static_cast<int64_t>(black);
    UnusableWindow unusable;
    // Captured by reference below, so the loop must set it before measuring a ring for the report
    // to name the right node.
    int node = 0;
    // rlsc_point_level: the trimmed window mean of the channel inside the radius, with its spread.
    auto rlsc_point_level = [&](int64_t x, int64_t y, int window) {
        // A window without samples is not marked as measured and so is no fault; one that was
        // measured at black or white is recorded, the first one only.
        const radialprofile::WindowLevel point = radialprofile::PointWindow(frame, x, y, window, ch, black, values);
        const uint32_t level = point.trimmed.mean;
        if (point.measured && unusable.level == nullptr && (level == 0 || static_cast<int64_t>(level) >= white))
            unusable = {level == 0 ? "black" : "white", node, x, y};
        return point.trimmed;
    };
    // Rounded down, so node 128 can fall just short of the radius: 1213200 / 128 gives 9478, and
    // 128 x 9478 = 1213184.
    const uint32_t step = static_cast<uint32_t>(radiusSquared / 128);
    const float root = static_cast<float>(std::sqrt(static_cast<double>(radiusSquared)));
    const float ux = static_cast<float>(dx) / root;
    const float uy = static_cast<float>(dy) / root;

    const radialprofile::TrimmedLevel centre = rlsc_point_level(cx, cy, kCentreWindow);
    profile[0] = centre.mean;
    // More than a tenth of the centre window at white: the trimmed mean keeps clipped samples.
    if (unusable.level == nullptr && white > 0 &&
        radialprofile::ClippedBeyondTrim(values.data(), values.size(), static_cast<uint32_t>(white))) {
        RLSC_REPORT(kName,
                    "%s: LINE: %d the %s channel is clipped: more than a tenth of the samples of the centre window "
                    "at (%lld, %lld) lie at the white level (raw_bit %u, blc_offset %u)!\n",
                    kChannelNames[ch], static_cast<long long>(cx), static_cast<long long>(cy), cfg->raw_bit, black);
        return -1;
    }
    // Samples spread (10 to 90 %, 2.56 standard deviations) beyond their level: a signal-to-noise
    // ratio below 2.6 at the centre, fewer than 7 electrons, noise rather than a flat field.
    const uint32_t centreSpread = centre.spread;
    // Skipped once a window is recorded: a centre at black has level 0, which the slightest spread
    // exceeds, and the report after the loop describes that case better.
    if (unusable.level == nullptr && centreSpread > profile[0]) {
        RLSC_REPORT(kName,
                    "%s: LINE: %d no flat field in the %s channel: the samples of the centre window at (%lld, %lld) "
                    "spread by %u about their level %u!\n",
                    kChannelNames[ch], static_cast<long long>(cx), static_cast<long long>(cy), centreSpread, profile[0]);
        return -1;
    }
    // Half width of the ring windows. Nodes equally spaced in squared radius crowd together
    // outwards, so it shrinks by at most one per ring, down to 3, while neighbouring windows would
    // overlap.
    int half = 10;
    int previousHalf = 10;
    int64_t previousX = cx;
    int64_t previousY = cy;
    for (int i = 1; i < RLSC_NODES; ++i) {
        node = i;
        // Equal steps in squared radius: with step 9478 node 1 lies about 97 pixels out and node 4
        // about 195, twice as far.
        const double r = std::sqrt(static_cast<double>(static_cast<float>(static_cast<uint64_t>(i) * step)));
        // The offsets are not negative, so the cast rounds towards the centre, and the four
        // mirrored points share the same whole-pixel offsets.
        const int64_t ox = static_cast<int64_t>(r * ux);
        const int64_t oy = static_cast<int64_t>(r * uy);
        const int64_t px[4] = {cx + ox, cx - ox, cx - ox, cx + ox};
        const int64_t py[4] = {cy + oy, cy + oy, cy - oy, cy - oy};
        const float ddx = static_cast<float>(px[0] - previousX);
        const float ddy = static_cast<float>(py[0] - previousY);
        const int64_t spacing = static_cast<int64_t>(std::sqrt(ddx * ddx + ddy * ddy));
        if (previousHalf + half > spacing && half > 3)
            --half;
        uint64_t sum = 0;
        uint32_t count = 0;
        for (int k = 0; k < 4; ++k) {
            const uint32_t level = rlsc_point_level(px[k], py[k], 2 * half).mean;
            // Level 0 stands for a window without samples or one at black, and is left out of the
            // mean: three windows at 1000 and one outside the frame give 1000, not 750.
            if (level != 0) {
                sum += level;
                ++count;
            }
        }
        // A node without a contributing window keeps 0, distinct from measured levels.
        profile[i] = count == 0 ? 0 : static_cast<uint32_t>(sum / count);
        previousHalf = half;
        previousX = px[0];
        previousY = py[0];
    }
    // Reported after the loop, yet it names the first window met: centre first, then ring by ring.
    if (unusable.level != nullptr) {
        RLSC_REPORT(kName,
                    "%s: LINE: %d no usable signal in the %s channel: the window of node %d at (%lld, %lld) is at the "
                    "%s level (raw_bit %u, blc_offset %u)!\n",
                    kChannelNames[ch], unusable.node, static_cast<long long>(unusable.x),
                    static_cast<long long>(unusable.y), unusable.level, cfg->raw_bit, black);
        return -1;
    }
    return 0;
}

int get_rlsc_data(const uint16_t *data, const rlsc_calib_cfg *cfg, uint32_t *profiles)
{
    // Used as printf formats by RLSC_REPORT, so an entry must keep its %s and %d in this order.
    static const char *const kChannelLines[RLSC_CHANNELS] = {
        "%s: LINE: %d get_lsc_data of R channel failure !\n", "%s: LINE: %d get_lsc_data of gr channel failure !\n",
        "%s: LINE: %d get_lsc_data of gb channel failure !\n", "%s: LINE: %d get_lsc_data of B channel failure !\n"};
    for (uint32_t ch = 0; ch < RLSC_CHANNELS; ++ch) {
        if (get_rlsc_data_channel(data, cfg, ch, cfg->blc_offset[ch], profiles + ch * RLSC_NODES) != 0) {
            RLSC_REPORT("get_rlsc_data", kChannelLines[ch]);
            printf("get rlsc data fails!\n");
            return -1;
        }
    }
    return 0;
}

/* 0 when the gain code of every measured node fits the table's 16 bits, else -1 after a line
 * naming the channel, the node and its level against the channel's largest. */
int CheckGains(const uint32_t *profiles, uint32_t scale)
{
    for (uint32_t ch = 0; ch < RLSC_CHANNELS; ++ch) {
        const uint32_t *profile = profiles + ch * RLSC_NODES;
        // The reference is the channel's largest level wherever it lies, not the centre's. Against
        // 1000 in format 3, level 63 needs gain 15.9 and fits, while 62 needs 16.1, beyond 65535 /
        // 4096.
        const uint32_t maximum = *std::max_element(profile, profile + RLSC_NODES);
        const int node = radialprofile::FirstGainBeyondRange(profile, RLSC_NODES, maximum, scale);
        if (node >= 0) {
            RLSC_REPORT("isp_radial_shading_calibration",
                        "%s: LINE: %d the %s gain of node %d (level %u against %u) is beyond the largest code "
                        "65535 of radial_scale %u!\n",
                        kChannelNames[ch], node, profile[node], maximum, scale);
            return -1;
        }
    }
    return 0;
}

/* Centre, squared radius and normaliser of the correction, from the configuration. */
Geometry CorrectionGeometry(const rlsc_calib_cfg *cfg)
{
    // The table's own centre and off_center play no part, so the configuration must describe the
    // geometry the table was calibrated with.
    if (cfg->manual_enable == 1)
        return {cfg->center_x, cfg->center_y, SquaredDistance(cfg->end_x, cfg->end_y, cfg->center_x, cfg->center_y)};
    // The corner (0, 0) is the end point, matching what mpi_isp_rlsc_calibration fills in.
    const int64_t cx = cfg->img_width / 2;
    const int64_t cy = cfg->img_height / 2;
    return {cx, cy, static_cast<uint64_t>(cx * cx + cy * cy)};
}

/* Whether the correction has a radius to normalise by, with a line naming the fault when not. */
bool UsableCorrectionRadius(const Geometry &geometry, const char *function)
{
    // Guards the division by the squared radius. Unlike calibration, correction takes radii below
    // the least calibrated one.
    if (geometry.radiusSquared == 0) {
        RLSC_REPORT(function, "%s: LINE: %d radius is too small !\n");
        return false;
    }
    if (geometry.radiusSquared > kLargestRadiusSquared) {
        RLSC_REPORT(function, "%s: LINE: %d radius is too large: the end point lies beyond 46341 from the center!\n");
        return false;
    }
    return true;
}

// Subtracts black, applies the gain found at squared distance r2, adds black back and limits the
// result to top. lut must hold 130 entries, as the interpolation reads one past the node it starts
// from.
uint16_t rlsc_correct_pixel(uint16_t sample, int64_t r2, const Geometry &geometry, uint64_t off, const uint32_t *lut,
                            uint32_t black, uint32_t scale, int64_t top)
{
    // A sample below black counts as 0 and so comes out at black: 50 with black 100 gives 100.
    int64_t v = std::max<int64_t>(0, static_cast<int64_t>(sample) - black);
    // Beyond the radius no gain applies; the result is the larger of sample and black, limited to
    // top.
    if (static_cast<uint64_t>(r2) <= geometry.radiusSquared) {
        // off is about 2^31 / R2, so pos runs from 0 to at most 2^19: node index above, 12-bit
        // fraction below. For R2 1213200 and off 1770, r2 303300 gives pos 131064, hence node 31
        // and fraction 4088, just short of node 32.
        const uint64_t pos = (static_cast<uint64_t>(r2) * off * 128) >> 19;
        const uint64_t idx = std::min<uint64_t>(pos >> 12, 128);
        const int64_t f = static_cast<int64_t>(pos & 4095);
        const int64_t low = lut[idx];
        // Between falling nodes the shift rounds down: from 8192 to 8176 with f 1 the term is -16
        // >> 12 = -1, giving 8191.
        const int64_t g = (low + ((f * (static_cast<int64_t>(lut[idx + 1]) - low)) >> 12)) & 0xFFFF;
        constexpr int64_t kStrength = 4096;
        // These formats store the whole gain, so unity comes off first and codes below it change
        // nothing. Format 3, code 6144 and v 1000 add (2048 x 1000) >> 12 = 500.
        if (scale <= 6) {
            const int64_t unity = int64_t(1) << (15 - scale);
            v += (((std::max<int64_t>(0, g - unity) * v) >> (15 - scale)) * kStrength) >> 12;
        } else {
            // Here the code is already the gain less 1: format 9, code 8192 and v 1000 add (8192 x
            // 1000) >> 14 = 500.
            v += (((g * v) >> (23 - scale)) * kStrength) >> 12;
        }
    }
    return static_cast<uint16_t>(std::min(v + static_cast<int64_t>(black), top));
}

} // namespace

} // namespace rlsc

using namespace rlsc;

int mpi_isp_rlsc_version(char *version)
{
    if (version == nullptr)
        return -1;
    return snprintf_s(version, 128, 127, "%s", "V1.4.1") < 0 ? -1 : 0;
}

// Takes the centre and end point as given, whatever manual_enable says. The table is written after
// the last step that can fail.
int isp_radial_shading_calibration(const uint16_t *data_in, const rlsc_calib_cfg *cfg, rlsc_calib_table *table)
{
    if (data_in == nullptr || cfg == nullptr || table == nullptr) {
        RLSC_REPORT("isp_radial_shading_calibration", "%s: LINE: %d rlsc_cfg is null pointer!\n");
        return -1;
    }
    if (isp_rlsc_check_cfg(cfg) != 0)
        return -1;
    // The nothrow form turns a failed allocation into -1 instead of an exception leaving a C
    // interface.
    std::unique_ptr<uint32_t[]> profiles(new (std::nothrow) uint32_t[RLSC_CHANNELS * RLSC_NODES]());
    if (!profiles) {
        printf("rlsc_data allocation fail!\n");
        return -1;
    }
    std::unique_ptr<uint32_t[]> gains(new (std::nothrow) uint32_t[RLSC_CHANNELS * RLSC_NODES]());
    if (!gains) {
        printf("rlsc_gain allocation fail!\n");
        return -1;
    }
    if (!IsGainFormat(cfg->radial_scale) || get_rlsc_data(data_in, cfg, profiles.get()) != 0)
        return -1;
    const uint32_t scale = cfg->radial_scale;
    // Must come before the codes are narrowed to uint16_t, where a larger one would lose its high
    // bits.
    if (CheckGains(profiles.get(), scale) != 0)
        return -1;
    for (int ch = 0; ch < RLSC_CHANNELS; ++ch) {
        const uint32_t *profile = profiles.get() + ch * RLSC_NODES;
        const uint32_t maximum = *std::max_element(profile, profile + RLSC_NODES);
        for (int i = 0; i < RLSC_NODES; ++i)
            gains[ch * RLSC_NODES + i] = radialprofile::GainCode(profile[i], maximum, scale);
    }
    // At least 131584 by now, so off_center is at most 16320 and fits its 16 bits.
    const uint64_t radiusSquared = SquaredDistance(cfg->center_x, cfg->center_y, cfg->end_x, cfg->end_y);
    table->radial_scale = static_cast<uint8_t>(scale);
    table->center_x = cfg->center_x;
    table->center_y = cfg->center_y;
    table->off_center = static_cast<uint16_t>(radiusSquared == 0 ? 0 : (uint64_t(1) << 31) / radiusSquared);
    for (int ch = 0; ch < RLSC_CHANNELS; ++ch)
        for (int i = 0; i < RLSC_NODES; ++i)
            table->gain[ch][i] = static_cast<uint16_t>(gains[ch * RLSC_NODES + i]);
    return 0;
}

int mpi_isp_rlsc_calibration(const uint16_t *data_in, const rlsc_calib_cfg *cfg, rlsc_calib_table *table)
{
    static const char *const kName = "mpi_isp_rlsc_calibration";
    if (data_in == nullptr) {
        RLSC_REPORT(kName, "%s: LINE: %d data_in is null pointer!\n");
        return -1;
    }
    if (isp_rlsc_check_cfg(cfg) != 0)
        return -1;
    if (table == nullptr) {
        RLSC_REPORT(kName, "%s: LINE: %d rlsc_table is null pointer!\n");
        return -1;
    }
    // The automatic centre goes into a copy, so the caller's configuration stays as it was. A 1920
    // x 1080 frame gets centre (960, 540) and squared radius 1213200.
    rlsc_calib_cfg copy = *cfg;
    if (copy.manual_enable == 0) {
        copy.center_x = static_cast<uint16_t>(copy.img_width / 2);
        copy.center_y = static_cast<uint16_t>(copy.img_height / 2);
        copy.end_x = 0;
        copy.end_y = 0;
    }
    if (isp_radial_shading_calibration(data_in, &copy, table) != 0) {
        RLSC_REPORT(kName, "%s: LINE: %d radial shading calibration error!\n");
        return -1;
    }
    return 0;
}

// An output pixel depends on the input at the same index alone, read before the write, so both
// pointers may name one buffer. Failure shows only as a printed line, with data_out untouched.
void isp_rlsc_correction(const uint16_t *data_in, uint16_t *data_out, const rlsc_calib_cfg *cfg,
                         const rlsc_calib_table *table)
{
    if (data_in == nullptr || data_out == nullptr || cfg == nullptr || table == nullptr) {
        RLSC_REPORT("isp_rlsc_correction", "%s: LINE: %d rlsc_table is null pointer!\n");
        return;
    }
    if (isp_rlsc_check_cfg(cfg) != 0)
        return;
    const Geometry geometry = CorrectionGeometry(cfg);
    if (!UsableCorrectionRadius(geometry, "isp_rlsc_correction"))
        return;
    const uint64_t off = (uint64_t(1) << 31) / geometry.radiusSquared;
    uint32_t lut[RLSC_CHANNELS][RLSC_NODES + 1];
    for (int ch = 0; ch < RLSC_CHANNELS; ++ch) {
        for (int i = 0; i < RLSC_NODES; ++i)
            lut[ch][i] = table->gain[ch][i];
        // Repeats the last node so that position 128, the rim itself, interpolates between equal
        // values.
        lut[ch][RLSC_NODES] = table->gain[ch][RLSC_NODES - 1];
    }
    // The format comes from the configuration, not from the table, so both must agree or the codes
    // are read as another gain.
    const uint32_t scale = cfg->radial_scale;
    const int64_t top = (int64_t(1) << std::min<uint32_t>(cfg->raw_bit, 16)) - 1;
    const uint32_t bayer = cfg->bayer & 3;
    const int64_t width = cfg->img_width;
    const int64_t height = cfg->img_height;
    // Samples above the bit depth are corrected and clamped to its largest value, with a note.
    size_t clamped = 0;
    for (int64_t row = 0; row < height; ++row) {
        const int64_t dy = row - geometry.cy;
        for (int64_t col = 0; col < width; ++col) {
            const int64_t dx = col - geometry.cx;
            const uint32_t ch = ChannelAt(bayer, row, col);
            const size_t at = static_cast<size_t>(row * width + col);
            clamped += data_in[at] > top ? 1 : 0;
            data_out[at] = rlsc_correct_pixel(data_in[at], dx * dx + dy * dy, geometry, off, lut[ch],
                                              cfg->blc_offset[ch], scale, top);
        }
    }
    if (clamped > 0)
        printf("isp_rlsc_correction: %zu samples of data_in lie above %lld, the largest of raw_bit %u: their outputs are "
               "clamped to it\n", clamped, static_cast<long long>(top), cfg->raw_bit);
}

// Repeats the core's tests because the core returns nothing; once they pass here they pass there
// too, and 0 means the output was written.
int mpi_isp_rlsc_correction(const uint16_t *data_in, uint16_t *data_out, const rlsc_calib_cfg *cfg,
                            const rlsc_calib_table *table)
{
    if (data_in == nullptr || data_out == nullptr || table == nullptr) {
        RLSC_REPORT("mpi_isp_rlsc_correction", "%s: LINE: %d data_in/data_out is null pointer!\n");
        return -1;
    }
    if (isp_rlsc_check_cfg(cfg) != 0)
        return -1;
    // A centre that is its own end point gives no radius to normalise by.
    if (!UsableCorrectionRadius(CorrectionGeometry(cfg), "mpi_isp_rlsc_correction"))
        return -1;
    isp_rlsc_correction(data_in, data_out, cfg, table);
    return 0;
}
