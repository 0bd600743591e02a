// The calibration job file: the stitching tool's form with its summary, and every way a job can
// be malformed.

#include "../interface/InterfaceTestSupport.h"

#include "pipelines/calibration_config.h"

#include <rigrender/JobFolder.h>
#include <rigrender/Rig.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace panocalib;
using panotest::console_of;
using panotest::patched;
using panotest::read_bytes;
using panotest::TestFolder;
using panotest::write_bytes;

// One row of a table: the text from in the base job is replaced by to, and the reader must then
// return result and print message somewhere in its output.
struct PatchCase {
    const char *from;
    const char *to;
    int result;
    const char *message; // a part of the console text
};

// Runs in a fresh folder holding the frame folder "frames" (two frames per camera, and one each
// in "frames/sub").
class CalibrationConfig : public testing::Test
{
protected:
    // The members are built before this body runs, so these relative paths already land in the
    // test's own working folder.
    CalibrationConfig()
    {
        // create_directories makes "frames" as well as "sub", so the files of both levels can be
        // written in one loop.
        std::filesystem::create_directories("frames/sub");
        for (const char *name : {"frames/c1_0.jpg", "frames/c1_1.jpg", "frames/c2_0.jpg", "frames/c2_1.jpg",
                                 "frames/sub/c1_5.jpg", "frames/sub/c2_5.jpg"})
            write_bytes(name, "x");
    }

    // Reads text as the job file; the console output goes to console.
    int read(const std::string &text, int variant = kModelCalibrationJob)
    {
        write_bytes("job.yml", text);
        int result = 0;
        // console_of returns the printed text, so the reader's result comes out through the
        // captured variable instead.
        console = console_of([&] {
            result = read_calibration_config(cameras, sets, paths, pool, "job.yml", 0, true, variant);
        });
        return result;
    }

    // A valid job with two cameras and one set. The tables replace exact pieces of this text, and
    // some expected messages carry line numbers, so a change of wording, blanks or line breaks
    // here must be followed in the rows.
    static std::string base_text()
    {
        return "base_directory: 'frames'\n"
               "output_filename: 'out/rig'\n"
               "camera_info:\n"
               "  - width: 64\n"
               "    height: 48\n"
               "    lens: 1\n"
               "    hfov: 190\n"
               "  - width: 64\n"
               "    height: 48\n"
               "    lens: 1\n"
               "    hfov: 190\n"
               "calibration_sets:\n"
               "  - {set_name: 'pair', cameras: [1, 2], filename_patterns: ['^c1_[0-9]*.jpg$', '^c2_[0-9]*.jpg$'], "
               "board_shape: [9, 6], board_scale: 25}\n";
    }

    // Reads the base job with one patch (none for an empty from): its result and a part of its console text.
    void expect_patched(const PatchCase &c)
    {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        // The cases of a table share one fixture, so the records of the case before are dropped
        // first; otherwise its cameras and sets would still be in the lists handed to the reader.
        cameras.clear();
        sets.clear();
        EXPECT_EQ(read(*c.from ? patched(base_text(), c.from, c.to) : base_text()), c.result);
        // An empty message is found in any text, so the rows with "" check the result alone.
        EXPECT_NE(console.find(c.message), std::string::npos) << console;
    }

    // folder_ must stay declared before working_, whose initialiser calls it: members are built in
    // the order of their declaration.
    TestFolder folder_;
    panotest::WorkingFolder working_{folder_.folder()};
    std::vector<CameraInfo> cameras;
    std::vector<CalibrationSetFiles> sets;
    CalibrationJobPaths paths;
    StringPool pool;
    std::string console;
};

