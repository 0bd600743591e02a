// The colour and luminance calibrations on flat fields rendered with known fall-offs.

#include "AcsTestScene.h"
#include "ShadingScenes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

using namespace acstest;

namespace {

// Replaces a light's RAW file with the frame.
void WriteFrame(const std::string &path, const std::vector<uint16_t> &frame)
{
    // Truncation drops whatever an earlier render left, so the file ends up exactly two bytes per
    // sample long. The samples go out in host memory order, which is the little-endian layout of
    // the RAW format on a little-endian host.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(frame.data()), std::streamsize(frame.size() * 2));
}

// Plane coordinates of the 33 grid nodes along a side of `size` pixels: the half extent
// size / 4 shared by 16 intervals (rounded half up, excess off the outer ones, shortfall
// onto the inner ones), mirrored; node 0 at 0, node j at the sum of the first j steps - 1.
std::vector<int> NodePositions(int size)
{
    const int half = size / 4;
    // For 640 this gives half 160 and (320 + 16) / 32 = 10, and 16 * 10 already fills the half.
    // For 480 it gives half 120 and a step of 8, whose sum of 128 is 8 too many.
    std::vector<int> steps(16, (half * 2 + 16) / 32);
    int sum = 16 * steps[0];
    // For 480 the eight outermost steps drop from 8 to 7, giving 8 * 7 + 8 * 8 = 120.
    for (int k = 0; sum > half; ++k, --sum)
        --steps[k];
    // A side of 400 has half 100 and a rounded step of 6, summing to 96, so the four steps next to
    // the centre grow to 7. At most one of the two loops runs for a given size.
    for (int k = 15; sum < half; --k, ++sum)
        ++steps[k];
    std::vector<int> positions(33, 0);
    int at = 0;
    for (int j = 1; j < 33; ++j) {
        // Steps 17 to 32 reuse the first sixteen in reverse: j = 17 takes steps[15] and j = 32
        // takes steps[0].
        at += steps[j <= 16 ? j - 1 : 32 - j];
        // The - 1 puts the last node on the last plane element: for 640, node 16 is at 159 and
        // node 32 at 319. It also makes the first interval one element shorter than its step, as
        // node 0 stays at 0.
        positions[j] = at - 1;
    }
    return positions;
}

// The seven required lights plus H, each with its R/G and B/G model numbers. The R/G
// mean-map lights (A, D50, D65) average strength 1.0, as do the B/G ones (A, D50, TL84);
// TL84 (R/G) and D65 (B/G) carry no colour shading, so the maxima are the profiles.
std::vector<SceneLight> StandardLights()
{
    // The last number of each entry is the G vignetting amount. With the model ranges checked
    // below (-0.5 + 0.1 n for R/G, 0.15 n for B/G), R/G models 20, 15 and 10 are strengths 1.5,
    // 1.0 and 0.5, and B/G models 8, 4 and 8 are 1.2, 0.6 and 1.2. Both triples average 1.0;
    // changing one of these numbers shifts the mean map and with it the model numbers the tests
    // expect.
    return {
        {ACS_LIGHT_H, 24, 12, 0.4},  {ACS_LIGHT_A, 20, 8, 0.5},    {ACS_LIGHT_D50, 15, 4, 0.3},
        {ACS_LIGHT_D65, 10, 0, 0.4}, {ACS_LIGHT_TL84, 5, 8, 0.35}, {ACS_LIGHT_D75, 8, 10, 0.4},
        {ACS_LIGHT_CWF, 17, 6, 0.4},
    };
}

// The test parameter is the Bayer order, from 0 to 3. GoogleTest builds a new fixture object for
// each parameter, so the orders do not share a scratch member.
class AcsCalibrationTest : public ::testing::TestWithParam<int>
{
protected:
    ScratchFolder scratch;
};

// Brute-force nearest model to the constant 1.0 from the true surfaces: model s is
// (Q tbar s + 1 - tbar s) P with tbar = kStrengthUnit.
int NearestNeutralModel(const AcsScene &scene, bool rg)
{
    // The expected neutral entries are computed here from the scene's own surfaces, not from the
    // calibration's tables, so an error in the fused maps cannot cancel itself out in the
    // comparison.
    int best = 0;
    double bestDistance = 0.0;
    for (int i = 0; i < 25; ++i) {
        const double s = rg ? AcsScene::RgStrength(i) : AcsScene::BgStrength(i);
        double distance = 0.0;
        for (int v = 0; v < scene.height / 2; ++v) {
            for (int u = 0; u < scene.width / 2; ++u) {
                const double q = rg ? scene.QRg(u, v) : scene.QBg(u, v);
                const double p = rg ? scene.ProfRg(u, v) : scene.ProfBg(u, v);
                // Strength 0 leaves the profile P alone, and a growing strength blends in more of
                // Q. The absolute differences are summed over the whole half-resolution plane
                // without averaging, because each model covers the same number of elements.
                distance += std::fabs((q * kStrengthUnit * s + 1.0 - kStrengthUnit * s) * p - 1.0);
            }
        }
        // The first model has to seed the minimum, since no distance is below the initial 0.0. The
        // strict comparison keeps the lower model number on a tie.
        if (i == 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Renders lights with known model numbers, runs the full calibration and checks its outputs in
// turn: printed log, light indices, coordinates, colour tables, luminance tables and fixed
// attributes.
TEST_P(AcsCalibrationTest, RecoversModelNumbersProfilesAndFlatteningGains)
{
    const AcsScene scene(640, 480, GetParam(), scratch.Path());
    const std::vector<SceneLight> lights = StandardLights();
    const isp_acs_calibration_cfg cfg = scene.Render(lights);

    isp_cmos_acs acs = {};
    isp_acs_light_coordinate coordinate = {};
    testing::internal::CaptureStdout();
    ASSERT_EQ(mpi_isp_acs_calibration(&cfg, &acs, &coordinate), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // The number in this line is the slot, so 4 stands for TL84 and not for the fourth file read.
    EXPECT_NE(out.find("processing 4 image!\n"), std::string::npos);
    EXPECT_NE(out.find("* Processing data : " + scene.RawPath(ACS_LIGHT_CWF) + "\n"), std::string::npos);
    EXPECT_NE(out.find("light_index:\n"), std::string::npos);

    std::map<int, SceneLight> bySlot;
    for (const SceneLight &light : lights)
        bySlot[light.slot] = light;
    // The 64 entries are two halves of 32, R/G first and B/G from 32 on. In each half, 0 to 9 are
    // the light slots, 10 to 30 stay at -1 and 31 holds the neutral model.
    const int16_t *index = acs.acs_calib_param.light_index;
    for (int slot = 0; slot < ACS_LIGHT_NUM; ++slot) {
        const bool present = bySlot.count(slot) != 0;
        EXPECT_EQ(index[slot], present ? bySlot[slot].rgModel : -1) << "R/G of slot " << slot;
        EXPECT_EQ(index[32 + slot], present ? bySlot[slot].bgModel : -1) << "B/G of slot " << slot;
        // The axes are crossed against the index order: x comes from the second half (B/G) and y
        // from the first (R/G). An absent slot therefore gives the point (-1, -1).
        EXPECT_EQ(coordinate.light_coord[slot].x, index[32 + slot]);
        EXPECT_EQ(coordinate.light_coord[slot].y, index[slot]);
    }
    for (int i = 10; i < 31; ++i) {
        EXPECT_EQ(index[i], -1) << i;
        EXPECT_EQ(index[32 + i], -1) << 32 + i;
    }
    // The neutral model is the one of the 25 nearest to no shading at all. It depends on the
    // scene's surfaces and not on a single light, so it is searched for instead of being written
    // down as a number.
    EXPECT_EQ(index[31], NearestNeutralModel(scene, true));
    EXPECT_EQ(index[63], NearestNeutralModel(scene, false));
    EXPECT_EQ(coordinate.light_coord[10].x, index[63]);
    EXPECT_EQ(coordinate.light_coord[10].y, index[31]);

    // The maxima are the profiles and the means the fall-off at the mean strength.
    const std::vector<int> nodeU = NodePositions(scene.width);
    // Columns and rows need separate positions, because the two sides split differently: 640 gives
    // even steps of 10, while 480 mixes steps of 7 and 8.
    const std::vector<int> nodeV = NodePositions(scene.height);
    const isp_acs_color_shading_lut &colour = acs.acs_color_shading_lut;
    // The outermost ring of nodes is left out, so the colour tables are compared at 31 x 31 nodes.
    for (int i = 1; i < 32; ++i) {
        for (int j = 1; j < 32; ++j) {
            const double u = nodeU[j];
            const double v = nodeV[i];
            // The tables store reciprocals, so a table value times the true fall-off has to come
            // back to 1. A fall-off of 0.8, for instance, needs an entry of 1.25.
            EXPECT_NEAR(colour.prof_rg_map[i][j] * scene.ProfRg(u, v), 1.0, 0.01) << i << "," << j;
            EXPECT_NEAR(colour.prof_bg_map[i][j] * scene.ProfBg(u, v), 1.0, 0.01) << i << "," << j;
            const double t = kStrengthUnit;
            // The mean lights average strength 1.0, so the mean fall-off is the model formula at s
            // = 1 without the factor P. That factor is missing because the profile is divided out
            // before the lights are averaged.
            EXPECT_NEAR(colour.avg_rg_map[i][j] * (scene.QRg(u, v) * t + 1.0 - t), 1.0, 0.01) << i << "," << j;
            EXPECT_NEAR(colour.avg_bg_map[i][j] * (scene.QBg(u, v) * t + 1.0 - t), 1.0, 0.01) << i << "," << j;
        }
    }

    // A falls off most: its gains are the high ones. Each table flattens its light's G
    // outside the border band of the smoothing (5 % of the plane width).
    EXPECT_EQ(acs.acs_calib_param.light_type_g_high, ACS_LIGHT_A);
    // D50 is the second luminance light of the rendered configuration, and its vignetting of 0.3
    // is weaker than A's 0.5.
    EXPECT_EQ(acs.acs_calib_param.light_type_g_low, ACS_LIGHT_D50);
    // For the 640 pixel frame the plane is 320 wide and the band is 16 elements. The same width is
    // used for the rows as well.
    const int band = scene.width / 2 * 5 / 100;
    const uint16_t(*tables[2])[33] = {acs.acs_y_shading_lut.g_param_high_ct, acs.acs_y_shading_lut.g_param_low_ct};
    // These repeat the vignetting of A and D50 in StandardLights and must follow the order of the
    // tables above, high first. Changing the amounts there means changing them here.
    const double amounts[2] = {0.5, 0.3};
    for (int k = 0; k < 2; ++k) {
        std::vector<double> flattened;
        for (int i = 0; i < 33; ++i) {
            for (int j = 0; j < 33; ++j) {
                // With a band of 16, columns 2 to 30 (positions 19 to 299) and rows 3 to 29
                // (positions 20 to 218) remain.
                if (nodeU[j] <= band || nodeU[j] >= scene.width / 2 - band || nodeV[i] <= band ||
                    nodeV[i] >= scene.height / 2 - band)
                    continue;
                // Dividing by 1024 removes the 10 fraction bits. Where G has fallen to 0.5 the
                // gain must be twice that at the centre, so this product should be the same at
                // each node.
                flattened.push_back(tables[k][i][j] / 1024.0 * scene.Vignetting(amounts[k], nodeU[j], nodeV[i]));
            }
        }
        // The mean below divides by the number of values, and an empty list would let both loops
        // pass without checking a node.
        ASSERT_FALSE(flattened.empty());
        double mean = 0.0;
        for (double value : flattened)
            mean += value / flattened.size();
        // Each product is compared with the mean of its own table, so this checks flatness and
        // leaves the absolute scale of the gains open.
        for (double value : flattened)
            EXPECT_NEAR(value / mean, 1.0, 0.01) << "table " << k;
    }

    EXPECT_EQ(acs.acs_attr.en, 1);
    EXPECT_EQ(acs.acs_attr.y_strength, 256);
    EXPECT_EQ(acs.acs_attr.run_interval, 2);
    EXPECT_EQ(acs.acs_attr.lock_en, 0);
    // The configuration holds the model range as doubles and the record as floats, hence the float
    // comparison. The four numbers turn a model number into a strength: R/G model 20 is -0.5 + 20
    // * 0.1 = 1.5.
    EXPECT_FLOAT_EQ(acs.acs_calib_param.model_ar_min, -0.5f);
    EXPECT_FLOAT_EQ(acs.acs_calib_param.model_ar_step, 0.1f);
    EXPECT_FLOAT_EQ(acs.acs_calib_param.model_ab_min, 0.0f);
    EXPECT_FLOAT_EQ(acs.acs_calib_param.model_ab_step, 0.15f);
}

INSTANTIATE_TEST_SUITE_P(EachBayerOrder, AcsCalibrationTest, ::testing::Values(0, 1, 2, 3));

TEST(AcsCalibration, FlatFramesGiveUnitTablesAndModelZero)
{
    ScratchFolder scratch;
    const AcsScene scene(160, 120, 0, scratch.Path());
    // The second argument renders the lights without shading, so the model numbers in
    // StandardLights have no effect here.
    const isp_acs_calibration_cfg cfg = scene.Render(StandardLights(), true);
    isp_cmos_acs acs = {};
    isp_acs_light_coordinate coordinate = {};
    testing::internal::CaptureStdout();
    ASSERT_EQ(mpi_isp_acs_calibration(&cfg, &acs, &coordinate), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // H, A, D50, D65, TL84, D75, CWF present; U30, U35, 10K absent.
    const std::string row = "0, 0, 0, 0, 0, 0, 0, -1, -1, -1, " + std::string() +
                            [] {
                                // Adds the 21 unused entries 10 to 30. With the ten slots before
                                // them and the neutral entry after them the row has 32 numbers.
                                std::string s;
                                for (int i = 10; i < 31; ++i)
                                    s += "-1, ";
                                return s;
                            }() +
                            "0, \n";
    // The same row is expected twice, as the R/G and B/G halves agree when no light has colour
    // shading.
    EXPECT_NE(out.find("light_index:\n" + row + row), std::string::npos) << out.substr(out.find("light_index"));
    for (int i = 0; i < 33; ++i) {
        for (int j = 0; j < 33; ++j) {
            EXPECT_FLOAT_EQ(acs.acs_color_shading_lut.avg_rg_map[i][j], 1.0f);
            EXPECT_FLOAT_EQ(acs.acs_color_shading_lut.avg_bg_map[i][j], 1.0f);
            EXPECT_FLOAT_EQ(acs.acs_color_shading_lut.prof_rg_map[i][j], 1.0f);
            EXPECT_FLOAT_EQ(acs.acs_color_shading_lut.prof_bg_map[i][j], 1.0f);
            EXPECT_EQ(acs.acs_y_shading_lut.g_param_high_ct[i][j], 1024);
            EXPECT_EQ(acs.acs_y_shading_lut.g_param_low_ct[i][j], 1024);
        }
    }
    // With unit mean and profile maps the 25 models are the same constant surface and equally near
    // to neutral, so the lowest number is expected.
    EXPECT_EQ(acs.acs_calib_param.light_index[31], 0);
    EXPECT_EQ(acs.acs_calib_param.light_index[63], 0);
}

// Which lights form the mean maps: U30 when present (even beside U35), else U35.
TEST(AcsCalibration, OptionalLightsJoinTheMeanMapsInTheirOrder)
{
    struct Case {
        const char *name;
        std::vector<SceneLight> extra;
    };
    // R/G mean lights then average strength 1.0 (A 1.5, D50 1.0, D65 0.5, the optional
    // 1.0). With U35 in place of U30 in the U30 case the mean would be 1.225 and the
    // model numbers of A, D50 and D65 would move.
    const std::vector<Case> cases = {
        {"U30 and U35", {{ACS_LIGHT_U30, 15, 6, 0.4}, {ACS_LIGHT_U35, 24, 9, 0.4}}},
        {"U35 only", {{ACS_LIGHT_U35, 15, 9, 0.4}}},
    };
    for (const Case &c : cases) {
        ScratchFolder scratch;
        const AcsScene scene(320, 240, 1, scratch.Path());
        std::vector<SceneLight> lights = StandardLights();
        // The optional lights are added to the seven required ones. In the U35 case model 15 has
        // strength 1.0, which keeps the R/G mean at (1.5 + 1.0 + 0.5 + 1.0) / 4 = 1.0.
        lights.insert(lights.end(), c.extra.begin(), c.extra.end());
        const isp_acs_calibration_cfg cfg = scene.Render(lights);
        isp_cmos_acs acs = {};
        isp_acs_light_coordinate coordinate = {};
        testing::internal::CaptureStdout();
        ASSERT_EQ(mpi_isp_acs_calibration(&cfg, &acs, &coordinate), 0) << c.name;
        testing::internal::GetCapturedStdout();
        // Recovering the rendered R/G numbers shows which lights entered the mean, since a wrong
        // choice shifts the normalisation. The B/G half is not compared here.
        for (const SceneLight &light : lights)
            EXPECT_EQ(acs.acs_calib_param.light_index[light.slot], light.rgModel) << c.name << " slot " << light.slot;
    }
}

TEST(AcsCalibration, RefusesIncompleteLightSetsAfterReadingThem)
{
    struct Case {
        const char *name;
        int dropped; // slot left out of the standard set
        bool addOptional;
        const char *message;
    };
    // The cases reach two different checks. Without H six lights are left and the count fails;
    // without D75 but with three optional lights there are nine, so the count passes and the
    // missing required light is what stops the run.
    const std::vector<Case> cases = {
        {"six lights", ACS_LIGHT_H, false, "Input light source must be more than 7!\n"},
        {"D75 missing", ACS_LIGHT_D75, true, "One or more of the light A, D50, D65, TL84, D75, CWF is missing!\n"},
    };
    for (const Case &c : cases) {
        ScratchFolder scratch;
        const AcsScene scene(160, 120, 0, scratch.Path());
        std::vector<SceneLight> lights;
        for (const SceneLight &light : StandardLights())
            if (light.slot != c.dropped)
                lights.push_back(light);
        if (c.addOptional) {
            lights.push_back({ACS_LIGHT_U30, 15, 6, 0.4});
            lights.push_back({ACS_LIGHT_U35, 15, 6, 0.4});
            lights.push_back({ACS_LIGHT_10K, 15, 6, 0.4});
        }
        const isp_acs_calibration_cfg cfg = scene.Render(lights);
        isp_cmos_acs acs;
        // The fill pattern makes a stray write visible, even a write of zeros, which a zeroed
        // record would hide.
        memset(&acs, 0x5A, sizeof(acs));
        isp_acs_light_coordinate coordinate;
        memset(&coordinate, 0x5A, sizeof(coordinate));
        const isp_cmos_acs acsBefore = acs;
        const isp_acs_light_coordinate coordinateBefore = coordinate;
        testing::internal::CaptureStdout();
        EXPECT_EQ(mpi_isp_acs_calibration(&cfg, &acs, &coordinate), -1) << c.name;
        const std::string out = testing::internal::GetCapturedStdout();
        // The message has to match the case, so a refusal for some other reason does not pass.
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
        // Every present RAW was read before the light count was checked.
        EXPECT_NE(out.find("processing " + std::to_string(lights.back().slot) + " image!\n"), std::string::npos)
            << c.name;
        EXPECT_EQ(memcmp(&acs, &acsBefore, sizeof(acs)), 0) << c.name;
        EXPECT_EQ(memcmp(&coordinate, &coordinateBefore, sizeof(coordinate)), 0) << c.name;
    }
}

TEST(AcsCalibration, UnreadableRawFilesFailAndLeaveTheOutputs)
{
    ScratchFolder scratch;
    const AcsScene scene(160, 120, 0, scratch.Path());
    struct Case {
        const char *name;
        // A plain function pointer is enough because the lambdas below capture nothing; they get
        // the path as their argument.
        void (*spoil)(const std::string &path);
        const char *message;
    };
    const std::vector<Case> cases = {
        {"missing", [](const std::string &path) { std::remove(path.c_str()); }, "fopen failed! "},
        {"one byte short",
         [](const std::string &path) {
             // A full frame has 160 * 120 * 2 = 38400 bytes and this one has 38399, the smallest
             // possible shortage.
             std::vector<char> bytes(160 * 120 * 2 - 1, 0);
             std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
         },
         "read raw files failed!\n"},
    };
    for (const Case &c : cases) {
        // Rendering inside the loop gives each case a complete set before its one file is spoiled.
        const isp_acs_calibration_cfg cfg = scene.Render(StandardLights());
        // D50 belongs to the colour set and is also a luminance light, so a single bad file must
        // fail both calibrations.
        c.spoil(scene.RawPath(ACS_LIGHT_D50));
        isp_cmos_acs acs;
        memset(&acs, 0x33, sizeof(acs));
        const isp_cmos_acs before = acs;
        isp_acs_light_coordinate coordinate = {};
        testing::internal::CaptureStdout();
        EXPECT_EQ(mpi_isp_acs_calibration(&cfg, &acs, &coordinate), -1) << c.name;
        EXPECT_EQ(mpi_isp_y_shading_calibration(&cfg, &acs), -1) << c.name;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
        if (std::string(c.name) == "missing") { // the open failure names the file
            EXPECT_NE(out.find("fopen failed! " + scene.RawPath(ACS_LIGHT_D50) + "\nread raw files failed!\n"),
                      std::string::npos)
                << out;
        }
        EXPECT_EQ(memcmp(&acs, &before, sizeof(acs)), 0) << c.name;
    }
}

// Frames without signal (all black, saturated, beyond the bit depth) would give unit tables: both
// calibrations refuse them naming the channel and the file, and leave the outputs byte for byte.
TEST(AcsCalibration, FramesWithoutSignalAreRefusedAndLeaveTheOutputs)
{
    ScratchFolder scratch;
    const AcsScene scene(160, 120, 0, scratch.Path());
    const struct {
        const char *name;
        uint16_t value;
        const char *fault;
    } cases[] = {
        {"all zero", 0, "holds no signal above its black level"},
        {"at the black level", 64, "holds no signal above its black level"},
        {"saturated", 65535, "is saturated"},
    };
    for (const auto &c : cases) {
        isp_acs_calibration_cfg cfg = scene.Render(StandardLights());
        // A level of 64 separates the first two cases: samples of 0 lie below the black level and
        // samples of 64 exactly on it. Neither leaves any signal after subtraction.
        for (int &level : cfg.black_level)
            level = 64;
        const std::string path = scene.RawPath(ACS_LIGHT_A);
        WriteFrame(path, std::vector<uint16_t>(160 * 120, c.value));
        isp_cmos_acs acs;
        memset(&acs, 0x33, sizeof(acs));
        const isp_cmos_acs before = acs;
        isp_acs_light_coordinate coordinate;
        memset(&coordinate, 0x44, sizeof(coordinate));
        const isp_acs_light_coordinate pointsBefore = coordinate;
        // Naming A as a luminance light makes the second calibration read the replaced file too.
        cfg.y_light_type[0] = ACS_LIGHT_A;
        cfg.y_light_type[1] = ACS_LIGHT_D50;
        testing::internal::CaptureStdout();
        EXPECT_EQ(mpi_isp_acs_calibration(&cfg, &acs, &coordinate), -1) << c.name;
        EXPECT_EQ(mpi_isp_y_shading_calibration(&cfg, &acs), -1) << c.name;
        const std::string out = testing::internal::GetCapturedStdout();
        // Builds the end of the message from the configuration, so the expected text follows the
        // bit depth of the scene.
        auto depth = [&](int32_t black) {
            return " (raw_bit " + std::to_string(cfg.raw_bit) + ", black level " + std::to_string(black) + ")!\n";
        };
        // The colour calibration is expected to name R with black level entry 0, the luminance
        // calibration G with the larger of the two G levels.
        const std::string colourLine = "acs_read_raw: the R channel of " + path + " " + c.fault + " at the frame centre" +
                                       depth(cfg.black_level[0]);
        const std::string yLine = "acs_read_raw: the G channel of " + path + " " + c.fault + " at the frame centre" +
                                  depth(std::max(cfg.black_level[1], cfg.black_level[2]));
        // The general read error must follow directly after the line with the cause, which is why
        // the two are searched for as one string.
        EXPECT_NE(out.find(colourLine + "read raw files failed!\n"), std::string::npos) << c.name << ": " << out;
        EXPECT_NE(out.find(yLine + "read raw files failed!\n"), std::string::npos) << c.name << ": " << out;
        EXPECT_EQ(memcmp(&acs, &before, sizeof(acs)), 0) << c.name;
        EXPECT_EQ(memcmp(&coordinate, &pointsBefore, sizeof(coordinate)), 0) << c.name;
    }
}

// A frame of noise over the whole range is no flat field: both calibrations refuse it naming the
// channel, the file and the spread of its centre, and leave the outputs alone.
TEST(AcsCalibration, FramesOfNoiseAreNoFlatField)
{
    ScratchFolder scratch;
    AcsScene scene(160, 120, 0, scratch.Path());
    // Set before rendering, so that the configuration and the other lights' frames use 12 bits.
    scene.sensor.rawBit = 12;
    isp_acs_calibration_cfg cfg = scene.Render(StandardLights());
    const std::string path = scene.RawPath(ACS_LIGHT_A);
    WriteFrame(path, shadingtest::NoiseFrame(160, 120, 11));
    isp_cmos_acs acs;
    memset(&acs, 0x33, sizeof(acs));
    const isp_cmos_acs before = acs;
    isp_acs_light_coordinate coordinate;
    cfg.y_light_type[0] = ACS_LIGHT_A;
    cfg.y_light_type[1] = ACS_LIGHT_D50;
    testing::internal::CaptureStdout();
    EXPECT_EQ(mpi_isp_acs_calibration(&cfg, &acs, &coordinate), -1);
    EXPECT_EQ(mpi_isp_y_shading_calibration(&cfg, &acs), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    // The search stops before the measured spread, which leaves its value and number format open.
    EXPECT_NE(out.find("acs_read_raw: the R channel of " + path + " is no flat field: its samples at the frame centre "
                       "spread by "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("acs_read_raw: the G channel of " + path + " is no flat field"), std::string::npos) << out;
    EXPECT_EQ(memcmp(&acs, &before, sizeof(acs)), 0);
}

TEST(AcsYShading, FillsOnlyTheLuminanceTablesWithTheStrongerFallOffAsHigh)
{
    ScratchFolder scratch;
    const AcsScene scene(320, 240, 3, scratch.Path());
    // The stronger fall-off is put on D65, the second luminance slot, so the test fails if high
    // and low simply follow the slot order.
    isp_acs_calibration_cfg cfg = scene.Render({{ACS_LIGHT_A, 0, 0, 0.2}, {ACS_LIGHT_D65, 0, 0, 0.45}});
    cfg.light_valid[ACS_LIGHT_A] = 0; // not read by the luminance calibration
    cfg.y_light_type[0] = ACS_LIGHT_A;
    cfg.y_light_type[1] = ACS_LIGHT_D65;

    isp_cmos_acs acs;
    memset(&acs, 0x11, sizeof(acs));
    const isp_cmos_acs before = acs;
    ASSERT_EQ(mpi_isp_y_shading_calibration(&cfg, &acs), 0);
    EXPECT_EQ(acs.acs_calib_param.light_type_g_high, ACS_LIGHT_D65);
    EXPECT_EQ(acs.acs_calib_param.light_type_g_low, ACS_LIGHT_A);
    // No smoothing here: every node is flattened, the border too.
    const std::vector<int> nodeU = NodePositions(scene.width);
    const std::vector<int> nodeV = NodePositions(scene.height);
    const double maxHigh = 1.0; // the centre is the brightest element of both maps
    for (int i = 0; i < 33; ++i) {
        for (int j = 0; j < 33; ++j) {
            // The gain is the map's maximum over its local value, so gain times vignetting gives
            // the maximum, 1.0. The tolerance of 0.002 is about two table steps of 1/1024.
            EXPECT_NEAR(acs.acs_y_shading_lut.g_param_high_ct[i][j] / 1024.0 *
                            scene.Vignetting(0.45, nodeU[j], nodeV[i]),
                        maxHigh, 0.002);
            EXPECT_NEAR(acs.acs_y_shading_lut.g_param_low_ct[i][j] / 1024.0 * scene.Vignetting(0.2, nodeU[j], nodeV[i]),
                        1.0, 0.002);
        }
    }
    // Nothing else changed.
    isp_cmos_acs expected = before;
    // The fields that may change are copied into the old record, and the byte comparison then
    // covers the rest, including the colour tables, light indices and attributes.
    expected.acs_y_shading_lut = acs.acs_y_shading_lut;
    expected.acs_calib_param.light_type_g_high = acs.acs_calib_param.light_type_g_high;
    expected.acs_calib_param.light_type_g_low = acs.acs_calib_param.light_type_g_low;
    EXPECT_EQ(memcmp(&acs, &expected, sizeof(acs)), 0);
}

TEST(AcsYShading, RefusesLightTypesOutsideTheSlotsBeforeReading)
{
    ScratchFolder scratch;
    const AcsScene scene(160, 120, 0, scratch.Path());
    // The values just outside either end of the slot range 0 to 9.
    for (int bad : {-1, 10}) {
        isp_acs_calibration_cfg cfg = scene.Render({{ACS_LIGHT_A, 0, 0, 0.2}, {ACS_LIGHT_D50, 0, 0, 0.3}});
        cfg.y_light_type[1] = bad;
        isp_cmos_acs acs = {};
        testing::internal::CaptureStdout();
        EXPECT_EQ(mpi_isp_y_shading_calibration(&cfg, &acs), -1);
        const std::string out = testing::internal::GetCapturedStdout();
        // A missing read error shows that the light types were checked before any file was opened.
        EXPECT_EQ(out.find("read raw files failed!"), std::string::npos) << out;
        EXPECT_NE(out.find("invalid value of y_light_type"), std::string::npos) << out;
    }
}

} // namespace
