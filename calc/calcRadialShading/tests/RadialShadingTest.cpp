// Radial shading calibration on flat fields rendered with a known radial fall-off, and the
// correction's arithmetic.

#include "rlsc_calib.h"

#include "ShadingScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

using shadingtest::FlatScene;

namespace {

// A 12-bit configuration with manual_enable 0, so the frame centre applies. The centre and end
// point stay 0, which the check accepts; without a black array the offsets stay 0 as well.
rlsc_calib_cfg Config(int width, int height, int bayer, uint16_t scale, const uint16_t black[4] = nullptr)
{
    rlsc_calib_cfg cfg = {};
    cfg.bayer = static_cast<uint32_t>(bayer);
    cfg.raw_bit = 12;
    cfg.img_width = static_cast<uint16_t>(width);
    cfg.img_height = static_cast<uint16_t>(height);
    cfg.radial_scale = scale;
    for (int c = 0; c < 4 && black != nullptr; ++c)
        cfg.blc_offset[c] = black[c];
    return cfg;
}

// Takes the offsets from the scene, so that calibration subtracts the same black levels the frame
// was rendered with. The cast drops fractions; RadialField uses whole numbers.
rlsc_calib_cfg Config(const FlatScene &scene, uint16_t scale)
{
    uint16_t black[4];
    for (int c = 0; c < 4; ++c)
        black[c] = static_cast<uint16_t>(scene.channel[c].black);
    return Config(scene.width, scene.height, scene.bayer, scale, black);
}

// A radial fall-off about the frame centre per channel, the corners at about 50 %.
FlatScene RadialField(int width, int height, int bayer)
{
    // The channels differ in both fall-off and black level, so a mix-up of channels in the Bayer
    // order, the offsets or the table would leave a visible slope after correction.
    FlatScene scene;
    scene.width = width;
    scene.height = height;
    scene.bayer = bayer;
    scene.seed = 40 + bayer;
    const double fallOffs[4] = {-0.5, -0.42, -0.44, -0.38};
    const double blacks[4] = {240, 250, 245, 230};
    for (int c = 0; c < 4; ++c) {
        scene.channel[c].fallOff = fallOffs[c];
        scene.channel[c].black = blacks[c];
    }
    return scene;
}

std::vector<uint16_t> FlatFrame(int width, int height, uint16_t value)
{
    return std::vector<uint16_t>(static_cast<size_t>(width) * height, value);
}

// Runs the public calibration and hands back what it printed, replacing the previous text in out.
// The capture ends before returning, because GoogleTest allows one stdout capture at a time.
int Calibrate(const std::vector<uint16_t> &frame, const rlsc_calib_cfg &cfg, rlsc_calib_table *table, std::string *out)
{
    testing::internal::CaptureStdout();
    const int result = mpi_isp_rlsc_calibration(frame.data(), &cfg, table);
    *out = testing::internal::GetCapturedStdout();
    return result;
}

// Parameters in order: width, height, Bayer order, radial_scale.
class RadialFlatteningTest : public ::testing::TestWithParam<std::tuple<int, int, int, uint16_t>>
{
};

// Calibrates on a rendered frame and corrects that same frame with the result; the mean of a
// channel over a block must then match that of the centre block within 1 %.
TEST_P(RadialFlatteningTest, CorrectedFrameIsFlatPerChannel)
{
    const auto [width, height, bayer, scale] = GetParam();
    const FlatScene scene = RadialField(width, height, bayer);
    const synthcap::Capture capture = scene.Render();
    const std::vector<uint16_t> &frame = capture.frames[0];
    const rlsc_calib_cfg cfg = Config(scene, scale);
    rlsc_calib_table table = {};
    std::string out;
    ASSERT_EQ(Calibrate(frame, cfg, &table, &out), 0) << out;
    EXPECT_EQ(table.center_x, width / 2);
    EXPECT_EQ(table.center_y, height / 2);
    EXPECT_EQ(table.radial_scale, scale);

    std::vector<uint16_t> corrected(frame.size());
    ASSERT_EQ(mpi_isp_rlsc_correction(frame.data(), corrected.data(), &cfg, &table), 0);
    // Positions count in 2 x 2 Bayer cells from here on, so a block of 16 covers 32 x 32 pixels
    // and 256 samples of a channel.
    const int cols = width / 2;
    const int rows = height / 2;
    const int block = 16;
    for (int c = 0; c < 4; ++c) {
        const double centre =
            shadingtest::BlockMean(corrected, capture.truth, c, cols / 2 - block / 2, rows / 2 - block / 2, cols / 2 + block / 2,
                                   rows / 2 + block / 2);
        // Incomplete blocks at the far edges are left out: 1080 lines give 540 cell rows, of which
        // 33 blocks cover 528.
        for (int y0 = 0; y0 + block <= rows; y0 += block) {
            for (int x0 = 0; x0 + block <= cols; x0 += block) {
                const double mean = shadingtest::BlockMean(corrected, capture.truth, c, x0, y0, x0 + block, y0 + block);
                EXPECT_NEAR(mean / centre, 1.0, 0.01) << "channel " << c << " block at cell " << x0 << "," << y0;
            }
        }
    }
}

// Covers the four Bayer orders and both kinds of gain code: 3 and 6 store the whole gain, 9 the
// gain less 1.
INSTANTIATE_TEST_SUITE_P(FramesAndOrders, RadialFlatteningTest,
                         ::testing::Values(std::make_tuple(640, 480, 0, uint16_t(3)),
                                           std::make_tuple(640, 480, 3, uint16_t(9)),
                                           std::make_tuple(1280, 960, 1, uint16_t(3)),
                                           std::make_tuple(1920, 1080, 2, uint16_t(6))));

TEST(RadialCalibration, AutomaticCentreOfAFullHdFrame)
{
    const std::vector<uint16_t> frame = FlatFrame(1920, 1080, 1000);
    // Both ends of the two gain format ranges plus format 3. Unity is 32768 in format 0, 512 in
    // format 6 and 0 from format 7 on.
    for (uint16_t scale : {0, 3, 6, 7, 13}) {
        rlsc_calib_cfg cfg = Config(1920, 1080, 0, scale);
        // Even and inside the frame, since the check looks at the centre even when it goes unused.
        cfg.center_x = 100; // ignored with manual_enable 0
        cfg.end_x = 7;
        rlsc_calib_table table = {};
        std::string out;
        ASSERT_EQ(Calibrate(frame, cfg, &table, &out), 0) << out;
        EXPECT_EQ(table.center_x, 960);
        EXPECT_EQ(table.center_y, 540);
        // 2^31 / (960^2 + 540^2) = 2147483648 / 1213200 = 1770.1, rounded down.
        EXPECT_EQ(table.off_center, 1770);
        // A flat frame has unity at every node.
        const uint16_t unity = scale <= 6 ? static_cast<uint16_t>(1 << (15 - scale)) : 0;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 129; ++i)
                ASSERT_EQ(table.gain[c][i], unity) << "scale " << scale;
    }
}

