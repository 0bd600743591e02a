/*
 * Checks pt_cal, which reads panorama project text line by line, the choice of this reader by
 * load_cal_file, and the lens helpers of pt_lens.h. Most reader tests pass a short text to
 * load_text, which writes it to a file, loads it into a new pt_cal and returns the object, the
 * result code and the console output. Values carry over from line to line, so the order of the
 * lines in each text is part of the test. Expected rotations come from turned, and expected angles
 * from angle, which repeats the reader's own arithmetic.
 */
#include "InterfaceTestSupport.h"

#include "interface/cal.h"
#include "interface/pt_cal.h"
#include "interface/pt_lens.h"

#include <gtest/gtest.h>

#include <string>

using namespace panocalib;
using panotest::console_of;
using panotest::radians;
using panotest::TestFolder;
using panotest::write_bytes;

namespace {

// Angles as the reader stores them: a tenth of a nanodegree added.
double angle(double degrees)
{
    // The tests compare these values exactly, so the order of the operations matters. The addition
    // makes a given 0 degrees about 1.7e-12 radians, which tells a "y0" that was read from an
    // angle that was never set. Fields of view get no such addition and are checked with radians.
    return (degrees + 1e-10) * pt_pi / 180.0;
}

// What one load left behind. The project stays usable after a failure, so the tests can count the
// images read before the bad line.
struct Loaded {
    std::unique_ptr<pt_cal> project = std::make_unique<pt_cal>();
    int result = 0;
    std::string console;
};

Loaded load_text(const TestFolder &folder, const std::string &text)
{
    // A second call in the same test overwrites the file but starts with a new project, so nothing
    // of the first load carries over. The result is returned unchecked because many texts are
    // meant to fail.
    write_bytes(folder.file("project.pto"), text);
    Loaded loaded;
    loaded.console = console_of([&] { loaded.result = loaded.project->load(folder.file("project.pto").c_str()); });
    return loaded;
}

Eigen::Matrix3d turned(double yaw, double pitch, double roll)
{
    // Read from right to left: y and z change sign first, then come yaw about y, pitch about x and
    // roll about z. All angles are radians. Another order gives another matrix as soon as two of
    // the angles are not zero.
    return rotation_z(roll) * rotation_x(pitch) * rotation_y(yaw) * Eigen::Vector3d(1.0, -1.0, -1.0).asDiagonal();
}

} // namespace

TEST(PtCalReader, LineCases)
{
    const struct {
        const char *name;
        const char *text;
        // In these cases 5 stands for a crop without four numbers, and 7 for an unsupported
        // projection or for a reference with no earlier image to copy from. The latter prints
        // nothing, so the code is its only sign.
        int result;
        const char *message;
        // Images present after the load. An error ends the reading but keeps what came before: in
        // "projection 1" the first line stays, the second fails and the third is not read.
        std::size_t images;
    } cases[] = {
        {"script form", "#-imgfile 1920 1080 \"cam0.jpg\"\no f3 v190 y0 p0 r0\n", 0, "", 1},
        {"dummy image adds none", "#-dummyimage\no f3 v190 a0.1\n#-imgfile 2000 1000 a.jpg\no a=0\n", 0, "", 1},
        {"o after i is ignored", "i w800 h600 f3 v190\no w1 h1\ni w800 h600\n", 0, "", 2},
        {"unknown lines and letters", "# comment\nk i0\nm g1\n\ni w8 h6 n\"a b.jpg\" Eb0 Ra0\n", 0, "", 1},
        {"projection 1", "i w8 h6 f0\ni w8 h6 f1\ni w8 h6\n", 7, "Image projection 1 not supported (only 0,2,3)\n", 1},
        {"projection 2.5", "o f2.5\n", 7, "Image projection 2.5 not supported (only 0,2,3)\n", 0},
        {"crop of three", "i w8 h6\ni w8 h6 C1,2,3\n", 5, "C parameter incorrectly defined - expect (2,2) got: C1,2,3\n", 1},
        {"crop of five", "o C1,2,3,4,5\n", 5, "C parameter incorrectly defined - expect (2,2) got: C1,2,3,4,5\n", 0},
        {"reference before any image", "i w8 h6 a=0\n", 7, "", 0},
        {"reference of a letter without one", "i w8 h6 y=0 w=0\n", 0, "", 1},
        {"no image line", "p w4000 h2000 f2 v360\n", 0, "", 0},
        {"crlf line ends", "i w8 h6 f3\r\ni w8 h6\r\n", 0, "", 2},
    };
    TestFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = load_text(folder, c.text);
        EXPECT_EQ(loaded.result, c.result);
        EXPECT_EQ(loaded.console, c.message);
        EXPECT_EQ(loaded.project->images().size(), c.images);
    }
}

