/*
 * Loads camera projects from short texts and checks how pt_cal maps directions to pixels and
 * pixels back to directions. Most tests pass text to project_of, draw directions around a view
 * axis with directions_about, and run them through pixels_of and directions_of, which wrap
 * world_to_image and image_to_world. The expected values come from closed formulas worked out in
 * the test, from a second project that must map alike, or from a key-value camera built without
 * the project's own rotation code. The rig frame has y up, and a camera with zero angles looks
 * along -z.
 */
#include "InterfaceTestSupport.h"

#include "interface/helix360_cal_file.h"
#include "interface/pt_cal.h"
#include "interface/pt_lens.h"
#include "model/rotations.h"

#include <Eigen/Geometry>
#include <Eigen/LU>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace panocalib;
using panotest::console_of;
using panotest::radians;
using panotest::TestFolder;
using panotest::write_bytes;

namespace {

// A failed load is reported together with the project text but does not end the test, and the
// project is returned either way. The callers go straight on to images()[0], so the text has to
// hold at least one image line.
std::unique_ptr<pt_cal> project_of(const std::string &text)
{
    TestFolder folder;
    write_bytes(folder.file("rig.pto"), text);
    auto project = std::make_unique<pt_cal>();
    EXPECT_EQ(project->load(folder.file("rig.pto").c_str()), 0) << text;
    return project;
}

// count unit directions within max_angle of axis, the same ones on every run.
Eigen::MatrixXd directions_about(const Eigen::Vector3d &axis, double max_angle, int count, unsigned seed = 7)
{
    // The fixed default seed makes a failure repeatable. Two numbers are drawn per direction,
    // first for the angle and then for the azimuth, so swapping the draws would change the whole
    // set.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // With axis these two form an orthonormal basis, which holds only if axis has unit length; the
    // rows built below are then unit vectors too.
    const Eigen::Vector3d u = axis.unitOrthogonal(), w = axis.cross(u);
    Eigen::MatrixXd directions(count, 3);
    for (int i = 0; i < count; ++i) {
        // Uniform over the cap: cos(angle) uniform in [cos(max_angle), 1].
        const double c = 1.0 - unit(random) * (1.0 - std::cos(max_angle));
        // Sine of the same angle; the max keeps rounding from handing the root a negative number.
        // For a cap of 90 degrees a draw of 0.5 gives c = 0.5 and s = 0.866, a direction 60
        // degrees off the axis.
        const double s = std::sqrt(std::max(0.0, 1.0 - c * c));
        const double azimuth = 2.0 * pt_pi * unit(random);
        directions.row(i) = (c * axis + s * (std::cos(azimuth) * u + std::sin(azimuth) * w)).transpose();
    }
    return directions;
}

// Sends the points through as entry 0 of a single block and reads the same entry of the first
// output block. If the call fails and leaves image empty, the result is a 0 x 0 matrix, which the
// shape checks in worst_difference report.
Eigen::MatrixXd pixels_of(const cal &calibration, const Eigen::MatrixXd &points, std::uint64_t camera = 0)
{
    PointBlock block;
    block[0] = points;
    PointBlocks image;
    EXPECT_EQ(calibration.world_to_image({block}, camera, image), 0);
    return image.empty() ? Eigen::MatrixXd() : image[0][0];
}

Eigen::MatrixXd directions_of(const cal &calibration, const Eigen::MatrixXd &pixels, std::uint64_t camera = 0)
{
    Eigen::MatrixXd world;
    EXPECT_EQ(calibration.image_to_world(world, pixels, camera), 0);
    return world;
}

// Largest absolute difference of two coefficients. The matrices must have equal shapes and at
// least one coefficient, as Eigen's subtraction and maxCoeff demand; the shape checks report a
// mismatch but do not return.
double worst_difference(const Eigen::MatrixXd &a, const Eigen::MatrixXd &b)
{
    EXPECT_EQ(a.rows(), b.rows());
    EXPECT_EQ(a.cols(), b.cols());
    return (a - b).cwiseAbs().maxCoeff();
}

// A camera of the rig frame (y up), turned as the project's angles say, built from their
// meaning: yaw turns the view to the right about the vertical, pitch lifts it, roll turns
// the camera about its own axis so that its right side goes down.
struct CameraFrame {
    Eigen::Vector3d axis, right, down;
};

// The turns are applied in the order yaw, pitch, roll, each about an axis of the already turned
// camera; another order gives a different frame. Angles are in radians. All zero gives axis (0, 0,
// -1), right (1, 0, 0), down (0, -1, 0); a yaw of 90 degrees gives axis (1, 0, 0) and right (0, 0,
// 1).
CameraFrame turned_camera(double yaw, double pitch, double roll)
{
    CameraFrame frame;
    frame.axis = Eigen::Vector3d(std::sin(yaw), 0.0, -std::cos(yaw));
    frame.right = Eigen::Vector3d(std::cos(yaw), 0.0, std::sin(yaw));
    frame.down = Eigen::Vector3d(0.0, -1.0, 0.0);

    // Held in a temporary because the new down vector still needs the axis from before the pitch.
    // A pitch of 90 degrees turns the axis into -down, which is straight up.
    const Eigen::Vector3d lifted_axis = std::cos(pitch) * frame.axis - std::sin(pitch) * frame.down;
    frame.down = std::cos(pitch) * frame.down + std::sin(pitch) * frame.axis;
    frame.axis = lifted_axis;

    // Again a temporary, since down is computed from the unrolled right vector. At a roll of 90
    // degrees right becomes the old down, and down becomes the old left.
    const Eigen::Vector3d rolled_right = std::cos(roll) * frame.right + std::sin(roll) * frame.down;
    frame.down = -std::sin(roll) * frame.right + std::cos(roll) * frame.down;
    frame.right = rolled_right;
    return frame;
}

// The key-value camera at the rig origin that sees as frame does, with the lens L (0
// equidistant, 1 rectilinear), the focal length and the image centre ((w - 1) / 2, (h - 1) / 2).
CameraParameters key_value_camera(const CameraFrame &frame, double linearity, double focal, double width,
                                  double height)
{
    // Adding the centre times the axis puts the image centre into the vector itself: for a
    // rectilinear lens a direction d lands at x = H.d / axis.d = focal * right.d / axis.d + (w -
    // 1) / 2. For d = axis and a width of 800 that is 399.5. V does the same for rows.
    const Eigen::Vector3d H = focal * frame.right + (width - 1.0) / 2.0 * frame.axis;
    const Eigen::Vector3d V = focal * frame.down + (height - 1.0) / 2.0 * frame.axis;
    // The same two angles serve for A and O below, so both axes coincide, and the zero rho terms
    // leave the lens without radial distortion.
    const AnglePair axis = unit_vector_to_angles(frame.axis);
    return {{C_0, 0.0},       {C_1, 0.0},     {C_2, 0.0},     {A_th, axis.theta}, {A_ph, axis.phi}, {H_0, H(0)},
            {H_1, H(1)},      {H_2, H(2)},    {V_0, V(0)},    {V_1, V(1)},        {V_2, V(2)},      {O_th, axis.theta},
            {O_ph, axis.phi}, {rho_0, 0.0},   {rho_1, 0.0},   {rho_2, 0.0},       {L, linearity}};
}

} // namespace

