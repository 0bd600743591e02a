/*
 * Pins down how calc_grid_step divides half a frame side into the steps between grid nodes. Steps
 * runs it for sizes it must accept, and the first two tests compare the result with worked tables
 * and with the required total. The last test calls it directly, because there the return value is
 * what counts.
 */
#include "calc_grid_step.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

std::vector<int16_t> Steps(int32_t length, uint16_t nodes)
{
    // The fill of -7 is no valid step, so an entry left unwritten shows up in the comparisons and
    // the sum.
    std::vector<int16_t> out(nodes, -7);
    EXPECT_EQ(calcgrid::calc_grid_step(length, nodes, out.data()), 0);
    return out;
}

TEST(GridStep, SharesEachHalfEvenlyAndMirrorsIt)
{
    struct Case {
        int32_t length;
        uint16_t nodes;
        std::vector<int16_t> half; // steps 1..(nodes - 1) / 2
    };
    // For 1080 and 33 nodes, 16 steps share 1080 / 4 = 270: 16 * 16 = 256 leaves 14, so two steps
    // stay at 16 and the 14 nearer the centre get 17.
    const std::vector<Case> cases = {
        {1920, 33, std::vector<int16_t>(16, 30)},
        {1080, 33, {16, 16, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17}},
        {120, 33, {1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {88, 33, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}},
        {480, 33, {7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8}},
        {1080, 17, {33, 33, 34, 34, 34, 34, 34, 34}},
        {1280, 17, std::vector<int16_t>(8, 40)},
    };
    for (const Case &c : cases) {
        const std::vector<int16_t> steps = Steps(c.length, c.nodes);
        const int half = (c.nodes - 1) / 2;
        EXPECT_EQ(steps[0], 0) << c.length;
        for (int m = 1; m <= half; ++m) {
            EXPECT_EQ(steps[m], c.half[m - 1]) << c.length << "/" << c.nodes << " step " << m;
            EXPECT_EQ(steps[c.nodes - m], steps[m]) << c.length << "/" << c.nodes << " step " << m;
        }
        EXPECT_EQ(std::accumulate(steps.begin(), steps.end(), 0), c.length / 2) << c.length;
    }
}

TEST(GridStep, StepsOfEveryFrameSideAddUpToHalfTheSide)
{
    // Multiples of 4 keep length / 4 whole, so two mirrored halves can add up to length / 2
    // exactly.
    for (int32_t length = 88; length <= 8192; length += 4) {
        for (uint16_t nodes : {17, 33}) {
            const std::vector<int16_t> steps = Steps(length, nodes);
            EXPECT_EQ(std::accumulate(steps.begin(), steps.end(), 0), length / 2) << length << "/" << nodes;
        }
    }
}

TEST(GridStep, RefusesWhatItCannotSplit)
{
    // 65 entries match the largest node count accepted below.
    int16_t out[65];
    EXPECT_EQ(calcgrid::calc_grid_step(1920, 33, nullptr), -1);
    EXPECT_EQ(calcgrid::calc_grid_step(-4, 33, out), -1);
    EXPECT_EQ(calcgrid::calc_grid_step(1920, 32, out), -1);
    EXPECT_EQ(calcgrid::calc_grid_step(1920, 1, out), -1);
    EXPECT_EQ(calcgrid::calc_grid_step(1920, 67, out), -1);
    EXPECT_EQ(calcgrid::calc_grid_step(1 << 30, 3, out), -1);
    EXPECT_EQ(calcgrid::calc_grid_step(16385, 33, out), -1);
    EXPECT_EQ(calcgrid::calc_grid_step(16384, 33, out), 0);
    EXPECT_EQ(calcgrid::calc_grid_step(1920, 65, out), 0);
}

} // namespace