TEST(PtCalReader, ScriptFormImage)
{
    TestFolder folder;
    const Loaded loaded = load_text(folder, "p w4000 h2000 f2 v360 n\"x\"\n"
                                            "#-imgfile 1920 1080 \"cam0.jpg\"\n"
                                            "o f3 v190 y0 p0 r0\n");
    ASSERT_EQ(loaded.result, 0);
    ASSERT_EQ(loaded.project->cam_count(), 1u);
    // The panorama's values come from the "p" line and are kept apart from the images, which is
    // why that line adds nothing to cam_count.
    EXPECT_EQ(loaded.project->panorama_size()[0], 4000.0);
    EXPECT_EQ(loaded.project->panorama_size()[1], 2000.0);
    EXPECT_EQ(loaded.project->panorama_projection(), 2);
    EXPECT_DOUBLE_EQ(loaded.project->panorama_hfov(), 2.0 * pt_pi);

    const pt_image &image = loaded.project->images()[0];
    // The "o" line names no width or height, so the size comes from the "#-imgfile" line before
    // it. Without a crop, crop_size equals the full size.
    EXPECT_EQ(image.size, Eigen::Vector2d(1920.0, 1080.0));
    EXPECT_EQ(image.crop_size, Eigen::Vector2d(1920.0, 1080.0));
    EXPECT_EQ(image.projection, 3.0);
    EXPECT_EQ(image.hfov, radians(190.0));
    EXPECT_EQ(image.yaw, angle(0.0));
    EXPECT_EQ(image.pitch, angle(0.0));
    EXPECT_EQ(image.roll, angle(0.0));
    EXPECT_NE(image.yaw, 0.0);
    // The fourth coefficient is 1 - (a + b + c), so it is 1 when the first three are 0. The
    // polynomial then has no turning point, and max_radius stays at 1000.
    EXPECT_EQ(image.radial, Eigen::Vector4d(0.0, 0.0, 0.0, 1.0));
    EXPECT_EQ(image.max_radius, 1000.0);
    EXPECT_EQ(image.shear_matrix, Eigen::Matrix2d::Identity());
    EXPECT_TRUE(image.rotation.isApprox(turned(image.yaw, image.pitch, image.roll), 1e-15));
    EXPECT_EQ(loaded.project->cam_width(0), 1920);
    EXPECT_EQ(loaded.project->cam_height(0), 1080);
}

TEST(PtCalReader, DefaultsFromTheDummyImage)
{
    TestFolder folder;
    // The "o" line after "#-dummyimage" adds no image but sets the defaults for later "o" lines.
    // In the first real image a=0 and v=0 keep the defaults 0.1 and 120 degrees, while b=5 reads
    // as 0 and replaces the default 0.02. The bare "o" at the end takes the defaults unchanged.
    const Loaded loaded = load_text(folder, "#-dummyimage\n"
                                            "o f3 v120 a0.1 b0.02 y10\n"
                                            "#-imgfile 2000 1000 a.jpg\n"
                                            "o a=0 b=5 v=0 c=0.5\n"
                                            "o\n");
    ASSERT_EQ(loaded.result, 0);
    ASSERT_EQ(loaded.project->cam_count(), 2u);
    for (const pt_image &image : loaded.project->images()) {
        EXPECT_EQ(image.projection, 3.0);
        EXPECT_EQ(image.hfov, radians(120.0));
        EXPECT_EQ(image.radial(0), 0.1);
        EXPECT_EQ(image.yaw, 0.0); // "o" lines start without the angles
        EXPECT_EQ(image.size, Eigen::Vector2d(2000.0, 1000.0));
    }
    const pt_image &first = loaded.project->images()[0];
    EXPECT_EQ(first.radial(1), 0.0); // "=5" is no number
    EXPECT_EQ(first.radial(2), 0.0);
    EXPECT_EQ(loaded.project->images()[1].radial(1), 0.02);

    // Without a dummy image "o" lines start from a full-turn fisheye of the last file size.
    const Loaded plain = load_text(folder, "o\n#-imgfile 10 20 x\no w30\n");
    // The size is -1 by -1 until an "#-imgfile" line gives one. On the second "o" line w30
    // replaces only the width, and the height 20 still comes from the file line.
    ASSERT_EQ(plain.project->cam_count(), 2u);
    EXPECT_EQ(plain.project->images()[0].size, Eigen::Vector2d(-1.0, -1.0));
    EXPECT_EQ(plain.project->images()[0].projection, 2.0);
    EXPECT_EQ(plain.project->images()[0].hfov, 2.0 * pt_pi);
    EXPECT_EQ(plain.project->images()[1].size, Eigen::Vector2d(30.0, 20.0));
}