// Compares the project's camera with a key-value camera whose frame comes from turned_camera, so a
// wrong sign or order in the project's rotation shows up as a pixel difference.
TEST(PtProjection, AnglesTurnTheCameraAsTheRigSeesIt)
{
    const struct {
        const char *name;
        int projection;
        double hfov_degrees;
        double linearity;
        double max_angle;
    } lenses[] = {
        {"fisheye", 3, 190.0, 0.0, radians(90.0)},
        {"rectilinear", 0, 100.0, 1.0, radians(70.0)},
    };
    for (const auto &lens : lenses) {
        SCOPED_TRACE(lens.name);
        const auto project = project_of("p w3600 h1800 f2 v360\ni w800 h600 f" + std::to_string(lens.projection) +
                                        " v" + std::to_string(lens.hfov_degrees) + " y30 p20 r10\n");
        const pt_image &image = project->images()[0];
        const double hfov = radians(lens.hfov_degrees);
        // Focal length in pixels from the field of view across the width of 800: 800 / (2 tan 50)
        // = 335.6 for the rectilinear lens at 100 degrees, and 800 / 3.316 = 241.2 pixels per
        // radian for the fisheye at 190 degrees.
        const double focal = lens.projection == 0 ? 800.0 / (2.0 * std::tan(hfov / 2.0)) : 800.0 / hfov;
        const CameraFrame frame = turned_camera(image.yaw, image.pitch, image.roll);
        const helix360_cal_file key_value(1.0f, {key_value_camera(frame, lens.linearity, focal, 800.0, 600.0)},
                                          {{800, 600, float(lens.hfov_degrees), 1}});

        // The caps need not fit the image: 70 degrees goes past the rectilinear lens's half field
        // of 50, where the formula still holds, but it must stay below 90, where the tangent has
        // its pole.
        const Eigen::MatrixXd directions = directions_about(frame.axis, lens.max_angle, 1000);
        EXPECT_LT(worst_difference(pixels_of(*project, directions), pixels_of(key_value, directions)), 1e-6);

        // And the axis itself: the image centre.
        const Eigen::MatrixXd centre = pixels_of(*project, frame.axis.transpose());
        EXPECT_LT(worst_difference(centre, Eigen::RowVector2d(399.5, 299.5)), 1e-9);
    }
}

