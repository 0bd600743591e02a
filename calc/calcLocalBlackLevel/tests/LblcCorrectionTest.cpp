// The correction block's model: dither, interpolated black level, correction and the entry
// point over the frames of a file.

#include "LblcTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using lblctest::Config;

// The struct starts zeroed, so shift, the ROI switch, bayer and the meshes are 0 until a test sets
// them. Strength 256 is a gain of one: the difference is multiplied by it and divided by 256.
std::unique_ptr<local_blc_hw_cfg> HwConfig(int bits)
{
    auto cfg = std::make_unique<local_blc_hw_cfg>();
    cfg->enable = 1;
    cfg->dither_enable = 1;
    cfg->bit_width = uint16_t(bits);
    cfg->strength = 256;
    cfg->grid_num_x = cfg->grid_num_y = LBLC_GRID;
    return cfg;
}

TEST(LblcDither, SequenceRestartsEveryFrameAndScalesWithTheBitDepth)
{
    // The dither on zero input is the output itself. The same list must come back for the second
    // frame, so the generator's state may not survive a call.
    const std::vector<uint32_t> expected = {15, 1, 3, 5, 15, 1, 3, 5, 15, 1, 3, 5, 15, 1, 3, 4, 13, 7};
    const int n = int(expected.size());
    std::vector<uint32_t> zeros(n, 0), out(n);
    auto cfg = HwConfig(12);
    for (int frame = 0; frame < 2; ++frame) {
        isp_dither(zeros.data(), out.data(), n, 1, cfg.get());
        EXPECT_EQ(out, expected);
    }
    // The dither lives in the bits below one code of the sensor's depth, on a 16-bit scale. The
    // first value 15 at 12 bits becomes 15 x 16 = 240 at 8 bits, 15 / 4 = 3 at 14 bits and 15 / 16
    // = 0 at 16 bits, where no bits are left below a code.
    cfg->bit_width = 8;
    isp_dither(zeros.data(), out.data(), n, 1, cfg.get());
    EXPECT_EQ(out[0], 15u * 16);
    cfg->bit_width = 14;
    isp_dither(zeros.data(), out.data(), n, 1, cfg.get());
    EXPECT_EQ(out[0], 3u);
    cfg->bit_width = 16;
    isp_dither(zeros.data(), out.data(), n, 1, cfg.get());
    EXPECT_EQ(std::count(out.begin(), out.end(), 0u), n);
    // Never above 65535.
    std::vector<uint32_t> full(n, 65535);
    cfg->bit_width = 8;
    isp_dither(full.data(), out.data(), n, 1, cfg.get());
    EXPECT_EQ(std::count(out.begin(), out.end(), 65535u), n);
}

// An ROI reaching past 2^32 (its far edges in 32 bits would wrap) holds every sample from its
// start on; one reaching to 2^32 - 1 likewise.
TEST(LblcDither, AnRoiToTheEndOfItsRangeHoldsTheSamplesPastItsStart)
{
    // The first eight dither values (15, 1, 3, 5, 15, 1, 3, 5) are all nonzero, so on zero input a
    // nonzero output marks exactly the samples inside the ROI.
    const int n = 8;
    std::vector<uint32_t> zeros(n, 0), out(n);
    auto cfg = HwConfig(12);
    cfg->roi_enable = 1;
    // With the start at 4, the first width ends at 2^32 + 3, which 32 bits would turn into 3 and
    // so into an empty ROI. The second ends at 2^32 - 1, the largest edge that still fits.
    for (const uint32_t width : {0xFFFFFFFFu, 0xFFFFFFFFu - 4}) {
        cfg->roi = {4, 0, width, 0xFFFFFFFFu};
        isp_dither(zeros.data(), out.data(), n, 1, cfg.get());
        for (int x = 0; x < n; ++x)
            EXPECT_EQ(out[size_t(x)] != 0, x >= 4) << width << " " << x;
    }
}