TEST(PtCalReader, ProjectFormReferencesAndCarriedValues)
{
    TestFolder folder;
    // The second line gives every value itself, and the third then refers back with "=". Because
    // the first image has other values than the second, the test can tell a reference to the first
    // image from a value carried over from the previous line.
    const Loaded loaded = load_text(folder, "i w800 h600\n"
                                            "i w1000 h500 f3 v150 y10 p-5 r2 a0.01 b-0.02 c0.03 d4 e-6 g0.5 t-0.25\n"
                                            "i w1000 h500 a= b=9 c=0 d= e= g= t= v=\n"
                                            "i w1000 h500 v100 y=\n");
    ASSERT_EQ(loaded.result, 0);
    ASSERT_EQ(loaded.project->cam_count(), 4u);
    const std::vector<pt_image> &images = loaded.project->images();

    // The first "i" line takes projection, field of view and angles from the defaults.
    EXPECT_EQ(images[0].projection, 2.0);
    EXPECT_EQ(images[0].hfov, 2.0 * pt_pi);
    EXPECT_EQ(images[0].yaw, 0.0);

    // Later lines keep the previous line's projection, field of view and angles, and start
    // radial, shift and shear at 0.
    const pt_image &third = images[2];
    // Projection 3 is carried from the second line, while "v=" takes the field of view from the
    // first image; the third image so mixes values of both.
    EXPECT_EQ(third.projection, 3.0);
    EXPECT_EQ(third.yaw, angle(10.0));
    EXPECT_EQ(third.pitch, angle(-5.0));
    EXPECT_EQ(third.roll, angle(2.0));
    // References copy the first image's members, whatever follows the "=".
    EXPECT_EQ(third.radial.head<3>(), Eigen::Vector3d::Zero());
    EXPECT_EQ(third.radial(3), 1.0);
    EXPECT_EQ(third.shift, Eigen::Vector2d::Zero());
    EXPECT_EQ(third.shear, Eigen::Vector2d::Zero());
    EXPECT_EQ(third.hfov, 2.0 * pt_pi);

    const pt_image &second = images[1];
    // The fourth coefficient is 1 - 0.02 = 0.98. The letters d and e are not radial coefficients
    // but the shift in x and y, checked on the next line.
    EXPECT_EQ(second.radial, Eigen::Vector4d(0.01, -0.02, 0.03, 1.0 - (0.01 - 0.02 + 0.03)));
    EXPECT_EQ(second.shift, Eigen::Vector2d(4.0, -6.0));
    EXPECT_EQ(second.shear, Eigen::Vector2d(0.5, -0.25));
    Eigen::Matrix2d shear;
    // g is divided by the height and t by the width: 0.5 / 500 = 0.001 and -0.25 / 1000 =
    // -0.00025. Swapping the two sizes would give other values, as they differ.
    shear << 1.0, 0.5 / 500.0, -0.25 / 1000.0, 1.0;
    EXPECT_EQ(second.shear_matrix, shear);
    EXPECT_TRUE(second.rotation.isApprox(turned(angle(10.0), angle(-5.0), angle(2.0)), 1e-15));

    // "y=" is no reference: it reads 0.
    EXPECT_EQ(images[3].yaw, angle(0.0));
    EXPECT_EQ(images[3].hfov, radians(100.0));
}

