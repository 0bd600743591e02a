// Patch lookup, configuration check, patch averaging, version text and exports.

#include "rgbir_calib.h"

#include "ExportedSymbols.h"

#include <QLibrary>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A 6 x 4 chart of 20 x 20 patches on a 30-pixel pitch, starting at (10, 10).
rgbir4x4_roi GridRoi()
{
    rgbir4x4_roi roi;
    for (int i = 0; i < 24; ++i) {
        // Patches are numbered row by row, six to a row: patch 8 is column 2, row 1, and starts at
        // (70, 40).
        const int col = i % 6, row = i / 6;
        roi.left[i] = uint16_t(10 + 30 * col);
        roi.top[i] = uint16_t(10 + 30 * row);
        // Right and bottom belong to the patch, so adding 19 gives 20 pixels. The last patch, 23,
        // ends at (179, 119).
        roi.right[i] = uint16_t(roi.left[i] + 19);
        roi.bottom[i] = uint16_t(roi.top[i] + 19);
    }
    return roi;
}

// Lets the tests pass plain integers and a whole chart. Coordinates are cast to 16 bits, so a
// negative one would wrap to a large value.
int Lookup(const rgbir4x4_roi &roi, int x, int y)
{
    return get_roinum(uint16_t(x), uint16_t(y), roi.left, roi.top, roi.right, roi.bottom);
}

TEST(RgbIrPatches, LookupTestsOnlyTheCandidatePatchWithInclusiveBounds)
{
    rgbir4x4_roi roi = GridRoi();
    EXPECT_EQ(Lookup(roi, 10, 10), 0);
    EXPECT_EQ(Lookup(roi, 29, 29), 0);   // right and bottom included
    EXPECT_EQ(Lookup(roi, 30, 10), -1);  // between patches
    EXPECT_EQ(Lookup(roi, 9, 10), -1);   // left of the chart
    // 179 is the right edge of column 5, which is still inside, and y = 109 lies in row 3
    // (100..119): 3 * 6 + 5 = 23.
    EXPECT_EQ(Lookup(roi, 179, 109), 23);
    EXPECT_EQ(Lookup(roi, 180, 109), -1); // right of the chart
    EXPECT_EQ(Lookup(roi, 160, 10), 5);
    // Column 1 and row 3 give 3 * 6 + 1 = 19.
    EXPECT_EQ(Lookup(roi, 40, 100), 19);

    // Patch 1 reaches left into patch 0: column 1 starts at the smallest left of its patches, so
    // the shared pixels belong to patch 1.
    roi.left[1] = 25;
    // Column 1 now starts at 25, so x = 26 leads to patch 1 although patch 0 reaches to 29. With x
    // = 24 the candidate stays patch 0.
    EXPECT_EQ(Lookup(roi, 26, 12), 1);
    EXPECT_EQ(Lookup(roi, 24, 12), 0);
    // Patch 7 moves column 1's start for every row: a pixel of patch 0 beyond it is tested only
    // against patch 1, which does not hold it.
    roi = GridRoi();
    roi.left[7] = 25;
    // The smallest left of column 1 is now 25, taken from patch 7. For x = 27, y = 12 the
    // candidate is patch 1, which starts at 40, and the lookup does not fall back to patch 0.
    EXPECT_EQ(Lookup(roi, 27, 12), -1);
    // A one-pixel patch.
    roi = GridRoi();
    roi.right[8] = roi.left[8];
    roi.bottom[8] = roi.top[8];
    // With left equal to right and top equal to bottom the inclusive bounds still hold one pixel;
    // the next one to the right is already outside.
    EXPECT_EQ(Lookup(roi, roi.left[8], roi.top[8]), 8);
    EXPECT_EQ(Lookup(roi, roi.left[8] + 1, roi.top[8]), -1);
    EXPECT_EQ(get_roinum(0, 0, nullptr, roi.top, roi.right, roi.bottom), -1);
}

// The accepted starting point that the cases below alter. The chart ends at (179, 119) and so fits
// into 200 x 128, where 128 is also the smallest height allowed. Zeroing leaves black level
// subtraction off.
rgbir4_x4_calib_cfg ValidConfig()
{
    rgbir4_x4_calib_cfg cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.pattern = 0;
    cfg.width = 200;
    cfg.height = 128;
    cfg.roi[0] = GridRoi();
    cfg.roi[1] = GridRoi();
    return cfg;
}