TEST(PtProjection, DirectionsOfTheZeroAngleCamera)
{
    // Looking along -z, image x along +x, image rows down along -y.
    const auto project = project_of("p w3600 h1800 f2 v360\ni w2000 h1000 f3 v180 y0 p0 r0\n");
    Eigen::MatrixXd directions(4, 3);
    directions << 0.0, 0.0, -1.0, //
        1.0, 0.0, 0.0,            // 90 degrees right
        0.0, -1.0, 0.0,           // 90 degrees down
        0.0, 1.0, -1.0;           // 45 degrees up
    // The focal length is 2000 / pi pixels per radian, so 90 degrees is 1000 pixels and 45 degrees
    // is 500. From the centre (999.5, 499.5) that gives x = 1999.5 to the right, y = 1499.5 down
    // and y = -0.5 up. The last direction is not a unit vector, and its length must not matter.
    Eigen::MatrixXd expected(4, 2);
    expected << 999.5, 499.5, 1999.5, 499.5, 999.5, 1499.5, 999.5, -0.5;
    EXPECT_LT(worst_difference(pixels_of(*project, directions), expected), 1e-6);
}

TEST(PtProjection, ShearMovesPointsBelowTheCentreToTheRight)
{
    const auto plain = project_of("p w3600 h1800 f2 v360\ni w800 h600 f3 v190 y0 p0 r0\n");
    const auto sheared = project_of("p w3600 h1800 f2 v360\ni w800 h600 f3 v190 y0 p0 r0 g60\n");
    const Eigen::MatrixXd directions = directions_about(Eigen::Vector3d(0.0, 0.0, -1.0), radians(60.0), 50);
    const Eigen::MatrixXd before = pixels_of(*plain, directions), after = pixels_of(*sheared, directions);
    for (Eigen::Index i = 0; i < directions.rows(); ++i) {
        // Signed rows from the image centre, positive downwards. The shear g60 is spread over the
        // height of 600, so a point 150 rows below the centre moves 15 pixels to the right, one as
        // far above moves 15 to the left, and rows do not change.
        const double below = before(i, 1) - 299.5;
        EXPECT_NEAR(after(i, 0) - before(i, 0), 60.0 * below / 600.0, 1e-9);
        EXPECT_NEAR(after(i, 1), before(i, 1), 1e-9);
    }
}

