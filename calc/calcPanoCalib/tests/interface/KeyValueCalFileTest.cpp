/*
 * Checks helix360_cal_file, which reads and writes cameras and parameters as key:value text, and
 * load_cal_file, which creates it. The file tests write text into a TestFolder, load it and
 * compare the result code, the records left in the object and, for failures, the exact console
 * output. Several start from kTwoCameras, which save must reproduce byte for byte. The last two
 * tests build cameras in memory and compare world_to_image and image_to_world with project and
 * back_project_points. Each test has its own folder and objects, so their order does not matter.
 */
#include "FileSizeLimit.h"
#include "InterfaceTestSupport.h"

#include "../model/ModelTestSupport.h"

#include "interface/cal.h"
#include "interface/helix360_cal_file.h"
#include "model/back_projection.h"

#include <gtest/gtest.h>

#include <string>


using namespace panocalib;
using calcfiles::test_support::FileSizeLimit;
using panotest::console_of;
using panotest::read_bytes;
using panotest::TestFolder;
using panotest::write_bytes;

namespace {

// Two cameras as save writes them: camera lines first, parameter lines after, CR LF.
const char *const kTwoCameras =
    "Width:800 Height:600 Lens:1 Hfov:190.9\r\n"
    "Width:640 Height:480 Lens:0 Hfov:90\r\n"
    "C_0:30 C_1:-12.5 C_2:0.000123456789012 A_th:3.14159265359 L:-0.5\r\n"
    "C_0:0 H_0:500 rho_0:0.0100000000001 LAMBDA:-0.125\r\n";

// Loads path into a new object and passes its ownership to the test. A wrong result is recorded
// with EXPECT because ASSERT needs a function returning void, so the caller goes on with whatever
// load left behind and has to check cam_count before it reads a camera.
std::unique_ptr<helix360_cal_file> loaded(const std::string &path, int expected = 0, float distance = 1.0f)
{
    auto file = std::make_unique<helix360_cal_file>(distance);
    EXPECT_EQ(file->load(path.c_str()), expected) << path;
    return file;
}

// A block whose first matrices hold the given points and whose others are empty.
PointBlock block_of(const std::vector<Eigen::MatrixXd> &matrices)
{
    // The matrices are assigned by position, so the entries past matrices.size() stay as the
    // block's constructor made them. WorldToImageScalesByTheConvergenceDistance relies on this: it
    // fills two entries and expects an empty result for the third.
    PointBlock block;
    for (std::size_t m = 0; m < matrices.size(); ++m)
        block[m] = matrices[m];
    return block;
}

} // namespace

TEST(KeyValueCalFile, ReadsCamerasAndParameters)
{
    TestFolder folder;
    write_bytes(folder.file("rig.cal"), kTwoCameras);
    const auto file = loaded(folder.file("rig.cal"));
    // Ends the test on a wrong count, because the lines below read camera 1.
    ASSERT_EQ(file->cam_count(), 2u);
    EXPECT_EQ(file->cam_width(0), 800);
    EXPECT_EQ(file->cam_height(0), 600);
    EXPECT_EQ(file->cam_lens(0), 1);
    EXPECT_EQ(file->cam_hfov(0), 190); // 190.9 truncated
    EXPECT_EQ(file->cam_width(1), 640);
    EXPECT_EQ(file->cam_lens(1), 0);
    EXPECT_EQ(file->cam_hfov(1), 90);

    const CameraParameters &first = file->camera_models()[0];
    // The first parameter line names C_0, C_1, C_2, A_th and L, which makes five entries.
    // Parameter lines belong to camera lines by their order, so this line goes with the 800 x 600
    // camera. The comparisons below are exact, as the text and the literal must give the same
    // double.
    EXPECT_EQ(first.size(), 5u); // parameters not named are absent
    EXPECT_EQ(first.at(C_1), -12.5);
    EXPECT_EQ(first.at(C_2), 0.000123456789012);
    EXPECT_EQ(first.at(L), -0.5);
    EXPECT_EQ(file->camera_models()[1].at(LAMBDA), -0.125);
    EXPECT_EQ(file->camera_models()[1].count(H_1), 0u);
}

