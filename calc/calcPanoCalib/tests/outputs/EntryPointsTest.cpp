// The exported entry points, called through the shared library as its users call them.

#include "InterfaceTestSupport.h"
#include "MeshFileDecoder.h"

#include "pano_calib.h"

#include <rigrender/RigRender.h>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using panotest::TestFolder;

namespace {

// Result code and printed text of one call, kept together so that a test can check both from a
// single run.
struct LutCall {
    int result;
    std::string console;
};

// The record is passed by pointer so that a test can hand over null. The two prefixes are strings
// and cannot be null here, which is why the null-prefix cases call the exported function directly.
LutCall lut(const avs_lut_from_calibration_param *param, const std::string &masks, const std::string &output)
{
    // The result starts at -100, a code no test here expects, so a result that was left unset
    // fails the comparison.
    LutCall call{-100, {}};
    call.console = panotest::console_of(
        [&] { call.result = rad_uvu_lut_from_calibration(param, masks.c_str(), output.c_str()); });
    return call;
}

// A small one-camera rig: its calibration file and its mask "mask_0.png".
struct OneCamera {
    // Kept beside the paths so that a test can project directions through the same camera model
    // the calibration file was written from.
    rigrender::Rig rig;
    // The last two are prefixes, not file names: camera 0's mask lies at masks + "_0.png" and its
    // table is looked for at output + "_0.bin".
    std::string calibration, masks, output;
};

// Failures are recorded with EXPECT because googletest's ASSERT macros return without a value and
// so cannot be used in a function that returns one.
OneCamera one_camera(const TestFolder &folder)
{
    rigrender::CameraSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.hfovDeg = 150.0;
    OneCamera files{rigrender::Rig::fromSpecs({spec}), folder.file("rig.cal"), folder.file("mask"), folder.file("mesh")};
    EXPECT_TRUE(rigrender::writeCalibrationFile(files.calibration, files.rig));
    EXPECT_TRUE(cv::imwrite(files.masks + "_0.png", rigrender::validityMask(files.rig.cameras[0])));
    return files;
}

} // namespace

// Declared with C linkage so that the name matches a definition compiled as C. The argument
// selects one number: 0 and 2 are compared with record sizes, 1 and 3 with offsets, 4 and 5 with
// plain constants.
extern "C" std::size_t c_record_layout(int which);

TEST(EntryPoints, RecordLayouts)
{
    // The offsets hold for 8-byte pointers: cal_file fills bytes 0 to 7, the distance 8 to 11 and
    // the face flag 12 to 15, which puts is_ptgui at 16. Reordering, inserting or widening a field
    // breaks callers that were built against the old layout, and shows up here.
    EXPECT_EQ(offsetof(avs_lut_from_calibration_param, cal_file), 0u);
    EXPECT_EQ(offsetof(avs_lut_from_calibration_param, convergence_distance), 8u);
    EXPECT_EQ(offsetof(avs_lut_from_calibration_param, small_cube_face), 12u);
    EXPECT_EQ(offsetof(avs_lut_from_calibration_param, is_ptgui), 16u);
    EXPECT_EQ(offsetof(avs_calibration_param, camera_count), 0u);
    EXPECT_EQ(offsetof(avs_calibration_param, fixture_radius), 4u);
    EXPECT_EQ(offsetof(avs_calibration_param, mixed_quads), 8u);
    EXPECT_EQ(offsetof(avs_calibration_param, image_files), 16u);
    EXPECT_EQ(offsetof(avs_calibration_result, matched_point_count), 16u);
    EXPECT_EQ(offsetof(avs_model_calibration_result, dist_ratio), 24u);
    EXPECT_EQ(offsetof(avs_model_calibration_result, min_dist_ratio), 32u);
    // A C caller sees the same records.
    EXPECT_EQ(c_record_layout(0), sizeof(avs_lut_from_calibration_param));
    EXPECT_EQ(c_record_layout(1), offsetof(avs_lut_from_calibration_param, is_ptgui));
    EXPECT_EQ(c_record_layout(2), sizeof(avs_calibration_param));
    EXPECT_EQ(c_record_layout(3), offsetof(avs_calibration_param, image_files));
    EXPECT_EQ(c_record_layout(4), 24u);
    EXPECT_EQ(c_record_layout(5), 40u);
}

