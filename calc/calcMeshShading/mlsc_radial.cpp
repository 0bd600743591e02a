/*
 * Measures how a flat-field frame darkens from its centre to its corners and turns that into one
 * radial gain curve per colour channel. rlsc_generate_gain_info first lets RadialFault refuse a
 * bad configuration, then calls get_rlsc_data_channel once per channel for the levels at
 * MLSC_RADIAL_NODES distances, which come with the spread and clipping of the centre window. It
 * judges all four channels before converting levels to gain codes, so a refused frame leaves the
 * table's radial gains as they were. The radialprofile helpers do the windowing, trimming and
 * coding.
 */
#include "mlsc_internal.h"

#include "radial_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace mlsc {

namespace {

constexpr int kChannels = 4;

} // namespace

/* The 129 levels of one channel from the frame centre towards the corner, the spread of the
 * centre window's samples about its level (level 0), and whether more than a tenth of them lie
 * at `white` (above black). */
int get_rlsc_data_channel(const uint16_t *data, const rlsc_gain_cfg *cfg, uint32_t channel, uint32_t black,
                          uint32_t white, uint32_t *levels, uint32_t *centreSpread, bool *centreClipped)
{
    if (data == nullptr || levels == nullptr || cfg == nullptr) {
        MLSC_REPORT("get_rlsc_data_channel", "%s: LINE: %d bayer_img/gain_data/rlsc_cali_cfg is NULL pointer !\n");
        return -1;
    }
    const int halfWidth = static_cast<int>(cfg->img_width) / 2;
    const int halfHeight = static_cast<int>(cfg->img_height) / 2;
    const int64_t radiusSquared = static_cast<int64_t>(halfWidth) * halfWidth + static_cast<int64_t>(halfHeight) * halfHeight;
    if (radiusSquared == 0) {
        MLSC_REPORT("get_rlsc_data_channel", "%s: LINE: %d img_width/img_height %u x %u give no radius !\n",
                    cfg->img_width, cfg->img_height);
        return -1;
    }
    const radialprofile::ProfileFrame frame{data,
                                            static_cast<int64_t>(cfg->img_width),
                                            static_cast<int64_t>(cfg->img_height),
                                            static_cast<int64_t>(cfg->stride),
                                            cfg->bayer,
                                            static_cast<int64_t>(cfg->center_x),
                                            static_cast<int64_t>(cfg->center_y),
                                            static_cast<uint64_t>(radiusSquared)};
    // Shared by every window read here, so what one window leaves in it counts only until the next
    // is read.
    std::vector<uint32_t> scratch;
    auto level = [&](int x, int y, int window) {
        return radialprofile::PointLevel(frame, x, y, window, channel, black, scratch);
    };
    // Nodes are equally spaced in squared distance, so they crowd towards the corner. For 1920 x
    // 1080 the squared radius is 960 * 960 + 540 * 540 = 1213200 and the step 9478: node 1 lies
    // about 97 samples out, node 4 about 195.
    const int64_t step = radiusSquared >> 7;
    const float radius = static_cast<float>(std::sqrt(static_cast<double>(radiusSquared)));
    // Direction from the centre to the corner, which puts each node on the frame's diagonal
    // whatever the aspect ratio.
    const float cosine = static_cast<float>(halfWidth) / radius;
    const float sine = static_cast<float>(halfHeight) / radius;
    // Windows wider than the frame sample the same cells as the frame itself.
    int half = static_cast<int>(std::min<uint32_t>(cfg->win_size >> 1, 1u << 16));

    // The centre is read once, not at four mirrored points, and its samples must be tested for
    // clipping before `level` reuses scratch.
    const radialprofile::TrimmedLevel centre =
        radialprofile::PointWindow(frame, halfWidth, halfHeight, 2 * half, channel, black, scratch).trimmed;
    levels[0] = centre.mean;
    *centreSpread = centre.spread;
    *centreClipped = radialprofile::ClippedBeyondTrim(scratch.data(), scratch.size(), white);
    int previousX = halfWidth;
    int previousY = halfHeight;
    for (int k = 1; k < MLSC_RADIAL_NODES; ++k) {
        // Truncation pulls each point towards the centre. In a 1920 x 1080 frame node 1 gets dx 84
        // and dy 47, hence the point (1044, 587).
        const double rho = std::sqrt(static_cast<double>(static_cast<float>(k * step)));
        const int dx = static_cast<int>(std::trunc(rho * cosine));
        const int dy = static_cast<int>(std::trunc(rho * sine));
        const int x = halfWidth + dx;
        const int y = halfHeight + dy;
        const float squared = static_cast<float>((x - previousX) * (x - previousX) + (y - previousY) * (y - previousY));
        const int spacing = static_cast<int>(std::trunc(std::sqrt(squared)));
        // Where neighbouring nodes lie closer than the window is wide, the window narrows by 2 per
        // node to limit overlap, and stops at half 3. With half 60 and a spacing of 96, 120 > 96
        // makes half 59.
        if (2 * half > spacing && half > 3)
            --half;
        // The same distance is sampled in all four quadrants, mirrored about the middle of the
        // frame rather than about center_x and center_y.
        const uint32_t points[4] = {
            level(halfWidth + dx, halfHeight + dy, 2 * half),
            level(halfWidth - dx, halfHeight + dy, 2 * half),
            level(halfWidth - dx, halfHeight - dy, 2 * half),
            level(halfWidth + dx, halfHeight - dy, 2 * half),
        };
        // A level of 0 counts as no measurement and stays out of the mean: 400, 404, 0 and 396
        // give 1200 / 3 = 400, not 300. With none left, the node's level is 0.
        uint64_t sum = 0;
        int count = 0;
        for (uint32_t level : points) {
            if (level != 0) {
                sum += level;
                ++count;
            }
        }
        levels[k] = count == 0 ? 0 : static_cast<uint32_t>(sum / count);
        previousX = x;
        previousY = y;
    }
    return 0;
}