TEST(KeyValueCalFile, SaveLoadSaveGivesTheSameBytes)
{
    TestFolder folder;
    write_bytes(folder.file("in.cal"), kTwoCameras);
    const auto first = loaded(folder.file("in.cal"));
    ASSERT_EQ(first->save(folder.file("out.cal").c_str()), 0);
    // This works only because the fixture fits the writer: its keys stand in the order save uses
    // and no parameter has more than twelve significant digits. 0.0100000000001, for example, has
    // exactly twelve; a thirteenth would be rounded away and the bytes would differ.
    EXPECT_EQ(read_bytes(folder.file("out.cal")), kTwoCameras);
    const auto second = loaded(folder.file("out.cal"));
    ASSERT_EQ(second->save(folder.file("again.cal").c_str()), 0);
    EXPECT_EQ(read_bytes(folder.file("again.cal")), kTwoCameras);
    EXPECT_EQ(second->camera_models(), first->camera_models());
}

TEST(KeyValueCalFile, SaveWritesTwelveAndSixSignificantDigits)
{
    TestFolder folder;
    // The camera record lists width, height, field of view and lens, while the text puts Lens
    // before Hfov; the 2 at the end is therefore the lens. The parameters cover a rounded
    // fraction, an exponent and a large number: 123456789.123456789 keeps nine digits before the
    // point and three after it.
    const helix360_cal_file file(1.0f, {{{C_0, 1.0 / 3.0}, {A_ph, -2.5e-13}, {rho_2, 123456789.123456789}}},
                                 {{1920, 1080, 190.123456f, 2}});
    EXPECT_EQ(file.text(), "Width:1920 Height:1080 Lens:2 Hfov:190.123\r\n"
                           "C_0:0.333333333333 A_ph:-2.5e-13 rho_2:123456789.123\r\n");
    ASSERT_EQ(file.save(folder.file("digits.cal").c_str()), 0);
    EXPECT_EQ(read_bytes(folder.file("digits.cal")), file.text());
    const auto back = loaded(folder.file("digits.cal"));
    // Twelve digits lose about 3.3e-13 of 1/3, which is inside the 1e-12 allowed; an exact
    // comparison would fail here.
    EXPECT_NEAR(back->camera_models()[0].at(C_0), 1.0 / 3.0, 1e-12);
    EXPECT_FLOAT_EQ(back->cameras()[0].hfov, 190.123f);
}

TEST(KeyValueCalFile, LineFeedAndCrLfReadAlike)
{
    TestFolder folder;
    std::string lf = kTwoCameras;
    // Each pass removes one carriage return and searches again from the start, so the loop ends
    // when none is left.
    for (std::size_t at; (at = lf.find('\r')) != std::string::npos;)
        lf.erase(at, 1);
    write_bytes(folder.file("lf.cal"), lf);
    write_bytes(folder.file("crlf.cal"), kTwoCameras);
    const auto a = loaded(folder.file("lf.cal")), b = loaded(folder.file("crlf.cal"));
    EXPECT_EQ(a->camera_models(), b->camera_models());
    EXPECT_EQ(a->text(), b->text());
}

TEST(KeyValueCalFile, LineKindsAreCountedApart)
{
    TestFolder folder;
    // Parameter lines first; the second camera line omits Hfov and Lens and keeps the first's;
    // camera keys on a parameter line change the working record without adding a camera.
    write_bytes(folder.file("order.cal"), "C_0:1\n"
                                          "C_0:2 Width:999\n"
                                          "Width:1920 Height:1080 Lens:2 Hfov:185\n"
                                          "Width:640 Height:480\n");
    // The two parameter lines come before both camera lines and still pair up with them by order:
    // the second parameter line, C_0:2, belongs to the 640 x 480 camera. Were the lines paired by
    // adjacency, the counts or the values below would differ.
    const auto file = loaded(folder.file("order.cal"));
    ASSERT_EQ(file->cam_count(), 2u);
    EXPECT_EQ(file->camera_models()[1].at(C_0), 2.0);
    // The 999 from the parameter line reaches no camera, because both camera lines set Width
    // themselves. Lens 2 and field of view 185 do pass from the first camera line to the second,
    // since the working record is not reset between lines.
    EXPECT_EQ(file->cam_width(0), 1920);
    EXPECT_EQ(file->cam_width(1), 640);
    EXPECT_EQ(file->cam_height(1), 480);
    EXPECT_EQ(file->cam_lens(1), 2);
    EXPECT_EQ(file->cam_hfov(1), 185);

    // A token without a colon is its own key and value: a parameter that reads 0.
    write_bytes(folder.file("bare.cal"), "Width:8 Height:6\nC_0 C_1:4\n");
    const auto bare = loaded(folder.file("bare.cal"));
    EXPECT_EQ(bare->camera_models()[0].at(C_0), 0.0);
    EXPECT_EQ(bare->camera_models()[0].at(C_1), 4.0);

    // The working record starts as zeros.
    write_bytes(folder.file("zeros.cal"), "Height:6\nC_0:1\n");
    const auto zeros = loaded(folder.file("zeros.cal"));
    EXPECT_EQ(zeros->cam_width(0), 0);
    EXPECT_EQ(zeros->cam_lens(0), 0);
    EXPECT_EQ(zeros->cam_hfov(0), 0);
}

