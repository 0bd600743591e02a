#include "mlsc_internal.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace mlsc {

namespace {

constexpr int kChannels = 4;

struct RadialSampler {
    const uint16_t *data;
    const rlsc_gain_cfg *cfg;
    uint32_t channel;
    int64_t black;
    int64_t radiusSquared;
    mutable std::vector<uint32_t> values;

    /* Trimmed mean of the channel's samples over the cell origins of a w-pixel window at
     * (x, y) that lie within the radius of the profile centre; 0 outside the frame. */
    uint32_t PointLevel(int x, int y, int window) const
    {
        const int width = static_cast<int>(cfg->img_width);
        const int height = static_cast<int>(cfg->img_height);
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        const int half = std::min(window / 2, std::max(width, height));
        const int colBegin = std::max(x - half, 0);
        const int colEnd = x + half >= width ? width - 1 : x + half;
        const int rowBegin = std::max(y - half, 0);
        const int rowEnd = y + half >= height ? height - 1 : y + half;
        const int rowOffset = RowOffset(channel, cfg->bayer & 3);
        const int colOffset = ColOffset(channel, cfg->bayer & 3);
        const int64_t cx = cfg->center_x;
        const int64_t cy = cfg->center_y;
        values.resize(static_cast<size_t>(half + 1) * static_cast<size_t>(half + 1));
        int count = 0;
        for (int row = rowBegin + (rowBegin & 1); row < rowEnd; row += 2) {
            for (int col = colBegin + (colBegin & 1); col < colEnd; col += 2) {
                if ((col - cx) * (col - cx) + (row - cy) * (row - cy) > radiusSquared)
                    continue;
                const int64_t sample =
                    static_cast<int64_t>(data[static_cast<size_t>(row + rowOffset) * cfg->stride + col + colOffset]) - black;
                values[count++] = static_cast<uint32_t>(std::clamp<int64_t>(sample, 0, 65535));
            }
        }
        return TrimmedMean(values.data(), count);
    }
};

/* Radial gain code of a level against the channel's largest level. */
uint16_t RadialGain(uint32_t level, uint32_t largest, uint32_t scale)
{
    const float gain = level == 0 ? static_cast<float>(largest) : static_cast<float>(largest) / static_cast<float>(level);
    const float code = scale <= 6 ? std::trunc(gain * std::ldexp(1.0f, 15 - static_cast<int>(scale)))
                                  : std::trunc((gain - 1.0f) * std::ldexp(1.0f, 23 - static_cast<int>(scale)));
    if (!(code > 0.0f))
        return 0;
    return code > 65535.0f ? 65535 : static_cast<uint16_t>(code);
}

} // namespace

/* The 129 levels of one channel from the frame centre towards the corner. */
int get_rlsc_data_channel(const uint16_t *data, const rlsc_gain_cfg *cfg, uint32_t channel, uint32_t black,
                          uint32_t *levels)
{
    if (data == nullptr || levels == nullptr || cfg == nullptr) {
        MLSC_REPORT("get_rlsc_data_channel", "%s: LINE: %d bayer_img/gain_data/rlsc_cali_cfg is NULL pointer !\n");
        return -1;
    }
    const int halfWidth = static_cast<int>(cfg->img_width) / 2;
    const int halfHeight = static_cast<int>(cfg->img_height) / 2;
    const int64_t radiusSquared = static_cast<int64_t>(halfWidth) * halfWidth + static_cast<int64_t>(halfHeight) * halfHeight;
    if (radiusSquared == 0) {
        MLSC_REPORT("get_rlsc_data_channel", "%s: LINE: %d bayer_img/gain_data/rlsc_cali_cfg is NULL pointer !\n");
        return -1;
    }
    const RadialSampler sampler{data, cfg, channel, black, radiusSquared, {}};
    const int64_t step = radiusSquared >> 7;
    const float radius = static_cast<float>(std::sqrt(static_cast<double>(radiusSquared)));
    const float cosine = static_cast<float>(halfWidth) / radius;
    const float sine = static_cast<float>(halfHeight) / radius;
    // Windows wider than the frame sample the same cells as the frame itself.
    int half = static_cast<int>(std::min<uint32_t>(cfg->win_size >> 1, 1u << 16));

    levels[0] = sampler.PointLevel(halfWidth, halfHeight, 2 * half);
    int previousX = halfWidth;
    int previousY = halfHeight;
    for (int k = 1; k < MLSC_RADIAL_NODES; ++k) {
        const double rho = std::sqrt(static_cast<double>(static_cast<float>(k * step)));
        const int dx = static_cast<int>(std::trunc(rho * cosine));
        const int dy = static_cast<int>(std::trunc(rho * sine));
        const int x = halfWidth + dx;
        const int y = halfHeight + dy;
        const float squared = static_cast<float>((x - previousX) * (x - previousX) + (y - previousY) * (y - previousY));
        const int spacing = static_cast<int>(std::trunc(std::sqrt(squared)));
        if (2 * half > spacing && half > 3)
            --half;
        const uint32_t points[4] = {
            sampler.PointLevel(halfWidth + dx, halfHeight + dy, 2 * half),
            sampler.PointLevel(halfWidth - dx, halfHeight + dy, 2 * half),
            sampler.PointLevel(halfWidth - dx, halfHeight - dy, 2 * half),
            sampler.PointLevel(halfWidth + dx, halfHeight - dy, 2 * half),
        };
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

} // namespace mlsc

using namespace mlsc;

int rlsc_generate_gain_info(const uint16_t *data, const rlsc_gain_cfg *cfg, mlsc_calib_table *table)
{
    if (data == nullptr || cfg == nullptr || table == nullptr) {
        printf("input ptr null!\n");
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
    static const char *const kChannelLines[kChannels] = {
        "%s: LINE: %d get_lsc_data of R channel failure !\n", "%s: LINE: %d get_lsc_data of gr channel failure !\n",
        "%s: LINE: %d get_lsc_data of gb channel failure !\n", "%s: LINE: %d get_lsc_data of B channel failure !\n"};
    uint16_t *outputs[kChannels] = {table->bnr_r_gain, table->bnr_gr_gain, table->bnr_gb_gain, table->bnr_b_gain};
    for (uint32_t c = 0; c < kChannels; ++c) {
        uint32_t *channel = levels.get() + c * MLSC_RADIAL_NODES;
        const uint32_t black = cfg->blc_enable == 1 ? cfg->black_level[c] : 0;
        if (get_rlsc_data_channel(data, cfg, c, black, channel) != 0) {
            MLSC_REPORT("get_rlsc_data", kChannelLines[c]);
            printf("get rlsc data fails!\n");
            return -1;
        }
    }
    for (uint32_t c = 0; c < kChannels; ++c) {
        const uint32_t *channel = levels.get() + c * MLSC_RADIAL_NODES;
        const uint32_t largest = *std::max_element(channel, channel + MLSC_RADIAL_NODES);
        for (int k = 0; k < MLSC_RADIAL_NODES; ++k) {
            gains[c * MLSC_RADIAL_NODES + k] = RadialGain(channel[k], largest, cfg->gain_scale & 0xFF);
            outputs[c][k] = static_cast<uint16_t>(gains[c * MLSC_RADIAL_NODES + k]);
        }
    }
    return 0;
}