/* The first field of the radial configuration outside its range, as a text; empty when all are in
 * range: a frame of 120..8192 x 88..8192 whose rows are stride samples apart, a centre inside it,
 * a window no larger than its shorter side, a Bayer order 0..3, a gain format 0..23 and a black level
 * subtraction that is on or off. */
std::string RadialFault(const rlsc_gain_cfg &cfg)
{
    // Each failing branch writes the field, its value and its range here; snprintf cuts a longer
    // text to fit. A win_size of 1081 in a 1920 x 1080 frame yields "win_size 1081: 1..1080".
    char text[160];
    // The chain stops at the first fault, so its order matters: stride and window are compared
    // with frame sizes that have already passed.
    const uint32_t shorter = std::min(cfg.img_width, cfg.img_height);
    if (cfg.img_width < 120 || cfg.img_width > 8192 || cfg.img_height < 88 || cfg.img_height > 8192)
        snprintf(text, sizeof(text), "img_width/img_height %u x %u: 120..8192 x 88..8192", cfg.img_width, cfg.img_height);
    else if (cfg.stride < cfg.img_width || cfg.stride > 8192)
        snprintf(text, sizeof(text), "stride %u: img_width %u..8192", cfg.stride, cfg.img_width);
    else if (cfg.center_x >= cfg.img_width || cfg.center_y >= cfg.img_height)
        snprintf(text, sizeof(text), "center_x/center_y %u, %u: inside the %u x %u frame", cfg.center_x, cfg.center_y,
                 cfg.img_width, cfg.img_height);
    else if (cfg.win_size < 1 || cfg.win_size > shorter)
        snprintf(text, sizeof(text), "win_size %u: 1..%u", cfg.win_size, shorter);
    else if (cfg.bayer > 3)
        snprintf(text, sizeof(text), "bayer %u: 0..3", cfg.bayer);
    else if (cfg.gain_scale > 23)
        snprintf(text, sizeof(text), "gain_scale %u: 0..23", cfg.gain_scale);
    else if (cfg.blc_enable > 1)
        snprintf(text, sizeof(text), "blc_enable %u: 0 or 1", cfg.blc_enable);
    else
        return std::string();
    return text;
}

} // namespace mlsc

using namespace mlsc;