TEST(KeyValueCalFile, MalformedFiles)
{
    // Two kinds of error behave differently. An unrecognised key cuts its line short, but loading
    // goes on, and the result is 5 unless the line counts differ, which gives -1 instead. A bad
    // camera value stops the load at once with 5: its line adds no camera, later lines are not
    // read and the counts are not compared. In these cases a line without a recognised parameter
    // counts as a camera line, even when it is empty or holds only an unknown key.
    const struct {
        const char *name;
        const char *text;
        const char *message;
        int result;
        std::size_t models, cameras;
    } cases[] = {
        {"empty line adds a camera", "Width:8\n\nC_0:1\n", "The calibration has 2 camera lines and 1 parameter lines\n",
         -1, 1, 2},
        {"more parameter lines", "Width:8\nC_0:1\nC_0:2\n", "The calibration has 1 camera lines and 2 parameter lines\n",
         -1, 2, 1},
        {"unrecognised key", "Width:8\nC_0:1 foo:1 C_1:2\n", "parameter not recognised: foo\n", 5, 1, 1},
        {"unrecognised key on a camera line", "Width:8 Depth:3 Height:6\nC_0:1\n",
         "parameter not recognised: Depth\n", 5, 1, 1},
        {"unrecognised key and counts differ", "wide:8\n\nC_0:1\n",
         "parameter not recognised: wide\nThe calibration has 2 camera lines and 1 parameter lines\n", -1, 1, 2},
        {"lens 3", "Width:8 Lens:3\nC_0:1\n", "Lens expects 0, 1 or 2, got: '3', in value: 3\n", 5, 0, 0},
        {"lens -1", "Width:8\nC_0:1\nLens:-1\n", "Lens expects 0, 1 or 2, got: '-1', in value: -1\n", 5, 1, 1},
        {"keys are case-sensitive", "width:8\nc_0:1\n",
         "parameter not recognised: width\nparameter not recognised: c_0\nThe calibration has 2 camera lines and 0 "
         "parameter lines\n",
         -1, 0, 2},
        // Camera values are read whole: another text is refused with its line, not read as 0 or
        // as its leading digits.
        {"width followed by junk", "Width:1920px\nC_0:1\n", "line 1: Width '1920px' is not a number\n", 5, 0, 0},
        {"width not a number", "Width:8\nC_0:1\nWidth:abc\n", "line 3: Width 'abc' is not a number\n", 5, 1, 1},
        {"empty height", "Height:\nC_0:1\n", "line 1: Height '' is not a number\n", 5, 0, 0},
        {"hexadecimal height", "Height:0x40\nC_0:1\n", "line 1: Height '0x40' is not a number\n", 5, 0, 0},
        {"lens followed by junk", "Width:8\nC_0:1\nLens:-1x\n", "line 3: Lens '-1x' is not a number\n", 5, 1, 1},
        {"field of view nan", "Hfov:nan\nC_0:1\n", "line 1: Hfov 'nan' is not a number\n", 5, 0, 0},
        {"field of view with a thousands separator", "Hfov:1,400.5\nC_0:1\n",
         "line 1: Hfov '1,400.5' is not a number\n", 5, 0, 0},
    };
    TestFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(folder.file("bad.cal"), c.text);
        helix360_cal_file file(1.0f);
        int result = 0;
        // Compares the whole captured output, so an additional message fails the case just as a
        // missing one does.
        EXPECT_EQ(console_of([&] { result = file.load(folder.file("bad.cal").c_str()); }), c.message);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(file.camera_models().size(), c.models);
        EXPECT_EQ(file.cameras().size(), c.cameras);
    }
    // The cut-short line keeps the parameters before the unrecognised key.
    write_bytes(folder.file("cut.cal"), "Width:8\nC_0:1 foo:1 C_1:2\n");
    helix360_cal_file cut(1.0f);
    // The capture is used only to keep the expected message out of the test log; its text is
    // covered by the cases above.
    console_of([&] { cut.load(folder.file("cut.cal").c_str()); });
    // C_1:2 stands after foo and is dropped. The outer parentheses are needed because the macro
    // would otherwise split its arguments at the comma inside the braces.
    EXPECT_EQ(cut.camera_models()[0], (CameraParameters{{C_0, 1.0}}));
}