TEST(EntryPoints, Version)
{
    // A null buffer is refused with -1 and without a printed word.
    EXPECT_EQ(panotest::console_of([] { EXPECT_EQ(rad_uvu_version(nullptr), -1); }), "");
    char buffer[128];
    // The filler shows how far the call writes: the version takes bytes 0 to 5, its terminator
    // byte 6, and byte 7 must still be 'x'.
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(rad_uvu_version(buffer), 0);
    // Both strings are built with an explicit length of 8, since construction from a plain
    // character pointer would stop at the terminator and leave byte 7 uncompared.
    EXPECT_EQ(std::string(buffer, 8), std::string("V1.2.5\0x", 8));
}

// Every file the call needs exists and is valid, so a result of 6 can only come from the argument
// under test.
TEST(EntryPoints, LutArgumentsAreCheckedFirst)
{
    TestFolder folder;
    const OneCamera files = one_camera(folder);
    // 0.49 lies just under the 0.5 that the message gives as the lower bound. The last two fields
    // are the small-face flag and the PTGui flag, both off.
    avs_lut_from_calibration_param param{files.calibration.c_str(), 0.49f, 0, 0};
    EXPECT_EQ(lut(nullptr, files.masks, files.output).result, 6);
    LutCall call = lut(&param, files.masks, files.output);
    EXPECT_EQ(call.result, 6);
    EXPECT_EQ(call.console, "convergence_distance :0.5~,current value:0.49\n");
    // The distance is made valid before the null cases, so that each of them fails for its own
    // argument and not for the distance.
    param.convergence_distance = 2.0f;
    EXPECT_EQ(rad_uvu_lut_from_calibration(&param, nullptr, files.output.c_str()), 6);
    EXPECT_EQ(rad_uvu_lut_from_calibration(&param, files.masks.c_str(), nullptr), 6);
    param.cal_file = nullptr;
    EXPECT_EQ(rad_uvu_lut_from_calibration(&param, files.masks.c_str(), files.output.c_str()), 6);
    // None of the refused calls may have created a table.
    EXPECT_FALSE(std::filesystem::exists(files.output + "_0.bin"));

    // A PTGui project takes any distance: the call goes on to read the project.
    const std::string project = folder.file("missing.pts");
    // The distance is again 0.49, now with is_ptgui set. Result 2 for the missing project, in
    // place of 6, proves that the distance check was passed.
    const avs_lut_from_calibration_param ptgui{project.c_str(), 0.49f, 0, 1};
    call = lut(&ptgui, files.masks, files.output);
    EXPECT_EQ(call.result, 2);
    EXPECT_EQ(call.console, "Couldn't open: " + project + "\nLoading Calibration data failed: " + project + "\n");
}

// Runs the same call with the flag on and off and looks at one cell whose direction depends on the
// face size. A table built with the wrong size would hold a clearly different position there.
TEST(EntryPoints, LutFaceSizeFollowsTheCubeFlag)
{
    TestFolder folder;
    const OneCamera files = one_camera(folder);
    const rigrender::CameraProjector projector(files.rig.cameras[0].model);
    // Face 5 looks along -z, the camera's view: its row 128, column 100 is (u, 0, -1) with
    // u = -28 / 64 on the small face and -28 / 126 on the large one.
    for (const auto &[flag, s] : {std::pair<int, double>{5, 64.0}, {0, 126.0}}) {
        // The first flag is 5 and not 1, which pins down that a nonzero value other than 1 also
        // selects the small face.
        SCOPED_TRACE(flag);
        const avs_lut_from_calibration_param param{files.calibration.c_str(), 2.0f, flag, 0};
        ASSERT_EQ(lut(&param, files.masks, files.output).result, 0);
        const std::string bytes = panotest::read_bytes(files.output + "_0.bin");
        // The decoder indexes straight into the bytes, so the size has to be settled before a cell
        // is read.
        ASSERT_EQ(bytes.size(), panotest::kMeshFileBytes);
        rigrender::Vec2 pixel;
        // The distance of 2 metres is 2000 in the renderer's units. Column 100 gives x = 2000 *
        // -28 / 64 = -875 on the small face and about -444.4 on the large one; row 128 is the
        // middle and gives y = 0.
        ASSERT_TRUE(projector.project({2000.0 * (100 - 128) / s, 0.0, -2000.0}, &pixel));
        const panotest::MeshCell cell = panotest::mesh_cell_of(bytes, 5, 128, 100);
        // Positions are stored in steps of 1/8192 pixel, so the tolerance is two steps.
        EXPECT_NEAR(cell.x, pixel.x, 2.0 / 8192);
        EXPECT_NEAR(cell.y, pixel.y, 2.0 / 8192);
        EXPECT_GT(cell.weight, 0);
    }
}

