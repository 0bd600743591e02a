/*
 * Feeds short PTGui project texts to the reader and inspects the cameras it stores. Camera lines
 * beginning with "o" or "i" are turned into angles in radians, sizes, crop, shear and distortion,
 * with values that may come from defaults or from links to an earlier camera. Parsing reports
 * failure through a result code and console text. Malformed numbers are different: parse still
 * returns 0, and the fault has to be asked for separately through projection_parameter_fault.
 */
#include "pt_cal.h"

#include "ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace stitchcommon;
using stitchtest::parse_text;

namespace {

constexpr double kPi = 3.141592653589793;

const char *const kPano = "p f2 w4000 h2000 v360\n";

} // namespace

TEST(PtCalReader, ImageLinesAndDefaults)
{
    struct Case {
        const char *name;
        std::string text;
        int result;
        std::size_t cameras;
        std::string console;
    };
    // The camera count shows what was kept when parsing stopped: with "o v90, o f7, o v90" the
    // first camera stays and the third line is never reached. A link on the first "i" line fails
    // because there is no earlier camera to copy.
    const Case cases[] = {
        {"o after i is ignored", std::string(kPano) + "i w100 h50 f0 v90\no w10 h10 f2 v90\n", 0, 1, ""},
        {"o before imgfile", std::string(kPano) + "o f2 v90\n", 0, 1, ""},
        {"f1 on o", std::string(kPano) + "o f1 v90\n", 7, 0, "Image projection 1 not supported (only 0,2,3)\n"},
        {"f4 on i", std::string(kPano) + "i f4 v90\n", 7, 0, "Image projection 4 not supported (only 0,2,3)\n"},
        {"link on the first i", std::string(kPano) + "i w10 h10 v=0\n", 7, 0, ""},
        {"short crop", std::string(kPano) + "o w2000 h1080 C0,1800,0\n", 5, 0,
         "C parameter incorrectly defined - expect (2,2) got: C0,1800,0\n"},
        {"long crop", std::string(kPano) + "o w2000 h1080 C0,1800,0,1080,5\n", 5, 0,
         "C parameter incorrectly defined - expect (2,2) got: C0,1800,0,1080,5\n"},
        {"stops at the first failing line", std::string(kPano) + "o v90\no f7\no v90\n", 7, 1,
         "Image projection 7 not supported (only 0,2,3)\n"},
        {"blank and unknown lines", std::string("\r\n# comment\nm g1 i0\nq 1 2\n"), 0, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pt_cal reader;
        const auto outcome = parse_text(reader, c.text);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.console, c.console);
        EXPECT_EQ(reader.camera_count(), c.cameras);
    }

    pt_cal reader;
    // The three ways a size is found: none gives (-1, -1), an imgfile comment supplies the size
    // for the "o" line after it, and w and h on the line itself are used directly. The quoted file
    // name contains a space, which must not upset the two numbers before it.
    parse_text(reader, std::string(kPano) + "o f2 v90\n#-imgfile 640 480 \"a b.jpg\"\no v90\no w8 h9 v90\n");
    ASSERT_EQ(reader.camera_count(), 3u);
    EXPECT_EQ(reader.cameras()[0].image_size, Eigen::Vector2d(-1, -1));
    EXPECT_EQ(reader.cameras()[1].image_size, Eigen::Vector2d(640, 480));
    EXPECT_EQ(reader.cameras()[2].image_size, Eigen::Vector2d(8, 9));
    EXPECT_EQ(reader.pano_size(), (std::vector<double>{4000, 2000}));
    EXPECT_EQ(reader.pano_projection(), 2);
    EXPECT_DOUBLE_EQ(reader.pano_hfov(), 2 * kPi);
}

TEST(PtCalReader, DummyImageSetsTheDefaults)
{
    pt_cal reader;
    // The "o" line after the dummyimage comment makes no camera of its own; its values become
    // defaults. Three "o" lines therefore give two cameras, one inheriting by omission and one
    // through links.
    const std::string text = std::string(kPano) + "#-dummyimage\no f3 v190 a0.1\no w10 h10\no w10 h10 v=0 f=0\n";
    ASSERT_EQ(parse_text(reader, text).result, 0);
    ASSERT_EQ(reader.camera_count(), 2u);
    for (const pt_camera &camera : reader.cameras()) {
        EXPECT_EQ(camera.lens_projection, 3);
        EXPECT_DOUBLE_EQ(camera.hfov, 190 * kPi / 180);
        EXPECT_EQ(camera.radial[0], 0.1);
    }
}