// One object is loaded three times: two cameras, then one, then a missing file that leaves none. A
// failed open therefore also clears the old contents, unlike pt_cal::load, which appends to its
// images and keeps them on failure.
TEST(KeyValueCalFile, LoadEmptiesWhatWasReadBefore)
{
    TestFolder folder;
    write_bytes(folder.file("rig.cal"), kTwoCameras);
    write_bytes(folder.file("one.cal"), "Width:8\nC_0:1\n");
    helix360_cal_file file(1.0f);
    ASSERT_EQ(file.load(folder.file("rig.cal").c_str()), 0);
    ASSERT_EQ(file.load(folder.file("one.cal").c_str()), 0);
    EXPECT_EQ(file.cam_count(), 1u);
    int result = 0;
    EXPECT_EQ(console_of([&] { result = file.load(folder.file("missing.cal").c_str()); }),
              "Couldn't open: " + folder.file("missing.cal") + "\n");
    EXPECT_EQ(result, 3);
    EXPECT_EQ(file.cam_count(), 0u);
}

TEST(KeyValueCalFile, CameraIndexIsChecked)
{
    const helix360_cal_file file(1.0f, {panotest::example_camera()}, {{640, 480, 90.0f, 0}});
    const struct {
        const char *message;
        // The rig has one camera, so 1 is the first invalid index. The last call passes the
        // largest 64-bit value, which would look like -1 if the check used a signed number; the
        // message has to print it unsigned.
        std::function<int()> call;
    } accessors[] = {
        {"helix360_cal_file::cam_width() invalid camera id: 1\n", [&] { return file.cam_width(1); }},
        {"helix360_cal_file::cam_height() invalid camera id: 1\n", [&] { return file.cam_height(1); }},
        {"helix360_cal_file::cam_lens() invalid camera id: 1\n", [&] { return file.cam_lens(1); }},
        {"helix360_cal_file::cam_hfov() invalid camera id: 18446744073709551615\n",
         [&] { return file.cam_hfov(~std::uint64_t(0)); }},
    };
    for (const auto &accessor : accessors) {
        int result = 0;
        EXPECT_EQ(console_of([&] { result = accessor.call(); }), accessor.message);
        EXPECT_EQ(result, -1);
    }

    // world_to_image appends to its output, so the list starts with one entry and must still have
    // one after the refusal. The index is checked before anything is added.
    PointBlocks image(1);
    int result = 0;
    EXPECT_EQ(console_of([&] { result = file.world_to_image(PointBlocks(2), 1, image); }),
              "helix360_cal_file::world_to_image() invalid camera id: 1\n");
    EXPECT_EQ(result, 7);
    EXPECT_EQ(image.size(), 1u);
    // Filled with 5.0 so that any write to the output before the index check would show.
    Eigen::MatrixXd world = Eigen::MatrixXd::Constant(1, 3, 5.0);
    EXPECT_EQ(console_of([&] { result = file.image_to_world(world, Eigen::MatrixXd::Zero(4, 2), 1); }),
              "helix360_cal_file::image_to_world() invalid camera id: 1\n");
    EXPECT_EQ(result, 7);
    EXPECT_EQ(world, Eigen::MatrixXd::Constant(1, 3, 5.0));
}

