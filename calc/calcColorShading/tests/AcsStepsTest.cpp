// The configuration check, the version, and single steps of the colour shading calibration.

#include "AcsTestScene.h"

#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace acstest;

namespace {

TEST(AcsVersion, CopiesItsText)
{
    // The buffer is filled with a non-zero byte so that the string comparison also proves the call
    // wrote the terminator. With a zeroed buffer, a copy that left the terminator out would still
    // pass.
    char text[256];
    memset(text, 'x', sizeof(text));
    EXPECT_EQ(mpi_isp_acs_version(text), 0);
    EXPECT_STREQ(text, "V1.0.0");
    EXPECT_EQ(mpi_isp_acs_version(nullptr), -1);
}

// Every case starts from the same accepted 160 x 120 configuration and applies one change. The
// function returns -1 in all of them, because the raw files do not exist, so only the printed text
// tells a refused configuration from one that passed the check and failed at reading.
TEST(AcsCheck, ReportsTheFirstFailedRule)
{
    struct Case {
        const char *name;
        std::function<void(isp_acs_calibration_cfg &)> change;
        const char *message; // null: the check passes and the read fails
    };
    // The values are picked to isolate one rule or to show the order of two. 8196, 116 and 8200
    // are multiples of 4, so only the range can refuse them, while 122 and 126 lie in range and
    // leave a remainder of 2. 118 breaks both rules and is reported as a range error, so the range
    // is tested first. The case with bayer 5 and raw_bit 9 shows in the same way that bayer comes
    // before raw_bit. NaN needs its own case because it compares false with both bounds.
    const std::vector<Case> cases = {
        {"valid", [](isp_acs_calibration_cfg &) {}, nullptr},
        {"bayer 4", [](isp_acs_calibration_cfg &c) { c.bayer = 4; }, "invalid value of bayer\n"},
        {"bayer -1", [](isp_acs_calibration_cfg &c) { c.bayer = -1; }, "invalid value of bayer\n"},
        {"bayer and raw_bit", [](isp_acs_calibration_cfg &c) { c.bayer = 5; c.raw_bit = 9; }, "invalid value of bayer\n"},
        {"raw_bit 9", [](isp_acs_calibration_cfg &c) { c.raw_bit = 9; }, "invalid value of raw_bit\n"},
        {"width 8192", [](isp_acs_calibration_cfg &c) { c.img_width = 8192; }, nullptr},
        {"width 8196", [](isp_acs_calibration_cfg &c) { c.img_width = 8196; }, "invalid value of img_width\n"},
        {"width 118", [](isp_acs_calibration_cfg &c) { c.img_width = 118; }, "invalid value of img_width\n"},
        {"width 122", [](isp_acs_calibration_cfg &c) { c.img_width = 122; },
         "img_width/img_height must be divided exactly by 4!\n"},
        {"height 116", [](isp_acs_calibration_cfg &c) { c.img_height = 116; }, "invalid value of img_height\n"},
        {"height 8200", [](isp_acs_calibration_cfg &c) { c.img_height = 8200; }, "invalid value of img_height\n"},
        {"height 126", [](isp_acs_calibration_cfg &c) { c.img_height = 126; },
         "img_width/img_height must be divided exactly by 4!\n"},
        {"black 4095", [](isp_acs_calibration_cfg &c) { c.black_level[2] = 4095; }, nullptr},
        {"black 4096", [](isp_acs_calibration_cfg &c) { c.black_level[3] = 4096; }, "invalid value of black level\n"},
        // The model strengths the calibration page takes: a first one from -1 to 1, a step from 0 to 1.
        {"model_ar_min NaN", [](isp_acs_calibration_cfg &c) { c.model_ar_min = std::nan(""); },
         "invalid value of model_ar_min: nan (-1 to 1)\n"},
        {"model_ab_step inf", [](isp_acs_calibration_cfg &c) { c.model_ab_step = -HUGE_VAL; },
         "invalid value of model_ab_step: -inf (0 to 1)\n"},
        {"model_ar_step 1e300", [](isp_acs_calibration_cfg &c) { c.model_ar_step = 1e300; },
         "invalid value of model_ar_step: 1e+300 (0 to 1)\n"},
        {"model_ab_min 3e38", [](isp_acs_calibration_cfg &c) { c.model_ab_min = 3e38; },
         "invalid value of model_ab_min: 3e+38 (-1 to 1)\n"},
        {"model_ar_min -1.5", [](isp_acs_calibration_cfg &c) { c.model_ar_min = -1.5; },
         "invalid value of model_ar_min: -1.5 (-1 to 1)\n"},
        {"model_ab_step -0.1", [](isp_acs_calibration_cfg &c) { c.model_ab_step = -0.1; },
         "invalid value of model_ab_step: -0.1 (0 to 1)\n"},
        {"model bounds", [](isp_acs_calibration_cfg &c) { c.model_ar_min = -1; c.model_ab_min = 1; c.model_ar_step = 1; },
         nullptr},
    };
    for (const Case &c : cases) {
        // The configuration is built anew for each case, so one change cannot leak into the next.
        isp_acs_calibration_cfg cfg = {};
        cfg.raw_bit = 12;
        cfg.img_width = 160;
        cfg.img_height = 120;
        cfg.y_light_type[0] = 1;
        cfg.y_light_type[1] = 2;
        // The file slots 1 and 2 match the two y_light_type entries above. The folder does not
        // exist, which makes the read fail the same way on each run.
        snprintf(cfg.raw_path[1], sizeof(cfg.raw_path[1]), "/nonexistent/tunebench/a.raw");
        snprintf(cfg.raw_path[2], sizeof(cfg.raw_path[2]), "/nonexistent/tunebench/d50.raw");
        c.change(cfg);
        isp_cmos_acs acs = {};
        testing::internal::CaptureStdout();
        EXPECT_EQ(mpi_isp_y_shading_calibration(&cfg, &acs), -1) << c.name;
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.message == nullptr) {
            // Both files are absent but only the first is named, so reading stops at the first
            // failure. The whole output is compared, which also shows that no check message came
            // before it.
            EXPECT_EQ(out, "fopen failed! /nonexistent/tunebench/a.raw\nread raw files failed!\n") << c.name;
        } else {
            // rfind with position 0 can only match at the start, so this tests the prefix. The
            // line number that follows is left open, so that edits to the checking code do not
            // break the test.
            EXPECT_EQ(out.rfind("isp_acs_check_cfg: LINE: ", 0), 0u) << c.name << ": " << out;
            EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
            // Each message ends in one newline, so a count of 1 means that checking stopped at the
            // first failed rule.
            EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.name << ": " << out;
        }
    }
}