TEST(PtCalReader, CropMovesTheShiftAndSetsTheLensSize)
{
    TestFolder folder;
    // C holds left, right, top and bottom. The shift moves by the distance from the image centre
    // to the crop centre: vertically (50 + 1000) / 2 - 1100 / 2 = -25, horizontally 1000 - 1000 =
    // 0. On the second line it is 900 - 1000 = -100 in x. The "o" line has no effect because it
    // follows "i" lines.
    const Loaded loaded = load_text(folder, "i w2000 h1100 d3 e4 C100,1900,50,1000\n"
                                            "i w2000 h1080 C0,1800,0,1080 g18\n"
                                            "o C=0\n");
    ASSERT_EQ(loaded.result, 0);
    const pt_image &first = loaded.project->images()[0];
    EXPECT_EQ(first.shift, Eigen::Vector2d(3.0, 4.0 - 25.0));
    EXPECT_EQ(first.crop_size, Eigen::Vector2d(1800.0, 950.0));
    EXPECT_EQ(first.size, Eigen::Vector2d(2000.0, 1100.0));
    const pt_image &second = loaded.project->images()[1];
    EXPECT_EQ(second.shift, Eigen::Vector2d(-100.0, 0.0));
    EXPECT_EQ(second.crop_size, Eigen::Vector2d(1800.0, 1080.0));
    EXPECT_EQ(second.shear_matrix(0, 1), 18.0 / 1080.0);
}

TEST(PtCalReader, RadiusLimitFromTheRadialPolynomial)
{
    // The polynomial is P(r) = d r + c r^2 + b r^3 + a r^4 with d = 1 - a - b - c. The limit is
    // the smallest root of P' above 0, up to which P keeps rising, or 1000 when there is none. For
    // c = -0.1, d is 1.1 and 1.1 - 0.2 r is zero at 5.5.
    const struct {
        const char *line;
        double limit;
    } cases[] = {
        {"i w8 h6 a0 b0 c-0.1", 5.5},       // P' = 1.1 - 0.2 r
        {"i w8 h6 a0 b0 c0", 1000.0},       // P' constant
        {"i w8 h6 a0 b0 c0.2", 1000.0},     // the root is negative
        {"i w8 h6 a0 b-0.5 c1.5", 2.0},     // P' = 3 r - 1.5 r^2: the root 0 is not above 0
        {"i w8 h6 a0 b0.25 c-1.5", 1.0},    // P' = 0.75 (r - 1) (r - 3): the smaller root
        {"i w8 h6 a0 b0.1 c0", 1000.0},     // P' = 0.9 + 0.3 r^2 has no real root
    };
    TestFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const Loaded loaded = load_text(folder, std::string(c.line) + "\n");
        ASSERT_EQ(loaded.project->cam_count(), 1u);
        const pt_image &image = loaded.project->images()[0];
        const double a = image.radial(0), b = image.radial(1), cc = image.radial(2), d = image.radial(3);
        // 1000 is the value for "no root", so P' is not zero there and only smaller limits can be
        // put into it.
        if (c.limit < 1000.0) {
            EXPECT_NEAR(d + 2 * cc * c.limit + 3 * b * c.limit * c.limit + 4 * a * c.limit * c.limit * c.limit, 0.0,
                        1e-12);
        }
        EXPECT_NEAR(image.max_radius, c.limit, 1e-12);
    }
}

TEST(PtCalReader, ViewpointTurnsScriptImages)
{
    TestFolder folder;
    // A viewpoint holds for the "o" lines after it until the next one. The second, all zeros,
    // therefore has to bring back the plain rotation for the same three angles.
    const Loaded loaded = load_text(folder, "#-viewpoint 0.5 -0.25 0.1 30 -20\n"
                                            "o y15 p5 r-3\n"
                                            "#-viewpoint 0 0 0 0 0\n"
                                            "o y15 p5 r-3\n");
    ASSERT_EQ(loaded.project->cam_count(), 2u);
    const Eigen::Matrix3d base = turned(angle(15.0), angle(5.0), angle(-3.0));
    // The viewpoint matrix acts on the image's own rotation first, followed by the turn of 30
    // degrees about y and that of -20 degrees about x. These two angles use radians, without the
    // small addition of angle; the tolerance of 1e-15 is tight enough to notice it.
    const Eigen::Matrix3d viewed =
        rotation_x(radians(-20.0)) * rotation_y(radians(30.0)) * viewpoint_matrix(0.5, -0.25, 0.1) * base;
    EXPECT_TRUE(loaded.project->images()[0].rotation.isApprox(viewed, 1e-15));
    EXPECT_TRUE(loaded.project->images()[1].rotation.isApprox(base, 1e-15));

    // An "i" line never uses the viewpoint.
    const Loaded project = load_text(folder, "#-viewpoint 0.5 -0.25 0.1 30 -20\ni y15 p5 r-3\n");
    EXPECT_TRUE(project.project->images()[0].rotation.isApprox(base, 1e-15));
}