TEST(RgbIrPatches, ConfigurationCheckRefusesOutOfRangeValues)
{
    // Each entry breaks one rule of a valid configuration, and its name is also the exact message
    // expected after the "input_check: " prefix. A changed message text therefore needs a change
    // here too.
    const std::vector<std::pair<const char *, std::function<void(rgbir4_x4_calib_cfg &)>>> cases = {
        {"pattern 8 is outside 0..7", [](rgbir4_x4_calib_cfg &c) { c.pattern = 8; }},
        {"width 127 is outside 128..8192", [](rgbir4_x4_calib_cfg &c) { c.width = 127; }},
        {"width 8193 is outside 128..8192", [](rgbir4_x4_calib_cfg &c) { c.width = 8193; }},
        {"height 127 is outside 128..8192", [](rgbir4_x4_calib_cfg &c) { c.height = 127; }},
        {"roi[1].right[3] 200 is not below the width 200", [](rgbir4_x4_calib_cfg &c) { c.roi[1].right[3] = c.width; }},
        {"roi[0].bottom[20] 128 is not below the height 128",
         [](rgbir4_x4_calib_cfg &c) { c.roi[0].bottom[20] = c.height; }},
        {"blc_enable 16385 is outside -2147483648..16384", [](rgbir4_x4_calib_cfg &c) { c.blc_enable = 16385; }},
        {"black_level 16385 is outside 0..16384", [](rgbir4_x4_calib_cfg &c) { c.black_level = 16385; }},
        {"roi[1] patches 0 and 1 overlap", [](rgbir4_x4_calib_cfg &c) {
             // Patch 1 now starts at x = 29, the last column of patch 0. Bounds are inclusive, so
             // this single shared column already counts as an overlap.
             c.roi[1].left[1] = c.roi[1].right[0];
             c.roi[1].top[1] = c.roi[1].top[0];
             c.roi[1].bottom[1] = c.roi[1].bottom[0];
         }},
    };
    rgbir4_x4_calib_cfg cfg = ValidConfig();
    EXPECT_EQ(input_check(&cfg), 0);
    std::vector<float> component(96);
    std::vector<uint16_t> frame(200 * 128, 100);
    for (const auto &[name, change] : cases) {
        // The configuration is reset for each case, so an earlier change cannot cause a later
        // refusal.
        cfg = ValidConfig();
        change(cfg);
        testing::internal::CaptureStdout();
        EXPECT_EQ(input_check(&cfg), -1) << name;
        EXPECT_EQ(get_component_value(component.data(), frame.data(), &cfg, 0), -1);
        const std::string reason = std::string("input_check: ") + name + "\n";
        // The reason is expected twice: once from the direct call and once from
        // get_component_value, which runs the same check itself and then adds its own line.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), reason + reason + "Parameter ERROR !\n") << name;
    }
    cfg = ValidConfig();
    // Read as unsigned, -5 would be far above the limit of 16384 and be refused.
    cfg.blc_enable = -5; // signed comparison
    EXPECT_EQ(input_check(&cfg), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(input_check(nullptr), -1);
    EXPECT_EQ(get_component_value(component.data(), frame.data(), nullptr, 0), -1);
    EXPECT_EQ(get_component_value(nullptr, frame.data(), &cfg, 0), -1);
    EXPECT_EQ(get_component_value(component.data(), nullptr, &cfg, 0), -1);
    EXPECT_EQ(get_component_value(component.data(), frame.data(), &cfg, 2), -1);
    // The five refusals print one line each, in the order of the calls above. The comparison is
    // exact, so reordering the calls means reordering this text.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "NULL pointer !\nRGBIR Calib config cannot be NULL, calibration proc will be exit\n"
              "pf16Component cannot be NULL, calibration proc will be exit\n"
              "pu16Data cannot be NULL, calibration proc will be exit\n"
              "roi_set 2 is neither 0 (the frame without IR-cut filter) nor 1 (with it)\n");
}