// Tries the least radius from both sides: a squared radius equal to the limit is accepted, the
// nearest smaller one refused with the table unchanged.
TEST(RadialCalibration, ManualRadiusMustReachTheLeastLength)
{
    const std::vector<uint16_t> frame = FlatFrame(1280, 960, 1000);
    rlsc_calib_cfg cfg = Config(1280, 960, 0, 3);
    cfg.manual_enable = 1;
    cfg.center_x = 640;
    cfg.center_y = 480;
    // 240^2 + 272^2 = 131584; 190^2 + 309^2 = 131581 is the largest sum of two squares below.
    cfg.end_x = 640 + 240;
    cfg.end_y = 480 - 272;
    rlsc_calib_table table = {};
    std::string out;
    ASSERT_EQ(Calibrate(frame, cfg, &table, &out), 0) << out;
    // 2^31 / 131584 rounded down, the largest normaliser a calibration can give.
    EXPECT_EQ(table.off_center, 16320);
    EXPECT_EQ(table.center_x, 640);

    cfg.end_x = 640 - 190;
    cfg.end_y = 480 + 309;
    // A non-zero fill makes a stray write show up in the byte comparison.
    memset(&table, 0x44, sizeof(table));
    const rlsc_calib_table before = table;
    EXPECT_EQ(Calibrate(frame, cfg, &table, &out), -1);
    EXPECT_EQ(memcmp(&table, &before, sizeof(table)), 0);
    // Messages are split around the source line number, which changes with edits to the library.
    // They run from the innermost function outwards, as the failure is passed up.
    const std::vector<std::string> lines = {"get_rlsc_data_channel: LINE: ", " radius is too small !\n",
                                            "get_rlsc_data: LINE: ", " get_lsc_data of R channel failure !\n",
                                            "get rlsc data fails!\n", "mpi_isp_rlsc_calibration: LINE: ",
                                            " radial shading calibration error!\n"};
    // The search resumes where the last fragment was found, so the fragments must appear in this
    // order.
    size_t at = 0;
    for (const std::string &line : lines) {
        at = out.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " in " << out;
    }
}

