// The job parser: job texts to job records and to failures, without a file system or a console.

#include "../interface/InterfaceTestSupport.h"

#include "pipelines/calibration_job.h"

#include <gtest/gtest.h>

namespace {

using namespace panocalib;
using panotest::console_of;
using panotest::patched;

// The job that the failure tables patch. Its entries differ on purpose in value and form: one
// camera in block lines and one on a single line, one set without and one with a subdirectory,
// camera lists in opposite order. A patch such as "[1, 2]" or "board_scale: 25}" therefore meets a
// single place, and the second set stays intact when the first is changed.
const char *const kModelJob =
    "base_directory: 'D:/frames'\n"
    "input_filename: 'in/rig.cal'\n"
    "output_filename: 'out/rig'\n"
    "camera_info:\n"
    "  - width: 1920\n"
    "    height: 1080\n"
    "    lens: 1\n"
    "    hfov: 190\n"
    "  - width: 1280, height: 720, lens: 0, hfov: 90.5\n"
    "calibration_sets:\n"
    "  - {set_name: 'pair_1', cameras: [1, 2], filename_patterns: ['^c1_[0-9]*.jpg$', '^c2_[0-9]*.jpg$'], "
    "board_shape: [9, 6], board_scale: 25}\n"
    "  - {set_name: 'pair_2', cameras: [2, 1], subdir: 'sub', filename_patterns: ['^a$', '^b$'], "
    "board_shape: [5, 4], board_scale: 12.5}\n";

// Goes in front of the model job, because the prepared layout needs its counts before
// base_directory is reached.
const char *const kPreparedHeader = "IsAuto_Version: 1\ncamera_count: 3\nchessboard_count: 2\n"
                                    "Min_ChessboardCount_Limit: 1\nIsLongEdgeStitching: 0\n";

// The job is declared outside the lambda so that it can be filled while the console is captured.
// Printing fails the test but does not stop it, and the job is still returned for the caller's own
// checks.
CalibrationJob parsed(const std::string &text, int variant = kModelCalibrationJob)
{
    CalibrationJob job;
    // A pure parse: nothing is printed.
    EXPECT_EQ(console_of([&] { job = parse_calibration_job(text, variant); }), "");
    return job;
}

TEST(CalibrationJobParse, ModelJobRecord)
{
    const CalibrationJob job = parsed(kModelJob);
    ASSERT_EQ(job.failure.result, 0) << job.failure.message;
    // Slashes are turned into backslashes and the folder gets a closing one, whereas the two file
    // names are only converted.
    EXPECT_EQ(job.paths.base_directory, "D:\\frames\\");
    EXPECT_EQ(job.paths.input_filename, "in\\rig.cal");
    EXPECT_EQ(job.paths.output_filename, "out\\rig");
    ASSERT_EQ(job.base_directories.size(), 1u);
    EXPECT_EQ(job.base_directories[0].folder, "D:\\frames\\");
    EXPECT_FALSE(job.base_directories[0].copies);

    ASSERT_EQ(job.cameras.size(), 2u);
    EXPECT_EQ(job.cameras[0].width, 1920);
    EXPECT_EQ(job.cameras[0].height, 1080);
    EXPECT_EQ(job.cameras[0].lens, 1);
    EXPECT_EQ(job.cameras[0].hfov, 190.0f);
    // The second camera is written on one line with commas, and gives the same kind of record as
    // the block form.
    EXPECT_EQ(job.cameras[1].width, 1280);
    EXPECT_EQ(job.cameras[1].hfov, 90.5f);

    ASSERT_EQ(job.sets.size(), 2u);
    const JobSet &first = job.sets[0];
    EXPECT_EQ(first.set_name, std::optional<std::string>("pair_1"));
    EXPECT_EQ(first.cameras, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(first.board_shape[0], 9);
    EXPECT_EQ(first.board_shape[1], 6);
    EXPECT_EQ(first.board_scale, 25.0f);
    ASSERT_EQ(first.patterns.size(), 2u);
    // A pattern's camera counts from 0, unlike the cameras list, which holds the job's numbers
    // from 1: the second pattern has camera 1 and belongs to number 2.
    EXPECT_EQ(first.patterns[1].camera, 1u);
    EXPECT_EQ(first.patterns[1].pattern, "^c2_[0-9]*.jpg$");
    EXPECT_EQ(first.patterns[1].folder, "D:\\frames\\");
    // Without a subdirectory the pattern looks in the base folder and asks for no listing of its
    // own; the second set below shows the opposite case.
    EXPECT_FALSE(first.patterns[1].own_listing);

    // One subdirectory serves every camera of the set, each pattern listing it.
    const JobSet &second = job.sets[1];
    // The order of the file is kept, not sorted, since patterns are matched to cameras by
    // position.
    EXPECT_EQ(second.cameras, (std::vector<std::int32_t>{2, 1}));
    ASSERT_EQ(second.patterns.size(), 2u);
    for (const JobFramePattern &pattern : second.patterns) {
        EXPECT_EQ(pattern.folder, "D:\\frames\\sub\\");
        EXPECT_TRUE(pattern.own_listing);
    }
    EXPECT_EQ(second.board_scale, 12.5f);
}

TEST(CalibrationJobParse, PreparedJobRecord)
{
    // The middle rect is not made of numbers. It is skipped without failing the job, so two
    // rectangles remain and index 1 is the third entry of the text.
    const std::string masks = "mask_info:\n  mask_sets:\n    - rect: 1 2 30 40\n    - rect: x\n    - rect: 5 6 70 80\n";
    const CalibrationJob job = parsed(std::string(kPreparedHeader) + kModelJob + masks, kPreparedChessboardJob);
    ASSERT_EQ(job.failure.result, 0) << job.failure.message;
    // The parser does not print: each of the five header keys leaves one line here, in file order,
    // for the caller to print.
    EXPECT_EQ(job.echoes, (std::vector<std::string>{"输出 IsAuto_Version = 1", "输出 Camera_count = 3",
                                                    "输出 Chessboard_count = 2", "输出 Min_ChessboardCount_Limit = 1",
                                                    "输出 IsLongEdgeStitching = 0"}));
    ASSERT_EQ(job.base_directories.size(), 1u);
    const JobBaseDirectory &base = job.base_directories[0];
    EXPECT_TRUE(base.copies);
    // The number of pairs is one less than camera_count: 3 cameras give 2 pairs. It follows the
    // count key, not the two cameras listed under camera_info.
    EXPECT_EQ(base.pair_count, 2);
    EXPECT_EQ(base.chessboard_count, 2);
    // Records how many echo lines came before the base folder, so that a caller can do the
    // folder's work at the right place among the printed lines.
    EXPECT_EQ(base.echoes_before, 5u);
    // The text has no key for this value, and -1 marks it as not given.
    EXPECT_EQ(job.values.rotate_180, -1);
    ASSERT_EQ(job.mask_rects.size(), 2u);
    EXPECT_EQ(job.mask_rects[1].x, 5);
    EXPECT_EQ(job.mask_rects[1].height, 80);
}

struct FailureCase {
    const char *from; // patched into the model job (empty: the job as it is)
    const char *to;
    int variant;
    int result;
    const char *message; // the whole message
    std::size_t sets;    // sets read before the failure
};

void expect_failure(const FailureCase &c)
{
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    const std::string text = *c.from ? patched(kModelJob, c.from, c.to) : std::string(kModelJob);
    const CalibrationJob job = parsed(text, c.variant);
    EXPECT_EQ(job.failure.result, c.result);
    // rfind with position 0 can match at the very start only, so this is a prefix test: a row may
    // give just the beginning of a long message, and an empty one accepts any.
    EXPECT_EQ(job.failure.message.rfind(c.message, 0), 0u) << job.failure.message;
    // The set being read when the failure comes is counted too: a bad camera line gives 0, a fault
    // in the first set 1 and in the second 2.
    EXPECT_EQ(job.sets.size(), c.sets);
}

TEST(CalibrationJobParse, FailuresTable)
{
    // Two limits are met by the numbers: 1e999 is too large for a double, while 1e40 and 1e39 fit
    // a double but not a float, whose largest value is about 3.4e38. The two rows that drop
    // board_scale expect slightly different wording, because an incomplete last set is reported at
    // the end of the file and an earlier one when the next set begins.
    const FailureCase cases[] = {
        {"base_directory", " base_directory", 0, 5, "Unrecognised id:  base_directory\n", 0},
        {"'in/rig.cal'", "in/rig.cal", 0, 5, "Badly formed line: input_filename: in/rig.cal\n", 0},
        {"    lens: 1\n", "", 0, 5, "Camera Details incomplete\nDetails present were: Width 1, Height 1, Hfov 1, Lens 0\n",
         0},
        {"lens: 0", "lens: 3", 0, 5,
         "Lens expects 0, 1 or 2, got: '3', in line:   - width: 1280, height: 720, lens: 3, hfov: 90.5\n", 0},
        {"hfov: 90.5", "focus: 2", 0, 5, "Unrecognised camera_info:  focus\n", 0},
        {"hfov: 90.5", "hfov: 1e999", 0, 5,
         "Hfov expects a finite number, in line:   - width: 1280, height: 720, lens: 0, hfov: 1e999\n",
         0},
        {"hfov: 190", "hfov: 1e40", 0, 5, "Hfov expects a finite number, in line:     hfov: 1e40\n", 0},
        {"board_scale: 25}", "board_scale: 1e39}", 0, 5, "board_scale expects a finite number, in line:   - {set_name: 'pair_1'",
         1},
        {"[9, 6]", "[9, 2]", 0, 7, "", 1},
        {"[1, 2]", "[1, 3]", 0, 5, "Camera number out of range in line: ", 1},
        {"[1, 2]", "[1,2]", 0, 5, "Found more patterns than cameras in line: ", 1},
        {", '^c2_[0-9]*.jpg$'", "", 0, 5, "Found inconsistent patterns (1) and cameras (2) in line: ", 1},
        {"subdir: 'sub'", "subdir: ['a', 'b', 'c']", 0, 5, "Found more subdirectories (3) than cameras (2)\n", 2},
        {"'pair_2'", "pair_2", 0, 5, "Badly formed line: pair_2\n", 2},
        {"board_scale: 25}", "board_scale: 25, focus: 1}", 0, 5, "Unrecognised calibration_sets:  focus\n", 1},
        {", board_scale: 12.5}", "}", 0, 5,
         "Calibration Struct details incomplete\nDetails present were: set_name 1, subdir (optional)1, cameras 1, "
         "filename_patterns 1, board_shape 1, board_scale 0\n",
         2},
        {", board_scale: 25}", "}", 0, 5,
         "Calibration Struct details incomplete\nDetails present were: set_name 1, subdir(optional) 0, cameras 1, "
         "filename_patterns 1, board_shape 1, board_scale 0\n",
         1},
        {"", "", 1, 7, "Unsupported configuration variant: 1\n", 0},
        {"", "", 3, 3, "!!Error: Incorrect camera_count or chessboard_count.\n\n", 0},
    };
    // The scoped trace in expect_failure names the patch, so a failing row can be told from the
    // others.
    for (const FailureCase &c : cases)
        expect_failure(c);
}

TEST(CalibrationJobParse, BoardScaleTable)
{
    struct Case {
        const char *scale;
        const char *refusal; // empty: read
        float value;
    };
    // Finiteness is judged before the sign, so "-infinity" and "-nan" get the finite message and
    // "-40" the one about 0. A hexadecimal number and a trailing unit are refused, while a leading
    // plus, an exponent and a trailing blank are read.
    const Case cases[] = {
        {"25", "", 25.0f},
        {"12.5", "", 12.5f},
        {"0.5 ", "", 0.5f},
        {"+40", "", 40.0f},
        {"2.5e1", "", 25.0f},
        {"0", "board_scale expects a number above 0", 0},
        {"-0", "board_scale expects a number above 0", 0},
        {"-40", "board_scale expects a number above 0", 0},
        {"nan", "board_scale expects a finite number", 0},
        {"-nan", "board_scale expects a finite number", 0},
        {"inf", "board_scale expects a finite number", 0},
        {"-infinity", "board_scale expects a finite number", 0},
        {"1e999", "board_scale expects a finite number", 0},
        {"1e39", "board_scale expects a finite number", 0},
        {"0x1p3", "board_scale expects a finite number", 0},
        {"25mm", "board_scale expects a finite number", 0},
        {"", "board_scale expects a finite number", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.scale);
        // The patched piece includes the closing brace, so it has to be put back after the new
        // scale.
        const std::string line = std::string("board_scale: ") + c.scale + "}";
        const CalibrationJob job = parsed(patched(kModelJob, "board_scale: 25}", line));
        // A refused scale stops the parse inside the first set, leaving 1 set; an accepted one
        // lets the second follow, giving 2. The check is fatal because sets[0] is used below.
        ASSERT_EQ(job.sets.size(), 1u + (*c.refusal ? 0u : 1u));
        if (!*c.refusal) {
            EXPECT_EQ(job.failure.result, 0) << job.failure.message;
            EXPECT_EQ(job.sets[0].board_scale, c.value);
            continue;
        }
        EXPECT_EQ(job.failure.result, 5);
        // The message quotes the job line as it stands after the patch, so the expected line is
        // rebuilt here from the same pieces and must follow any change to the first set of
        // kModelJob.
        const std::string first_set = "  - {set_name: 'pair_1', cameras: [1, 2], filename_patterns: ['^c1_[0-9]*.jpg$', "
                                      "'^c2_[0-9]*.jpg$'], board_shape: [9, 6], " + line;
        EXPECT_EQ(job.failure.message, std::string(c.refusal) + ", in line: " + first_set + "\n");
        // The refused number is not stored: the field keeps its starting value of -1.
        EXPECT_EQ(job.sets[0].board_scale, -1.0f) << "not given";
    }
}

TEST(CalibrationJobParse, EveryNumberIsReadWhole)
{
    // A whole number has to be written with digits alone, so "1e3" is refused for a width although
    // it equals 1000. What a bad number leads to depends on its key: 7 without a message for the
    // board shape, and the out-of-range message for camera "2.0".
    const FailureCase cases[] = {
        {"width: 1920", "width: nan", 0, 5, "Width expects a whole number, in line:   - width: nan\n", 0},
        {"height: 720", "height: 720.5", 0, 5, "Height expects a whole number, in line:   - width: 1280, height: 720.5", 0},
        {"width: 1280", "width: 1e3", 0, 5, "Width expects a whole number, in line:   - width: 1e3, ", 0},
        {"hfov: 190", "hfov: -nan", 0, 5, "Hfov expects a finite number, in line:     hfov: -nan\n", 0},
        {"hfov: 190", "hfov: 190deg", 0, 5, "Hfov expects a finite number, in line:     hfov: 190deg\n", 0},
        {"hfov: 190", "hfov: 0", 0, 5, "Hfov expects a number above 0, in line:     hfov: 0\n", 0},
        {"lens: 1\n", "lens: x\n", 0, 5, "Lens expects 0, 1 or 2, got: 'x', in line:     lens: x\n", 0},
        {"lens: 1\n", "lens: 1.5\n", 0, 5, "Lens expects 0, 1 or 2, got: '1.5', in line:     lens: 1.5\n", 0},
        {"[9, 6]", "[9, 6.5]", 0, 7, "", 1},
        {"[9, 6]", "[nan, 6]", 0, 7, "", 1},
        {"[1, 2]", "[1, 2.0]", 0, 5, "Camera number out of range in line: ", 1},
    };
    for (const FailureCase &c : cases)
        expect_failure(c);
    // A whole number in a flow line, before its closing brace, and with blanks around it.
    const CalibrationJob job = parsed(patched(patched(kModelJob, "board_scale: 25}", "board_scale:  25 }"), "hfov: 90.5",
                                              "hfov: 90.5 "));
    ASSERT_EQ(job.failure.result, 0) << job.failure.message;
    EXPECT_EQ(job.sets[0].board_scale, 25.0f);
    EXPECT_EQ(job.cameras[1].hfov, 90.5f);
}

TEST(CalibrationJobParse, WhereTheFailuresFallAmongThePreparation)
{
    // Patterns before the failure of their line are kept: the frames they select come first.
    CalibrationJob job = parsed(patched(kModelJob, "[1, 2]", "[1,2]"));
    ASSERT_EQ(job.sets.size(), 1u);
    // "[1,2]" does not give two cameras, so the first pattern finds its camera and is kept, and
    // the second one brings the failure.
    EXPECT_EQ(job.sets[0].patterns.size(), 1u);
    // at_end is false because the failure belongs to a line of the text, not to the check made
    // after the last one.
    EXPECT_FALSE(job.failure.at_end);
    // An incomplete last set is found at the end of the file, after the board preparation.
    job = parsed(patched(kModelJob, ", board_scale: 12.5}", "}"));
    EXPECT_TRUE(job.failure.at_end);
    // A base folder read before the counts are complete keeps the counts as read up to it.
    job = parsed("IsAuto_Version: 0\ncamera_count: 2\nchessboard_count: 4\nbase_directory: 'f'\ncamera_count: 5\n"
                 "camera_info:\n",
                 kPreparedChessboardJob);
    ASSERT_EQ(job.failure.result, 0) << job.failure.message;
    ASSERT_EQ(job.base_directories.size(), 1u);
    // The folder keeps the count valid when it was read, 2 cameras and so 1 pair; the later
    // camera_count of 5 does not reach back to it.
    EXPECT_EQ(job.base_directories[0].pair_count, 1);
    EXPECT_EQ(job.base_directories[0].echoes_before, 3u);
    // The repeated camera_count leaves an echo of its own, the fourth, which falls after the base
    // folder.
    EXPECT_EQ(job.echoes.size(), 4u);
    // The job's own values follow the last camera_count: 5 - 1 = 4 pairs.
    EXPECT_EQ(job.values.pair_count(), 4);
}

} // namespace