// Feeds the text that the stitching tool's own writer produces to the reader, so the two sides are
// held to one format; the job is not typed out here.
TEST_F(CalibrationConfig, StitchingToolJobAndItsSummary)
{
    rigrender::JobDescription job;
    job.baseDirectory = "job";
    job.outputFilename = "job/avsp.cal";
    job.routes = rigrender::jobRoutes(rigrender::Rig::fisheye3(), "camera");
    job.boardScaleMm = 25.0;
    std::filesystem::create_directories("job");
    // Camera 0 alone has two frames, cameras 1 and 2 one each; pair 01 has two frames per camera,
    // pair 12 one and pair 02 none. The summary thus covers sets of different sizes and an empty
    // one.
    for (const char *name : {"camera0_00.jpg", "camera0_01.jpg", "camera1_00.jpg", "camera2_00.jpg", "camera0_01_00.jpg",
                             "camera1_01_00.jpg", "camera0_01_01.jpg", "camera1_01_01.jpg", "camera1_12_00.jpg",
                             "camera2_12_00.jpg", "temp.yml"})
        write_bytes(std::string("job/") + name, "x");

    ASSERT_EQ(read(rigrender::jobConfigText(job)), 0) << console;
    // The console text is compared whole with the stored summary, so any change in wording, order
    // or spacing of the reader's output needs a new golden file.
    EXPECT_EQ(console, read_bytes(PANO_CALIB_CALIBRATION_GOLDEN_DIR "/job_summary.txt"));

    // Forward slashes come back as backslashes, and the base directory gains a closing one, so
    // that a file name can be appended directly.
    EXPECT_EQ(paths.base_directory, "job\\");
    EXPECT_EQ(paths.output_filename, "job\\avsp.cal");
    ASSERT_EQ(cameras.size(), 3u);
    EXPECT_EQ(cameras[2].width, 800);
    EXPECT_EQ(cameras[2].height, 600);
    EXPECT_EQ(cameras[2].hfov, 190.0f);
    EXPECT_EQ(cameras[2].lens, 1);
    ASSERT_EQ(sets.size(), 6u); // three cameras, three pairs; pair 02 has no frames
    EXPECT_STREQ(sets[3].set_name, "avsp_calib_01");
    ASSERT_EQ(sets[3].cameras.size(), 2u);
    // Camera numbers in the job start at 1 while the frame names start at 0: number 2 goes with
    // the files of camera1.
    EXPECT_EQ(sets[3].cameras[1].id, 2);
    ASSERT_EQ(sets[3].cameras[1].files.size(), 2u);
    EXPECT_STREQ(sets[3].cameras[1].files[1], "job\\camera1_01_01.jpg");
    EXPECT_EQ(sets[3].board_shape[0], 9);
    EXPECT_EQ(sets[3].board_shape[1], 6);
    EXPECT_EQ(sets[3].board_scale, 25.0f);
    EXPECT_TRUE(sets[3].save_frames);
    // The pair without frames keeps its place and its camera lists, which are merely empty, so the
    // sets after it do not move up.
    EXPECT_TRUE(sets[4].cameras[0].files.empty());
}

TEST_F(CalibrationConfig, FlowLineWithSubdirectoryAndCrLf)
{
    std::string text = patched(base_text(), "filename_patterns", "subdir: 'sub', filename_patterns");
    // Puts a carriage return before each newline. The insertion moves the newline to at + 1, so
    // the search goes on from at + 2; from at + 1 it would find the same newline again and never
    // end. For "a\nb", at is 1, the newline moves to 2 and the next search starts at 3.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.insert(at, "\r");
    ASSERT_EQ(read(text), 0) << console;
    ASSERT_EQ(sets.size(), 1u);
    // The count shows which folder was listed: "frames/sub" holds one matching file for camera 1,
    // whereas "frames" itself holds two.
    ASSERT_EQ(sets[0].cameras[0].files.size(), 1u);
    EXPECT_STREQ(sets[0].cameras[0].files[0], "frames\\sub\\c1_5.jpg");
    EXPECT_STREQ(sets[0].cameras[1].files[0], "frames\\sub\\c2_5.jpg");
}

