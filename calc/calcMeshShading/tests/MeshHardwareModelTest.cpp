// The mesh shading block's model: exact at the nodes, close to a float bilinear reference
// everywhere, and safe on frames larger than their mesh.

#include "mlsc_calib.h"

#include "SeededRandom.h"

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Builds a real calibrated mesh and checks the shading correction against arithmetic worked out in
// the tests. Mesh takes its interval widths from a calibration run in its constructor; a test then
// sets scale, bayer and black levels and overwrites the gain planes, and Correct passes the frame,
// the table and a fresh Config() to the correction. Fields set after construction reach the
// correction through Config() and Gain, but leave the widths and node positions as they were. The
// expected values come from integer formulas at the nodes or from ReferenceGain between them.
// Later tests drive the block model directly and cover the refused inputs.
struct Mesh {
    int width;
    int height;
    uint32_t chip = 0;
    uint32_t scale = 0;
    uint32_t bayer = 0;
    uint32_t rawBit = 12;
    uint16_t black[4] = {0, 0, 0, 0};
    mlsc_calib_table table = {};
    int nodes = 33;
    std::vector<int> x; // node positions in cells
    std::vector<int> y;

    Mesh(int w, int h, uint32_t chipType) : width(w), height(h), chip(chipType)
    {
        // Chips 3 and 5 use 17 x 17 nodes, so 289 entries of each gain plane count there, against
        // 33 x 33 = 1089 otherwise. This must be known before the positions below are built.
        nodes = (chip == 3 || chip == 5) ? 17 : 33;
        // Interval widths of the frame, as the calibration makes them.
        mlsc_calib_cfg cfg = Config();
        std::vector<uint16_t> flat(static_cast<size_t>(w) * h, 1000);
        // Googletest allows one stdout capture at a time, so a Mesh must not be constructed
        // between a test's own CaptureStdout and GetCapturedStdout.
        testing::internal::CaptureStdout();
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
        // cannot be used in a constructor. After a failure the test goes on with whatever widths
        // the table holds.
        EXPECT_EQ(mpi_isp_mlsc_calibration(flat.data(), &cfg, &table), 0);
        testing::internal::GetCapturedStdout();
        const int half = (nodes - 1) / 2;
        x.assign(nodes, 0);
        y.assign(nodes, 0);
        for (int k = 1; k < nodes; ++k) {
            // The table holds the widths of one half, from the edge to the centre, and the other
            // half mirrors them. With 33 nodes, k = 16 and k = 17 both take width 15 on either
            // side of the centre node, and k = 32 takes width 0 again. Positions are running sums,
            // so node k - 1 must be set first.
            x[k] = x[k - 1] + table.x_grid_width[k <= half ? k - 1 : nodes - 1 - k];
            y[k] = y[k - 1] + table.y_grid_width[k <= half ? k - 1 : nodes - 1 - k];
        }
    }

    // Rebuilt from the current fields at each call, so a test must change scale, bayer or black
    // before it asks for a configuration; a copy taken earlier does not follow.
    mlsc_calib_cfg Config() const
    {
        mlsc_calib_cfg cfg = {};
        cfg.chip_type = chip;
        cfg.bayer = bayer;
        cfg.raw_bit = rawBit;
        cfg.img_width = static_cast<uint16_t>(width);
        cfg.img_height = static_cast<uint16_t>(height);
        cfg.mesh_scale = scale;
        for (int c = 0; c < 4; ++c)
            cfg.black_level[c] = black[c];
        return cfg;
    }

    uint16_t *Plane(int c) { return c == 0 ? table.r_gain : c == 1 ? table.gr_gain : c == 2 ? table.gb_gain : table.b_gain; }

    // Scales 0 to 3 store the whole gain and scales 4 to 7 the part above 1.0. At scale 1 code 256
    // is gain 1.0; at scale 6 code 256 is gain 2.0 and code 0 is gain 1.0.
    double Gain(uint16_t code) const
    {
        return scale <= 3 ? code / double(1 << (9 - scale)) : 1.0 + code / double(1 << (14 - scale));
    }

