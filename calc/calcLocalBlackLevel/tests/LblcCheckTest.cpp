// The configuration check, the diagnostic buffer, the version and the exports.

#include "LblcTestSupport.h"

#include "ExportedSymbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using lblctest::Config;

// Each case spoils one setting of a valid configuration and expects the exact message, LINE number
// included. The file does not exist, which is no obstacle because the check looks only at whether
// the path is null.
TEST(LblcCheck, RefusesEachBadValueWithItsLine)
{
    const std::string path = "/nonexistent.raw";
    struct Case {
        std::function<void(isp_lblc_calibration_cfg &)> change;
        // The text after the function name, which the comparison below puts in front.
        const char *text;
    };
    // Builds a change that enables the ROI and sets it. The inner lambda captures by copy because
    // it runs after these parameters are gone.
    const auto roi = [](uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
        return [=](isp_lblc_calibration_cfg &c) {
            c.roi_enable = 1;
            c.roi = {x, y, w, h};
        };
    };
    // The values are picked to get past the earlier checks and fail at the one named. Widths 116
    // and -4 and height 8196 are multiples of 4, so only the range refuses them, while 1922 is in
    // range and leaves a remainder of 2. The last ROI has a valid start and a valid width, but 2 +
    // 1920 goes beyond 1920.
    const std::vector<Case> cases = {
        {[](isp_lblc_calibration_cfg &c) { c.raw_file_path = nullptr; }, "LINE: 43 raw_file_path is null pointer!\n"},
        {[](isp_lblc_calibration_cfg &c) { c.frame_num = 257; }, "LINE: 51 invalid value of frame_num\n"},
        {[](isp_lblc_calibration_cfg &c) { c.frame_num = 0; }, "LINE: 51 invalid value of frame_num\n"},
        {[](isp_lblc_calibration_cfg &c) { c.frame_num = -1; }, "LINE: 51 invalid value of frame_num\n"},
        {[](isp_lblc_calibration_cfg &c) { c.bayer = 4; }, "LINE: 59 invalid value of bayer\n"},
        {[](isp_lblc_calibration_cfg &c) { c.bayer = -1; }, "LINE: 59 invalid value of bayer\n"},
        {[](isp_lblc_calibration_cfg &c) { c.raw_bit = 11; }, "LINE: 69 invalid value of raw_bit\n"},
        {[](isp_lblc_calibration_cfg &c) { c.img_width = 116; }, "LINE: 77 invalid value of img_width\n"},
        {[](isp_lblc_calibration_cfg &c) { c.img_width = -4; }, "LINE: 77 invalid value of img_width\n"},
        {[](isp_lblc_calibration_cfg &c) { c.img_height = 8196; }, "LINE: 85 invalid value of img_height\n"},
        {[](isp_lblc_calibration_cfg &c) { c.img_width = 1922; },
         "LINE: 93 img_width/img_height must be divided exactly by 4!\n"},
        {roi(0, 0, 119, 100), "LINE: 107 Invalid image roi width:119!\n"},
        {roi(0, 0, 122, 1082), "LINE: 116 Invalid image roi height:1082!\n"},
        {roi(3, 0, 122, 100), "LINE: 125 Invalid image roi.X:3!\n"},
        {roi(0, 5, 122, 100), "LINE: 134 Invalid image roi.Y:5!\n"},
        {roi(2, 0, 1920, 100), "LINE: 143 Invalid value of roi cfg, please check!\n"},
    };
    for (const Case &c : cases) {
        // Rebuilt for each case, so that one case's change does not carry over to the next.
        isp_lblc_calibration_cfg cfg = Config(path, 1920, 1080, 12, 4);
        c.change(cfg);
        EXPECT_EQ(lblc::isp_lblc_check_cfg(&cfg), -1) << c.text;
        EXPECT_EQ(std::string(g_debug_info), std::string("isp_lblc_check_cfg: ") + c.text);
    }
    EXPECT_EQ(lblc::isp_lblc_check_cfg(nullptr), -1);
    EXPECT_STREQ(g_debug_info, "isp_lblc_check_cfg: LINE: 35 lblc_cfg is null pointer!\n");
    // With the ROI off its values are not examined.
    isp_lblc_calibration_cfg cfg = Config(path, 1920, 1080, 12, 4);
    // With the ROI on, each of these would be refused: 3 and 5 are odd, and 7 and 9 are below 120
    // and 88.
    cfg.roi = {3, 5, 7, 9};
    // Only the return value is compared, as the check itself does not clear the text left by the
    // null configuration above.
    EXPECT_EQ(lblc::isp_lblc_check_cfg(&cfg), 0);
}