TEST(KeyValueCalFile, FactoryChecksTheCameraCount)
{
    TestFolder folder;
    std::string nine;
    for (int k = 0; k < 9; ++k)
        nine += "Width:8 Height:6 Lens:0 Hfov:90\n";
    for (int k = 0; k < 9; ++k)
        nine += "C_0:1\n";
    write_bytes(folder.file("nine.cal"), nine);
    write_bytes(folder.file("none.cal"), "");
    write_bytes(folder.file("rig.cal"), kTwoCameras);
    // A zero byte inside a text file ends the text where a reader of C strings stops: refused.
    std::string zero = kTwoCameras;
    zero.insert(zero.find("A_ph:") + 5, 1, '\0');
    write_bytes(folder.file("zero.cal"), zero);
    const std::string zeroAt = std::to_string(zero.find('\0'));

    // The factory delivers an object in two different situations: after success, and after a
    // failed load with result 3. Only a camera count outside 1..8 leaves the pointer null, with
    // result 7. An empty file and one with nine cameras print no load error, because load itself
    // accepts them and the range check comes afterwards. A non-null pointer alone is thus no sign
    // of success.
    const struct {
        std::string path, message;
        int result;
        bool object;
    } cases[] = {
        {folder.file("rig.cal"), "", 0, true},
        {folder.file("none.cal"), "Number of cameras must be in range 1..8, got: 0, in " + folder.file("none.cal") + "\n",
         7, false},
        {folder.file("nine.cal"), "Number of cameras must be in range 1..8, got: 9, in " + folder.file("nine.cal") + "\n",
         7, false},
        {folder.file("missing.cal"),
         "Couldn't open: " + folder.file("missing.cal") + "\nLoading Calibration data failed: " + folder.file("missing.cal") +
             "\n",
         3, true},
        {folder.file("zero.cal"),
         "The text file " + folder.file("zero.cal") + " holds a zero byte at offset " + zeroAt + "\nCouldn't open: " +
             folder.file("zero.cal") + "\nLoading Calibration data failed: " + folder.file("zero.cal") + "\n",
         3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<cal> out;
        int result = 0;
        EXPECT_EQ(console_of([&] { result = load_cal_file(out, c.path.c_str(), true, 2.5f); }), c.message);
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(out != nullptr, c.object);
        if (out) {
            // The argument true selects this class; false selects pt_cal. The distance must arrive
            // even when the load failed, and 2.5 has an exact float value, so it can be compared
            // with equality.
            auto *file = dynamic_cast<helix360_cal_file *>(out.get());
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->convergence_distance(), 2.5f);
        }
    }
}

TEST(KeyValueCalFile, SaveFailuresKeepTheOldFile)
{
    TestFolder folder;
    const helix360_cal_file file(1.0f, {panotest::example_camera()}, {{640, 480, 90.0f, 0}});
    const std::string missing = folder.file("no/such/folder/rig.cal");
    int result = 0;
    EXPECT_EQ(console_of([&] { result = file.save(missing.c_str()); }), "Couldn't open: " + missing + "\n");
    EXPECT_EQ(result, 4);

    // Eight cameras make a file of some kilobytes; the limit is above the message's length (the
    // captured console is a file, too).
    const helix360_cal_file rig(1.0f, RigParameters(8, panotest::general_camera(-0.5)),
                                std::vector<CameraInfo>(8, {800, 600, 190.0f, 1}));
    // Guards the test itself: a text shorter than the 1024-byte limit below would be saved without
    // an error and prove nothing.
    ASSERT_GT(rig.text().size(), 2048u);
    const std::string path = folder.file("rig.cal");
    write_bytes(path, kTwoCameras);
    {
        // The inner block ends the limit's lifetime before the old file is read back and the
        // folder is listed.
        FileSizeLimit limit(1024); // a disk that fills up while the file is written
        EXPECT_EQ(console_of([&] { result = rig.save(path.c_str()); }), "Couldn't open: " + path + "\n");
    }
    EXPECT_EQ(result, 4);
    EXPECT_EQ(read_bytes(path), kTwoCameras);
    // Only rig.cal may remain in the folder. A second entry would be a partial file left by the
    // interrupted save, or a folder made by the first save to a missing path.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.folder()), {}), 1);
}