    // Float bilinear reference: the gain at cell (cx, cy) between its interval's nodes.
    double ReferenceGain(int c, int cx, int cy)
    {
        int i = 0;
        // Stops at the last interval at the latest, so node i + 1 exists. A cell lying on a node
        // moves on to the interval that starts there, which makes its weight s zero and its gain
        // that of the node.
        while (i + 2 < nodes && cx >= x[i + 1])
            ++i;
        int j = 0;
        while (j + 2 < nodes && cy >= y[j + 1])
            ++j;
        const double s = double(cx - x[i]) / (x[i + 1] - x[i]);
        const double t = double(cy - y[j]) / (y[j + 1] - y[j]);
        const uint16_t *p = Plane(c);
        auto g = [&](int row, int col) { return Gain(p[row * nodes + col]); };
        const double top = g(j, i) * (1 - s) + g(j, i + 1) * s;
        const double bottom = g(j + 1, i) * (1 - s) + g(j + 1, i + 1) * s;
        return top * (1 - t) + bottom * t;
    }

    // A smooth bowl from `low` at the centre to `high` at the corners, with +-8 codes of
    // node-to-node noise, as calibrated tables are.
    void SmoothGains(uint64_t seed, int low, int high)
    {
        synthcap::SeededRandom rng(seed);
        const double centre = (nodes - 1) / 2.0;
        for (int c = 0; c < 4; ++c) {
            for (int i = 0; i < nodes; ++i) {
                for (int j = 0; j < nodes; ++j) {
                    // Squared distance from the centre node scaled to 0 at the centre, 0.5 at the
                    // middle of an edge and 1 at the corners.
                    const double rho2 = ((i - centre) * (i - centre) + (j - centre) * (j - centre)) / (2 * centre * centre);
                    // The noise can take up to 8 codes off low, so low has to leave room for it:
                    // converting a double of -1 or less to an unsigned type is undefined. The
                    // smallest low used here is 20.
                    Plane(c)[i * nodes + j] = static_cast<uint16_t>(low + (high - low) * rho2 + 16 * (rng.Uniform() - 0.5));
                }
            }
        }
    }

    // Neighbouring nodes are unrelated, so a wrong node index shows at once. The whole 1089-entry
    // plane is filled whatever the node count, and a 17-node mesh reads the first 289 as its rows
    // of 17.
    void RandomGains(uint64_t seed, int low, int high)
    {
        synthcap::SeededRandom rng(seed);
        for (int c = 0; c < 4; ++c)
            for (int n = 0; n < 1089; ++n)
                Plane(c)[n] = static_cast<uint16_t>(low + (high - low) * rng.Uniform());
    }
};

std::vector<uint16_t> RandomFrame(int width, int height, uint64_t seed, int low, int high)
{
    synthcap::SeededRandom rng(seed);
    std::vector<uint16_t> frame(static_cast<size_t>(width) * height);
    for (uint16_t &v : frame)
        v = static_cast<uint16_t>(low + (high - low) * rng.Uniform());
    return frame;
}

std::vector<uint16_t> Correct(const Mesh &mesh, const std::vector<uint16_t> &frame)
{
    // 0xBEEF is 48879, far above the 4095 of 12 bits, so a sample the correction leaves unwritten
    // stands out in the comparisons.
    std::vector<uint16_t> out(frame.size(), 0xBEEF);
    const mlsc_calib_cfg cfg = mesh.Config();
    EXPECT_EQ(mpi_isp_mlsc_correction(frame.data(), out.data(), &cfg, &mesh.table), 0);
    return out;
}

// Numbers the four places of a 2 x 2 cell 0 to 3, column in bit 0 and row in bit 1, and XORs the
// pattern in. With bayer 2 the top left sample is 2 ^ 0 = 2, the gb plane, and the one below it is
// 2 ^ 2 = 0, the r plane. A bayer of 0 to 3 keeps the result a valid plane index.
int ChannelAt(uint32_t bayer, int px, int py)
{
    return static_cast<int>(bayer) ^ (((py & 1) << 1) | (px & 1));
}