TEST(PtCalReader, LinksAndFieldOfView)
{
    pt_cal reader;
    const std::string text = std::string(kPano) +
                             "#-imgfile 100 100 x\no v=0\n"  // o keeps the default 360
                             "i w10 h10 f0 v80 a0.01 b-0.02 c0.03 d5 e6 g7 t8\n"
                             "i w10 h10 f0 v=3 a=0 b=0 c=0 d=0 e=0 g=0 t=0 y=1\n";
    ASSERT_EQ(parse_text(reader, text).result, 0);
    ASSERT_EQ(reader.camera_count(), 3u);
    EXPECT_DOUBLE_EQ(reader.cameras()[0].hfov, 2 * kPi);
    const pt_camera &first = reader.cameras()[1];
    const pt_camera &linked = reader.cameras()[2];
    // Links copy element 0 of the cameras, which is the "o" camera here.
    EXPECT_EQ(linked.hfov, reader.cameras()[0].hfov);
    EXPECT_EQ(linked.lens_shift, reader.cameras()[0].lens_shift);
    EXPECT_DOUBLE_EQ(first.hfov, 80 * kPi / 180);
    EXPECT_EQ(first.lens_shift, Eigen::Vector2d(5, 6));
    EXPECT_EQ(first.shear, Eigen::Vector2d(7, 8));
    // The fourth coefficient is 1 - a - b - c = 0.98, which keeps the radius 1 at 1 whatever the
    // other three are.
    EXPECT_DOUBLE_EQ(first.radial[3], 1 - 0.01 + 0.02 - 0.03);
    // "=" on an unlinked letter reads as 0 (plus the small angle offset).
    EXPECT_EQ(linked.yaw, 1e-10 * kPi / 180);
}

TEST(PtCalReader, AnglesCropShearAndRotation)
{
    pt_cal reader;
    // The crop runs from 0 to 1800 across and 0 to 1080 down, so the reference size is 1800 x
    // 1080. Its middle is x = 900 where the image's is 1000, hence the lens shift of -100. Shear
    // is divided by the opposite side: 18 / 1080 and 36 / 1800.
    const std::string text = std::string(kPano) + "#-imgfile 2000 1080 a\no f0 v90 y0 p0 r0 C0,1800,0,1080 g18 t36\n";
    ASSERT_EQ(parse_text(reader, text).result, 0);
    ASSERT_EQ(reader.camera_count(), 1u);
    const pt_camera &camera = reader.cameras()[0];
    // An angle of 0 is stored as 1e-10 degrees, so code comparing angles with zero will not see
    // one.
    EXPECT_EQ(camera.yaw, 1e-10 * kPi / 180);
    EXPECT_NE(camera.yaw, 0.0);
    EXPECT_EQ(camera.ref_size, Eigen::Vector2d(1800, 1080));
    EXPECT_EQ(camera.lens_shift, Eigen::Vector2d(-100, 0));
    EXPECT_DOUBLE_EQ(camera.shear_matrix(0, 1), 18.0 / 1080);
    EXPECT_DOUBLE_EQ(camera.shear_matrix(1, 0), 36.0 / 1800);
    // Near-zero angles: the rotation negates y and z, so (0, 0, -1) is the camera's axis.
    const Eigen::Vector3d axis = camera.cam_rotation * Eigen::Vector3d(0, 0, -1);
    EXPECT_NEAR(axis.z(), 1.0, 1e-12);

    pt_cal viewed;
    // The two cameras have the same angles, but the viewpoint turn of 30 degrees applies to the
    // "o" camera alone, so the "i" camera serves as the reference.
    ASSERT_EQ(parse_text(viewed, std::string(kPano) + "#-viewpoint 0 0 0 30 0\no v90\ni w10 h10 v90\n").result, 0);
    const Eigen::Matrix3d expected = rot_y(30 * kPi / 180) * viewed.cameras()[1].cam_rotation;
    EXPECT_TRUE(viewed.cameras()[0].cam_rotation.isApprox(expected, 1e-12));
}

TEST(PtCalReader, RadialLimit)
{
    struct Case {
        Eigen::Vector4d radial;
        bool inclusive;
        double limit;
    };
    // The coefficients are a, b, c, d of r (d + c r + b r^2 + a r^3), and the limit is the first
    // positive root of D = d + 2 c r + 3 b r^2 + 4 a r^3, capped at 1000. The -1e-9 case has its
    // root at 1 / 2e-9 = 5e8, far past the cap.
    const Case cases[] = {
        {{0, 0, -0.5, 1.5}, false, 1.5},     // D = 1.5 - r
        {{0, 0, 0, 1}, false, 1000},         // no polynomial term
        {{0, 0, 1e-9, 1}, false, 1000},      // 1e-9 is absent on "o" lines...
        {{0, 0, -1e-9, 1}, true, 1000},      // ...and present on "i" lines, with its root beyond 1000
        {{0, -1.0 / 3, 0, 1}, false, 1.0},   // D = 1 - r^2
        {{0.1, 0, 0, 1}, false, 1000},       // D = 1 + 0.4 r^3 has no positive root
        {{-0.25, 0, 0, 1}, false, 1.0},      // D = 1 - r^3
    };
    for (const Case &c : cases)
        EXPECT_NEAR(radial_limit_of(c.radial, c.inclusive), c.limit, 1e-12) << c.radial.transpose();

    pt_cal reader;
    // With c = -0.5 the fourth coefficient becomes 1.5, so the first table row is reproduced from
    // text. The second camera shows that coefficients don't carry over from the previous "o" line.
    parse_text(reader, std::string(kPano) + "o a0 b0 c-0.5\no v90\n");
    EXPECT_DOUBLE_EQ(reader.cameras()[0].radial[3], 1.5);
    EXPECT_NEAR(reader.cameras()[0].radial_limit, 1.5, 1e-12);
    EXPECT_EQ(reader.cameras()[1].radial_limit, 1000);
}