TEST_F(CalibrationConfig, MalformedJobs)
{
    // Results are 5 for most faults of the text, 7 for a board shape that is not accepted, -1 for
    // a second pattern list in one set and 0 for lines that are let through. Blanks and order
    // count: "[1,2]" is not read as two cameras, so the second pattern is one too many, and
    // patterns placed before the cameras key have no camera to go with yet.
    const PatchCase cases[] = {
        {"base_directory", " base_directory", 5, "Unrecognised id:  base_directory\n"},
        {"camera_info:\n", "# note: x\ncamera_info:\n", 5, "Unrecognised id: # note\n"},
        {"camera_info:\n", "a line without colon\ncamera_info:\n", 0, "Starting calibration"},
        {"output_filename", "calibration_sets: x\noutput_filename", 5, "Unrecognised id: calibration_sets\n"},
        {"base_directory: 'frames'", "base_directory: frames", 5, "Badly formed line: base_directory: frames\n"},
        {"    lens: 1\n    hfov: 190\n  - width", "    hfov: 190\n  - width", 5,
         "Camera Details incomplete\nDetails present were: Width 1, Height 1, Hfov 1, Lens 0\n"},
        {"    lens: 1\n    hfov: 190\ncal", "    hfov: 190\ncal", 5, "Camera Details incomplete\n"},
        {"lens: 1", "lens: 3", 5, "Lens expects 0, 1 or 2, got: '3', in line:     lens: 3\n"},
        {"lens: 1", "lens: -1", 5, "Lens expects 0, 1 or 2, got: '-1', in line: "},
        {"    hfov: 190\n  - width", "    focus: 190\n  - width", 5, "Unrecognised camera_info:     focus\n"},
        {"camera_info:\n", "camera_info:\n    width: 64\n", 5, "Camera Details incomplete\n"},
        {"[9, 6]", "[2, 9]", 7, ""},
        {"[9, 6]", "[9, 2]", 7, ""},
        {"[9, 6]", "[9,6]", 7, ""},
        {"[9, 6]", "9, 6]", 5, "board_shape '[' not in expected location in line: "},
        {"[9, 6]", "[9]", 5, "board_shape ''' not in expected location in line: "},
        {"[9, 6]", "[9, 6", 5, "board_shape ']' not in expected location in line: "},
        {"[1, 2]", "[1,2]", 5, "Found more patterns than cameras in line: "},
        {"[1, 2]", "1, 2]", 5, "cameras '[' not in expected location in line: 1, 2]\n"},
        {"[1, 2]", "[1, 2", 5, "cameras ']' not in expected location in line: [1, 2\n"},
        {"[1, 2]", "[1, 3]", 5, "Camera number out of range in line: "},
        {"[1, 2]", "[0, 1]", 5, "Camera number out of range in line: "},
        {"cameras: [1, 2], filename_patterns: ['^c1_[0-9]*.jpg$', '^c2_[0-9]*.jpg$']",
         "filename_patterns: ['^c1_[0-9]*.jpg$', '^c2_[0-9]*.jpg$'], cameras: [1, 2]", 5,
         "Found more patterns than cameras in line: "},
        {"'^c2_[0-9]*.jpg$']", "'^c2_[0-9]*.jpg$']\n    filename_patterns: ['^c1_[0-9]*.jpg$', '^c2_[0-9]*.jpg$']", -1,
         "Internal error, file_names should be empty here.\n"},
        {", '^c2_[0-9]*.jpg$'", "", 5, "Found inconsistent patterns (1) and cameras (2) in line: "},
        {"filename_patterns", "subdir: ['a', 'b', 'c'], filename_patterns", 5,
         "Found more subdirectories (3) than cameras (2)\n"},
        {"'^c2_[0-9]*.jpg$'", "'^c3_[0-9]*.jpg$'", 5, "     + files (0):\n\nError: zero files in set not allowed\n"},
        {"'^c1_[0-9]*.jpg$'", "'^c3_[0-9]*.jpg$'", 0, " Calibration sets (1):\n\n"},
        {"'pair'", "pair", 5, "Badly formed line: pair\n"},
        {", board_scale: 25}", "}", 5,
         "Calibration Struct details incomplete\nDetails present were: set_name 1, subdir (optional)0, cameras 1, "
         "filename_patterns 1, board_shape 1, board_scale 0\n"},
        {"board_scale: 25}", "board_scale: 25}\n  - {set_name: 'next'}\n  - {set_name: 'last'", 5,
         "Calibration Struct details incomplete\nDetails present were: set_name 1, subdir(optional) 0, cameras 0, "
         "filename_patterns 0, board_shape 0, board_scale 0\n"},
        {"calibration_sets:\n", "calibration_sets:\n    board_scale: 25\n", 5, "Calibration Struct details incomplete\n"},
        {"board_scale: 25}", "board_scale: 25, focus: 3}", 5, "Unrecognised calibration_sets:  focus\n"},
        {"'frames'", "'missing'", 5, "Error(2) opening missing\\*"},
    };
    // Each row patches a fresh base text, so faults do not add up, and the checks are non-fatal,
    // so one failing row does not hide the rest.
    for (const PatchCase &c : cases)
        expect_patched(c);
}