// A window that holds no usable cell is left out of its node; a node with none gets the
// largest gain code.
TEST(RadialCalibration, NodesWithoutSamplesGetTheClampedLargestGain)
{
    const std::vector<uint16_t> frame = FlatFrame(640, 480, 1000);
    rlsc_calib_cfg cfg = Config(640, 480, 0, 3);
    // Centre at the top-left corner, end point at the bottom right: the outer nodes' points
    // all lie outside the frame.
    cfg.manual_enable = 1;
    cfg.center_x = 0;
    cfg.center_y = 0;
    // The squared radius is 2250000 and the direction (0.8, 0.6), with a step of 17578. Node 10
    // lies 419 pixels out, so one of its points, (335, 251), falls in the frame and the other
    // three do not.
    cfg.end_x = 1200;
    cfg.end_y = 900;
    rlsc_calib_table table = {};
    std::string out;
    ASSERT_EQ(Calibrate(frame, cfg, &table, &out), 0) << out;
    // Unity in format 3: the single window inside sets the level to 1000. Counting the three
    // outside as 0 would give 250 and a gain of 4.
    EXPECT_EQ(table.gain[0][10], 4096);
    EXPECT_EQ(table.gain[0][128], 65535); // 1000 x 4096 clamped
    // The same geometry in a format storing the gain less 1: unity becomes 0, while the largest
    // code is the same.
    cfg.radial_scale = 9;
    ASSERT_EQ(Calibrate(frame, cfg, &table, &out), 0) << out;
    EXPECT_EQ(table.gain[1][10], 0);
    EXPECT_EQ(table.gain[1][128], 65535);
}

// A window with cells whose mean is at the black or the white level fails the calibration with
// a line naming the channel, the node and the point; the table stays as it was.
TEST(RadialCalibration, WindowsWithoutUsableSignalAreRefused)
{
    const uint16_t black[4] = {100, 100, 100, 100};
    // Bright to 200 pixels from the centre, then exactly at black. The centre window passes, so
    // the fault has to be found on a ring.
    std::vector<uint16_t> darkRim = FlatFrame(640, 480, 1000);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (std::hypot(x - 320.0, y - 240.0) > 200.0)
                darkRim[y * 640 + x] = 100;
    // Odd rows and columns hold channel 0 ^ 3 = 3, B, under Bayer order 0. The other three
    // channels stay usable and are measured before it.
    std::vector<uint16_t> blueClipped = FlatFrame(640, 480, 1000);
    for (int y = 1; y < 480; y += 2)
        for (int x = 1; x < 640; x += 2)
            blueClipped[y * 640 + x] = 65535; // wider than the 12 bits
    struct Case {
        const char *name;
        std::vector<uint16_t> frame;
        const char *channel;
        const char *level;
        bool centre; // the first window is the centre's
    };
    const std::vector<Case> cases = {
        {"at the black level", FlatFrame(640, 480, 100), "R", "black", true},
        {"below the black level", FlatFrame(640, 480, 3), "R", "black", true},
        {"saturated", FlatFrame(640, 480, 4095), "R", "white", true},
        {"blue beyond the bit depth", blueClipped, "B", "white", true},
        {"a dark rim", darkRim, "R", "black", false},
    };
    // The literal %d stands where WithoutLineNumbers has taken out the source line number. The
    // groups are channel, node, x, y and level.
    const std::regex line("get_rlsc_data_channel: LINE: %d no usable signal in the ([A-Za-z]+) channel: the window of "
                          "node ([0-9]+) at \\((-?[0-9]+), (-?[0-9]+)\\) is at the (black|white) level \\(raw_bit 12, blc_offset [0-9]+\\)!\n");
    for (const Case &c : cases) {
        const rlsc_calib_cfg cfg = Config(640, 480, 0, 3, black);
        rlsc_calib_table table;
        memset(&table, 0x55, sizeof(table));
        std::string out;
        EXPECT_EQ(Calibrate(c.frame, cfg, &table, &out), -1) << c.name;
        out = shadingtest::WithoutLineNumbers(out);
        const size_t end = out.find('\n') + 1;
        std::smatch match;
        // A named string, since match keeps iterators into it and would dangle on a temporary.
        const std::string first = out.substr(0, end);
        ASSERT_TRUE(std::regex_match(first, match, line)) << c.name << ": " << out;
        EXPECT_EQ(match[1].str(), c.channel) << c.name;
        EXPECT_EQ(match[5].str(), c.level) << c.name;
        const int node = std::stoi(match[2].str());
        // The rim starts 200 pixels out; the bound of 190 leaves room for the largest half width
        // of a ring window, 10.
        const double distance = std::hypot(std::stoi(match[3].str()) - 320.0, std::stoi(match[4].str()) - 240.0);
        if (c.centre) {
            EXPECT_EQ(node, 0) << c.name;
            EXPECT_EQ(distance, 0.0) << c.name;
        } else {
            EXPECT_GT(node, 0) << c.name;
            EXPECT_GT(distance, 190.0) << c.name;
        }
        // The remainder is compared in full: the failing channel's line, the general line and the
        // wrapper's, and nothing from channels that passed.
        EXPECT_EQ(out.substr(end), std::string("get_rlsc_data: LINE: %d get_lsc_data of ") +
                                       (std::string(c.channel) == "B" ? "B" : "R") +
                                       " channel failure !\nget rlsc data fails!\nmpi_isp_rlsc_calibration: LINE: %d "
                                       "radial shading calibration error!\n")
            << c.name;
        // Two bytes of the 0x55 fill, so the table was not written.
        EXPECT_EQ(table.gain[0][0], 0x5555) << c.name;
        EXPECT_EQ(table.off_center, 0x5555) << c.name;
    }
}