TEST(RgbIrPatches, SamplesBelowBlackAreCountedAndAddNothing)
{
    rgbir4_x4_calib_cfg cfg = ValidConfig();
    cfg.blc_enable = 1;
    cfg.black_level = 64;
    // GRGBI: R at (1, 0) and (3, 2) of each 4 x 4 cell. Patch 0 covers x, y 10..29.
    const auto is_red = [](int x, int y) { return (x % 4 == 1 && y % 4 == 0) || (x % 4 == 3 && y % 4 == 2); };
    // 164 is 100 above the black level 64, which gives round means after subtraction.
    std::vector<uint16_t> frame(200 * 128, 164);
    // In layout 0 the R sites have (x + y) % 4 == 1, so the remainder by 8 is 1 or 5. Taking only
    // 1 puts 25 of the patch's 50 R samples at 10, below black, and leaves the other channels
    // alone.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            if (is_red(x, y) && (x + y) % 8 == 1)
                frame[y * 200 + x] = 10;
    std::vector<float> component(96, -1.0f);
    // The last argument 1 selects roi[1], which ValidConfig fills with the same grid as roi[0].
    ASSERT_EQ(get_component_value(component.data(), frame.data(), &cfg, 1), 0);
    // Of the R sites of patch 0 those with (x + y) % 8 == 1 are below black.
    int below = 0, total = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            if (is_red(x, y)) {
                ++total;
                below += (x + y) % 8 == 1;
            }
    // Without a sample below black the expected mean would be the plain 100 and the check below
    // would show nothing.
    ASSERT_GT(below, 0);
    // Samples below black add 0 but stay in the divisor: 100 * 25 / 50 = 50, then divided by 4095.
    // Leaving them out of the count would give 100, and letting them go negative would give 23.
    EXPECT_FLOAT_EQ(component[0 * 24 + 0], float(100 * (total - below)) / float(total) / 4095.0f);
    EXPECT_FLOAT_EQ(component[1 * 24 + 0], 100.0f / 4095.0f);
    // Without the switch nothing is subtracted.
    cfg.blc_enable = 0;
    ASSERT_EQ(get_component_value(component.data(), frame.data(), &cfg, 1), 0);
    // The black level is still 64 in the configuration, but with the switch at 0 the raw 164 is
    // averaged.
    EXPECT_FLOAT_EQ(component[1 * 24 + 0], 164.0f / 4095.0f);
}

TEST(RgbIrPatches, PatchesWithoutASampleOfEachChannelAndFramesWithoutAChartAreRefused)
{
    // A frame of a chart: patch p at level 100 + 20 p (200 x 128, patches of GridRoi).
    std::vector<uint16_t> chart(200 * 128, 0);
    const rgbir4x4_roi grid = GridRoi();
    // Levels run from 100 for patch 0 to 560 for patch 23, so no two patches have equal means. The
    // loops include right and bottom, as the library does.
    for (int p = 0; p < 24; ++p)
        for (int y = grid.top[p]; y <= grid.bottom[p]; ++y)
            for (int x = grid.left[p]; x <= grid.right[p]; ++x)
                chart[y * 200 + x] = uint16_t(100 + 20 * p);
    const struct {
        const char *what;
        std::function<void(rgbir4_x4_calib_cfg &)> change;
        std::vector<uint16_t> frame;
        // The output must begin with this text; some entries give only the start of the message.
        const char *message;
    } cases[] = {
        {"one-pixel patch", [](rgbir4_x4_calib_cfg &c) { c.roi[1].right[2] = c.roi[1].left[2]; c.roi[1].bottom[2] = c.roi[1].top[2]; },
         chart, "Invalid ROI: patch 2 of roi[1] (left 70, top 10, right 70, bottom 10) holds no R sample\n"},
        {"inverted patch", [](rgbir4_x4_calib_cfg &c) { std::swap(c.roi[1].left[7], c.roi[1].right[7]); }, chart,
         "Invalid ROI: patch 7 of roi[1] (left 59, top 40, right 40, bottom 59) holds no R sample\n"},
        {"all patches equal", [](rgbir4_x4_calib_cfg &c) { for (int p = 0; p < 24; ++p) { c.roi[1].left[p] = 10; c.roi[1].top[p] = 10; c.roi[1].right[p] = 29; c.roi[1].bottom[p] = 29; } },
         chart, "input_check: roi[1] patches 0 and 1 overlap"},
        {"all patches zero", [](rgbir4_x4_calib_cfg &c) { std::memset(&c.roi[1], 0, sizeof(c.roi[1])); }, chart,
         "input_check: roi[1] patches 0 and 1 overlap"},
        {"all-zero frame", [](rgbir4_x4_calib_cfg &) {}, std::vector<uint16_t>(200 * 128, 0),
         "Invalid frame: every patch of roi[1] has the same means after the black level 0"},
        {"saturated frame", [](rgbir4_x4_calib_cfg &) {}, std::vector<uint16_t>(200 * 128, 4095),
         "Invalid frame: every patch of roi[1] has the same means"},
        {"black level at full scale", [](rgbir4_x4_calib_cfg &c) { c.blc_enable = 1; c.black_level = 4095; }, chart,
         "Invalid black level: black_level 4095 is at or above every R sample of patch 0 of roi[1]\n"},
        // Only patch 23 (560) lies above it: 95 of the 96 means would be 0.
        {"black level within the chart", [](rgbir4_x4_calib_cfg &c) { c.blc_enable = 1; c.black_level = 550; }, chart,
         "Invalid black level: black_level 550 is at or above every R sample of patch 0 of roi[1]\n"},
    };
    // The one-pixel patch sits at (70, 10), which is not an R site of layout 0, hence the message
    // about R. The inverted patch has left 59 and right 40, a range that holds no pixel at all.
    for (const auto &c : cases) {
        rgbir4_x4_calib_cfg cfg = ValidConfig();
        c.change(cfg);
        std::vector<float> component(96, -1.0f);
        testing::internal::CaptureStdout();
        EXPECT_EQ(get_component_value(component.data(), c.frame.data(), &cfg, 1), -1) << c.what;
        const std::string out = testing::internal::GetCapturedStdout();
        // rfind with start position 0 can match only at the beginning, so the result 0 means that
        // the output starts with the message.
        EXPECT_EQ(out.rfind(c.message, 0), 0u) << c.what << ": " << out;
        // A refused call must leave the caller's table as it was, even when the refusal comes only
        // after patches have been averaged. -1 cannot be mistaken for a mean.
        EXPECT_EQ(component, std::vector<float>(96, -1.0f)) << c.what;
    }
    rgbir4_x4_calib_cfg cfg = ValidConfig();
    std::vector<float> component(96, -1.0f);
    // The counterpart to the refusals: the same chart with the unchanged configuration is
    // accepted. Index 1 * 24 + 23 is the G mean of the last patch, 100 + 20 * 23 = 560.
    ASSERT_EQ(get_component_value(component.data(), chart.data(), &cfg, 1), 0);
    EXPECT_FLOAT_EQ(component[1 * 24 + 23], 560.0f / 4095.0f);
}