// After its own lines a refused job names its file, and the line of a fault of its text.
TEST_F(CalibrationConfig, RefusalsNameTheJobFileAndLine)
{
    const PatchCase cases[] = {
        {"width: 64", "width: 640abc", 5, "Width expects a whole number, in line:   - width: 640abc\n"
                                          "Calibration job job.yml, line 4\n"},
        {"lens: 1", "lens: 3", 5, "Lens expects 0, 1 or 2, got: '3', in line:     lens: 3\nCalibration job job.yml, line 6\n"},
        {"[9, 6]", "[9, 2]", 7, "Calibration job job.yml, line 13\n"},
        // A listing, not the text: the file alone.
        {"'frames'", "'missing'", 5, "Error(2) opening missing\\*"},
        {"'^c2_[0-9]*.jpg$'", "'^c3_[0-9]*.jpg$'", 5, "zero files in set not allowed\nCalibration job job.yml\n"},
    };
    for (const PatchCase &c : cases) {
        expect_patched(c);
        // Equal first and last positions mean that the closing line is printed once. They would
        // also be equal if it were missing, as both searches then give npos, hence the check that
        // follows.
        EXPECT_EQ(console.find("Calibration job job.yml"), console.rfind("Calibration job job.yml")) << console;
        EXPECT_NE(console.find("Calibration job job.yml"), std::string::npos) << console;
    }
    // The unpatched job is the counterpart: an accepted job must not print the closing line at
    // all.
    expect_patched({"", "", 0, "Starting calibration"});
    EXPECT_EQ(console.find("Calibration job"), std::string::npos) << console;
}

TEST_F(CalibrationConfig, CameraCountsFilesAndVariants)
{
    std::string nine = base_text();
    const std::string item = "  - width: 64\n    height: 48\n    lens: 1\n    hfov: 190\n";
    // Each pass puts one more camera in front of the sets: 2 + 7 = 9, one above the limit of 8.
    for (int k = 0; k < 7; ++k)
        nine = patched(nine, "calibration_sets:", item + "calibration_sets:");
    EXPECT_EQ(read(nine), 5);
    EXPECT_NE(console.find("Invalid number of camera details supplied: 9, should be in  1..8\n"), std::string::npos);
    // The refusal comes after the cameras have been handed over, so the caller's list still holds
    // all nine and is cleared before the next read.
    EXPECT_EQ(cameras.size(), 9u);

    cameras.clear();
    sets.clear();
    EXPECT_EQ(read("base_directory: 'frames'\ncamera_info:\ncalibration_sets:\n"), 5);
    EXPECT_NE(console.find("Invalid number of camera details supplied: 0, should be in  1..8\n"), std::string::npos);

    // Calls the reader directly because the helper read() writes its job file first, and this case
    // needs a file that does not exist.
    console = console_of([&] {
        EXPECT_EQ(read_calibration_config(cameras, sets, paths, pool, "absent.yml", 0, true, 0), 3);
    });
    EXPECT_EQ(console, "Couldn't open: absent.yml\n");
    // The prepared-chessboard layout wants its counts before the other keys.
    EXPECT_EQ(read(base_text(), 3), 3);
    EXPECT_NE(console.find("!!Error: Incorrect camera_count or chessboard_count.\n\n"), std::string::npos);
    // A variant the reader does not support gives 7 even though the job text itself is valid.
    EXPECT_EQ(read(base_text(), 1), 7);
}

} // namespace