TEST(PtCalReader, AViewpointThatIsNoNumberStopsTheLoad)
{
    TestFolder folder;
    // The whole word has to be a finite number. "12abc", "0x" and "1,5" have a readable start but
    // leave characters over, and 1e999 is too large for a double.
    for (const char *bad : {"abc", "nan", "inf", "1e999", "12abc", "0x", "1,5"}) {
        SCOPED_TRACE(bad);
        const Loaded loaded = load_text(folder, std::string("#-viewpoint 0.5 -0.25 ") + bad + " 30 -20\no y15 p5 r-3\n");
        EXPECT_EQ(loaded.result, 5);
        // Values are counted from 0, so the third one is number 2. The load stops at this line,
        // and the "o" line after it adds no image.
        EXPECT_EQ(loaded.console, std::string("Viewpoint value 2 is not a finite number: ") + bad + "\n");
        EXPECT_EQ(loaded.project->cam_count(), 0u);
    }
    // Fewer than five numbers: the missing ones are 0.
    const Loaded short_line = load_text(folder, "#-viewpoint 0.5 -0.25\no y15 p5 r-3\n");
    ASSERT_EQ(short_line.result, 0) << short_line.console;
    // With both turn angles 0 the rotations about x and y are identities and can be left out of
    // the expected product.
    const Eigen::Matrix3d viewed = viewpoint_matrix(0.5, -0.25, 0.0) * turned(angle(15.0), angle(5.0), angle(-3.0));
    EXPECT_TRUE(short_line.project->images()[0].rotation.isApprox(viewed, 1e-15));
}

TEST(PtCalReader, LoadAppendsAndFailuresKeepEarlierImages)
{
    TestFolder folder;
    write_bytes(folder.file("a.pto"), "i w8 h6\ni w8 h6\n");
    // Only the first line of this file is added: the second fails on its crop and the third is not
    // read. Together with the two images from a.pto this makes three, and index 2 is the one of
    // width 4.
    write_bytes(folder.file("b.pto"), "i w4 h2\ni w8 h6 C1,2\ni w8 h6\n");
    pt_cal project;
    ASSERT_EQ(project.load(folder.file("a.pto").c_str()), 0);
    std::string console = console_of([&] { EXPECT_EQ(project.load(folder.file("b.pto").c_str()), 5); });
    EXPECT_EQ(console, "C parameter incorrectly defined - expect (2,2) got: C1,2\n");
    ASSERT_EQ(project.cam_count(), 3u);
    EXPECT_EQ(project.cam_width(2), 4);

    console = console_of([&] { EXPECT_EQ(project.load(folder.file("missing.pto").c_str()), 3); });
    EXPECT_EQ(console, "Couldn't open: " + folder.file("missing.pto") + "\n");
    // A file that cannot be opened leaves the images alone, so one project can collect several
    // files even if one of them is missing.
    EXPECT_EQ(project.cam_count(), 3u);
}

TEST(PtCalReader, Accessors)
{
    TestFolder folder;
    const Loaded loaded = load_text(folder, "i w1919.9 h1080.5 f3 v190\n");
    const pt_cal &project = *loaded.project;
    // Fractions are cut off, not rounded: 1919.9 gives 1919.
    EXPECT_EQ(project.cam_width(0), 1919);
    EXPECT_EQ(project.cam_height(0), 1080);
    // The index is checked before anything else. cam_lens(0) reports that the function is not
    // implemented, cam_lens(1) that the index is invalid, and both return -1, so only the message
    // tells them apart.
    const struct {
        const char *message;
        std::function<int()> call;
    } cases[] = {
        {"pt_cal::cam_width() invalid camera id: 1\n", [&] { return project.cam_width(1); }},
        {"pt_cal::cam_height() invalid camera id: 1\n", [&] { return project.cam_height(1); }},
        {"pt_cal::cam_lens() function not implemented: \n", [&] { return project.cam_lens(0); }},
        {"pt_cal::cam_lens() invalid camera id: 1\n", [&] { return project.cam_lens(1); }},
        {"pt_cal::cam_hfov() function not implemented: \n", [&] { return project.cam_hfov(0); }},
        {"pt_cal::cam_hfov() invalid camera id: 7\n", [&] { return project.cam_hfov(7); }},
    };
    for (const auto &c : cases) {
        int result = 0;
        EXPECT_EQ(console_of([&] { result = c.call(); }), c.message);
        EXPECT_EQ(result, -1);
    }
}