// Samples of noise over the whole range are no flat field: refused naming the channel and the
// centre window's spread, the table left as it was.
TEST(RadialCalibration, FramesOfNoiseAreNoFlatField)
{
    const std::vector<uint16_t> noise = shadingtest::NoiseFrame(640, 480, 5);
    const uint16_t black[4] = {200, 200, 200, 200};
    const rlsc_calib_cfg cfg = Config(640, 480, 1, 1, black);
    rlsc_calib_table table;
    memset(&table, 0x55, sizeof(table));
    std::string out;
    EXPECT_EQ(Calibrate(noise, cfg, &table, &out), -1);
    // rfind with position 0 matches at the start alone, so this must be the first line printed.
    // The spread and level are left open, as they depend on the noise.
    EXPECT_EQ(shadingtest::WithoutLineNumbers(out).rfind("get_rlsc_data_channel: LINE: %d no flat field in the R channel: "
                                                         "the samples of the centre window at (320, 240) spread by ",
                                                         0),
              0u)
        << out;
    EXPECT_EQ(table.gain[0][0], 0x5555);
    EXPECT_EQ(table.off_center, 0x5555);
}

// Corners a few codes above black give gains beyond the 16 bits of the table: the calibration
// fails naming the channel and the node, and the table stays as it was, byte for byte.
TEST(RadialCalibration, GainsBeyondTheTableAreRefused)
{
    const uint16_t black[4] = {100, 100, 100, 100};
    const double corner = std::hypot(320.0, 240.0);
    std::vector<uint16_t> dimCorners = FlatFrame(640, 480, 0);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // The squared distance relative to the corner, which equals node / 128 here. Levels
            // above black fall evenly from 1000 at the centre to 2 at the corner.
            const double q = std::pow(std::hypot(x - 320.0, y - 240.0) / corner, 2.0);
            dimCorners[y * 640 + x] = static_cast<uint16_t>(std::lround(100 + 2 + 998 * (1.0 - q)));
        }
    // The groups are node, level, largest level and format, as CheckGains prints them.
    const std::regex line("isp_radial_shading_calibration: LINE: %d the R gain of node ([0-9]+) \\(level ([0-9]+) "
                          "against ([0-9]+)\\) is beyond the largest code 65535 of radial_scale ([0-9]+)!\n");
    // Format 3 holds gains below 16, so it gives out under level 62.5, near node 121. Format 9
    // holds gains below 5 and gives out under level 200, near node 103.
    for (uint16_t scale : {uint16_t(3), uint16_t(9)}) {
        const rlsc_calib_cfg cfg = Config(640, 480, 0, scale, black);
        rlsc_calib_table table;
        memset(&table, 0x55, sizeof(table));
        const rlsc_calib_table before = table;
        std::string out;
        EXPECT_EQ(Calibrate(dimCorners, cfg, &table, &out), -1) << scale;
        out = shadingtest::WithoutLineNumbers(out);
        std::smatch match;
        const std::string first = out.substr(0, out.find('\n') + 1);
        ASSERT_TRUE(std::regex_match(first, match, line)) << out;
        // Both formats run out beyond node 100, as the even fall of the levels implies.
        EXPECT_GT(std::stoi(match[1].str()), 100);
        EXPECT_LT(std::stoi(match[2].str()) * 4, std::stoi(match[3].str())); // far below the centre
        EXPECT_EQ(std::stoi(match[4].str()), scale);
        EXPECT_NE(out.find("radial shading calibration error!"), std::string::npos);
        EXPECT_EQ(std::memcmp(&before, &table, sizeof(table)), 0) << scale;
    }
}