// Runs one call per kind of failure and compares the code. The last case uses the intact files and
// must give 0, which shows that the earlier failures come from the one thing each case changed.
TEST(EntryPoints, LutResultCodes)
{
    TestFolder folder;
    const OneCamera files = one_camera(folder);
    const std::string text = panotest::read_bytes(files.calibration);
    // The camera line with its line break. What follows it in the text is the parameter part, so
    // the two can be repeated independently.
    const std::string first_line = text.substr(0, text.find('\n') + 1);
    const std::string nine_cameras = folder.file("nine.cal");
    std::string nine;
    for (int k = 0; k < 9; ++k)
        nine += first_line;
    // All nine camera lines come first and the nine parameter parts after them, so the counts
    // agree and only the number of cameras is at fault.
    for (int k = 0; k < 9; ++k)
        nine += text.substr(first_line.size());
    panotest::write_bytes(nine_cameras, nine);
    const std::string unpaired = folder.file("unpaired.cal");
    // Two camera lines followed by a single parameter part.
    panotest::write_bytes(unpaired, first_line + text);
    const std::string bad_lens = folder.file("lens.cal");
    panotest::write_bytes(bad_lens, "Width:160 Height:120 Lens:7 Hfov:150\r\n" + text.substr(first_line.size()));

    struct Case {
        std::string calibration, masks, output;
        int result;
    };
    // The number after each colon is the code of the inner function, as MeshLutsTest.cpp checks
    // it. The exported function returns positive codes one lower, for example 5 becomes 4, while
    // -1 and 0 pass unchanged.
    const Case cases[] = {
        {folder.file("missing.cal"), files.masks, files.output, 2}, // cannot be opened: 3
        {bad_lens, files.masks, files.output, 4},                   // malformed: 5
        {nine_cameras, files.masks, files.output, 6},                // count out of range: 7
        {unpaired, files.masks, files.output, -1},                   // camera and parameter lines differ: -1
        {files.calibration, folder.file("nomask"), files.output, 4}, // mask cannot be read: 5
        {files.calibration, files.masks, folder.file("no/such/mesh"), 3}, // output not created: 4
        {files.calibration, files.masks, files.output, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.calibration + " " + c.masks + " " + c.output);
        const avs_lut_from_calibration_param param{c.calibration.c_str(), 2.0f, 1, 0};
        EXPECT_EQ(lut(&param, c.masks, c.output).result, c.result);
    }
}

// The parameter line's token key:... replaced (an empty replacement removes it).
std::string with_token(std::string text, const std::string &key, const std::string &replacement)
{
    // The leading space and the colon make the match a whole token: key L finds " L:" but not a
    // longer name that ends in L.
    const std::size_t at = text.find(" " + key + ":");
    EXPECT_NE(at, std::string::npos) << key;
    // The search starts one past the match because the match itself begins with a space. If the
    // token ends the text the result is npos, and replace then cuts the length at the end of the
    // string.
    const std::size_t end = text.find_first_of(" \r\n", at + 1);
    // The leading space belongs to the replaced range, so it is put back before a replacement and
    // vanishes with a removed token.
    return text.replace(at, end - at, replacement.empty() ? "" : " " + replacement);
}