TEST(PtProjection, ImageToWorldInvertsWorldToImage)
{
    // The max_angle of a case has to stay where the lens sends different directions to different
    // pixels; past a turning point of the radial polynomial two directions would share a pixel and
    // the way back could not return the first.
    const struct {
        const char *name;
        const char *project;
        double max_angle;
    } cases[] = {
        {"fisheye", "p w4000 h2000 f2 v360\n"
                    "i w2000 h1500 f3 v200 y-35 p12 r-7 a0.02 b-0.05 c0.04 d11 e-7 g9 t-13 C40,1900,20,1480\n",
         radians(80.0)},
        {"circular fisheye", "p w4000 h2000 f2 v360\ni w1600 h1600 f2 v185 y140 p-30 r25 a-0.01 b0.03 c-0.06 d-4 e3\n",
         radians(85.0)},
        {"rectilinear", "p w4000 h2000 f2 v360\ni w1920 h1080 f0 v90 y5 p-3 r2 a0.01 b-0.02 c0.02 d5 e6 g4 t-3\n",
         radians(40.0)},
        {"without a panorama line", "i w1920 h1080 f3 v180 y5 p-3 r2 a0.01 b-0.02 c0.02 d5 e6\n", radians(70.0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto project = project_of(c.project);
        // In the camera's own frame the view axis is +z, and the transposed rotation takes it back
        // to the rig frame. Centring the cap there follows the case's yaw and pitch.
        const Eigen::Vector3d axis = project->images()[0].rotation.transpose() * Eigen::Vector3d::UnitZ();
        const Eigen::MatrixXd directions = directions_about(axis, c.max_angle, 400);
        const Eigen::MatrixXd pixels = pixels_of(*project, directions);
        // Checked both ways round: directions to pixels and back, then pixels to directions and
        // back. The first comparison is with unit vectors, so it also requires image_to_world to
        // return unit length.
        EXPECT_LT(worst_difference(directions_of(*project, pixels), directions), 1e-9);
        EXPECT_LT(worst_difference(pixels_of(*project, directions_of(*project, pixels)), pixels), 1e-6);
    }
}

TEST(PtProjection, AxisAndDistortionCentre)
{
    const auto project = project_of("p w3600 h1800 f2 v360\ni w800 h600 f3 v190 y20 p10 r5 a0.01 d6 e-4\n");
    const pt_image &image = project->images()[0];
    const Eigen::Vector3d axis = image.rotation.transpose() * Eigen::Vector3d::UnitZ();
    // A ray along the axis has radius zero, so the radial factor has nothing to scale and the
    // point lands on the image centre moved by the shift alone.
    const Eigen::Vector2d centre = Eigen::Vector2d(399.5, 299.5) + image.shift;
    // The factor 3 shows that the length of a direction does not affect its pixel, while the way
    // back below yields the unit axis.
    EXPECT_LT(worst_difference(pixels_of(*project, 3.0 * axis.transpose()), centre.transpose()), 1e-9);
    EXPECT_LT(worst_difference(directions_of(*project, centre.transpose()), axis.transpose()), 1e-12);
}

TEST(PtProjection, LensProjectionEdgeCases)
{
    const char *const panorama = "p w3600 h1800 f2 v360\n";
    const Eigen::MatrixXd directions = directions_about(Eigen::Vector3d(0.0, 0.0, -1.0), radians(95.0), 200);

    // Circular and full-frame fisheyes project alike.
    const auto circular = project_of(std::string(panorama) + "i w800 h600 f2 v190 y10 p5 a0.01 b0.02\n");
    const auto full = project_of(std::string(panorama) + "i w800 h600 f3 v190 y10 p5 a0.01 b0.02\n");
    // Exact equality, not a tolerance: the two fisheye kinds have to go through the same
    // arithmetic, also for directions at the edge of the 190 degree field.
    EXPECT_EQ(pixels_of(*circular, directions), pixels_of(*full, directions));

    // A rectilinear lens takes at most 90 degrees: beyond, points land far outside the image.
    const auto rectilinear = project_of(std::string(panorama) + "i w2000 h1000 f0 v90\n");
    Eigen::MatrixXd wide(2, 3);
    wide << 1.0, 0.0, 0.0, 1.0, 0.0, 1.0; // 90 and 135 degrees right
    const Eigen::MatrixXd far = pixels_of(*rectilinear, wide);
    EXPECT_GT(far(0, 0), 1e9);
    EXPECT_GT(far(1, 0), 1e9);
    // 45 degrees: the focal length 1000 from the centre.
    Eigen::MatrixXd diagonal(1, 3);
    diagonal << 1.0, 0.0, -1.0;
    EXPECT_NEAR(pixels_of(*rectilinear, diagonal)(0, 0), 999.5 + 1000.0, 1e-9);

    // Beyond the radial polynomial's limit radii grow by 1000: c = -0.5 turns at the
    // normalised radius 1.5, here 150 pixels (the lens is 200 high).
    const auto limited = project_of(std::string(panorama) + "i w800 h200 f3 v180 c-0.5\n");
    const double focal = 800.0 / pt_pi;
    Eigen::MatrixXd inside(1, 3), outside(1, 3);
    inside << std::sin(0.2), 0.0, -std::cos(0.2);
    outside << std::sin(0.8), 0.0, -std::cos(0.8);
    // Radii are normalised by half the height, 100 pixels. At 0.2 rad the radius is 50.9 pixels,
    // so rho_in = 0.509 and the factor is -0.5 * 0.509 + 1.5 = 1.245, giving 63.4 pixels. At 0.8
    // rad rho_out = 2.04 lies past the limit of 1.5, so the factor 1000 applies.
    const double rho_in = focal * 0.2 / 100.0, rho_out = focal * 0.8 / 100.0;
    EXPECT_NEAR(pixels_of(*limited, inside)(0, 0) - 399.5, focal * 0.2 * (-0.5 * rho_in + 1.5), 1e-9);
    EXPECT_GT(rho_out, 1.5);
    EXPECT_NEAR(pixels_of(*limited, outside)(0, 0) - 399.5, focal * 0.8 * 1000.0, 1e-6);
}

TEST(PtProjection, RadiusTheRadialPolynomialDoesNotReach)
{
    // a = -0.1: the distorted radius never exceeds about 1.156 (normalised); 2 gives factor 1000.
    const auto project = project_of("p w3600 h1800 f2 v360\ni w800 h600 f3 v180 a-0.1\n");
    Eigen::MatrixXd pixel(1, 2);
    pixel << 399.5 + 2.0 * 300.0, 299.5;
    const double focal = 800.0 / pt_pi;
    // The pixel is 600 to the right of the centre, twice the half height. The factor 1000 applied
    // to that radius gives 600000 / (800 / pi) = 750 pi radians, which sine and cosine wrap; these
    // are 375 full turns, so the expected ray falls on the view axis up to rounding.
    const double theta = 2.0 * 300.0 * 1000.0 / focal;
    const Eigen::RowVector3d camera(std::sin(theta), 0.0, std::cos(theta));
    // As a row vector, camera times the transposed inverse equals the inverse rotation applied to
    // the column, that is, the ray turned into the rig frame.
    const Eigen::RowVector3d expected = camera * project->images()[0].rotation.inverse().transpose();
    EXPECT_LT(worst_difference(directions_of(*project, pixel), expected), 1e-9);
}

TEST(PtProjection, PanoramaScaleCancels)
{
    const char *const camera = "i w1920 h1080 f0 v100 y5 p-3 r2 a0.01 b-0.02 c0.02 d5 e6\n";
    const auto reference = project_of(std::string("p w3600 h1800 f2 v360\n") + camera);
    const Eigen::MatrixXd directions = directions_about(Eigen::Vector3d(0.0, 0.0, -1.0), radians(45.0), 100);
    const Eigen::MatrixXd pixels = pixels_of(*reference, directions);
    // Another size, projection and field of view, a zero field of view, and no panorama line at
    // all: none of them may change where the camera maps a direction.
    for (const char *panorama : {"p w1000 h500 f0 v90\n", "p w4000 h2000 f2 v0\n", ""}) {
        SCOPED_TRACE(panorama);
        const auto other = project_of(std::string(panorama) + camera);
        EXPECT_LT(worst_difference(pixels_of(*other, directions), pixels), 1e-9);
        EXPECT_LT(worst_difference(directions_of(*other, pixels), directions), 1e-9);
    }
}

TEST(PtProjection, BlocksAndCameraIndex)
{
    const auto project = project_of("p w3600 h1800 f2 v360\ni w800 h600 f3 v190\n");
    const Eigen::MatrixXd directions = directions_about(Eigen::Vector3d(0.0, 0.0, -1.0), radians(60.0), 5);
    PointBlocks world(3);
    for (PointBlock &block : world)
        block[255] = directions;
    PointBlocks image(1);
    image[0][0] = Eigen::MatrixXd::Ones(2, 2);
    // The results are appended: the block already in image stays first and the three new ones
    // follow, hence four blocks. Points keep the entry they came in under, here 255, and entry 0
    // of the new blocks stays empty.
    ASSERT_EQ(project->world_to_image(world, 0, image), 0);
    ASSERT_EQ(image.size(), 4u);
    EXPECT_EQ(image[0][0], Eigen::MatrixXd::Ones(2, 2));
    for (std::size_t b = 1; b < 4; ++b) {
        EXPECT_EQ(image[b][255], pixels_of(*project, directions));
        EXPECT_EQ(image[b][0].rows(), 0);
    }

    // The project has one camera, so index 1 is already out of range; the upper bound in the
    // message is the camera count and not a valid index. Both calls must return 7 and leave their
    // output as it was.
    int result = 0;
    EXPECT_EQ(console_of([&] { result = project->world_to_image(world, 1, image); }),
              "Number cameras must be in range 0..1, got: 1\n");
    EXPECT_EQ(result, 7);
    EXPECT_EQ(image.size(), 4u);
    Eigen::MatrixXd untouched = Eigen::MatrixXd::Constant(2, 3, 4.0);
    EXPECT_EQ(console_of([&] { result = project->image_to_world(untouched, Eigen::MatrixXd::Zero(3, 2), 9); }),
              "Number cameras must be in range 0..1, got: 9\n");
    EXPECT_EQ(result, 7);
    EXPECT_EQ(untouched, Eigen::MatrixXd::Constant(2, 3, 4.0));
}