TEST(RgbIrLibrary, VersionAndExports)
{
    char text[16];
    // "V1.2.1" has six characters and a terminating zero, so 7 is the smallest size that works and
    // 6 is refused.
    EXPECT_EQ(rgb_ir_version(text, 7), 0);
    EXPECT_STREQ(text, "V1.2.1");
    EXPECT_EQ(rgb_ir_version(text, 6), -1);
    EXPECT_EQ(rgb_ir_version(nullptr, 16), -1);

    QStringList symbols = ExportedSymbols(QStringLiteral(RGBIR_LIBRARY));
    // Names with a leading underscore are left out, so the comparison covers only the library's
    // own interface.
    symbols.erase(std::remove_if(symbols.begin(), symbols.end(),
                                 [](const QString &s) { return s.startsWith('_'); }),
                  symbols.end());
    // The expected list is in sorted order, so the order in which the symbols are read does not
    // matter.
    symbols.sort();
    // The lists must be equal, so both a lost export and an additional one fail. Names without a
    // parameter list have C linkage; those with one are C++ functions, whose signature is part of
    // the exported name.
    EXPECT_EQ(symbols, QStringList({"get_component_value",
                                    "get_roinum(unsigned short, unsigned short, unsigned short const*, unsigned short "
                                    "const*, unsigned short const*, unsigned short const*)",
                                    "input_check(rgbir4_x4_calib_cfg const*)",
                                    "pseudoInverse(Eigen::Matrix<double, -1, -1, 0, -1, -1> const&, double)",
                                    "rgb_ir_version", "rgbir4x4calib"}))
        << symbols.join('\n').toStdString();
    QLibrary library(QStringLiteral(RGBIR_LIBRARY));
    ASSERT_TRUE(library.load());
    // Resolving by plain name works only because the function has C linkage. The cast is not
    // checked by the compiler, so the signature written here must be kept equal to the library's.
    auto version = reinterpret_cast<int32_t (*)(char *, uint32_t)>(library.resolve("rgb_ir_version"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version(text, sizeof(text)), 0);
}

} // namespace