TEST(AcsCheck, NullArgumentsAreReported)
{
    isp_acs_calibration_cfg cfg = {};
    isp_cmos_acs acs = {};
    isp_acs_light_coordinate coordinate = {};
    // One capture spans all three calls. The text therefore shows that each of the two functions
    // reported at least once, not which call printed which line; the return values are what is
    // checked call by call.
    testing::internal::CaptureStdout();
    EXPECT_EQ(mpi_isp_acs_calibration(nullptr, &acs, &coordinate), -1);
    EXPECT_EQ(mpi_isp_acs_calibration(&cfg, &acs, nullptr), -1);
    EXPECT_EQ(mpi_isp_y_shading_calibration(&cfg, nullptr), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("mpi_isp_acs_calibration: LINE: "), std::string::npos);
    EXPECT_NE(out.find("mpi_isp_y_shading_calibration: LINE: "), std::string::npos);
    EXPECT_NE(out.find("acs_table is null pointer!\n"), std::string::npos);
}

// A sample below its black level counts as 1: R is 5 above black left of the middle and
// below black right of it, G 1000 above black everywhere; the map is normalised at the
// centre element (left of the middle), so the right part of the R/G map reads 1/5.
TEST(AcsSingleLightAverage, ClampsSamplesBelowTheBlackLevelToOne)
{
    // The folder has to outlive the calibration call below, because its destructor deletes the
    // frame.
    ScratchFolder scratch;
    const int width = 400;
    const int height = 120;
    std::vector<uint16_t> frame(width * height);
    for (int y = 0; y < height; ++y) {
        // The red step is at x = 300, which is column 150 of the 200-column plane, well away from
        // the normalising element near column 99. Red is 105 - 100 = 5 before the step and 40 -
        // 100 = -60 after it, which the clamp raises to 1.
        for (int x = 0; x < width; ++x) {
            const bool red = (y & 1) == 0 && (x & 1) == 0; // RGGB
            const bool blue = (y & 1) == 1 && (x & 1) == 1;
            uint16_t value = 1100;
            if (red)
                value = x < 3 * width / 4 ? 105 : 40; // the step lies off the centre of the flat field
            else if (blue)
                value = 600;
            frame[y * width + x] = value;
        }
    }
    const std::string path = scratch.Path() + "/red.raw";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before it is read. The size is given in bytes, two per sample.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(frame.data()), frame.size() * 2);

    isp_acs_calibration_cfg cfg = {};
    cfg.raw_bit = 12;
    cfg.img_width = width;
    cfg.img_height = height;
    for (int &level : cfg.black_level)
        level = 100;
    // D65 is the only valid slot, so the pointers of the other nine entries in avg can stay null.
    // The expected output, with its single line for image 3, confirms that no other slot was
    // processed.
    cfg.light_valid[ACS_LIGHT_D65] = 1;
    snprintf(cfg.raw_path[ACS_LIGHT_D65], sizeof(cfg.raw_path[0]), "%s", path.c_str());
    const int cols = width / 2;
    const int rows = height / 2;
    // The planes hold one element per 2 x 2 cell, here 200 x 60. The test owns the storage and avg
    // only points into it, so the vectors must not be resized while avg is in use.
    std::vector<double> rg(cols * rows), bg(cols * rows), g(cols * rows);
    acs_light_avg avg[ACS_LIGHT_NUM] = {};
    avg[ACS_LIGHT_D65] = {rg.data(), bg.data(), g.data()};
    testing::internal::CaptureStdout();
    ASSERT_EQ(acs_single_light_average(&cfg, avg, ACS_LIGHT_NUM), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "processing 3 image!\n");
    for (int row = 0; row < rows; ++row) {
        EXPECT_DOUBLE_EQ(rg[row * cols + 0], 1.0);
        // The last column has R/G = 1/1000 and the centre 5/1000, which gives 0.2. Without the
        // clamp the ratio would be -60/1000 and the result -12. B/G is 500/1000 everywhere, so its
        // normalised map is 1.
        EXPECT_NEAR(rg[row * cols + cols - 1], 0.2, 1e-12);
        EXPECT_NEAR(bg[row * cols + cols / 2], 1.0, 1e-12);
        EXPECT_NEAR(g[row * cols + 7], 1.0, 1e-12);
    }

    // The piece checks the configuration it indexes and sizes by, and names the count it needs.
    const std::vector<double> before = rg;
    // INT32_MIN covers a negative index as well as one that is too large, and 9 is one short of
    // the ten slots.
    const struct {
        std::function<void(isp_acs_calibration_cfg &)> change;
        int lights;
        const char *message;
    } refusals[] = {
        {[](isp_acs_calibration_cfg &c) { c.bayer = 7; }, ACS_LIGHT_NUM, "invalid value of bayer\n"},
        {[](isp_acs_calibration_cfg &c) { c.bayer = INT32_MIN; }, ACS_LIGHT_NUM, "invalid value of bayer\n"},
        {[](isp_acs_calibration_cfg &) {}, 9, "invalid light_num 9: at least 10\n"},
    };
    // Each refusal works on a copy of the good configuration but reuses the planes filled by the
    // successful run. Comparing rg with its saved copy then shows that the refusal came before
    // anything was written to it.
    for (const auto &r : refusals) {
        isp_acs_calibration_cfg bad = cfg;
        r.change(bad);
        testing::internal::CaptureStdout();
        EXPECT_EQ(acs_single_light_average(&bad, avg, r.lights), -1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(r.message), std::string::npos) << out;
        EXPECT_EQ(rg, before);
    }
}