// Each case has either an unusable distance (6) or a faulty calibration (4), and in both the table
// already on disk must survive.
TEST(EntryPoints, LutRefusesDistancesAndModelsItCannotProject)
{
    TestFolder folder;
    const OneCamera files = one_camera(folder);
    const std::string text = panotest::read_bytes(files.calibration);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // A 1 with 400 zeros is 1e400, above the largest double of about 1.8e308, written without an
    // exponent.
    const std::string beyond_double = "1" + std::string(400, '0');

    struct Case {
        std::string name;
        float distance;
        std::string calibration;
        int result;
        // For result 4 this is the fault alone; the loop adds the common beginning and the file
        // name. For result 6 it is the whole output.
        std::string console;
    };
    const Case cases[] = {
        {"nan distance", nan, text, 6, "Convergence distance must be a positive finite number, got: nan\n"},
        {"infinite distance", inf, text, 6, "Convergence distance must be a positive finite number, got: inf\n"},
        {"no H_0", 2.0f, with_token(text, "H_0", ""), 4, "camera 0 has no parameter H_0"},
        {"no V_1", 2.0f, with_token(text, "V_1", ""), 4, "camera 0 has no parameter V_1"},
        {"no L", 2.0f, with_token(text, "L", ""), 4, "camera 0 has no parameter L"},
        {"no rho_2", 2.0f, with_token(text, "rho_2", ""), 4, "camera 0 has no parameter rho_2"},
        {"H_0 nan", 2.0f, with_token(text, "H_0", "H_0:nan"), 4, "line 2: camera 0 H_0 'nan' is not a number"},
        {"C_2 inf", 2.0f, with_token(text, "C_2", "C_2:-inf"), 4, "line 2: camera 0 C_2 '-inf' is not a number"},
        {"O_th beyond double", 2.0f, with_token(text, "O_th", "O_th:" + beyond_double), 4,
         "line 2: camera 0 O_th '" + beyond_double + "' is not a number"},
        {"A_ph empty", 2.0f, with_token(text, "A_ph", "A_ph:"), 4, "line 2: camera 0 A_ph '' is not a number"},
        {"an angle of many turns", 2.0f, with_token(text, "A_th", "A_th:1e6"), 4,
         "camera 0 parameter A_th is 1e+06, beyond an angle (25.1327 at most)"},
    };
    const std::string output = files.output + "_0.bin";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        panotest::write_bytes(files.calibration, c.calibration);
        // A marker at the output path reveals a call that truncates, replaces or removes the table
        // before it has found the fault.
        panotest::write_bytes(output, "earlier");
        const avs_lut_from_calibration_param param{files.calibration.c_str(), c.distance, 1, 0};
        const LutCall call = lut(&param, files.masks, files.output);
        EXPECT_EQ(call.result, c.result);
        // A calibration fault names the file after the fault.
        EXPECT_EQ(call.console, c.result == 4 ? "Loading Calibration data failed: " + c.console + ", in " +
                                                    files.calibration + "\n"
                                              : c.console);
        EXPECT_EQ(panotest::read_bytes(output), "earlier");
    }
    // The rendered file names no LAMBDA, which the projection does not read: it gives its table.
    ASSERT_EQ(text.find("LAMBDA"), std::string::npos);
    panotest::write_bytes(files.calibration, text);
    const avs_lut_from_calibration_param param{files.calibration.c_str(), 2.0f, 1, 0};
    EXPECT_EQ(lut(&param, files.masks, files.output).result, 0);
    EXPECT_EQ(panotest::read_bytes(output).size(), panotest::kMeshFileBytes);
}

// The project counterpart of the test above: numbers that overflow a double or spell infinity are
// refused by line, camera and parameter letter.
TEST(EntryPoints, LutRefusesProjectsWithValuesBeyondDouble)
{
    TestFolder folder;
    const OneCamera files = one_camera(folder);
    const std::string huge = "1e999";
    const std::string project = folder.file("rig.pts");
    const std::string panorama = "p w3600 h1800 f2 v360\n";
    const std::string image = "i w160 h120 f3 v150 y0 p0 r0 a0 b0 c0 d0 e0\n";
    // Replaces the first occurrence only. The line is taken by value, so the intact panorama and
    // image lines stay usable for the next case.
    const auto changed = [](std::string line, const std::string &from, const std::string &to) {
        return line.replace(line.find(from), from.size(), to);
    };
    struct Case {
        std::string text, console;
    };
    const Case cases[] = {
        {changed(panorama, "v360", "v" + huge) + image, "line 1: panorama parameter v '1e999' is not a number"},
        {panorama + changed(image, "v150", "v" + huge), "line 2: camera 0 parameter v '1e999' is not a number"},
        {panorama + changed(image, "y0", "y-" + huge), "line 2: camera 0 parameter y '-1e999' is not a number"},
        {panorama + changed(image, "b0", "b" + huge), "line 2: camera 0 parameter b '1e999' is not a number"},
        {panorama + changed(image, "e0", "e" + huge), "line 2: camera 0 parameter e '1e999' is not a number"},
        {panorama + changed(image, "y0", "yinf"), "line 2: camera 0 parameter y 'inf' is not a number"},
    };
    const std::string output = files.output + "_0.bin";
    // One record serves every case: it holds only the path, and the loop rewrites the file behind
    // it.
    const avs_lut_from_calibration_param param{project.c_str(), 2.0f, 1, 1};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        panotest::write_bytes(project, c.text);
        panotest::write_bytes(output, "earlier");
        const LutCall call = lut(&param, files.masks, files.output);
        EXPECT_EQ(call.result, 4);
        EXPECT_EQ(call.console, "Loading Calibration data failed: " + c.console + ", in " + project + "\n");
        EXPECT_EQ(panotest::read_bytes(output), "earlier");
    }
    // The intact project is accepted, so the refusals above are due to the changed value alone.
    panotest::write_bytes(project, panorama + image);
    EXPECT_EQ(lut(&param, files.masks, files.output).result, 0);
    EXPECT_EQ(panotest::read_bytes(output).size(), panotest::kMeshFileBytes);
}

