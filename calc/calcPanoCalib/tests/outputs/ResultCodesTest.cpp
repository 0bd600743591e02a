/*
 * Pins down the values that cross the exported interface. Internal statuses, file types and lens
 * types go through mapping functions that replace unknown input with a fixed value, and the copy
 * functions for cameras and calibration sets apply the same type mappings on the way. The last
 * test covers the guard around entry points, which turns a thrown exception into -1 and one
 * console line.
 */
#include "entry/entry_guard.h"
#include "interface/result_codes.h"

#include "InterfaceTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

TEST(ResultCodes, StatusesToExportedCodes)
{
    // Statuses 0 and 1 keep their value, 3 to 7 move down by one (5 becomes 4), and 2 shares -1
    // with everything outside the range.
    const std::pair<int, int> table[] = {{0, 0}, {1, 1}, {2, -1}, {3, 2}, {4, 3},  {5, 4},
                                         {6, 5}, {7, 6}, {8, -1}, {-1, -1}, {-7, -1}, {1000, -1}};
    for (const auto &[status, code] : table)
        EXPECT_EQ(panocalib::map_result_code(status), code) << status;
}

TEST(ResultCodes, FileTypesAndLensTypes)
{
    // The loops run past both ends of the valid ranges, since the fallback differs: 0 for a file
    // type, -1 for a lens.
    for (int type = -2; type <= 10; ++type)
        EXPECT_EQ(panocalib::map_file_type(type), type >= 1 && type <= 8 ? type : 0) << type;
    for (int lens = -2; lens <= 4; ++lens)
        EXPECT_EQ(panocalib::map_lens_type(lens), lens >= 0 && lens <= 2 ? lens : -1) << lens;

    const std::vector<panocalib::CameraInfo> cameras{{800, 600, 190.0f, 1}, {640, 480, 90.0f, 5}};
    const std::vector<panocalib::CameraInfo> copies = panocalib::copy_camera_infos(cameras);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].lens, 1);
    EXPECT_EQ(copies[1].lens, -1);
    EXPECT_EQ(copies[1].width, 640);
    EXPECT_EQ(copies[1].hfov, 90.0f);
}

TEST(ResultCodes, CopiedSetsOwnTheirTexts)
{
    std::vector<panocalib::CalibrationSetFiles> copies;
    // Declared outside the block because the copied sets point at texts held here after the source
    // pool is gone.
    panocalib::StringPool copy_pool;
    {
        panocalib::StringPool pool{"pair_1", "a/c1_00.jpg", "a/c2_00.jpg"};
        panocalib::CalibrationSetFiles set;
        set.set_name = pool[0].c_str();
        // File type 3 is in range and survives the copy; 12 is above 8 and must arrive as 0.
        set.cameras = {{1, {pool[1].c_str()}, 3}, {2, {pool[2].c_str()}, 12}};
        set.board_shape[0] = 9;
        set.board_shape[1] = 6;
        set.board_scale = 25.0f;
        set.save_frames = true;
        copies = panocalib::copy_calibration_sets({set}, copy_pool);
        // Changes the text behind the source pointer, so a copy that merely kept the pointer would
        // fail even before the pool is destroyed.
        pool[1] = "overwritten";
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_STREQ(copies[0].set_name, "pair_1");
    ASSERT_EQ(copies[0].cameras.size(), 2u);
    EXPECT_STREQ(copies[0].cameras[0].files[0], "a/c1_00.jpg");
    EXPECT_EQ(copies[0].cameras[0].file_type, 3);
    EXPECT_EQ(copies[0].cameras[1].file_type, 0);
    EXPECT_EQ(copies[0].cameras[1].id, 2);
    EXPECT_EQ(copies[0].board_shape[0], 9);
    EXPECT_EQ(copies[0].board_shape[1], 6);
    EXPECT_EQ(copies[0].board_scale, 25.0f);
    EXPECT_TRUE(copies[0].save_frames);
}

TEST(ResultCodes, ExceptionsBecomeMinusOneAfterOneLine)
{
    int result = 0;
    std::string console = panotest::console_of([&] {
        result = panocalib::run_guarded("entry", [] { return std::map<int, int>().at(3); });
    });
    // The wording of the library's out_of_range message varies, so just the prefix and the single
    // newline are checked.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(console.substr(0, 7), "entry: ");
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1);

    console = panotest::console_of([&] {
        // Line breaks inside the message become spaces and the trailing one is dropped, which
        // keeps the report on one line.
        result = panocalib::run_guarded("entry", []() -> int { throw std::runtime_error("first\nsecond\n"); });
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(console, "entry: first second\n");

    // An int is not a std::exception and has no message, hence the fixed text.
    console = panotest::console_of([&] { result = panocalib::run_guarded("entry", []() -> int { throw 42; }); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(console, "entry: unknown exception\n");
    EXPECT_EQ(panocalib::run_guarded("entry", [] { return 7; }), 7);
}
