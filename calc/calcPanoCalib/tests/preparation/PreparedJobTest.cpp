// The prepared-chessboard job file: its counts and flags, the copies, the mask section and the
// board preparation at the end; and the mask job reader.

#include "BoardImages.h"

#include "../interface/InterfaceTestSupport.h"

#include "pipelines/calibration_config.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace panocalib;
using namespace preptest;
using panotest::console_of;
using panotest::TestFolder;
using panotest::write_bytes;

// Writes job files as text and reads them with the real configuration reader, against camera
// images drawn once per test. Tests combine a header of counts and flags with a valid body, so a
// failure can be traced to the part they changed.
class PreparedJob : public testing::Test
{
protected:
    PreparedJob() { write_camera_images(job, folder.folder()); }

    // Clears the results of an earlier read, so one test can read several jobs. The sets go before
    // the pool because they hold plain char pointers to texts owned elsewhere. Returns the
    // reader's result code and keeps its console output.
    int read(const std::string &text)
    {
        write_bytes(folder.file("job.yml"), text);
        cameras.clear();
        sets.clear();
        pool.clear();
        prepared = {};
        int result = 0;
        console = console_of([&] {
            result = read_calibration_config(cameras, sets, paths, pool, folder.file("job.yml"), 0, true, prepared,
                                             kPreparedChessboardJob);
        });
        return result;
    }

    std::string camera_items() const
    {
        std::string items;
        for (int c = 0; c < job.cameras; ++c)
            items += "  - width: " + std::to_string(job.file_width()) + "\n    height: " +
                     std::to_string(job.file_height()) + "\n    lens: 0\n    hfov: 90\n";
        return items;
    }

    // Camera ids in the sets start at 1 while file names start at 0: pair 0 lists cameras 1 and 2
    // but matches camera0_01_ and camera1_01_ files. Those patterns fit the single-board files,
    // not the camera images, so the sets stay empty unless the reader has created such files.
    std::string body(bool with_sets = true) const
    {
        std::string text = "base_directory: '" + folder.folder() + "'\n"
                           "output_filename: 'out/rig'\n"
                           "camera_info:\n" + camera_items();
        if (with_sets) {
            text += "calibration_sets:\n";
            for (int p = 0; p < 2; ++p) {
                const std::string pair = std::to_string(p) + std::to_string(p + 1);
                text += "  - {set_name: 'pair_" + pair + "', cameras: [" + std::to_string(p + 1) + ", " +
                        std::to_string(p + 2) + "], filename_patterns: ['^camera" + std::to_string(p) + "_" + pair +
                        "_[0-9]*.jpg$', '^camera" + std::to_string(p + 1) + "_" + pair +
                        "_[0-9]*.jpg$'], board_shape: [" + std::to_string(kBoardColumns) + ", " +
                        std::to_string(kBoardRows) + "], board_scale: 25}\n";
            }
        }
        return text;
    }

    // The flags are a parameter so that a test can swap in a bad flag line behind otherwise valid
    // counts.
    static std::string automatic_header(const std::string &flags = "IsLongEdgeStitching: 1\nIsRotating180: 1\n")
    {
        return "IsAuto_Version: 1\ncamera_count: 3\nchessboard_count: 3\nMin_ChessboardCount_Limit: 3\n" + flags;
    }

    // Writes the first count of the twelve rectangles, in the order pair, camera, board. The count
    // is shared by the nested loops, so 11 drops just the last one, board 2 of camera 2.
    std::string masks(int count) const
    {
        std::string text = "mask_info:\n  mask_sets:\n";
        for (int p = 0; p < 2; ++p)
            for (int camera : {p, p + 1})
                for (int k = 0; k < 3 && count > 0; ++k, --count) {
                    const cv::Point c = board_centre(job, camera, p, k);
                    // For board 0 of camera 0 the centre (120, 120) gives "60 70 120 100": left,
                    // top, width, height.
                    text += "    - rect: " + std::to_string(c.x - 60) + " " + std::to_string(c.y - 50) + " 120 100\n";
                }
        return text;
    }