TEST(LblcModel, RowBlackLevelWalksTheMirroredSteps)
{
    auto cfg = HwConfig(12);
    lblc::calc_hw_grid_step(60, cfg->step_x, cfg->inv_step_x); // width 120
    // calc_hw_grid_step gives the 16 steps of the left half only. The horizontal walk needs all
    // 32, so the right half is filled as its mirror; step_y keeps its 16, since the vertical walk
    // mirrors them itself.
    for (int i = 0; i < 16; ++i) {
        cfg->step_x[31 - i] = cfg->step_x[i];
        cfg->inv_step_x[31 - i] = cfg->inv_step_x[i];
    }
    lblc::calc_hw_grid_step(44, cfg->step_y, cfg->inv_step_y); // height 88
    // Each mesh row holds 100 times its row number, so the value read back tells which node row
    // the walk reached.
    for (int i = 0; i < LBLC_GRID; ++i)
        for (int j = 0; j < LBLC_GRID; ++j)
            cfg->lut[0][i * LBLC_GRID + j] = uint16_t(100 * i);
    std::vector<uint16_t> row0(120), row1(120), last(120);
    get_line_blc(0, 120, row0.data(), 0, 0, cfg.get());
    get_line_blc(1, 120, row1.data(), 0, 0, cfg.get());
    get_line_blc(87, 120, last.data(), 0, 0, cfg.get());
    EXPECT_EQ(row0, row1); // both in plane row 0
    EXPECT_EQ(row0[0], 0);
    EXPECT_EQ(last[0], 3100); // plane row 43 is the last row of the 32nd cell, one step above node 32
}

TEST(LblcModel, CorrectionMovesEachSampleByTheScaledDifference)
{
    const int w = 120, h = 88;
    // The strength of 200 makes the result fractional, which pins the rounding: rounding down
    // would give -79 instead of -78.
    isp_lblc_calibration_cfg cfg = Config("", w, h, 16, 1); // 16 bits: no dither
    auto table = lblctest::FlatTable(600, 500);
    table->lblc_attr.strength = 200;
    std::vector<uint32_t> in(w * h, 1000), out(w * h);
    // 50 - 78 is below zero and must stop at 0 rather than wrap.
    in[5] = 50;
    ASSERT_EQ(isp_local_blc_correction(in.data(), out.data(), &cfg, table.get()), 0);
    EXPECT_EQ(out[0], 1000u - 78); // (500 - 600) x 200 / 256 = -78.1, toward zero
    EXPECT_EQ(out[5], 0u);
    // The offset above the mesh raises the samples: 65500 + 1000 must stop at 65535.
    table = lblctest::FlatTable(0, 1000);
    in.assign(w * h, 65500);
    ASSERT_EQ(isp_local_blc_correction(in.data(), out.data(), &cfg, table.get()), 0);
    EXPECT_EQ(out[0], 65535u);

    local_blc_hw_cfg hw{};
    hw.strength = 256;
    EXPECT_EQ(local_blc_processing(1000, 500, 600, &hw, true), 900);
    // With the last argument false the sample passes uncorrected, cut to its low 16 bits: 70000
    // becomes 4464.
    EXPECT_EQ(local_blc_processing(70000, 500, 600, &hw, false), 70000 & 0xFFFF);
}

TEST(LblcModel, OutsideTheRoiNothingIsCorrectedOrDitheredButTheDitherRunsOn)
{
    const int w = 120, h = 88;
    isp_lblc_calibration_cfg cfg = Config("", w, h, 12, 1);
    cfg.roi_enable = 1;
    // The ROI is x, y, width, height with exclusive far edges: columns 20 to 79 and rows 10 to 39.
    cfg.roi = {20, 10, 60, 30};
    auto table = lblctest::FlatTable(600, 500);
    std::vector<uint32_t> in(w * h, 16000), out(w * h);
    ASSERT_EQ(isp_local_blc_correction(in.data(), out.data(), &cfg, table.get()), 0);
    // The test runs its own generator beside the model's, from the same start: all fifteen state
    // words at 1 and a first value of 15. It steps once per sample of the whole frame, so the
    // first ROI sample takes the value at index 10 x 120 + 20 = 1220; a model that stepped only
    // inside the ROI would differ there.
    uint16_t state[15];
    std::fill(std::begin(state), std::end(state), uint16_t(1));
    uint32_t dither = 15;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= 20 && x < 80 && y >= 10 && y < 40;
            ASSERT_EQ(out[y * w + x], inside ? 16000u - 100 + dither : 16000u) << x << ", " << y;
            dither = random_data(state);
        }
    }
}