TEST(KeyValueCalFile, WorldToImageScalesByTheConvergenceDistance)
{
    // The example camera looks along -z from the origin with focal length 500 about (320, 240).
    const helix360_cal_file file(2.0f, {panotest::example_camera()}, {{640, 480, 90.0f, 0}});
    // One direction per row. With focal length 500, x = 0.1 at depth 1 moves the pixel by 50 to
    // 370, and y = -0.2 moves it by 100 to 340, because image y grows downwards.
    Eigen::MatrixXd directions(3, 3);
    directions << 0.0, 0.0, -1.0, 0.1, 0.0, -1.0, 0.0, -0.2, -1.0;
    Eigen::MatrixXd one(1, 3);
    one << 0.0, 0.1, -1.0;

    PointBlocks image(1); // what the list holds stays
    image[0][0] = Eigen::MatrixXd::Constant(1, 2, 7.0);
    ASSERT_EQ(file.world_to_image({block_of({directions, one}), block_of({one})}, 0, image), 0);
    // One entry was there before and each of the two input blocks adds one, so the results start
    // at index 1.
    ASSERT_EQ(image.size(), 3u);
    EXPECT_EQ(image[0][0], Eigen::MatrixXd::Constant(1, 2, 7.0));
    Eigen::MatrixXd expected(3, 2);
    expected << 320.0, 240.0, 370.0, 240.0, 320.0, 340.0;
    EXPECT_TRUE(image[1][0].isApprox(expected, 1e-12)) << image[1][0];
    EXPECT_NEAR(image[1][1](0, 1), 190.0, 1e-9);
    EXPECT_NEAR(image[2][0](0, 1), 190.0, 1e-9);
    EXPECT_EQ(image[1][2].rows(), 0); // empty matrices give empty results
    EXPECT_EQ(image[1][2].cols(), 2);

    // The same pixels for the points at 2000 mm, whatever the scale of the input.
    Eigen::VectorXd X, Y;
    // For a camera at the origin the distance cancels out: 500 * (0.1 * 2000) / 2000 is again 50.
    // That is why the scaled points must give the same pixels as the directions.
    panotest::project(X, Y, directions * 2000.0, panotest::example_camera());
    EXPECT_TRUE(image[1][0].col(0).isApprox(X, 1e-12));
    EXPECT_TRUE(image[1][0].col(1).isApprox(Y, 1e-12));
}

TEST(KeyValueCalFile, ImageToWorldPlacesPointsOnTheCameraRays)
{
    // 1.5 is exact as a float, so the distance in millimetres is 1500 without a rounding error.
    const float distance = 1.5f;
    const CameraParameters camera = panotest::general_camera(-0.5);
    const helix360_cal_file file(distance, {camera}, {{800, 600, 190.0f, 1}});
    Eigen::MatrixXd pixels(4, 2);
    pixels << 400.0, 300.0, 10.0, 20.0, 790.0, 580.0, 123.25, 456.5;

    Eigen::MatrixXd world;
    ASSERT_EQ(file.image_to_world(world, pixels, 0), 0);
    ASSERT_EQ(world.rows(), 4);
    const Eigen::Vector3d centre(camera.at(C_0), camera.at(C_1), camera.at(C_2));
    const Eigen::MatrixXd rays = back_project_points(pixels, camera);
    for (Eigen::Index i = 0; i < 4; ++i) {
        // The world points include the camera centre. Taking it off leaves a vector whose length
        // is the convergence distance and whose direction is the ray of the same pixel row.
        const Eigen::Vector3d offset = world.row(i).transpose() - centre;
        EXPECT_NEAR(offset.norm(), 1500.0, 1e-9);
        EXPECT_TRUE(offset.normalized().isApprox(rays.row(i).transpose(), 1e-12));
    }

    // Back through world_to_image, which scales its input by the convergence distance.
    PointBlocks image;
    // world_to_image multiplies by 1500 again, so the points are divided first. Without the
    // division they would lie 1500 times too far out and, for a camera away from the origin,
    // project to other pixels.
    ASSERT_EQ(file.world_to_image({block_of({world / 1500.0})}, 0, image), 0);
    EXPECT_LT((image[0][0] - pixels).cwiseAbs().maxCoeff(), 1e-6);
}
