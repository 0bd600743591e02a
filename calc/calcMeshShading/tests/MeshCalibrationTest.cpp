// Mesh shading calibration on flat fields rendered with known fall-offs.

#include "mlsc_calib.h"

#include "MeshTestConfig.h"
#include "ShadingScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using shadingtest::FlatScene;

namespace {

// Builds the plain configuration the tests start from: 12 bit samples and fisheye off. The black
// levels are optional; without them every channel keeps level 0 and whole sample values count as
// signal.
mlsc_calib_cfg Config(int width, int height, int bayer, uint32_t meshScale, uint32_t chipType = 0,
                      const uint16_t black[4] = nullptr)
{
    // Zeroing the whole record first matters, because fish_eye_flag then stays 0 and the library
    // ignores the circle fields. A test that wants the fisheye path has to set the flag itself.
    mlsc_calib_cfg cfg = {};
    cfg.chip_type = chipType;
    cfg.bayer = static_cast<uint32_t>(bayer);
    cfg.raw_bit = 12;
    cfg.img_width = static_cast<uint16_t>(width);
    cfg.img_height = static_cast<uint16_t>(height);
    cfg.mesh_scale = meshScale;
    // The null test sits in the loop condition, so a call without black levels skips the loop
    // altogether and the zeros from the initialiser stand.
    for (int c = 0; c < 4 && black != nullptr; ++c)
        cfg.black_level[c] = black[c];
    return cfg;
}

// Takes size, Bayer order and black levels from the scene, so the configuration agrees with the
// frame it renders. The cast cuts a fractional black level down to a whole number.
mlsc_calib_cfg Config(const FlatScene &scene, uint32_t meshScale, uint32_t chipType = 0)
{
    uint16_t black[4];
    for (int c = 0; c < 4; ++c)
        black[c] = static_cast<uint16_t>(scene.channel[c].black);
    return Config(scene.width, scene.height, scene.bayer, meshScale, chipType, black);
}

// A fisheye configuration of a width and height: RGGB, mesh scale 0, the circle centred.
mlsc_calib_cfg FisheyeConfig(int width, int height, uint16_t radius)
{
    mlsc_calib_cfg cfg = Config(width, height, 0, 0);
    cfg.fish_eye_flag = 1;
    cfg.center_x = static_cast<uint16_t>(width / 2);
    cfg.center_y = static_cast<uint16_t>(height / 2);
    cfg.radius = radius;
    return cfg;
}

// Per channel its own centre, depth and black level; the corners fall to about 50 %.
FlatScene ShadedField(int width, int height, int bayer)
{
    // The channels differ in centre, depth and black level so that gains computed for one channel
    // and applied to another show up as uneven blocks.
    FlatScene scene;
    scene.width = width;
    scene.height = height;
    scene.bayer = bayer;
    scene.seed = 7 + bayer;
    const double fallOffs[4] = {-0.46, -0.42, -0.44, -0.4};
    const double blacks[4] = {200, 210, 205, 190};
    for (int c = 0; c < 4; ++c) {
        scene.channel[c].fallOff = fallOffs[c];
        scene.channel[c].black = blacks[c];
        // The factor c - 1.5 runs through -1.5, -0.5, 0.5 and 1.5, spreading the four centres
        // evenly about the middle. At 1280 x 960 channel 0 is centred at (616, 495) and channel 3
        // at (664, 465).
        scene.channel[c].centreX = width / 2.0 + 16 * (c - 1.5);
        scene.channel[c].centreY = height / 2.0 - 10 * (c - 1.5);
    }
    return scene;
}

std::vector<uint16_t> FlatFrame(int width, int height, uint16_t value)
{
    // The width is widened to size_t before the multiplication, so the sample count is not
    // computed in int.
    return std::vector<uint16_t>(static_cast<size_t>(width) * height, value);
}

using meshtest::RadialConfig;

// What one calibration run leaves behind: the table, the printed text and the status. The table
// starts zeroed, so tests that must prove a table is untouched fill their own with a pattern
// instead of using this one.
struct Calibrated {
    mlsc_calib_table table = {};
    std::string out;
    int result = 0;
};

Calibrated Calibrate(const std::vector<uint16_t> &frame, const mlsc_calib_cfg &cfg)
{
    Calibrated c;
    // The library prints its warnings and errors to stdout. GoogleTest allows a single stdout
    // capture at a time, so a test must not have one open when it calls this helper, and each
    // capture has to be ended before the next begins.
    testing::internal::CaptureStdout();
    c.result = mpi_isp_mlsc_calibration(frame.data(), &cfg, &c.table);
    c.out = testing::internal::GetCapturedStdout();
    return c;
}

// The parameters are the Bayer order and the mesh scale, in that order.
class MeshFlatteningTest : public ::testing::TestWithParam<std::tuple<int, uint32_t>>
{
};

TEST_P(MeshFlatteningTest, CorrectedBlocksMatchTheCentre)
{
    // Calibrates on a shaded frame, corrects that same frame with the resulting table, then
    // compares each block's mean with the mean of the centre block of its channel. The ratio makes
    // the check independent of the absolute level of a channel.
    const auto [bayer, meshScale] = GetParam();
    const FlatScene scene = ShadedField(1280, 960, bayer);
    const synthcap::Capture capture = scene.Render();
    const std::vector<uint16_t> &frame = capture.frames[0];
    const mlsc_calib_cfg cfg = Config(scene, meshScale);
    Calibrated cal = Calibrate(frame, cfg);
    ASSERT_EQ(cal.result, 0) << cal.out;
    // A warning would mean that the largest gain does not fit the chosen scale, and the flatness
    // measured below would then suffer from the scale and not from the calibration.
    EXPECT_EQ(cal.out.find("WARNING"), std::string::npos) << cal.out;
    EXPECT_EQ(cal.table.mesh_scale, meshScale);

    std::vector<uint16_t> corrected(frame.size());
    // The correction gets the same configuration as the calibration, since a stored gain only has
    // a meaning together with its mesh scale, and the black levels have to agree as well.
    ASSERT_EQ(mpi_isp_mlsc_correction(frame.data(), corrected.data(), &cfg, &cal.table), 0);

    // Blocks are counted in cells of 2 x 2 pixels, each holding one sample of every channel. A
    // frame of 1280 x 960 pixels has 640 x 480 cells.
    const int cellCols = scene.width / 2;
    const int cellRows = scene.height / 2;
    // Interval widths are in cells too: 1280 pixels give 640 / 32 = 20 cells per interval across,
    // 960 give 480 / 32 = 15 down. The first one is the width of the outermost ring of the mesh.
    const int ringX = cal.table.x_grid_width[0];
    const int ringY = cal.table.y_grid_width[0];
    const int block = 32;
    for (int c = 0; c < 4; ++c) {
        const int cx = cellCols / 2 - block / 2;
        const int cy = cellRows / 2 - block / 2;
        const double centre = shadingtest::BlockMean(corrected, capture.truth, c, cx, cy, cx + block, cy + block);
        // Blocks of 32 cells tile the 640 x 480 cells exactly, 20 across and 15 down, so no strip
        // at the right or bottom edge goes unchecked.
        for (int y0 = 0; y0 + block <= cellRows; y0 += block) {
            for (int x0 = 0; x0 + block <= cellCols; x0 += block) {
                // A block that touches the outermost mesh interval gets the wider tolerance of 2.5
                // %, the others 1 %. With a ring of 20 x 15 cells this is the outer row or column
                // of blocks: x0 = 0 is below 20, and x0 = 608 ends at 640, beyond 620.
                const bool inRing = x0 < ringX || y0 < ringY || x0 + block > cellCols - ringX ||
                                    y0 + block > cellRows - ringY;
                const double mean = shadingtest::BlockMean(corrected, capture.truth, c, x0, y0, x0 + block, y0 + block);
                EXPECT_NEAR(mean / centre, 1.0, inRing ? 0.025 : 0.01)
                    << "channel " << c << " block at cell " << x0 << "," << y0;
            }
        }
    }
}

// The scales cover both ways of storing gains: scale 1 stores unity as 256, scales 5 and 6 store
// it as 0. See FlatFramesStoreUnityInEveryScale.
INSTANTIATE_TEST_SUITE_P(EachBayerOrder, MeshFlatteningTest,
                         ::testing::Values(std::make_tuple(0, 1u), std::make_tuple(1, 5u), std::make_tuple(2, 1u),
                                           std::make_tuple(3, 6u)));

TEST(MeshGrid, IntervalWidthsShareEachHalfOfTheFrame)
{
    struct Case {
        int width;
        int height;
        uint32_t chip;
        std::vector<uint16_t> x;
        std::vector<uint16_t> y;
    };
    // The widths of one half add up to a quarter of the frame size in pixels, which is half of its
    // cells. For height 1080 that is 270 cells: 2 x 16 + 14 x 17 = 270 over 16 intervals, and 2 x
    // 33 + 6 x 34 = 270 over 8. The narrower intervals come first, at the frame's edge.
    const std::vector<Case> cases = {
        {1920, 1080, 0, std::vector<uint16_t>(16, 30), {16, 16, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17}},
        {120, 88, 1, {1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}},
        {1920, 1080, 3, std::vector<uint16_t>(8, 60), {33, 33, 34, 34, 34, 34, 34, 34}},
    };
    for (const Case &c : cases) {
        const std::vector<uint16_t> frame = FlatFrame(c.width, c.height, 1000);
        mlsc_calib_table table;
        // The pattern makes unwritten entries recognisable; the copy taken next is what they are
        // compared with.
        memset(&table, 0xCD, sizeof(table));
        const mlsc_calib_table before = table;
        const mlsc_calib_cfg cfg = Config(c.width, c.height, 0, 0, c.chip);
        ASSERT_EQ(mpi_isp_mlsc_calibration(frame.data(), &cfg, &table), 0);
        // The loop runs over 16 entries even for the chip with 8 intervals per half. Its entries 8
        // to 15 must still hold the pattern.
        for (size_t k = 0; k < 16; ++k) {
            EXPECT_EQ(table.x_grid_width[k], k < c.x.size() ? c.x[k] : before.x_grid_width[k]) << c.width << " " << k;
            EXPECT_EQ(table.y_grid_width[k], k < c.y.size() ? c.y[k] : before.y_grid_width[k]) << c.height << " " << k;
        }
        // 17-node chips fill 289 gains per plane and leave the rest as it was.
        const size_t nodes = c.x.size() == 8 ? 289 : 1089;
        // The frame is flat, so every gain written is unity, which is 512 at mesh scale 0. Entries
        // past the node count are compared with the pattern.
        for (size_t i = 0; i < 1089; ++i) {
            if (i < nodes)
                EXPECT_EQ(table.r_gain[i], 512) << i;
            else
                EXPECT_EQ(table.b_gain[i], before.b_gain[i]) << i;
        }
        // Chip kinds 0, 1 and 3 have no radial gains, so that part of the table must keep its
        // pattern.
        EXPECT_EQ(memcmp(table.bnr_r_gain, before.bnr_r_gain, sizeof(table.bnr_r_gain) * 4), 0);
    }
}

TEST(MeshGains, FlatFramesStoreUnityInEveryScale)
{
    const std::vector<uint16_t> frame = FlatFrame(320, 240, 1100);
    // Each sample is 1100 - 100 = 1000 above black in every channel, so the gain is exactly 1 at
    // every node and only the way it is stored varies with the scale.
    const uint16_t black[4] = {100, 100, 100, 100};
    for (uint32_t scale = 0; scale < 8; ++scale) {
        Calibrated cal = Calibrate(frame, Config(320, 240, 0, scale, 0, black));
        ASSERT_EQ(cal.result, 0);
        EXPECT_EQ(cal.out, "");
        // Scales 0 to 3 store unity as a power of two that halves with each step: 512, 256, 128,
        // 64. Scales 4 to 7 store it as 0, so a stored zero there is a valid gain and not an empty
        // entry.
        const uint16_t unity = scale <= 3 ? static_cast<uint16_t>(1 << (9 - scale)) : 0;
        for (int i = 0; i < 1089; ++i) {
            ASSERT_EQ(cal.table.r_gain[i], unity) << scale;
            ASSERT_EQ(cal.table.gr_gain[i], unity) << scale;
            ASSERT_EQ(cal.table.gb_gain[i], unity) << scale;
            ASSERT_EQ(cal.table.b_gain[i], unity) << scale;
        }
    }
}

// A frame flat at 2000 except a dark patch that only the top-left node's window sees:
// the largest gain is 2000 over the patch level.
std::vector<uint16_t> PatchFrame(int patchLevel)
{
    // The patch fills exactly the window of node (0, 0), pixels (0, 0) to (19, 19), so the level
    // of that node is the patch level. A window reaching further also holds samples of 2000.
    // Changing the frame or patch size breaks this match.
    std::vector<uint16_t> frame(320 * 240, 2000);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            frame[y * 320 + x] = static_cast<uint16_t>(patchLevel);
    return frame;
}

TEST(MeshGains, WarnsWhenTheLargestGainExceedsTheScale)
{
    struct Case {
        uint32_t scale;
        int patch;
        const char *expected; // after "WARNING:\nmax gain = <gain>\n"; null: no warning
    };
    // With no black level the gain is 2000 / patch: 571 gives about 3.5, 400 gives 5, 200 gives 10
    // and 100 gives 20. The advice depends on the current scale too: from scale 4, a gain of 2.5
    // leads to 5, while a gain of 10 leads over to scale 3. At 20 the advice is 3 from either end
    // of the range.
    const std::vector<Case> cases = {
        {0, 571, "please set mesh scale to 1\n"},
        {5, 800, nullptr},
        {0, 400, "please set mesh scale to 2\n"},
        {2, 200, "please set mesh scale to 3\n"},
        {4, 200, "please set mesh scale to 3\n"},
        {4, 800, "please set mesh scale to 5\n"},
        {5, 500, "please set mesh scale to 6\n"},
        {6, 300, "please set mesh scale to 7\n"},
        {0, 100, "max gain is too large, please set meshscale to 3 to reduce loss\n"},
        {7, 100, "max gain is too large, please set meshscale to 3 to reduce loss\n"},
    };
    for (const Case &c : cases) {
        const std::vector<uint16_t> frame = PatchFrame(c.patch);
        Calibrated cal = Calibrate(frame, Config(320, 240, 0, c.scale));
        // A gain beyond the scale is a warning only: the calibration still succeeds and the text
        // is the one sign of it.
        ASSERT_EQ(cal.result, 0);
        if (c.expected == nullptr) {
            EXPECT_EQ(cal.out, "") << c.scale << "/" << c.patch;
            continue;
        }
        char gain[64];
        // The division is done in float and printed with six decimals, as the expected text must
        // match character for character. For patch 571 it reads 3.502627.
        snprintf(gain, sizeof(gain), "%f", 2000.0f / static_cast<float>(c.patch));
        EXPECT_EQ(cal.out, std::string("WARNING:\nmax gain = ") + gain + "\n" + c.expected) << c.scale << "/" << c.patch;
    }
}

// A black region in a flat field (a covered half, a dark corner) has no gain that is right: refused,
// naming the channel and the first dark node, the table untouched. Strong but real vignetting, the
// corners at a tenth of the centre, still calibrates and flattens.
TEST(MeshGains, ABlackRegionIsNoFlatField)
{
    const uint16_t black[4] = {100, 100, 100, 100};
    std::vector<uint16_t> halfBlack = FlatFrame(320, 240, 2000);
    // Rows from 120 on are at the black level. The window of node (18, 0) covers rows 116 to 155,
    // so 4 of its 40 rows are still bright, yet the expected level is 0: a few bright samples do
    // not lift a window out of the dark.
    std::fill(halfBlack.begin() + 320 * 120, halfBlack.end(), 100);
    std::vector<uint16_t> darkCorner = PatchFrame(100);
    // WithoutLineNumbers leaves %d where the printed number stood, so the expected texts carry a
    // literal %d and survive edits to the library source.
    const std::string head = "lsc_generate_grid_info: LINE: %d no flat field in the R channel: ";
    // The brightest level 486400 is (2000 - 100) x 256, a level with 8 fractional bits. The
    // threshold of 1/64 is 7600, about 30 sample values above black.
    const std::string tail = " lies in a black region, its level 0 below 1/64 of the brightest 486400!\n"
                             "there are some errors in lsc_generate_grid_info()!\n";
    // The cases hold references to the two frames above, so both must stay alive and unchanged
    // until the loop has ended.
    const struct {
        const char *name;
        const std::vector<uint16_t> &frame;
        const char *node;
    } cases[] = {{"the lower half black", halfBlack, "node (18, 0) over pixels (0, 116) to (19, 155)"},
                 {"a black corner", darkCorner, "node (0, 0) over pixels (0, 0) to (19, 19)"}};
    for (const auto &c : cases) {
        mlsc_calib_table table;
        // The table and the reference copy are both filled by memset, padding bytes included,
        // which is what allows comparing the records as a whole with memcmp.
        memset(&table, 0x55, sizeof(table));
        const mlsc_calib_cfg cfg = Config(320, 240, 0, 3, 0, black);
        testing::internal::CaptureStdout();
        EXPECT_EQ(mpi_isp_mlsc_calibration(c.frame.data(), &cfg, &table), -1) << c.name;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(shadingtest::WithoutLineNumbers(out), head + c.node + tail) << c.name;
        mlsc_calib_table untouched;
        memset(&untouched, 0x55, sizeof(untouched));
        EXPECT_EQ(memcmp(&table, &untouched, sizeof(table)), 0) << c.name;
    }

    // The counterpart to the refusals: a tenth of the centre level is far above the limit of 1/64.
    // It needs a gain near 10, hence mesh scale 3, the scale the warning test sees advised for
    // that gain.
    FlatScene scene = ShadedField(1280, 960, 0);
    for (auto &channel : scene.channel)
        channel.fallOff = -0.9;
    const synthcap::Capture capture = scene.Render();
    const mlsc_calib_cfg cfg = Config(scene, 3);
    Calibrated cal = Calibrate(capture.frames[0], cfg);
    ASSERT_EQ(cal.result, 0) << cal.out;
    std::vector<uint16_t> corrected(capture.frames[0].size());
    ASSERT_EQ(mpi_isp_mlsc_correction(capture.frames[0].data(), corrected.data(), &cfg, &cal.table), 0);
    for (int c = 0; c < 4; ++c) {
        const double centre = shadingtest::BlockMean(corrected, capture.truth, c, 304, 224, 336, 256);
        // The corner block starts at cell (32, 32), inside the outermost interval of 20 x 15
        // cells, so the looser behaviour at the very edge stays out of the comparison.
        const double corner = shadingtest::BlockMean(corrected, capture.truth, c, 32, 32, 64, 64);
        EXPECT_NEAR(corner / centre, 1.0, 0.05) << "channel " << c;
    }
}

// Frames whose windows hold no usable signal fail, name the channel and the window, and leave
// the gains alone.
TEST(MeshGains, FramesWithoutUsableSignalAreRefused)
{
    const uint16_t black[4] = {100, 100, 100, 100};
    // Sets the pixels from (x0, y0) up to but not including (x1, y1). The frame size is fixed at
    // 320 x 240 and the bounds are not clipped, so callers have to stay within it.
    const auto withBlock = [](uint16_t level, int x0, int y0, int x1, int y1, uint16_t value) {
        std::vector<uint16_t> frame = FlatFrame(320, 240, level);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                frame[y * 320 + x] = value;
        return frame;
    };
    // R stays at 1000 and passes, so the message has to name Gr. This shows that each channel is
    // judged by itself and that a good one does not cover for a dark one.
    std::vector<uint16_t> greenRed = FlatFrame(320, 240, 1000);
    for (int y = 0; y < 240; y += 2)
        for (int x = 1; x < 320; x += 2)
            greenRed[y * 320 + x] = 100; // Gr of RGGB at its black level
    struct Case {
        const char *name;
        std::vector<uint16_t> frame;
        uint32_t chip;
        const char *expected;
    };
    // The first message comes from the gain step, the second from the calibration that called it.
    // Calling lsc_generate_grid_info directly prints only the first, as
    // GridInfoChecksItsConfiguration expects.
    const std::string tail = "\nthere are some errors in lsc_generate_grid_info()!\n";
    const std::string head = "lsc_generate_grid_info: LINE: %d no usable signal in the ";
    // Uniform frames make all windows equal, and the first node (0, 0) is the one reported. Values
    // under the black level count as black, and values above 4095 as white for 12 bit samples. The
    // clipped block spans exactly the window of node (16, 16), pixels (140, 100) to (179, 139),
    // the centre of the mesh.
    const std::vector<Case> cases = {
        {"at the black level", FlatFrame(320, 240, 100), 0,
         "R channel: its brightest window, node (0, 0) over pixels (0, 0) to (19, 19), is at the black level of raw_bit 12!"},
        {"below the black level", FlatFrame(320, 240, 40), 2,
         "R channel: its brightest window, node (0, 0) over pixels (0, 0) to (19, 19), is at the black level of raw_bit 12!"},
        {"saturated", FlatFrame(320, 240, 4095), 0,
         "R channel: its brightest window, node (0, 0) over pixels (0, 0) to (19, 19), is at the white level of raw_bit 12!"},
        {"samples above the bit depth", FlatFrame(320, 240, 65535), 5,
         "R channel: its brightest window, node (0, 0) over pixels (0, 0) to (19, 19), is at the white level of raw_bit 12!"},
        {"one channel dark", greenRed, 0,
         "Gr channel: its brightest window, node (0, 0) over pixels (0, 0) to (19, 19), is at the black level of raw_bit 12!"},
        {"a clipped centre", withBlock(2000, 140, 100, 180, 140, 4095), 0,
         "R channel: its brightest window, node (16, 16) over pixels (140, 100) to (179, 139), is at the white "
         "level of raw_bit 12!"},
    };
    for (const Case &c : cases) {
        mlsc_calib_table table;
        memset(&table, 0x55, sizeof(table));
        const mlsc_calib_cfg cfg = Config(320, 240, 0, 1, c.chip, black);
        testing::internal::CaptureStdout();
        EXPECT_EQ(mpi_isp_mlsc_calibration(c.frame.data(), &cfg, &table), -1) << c.name;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(shadingtest::WithoutLineNumbers(out), head + c.expected + tail) << c.name;
        // 0x5555 is the fill byte 0x55 read as a 16 bit gain. The loop reports a changed gain by
        // case name before the comparison of the whole record below.
        for (int i = 0; i < MLSC_MAX_NODES; ++i) {
            ASSERT_EQ(table.r_gain[i], 0x5555) << c.name;
            ASSERT_EQ(table.b_gain[i], 0x5555) << c.name;
        }
        EXPECT_EQ(table.bnr_r_gain[0], 0x5555) << c.name;
        // Nothing of the record is written, the interval widths included.
        mlsc_calib_table untouched;
        memset(&untouched, 0x55, sizeof(untouched));
        EXPECT_EQ(memcmp(&table, &untouched, sizeof(table)), 0) << c.name;
    }
}

// The exported gain step checks the configuration it is given: a bit depth the shifts cannot take
// is refused before any sample is read.
TEST(MeshGains, GridInfoChecksItsConfiguration)
{
    const std::vector<uint16_t> frame = FlatFrame(320, 240, 1000);
    mlsc_calib_cfg cfg = Config(320, 240, 0, 1);
    cfg.raw_bit = 24;
    lsc_grid_step_xy grid = {};
    // The steps are left at 0, which would itself be refused because the nodes coincide. Getting
    // the raw_bit message instead shows that the configuration is checked before the grid.
    grid.grid_num_x = grid.grid_num_y = 33;
    mlsc_calib_table table = {};
    testing::internal::CaptureStdout();
    EXPECT_EQ(lsc_generate_grid_info(frame.data(), &cfg, &grid, &table), -1);
    EXPECT_EQ(shadingtest::WithoutLineNumbers(testing::internal::GetCapturedStdout()),
              "isp_mlsc_check_cfg: LINE: %d invalid value of raw_bit\n");
}

// A caller's grid whose nodes leave the frame or fall together, or whose node count is not the
// chip's mesh, is refused before any window is read, and the table stays as it was.
TEST(MeshGains, GridInfoRefusesAGridOutsideTheFrame)
{
    const std::vector<uint16_t> frame = FlatFrame(320, 240, 1000);
    const mlsc_calib_cfg cfg = Config(320, 240, 0, 1);
    struct Case {
        uint16_t nodes;
        uint32_t step;
        const char *message;
    };
    // A frame of 320 pixels has 160 cells. Step 5 reaches 32 x 5 = 160 and just fits, so those
    // cases fail on the node count alone. With step 6, node 26 lies at 156 and node 27 at 162, the
    // first one outside.
    const Case cases[] = {{33, 0x7FFFFFFF, "invalid step_x: node 1 lies beyond the frame's 160 cells"},
                          {33, 6, "invalid step_x: node 27 lies beyond the frame's 160 cells"},
                          {0, 5, "invalid grid_num_x/grid_num_y 0 x 33: the mesh of chip_type 0 is 33 x 33"},
                          {34, 5, "invalid grid_num_x/grid_num_y 34 x 33: the mesh of chip_type 0 is 33 x 33"},
                          {17, 5, "invalid grid_num_x/grid_num_y 17 x 33: the mesh of chip_type 0 is 33 x 33"},
                          {33, 0, "invalid step_x: node 1 lies on the node before it"}};
    for (const Case &c : cases) {
        lsc_grid_step_xy grid = {};
        grid.grid_num_x = c.nodes;
        grid.grid_num_y = 33;
        // A step is the distance from the node before, so entry 0 has none and stays 0. The
        // vertical step of 3 reaches 96 of the 120 cells and is valid, which leaves the horizontal
        // values as the only cause of refusal.
        std::fill(grid.step_x + 1, grid.step_x + MLSC_MAX_GRID, c.step);
        std::fill(grid.step_y + 1, grid.step_y + MLSC_MAX_GRID, 3);
        mlsc_calib_table table;
        memset(&table, 0x55, sizeof(table));
        const mlsc_calib_table before = table;
        testing::internal::CaptureStdout();
        EXPECT_EQ(lsc_generate_grid_info(frame.data(), &cfg, &grid, &table), -1) << c.message;
        const std::string out = testing::internal::GetCapturedStdout();
        // Only the part that names the cause is searched for; the text around it is left open.
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(memcmp(&table, &before, sizeof(table)), 0) << c.message;
    }
}

// The radius search copies the frame by its configured size: a size beyond the library's is
// refused before the copy.
TEST(MeshFisheye, ChecksTheConfigurationBeforeCopying)
{
    std::vector<uint16_t> frame = FlatFrame(320, 240, 1000);
    mlsc_calib_cfg cfg = FisheyeConfig(320, 240, 200);
    cfg.mesh_scale = 1;
    // 65532 is a multiple of 4, so it fails the range rule and not the divisibility rule. A copy
    // of that width would read far past the 320 x 240 samples held here, which is why the check
    // has to come first.
    cfg.img_width = 65532;
    lsc_grid_step_xy grid = {};
    grid.grid_num_x = grid.grid_num_y = 33;
    mlsc_calib_table table = {};
    testing::internal::CaptureStdout();
    EXPECT_EQ(lsc_fisheye_calibration(frame.data(), &cfg, &grid, &table), -1);
    EXPECT_EQ(shadingtest::WithoutLineNumbers(testing::internal::GetCapturedStdout()),
              "isp_mlsc_check_cfg: LINE: %d invalid value of img_width\n");
    EXPECT_EQ(frame, FlatFrame(320, 240, 1000));
}

// The radial noise-reduction gains refuse a profile without usable signal in the same way.
TEST(MeshRadialGains, ProfilesWithoutUsableSignalAreRefused)
{
    rlsc_gain_cfg cfg = RadialConfig();
    // The subtraction has to be on for the level of 100 to count. Then 100 and 7 both leave no
    // signal and give the same message, while 4095 is the white level of 12 bits.
    cfg.blc_enable = 1;
    for (uint32_t &level : cfg.black_level)
        level = 100;
    const struct {
        uint16_t value;
        const char *level;
    } cases[] = {{100, "black"}, {7, "black"}, {4095, "white"}};
    for (const auto &c : cases) {
        const std::vector<uint16_t> frame = FlatFrame(320, 240, c.value);
        mlsc_calib_table table;
        memset(&table, 0x55, sizeof(table));
        testing::internal::CaptureStdout();
        EXPECT_EQ(rlsc_generate_gain_info(frame.data(), &cfg, &table), -1) << c.value;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(shadingtest::WithoutLineNumbers(out),
                  std::string("rlsc_generate_gain_info: LINE: %d no usable signal in the R channel: its brightest "
                              "radial window, node 0, is at the ") +
                      c.level +
                      " level (raw_bit 12, black_level 100, img_width 320 x img_height 240, center (160, 120), "
                      "win_size 20)!\n")
            << c.value;
        EXPECT_EQ(table.bnr_r_gain[0], 0x5555) << c.value;
    }
}

// The black level subtraction is on (1) or off (0): any other value is refused naming the field,
// the table left alone, and both settings are taken.
TEST(MeshRadialGains, BlackLevelSubtractionIsOnOrOff)
{
    const std::vector<uint16_t> frame = FlatFrame(320, 240, 1000);
    // Besides 2, the largest 32 bit value is tried. The message must show it as the unsigned
    // 4294967295, since that is what std::to_string gives for a uint32_t.
    for (const uint32_t enable : {0u, 1u, 2u, 0xFFFFFFFFu}) {
        rlsc_gain_cfg cfg = RadialConfig();
        cfg.blc_enable = enable;
        mlsc_calib_table table;
        memset(&table, 0x55, sizeof(table));
        testing::internal::CaptureStdout();
        const int status = rlsc_generate_gain_info(frame.data(), &cfg, &table);
        const std::string out = testing::internal::GetCapturedStdout();
        if (enable <= 1) {
            EXPECT_EQ(status, 0) << enable << out;
            continue;
        }
        EXPECT_EQ(status, -1) << enable;
        EXPECT_NE(out.find("invalid blc_enable " + std::to_string(enable) + ": 0 or 1"), std::string::npos) << out;
        EXPECT_EQ(table.bnr_r_gain[0], 0x5555) << enable;
    }
}

// Samples of noise over the whole range are no flat field: the mesh and the radial gains refuse
// them naming the channel and the spread, and leave the table alone.
TEST(MeshGains, FramesOfNoiseAreNoFlatField)
{
    const std::vector<uint16_t> noise = shadingtest::NoiseFrame(320, 240, 99);
    mlsc_calib_table table;
    memset(&table, 0x55, sizeof(table));
    // Chip kind 2 is one that also fills the radial gains, so the comparison of the whole table
    // covers both the mesh and the radial part.
    const mlsc_calib_cfg cfg = Config(320, 240, 0, 1, 2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(mpi_isp_mlsc_calibration(noise.data(), &cfg, &table), -1);
    std::string out = testing::internal::GetCapturedStdout();
    // Only the start of the message is checked, because the spread figures depend on the noise
    // samples.
    EXPECT_NE(out.find("no flat field in the R channel: the samples of its brightest window"), std::string::npos) << out;
    mlsc_calib_table untouched;
    memset(&untouched, 0x55, sizeof(untouched));
    EXPECT_EQ(memcmp(&table, &untouched, sizeof(table)), 0);

    const rlsc_gain_cfg radial = RadialConfig();
    testing::internal::CaptureStdout();
    // The same table is passed on without refilling it. That works because the comparison above
    // has just shown it still holds the pattern, though a failure there can bring one here too.
    EXPECT_EQ(rlsc_generate_gain_info(noise.data(), &radial, &table), -1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("no flat field in the R channel: the samples of its centre radial window spread by"),
              std::string::npos)
        << out;
    EXPECT_EQ(memcmp(&table, &untouched, sizeof(table)), 0);
}

TEST(MeshCheck, ReportsTheFirstFailedRule)
{
    struct Case {
        const char *name;
        std::function<void(mlsc_calib_cfg &)> change;
        const char *line; // null: passes
    };
    // Every case changes a valid 320 x 240 configuration. The sizes 116, 8196 and 84 are multiples
    // of 4, so only the range rule can refuse them, while 322 is in range but leaves a remainder
    // of 2. Bayer 4 with raw_bit 11 breaks two rules and shows that bayer is checked first. Black
    // level 4096 is one above the 12 bit maximum.
    const std::vector<Case> cases = {
        {"valid", [](mlsc_calib_cfg &) {}, nullptr},
        {"chip 6", [](mlsc_calib_cfg &c) { c.chip_type = 6; }, "isp_mlsc_check_cfg: LINE: %d invalid chip name!\n"},
        {"bayer and raw_bit", [](mlsc_calib_cfg &c) { c.bayer = 4; c.raw_bit = 11; },
         "isp_mlsc_check_cfg: LINE: %d invalid value of bayer\n"},
        {"raw_bit 11", [](mlsc_calib_cfg &c) { c.raw_bit = 11; }, "isp_mlsc_check_cfg: LINE: %d invalid value of raw_bit\n"},
        {"width 116", [](mlsc_calib_cfg &c) { c.img_width = 116; }, "isp_mlsc_check_cfg: LINE: %d invalid value of img_width\n"},
        {"width 8196", [](mlsc_calib_cfg &c) { c.img_width = 8196; },
         "isp_mlsc_check_cfg: LINE: %d invalid value of img_width\n"},
        {"height 84", [](mlsc_calib_cfg &c) { c.img_height = 84; },
         "isp_mlsc_check_cfg: LINE: %d invalid value of img_height\n"},
        {"width 322", [](mlsc_calib_cfg &c) { c.img_width = 322; },
         "isp_mlsc_check_cfg: LINE: %d img_width/img_height must be divided exactly by 4!\n"},
        {"scale 8", [](mlsc_calib_cfg &c) { c.mesh_scale = 8; }, "isp_mlsc_check_cfg: LINE: %d invalid value of mesh_scale\n"},
        {"black 4096", [](mlsc_calib_cfg &c) { c.black_level[2] = 4096; },
         "isp_mlsc_check_cfg: LINE: %d invalid value of black level\n"},
        {"fisheye 2", [](mlsc_calib_cfg &c) { c.fish_eye_flag = 2; },
         "isp_mlsc_check_cfg_fisheye: LINE: %d fish_eye_flag is illegal parameter\n"},
        {"fisheye chip 5", [](mlsc_calib_cfg &c) { c.fish_eye_flag = 1; c.chip_type = 5; },
         "isp_mlsc_check_cfg_fisheye: LINE:%d unsupported chip type for fisheye calibration!\n"},
        {"fisheye centre", [](mlsc_calib_cfg &c) { c.fish_eye_flag = 1; c.center_x = 119; c.center_y = 120; c.radius = 300; },
         "isp_mlsc_check_cfg_fisheye: LINE:%d invalid value of center_x/center_y\n"},
        {"fisheye row", [](mlsc_calib_cfg &c) { c.fish_eye_flag = 1; c.center_x = 160; c.center_y = 87; c.radius = 300; },
         "isp_mlsc_check_cfg_fisheye: LINE:%d invalid value of center_x/center_y\n"},
        {"fisheye radius", [](mlsc_calib_cfg &c) { c.fish_eye_flag = 1; c.center_x = 160; c.center_y = 120; c.radius = 119; },
         "isp_mlsc_check_cfg_fisheye: LINE:%d invalid value of radius\n"},
        {"normal mode ignores the circle", [](mlsc_calib_cfg &c) { c.center_x = 1; c.radius = 9000; }, nullptr},
    };
    const std::vector<uint16_t> valid = FlatFrame(320, 240, 1000);
    // These 32768 samples are fewer than the 76800 of a 320 x 240 frame. Refused configurations
    // must therefore return before any sample is read; a rule checked after the reading would run
    // past the end.
    const std::vector<uint16_t> frame(8192 * 4, 1000);
    for (const Case &c : cases) {
        mlsc_calib_cfg cfg = Config(320, 240, 0, 0);
        c.change(cfg);
        mlsc_calib_table table = {};
        testing::internal::CaptureStdout();
        // A frame of 320 x 240 samples is enough for every configuration that passes.
        const int result = c.line == nullptr ? mpi_isp_mlsc_calibration(valid.data(), &cfg, &table)
                                             : mpi_isp_mlsc_calibration(frame.data(), &cfg, &table);
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.line == nullptr) {
            EXPECT_EQ(result, 0) << c.name << ": " << out;
            continue;
        }
        EXPECT_EQ(result, -1) << c.name;
        int line = 0;
        const std::string format = c.line;
        // The two spellings "LINE: %d" and "LINE:%d" both occur, so the text up to the %d is taken
        // from each case. The number is then read from the output and put back into the expected
        // line, which makes the rest an exact match.
        const std::string head = format.substr(0, format.find("%d"));
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        ASSERT_EQ(out.rfind(head, 0), 0u) << c.name << ": " << out;
        ASSERT_EQ(sscanf(out.c_str() + head.size(), "%d", &line), 1) << c.name;
        char expected[256];
        snprintf(expected, sizeof(expected), c.line, line);
        EXPECT_EQ(out, expected) << c.name;
    }
}

TEST(MeshCheck, MissingArgumentsAreReportedInOrder)
{
    const std::vector<uint16_t> frame = FlatFrame(320, 240, 1000);
    mlsc_calib_cfg cfg = Config(320, 240, 0, 0);
    mlsc_calib_table table = {};
    testing::internal::CaptureStdout();
    EXPECT_EQ(mpi_isp_mlsc_calibration(nullptr, &cfg, &table), -1);
    EXPECT_EQ(mpi_isp_mlsc_calibration(frame.data(), nullptr, &table), -1);
    EXPECT_EQ(mpi_isp_mlsc_calibration(frame.data(), &cfg, nullptr), -1);
    // The configuration is valid here and the grid is null, so it is the grid pointer that
    // triggers the message.
    EXPECT_EQ(lsc_generate_grid_info(frame.data(), &cfg, nullptr, &table), -1);
    EXPECT_EQ(rlsc_generate_gain_info(frame.data(), nullptr, &table), -1);
    EXPECT_EQ(lsc_fisheye_calibration(nullptr, &cfg, nullptr, &table), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::vector<std::string> expected = {
        "mpi_isp_mlsc_calibration: LINE: ", " data_in is null pointer!\n",
        "isp_mlsc_check_cfg: LINE: ", " mlsc_cfg is null pointer!\n",
        "mpi_isp_mlsc_calibration: LINE: ", " mlsc_table is null pointer!\n",
        "lsc_generate_grid_info: LINE: ", " data/mlsc_cfg/lsc_grid_step_xy/mlsc_table is NULL pointer !\n",
        "input ptr null!\n", "input ptr null!\n"};
    // The search resumes after the previous piece, which enforces the order of the messages. It
    // also makes the two equal "input ptr null!" lines count as two, as the second cannot match
    // the first one again.
    size_t at = 0;
    for (const std::string &piece : expected) {
        const size_t found = out.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << " in " << out;
        at = found + piece.size();
    }
}

TEST(MeshRadialGains, ChipKindsTwoAndFourProfileTheFallOff)
{
    for (uint32_t chip : {2u, 4u}) {
        FlatScene scene = ShadedField(1280, 960, 1);
        for (auto &channel : scene.channel)
            channel.centreX = channel.centreY = -1.0; // the profile is taken about the frame centre
        const synthcap::Capture capture = scene.Render();
        Calibrated cal = Calibrate(capture.frames[0], Config(scene, 1, chip));
        ASSERT_EQ(cal.result, 0) << cal.out;
        // The order R, Gr, Gb, B must agree with the channel index used by GainAt.
        const uint16_t *gains[4] = {cal.table.bnr_r_gain, cal.table.bnr_gr_gain, cal.table.bnr_gb_gain,
                                    cal.table.bnr_b_gain};
        // The half diagonal is 800 pixels. The factors 0.8 and 0.6 below are 640 / 800 and 480 /
        // 800, so the sampled points lie on the line from the centre to the lower right corner.
        const double halfDiagonal = std::hypot(640.0, 480.0);
        for (int c = 0; c < 4; ++c) {
            // 4.12 fixed point, the centre at unity; node k at radius sqrt(k / 128) of the
            // half diagonal (window effects near the corner allowed for).
            EXPECT_NEAR(gains[c][0], 4096, 41) << c;
            // Node 8 lies at sqrt(8 / 128) = 0.25 of the half diagonal, 200 pixels out, at pixel
            // (800, 600). Node 120 lies at about 775 pixels and is still inside the frame, whereas
            // node 128 would fall on (1280, 960), just outside it.
            for (int k = 8; k <= 120; k += 16) {
                const double r = std::sqrt(k / 128.0) * halfDiagonal;
                const double expected = 4096.0 / capture.truth.GainAt(c, static_cast<int>(640.0 + r * 0.8),
                                                                     static_cast<int>(480.0 + r * 0.6));
                EXPECT_NEAR(gains[c][k] / expected, 1.0, 0.02) << "channel " << c << " node " << k;
            }
        }
    }
    // Other chip kinds leave the radial gains alone.
    const FlatScene scene = ShadedField(320, 240, 0);
    mlsc_calib_table table;
    memset(&table, 0x77, sizeof(table));
    // The frame is copied out of the temporary capture, which is gone after this statement.
    const std::vector<uint16_t> frame = scene.Render().frames[0];
    const mlsc_calib_cfg cfg = Config(scene, 1, 1);
    ASSERT_EQ(mpi_isp_mlsc_calibration(frame.data(), &cfg, &table), 0);
    // Entry 128 is the last radial node, the one at the full half diagonal.
    EXPECT_EQ(table.bnr_b_gain[128], 0x7777);
}

// A bright disc on black: after the radius search, calibration and correction the disc is
// flat inside 0.8 of its radius.
TEST(MeshFisheye, FlattensTheImageCircle)
{
    FlatScene scene = ShadedField(1280, 960, 2);
    const double radius = 440.0;
    for (auto &channel : scene.channel) {
        channel.centreX = channel.centreY = -1.0;
        channel.fallOff = -0.8; // the circle's rim at about 75 %
    }
    const synthcap::Capture capture = scene.Render();
    std::vector<uint16_t> frame = capture.frames[0];
    for (int y = 0; y < scene.height; ++y) {
        for (int x = 0; x < scene.width; ++x) {
            // Distances are taken from the middle of the pixel, hence the added 0.5. Pixels
            // outside the circle get exactly their black level and carry no signal; without the
            // fisheye mode such dark regions are refused, as ABlackRegionIsNoFlatField shows.
            if (std::hypot(x + 0.5 - 640.0, y + 0.5 - 480.0) > radius)
                frame[y * scene.width + x] = static_cast<uint16_t>(capture.truth.BlackAt(capture.truth.Channel(x, y), x, y));
        }
    }
    mlsc_calib_cfg cfg = Config(scene, 1, 0);
    cfg.fish_eye_flag = 1;
    cfg.center_x = 640;
    cfg.center_y = 480;
    cfg.radius = static_cast<uint16_t>(radius);
    const std::vector<uint16_t> original = frame;
    Calibrated cal = Calibrate(frame, cfg);
    ASSERT_EQ(cal.result, 0) << cal.out;
    EXPECT_EQ(frame, original); // the caller's frame is not touched
    std::vector<uint16_t> corrected(frame.size());
    ASSERT_EQ(mpi_isp_mlsc_correction(frame.data(), corrected.data(), &cfg, &cal.table), 0);

    const int block = 8;
    // 0.8 x 440 / 2 = 176 cells, as a cell is two pixels wide.
    const double limit = 0.8 * radius / 2.0; // in cells
    for (int c = 0; c < 4; ++c) {
        const double centre = shadingtest::BlockMean(corrected, capture.truth, c, 320 - 4, 240 - 4, 320 + 4, 240 + 4);
        for (int y0 = 0; y0 + block <= 480; y0 += block) {
            for (int x0 = 0; x0 + block <= 640; x0 += block) {
                // The largest of the four corner distances decides, so a block counts only if it
                // lies wholly inside the limit. The block at cell (480, 240) reaches about 168.2
                // and is checked; the one at (488, 240) reaches about 176.2 and is skipped.
                const double far = std::max({std::hypot(x0 - 320.0, y0 - 240.0), std::hypot(x0 + block - 320.0, y0 - 240.0),
                                             std::hypot(x0 - 320.0, y0 + block - 240.0),
                                             std::hypot(x0 + block - 320.0, y0 + block - 240.0)});
                if (far > limit)
                    continue;
                const double mean = shadingtest::BlockMean(corrected, capture.truth, c, x0, y0, x0 + block, y0 + block);
                EXPECT_NEAR(mean / centre, 1.0, 0.02) << "channel " << c << " block " << x0 << "," << y0;
            }
        }
    }
}

// The radius search corrects its scratch frame on the grid it is given: the table's interval
// widths become the grid's, whatever the caller's table held.
TEST(MeshFisheye, SearchesOnTheGridsIntervals)
{
    const std::vector<uint16_t> original = FlatFrame(640, 480, 1000);
    const mlsc_calib_cfg cfg = FisheyeConfig(640, 480, 400);
    lsc_grid_step_xy grid = {};
    grid.grid_num_x = grid.grid_num_y = 33;
    // The steps differ on purpose from what the frame size would give: 480 rows are 120 cells per
    // half, which over 16 intervals mixes widths of 7 and 8. A width of 7 throughout can only come
    // from the grid passed in.
    for (int k = 1; k < 33; ++k) {
        grid.step_x[k] = 10;
        grid.step_y[k] = 7;
    }
    std::vector<uint16_t> frames[2];
    for (int seed : {0, 1}) {
        mlsc_calib_table table;
        // One run starts from a zeroed table and the other from a filled one. Equal frames after
        // both runs show that nothing of the old table content enters the search.
        memset(&table, seed == 0 ? 0 : 0x55, sizeof(table));
        frames[seed] = original;
        testing::internal::CaptureStdout();
        const int status = lsc_fisheye_calibration(frames[seed].data(), &cfg, &grid, &table);
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(status, 0) << out;
        for (int k = 0; k < MLSC_HALF_INTERVALS; ++k) {
            EXPECT_EQ(table.x_grid_width[k], 10) << seed << " " << k;
            EXPECT_EQ(table.y_grid_width[k], 7) << seed << " " << k;
        }
    }
    EXPECT_EQ(frames[0], frames[1]);
    // A grid of more nodes than a mesh holds is refused naming its node counts.
    grid.grid_num_x = 34;
    mlsc_calib_table table = {};
    testing::internal::CaptureStdout();
    EXPECT_EQ(lsc_fisheye_calibration(frames[0].data(), &cfg, &grid, &table), -1);
    EXPECT_EQ(shadingtest::WithoutLineNumbers(testing::internal::GetCapturedStdout()),
              "lsc_fisheye_calibration: LINE: %d invalid grid_num_x/grid_num_y 34 x 33: at most 33\n");
}

TEST(MeshFisheye, RefusesRadiiTooSmallForTheSearch)
{
    const std::vector<uint16_t> frame = FlatFrame(640, 480, 1000);
    // Radius 120 already passes the configuration check, which refuses 119, and is then turned
    // down by the search itself. The limit of the search lies between 199 and 200, the value
    // accepted at the end of this test.
    for (uint16_t radius : {120, 150, 199}) {
        mlsc_calib_cfg cfg = Config(640, 480, 0, 0);
        cfg.fish_eye_flag = 1;
        cfg.center_x = 320;
        cfg.center_y = 240;
        cfg.radius = radius;
        Calibrated cal = Calibrate(frame, cfg);
        EXPECT_EQ(cal.result, -1) << radius;
        EXPECT_EQ(cal.out, "radius is too small!\nthere are some errors in lsc_fisheye_calibration()!\n") << radius;
        // The search works on a scratch table: the caller's record stays as it was.
        mlsc_calib_table table;
        memset(&table, 0x55, sizeof(table));
        const mlsc_calib_table before = table;
        // The text was checked above; this capture only keeps the repeated message out of the test
        // log.
        testing::internal::CaptureStdout();
        EXPECT_EQ(mpi_isp_mlsc_calibration(frame.data(), &cfg, &table), -1) << radius;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(memcmp(&table, &before, sizeof(table)), 0) << radius;
    }
    mlsc_calib_cfg cfg = Config(640, 480, 0, 0);
    cfg.fish_eye_flag = 1;
    cfg.center_x = 320;
    cfg.center_y = 240;
    cfg.radius = 200;
    EXPECT_EQ(Calibrate(frame, cfg).result, 0);
}

TEST(MeshVersion, WritesItsText)
{
    char text[128];
    // The buffer is filled without a terminator, so the string comparison succeeds only if the
    // function writes the closing zero itself.
    memset(text, 'x', sizeof(text));
    EXPECT_EQ(mpi_isp_mlsc_version(text), 0);
    EXPECT_STREQ(text, "V4.6.1");
    EXPECT_EQ(mpi_isp_mlsc_version(nullptr), -1);
}

} // namespace