TEST(LblcEntry, NeutralTablesLeaveEveryFittingSampleAndTheLastFrameIsKept)
{
    lblctest::Folder folder;
    const int w = 120, h = 88;
    std::mt19937 random(3);
    for (int bits : {8, 10, 12, 14, 16}) {
        std::vector<std::vector<uint16_t>> frames(3, std::vector<uint16_t>(w * h));
        // The modulus keeps every sample within the depth, so none can be clipped on its way
        // through the model.
        for (auto &frame : frames)
            for (uint16_t &v : frame)
                v = uint16_t(random() % (1u << bits));
        const std::string path = folder.File("frames" + std::to_string(bits) + ".raw");
        ASSERT_TRUE(lblctest::WriteFrames(path, frames));
        isp_lblc_calibration_cfg cfg = Config(path, w, h, bits, 3);
        std::vector<uint16_t> out(w * h);
        // A mesh so far from its offset would change the samples visibly, so an output equal to
        // the input shows that the enable flag is obeyed.
        auto off = lblctest::FlatTable(9000, 100);
        off->lblc_attr.enable = 0;
        ASSERT_EQ(mpi_isp_lblc_correction(&cfg, off.get(), out.data()), 0) << g_debug_info;
        EXPECT_EQ(out, frames[2]) << bits << " bits, correction off";
        // Mesh and offset are equal, so the difference is 0 and only the dither remains. It stays
        // below one code (at most 15 of 16 at 12 bits), so the samples come back exact at their
        // own depth.
        auto flat = lblctest::FlatTable(4321, 4321);
        ASSERT_EQ(mpi_isp_lblc_correction(&cfg, flat.get(), out.data()), 0) << g_debug_info;
        EXPECT_EQ(out, frames[2]) << bits << " bits, flat meshes";
    }
}

} // namespace