int rlsc_generate_gain_info(const uint16_t *data, const rlsc_gain_cfg *cfg, mlsc_calib_table *table)
{
    if (data == nullptr || cfg == nullptr || table == nullptr) {
        printf("input ptr null!\n");
        return -1;
    }
    // The size limits also keep the nodes apart: the smallest frame, 120 x 88, has a squared
    // radius of 60 * 60 + 44 * 44 = 5536 and so a step of 43, not 0.
    const std::string fault = RadialFault(*cfg);
    if (!fault.empty()) {
        MLSC_REPORT("rlsc_generate_gain_info", "%s: LINE: %d invalid %s\n", fault.c_str());
        return -1;
    }
    std::unique_ptr<uint32_t[]> levels(new (std::nothrow) uint32_t[kChannels * MLSC_RADIAL_NODES]());
    if (!levels) {
        printf("rlsc_data allocation fail!\n");
        return -1;
    }
    std::unique_ptr<uint32_t[]> gains(new (std::nothrow) uint32_t[kChannels * MLSC_RADIAL_NODES]());
    if (!gains) {
        printf("rlsc_gain allocation fail!\n");
        return -1;
    }
    // These serve as printf formats through MLSC_REPORT, so each needs exactly one %s for the
    // function name and one %d for the line.
    static const char *const kChannelLines[kChannels] = {
        "%s: LINE: %d get_lsc_data of R channel failure !\n", "%s: LINE: %d get_lsc_data of gr channel failure !\n",
        "%s: LINE: %d get_lsc_data of gb channel failure !\n", "%s: LINE: %d get_lsc_data of B channel failure !\n"};
    uint16_t *outputs[kChannels] = {table->bnr_r_gain, table->bnr_gr_gain, table->bnr_gb_gain, table->bnr_b_gain};
    uint32_t centreSpreads[kChannels] = {};
    bool centreClipped[kChannels] = {};
    for (uint32_t c = 0; c < kChannels; ++c) {
        uint32_t *channel = levels.get() + c * MLSC_RADIAL_NODES;
        const uint32_t black = cfg->blc_enable == 1 ? cfg->black_level[c] : 0;
        // Levels have black taken off, so white moves down with it: raw_bit 10 and black 64 give
        // 1023 - 64 = 959. The cap of 32 keeps the shift within 64 bits, and the clamp keeps white
        // at 1 or more when black exceeds the range.
        const int64_t top = (int64_t(1) << std::min<uint32_t>(cfg->raw_bit, 32)) - 1 - black;
        const uint32_t white = static_cast<uint32_t>(std::clamp<int64_t>(top, 1, UINT32_MAX));
        if (get_rlsc_data_channel(data, cfg, c, black, white, channel, &centreSpreads[c], &centreClipped[c]) != 0) {
            MLSC_REPORT("get_rlsc_data", kChannelLines[c]);
            printf("get rlsc data fails!\n");
            return -1;
        }
    }
    // A channel whose brightest level is at the black or the white level holds no usable signal.
    for (uint32_t c = 0; c < kChannels; ++c) {
        const uint32_t *channel = levels.get() + c * MLSC_RADIAL_NODES;
        // If even the brightest node is 0, all nodes are. For white, one node at the limit is
        // enough to refuse the channel.
        const uint32_t *brightest = std::max_element(channel, channel + MLSC_RADIAL_NODES);
        const int64_t black = cfg->blc_enable == 1 ? cfg->black_level[c] : 0;
        const int64_t white = ((int64_t(1) << std::min<uint32_t>(cfg->raw_bit, 32)) - 1) - black;
        const char *level = *brightest == 0 ? "black" : static_cast<int64_t>(*brightest) >= white ? "white" : nullptr;
        if (level != nullptr) {
            MLSC_REPORT("rlsc_generate_gain_info",
                        "%s: LINE: %d no usable signal in the %s channel: its brightest radial window, node %d, is at "
                        "the %s level (raw_bit %u, black_level %lld, img_width %u x img_height %u, center (%u, %u), "
                        "win_size %u)!\n",
                        kChannelNames[c], static_cast<int>(brightest - channel), level, cfg->raw_bit,
                        static_cast<long long>(black), cfg->img_width, cfg->img_height, cfg->center_x, cfg->center_y,
                        cfg->win_size);
            return -1;
        }
        // More than a tenth of the centre window at white: the trimmed mean keeps clipped samples.
        if (centreClipped[c]) {
            MLSC_REPORT("rlsc_generate_gain_info",
                        "%s: LINE: %d the %s channel is clipped: more than a tenth of the samples of its centre "
                        "radial window lie at the white level (raw_bit %u, img_width %u x img_height %u, win_size "
                        "%u)!\n",
                        kChannelNames[c], cfg->raw_bit, cfg->img_width, cfg->img_height, cfg->win_size);
            return -1;
        }
        // Samples spread (10 to 90 %, 2.56 standard deviations) beyond their level: a signal-to-noise
        // ratio below 2.6 at the centre, fewer than 7 electrons, noise rather than a flat field.
        if (centreSpreads[c] > channel[0]) {
            MLSC_REPORT("rlsc_generate_gain_info",
                        "%s: LINE: %d no flat field in the %s channel: the samples of its centre radial window spread "
                        "by %u about their level %u (img_width %u x img_height %u, win_size %u)!\n",
                        kChannelNames[c], centreSpreads[c], channel[0], cfg->img_width, cfg->img_height, cfg->win_size);
            return -1;
        }
    }
    for (uint32_t c = 0; c < kChannels; ++c) {
        const uint32_t *channel = levels.get() + c * MLSC_RADIAL_NODES;
        // Not 0 here, as a channel at black has already returned. Each channel is scaled to its
        // own brightest node, which need not be the centre.
        const uint32_t largest = *std::max_element(channel, channel + MLSC_RADIAL_NODES);
        for (int k = 0; k < MLSC_RADIAL_NODES; ++k) {
            gains[c * MLSC_RADIAL_NODES + k] = radialprofile::GainCode(channel[k], largest, cfg->gain_scale & 0xFF);
            outputs[c][k] = static_cast<uint16_t>(gains[c * MLSC_RADIAL_NODES + k]);
        }
    }
    return 0;
}