// Starts from a valid configuration, breaks it one way at a time and expects calibration and
// correction alike to refuse it with the same message.
TEST(RadialCheck, ReportsTheFirstFailedRule)
{
    struct Case {
        const char *name;
        std::function<void(rlsc_calib_cfg &)> change;
        const char *message; // null: passes
    };
    // One entry breaks height and width together and expects the width message, which fixes the
    // order of the rules. The entries without a message sit on the accepted side.
    const std::vector<Case> cases = {
        {"valid", [](rlsc_calib_cfg &) {}, nullptr},
        {"width 642", [](rlsc_calib_cfg &c) { c.img_width = 642; }, "Invalid img_width:642, width must be a muliple of 4!\n"},
        {"height 482", [](rlsc_calib_cfg &c) { c.img_height = 482; c.img_width = 3; },
         "Invalid img_width:3, width must be a muliple of 4!\n"},
        {"height 482 alone", [](rlsc_calib_cfg &c) { c.img_height = 482; },
         "Invalid img_height:482, height must be a muliple of 4!\n"},
        {"width 116", [](rlsc_calib_cfg &c) { c.img_width = 116; }, "isp_rlsc_check_cfg: LINE: "},
        {"width 16384", [](rlsc_calib_cfg &c) { c.img_width = 16384; }, "invalid value of img_width\n"},
        {"height 116", [](rlsc_calib_cfg &c) { c.img_height = 116; }, "invalid value of img_height\n"},
        {"odd centre", [](rlsc_calib_cfg &c) { c.center_y = 241; }, "Center_x/y must be multiples of 2!\n"},
        {"scale 13", [](rlsc_calib_cfg &c) { c.radial_scale = 13; }, nullptr},
        {"scale 14", [](rlsc_calib_cfg &c) { c.radial_scale = 14; },
         "Invalid radial_scale:14, mesh_scale must be smaller than 14!\n"},
        {"raw_bit 9", [](rlsc_calib_cfg &c) { c.raw_bit = 9; }, "Invalid raw_bit type:9!\n"},
        {"raw_bit 18", [](rlsc_calib_cfg &c) { c.raw_bit = 18; }, "Invalid raw_bit type:18!\n"},
        {"raw_bit 6", [](rlsc_calib_cfg &c) { c.raw_bit = 6; }, "Invalid raw_bit type:6!\n"},
        {"bayer 4", [](rlsc_calib_cfg &c) { c.bayer = 4; }, "Invalid bayer type:4!\n"},
        {"black 4096", [](rlsc_calib_cfg &c) { c.blc_offset[2] = 4096; }, "Invalid blc offset:1, 2, 4096, 4!\n"},
    };
    const std::vector<uint16_t> frame = FlatFrame(640, 480, 1000);
    for (const Case &c : cases) {
        rlsc_calib_cfg cfg = Config(640, 480, 0, 3);
        // Four different offsets, so the message listing 1, 2, 4096, 4 also proves their order.
        cfg.blc_offset[0] = 1;
        cfg.blc_offset[1] = 2;
        cfg.blc_offset[2] = 3;
        cfg.blc_offset[3] = 4;
        c.change(cfg);
        rlsc_calib_table table = {};
        std::vector<uint16_t> out(frame.size(), 9);
        testing::internal::CaptureStdout();
        // An invalid configuration comes with a null table as well: the configuration rule has to
        // be reported, so it must be tested before the table pointer.
        const int calibrated = c.message == nullptr ? mpi_isp_rlsc_calibration(frame.data(), &cfg, &table)
                                                    : mpi_isp_rlsc_calibration(frame.data(), &cfg, nullptr);
        // For a valid configuration this applies the table just calibrated; otherwise the table is
        // still zero and must not be reached.
        const int corrected = mpi_isp_rlsc_correction(frame.data(), out.data(), &cfg, &table);
        const std::string text = testing::internal::GetCapturedStdout();
        if (c.message == nullptr) {
            EXPECT_EQ(calibrated, 0) << c.name << ": " << text;
            EXPECT_EQ(corrected, 0) << c.name << ": " << text;
            continue;
        }
        EXPECT_EQ(calibrated, -1) << c.name;
        EXPECT_EQ(corrected, -1) << c.name;
        EXPECT_NE(text.find(c.message), std::string::npos) << c.name << ": " << text;
        // One line per call: the first failed rule only.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << c.name << ": " << text;
        // The fill value 9 survives, so a refused correction wrote no pixel.
        EXPECT_EQ(out, std::vector<uint16_t>(frame.size(), 9)) << c.name;
    }
}