// Passes one null argument at a time with the others valid, then none, so that each call goes one
// step further until it fails to open the file.
TEST(LblcCheck, EntryPointsReportNullArguments)
{
    const std::string path = "/nonexistent.raw";
    isp_lblc_calibration_cfg cfg = Config(path, 1920, 1080, 12, 4);
    auto table = lblctest::Table();
    // Sixteen samples are far fewer than a 1920 x 1080 frame, which is enough because every
    // correction here fails before it has a frame to write.
    std::vector<uint16_t> out(16);
    EXPECT_EQ(mpi_isp_lblc_calibration(nullptr, table.get()), -1);
    EXPECT_STREQ(g_debug_info, "mpi_isp_lblc_calibration: LINE: 301 lblc_cfg is null pointer!\n");
    EXPECT_EQ(mpi_isp_lblc_calibration(&cfg, nullptr), -1);
    EXPECT_STREQ(g_debug_info, "mpi_isp_lblc_calibration: LINE: 309 lblc_table is null pointer!\n");
    EXPECT_EQ(mpi_isp_lblc_calibration(&cfg, table.get()), -1);
    EXPECT_STREQ(g_debug_info, "lblc_calibration_read_and_split_frames: LINE: 232 Fail to open Input Files! /nonexistent.raw\n");
    EXPECT_EQ(mpi_isp_lblc_correction(nullptr, table.get(), out.data()), -1);
    EXPECT_STREQ(g_debug_info, "mpi_isp_lblc_correction: LINE: 361 lblc_cfg is null pointer!\n");
    EXPECT_EQ(mpi_isp_lblc_correction(&cfg, nullptr, out.data()), -1);
    EXPECT_STREQ(g_debug_info, "mpi_isp_lblc_correction: LINE: 369 lblc_table is null pointer!\n");
    EXPECT_EQ(mpi_isp_lblc_correction(&cfg, table.get(), nullptr), -1);
    EXPECT_STREQ(g_debug_info, "mpi_isp_lblc_correction: LINE: 377 raw_out is null pointer!\n");
    EXPECT_EQ(mpi_isp_lblc_correction(&cfg, table.get(), out.data()), -1);
    EXPECT_STREQ(g_debug_info, "mpi_isp_lblc_correction: LINE: 408 Fail to open Input Files! /nonexistent.raw\n");

    // Has the full LBLC_DEBUG_INFO_LEN bytes, the capacity that mpi_isp_lblc_get_debug_info
    // assumes for its destination.
    char info[LBLC_DEBUG_INFO_LEN];
    EXPECT_EQ(mpi_isp_lblc_get_debug_info(info), 0);
    EXPECT_STREQ(info, "mpi_isp_lblc_correction: LINE: 408 Fail to open Input Files! /nonexistent.raw\n");
    // Asking with a null pointer is itself a failure and replaces the stored text, as the next
    // line shows.
    EXPECT_EQ(mpi_isp_lblc_get_debug_info(nullptr), -1);
    EXPECT_STREQ(g_debug_info, "mpi_isp_lblc_get_debug_info: LINE: 285 info is null pointer!\n");
}

TEST(LblcLibrary, VersionAndExports)
{
    char text[LBLC_DEBUG_INFO_LEN];
    EXPECT_EQ(mpi_isp_lblc_version(text), 0);
    EXPECT_STREQ(text, "V1.0.1");
    // Copied into a string, since g_debug_info itself could change with the next call. A null
    // version pointer, unlike a null info pointer, must leave the text as it was.
    const std::string before = g_debug_info;
    EXPECT_EQ(mpi_isp_lblc_version(nullptr), -1);
    EXPECT_EQ(before, g_debug_info);

    QStringList symbols = ExportedSymbols(QStringLiteral(LBLC_LIBRARY));
    // Names with a leading underscore, such as _init and _fini, come from the toolchain and vary
    // with it, so they are left out.
    symbols.erase(std::remove_if(symbols.begin(), symbols.end(), [](const QString &s) { return s.startsWith('_'); }),
                  symbols.end());
    symbols.sort();
    // The exact set of exports: a missing name fails the test and so does an extra one, such as a
    // helper of namespace lblc. Entries with a parameter list also pin the signature. Where a
    // literal ends without a comma, the next one continues the same entry.
    QStringList expected = {
        "RegPrev", "g_debug_info", "isp_dither", "isp_local_blc_correction", "isp_local_blc_hw",
        "bilinear_interp_func(unsigned short const*, int, int, int, int, int, int, int, int)",
        "copy_input_line(unsigned int const*, unsigned int*, int)",
        "get_line_blc(int, int, unsigned short*, int, int, local_blc_hw_cfg const*)",
        "lblc_calibration_image_process(isp_lblc_calibration_cfg const*, lblc_proc*)",
        "lblc_calibration_read_and_split_frames(isp_lblc_calibration_cfg const*, lblc_proc*)",
        "lblc_line_processing(unsigned int const*, unsigned int*, int, int, unsigned short const*, int, int, "
        "local_blc_hw_cfg const*)",
        "local_blc_processing(unsigned int, int, unsigned short, local_blc_hw_cfg const*, bool)",
        "mpi_isp_lblc_calibration(isp_lblc_calibration_cfg const*, isp_cmos_lblc*)",
        "mpi_isp_lblc_correction(isp_lblc_calibration_cfg const*, isp_cmos_lblc const*, unsigned short*)",
        "mpi_isp_lblc_get_debug_info(char*)", "mpi_isp_lblc_version(char*)", "random_data(unsigned short*)",
        "reg_prev_init_1(unsigned short*, int)",
        "resample_image(isp_lblc_calibration_cfg const*, lblc_proc const*, isp_lblc_grid_step const*, isp_cmos_lblc*)"};
    // Both lists are sorted by the same rule, so the order in which the names are written above
    // does not matter.
    expected.sort();
    EXPECT_EQ(symbols, expected) << symbols.join('\n').toStdString();
}

} // namespace