    BoardJob job;
    TestFolder folder;
    std::vector<CameraInfo> cameras;
    std::vector<CalibrationSetFiles> sets;
    CalibrationJobPaths paths;
    StringPool pool;
    PreparedBoardOutputs prepared;
    std::string console;
};

TEST_F(PreparedJob, AutomaticJobSelectsOneFoundBoardPerImage)
{
    ASSERT_EQ(read(automatic_header() + body()), 0) << console;
    for (const char *echo : {"输出 IsAuto_Version = 1\n", "输出 Camera_count = 3\n", "输出 Chessboard_count = 3\n",
                             "输出 Min_ChessboardCount_Limit = 3\n", "输出 IsLongEdgeStitching = 1\n",
                             "输出 IsRotating180 = 1\n", "****** Copy Chessboard Completed ******\n",
                             "****** Match Chessboards Successfully! ******\n"})
        EXPECT_NE(console.find(echo), std::string::npos) << echo;
    ASSERT_EQ(sets.size(), 2u);
    for (const CalibrationSetFiles &set : sets)
        for (const CameraFrameList &camera : set.cameras)
            EXPECT_EQ(camera.files.size(), 3u);
    // The last file of the last camera also shows that the list is in board order.
    const std::string last = sets[1].cameras[1].files[2];
    EXPECT_NE(last.find("camera2_12_2.jpg"), std::string::npos) << last;
    EXPECT_EQ(prepared.match_status, 0);
    EXPECT_TRUE(std::filesystem::exists(folder.file("ErrorLocations_camera1.jpg")));
}

TEST_F(PreparedJob, MaskJobCutsByTheRectangles)
{
    const std::string header = "IsAuto_Version: 0\ncamera_count: 3\nchessboard_count: 3\n";
    // The mask section is appended after the sets, making it the end of the job file.
    ASSERT_EQ(read(header + body() + masks(12)), 0) << console;
    EXPECT_EQ(prepared.mask_rects.size(), 12u);
    EXPECT_EQ(prepared.crop_origins.size(), 12u);
    EXPECT_NE(console.find("****** Mask info is correct ******\n****** Crop Chessboard Completed ******\n"),
              std::string::npos);
    // The board limit belongs to automatic matching, so a mask job neither needs it nor echoes it.
    EXPECT_EQ(console.find("输出 Min_ChessboardCount_Limit"), std::string::npos);
    const cv::Mat crop = cv::imread(folder.file("camera1_12_0.jpg"), cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(crop.empty());
    // This corner is white paper in the camera image; being dark proves that the crop was masked.
    // The nearest rectangle starts at (60, 310).
    EXPECT_LT(cv::mean(crop(cv::Rect(0, 0, 40, 40)))[0], 10.0); // outside every rectangle
    // Two pairs of two cameras with three boards need exactly twelve rectangles, so eleven are
    // refused.
    EXPECT_EQ(read(header + body() + masks(11)), 3);
    EXPECT_NE(console.find("\n!!Error: Unmatched mask info.\n"), std::string::npos) << console;
}

TEST_F(PreparedJob, CountsAndFlagsTable)
{
    // One header per row with the expected result code and a part of the console text. The body
    // added to it is the same valid one, so the header decides the outcome.
    struct Case {
        std::string header;
        int result;
        const char *message;
    };
    const Case cases[] = {
        {"IsAuto_Version: x\n", 3, "!!Error: No IsAuto_Version.\n\n"},
        {"IsAuto_Version: 1\ncamera_count:\n", 3, "!!Error: No camera_count.\n\n"},
        {"IsAuto_Version: 1\ncamera_count: 3\nchessboard_count: many\n", 3, "!!Error: No chessboard_count.\n\n"},
        {"IsAuto_Version: 1\ncamera_count: 3\nchessboard_count: 3\nMin_ChessboardCount_Limit:\n", 3,
         "!!Error: No Min_ChessboardCount_Limit.\n\n"},
        {"camera_count: 1\nchessboard_count: 3\nMin_ChessboardCount_Limit: 1\n", 3,
         "!!Error: Incorrect camera_count or chessboard_count.\n\n"},
        {"camera_count: 3\nchessboard_count: 0\n", 3, "!!Error: Incorrect camera_count or chessboard_count.\n\n"},
        {automatic_header("IsLongEdgeStitching: 2\n"), 3, "!!Error: Incorrect IsLongEdgeStitching or IsRotating180."},
        {"IsAuto_Version: 1\ncamera_count: 3\nchessboard_count: 3\nMin_ChessboardCount_Limit: 0\n", 3,
         "!!Error: Incorrect Min_ChessboardCount_Limit.\n\n"},
        {"IsAuto_Version: 2\ncamera_count: 3\nchessboard_count: 3\nMin_ChessboardCount_Limit: 1\n", 5,
         "Unrecognised id: Min_ChessboardCount_Limit"},
    };
    // Missing or non-numeric values and values out of range give 3. The last row gives 5 instead:
    // with a version of 2 the limit is not an accepted key.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(read(c.header + body()), c.result);
        EXPECT_NE(console.find(c.message), std::string::npos) << console;
    }
}