// Calls the entry points with one pointer missing or more, all in one capture, and expects their
// lines in the order of the calls.
TEST(RadialCheck, MissingArgumentsAreReported)
{
    const std::vector<uint16_t> frame = FlatFrame(640, 480, 1000);
    std::vector<uint16_t> out(frame.size());
    rlsc_calib_cfg cfg = Config(640, 480, 0, 3);
    rlsc_calib_table table = {};
    testing::internal::CaptureStdout();
    // Both the data and the configuration are missing; the data pointer is tested first and is the
    // one reported.
    EXPECT_EQ(mpi_isp_rlsc_calibration(nullptr, nullptr, &table), -1);
    // The wrapper has no line of its own for this: isp_rlsc_check_cfg reports the null
    // configuration.
    EXPECT_EQ(mpi_isp_rlsc_calibration(frame.data(), nullptr, &table), -1);
    EXPECT_EQ(mpi_isp_rlsc_calibration(frame.data(), &cfg, nullptr), -1);
    EXPECT_EQ(mpi_isp_rlsc_correction(frame.data(), nullptr, &cfg, &table), -1);
    EXPECT_EQ(isp_radial_shading_calibration(frame.data(), nullptr, &table), -1);
    // Returns nothing, so the printed line is the sole sign of the refusal.
    isp_rlsc_correction(frame.data(), out.data(), &cfg, nullptr);
    const std::string text = testing::internal::GetCapturedStdout();
    const std::vector<std::string> lines = {
        "mpi_isp_rlsc_calibration: LINE: ", " data_in is null pointer!\n",
        "isp_rlsc_check_cfg: LINE: ", " rlsc_cfg is null pointer!\n",
        "mpi_isp_rlsc_calibration: LINE: ", " rlsc_table is null pointer!\n",
        "mpi_isp_rlsc_correction: LINE: ", " data_in/data_out is null pointer!\n",
        "isp_radial_shading_calibration: LINE: ", " rlsc_cfg is null pointer!\n",
        "isp_rlsc_correction: LINE: ", " rlsc_table is null pointer!\n"};
    size_t at = 0;
    for (const std::string &line : lines) {
        at = text.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " in " << text;
    }
}