TEST(EntryPoints, MaskTransformAndOsd)
{
    TestFolder folder;
    const std::string mask = folder.file("mask.png");
    ASSERT_TRUE(cv::imwrite(mask, cv::Mat(3, 3, CV_8U, cv::Scalar(255))));
    const std::string output = folder.file("mask.yuv");
    const char *masks[] = {mask.c_str()};
    const char *outputs[] = {output.c_str()};
    EXPECT_EQ(rad_uvu_mask_transform(1, masks, outputs), 0);
    // 3 x 3 samples of two bytes each.
    EXPECT_EQ(std::filesystem::file_size(output), 18u);
    EXPECT_EQ(rad_uvu_mask_transform(0, masks, outputs), 6);

    const std::string logo = folder.file("logo.png");
    ASSERT_TRUE(cv::imwrite(logo, cv::Mat(64, 64, CV_8UC3, cv::Scalar(10, 20, 30))));
    const std::string strip = folder.file("strip.jpg");
    EXPECT_EQ(rad_uvu_create_osd(logo.c_str(), strip.c_str(), 64, 16), 0);
    // Reading the strip back checks that it is a decodable image of the requested size; cv::Size
    // takes width before height.
    EXPECT_EQ(cv::imread(strip).size(), cv::Size(64, 16));
    // Only the width differs from the call that succeeded.
    EXPECT_EQ(rad_uvu_create_osd(logo.c_str(), strip.c_str(), 15, 16), 6);

    // OpenCV has no writer for the extension (or there is none): the call ends with -1 and one
    // line that names the output.
    const std::string unknown = folder.file("strip.unknown");
    // Starts at 0 so that the expected -1 must have come from the call.
    int result = 0;
    const std::string console =
        panotest::console_of([&] { result = rad_uvu_create_osd(logo.c_str(), unknown.c_str(), 64, 16); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(console, "Output file has no image format: " + unknown + "\n");
    EXPECT_FALSE(std::filesystem::exists(unknown));
    const std::string bare = folder.file("strip");
    EXPECT_EQ(rad_uvu_create_osd(logo.c_str(), bare.c_str(), 64, 16), -1);
    EXPECT_FALSE(std::filesystem::exists(bare));
}

// Calibrations whose tables cannot serve: the call fails with its code and line, and the table
// files of an earlier run stay as they were.
TEST(EntryPoints, LutTablesThatCannotServeWriteNothing)
{
    TestFolder folder;
    const std::string masks = folder.file("mask"), output = folder.file("mesh");
    // The masks are all white and of the full frame size, so they give no reason of their own for
    // a table without usable cells.
    ASSERT_TRUE(cv::imwrite(masks + "_0.png", cv::Mat(1080, 1920, CV_8U, cv::Scalar(255))));
    ASSERT_TRUE(cv::imwrite(masks + "_1.png", cv::Mat(1080, 1920, CV_8U, cv::Scalar(255))));
    const std::string project_line = "i w1920 h1080 f3 v190 y180 p0 r0 a0 b0 c0 d0 e0\n";
    const auto project = [&](const std::string &second_line) {
        return "p w3840 h1920 f2 v360\ni w1920 h1080 f3 v190 y0 p0 r0 a0 b0 c0 d0 e0\n" + second_line;
    };
    std::vector<rigrender::CameraSpec> specs(2);
    for (int k = 0; k < 2; ++k) {
        specs[std::size_t(k)].width = 1920;
        specs[std::size_t(k)].height = 1080;
        // Camera 0 has yaw 0 and camera 1 has yaw 180 degrees, so the two look in opposite
        // directions.
        specs[std::size_t(k)].yaw = rigrender::radians(180.0 * k);
    }
    const std::string rig = rigrender::calibrationFileText(rigrender::Rig::fromSpecs(specs));
    // Camera 1's tokens key:... replaced.
    const auto with_tokens = [&](const std::vector<std::pair<std::string, std::string>> &replacements) {
        std::string changed = rig;
        for (const auto &[key, replacement] : replacements) {
            // Searching from the end finds the last camera's token, which belongs to camera 1. The
            // first match would change camera 0.
            const std::size_t at = changed.rfind(" " + key + ":");
            EXPECT_NE(at, std::string::npos) << key;
            changed.replace(at, changed.find_first_of(" \r\n", at + 1) - at, " " + replacement);
        }
        return changed;
    };
    // Hides the function of the same name inside this test; unlike that one it works on the
    // two-camera text and changes camera 1.
    const auto with_token = [&](const std::string &key, const std::string &replacement) {
        return with_tokens({{key, replacement}});
    };
    struct Case {
        std::string name;
        int is_ptgui;
        std::string calibration;
        int result;
        // Only a part of the expected output, because some messages go on with figures that the
        // test does not fix.
        std::string line;
    };
    // The faults are caught at two stages. Values that are no number or out of range stop the
    // loading, while finite values such as b1e10 load and are refused once the finished table
    // proves useless. Both stages give 4.
    const std::vector<Case> cases = {
        {"no field of view", 1, project("i w1920 h1080 f3 vnan y180 p0 r0\n"), 4,
         "Loading Calibration data failed: line 3: camera 1 parameter v 'nan' is not a number"},
        {"field of view 0", 1, project("i w1920 h1080 f3 v0 y180 p0 r0\n"), 4,
         "Loading Calibration data failed: camera 1 parameter v must be in (0, 360] degrees, got: 0.000000"},
        {"huge radial term", 1, project("i w1920 h1080 f3 v190 y180 p0 r0 b1e10\n"), 4,
         "The lookup table of camera 1 cannot serve: it maps the 1920x1080 frame to only 1 pixels"},
        {"huge shift", 1, project("i w1920 h1080 f3 v190 y180 p0 r0 d1e308\n"), 4,
         "The lookup table of camera 1 cannot serve: none of its positions lies in the 1920x1080 frame"},
        {"infinite field of view", 1, project("i w1920 h1080 f3 v1e400 y180 p0 r0\n"), 4,
         "Loading Calibration data failed: line 3: camera 1 parameter v '1e400' is not a number"},
        {"huge centre", 0, with_token("C_1", "C_1:1e12"), 4,
         "Loading Calibration data failed: camera 1 parameter C_1 is 1e+12, beyond a centre coordinate (1e+09 at "
         "most)"},
        {"huge radial distortion", 0, with_token("rho_1", "rho_1:1e12"), 4,
         "Loading Calibration data failed: camera 1 parameter rho_1 is 1e+12, beyond a radial term (1000 at most)"},
        {"one row", 0, with_tokens({{"V_0", "V_0:0"}, {"V_1", "V_1:0"}, {"V_2", "V_2:0"}}), 4,
         "The lookup table of camera 1 cannot serve: it maps only"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string calibration = folder.file(c.is_ptgui ? "rig.pts" : "rig.cal");
        panotest::write_bytes(calibration, c.calibration);
        // Markers for both cameras: camera 0 is intact in every case, yet its table must not be
        // replaced when camera 1 fails.
        panotest::write_bytes(output + "_0.bin", "earlier 0");
        panotest::write_bytes(output + "_1.bin", "earlier 1");
        const avs_lut_from_calibration_param param{calibration.c_str(), 2.0f, 1, c.is_ptgui};
        const LutCall call = lut(&param, masks, output);
        EXPECT_EQ(call.result, c.result);
        EXPECT_NE(call.console.find(c.line), std::string::npos) << call.console;
        EXPECT_EQ(panotest::read_bytes(output + "_0.bin"), "earlier 0");
        EXPECT_EQ(panotest::read_bytes(output + "_1.bin"), "earlier 1");
    }
    // The intact project and calibration give their tables.
    for (const auto &[is_ptgui, calibration] : {std::pair<int, std::string>{1, project(project_line)}, {0, rig}}) {
        const std::string path = folder.file(is_ptgui ? "rig.pts" : "rig.cal");
        panotest::write_bytes(path, calibration);
        const avs_lut_from_calibration_param param{path.c_str(), 2.0f, 1, is_ptgui};
        EXPECT_EQ(lut(&param, masks, output).result, 0) << is_ptgui;
        // Camera 1's table is the one examined, since the cases above altered that camera.
        EXPECT_EQ(panotest::read_bytes(output + "_1.bin").size(), panotest::kMeshFileBytes);
    }
}
