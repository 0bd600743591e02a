/*
 * Rounds an even share of half a side to whole steps, repairs the rounding error so that they add
 * up to the target exactly, and mirrors them around the middle.
 */
#include "calc_grid_step.h"

namespace calcgrid {

int calc_grid_step(int32_t length, uint16_t nodes, int16_t *out)
{
    if (out == nullptr || length < 0 || length > kLongestSide || nodes < 3 || nodes > kMaxGridNodes || (nodes & 1) == 0)
        return -1;
    const int half = (nodes - 1) / 2;
    const int32_t target = (length / 2) / 2;
    if (target / half >= INT16_MAX)
        return -1;

    int16_t steps[kMaxGridNodes / 2] = {};
    const float share = static_cast<float>(static_cast<int64_t>(target) * 1024) / static_cast<float>(half);
    int32_t sum = 0;
    for (int k = 0; k < half; ++k) {
        // Length 1000 with 17 nodes: target 250, share 31.25, eight steps of 31 make 248, so the
        // two innermost become 32.
        steps[k] = static_cast<int16_t>((share + 512.0f) * (1.0f / 1024.0f));
        sum += steps[k];
    }
    // The rounded shares differ from the target by at most half a unit each.
    for (int k = 0; sum > target && k < half; ++k, --sum)
        --steps[k];
    for (int k = half - 1; sum < target && k >= 0; --k, ++sum)
        ++steps[k];

    out[0] = 0;
    for (int m = 1; m <= half; ++m) {
        out[m] = steps[m - 1];
        out[nodes - m] = steps[m - 1];
    }
    return 0;
}

} // namespace calcgrid