TEST(MeshModel, UnityGainsGiveTheInputClampedToTheBitDepth)
{
    for (uint32_t scale : {0u, 4u, 5u, 7u}) {
        Mesh mesh(320, 240, 0);
        mesh.scale = scale;
        mesh.black[0] = 64;
        mesh.black[3] = 80;
        for (int c = 0; c < 4; ++c)
            for (int n = 0; n < 1089; ++n)
                mesh.Plane(c)[n] = scale == 0 ? 512 : 0;
        // The range runs below the black levels of 64 and 80 and above 4095, so the test covers
        // samples that go negative after the black level is taken off as well as the clamp.
        const std::vector<uint16_t> frame = RandomFrame(320, 240, 3, 0, 5000);
        const std::vector<uint16_t> out = Correct(mesh, frame);
        for (size_t i = 0; i < frame.size(); ++i)
            ASSERT_EQ(out[i], std::min<int>(frame[i], 4095)) << scale << " at " << i;
    }
}

TEST(MeshModel, CellsAtNodesGetTheirNodeGainExactly)
{
    for (uint32_t chip : {0u, 3u}) {
        for (uint32_t bayer = 0; bayer < 4; ++bayer) {
            Mesh mesh(640, 480, chip);
            mesh.bayer = bayer;
            mesh.scale = 1;
            mesh.black[0] = 100;
            mesh.black[1] = 110;
            mesh.black[2] = 120;
            mesh.black[3] = 130;
            mesh.RandomGains(11 + bayer, 200, 1023);
            const std::vector<uint16_t> frame = RandomFrame(640, 480, 5 + bayer, 150, 2000);
            const std::vector<uint16_t> out = Correct(mesh, frame);
            // The last row and column of nodes are left out: they close the last intervals, and no
            // interval starts there.
            for (int i = 0; i + 1 < mesh.nodes; ++i) {
                for (int j = 0; j + 1 < mesh.nodes; ++j) {
                    for (int p = 0; p < 4; ++p) {
                        const int px = 2 * mesh.x[j] + (p & 1);
                        const int py = 2 * mesh.y[i] + (p >> 1);
                        const int c = ChannelAt(bayer, px, py);
                        // Samples start at 150 and the highest black level is 130, so v stays
                        // positive and the correction term is negative just for codes below 256.
                        // 64 bits are needed: 1870 x 767 x 4096 is about 5.9e9. With v = 100 and
                        // code 200 the term is -5600 / 256 = -21.875, cut to -21, where a right
                        // shift would give -22.
                        const int64_t v = frame[py * 640 + px] - mesh.black[c];
                        const int64_t code = mesh.Plane(c)[i * mesh.nodes + j];
                        // (p - b) x code / 256 + b, the fraction cut toward zero.
                        const int64_t expected = v + v * (code - 256) * 4096 / (4096 * 256) + mesh.black[c];
                        ASSERT_EQ(out[py * 640 + px], std::clamp<int64_t>(expected, 0, 4095))
                            << "chip " << chip << " bayer " << bayer << " node " << i << "," << j;
                    }
                }
            }
        }
    }
}

// The fixed-point weights and truncations keep the applied gain within 2 gain codes of a
// float bilinear interpolation of the node gains (plus the output's own rounding).
TEST(MeshModel, AgreesWithAFloatBilinearReference)
{
    for (uint32_t scale : {1u, 6u}) {
        Mesh mesh(800, 600, scale == 1 ? 0u : 5u);
        mesh.scale = scale;
        mesh.bayer = 2;
        mesh.black[0] = mesh.black[1] = mesh.black[2] = mesh.black[3] = 64;
        // The upper code is bounded by the frame: at scale 6, code 808 with noise is a gain of
        // about 4.16, and 936 x 4.16 + 64 is about 3954. A clipped sample would say nothing about
        // the interpolation, which is why expected is asserted to stay within 4095.
        mesh.SmoothGains(21 + scale, scale <= 3 ? 280 : 20, 800);
        // Entries a 17-node mesh does not use must not matter.
        if (mesh.nodes == 17)
            for (int n = 289; n < 1089; ++n)
                mesh.table.r_gain[n] = mesh.table.b_gain[n] = 1023;
        const std::vector<uint16_t> frame = RandomFrame(800, 600, 9, 64, 1000);
        const std::vector<uint16_t> out = Correct(mesh, frame);
        // The gain step of one code, 1/256 at both scales tested.
        const double code = 1.0 / (scale <= 3 ? (1 << (9 - scale)) : (1 << (14 - scale)));
        double worst = 0.0;
        for (int py = 0; py < 600; ++py) {
            for (int px = 0; px < 800; ++px) {
                const int c = ChannelAt(mesh.bayer, px, py);
                const double g = mesh.ReferenceGain(c, px / 2, py / 2);
                const double v = frame[py * 800 + px] - 64;
                const double expected = v * g + 64;
                ASSERT_LE(expected, 4095.0);
                // Turns the output error into gain codes after allowing 1 DN for rounding. At v =
                // 512 one code moves the output by 2 DN, so an error of 3 DN counts as (3 - 1) / 2
                // = 1 code. The floor of 1e-9 avoids dividing by zero at v = 0.
                const double error = (std::fabs(out[py * 800 + px] - expected) - 1.0) / std::max(v * code, 1e-9);
                worst = std::max(worst, error);
            }
        }
        EXPECT_LE(worst, 2.0) << "scale " << scale;
    }
}