TEST(PtCalReader, FactoryChecksTheCameraCount)
{
    TestFolder folder;
    std::string nine;
    for (int k = 0; k < 9; ++k)
        nine += "i w8 h6 f3 v190\n";
    write_bytes(folder.file("nine.pto"), nine);
    write_bytes(folder.file("two.pto"), "i w8 h6\ni w8 h6\n");

    std::unique_ptr<cal> out;
    int result = 0;
    EXPECT_EQ(console_of([&] { result = load_cal_file(out, folder.file("nine.pto").c_str(), false, 3.0f); }),
              "Number of cameras must be in range 1..8, got: 9, in " + folder.file("nine.pto") + "\n");
    EXPECT_EQ(result, 7);
    // load accepts nine images; it is the factory's range check that refuses them and leaves the
    // pointer empty.
    EXPECT_EQ(out, nullptr);

    EXPECT_EQ(load_cal_file(out, folder.file("two.pto").c_str(), false, 3.0f), 0);
    ASSERT_NE(dynamic_cast<pt_cal *>(out.get()), nullptr);
    EXPECT_EQ(out->cam_count(), 2u);

    EXPECT_EQ(console_of([&] { result = load_cal_file(out, folder.file("missing.pto").c_str(), false, 3.0f); }),
              "Couldn't open: " + folder.file("missing.pto") + "\nLoading Calibration data failed: " +
                  folder.file("missing.pto") + "\n");
    EXPECT_EQ(result, 3);
    ASSERT_NE(out, nullptr);
    // out still held the project with two images before this call. As load keeps earlier images, a
    // count of 0 shows that the factory made a new object and did not load into the old one.
    EXPECT_EQ(out->cam_count(), 0u);
}

TEST(PtLens, ScalePointsRadially)
{
    Eigen::MatrixXd points(3, 4);
    // Each row is a point, and the 9.0 column must not affect the result. The distance from the
    // image centre is the factor times the angle from the z axis: (1, 0, 1) lies at pi/4, which
    // gives pi/2. On the axis the direction is undefined, and the result has to be exactly 0
    // instead of NaN. Behind the camera the angle exceeds pi/2, here pi - atan(3).
    points << 1.0, 0.0, 1.0, 9.0, //
        0.0, 0.0, 2.0, 9.0,       // on the axis
        0.0, -3.0, -1.0, 9.0;     // behind the camera
    const Eigen::MatrixXd image = scale_points_radially(points, 2.0);
    ASSERT_EQ(image.cols(), 2);
    EXPECT_NEAR(image(0, 0), pt_pi / 2.0, 1e-15);
    EXPECT_EQ(image(0, 1), 0.0);
    EXPECT_EQ(image.row(1), Eigen::RowVector2d(0.0, 0.0));
    EXPECT_NEAR(image(2, 1), -2.0 * (pt_pi - std::atan(3.0)), 1e-14);
}

TEST(PtLens, RealRootsOfDegenerateOrBrokenPolynomials)
{
    // Coefficients start with the constant term, so (1, 0) is the constant 1 with a zero leading
    // coefficient. It has no roots, and neither do a single coefficient or a polynomial containing
    // NaN.
    EXPECT_TRUE(real_polynomial_roots(Eigen::Vector2d(1.0, 0.0)).empty());
    EXPECT_TRUE(real_polynomial_roots(Eigen::VectorXd::Constant(1, 3.0)).empty());
    EXPECT_TRUE(real_polynomial_roots(Eigen::Vector3d(1.0, std::nan(""), 1.0)).empty());
    // -3 + 2 x is zero at 1.5.
    const std::vector<double> one = real_polynomial_roots(Eigen::Vector2d(-3.0, 2.0));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], 1.5);
    EXPECT_EQ(real_polynomial_roots(Eigen::Vector3d(1.0, 0.0, 1.0)).size(), 0u);
}