TEST(LblcModel, AFrameTheModelCannotIndexIsRefusedUntouched)
{
    const int w = 120, h = 88;
    auto table = lblctest::FlatTable(600, 500);
    const std::vector<uint32_t> in(w * h, 1000);
    // Just outside 0 to 3 on both sides, then both ends of int. The lowest is written as a
    // difference because its magnitude does not fit an int literal.
    for (int bayer : {4, -1, 2147483647, -2147483647 - 1}) {
        isp_lblc_calibration_cfg cfg = Config("", w, h, 12, 1);
        cfg.bayer = bayer;
        // The fill of 7 is a marker: the input is 1000, so both a corrected and a copied sample
        // would show.
        std::vector<uint32_t> out(w * h, 7);
        EXPECT_EQ(isp_local_blc_correction(in.data(), out.data(), &cfg, table.get()), -1) << bayer;
        EXPECT_NE(std::string(g_debug_info).find("invalid value of bayer"), std::string::npos) << g_debug_info;
        EXPECT_EQ(out, std::vector<uint32_t>(w * h, 7)) << bayer;
        // The model is also entered directly, past the entry's check, and must refuse the bayer
        // value by itself. It returns no status here, so the untouched output is the evidence.
        auto hw = HwConfig(12);
        hw->enable = 1;
        hw->bayer = bayer;
        isp_local_blc_hw(in.data(), out.data(), w, h, hw.get());
        EXPECT_EQ(out, std::vector<uint32_t>(w * h, 7)) << bayer;
    }
    isp_lblc_calibration_cfg outside = Config("", w, h, 12, 1);
    outside.roi_enable = 1;
    // 100 + 60 = 160 lies past the width of 120.
    outside.roi = {100, 10, 60, 30};
    std::vector<uint32_t> out(w * h, 7);
    EXPECT_EQ(isp_local_blc_correction(in.data(), out.data(), &outside, table.get()), -1);
    // A mean far below the level: the difference is taken without overflow.
    local_blc_hw_cfg hw{};
    hw.strength = 256;
    // The difference here is -2147483648 - 600, which does not fit 32 bits; the result must still
    // stop at 0, and at 65535 for the opposite sign.
    EXPECT_EQ(local_blc_processing(1000, -2147483647 - 1, 600, &hw, true), 0);
    EXPECT_EQ(local_blc_processing(1000, 2147483647, 0, &hw, true), 65535);
    // The largest shift and strength: the scaled difference does not overflow either.
    hw.shift = 31;
    // A difference near 2^31, a shift of 31 and a strength near 2^16 multiply to about 2^78, more
    // than 64 bits hold. Even a difference of 1 gives about 5 x 10^11 after the division by 256,
    // so it ends at 65535.
    hw.strength = 65535;
    EXPECT_EQ(local_blc_processing(1000, -2147483647 - 1, 65535, &hw, true), 0);
    EXPECT_EQ(local_blc_processing(1000, 2147483647, 0, &hw, true), 65535);
    EXPECT_EQ(local_blc_processing(1000, 601, 600, &hw, true), 65535);
    hw.shift = 3;
    hw.strength = 512;
    // The shift multiplies by 2^3 = 8 and the strength by 512 / 256 = 2, so the sample drops by
    // 1600 to 1400.
    EXPECT_EQ(local_blc_processing(3000, 500, 600, &hw, true), 3000 - 100 * 8 * 2);
}

// The vertical walk mirrors its steps about the grid's middle: an even node count down (an odd count of
// cells) has no mirrored step for its last cell and is refused, the line left as it was; odd counts
// from 3 up are walked.
TEST(LblcModel, ARowBlackLevelNeedsAnOddNodeCountDown)
{
    // Besides the even counts, 1 has no cell at all and 35 is more than the 33 nodes the mesh
    // holds.
    for (const uint16_t nodes : {2, 4, 32, 1, 35}) {
        auto cfg = HwConfig(12);
        cfg->grid_num_y = nodes;
        std::vector<uint16_t> line(16, 7);
        get_line_blc(10, 16, line.data(), 0, 1, cfg.get());
        EXPECT_EQ(line, std::vector<uint16_t>(16, 7)) << nodes;
    }
    for (const uint16_t nodes : {3, 17, 33}) {
        auto cfg = HwConfig(12);
        cfg->grid_num_y = nodes;
        // Steps of 4 with inverse 4096 / 4 = 1024. With 3 nodes there are two cells of 4 plane
        // rows; image row 10 is plane row 5, in the second cell, whose step is the mirror of the
        // first.
        std::fill(cfg->step_x, cfg->step_x + 32, uint16_t(4));
        std::fill(cfg->step_y, cfg->step_y + 16, uint16_t(4));
        std::fill(cfg->inv_step_x, cfg->inv_step_x + 32, uint16_t(1024));
        std::fill(cfg->inv_step_y, cfg->inv_step_y + 16, uint16_t(1024));
        // All four channels' meshes are filled with one value, so interpolation gives 500 wherever
        // the walk lands and the check rests on the walk being taken.
        std::fill(&cfg->lut[0][0], &cfg->lut[0][0] + 4 * LBLC_NODES, uint16_t(500));
        std::vector<uint16_t> line(16, 7);
        get_line_blc(10, 16, line.data(), 0, 1, cfg.get());
        EXPECT_EQ(line, std::vector<uint16_t>(16, 500)) << nodes;
    }
}