TEST(MeshModel, InPlaceEqualsASeparateBuffer)
{
    Mesh mesh(640, 480, 0);
    mesh.scale = 5;
    mesh.black[1] = 90;
    mesh.RandomGains(31, 0, 1023);
    std::vector<uint16_t> frame = RandomFrame(640, 480, 13, 0, 4095);
    // Has to run before the in-place call, which overwrites the frame it reads.
    const std::vector<uint16_t> separate = Correct(mesh, frame);
    const mlsc_calib_cfg cfg = mesh.Config();
    ASSERT_EQ(mpi_isp_mlsc_correction(frame.data(), frame.data(), &cfg, &mesh.table), 0);
    EXPECT_EQ(frame, separate);
}

TEST(MeshModel, GainsOfOneAndNearlyTwo)
{
    Mesh mesh(320, 240, 0);
    mesh.black[0] = mesh.black[1] = mesh.black[2] = mesh.black[3] = 200;
    for (int c = 0; c < 4; ++c)
        for (int n = 0; n < 1089; ++n)
            mesh.Plane(c)[n] = 1023;
    std::vector<uint16_t> frame(320 * 240, 1200);
    frame[0] = 150; // below black
    std::vector<uint16_t> out = Correct(mesh, frame);
    // 1000 x 511 / 512 is 998.05, cut to 998, so the result is 2198.
    EXPECT_EQ(out[1], 200 + 1000 + 1000 * 511 / 512);
    // The gain also applies to the negative difference: 50 below black grows by 49 (49.9 cut
    // toward zero), giving 101.
    EXPECT_EQ(out[0], 200 - 50 - 50 * 511 / 512);
    for (int c = 0; c < 4; ++c)
        for (int n = 0; n < 1089; ++n)
            mesh.Plane(c)[n] = 512;
    out = Correct(mesh, frame);
    EXPECT_EQ(out[0], 150); // a sample below black stays at gain 1.0
}

