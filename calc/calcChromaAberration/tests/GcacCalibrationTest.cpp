// The calibration on a checker whose R and B are its G magnified about the centre.

#include "gcac.h"

#include "CheckerScene.h"
#include "GcacTestConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using gcactest::CheckerScene;

namespace {

gcac_calib_cfg Defaults(const CheckerScene &scene, int mode)
{
    return gcactest::DefaultConfig(scene.width, scene.height, scene.bayer, scene.black, mode);
}

int Calibrate(const std::vector<uint16_t> &frame, gcac_calib_cfg *cfg, std::string *out = nullptr)
{
    testing::internal::CaptureStdout();
    const int result = gcac_calib(frame.data(), cfg);
    const std::string text = testing::internal::GetCapturedStdout();
    if (out != nullptr)
        *out = text;
    return result;
}

// The horizontal displacement the cost's model gives for (A, B, C) at column k of the
// middle row: D = A + (B r + C r^2 / 256) / 256, dx = -hor_coord D / 4096.
double ModelDisplacement(const gcac_buffer &b, int width, int height, int k, const int16_t p[3])
{
    const size_t at = static_cast<size_t>(height / 2) * width + k;
    const double d = p[0] + (p[1] * static_cast<double>(b.radius[at]) + p[2] * static_cast<double>(b.radius_sq[at])) / 256.0;
    return -b.hor_coord[k] * d / 4096.0;
}

void ExpectDisplacementsRecovered(const CheckerScene &scene, gcac_calib_cfg cfg, const char *what,
                                  double tolerance = 0.25)
{
    // The model's coordinates and radii of this frame.
    gcac_buffer b = {};
    ASSERT_EQ(allocate_buffer(&b, scene.width, scene.height, scene.width + 2, scene.height + 2), 0);
    const synthcap::Capture capture = scene.Render();
    const std::vector<uint16_t> &frame = capture.frames[0];
    ASSERT_EQ(gcac_interp(frame.data(), &b, scene.width, scene.height, &cfg), 0);
    for (double fraction : {0.3, 0.6, 0.9}) {
        for (int side : {-1, 1}) {
            const int k = static_cast<int>(std::lround(scene.CentreX() - 0.5 + side * fraction * scene.CentreX()));
            const double red = ModelDisplacement(b, scene.width, scene.height, k, cfg.result.param_red);
            const double blue = ModelDisplacement(b, scene.width, scene.height, k, cfg.result.param_blue);
            const double trueRed = gcactest::TrueDisplacementX(capture.truth, 0, k);
            const double trueBlue = gcactest::TrueDisplacementX(capture.truth, 2, k);
            EXPECT_GT(red * trueRed, 0.0) << what << " red sign at " << fraction * side;
            EXPECT_GT(blue * trueBlue, 0.0) << what << " blue sign at " << fraction * side;
            EXPECT_NEAR(red, trueRed, tolerance) << what << " red at " << fraction * side;
            EXPECT_NEAR(blue, trueBlue, tolerance) << what << " blue at " << fraction * side;
        }
    }
    clear_buffer(&b);
}

TEST(GcacCalibration, EdgeStartValuesRecoverTheMagnification)
{
    CheckerScene scene;
    const std::vector<uint16_t> frame = scene.Render().frames[0];
    gcac_calib_cfg cfg = Defaults(scene, 0);
    std::string out;
    ASSERT_EQ(Calibrate(frame, &cfg, &out), 0) << out;
    // The start values were estimated from the edges and written back.
    EXPECT_TRUE(cfg.init_red[0] != 0 || cfg.init_red[1] != 0 || cfg.init_red[2] != 0);
    EXPECT_TRUE(cfg.init_blue[0] != 0 || cfg.init_blue[1] != 0 || cfg.init_blue[2] != 0);
    EXPECT_EQ(cfg.result.hor_coordinate, scene.width / 2 - 1);
    EXPECT_EQ(cfg.result.ver_coordinate, scene.height / 2 - 1);
    ExpectDisplacementsRecovered(scene, cfg, "mode 0");
}

struct SensorCase {
    const char *name;
    int iso;
    double exposure;
    double blur;
    double redShift;
    double blueShift;
};

class GcacPhysics : public ::testing::TestWithParam<SensorCase>
{
};

// Checkers of a physical sensor at its extremes (ISO 100 to 6400 with read noise of half the
// black level, dim and bright, a soft lens, aberrations from half a pixel to four): the edge and
// fit rules take each, and the displacements come back within 0.25 pixels, 0.4 at ISO 6400 (the
// fit sums the edges of one frame, whose photon noise moves them).
TEST_P(GcacPhysics, TakesTheChartAndRecoversItsDisplacements)
{
    const SensorCase &c = GetParam();
    CheckerScene scene;
    scene.physical = true;
    scene.iso = c.iso;
    scene.exposure = c.exposure;
    scene.blurSigma = c.blur;
    scene.redShift = c.redShift;
    scene.blueShift = c.blueShift;
    const std::vector<uint16_t> frame = scene.Render().frames[0];
    gcac_calib_cfg cfg = Defaults(scene, 0);
    std::string out;
    ASSERT_EQ(Calibrate(frame, &cfg, &out), 0) << out;
    ExpectDisplacementsRecovered(scene, cfg, c.name, c.iso >= 6400 ? 0.4 : 0.25);
}

INSTANTIATE_TEST_SUITE_P(SensorExtremes, GcacPhysics,
                         ::testing::Values(SensorCase{"Iso100Bright", 100, 0.95, 1.0, 2.0, 1.5},
                                           SensorCase{"Iso800", 800, 0.5, 1.0, 1.5, 2.0},
                                           SensorCase{"Iso6400Dim", 6400, 0.1, 1.0, 2.0, 1.5},
                                           SensorCase{"Iso6400Bright", 6400, 0.9, 1.0, 2.0, 1.5},
                                           SensorCase{"SoftLens", 400, 0.6, 2.5, 2.0, 1.5},
                                           SensorCase{"OnePixel", 200, 0.6, 1.0, 1.0, 1.0},
                                           SensorCase{"FourPixels", 200, 0.6, 1.0, 4.0, 3.0}),
                         [](const ::testing::TestParamInfo<SensorCase> &info) { return std::string(info.param.name); });

// The fit's rule on the nearest frames on both sides of its cut: the dimmest chart of that sensor
// at ISO 6400 (its white squares at 4 % of the range, a signal-to-noise ratio of 2.5) is taken;
// a grey field of the same sensor and level without a chart is refused as no chart.
TEST(GcacPhysicsCuts, TheFitRuleOnTheNearestFramesOfItsCut)
{
    for (const bool chart : {true, false}) {
        SCOPED_TRACE(chart ? "chart" : "no chart");
        CheckerScene scene;
        scene.physical = true;
        scene.iso = 6400;
        scene.exposure = 0.04;
        synthcap::SceneSpec spec = scene.Spec();
        if (!chart) {
            spec.kind = synthcap::SceneKind::Flat;
            spec.flatReflectance = 0.5;
        }
        const std::vector<uint16_t> frame = synthcap::MustRender(spec).frames[0];
        gcac_calib_cfg cfg = Defaults(scene, 1);
        cfg.init_red[0] = cfg.init_blue[0] = 5;
        std::string out;
        EXPECT_EQ(Calibrate(frame, &cfg, &out), chart ? 0 : -1) << out;
        EXPECT_EQ(out.find("the frame shows no chart edges!") != std::string::npos, !chart) << out;
    }
}

TEST(GcacCalibration, PresetStartValuesRecoverTheMagnification)
{
    for (int bayer : {1, 2}) {
        CheckerScene scene;
        scene.bayer = bayer;
        scene.redShift = 1.8;
        scene.blueShift = 2.2;
        const std::vector<uint16_t> frame = scene.Render().frames[0];
        gcac_calib_cfg cfg = Defaults(scene, 1);
        const int32_t red[3] = {-29, -4, 22};
        const int32_t blue[3] = {7, 20, -26};
        memcpy(cfg.init_red, red, sizeof(red));
        memcpy(cfg.init_blue, blue, sizeof(blue));
        ASSERT_EQ(Calibrate(frame, &cfg), 0);
        EXPECT_EQ(memcmp(cfg.init_red, red, sizeof(red)), 0); // kept in this mode
        ExpectDisplacementsRecovered(scene, cfg, bayer == 1 ? "mode 1 GRBG" : "mode 1 GBRG");
    }
}

TEST(GcacCalibration, RefusesChangedDefaults)
{
    CheckerScene scene;
    scene.width = 64;
    scene.height = 48;
    const std::vector<uint16_t> frame = scene.Render().frames[0];
    struct Case {
        void (*change)(gcac_calib_cfg &);
    };
    const std::vector<Case> cases = {
        {[](gcac_calib_cfg &c) { c.dir_thr = 5; }},       {[](gcac_calib_cfg &c) { c.aspect_ratio = 1.5f; }},
        {[](gcac_calib_cfg &c) { c.wb_auto = 0; }},       {[](gcac_calib_cfg &c) { c.wb_gain[1] = 255; }},
        {[](gcac_calib_cfg &c) { c.weight_en = 0; }},     {[](gcac_calib_cfg &c) { c.red_scale = 2; }},
        {[](gcac_calib_cfg &c) { c.blue_scale = 0; }},
    };
    for (const Case &c : cases) {
        gcac_calib_cfg cfg = Defaults(scene, 1);
        c.change(cfg);
        const gcac_calib_cfg before = cfg;
        std::string out;
        EXPECT_EQ(Calibrate(frame, &cfg, &out), -1);
        EXPECT_EQ(out, "Default parameter setting is incorrect, please check with User Manual!\n"
                       "Input GCAC parameter is wrong!!\n");
        EXPECT_EQ(memcmp(&cfg, &before, sizeof(cfg)), 0);
    }
    std::string out;
    testing::internal::CaptureStdout();
    EXPECT_EQ(gcac_calib(nullptr, nullptr), -1);
    EXPECT_EQ(gcac_calib(frame.data(), nullptr), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Input GCAC data is invalid!\nInput GCAC parameter is wrong!!\n");
}

// Sizes the calibration cannot work on, and frames without edges, fail with their line and
// leave the record as it was.
TEST(GcacCalibration, RefusesUnusableSizesAndFramesWithoutEdges)
{
    CheckerScene scene;
    scene.width = 64;
    scene.height = 48;
    const std::vector<uint16_t> frame = scene.Render().frames[0];
    const std::vector<uint16_t> black(frame.size(), static_cast<uint16_t>(scene.black));
    const std::vector<uint16_t> saturated(frame.size(), 4095);
    struct Case {
        const char *name;
        const std::vector<uint16_t> *frame;
        int width;
        int height;
        const char *expected; // "LINE: %d" for the source line; null: any diagnostic
    };
    const std::vector<Case> cases = {
        {"no width", &frame, 0, 48, "gcac_calib: LINE: %d invalid image size 0 x 48!\n"},
        {"no height", &frame, 64, 0, "gcac_calib: LINE: %d invalid image size 64 x 0!\n"},
        {"negative width", &frame, -64, 48, "gcac_calib: LINE: %d invalid image size -64 x 48!\n"},
        {"too wide", &frame, 16385, 2, "gcac_calib: LINE: %d invalid image size 16385 x 2!\n"},
        {"centre left of the frame", &frame, 64, 48, nullptr},
        {"iterations beyond 500", &frame, 64, 48, "gcac_calib: LINE: %d ite_times 501 is outside 0..500!\n"},
        {"black frame", &black, 64, 48, "No edge column found for the start values!\n"},
        {"saturated frame", &saturated, 64, 48, nullptr},
    };
    for (const Case &c : cases) {
        gcac_calib_cfg cfg = Defaults(scene, 0);
        cfg.width = c.width;
        cfg.height = c.height;
        if (std::string(c.name) == "centre left of the frame")
            cfg.hor_offset = -32;
        if (std::string(c.name) == "iterations beyond 500")
            cfg.ite_times = 501;
        const gcac_calib_cfg before = cfg;
        std::string out;
        EXPECT_EQ(Calibrate(*c.frame, &cfg, &out), -1) << c.name;
        EXPECT_EQ(memcmp(cfg.result.param_red, before.result.param_red, sizeof(cfg.result.param_red)), 0) << c.name;
        EXPECT_EQ(memcmp(cfg.result.param_blue, before.result.param_blue, sizeof(cfg.result.param_blue)), 0) << c.name;
        if (c.expected == nullptr) {
            EXPECT_FALSE(out.empty()) << c.name;
            continue;
        }
        int line = 0;
        const std::string format = c.expected;
        const size_t at = format.find("%d");
        if (at != std::string::npos) {
            ASSERT_EQ(out.compare(0, at, format, 0, at), 0) << c.name << ": " << out;
            ASSERT_EQ(sscanf(out.c_str() + at, "%d", &line), 1) << c.name;
        }
        char expected[128];
        snprintf(expected, sizeof(expected), c.expected, line);
        EXPECT_EQ(out, expected) << c.name;
    }
}

// A variance threshold below 0 is refused, naming it, with the record as it was (the unsigned
// variance map read -1 as 2^32 - 1); 0 is the least one taken.
TEST(GcacCalibration, RefusesNegativeVarianceThresholds)
{
    CheckerScene scene;
    scene.width = 64;
    scene.height = 48;
    const std::vector<uint16_t> frame = scene.Render().frames[0];
    for (int32_t gcac_calib_cfg::*field : {&gcac_calib_cfg::edge_var_thr, &gcac_calib_cfg::var_map_thd}) {
        for (int32_t value : {-1, INT32_MIN}) {
            gcac_calib_cfg cfg = Defaults(scene, 1);
            cfg.*field = value;
            const gcac_calib_cfg before = cfg;
            std::string out;
            EXPECT_EQ(Calibrate(frame, &cfg, &out), -1) << value;
            EXPECT_NE(out.find("is a negative variance!"), std::string::npos) << out;
            EXPECT_EQ(memcmp(&cfg, &before, sizeof(cfg)), 0) << value;
        }
        gcac_calib_cfg cfg = Defaults(scene, 1);
        cfg.*field = 0;
        EXPECT_EQ(Calibrate(frame, &cfg), 0);
    }
}

// Frames that show no chart: flat ones have no edges to fit, and in noise the colour planes
// follow none of G's edges, shifted or not. Each is refused with the figure that shows it, the
// record as it was; the chart itself still calibrates.
TEST(GcacCalibration, RefusesFramesThatShowNoChart)
{
    CheckerScene scene;
    scene.width = 128;
    scene.height = 96;
    const size_t count = static_cast<size_t>(scene.width) * scene.height;
    std::mt19937 generator(9);
    std::vector<uint16_t> noise(count), dark(count);
    std::normal_distribution<double> sensor(400.0, 30.0);
    for (size_t i = 0; i < count; ++i) {
        noise[i] = static_cast<uint16_t>(generator() % 4096);
        dark[i] = static_cast<uint16_t>(std::lround(sensor(generator)));
    }
    struct Case {
        const char *name;
        std::vector<uint16_t> frame;
        const char *line; // mode 1's refusal
    };
    const std::vector<Case> cases = {
        {"black", std::vector<uint16_t>(count, 0), "the frame shows no edges"},
        {"saturated", std::vector<uint16_t>(count, 4095), "the frame shows no edges"},
        {"grey", std::vector<uint16_t>(count, 2000), "the frame shows no edges"},
        {"noise", noise, "the frame's edge contrast (at most 1.000): the frame shows no chart edges!"},
        {"sensor noise on grey", dark, "the frame's edge contrast (at most 1.000): the frame shows no chart edges!"},
    };
    for (const Case &c : cases) {
        for (int mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.name << ", mode " << mode);
            gcac_calib_cfg cfg = Defaults(scene, mode);
            const int32_t red[3] = {-29, -4, 22};
            const int32_t blue[3] = {7, 20, -26};
            memcpy(cfg.init_red, red, sizeof(red));
            memcpy(cfg.init_blue, blue, sizeof(blue));
            memset(&cfg.result, 0x33, sizeof(cfg.result));
            const gcac_calib_cfg before = cfg;
            std::string out;
            EXPECT_EQ(Calibrate(c.frame, &cfg, &out), -1);
            EXPECT_EQ(memcmp(&cfg, &before, sizeof(cfg)), 0);
            if (mode == 1)
                EXPECT_NE(out.find(c.line), std::string::npos) << out;
            else
                EXPECT_FALSE(out.empty());
        }
    }
    gcac_calib_cfg cfg = Defaults(scene, 1);
    cfg.init_red[0] = cfg.init_blue[0] = 5;
    EXPECT_EQ(Calibrate(scene.Render().frames[0], &cfg), 0);
}

TEST(GcacCalibration, NoDisplacementGivesZeroStartValuesAndResults)
{
    // Without noise and with soft edges, the R, G and B edges coincide within 1/16 pixel.
    CheckerScene scene;
    scene.redShift = 0.0;
    scene.blueShift = 0.0;
    scene.noise = false;
    scene.blurSigma = 1.5;
    const std::vector<uint16_t> frame = scene.Render().frames[0];
    gcac_calib_cfg cfg = Defaults(scene, 0);
    ASSERT_EQ(Calibrate(frame, &cfg), 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(cfg.init_red[k], 0);
        EXPECT_EQ(cfg.init_blue[k], 0);
        EXPECT_EQ(cfg.result.param_red[k], 0);
        EXPECT_EQ(cfg.result.param_blue[k], 0);
    }
}

TEST(GcacCalibration, StartValueEdgeCases)
{
    CheckerScene scene;
    scene.width = 128;
    scene.height = 96;
    const std::vector<uint16_t> frame = scene.Render().frames[0];

    // Preset zeros: that colour's results are 0 without a search.
    gcac_calib_cfg cfg = Defaults(scene, 1);
    cfg.init_blue[0] = 30;
    ASSERT_EQ(Calibrate(frame, &cfg), 0);
    EXPECT_EQ(cfg.result.param_red[0], 0);
    EXPECT_EQ(cfg.result.param_red[1], 0);
    EXPECT_EQ(cfg.result.param_red[2], 0);

    // One iteration: the best of the four start vertices, rounded.
    cfg = Defaults(scene, 1);
    cfg.ite_times = 1;
    cfg.init_red[0] = 10;
    cfg.init_red[1] = 3;
    cfg.init_red[2] = -2;
    ASSERT_EQ(Calibrate(frame, &cfg), 0);
    EXPECT_TRUE(cfg.result.param_red[0] == 10 || cfg.result.param_red[0] == 11) << cfg.result.param_red[0];
    EXPECT_EQ(cfg.result.param_red[1], 3);
    EXPECT_EQ(cfg.result.param_red[2], -2);

    // Results are clamped to -256..255, each with a note.
    cfg = Defaults(scene, 1);
    cfg.ite_times = 1;
    cfg.init_red[0] = -400;
    cfg.init_blue[0] = 900;
    std::string notes;
    ASSERT_EQ(Calibrate(frame, &cfg, &notes), 0);
    EXPECT_EQ(cfg.result.param_red[0], -256);
    EXPECT_EQ(cfg.result.param_blue[0], 255);
    for (const char *note : {"gcac_calib: note: param_red A = -4", "gcac_calib: note: param_blue A = 9"})
        EXPECT_NE(notes.find(note), std::string::npos) << notes;
    EXPECT_NE(notes.find(" is beyond -256..255, limited to -256\n"), std::string::npos) << notes;
    EXPECT_NE(notes.find(" is beyond -256..255, limited to 255\n"), std::string::npos) << notes;

    // Below the edge threshold no sample column is listed: the estimate fails.
    cfg = Defaults(scene, 0);
    cfg.var_map_thd = 1999;
    std::string out;
    EXPECT_EQ(Calibrate(frame, &cfg, &out), -1);
    EXPECT_NE(out.find("No edge column"), std::string::npos) << out;
}

// Nine pixels across: every cost is -1, and the search keeps its start.
TEST(GcacCalibration, TinyFramesKeepTheStartValues)
{
    CheckerScene scene;
    scene.width = 9;
    scene.height = 12;
    std::vector<uint16_t> frame(9 * 12);
    for (int i = 0; i < 9 * 12; ++i)
        frame[i] = static_cast<uint16_t>(((i % 9) / 3 + (i / 9) / 3) % 2 ? 3000 : 500);
    gcac_calib_cfg cfg = Defaults(scene, 1);
    const int32_t red[3] = {5, 6, 7};
    memcpy(cfg.init_red, red, sizeof(red));
    ASSERT_EQ(Calibrate(frame, &cfg), 0);
    EXPECT_EQ(cfg.result.param_red[0], 5);
    EXPECT_EQ(cfg.result.param_red[1], 6);
    EXPECT_EQ(cfg.result.param_red[2], 7);
}

// A calibration that fails after its first steps leaves the caller's record as it was, the
// normalisation and the start values included.
TEST(GcacCalibration, RefusedCalibrationLeavesTheRecordUnchanged)
{
    struct Case {
        int width, height, mode;
        uint16_t level;
    };
    const Case cases[] = {{4, 4, 0, 2000}, {4, 4, 1, 2000}, {64, 64, 0, 2000}};
    for (const Case &c : cases) {
        CheckerScene scene;
        scene.width = c.width;
        scene.height = c.height;
        const std::vector<uint16_t> frame(static_cast<size_t>(c.width) * c.height, c.level);
        gcac_calib_cfg cfg = Defaults(scene, c.mode);
        const int32_t start[3] = {5, 6, 7};
        memcpy(cfg.init_red, start, sizeof(start));
        memcpy(cfg.init_blue, start, sizeof(start));
        memset(&cfg.result, 0x33, sizeof(cfg.result));
        const gcac_calib_cfg before = cfg;
        if (Calibrate(frame, &cfg) != 0)
            EXPECT_EQ(memcmp(&cfg, &before, sizeof(cfg)), 0) << c.width << " x " << c.height << " mode " << c.mode;
        else
            EXPECT_TRUE(c.mode == 1) << c.width << " x " << c.height << ": a flat frame has no edges";
    }
}

TEST(GcacVersion, BoundedText)
{
    char text[16];
    memset(text, 'x', sizeof(text));
    EXPECT_EQ(gcac_version(text, sizeof(text)), 0);
    EXPECT_STREQ(text, "V4.4.1");
    EXPECT_EQ(gcac_version(text, 4), 0);
    EXPECT_STREQ(text, "V4.");
    testing::internal::CaptureStdout();
    EXPECT_EQ(gcac_version(nullptr, 16), -1);
    EXPECT_EQ(gcac_version(text, 0), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(text, "V4."); // a buffer of size 0 is not written
    const std::string line = " version buffer is null or of size 0!\n";
    size_t at = 0;
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(out.compare(at, 18, "gcac_version: LINE"), 0) << out;
        at = out.find(line, at);
        ASSERT_NE(at, std::string::npos) << out;
        at += line.size();
    }
    EXPECT_EQ(at, out.size()) << out;
}

} // namespace