// A linear table rising from unity: the correction interpolates in the squared radius.
TEST(RadialCorrection, AppliesTheInterpolatedGainAroundTheConfiguredCentre)
{
    rlsc_calib_cfg cfg = Config(640, 480, 0, 3);
    cfg.blc_offset[0] = cfg.blc_offset[1] = cfg.blc_offset[2] = cfg.blc_offset[3] = 100;
    rlsc_calib_table table = {};
    // Gain 1 at the centre, rising to 8192 / 4096 = 2 at node 128.
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 129; ++i)
            table.gain[c][i] = static_cast<uint16_t>(4096 + 32 * i);
    // Both values contradict the configuration, so reading either from the table would give wrong
    // pixels below.
    table.center_x = 2; // not read
    table.off_center = 1;
    std::vector<uint16_t> frame(640 * 480, 1100);
    frame[0] = 50; // below black: stays at black
    std::vector<uint16_t> out(frame.size());
    ASSERT_EQ(mpi_isp_rlsc_correction(frame.data(), out.data(), &cfg, &table), 0);
    const int64_t r2Max = 320 * 320 + 240 * 240;
    const int64_t off = (int64_t(1) << 31) / r2Max;
    // Sixteen pixels from the centre itself to near the corner, so the first and the last nodes
    // both come into play.
    for (int row : {240, 250, 300, 479}) {
        for (int col : {320, 330, 500, 639}) {
            const int64_t r2 = int64_t(col - 320) * (col - 320) + int64_t(row - 240) * (row - 240);
            // Follows rlsc_correct_pixel step by step. For row 240, column 500, r2 is 32400 and
            // off 13421, so pos is 106162: node 25, fraction 3762. The gain code is 4096 + 800 +
            // 29 = 4925, and the pixel becomes 1000 + 202 + 100 = 1302.
            const int64_t pos = (r2 * off * 128) >> 19;
            const int64_t idx = std::min<int64_t>(pos >> 12, 128);
            // No slope is added at node 128, where the correction meets the repeated last entry.
            const int64_t g = 4096 + 32 * idx + (((pos & 4095) * (idx < 128 ? 32 : 0)) >> 12);
            const int64_t expected = 1000 + (((g - 4096) * 1000) >> 12) + 100;
            EXPECT_EQ(out[row * 640 + col], expected) << row << "," << col;
        }
    }
    EXPECT_EQ(out[0], 100);
    // Unity at the centre leaves the sample unchanged.
    EXPECT_EQ(out[240 * 640 + 320], 1100);

    // The same table about a manual centre; beyond its radius samples keep max(sample, black).
    cfg.manual_enable = 1;
    cfg.center_x = 100;
    cfg.center_y = 100;
    cfg.end_x = 100;
    // The radius is now 400 pixels, straight down from (100, 100); the end point lies below the
    // frame, which is allowed.
    cfg.end_y = 500;
    ASSERT_EQ(mpi_isp_rlsc_correction(frame.data(), out.data(), &cfg, &table), 0);
    EXPECT_EQ(out[100 * 640 + 100], 1100);
    // 200 pixels out is a quarter of the squared radius, near node 32, so the gain is about 1.25.
    EXPECT_GT(out[100 * 640 + 300], 1100);
    // 659 pixels from the centre, well past the radius of 400.
    EXPECT_EQ(out[479 * 640 + 639], 1100); // beyond the radius
    // This pixel lies inside the radius, but nothing is left above black for the gain to multiply.
    EXPECT_EQ(out[0], 100);

    // A falling table takes the floor of the interpolation; codes below unity do nothing.
    for (int i = 0; i < 129; ++i)
        table.gain[0][i] = static_cast<uint16_t>(8192 - 16 * i);
    cfg.manual_enable = 0;
    frame.assign(frame.size(), 4095);
    ASSERT_EQ(mpi_isp_rlsc_correction(frame.data(), out.data(), &cfg, &table), 0);
    // This pixel belongs to channel 0, where the gain is 2: 2 x 3995 + 100 = 8090 before the
    // limit.
    EXPECT_EQ(out[240 * 640 + 320], 4095); // clamped to 12 bits
}

TEST(RadialCorrection, RefusesACentreThatIsItsOwnEndPoint)
{
    const std::vector<uint16_t> frame = FlatFrame(640, 480, 1000);
    std::vector<uint16_t> out(frame.size(), 3);
    rlsc_calib_cfg cfg = Config(640, 480, 0, 3);
    cfg.manual_enable = 1;
    // Both points coincide, so the squared radius is 0 and the normaliser would divide by it.
    cfg.center_x = cfg.end_x = 200;
    cfg.center_y = cfg.end_y = 100;
    rlsc_calib_table table = {};
    testing::internal::CaptureStdout();
    EXPECT_EQ(mpi_isp_rlsc_correction(frame.data(), out.data(), &cfg, &table), -1);
    // The core is called directly as well, since it must refuse on its own; the output check after
    // both calls covers it.
    isp_rlsc_correction(frame.data(), out.data(), &cfg, &table);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, std::vector<uint16_t>(frame.size(), 3));
}