// The luminance core writes its gain planes only when both frames have been read.
TEST(AcsYShadingCore, LeavesThePlanesWhenTheSecondFrameFails)
{
    ScratchFolder scratch;
    const int width = 160;
    const int height = 120;
    // Every sample is equal and the black levels are 0, so a successful run must give a gain of
    // exactly 1.0 in every element.
    const std::vector<uint16_t> frame(width * height, 1500);
    const std::string path = scratch.Path() + "/a.raw";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(frame.data()), frame.size() * 2);
    isp_acs_calibration_cfg cfg = {};
    cfg.raw_bit = 12;
    cfg.img_width = width;
    cfg.img_height = height;
    cfg.y_light_type[0] = ACS_LIGHT_A;
    cfg.y_light_type[1] = ACS_LIGHT_D50;
    snprintf(cfg.raw_path[ACS_LIGHT_A], sizeof(cfg.raw_path[0]), "%s", path.c_str());
    // The first light has a real file and only the second is missing, so the failure comes after
    // one frame has already been read.
    snprintf(cfg.raw_path[ACS_LIGHT_D50], sizeof(cfg.raw_path[0]), "%s/missing.raw", scratch.Path().c_str());
    // -7.5 cannot be mistaken for the expected gain of 1.0 and is exact in binary, so the vectors
    // can be compared with ==. The size works out from left to right as 80 * 120 / 2 = 4800, which
    // is 80 x 60.
    std::vector<double> high(width / 2 * height / 2, -7.5), low = high;
    int16_t highType = 5;
    int16_t lowType = 5;
    testing::internal::CaptureStdout();
    EXPECT_EQ(y_shading_calibration(&cfg, high.data(), low.data(), highType, lowType), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(high, std::vector<double>(high.size(), -7.5));
    EXPECT_EQ(low, std::vector<double>(low.size(), -7.5));
    EXPECT_EQ(highType, 5);
    // Only the path changes before the second call. Its success shows that the missing file alone
    // caused the first failure, and that the same arguments do get written when both frames load.
    snprintf(cfg.raw_path[ACS_LIGHT_D50], sizeof(cfg.raw_path[0]), "%s", path.c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(y_shading_calibration(&cfg, high.data(), low.data(), highType, lowType), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(high, std::vector<double>(high.size(), 1.0));
    EXPECT_EQ(highType, ACS_LIGHT_A);
}

// The fusion takes light lists of the ten slots only, and names a list with another slot before
// writing anything; the nearest valid lists (the last slot, an empty list) are taken.
TEST(AcsFusion, RefusesLightListsNamingSlotsOutsideTheTen)
{
    const int width = 120;
    const int height = 120;
    const size_t n = size_t(width / 2) * (height / 2);
    isp_acs_calibration_cfg cfg = {};
    cfg.raw_bit = 12;
    cfg.img_width = width;
    cfg.img_height = height;
    cfg.light_valid[ACS_LIGHT_A] = 1;
    // One allocation is cut into 13 planes of n = 3600 elements. Planes 0 to 6 are handed out by
    // fixed index and the loop below takes 7 to 12, so another plane needs a larger count here.
    // All inputs are 1.0, so a fused result is 1.0 too.
    std::vector<double> maps(n * 13, 1.0);
    acs_light_avg avg[ACS_LIGHT_NUM] = {};
    avg[ACS_LIGHT_A] = {&maps[0], &maps[n], &maps[2 * n]};
    acs_light_fusion fusion = {};
    fusion.rg_map[ACS_LIGHT_A] = &maps[3 * n];
    fusion.bg_map[ACS_LIGHT_A] = &maps[4 * n];
    fusion.y_g_map[0] = &maps[5 * n];
    fusion.y_g_map[1] = &maps[6 * n];
    for (double **plane : {&fusion.avg_rg, &fusion.avg_bg, &fusion.prof_rg, &fusion.prof_bg, &fusion.y_gain_high,
                           &fusion.y_gain_low})
        *plane = &maps[size_t(7 + (plane - &fusion.avg_rg)) * n];
    // The pointer to member picks the list that receives the bad slot, so one loop covers all five
    // lists. 10 and -1 lie directly outside the range. For INT32_MIN only the start of the message
    // is compared.
    const struct {
        std::vector<acs_light_list> acs_src_valid::*list;
        int slot;
        const char *message;
    } cases[] = {
        {&acs_src_valid::avg_rg_lights, ACS_LIGHT_NUM, "invalid avg_rg_lights: slot 10 outside 0 to 9\n"},
        {&acs_src_valid::avg_bg_lights, -1, "invalid avg_bg_lights: slot -1 outside 0 to 9\n"},
        {&acs_src_valid::prof_rg_lights, INT32_MAX, "invalid prof_rg_lights: slot 2147483647 outside 0 to 9\n"},
        {&acs_src_valid::prof_bg_lights, INT32_MIN, "invalid prof_bg_lights"},
        {&acs_src_valid::y_lights, 11, "invalid y_lights: slot 11 outside 0 to 9\n"},
        {&acs_src_valid::avg_rg_lights, ACS_LIGHT_10K, nullptr},
        {&acs_src_valid::y_lights, ACS_LIGHT_H, nullptr},
    };
    for (const auto &c : cases) {
        // The other four lists stay empty. In the last case that includes avg_rg_lights, and the
        // plane is still expected to be written.
        acs_src_valid lists;
        (lists.*c.list).push_back(static_cast<acs_light_list>(c.slot));
        // The marker is restored before each case, because an accepted case leaves 1.0 behind. The
        // fusion's result is judged by its output and by this plane.
        std::fill(fusion.avg_rg, fusion.avg_rg + n, -7.5);
        testing::internal::CaptureStdout();
        acs_multi_light_fusion(&cfg, avg, &lists, &fusion, ACS_LIGHT_NUM);
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.message != nullptr) {
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
            EXPECT_EQ(fusion.avg_rg[0], -7.5) << c.message;
        } else {
            EXPECT_EQ(out.find("invalid"), std::string::npos) << out;
            EXPECT_EQ(fusion.avg_rg[0], 1.0) << c.slot;
        }
    }
}

// Node k sits at the sum of steps 1 to k, less one, and node 0 stays at 0. In x, 32 steps of 30
// put the last node at 959. In y, four steps of 16 and 28 of 17 add up to 540, so the last node is
// at 539; node 3 is at 16 + 16 + 17 - 1 = 48.
TEST(AcsResampleMap, SamplesTheNodesAtTheStepSumsLessOne)
{
    isp_lsc_grid_step grid = {};
    grid.grid_num_x = 33;
    grid.grid_num_y = 33;
    for (int k = 1; k < 33; ++k) {
        grid.x_step[k] = 30;
        grid.y_step[k] = (k <= 2 || k >= 31) ? 16 : 17;
    }
    cv::Mat mapX;
    cv::Mat mapY;
    ASSERT_EQ(resample_image_map(mapX, mapY, &grid), 0);
    ASSERT_EQ(mapX.type(), CV_32F);
    ASSERT_EQ(mapX.rows, 33);
    ASSERT_EQ(mapX.cols, 33);
    EXPECT_EQ(mapX.at<float>(5, 0), 0.0f);
    EXPECT_EQ(mapX.at<float>(5, 1), 29.0f);
    EXPECT_EQ(mapX.at<float>(0, 32), 959.0f);
    EXPECT_EQ(mapY.at<float>(0, 7), 0.0f);
    EXPECT_EQ(mapY.at<float>(1, 7), 15.0f);
    EXPECT_EQ(mapY.at<float>(3, 7), 48.0f);
    EXPECT_EQ(mapY.at<float>(32, 0), 539.0f);
    // Only a 33 x 33 grid was accepted above; 17 rows must be refused even though the steps are
    // still filled in.
    grid.grid_num_y = 17;
    testing::internal::CaptureStdout();
    EXPECT_EQ(resample_image_map(mapX, mapY, &grid), -1);
    EXPECT_EQ(resample_image_map(mapX, mapY, nullptr), -1);
    testing::internal::GetCapturedStdout();
}

} // namespace