TEST_F(PreparedJob, NothingToPrepareIsRefused)
{
    // The cameras are there but the sets are not. The reader has to stop before any detection,
    // which the absent detection message confirms.
    EXPECT_EQ(read(automatic_header() + body(false)), 3);
    EXPECT_NE(console.find("!!Error: No camera_info or calibration_sets"), std::string::npos) << console;
    EXPECT_EQ(console.find("Detection Finished"), std::string::npos);
    // The job still announces three cameras, so the missing third image must be noticed.
    std::filesystem::remove(folder.file("camera2.jpg"));
    EXPECT_EQ(read(automatic_header() + body()), 3);
    EXPECT_NE(console.find("!!Error: Insufficient input image."), std::string::npos) << console;
}

TEST(MaskJobConfig, ValuesOfTheMaskSection)
{
    TestFolder folder;
    // The mask_info inside camera_info is an ordinary key there and must not open the section. The
    // section itself mixes several values on one line, a quoted text with a carriage return, and
    // an unquoted text.
    write_bytes(folder.file("mask.yml"), "base_directory: 'x'\n"
                                         "camera_info:\n"
                                         "  - width: 10, mask_info: 3\n"
                                         "mask_info:\n"
                                         "  convergence_distance: 2.5, cube_face_size: 512\n"
                                         "  output_prefix: 'out/pano'\r\n"
                                         "  mask_prefix: plain\n");
    MaskJobValues values;
    StringPool pool;
    ASSERT_EQ(read_mask_job_config(values, pool, folder.file("mask.yml")), 0);
    EXPECT_DOUBLE_EQ(values.convergence_distance, 2.5);
    EXPECT_EQ(values.cube_face_size, 512);
    EXPECT_EQ(values.output_prefix, "out/pano");
    EXPECT_EQ(values.mask_prefix, "plain");
    // Two texts are stored, the two prefixes; base_directory lies outside the section and adds
    // nothing.
    EXPECT_EQ(pool.size(), 2u);
    // 1e999 is beyond the range of a double, so it would become infinity; the reader refuses it
    // with 5 and quotes just the offending pair of the line.
    write_bytes(folder.file("far.yml"), "mask_info:\n  convergence_distance: 1e999, cube_face_size: 512\n");
    std::string refused = console_of([&] { EXPECT_EQ(read_mask_job_config(values, pool, folder.file("far.yml")), 5); });
    EXPECT_NE(refused.find("convergence_distance expects a finite number, in line:   convergence_distance: 1e999"), std::string::npos)
        << refused;
    // A section without values is an error in the content, code 5, whereas a file that cannot be
    // opened gives 3.
    write_bytes(folder.file("empty.yml"), "camera_info:\n  - width: 3\nmask_info:\n");
    EXPECT_EQ(read_mask_job_config(values, pool, folder.file("empty.yml")), 5);
    std::string console = console_of([&] { EXPECT_EQ(read_mask_job_config(values, pool, folder.file("none.yml")), 3); });
    EXPECT_NE(console.find("Couldn't open: "), std::string::npos);
}

} // namespace