// Configurations the cores cannot compute with: a scale beyond the gain formats (a negative
// shift), a frame, bit depth, Bayer order, point choice or centre outside its range, and an end
// point so far that 2^31 / R2 is 0 (or R2 wraps 32 bits).
TEST(RadialCorrection, CoresRefuseWhatTheyCannotComputeWithAndWriteNothing)
{
    const std::vector<uint16_t> frame = FlatFrame(640, 480, 1000);
    const rlsc_calib_table table = {};
    struct Case {
        const char *name;
        std::function<void(rlsc_calib_cfg &)> change;
        const char *message;
    };
    // An empty width passes the multiple-of-4 rule and fails the range. The end point (32768,
    // 32769) gives 2147549185, little more than 2^31, while the far one gives 8516433250, which no
    // longer fits 32 bits. Column 640 is the first outside the frame.
    const Case cases[] = {
        {"scale 40", [](rlsc_calib_cfg &c) { c.radial_scale = 40; }, "Invalid radial_scale:40"},
        {"empty frame", [](rlsc_calib_cfg &c) { c.img_width = 0; }, "img_width"},
        {"far end point", [](rlsc_calib_cfg &c) { c.manual_enable = 1; c.center_x = 320; c.center_y = 240; c.end_x = 65535; c.end_y = 65535; },
         "radius is too large"},
        {"end point past 2^31", [](rlsc_calib_cfg &c) { c.manual_enable = 1; c.center_x = 0; c.center_y = 0; c.end_x = 32768; c.end_y = 32769; },
         "radius is too large"},
        {"wide frame", [](rlsc_calib_cfg &c) { c.img_width = 16384; }, "img_width"},
        {"raw_bit 7", [](rlsc_calib_cfg &c) { c.raw_bit = 7; }, "Invalid raw_bit type:7"},
        {"bayer 4", [](rlsc_calib_cfg &c) { c.bayer = 4; }, "Invalid bayer type:4"},
        {"manual_enable 2", [](rlsc_calib_cfg &c) { c.manual_enable = 2; }, "Invalid manual_enable:2"},
        {"centre outside", [](rlsc_calib_cfg &c) { c.manual_enable = 1; c.center_x = 640; },
         "Center_x/y 640, 0 must lie inside the 640 x 480 frame!"},
    };
    for (const Case &test : cases) {
        rlsc_calib_cfg cfg = Config(640, 480, 0, 3);
        test.change(cfg);
        std::vector<uint16_t> out(frame.size(), 3);
        testing::internal::CaptureStdout();
        isp_rlsc_correction(frame.data(), out.data(), &cfg, &table);
        rlsc_calib_table untouched = table;
        // Compares text, not pointers. Radii too large are tried on the correction alone here;
        // EndPointBeyondTheNormaliserIsRefused covers the calibration.
        if (test.message != std::string("radius is too large")) {
            EXPECT_EQ(isp_radial_shading_calibration(frame.data(), &cfg, &untouched), -1) << test.name;
        }
        const std::string text = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, std::vector<uint16_t>(frame.size(), 3)) << test.name;
        EXPECT_NE(text.find(test.message), std::string::npos) << test.name << ": " << text;
    }
}

// Refuses a radius one pixel too long, then a format that would fit the table only after wrapping.
// The table must keep its fill through both.
TEST(RadialCalibration, EndPointBeyondTheNormaliserIsRefused)
{
    const std::vector<uint16_t> frame = FlatFrame(640, 480, 1000);
    rlsc_calib_cfg cfg = Config(640, 480, 0, 3);
    cfg.manual_enable = 1;
    cfg.center_x = 320;
    cfg.center_y = 240;
    cfg.end_x = 320;
    cfg.end_y = 240 + 46341; // 46341^2 > 2^31: the normaliser would be 0
    rlsc_calib_table table;
    memset(&table, 0x44, sizeof(table));
    const rlsc_calib_table before = table;
    std::string out;
    EXPECT_EQ(Calibrate(frame, cfg, &table, &out), -1);
    EXPECT_EQ(memcmp(&table, &before, sizeof(table)), 0);
    EXPECT_NE(out.find("radius is too large"), std::string::npos) << out;
    cfg.radial_scale = 256; // would wrap to format 0 in the table's 8-bit field
    // A radius of 400 pixels is valid again, which leaves the format as the one fault.
    cfg.end_y = 240;
    cfg.end_x = 320 + 400;
    testing::internal::CaptureStdout();
    // Calls the core without the wrapper, as it has to refuse the format itself.
    EXPECT_EQ(isp_radial_shading_calibration(frame.data(), &cfg, &table), -1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(memcmp(&table, &before, sizeof(table)), 0);
    EXPECT_NE(out.find("Invalid radial_scale:256"), std::string::npos) << out;
}

TEST(RadialVersion, WritesItsText)
{
    char text[128];
    // No zero byte is left in the buffer, so the string comparison holds only if the terminator is
    // written too.
    memset(text, 'x', sizeof(text));
    EXPECT_EQ(mpi_isp_rlsc_version(text), 0);
    EXPECT_STREQ(text, "V1.4.1");
    EXPECT_EQ(mpi_isp_rlsc_version(nullptr), -1);
}

} // namespace
