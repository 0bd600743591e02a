// The mesh grid of the calibration, the sampling maps and the model's own grid steps.

#include "LblcTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the expected 33 entries from the runs of one half: a leading 0 for node 0, the 16 steps,
// then the same steps reversed. The run counts must add up to 16.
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
    // One half is 8 x 62 + 8 x 63 = 1000, so both halves cover the 2000 columns of a channel
    // plane; likewise 2 x (2 x 46 + 14 x 47) = 1500 rows.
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
    // The four channels share one plane, so any mesh shows the sampling positions; the Gb mesh is
    // read below.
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
            // Node 0 samples position 0 and every later node the step sum less 1: with steps of 62
            // node 1 is at 61 and node 2 at 123. The last is then at 2000 - 1 = 1999, inside the
            // plane.
            EXPECT_EQ(at, j == 0 ? 0 : expected - 1) << "node " << j;
        }
        EXPECT_EQ(pass == 0 ? mesh[32] : mesh[32 * LBLC_GRID], pass == 0 ? 1999 : 1499);
    }
}

// Steps that place a node off the channel plane (a step of no sample, or more than the side) are
// refused with the table untouched; the grid that ends on the last sample is taken.
TEST(LblcGrid, StepsOffThePlaneAreRefused)
{
    const int w = 120, h = 88;
    isp_lblc_calibration_cfg cfg = lblctest::Config("", w, h, 12, 1);
    std::vector<int32_t> plane(size_t(w / 2) * (h / 2), 1000);
    lblc_proc proc{};
    for (int32_t *&p : proc.ch_plane)
        p = plane.data();
    // Case 0 is the unchanged grid and must be accepted, which shows that the refusals come from
    // the changed step alone.
    for (int change = 0; change < 4; ++change) {
        isp_lblc_grid_step grid;
        ASSERT_TRUE(lblc::BuildGrid(w, h, grid));
        // Node 1 would sit at 0 - 1 = -1.
        if (change == 1)
            grid.step_x[1] = 0;
        // The steps would add up to 45, placing the last node at row 44 of rows 0 to 43.
        if (change == 2)
            grid.step_y[32] += 1;
        // Node 7 would fall back from position 9 to 6. That is still on the plane, so checking
        // positions alone would miss it; the step itself must be at least one sample.
        if (change == 3)
            grid.step_x[7] = -3;
        auto table = lblctest::Table();
        // The marker 77 differs from the plane's 1000, so a write before the refusal would show.
        table->lblc_lut.mesh_blc_r[0] = 77;
        g_debug_info[0] = '\0';
        resample_image(&cfg, &proc, &grid, table.get());
        if (change == 0) {
            EXPECT_EQ(table->lblc_lut.mesh_blc_r[0], 1000);
            EXPECT_EQ(table->lblc_lut.mesh_blc_b[LBLC_NODES - 1], 1000);
            continue;
        }
        EXPECT_EQ(table->lblc_lut.mesh_blc_r[0], 77) << change;
        EXPECT_NE(std::string(g_debug_info).find("step_x/step_y place a node off the 60 x 44 channel plane"),
                  std::string::npos)
            << g_debug_info;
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
            // The calibration grid keeps a 0 at index 0 for node 0, while the model starts with
            // the first real step, hence k + 1.
            ASSERT_EQ(steps[k], grid.step_x[k + 1]) << "side " << side << " step " << k;
            // The inverse is 4096 / step rounded to the nearest integer, worked in integers with
            // ten extra bits: for 62, 4194304 / 62 = 67650, plus 512, over 1024 gives 66.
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