TEST(PtCalReader, CameraSizesAndBadIds)
{
    pt_cal reader;
    parse_text(reader, std::string(kPano) + "i w100.7 h50 v90\ni w10 h10 v90\ni w10 h10 v90\n");
    // Fractions are cut off, not rounded: 100.7 becomes 100.
    EXPECT_EQ(reader.cam_width(0), 100);
    EXPECT_EQ(reader.cam_height(0), 50);
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader.cam_width(3), -1);
    EXPECT_EQ(reader.cam_height(3), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "pt_cal::cam_width() invalid camera id: 3\npt_cal::cam_height() invalid camera id: 3\n");
    pt_cal huge;
    parse_text(huge, std::string(kPano) + "i w1e30 h-1e30 v90\n");
    // Sizes outside the int range saturate. The minimum is written as -2147483647 - 1 because
    // 2147483648 alone doesn't fit an int.
    EXPECT_EQ(huge.cam_width(0), 2147483647);
    EXPECT_EQ(huge.cam_height(0), -2147483647 - 1);
    // Parsing appends.
    parse_text(reader, "i w1 h1 v90\n");
    EXPECT_EQ(reader.camera_count(), 4u);
}

// A value that begins with a number but is not one is not read as its leading digits: the
// projection check refuses it, naming the line, the camera and the parameter.
TEST(PtCalReader, NumbersFollowedByOtherTextAreRefused)
{
    const std::string panorama = "p w3600 h1800 f2 v360\n";
    const struct {
        const char *token, *fault;
    } cases[] = {
        {"w800abc", "line 2: camera 0 parameter w '800abc' is not a number"},
        {"v150xyz", "line 2: camera 0 parameter v '150xyz' is not a number"},
        {"y0x40", "line 2: camera 0 parameter y '0x40' is not a number"},
        {"a1,400.5", "line 2: camera 0 parameter a '1,400.5' is not a number"},
        {"C0,10,0,10abc", "line 2: camera 0 parameter C '10abc' is not a number"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.token);
        pt_cal reader;
        // The bad token comes last on a line that already holds good values, so for w, v and y it
        // must be noticed although the letter appeared before. For the crop, just the bad element
        // is quoted.
        ASSERT_EQ(parse_text(reader, panorama + "i w160 h120 f3 v150 y0 p0 r0 " + c.token + "\n").result, 0);
        EXPECT_EQ(reader.projection_parameter_fault(), c.fault);
    }
    pt_cal reader;
    ASSERT_EQ(parse_text(reader, "p w3600px h1800 f2 v360\ni w160 h120 f3 v150 y0 p0 r0\n").result, 0);
    // A fault on the "p" line names the panorama and no camera.
    EXPECT_EQ(reader.projection_parameter_fault(), "line 1: panorama parameter w '3600px' is not a number");
    // A key without its number ("o v") is no value, where it kept the default field of view.
    for (const char *line : {"o v", "o f2 v y0", "i w160 h120 f3 v150 y p0"}) {
        SCOPED_TRACE(line);
        pt_cal empty;
        ASSERT_EQ(parse_text(empty, panorama + line + "\n").result, 0);
        // The lines differ in camera and parameter, so only the shared ending is looked for. The
        // quotes are empty because nothing follows the letter.
        EXPECT_NE(empty.projection_parameter_fault().find("'' is not a number"), std::string::npos)
            << empty.projection_parameter_fault();
    }
}

// A zero byte inside the project is a fault of its text; zero bytes after it are padding.
TEST(PtCalReader, AZeroByteInsideTheTextIsItsFault)
{
    const std::string project = "p w3600 h1800 f2 v360\ni w160 h120 f3 v150 y0 p0 r0\n";
    pt_cal padded;
    // Thirty-two trailing zeros, as in a fixed-size buffer, change nothing.
    ASSERT_EQ(parse_text(padded, project + std::string(32, '\0')).result, 0);
    EXPECT_EQ(padded.projection_parameter_fault(), "");
    pt_cal inside;
    // Offset 5 is the first 0 of "3600". It is replaced, not inserted, so the length stays the
    // same. The count and character constructor is needed because a "\0" literal would convert to
    // an empty string.
    ASSERT_EQ(parse_text(inside, project.substr(0, 5) + std::string(1, '\0') + project.substr(6)).result, 0);
    EXPECT_EQ(inside.projection_parameter_fault(),
              "the calibration text holds a zero byte at offset 5, inside the text: a text holds none before its end");
}