// Steps made for 320 x 240 on a 400 x 300 frame: the cells past the mesh keep the last
// interval and get the far nodes' gains.
TEST(MeshModel, FramesLargerThanTheirMeshKeepTheLastZone)
{
    Mesh small(320, 240, 0);
    small.scale = 1;
    small.RandomGains(41, 256, 1023);
    lsc_hw_cfg hw = {};
    hw.grid_rows = hw.grid_cols = 33;
    hw.stride = 400;
    // The size is the destination's, so the table's planes must be at least as long as those of
    // the registers.
    memcpy(hw.r_gain, small.table.r_gain, sizeof(hw.r_gain));
    memcpy(hw.gr_gain, small.table.gr_gain, sizeof(hw.gr_gain));
    memcpy(hw.gb_gain, small.table.gb_gain, sizeof(hw.gb_gain));
    memcpy(hw.b_gain, small.table.b_gain, sizeof(hw.b_gain));
    for (int k = 0; k < 16; ++k) {
        hw.x_step[k] = small.table.x_grid_width[k];
        // 4095 / step rounded to nearest in integers: a step of 10 gives 410 for 409.5. A step of
        // 1 gives 4095 and one of 4096 gives 1, the ends of the accepted range; a step of 0 would
        // divide by zero here.
        hw.x_inv[k] = ((4095 * 1024) / hw.x_step[k] + 512) >> 10;
        hw.y_step[k] = small.table.y_grid_width[k];
        hw.y_inv[k] = ((4095 * 1024) / hw.y_step[k] + 512) >> 10;
    }
    hw.blc_sub_enable = hw.blc_add_enable = 1;
    hw.raw_bit = 12;
    hw.mesh_scale = 1;
    hw.gain_unit = 4096;
    const std::vector<uint16_t> frame(400 * 300, 1000);
    std::vector<uint16_t> out(frame.size(), 0);
    zxisp_lsc_hw(frame.data(), out.data(), 200, 150, &hw);
    // Cell (199, 149): R at (398, 298) with RGGB.
    const int64_t code = small.table.r_gain[32 * 33 + 32];
    // Equality with the corner node's own gain shows that the weights stop at the far node instead
    // of extrapolating beyond it.
    EXPECT_EQ(out[298 * 400 + 398], std::min<int64_t>(1000 + 1000 * (code - 256) / 256, 4095));
    // Nothing happens without a frame or rows.
    std::vector<uint16_t> untouched(frame.size(), 7);
    zxisp_lsc_hw(frame.data(), untouched.data(), 200, 0, &hw);
    zxisp_lsc_hw(nullptr, untouched.data(), 200, 150, &hw);
    EXPECT_EQ(untouched, std::vector<uint16_t>(frame.size(), 7));
    // Registers the model cannot walk the frame with are named, and nothing is written.
    struct Case {
        std::function<void(lsc_hw_cfg &)> change;
        uint32_t cols;
        const char *message;
    };
    // Each case breaks one thing in a set of registers that works, so the message can be tied to
    // it. A cell is two samples wide, so 200 columns need a stride of 400 and 201 need 402.
    const Case cases[] = {
        {[](lsc_hw_cfg &r) { r.stride = 399; }, 200, "invalid stride 399: below the 400 samples of cell_cols 200"},
        {[](lsc_hw_cfg &r) { r.stride = 0; }, 200, "invalid stride 0"},
        {[](lsc_hw_cfg &) {}, 201, "invalid stride 400: below the 402 samples of cell_cols 201"},
        {[](lsc_hw_cfg &r) { r.grid_cols = 34; }, 200, "invalid grid_rows/grid_cols 33 x 34"},
        {[](lsc_hw_cfg &r) { r.raw_bit = 17; }, 200, "invalid raw_bit 17"},
        {[](lsc_hw_cfg &r) { r.mesh_scale = 8; }, 200, "invalid mesh_scale 8"},
        {[](lsc_hw_cfg &) {}, 0, "no cells: cell_cols 0 x cell_rows 150"},
        {[](lsc_hw_cfg &r) { r.bayer = 4; }, 200, "invalid bayer 4: 0..3"},
        {[](lsc_hw_cfg &r) { r.blc_sub_enable = 2; }, 200, "invalid blc_sub_enable/blc_add_enable 2/1: 0 or 1"},
        {[](lsc_hw_cfg &r) { r.blc_add_enable = -1; }, 200, "invalid blc_sub_enable/blc_add_enable 1/-1: 0 or 1"},
        {[](lsc_hw_cfg &r) { r.black_level[2] = 4096; }, 200, "invalid black_level[2] 4096: 0..4095 of raw_bit 12"},
        {[](lsc_hw_cfg &r) { r.black_level[0] = -1; }, 200, "invalid black_level[0] -1: 0..4095 of raw_bit 12"},
        {[](lsc_hw_cfg &r) { r.x_step[15] = 0; }, 200, "invalid x_step[15] 0: 1..4096"},
        {[](lsc_hw_cfg &r) { r.y_step[0] = 4097; }, 200, "invalid y_step[0] 4097: 1..4096"},
        {[](lsc_hw_cfg &r) { r.x_inv[2] = 4096; }, 200, "invalid x_inv[2] 4096: 1..4095"},
        {[](lsc_hw_cfg &r) { r.y_inv[7] = -5; }, 200, "invalid y_inv[7] -5: 1..4095"},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case, so that one change does not carry over into the next.
        lsc_hw_cfg bad = hw;
        c.change(bad);
        testing::internal::CaptureStdout();
        zxisp_lsc_hw(frame.data(), untouched.data(), c.cols, 150, &bad);
        const std::string text = testing::internal::GetCapturedStdout();
        EXPECT_NE(text.find(c.message), std::string::npos) << c.message << ": " << text;
        // The buffer is shared by the cases and never refilled, so a write in one case also fails
        // those after it.
        EXPECT_EQ(untouched, std::vector<uint16_t>(frame.size(), 7)) << c.message;
    }
}