// A grid whose nodes leave the planes would sample 0 there and store infinite gains: the
// resampling refuses it, naming the steps, and leaves the record as it was.
TEST(AcsResample, RefusesAGridOutsideThePlanes)
{
    isp_acs_calibration_cfg cfg = {};
    cfg.raw_bit = 12;
    cfg.img_width = 160;
    cfg.img_height = 120;
    const std::vector<double> plane(80 * 60, 1.0);
    isp_lsc_grid_step grid = {};
    grid.grid_num_x = grid.grid_num_y = 33;
    // With step 3 the grid spans 32 * 3 = 96 columns of an 80-column plane, while its 32 rows fit
    // into 60. With step 0 the size fits, but the first step is refused.
    const struct {
        uint16_t step;
        const char *message;
    } cases[] = {{3, "invalid x_step/y_step: the grid spans 96 x 32 of planes 80 x 60"},
                 {0, "invalid x_step/y_step: the first step is 0"}};
    for (const auto &c : cases) {
        for (int k = 1; k < 33; ++k) {
            grid.x_step[k] = c.step;
            grid.y_step[k] = 1;
        }
        std::unique_ptr<isp_cmos_acs> acs(new isp_cmos_acs);
        // A known byte pattern fills the record and a byte copy is kept, so the memcmp below
        // notices a change in any field, not only in the gain table.
        memset(acs.get(), 0x5A, sizeof(isp_cmos_acs));
        const std::vector<uint8_t> before(reinterpret_cast<uint8_t *>(acs.get()),
                                          reinterpret_cast<uint8_t *>(acs.get()) + sizeof(isp_cmos_acs));
        testing::internal::CaptureStdout();
        EXPECT_EQ(resample_y_image(&cfg, plane.data(), plane.data(), &grid, acs.get()), -1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(memcmp(acs.get(), before.data(), before.size()), 0) << c.message;
    }
    grid.x_step[1] = 2;
    // 32 * 2 = 64 columns fit into 80, so the same planes are now accepted. The last node is
    // checked because it lies farthest out; a gain of 1.0 is stored as 1024.
    for (int k = 1; k < 33; ++k)
        grid.x_step[k] = 2;
    std::unique_ptr<isp_cmos_acs> acs(new isp_cmos_acs());
    ASSERT_EQ(resample_y_image(&cfg, plane.data(), plane.data(), &grid, acs.get()), 0);
    EXPECT_EQ(acs->acs_y_shading_lut.g_param_high_ct[32][32], 1024);
}
