// The mesh grid of the calibration, the sampling maps and the model's own grid steps.

#include "LblcTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::vector<int16_t> Steps(std::initializer_list<std::pair<int, int16_t>> runs)
{
    std::vector<int16_t> half;
    for (const auto &[count, value] : runs)
        half.insert(half.end(), count, value);
    std::vector<int16_t> all = {0};
    all.insert(all.end(), half.begin(), half.end());
    all.insert(all.end(), half.rbegin(), half.rend());
    return all;
}

std::vector<int16_t> Of(const int16_t *steps)
{
    return std::vector<int16_t>(steps, steps + LBLC_GRID);
}

TEST(LblcGrid, StepsOfTheLargeAndTheSmallestFrame)
{
    isp_lblc_grid_step grid;
    ASSERT_TRUE(lblc::BuildGrid(4000, 3000, grid));
    EXPECT_EQ(grid.grid_num_x, 33);
    EXPECT_EQ(Of(grid.step_x), Steps({{8, 62}, {8, 63}}));
    EXPECT_EQ(Of(grid.step_y), Steps({{2, 46}, {14, 47}}));
    ASSERT_TRUE(lblc::BuildGrid(120, 88, grid));
    EXPECT_EQ(Of(grid.step_x), Steps({{2, 1}, {14, 2}}));
    EXPECT_EQ(Of(grid.step_y), Steps({{10, 1}, {6, 2}}));
}

TEST(LblcGrid, SamplingMapsEndAtTheLastColumnAndRow)
{
    // A plane holding its column index (then its row index) shows where the nodes sample.
    const int w = 4000, h = 3000, pw = w / 2, ph = h / 2;
    isp_lblc_calibration_cfg cfg = lblctest::Config("", w, h, 12, 1);
    isp_lblc_grid_step grid;
    ASSERT_TRUE(lblc::BuildGrid(w, h, grid));
    std::vector<int32_t> plane(size_t(pw) * ph);
    lblc_proc proc{};
    for (int32_t *&p : proc.ch_plane)
        p = plane.data();
    auto table = lblctest::Table();
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < ph; ++r)
            for (int c = 0; c < pw; ++c)
                plane[size_t(r) * pw + c] = pass == 0 ? c : r;
        resample_image(&cfg, &proc, &grid, table.get());
        const uint16_t *mesh = table->lblc_lut.mesh_blc_gb;
        int expected = 0;
        for (int j = 0; j < LBLC_GRID; ++j) {
            if (j > 0)
                expected += (pass == 0 ? grid.step_x : grid.step_y)[j];
            const int at = pass == 0 ? mesh[5 * LBLC_GRID + j] : mesh[j * LBLC_GRID + 5];
            EXPECT_EQ(at, j == 0 ? 0 : expected - 1) << "node " << j;
        }
        EXPECT_EQ(pass == 0 ? mesh[32] : mesh[32 * LBLC_GRID], pass == 0 ? 1999 : 1499);
    }
}

TEST(LblcGrid, ModelStepsEqualTheCalibrationGridForEverySide)
{
    for (int side = 88; side <= 8192; side += 4) {
        isp_lblc_grid_step grid;
        ASSERT_TRUE(lblc::BuildGrid(side, side, grid));
        uint16_t steps[16], inverse[16];
        lblc::calc_hw_grid_step(uint16_t(side / 2), steps, inverse);
        for (int k = 0; k < 16; ++k) {
            ASSERT_EQ(steps[k], grid.step_x[k + 1]) << "side " << side << " step " << k;
            ASSERT_EQ(inverse[k], (4194304 / steps[k] + 512) / 1024);
        }
    }
    uint16_t steps[16], inverse[16];
    lblc::calc_hw_grid_step(2000, steps, inverse);
    EXPECT_EQ(steps[0], 62);
    EXPECT_EQ(inverse[0], 66);
    EXPECT_EQ(steps[15], 63);
    EXPECT_EQ(inverse[15], 65);
    lblc::calc_hw_grid_step(44, steps, inverse); // a height of 88
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(steps[k], k < 10 ? 1 : 2);
        EXPECT_EQ(inverse[k], k < 10 ? 4096 : 2048);
    }
}

} // namespace