// The correction walks the table's mesh as the block does: interval widths of no cell or beyond
// the 4096 of the widest frame and black levels above the bit depth are refused naming the field,
// nothing written; the values at their limits, and any 16-bit gain, are taken.
TEST(MeshModel, RefusesTablesTheBlockCannotWalk)
{
    const Mesh mesh(320, 240, 0);
    const std::vector<uint16_t> frame(320 * 240, 100);
    struct Case {
        std::function<void(mlsc_calib_table &, mlsc_calib_cfg &)> change;
        const char *message; // nullptr: taken
    };
    // Refused values sit next to their limits, and the taken ones are on them: at 8 bits a black
    // level of 256 is refused and 255 taken.
    const Case cases[] = {
        {[](mlsc_calib_table &t, mlsc_calib_cfg &) { t.x_grid_width[3] = 0; }, "invalid x_grid_width[3] 0: 1..4096 cells"},
        {[](mlsc_calib_table &t, mlsc_calib_cfg &) { t.y_grid_width[15] = 4097; }, "invalid y_grid_width[15] 4097"},
        {[](mlsc_calib_table &, mlsc_calib_cfg &c) { c.raw_bit = 8; c.black_level[3] = 256; },
         "invalid black_level[3] 256: above the 255 of raw_bit 8"},
        {[](mlsc_calib_table &t, mlsc_calib_cfg &) { t.x_grid_width[0] = 4096; }, nullptr},
        {[](mlsc_calib_table &t, mlsc_calib_cfg &) { t.y_grid_width[15] = 1; }, nullptr},
        {[](mlsc_calib_table &t, mlsc_calib_cfg &) { t.gb_gain[33 * 33 - 1] = 0xFFFF; }, nullptr},
        {[](mlsc_calib_table &, mlsc_calib_cfg &c) { c.raw_bit = 8; c.black_level[3] = 255; }, nullptr},
    };
    for (const Case &c : cases) {
        mlsc_calib_table table = mesh.table;
        mlsc_calib_cfg cfg = mesh.Config();
        c.change(table, cfg);
        std::vector<uint16_t> out(frame.size(), 7);
        testing::internal::CaptureStdout();
        const int status = mpi_isp_mlsc_correction(frame.data(), out.data(), &cfg, &table);
        const std::string text = testing::internal::GetCapturedStdout();
        // The taken cases must leave before the search below, since std::string::find must not be
        // given a null pointer.
        if (c.message == nullptr) {
            EXPECT_EQ(status, 0) << text;
            EXPECT_NE(out, std::vector<uint16_t>(frame.size(), 7));
            continue;
        }
        EXPECT_EQ(status, -1) << c.message;
        EXPECT_NE(text.find(c.message), std::string::npos) << c.message << ": " << text;
        EXPECT_EQ(out, std::vector<uint16_t>(frame.size(), 7)) << c.message;
    }
}

TEST(MeshModel, RefusesMissingArgumentsAndBadConfigurations)
{
    Mesh mesh(320, 240, 0);
    std::vector<uint16_t> frame(320 * 240, 100);
    std::vector<uint16_t> out(frame.size(), 7);
    mlsc_calib_cfg cfg = mesh.Config();
    // One capture spans the three calls, so the text searched below holds the output of them all.
    testing::internal::CaptureStdout();
    EXPECT_EQ(mpi_isp_mlsc_correction(nullptr, out.data(), &cfg, &mesh.table), -1);
    EXPECT_EQ(mpi_isp_mlsc_correction(frame.data(), out.data(), &cfg, nullptr), -1);
    // Changed last, so that the two calls above have a valid configuration and the null pointer is
    // what gets them refused.
    cfg.raw_bit = 13;
    EXPECT_EQ(mpi_isp_mlsc_correction(frame.data(), out.data(), &cfg, &mesh.table), -1);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("mpi_isp_mlsc_correction: LINE: "), std::string::npos);
    EXPECT_NE(text.find(" data_in/data_out is null pointer!\n"), std::string::npos);
    EXPECT_NE(text.find("invalid value of raw_bit\n"), std::string::npos);
    EXPECT_EQ(out, std::vector<uint16_t>(frame.size(), 7));
}

} // namespace
