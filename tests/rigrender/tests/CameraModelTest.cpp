/*
 * Checks the camera model and the rigs built from it. Projection is tested by hand-computed
 * pixels, by round trips from direction to pixel and back, and by comparison with OpenCV's pinhole
 * and fisheye functions on the same world points. Further tests cover the range in which the
 * distortion can be inverted, the meaning of the placement angles, refused specifications and the
 * presets. The table of lenses and the helpers at the top are shared by several tests.
 */
#include "TestImages.h"

#include <gtest/gtest.h>
#include <opencv2/calib3d.hpp>

#include <stdexcept>

using namespace rigrender;

namespace {

// C = 0, A = O = -z, H = (500, 0, -320), V = (0, -500, -240).
CameraModel exampleModel(double linearity)
{
    // A pixel is the ratio of two dot products, H or V over A, which is why H and V carry the
    // principal point (320, 240) along -z beside the focal length of 500.
    CameraModel m;
    m[A_th] = m[O_th] = kPi;
    m[H_0] = 500.0;
    m[H_2] = -320.0;
    m[V_1] = -500.0;
    m[V_2] = -240.0;
    m[L] = linearity;
    return m;
}

double angleBetween(Vec3 a, Vec3 b)
{
    // The arctangent stays accurate for nearly parallel vectors, where an arccosine loses about
    // half its digits; the limits of 1e-10 and 1e-12 below depend on that. The vectors need not
    // have unit length.
    return std::atan2(norm(cross(a, b)), dot(a, b));
}

// The initialisers below fill the members by position, so the order of declaration matters.
struct LensCase
{
    double linearity, rho0, rho1, rho2, hfovDeg;
    LensType lens;
};

// The OpenCV comparisons pick entries 0, 1 and 3 by index, the first two with linearity 1 and the
// last with linearity 0. Add new lenses at the end.
const LensCase kLenses[] = {
    {1.0, 0.0, 0.0, 0.0, 90.0, LensType::Rectilinear},
    {1.0, 0.01, -0.08, 0.01, 100.0, LensType::Rectilinear},
    {0.6, 0.0, -0.02, 0.0, 150.0, LensType::FullFrameFisheye},
    {0.0, 0.0, -0.01, 0.001, 170.0, LensType::FullFrameFisheye},
    {-0.5, 0.02, -0.05, 0.01, 190.0, LensType::FullFrameFisheye},
    {-0.5, 0.0, -0.1, 0.0, 200.0, LensType::CircularFisheye},
    {-1.0, 0.0, 0.02, 0.0, 100.0, LensType::FullFrameFisheye},
};

RigCamera lensCamera(const LensCase &lens, double yawDeg = 37.0, double pitchDeg = -12.0)
{
    // Principal offset, axis tilt, roll and centre are all non-zero, so that a sign error or a
    // swapped axis in one of them cannot hide behind a zero.
    CameraSpec spec;
    spec.lens = lens.lens;
    spec.linearity = lens.linearity;
    spec.rho0 = lens.rho0;
    spec.rho1 = lens.rho1;
    spec.rho2 = lens.rho2;
    spec.hfovDeg = lens.hfovDeg;
    spec.principalDx = 3.5;
    spec.principalDy = -2.25;
    spec.axisTiltX = 0.01;
    spec.axisTiltY = -0.005;
    spec.yaw = radians(yawDeg);
    spec.pitch = radians(pitchDeg);
    spec.roll = radians(4.0);
    spec.centre = {12.0, -5.0, 30.0};
    return makeCamera(spec);
}

// World points on the rays of random pixels, with those pixels: what a camera must project
// them to. Rays within minAxisCos of the viewing direction only.
void pointsOnRays(const RigCamera &camera, std::uint64_t seed, double minAxisCos, std::vector<cv::Point3d> *points,
                  std::vector<Vec2> *pixels)
{
    SeededRandom random(seed);
    // Rejected pixels are drawn again until 300 points are in the list, so the vectors must arrive
    // empty and the camera must have enough rays within the limit, or the loop does not end.
    while (points->size() < 300) {
        Vec3 origin, ray;
        const Vec2 pixel{random.uniform(0.0, camera.width() - 1.0), random.uniform(0.0, camera.height() - 1.0)};
        if (!camera.rayOf(pixel, &origin, &ray) || dot(ray, camera.model.pointingAxis()) <= minAxisCos)
            continue;
        // The distance along the ray is arbitrary because each point of a ray has to land on the
        // same pixel.
        const Vec3 world = origin + random.uniform(100.0, 3000.0) * ray;
        points->emplace_back(world.x, world.y, world.z);
        pixels->push_back(pixel);
    }
}

void expectSamePixels(const std::vector<cv::Point2d> &theirs, const std::vector<Vec2> &ours)
{
    // A failed ASSERT leaves only this helper, not the test that called it; the size check comes
    // first so that the loop cannot index past the shorter list.
    ASSERT_EQ(theirs.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        ASSERT_NEAR(theirs[i].x, ours[i].x, 1e-6);
        ASSERT_NEAR(theirs[i].y, ours[i].y, 1e-6);
    }
}

} // namespace

TEST(CameraModel, PinholeExampleProjectsAndBackProjects)
{
    // For the point (0.1, 0.2, -1) the divisor A is 1, H gives 50 + 320 = 370 and V gives -100 +
    // 240 = 140.
    const CameraModel model = exampleModel(1.0);
    Vec2 pixel;
    ASSERT_TRUE(model.project({0.1, 0.2, -1.0}, &pixel));
    EXPECT_NEAR(pixel.x, 370.0, 1e-9);
    EXPECT_NEAR(pixel.y, 140.0, 1e-9);
    Vec3 ray;
    ASSERT_TRUE(model.backProject({370.0, 140.0}, &ray));
    EXPECT_LT(angleBetween(ray, {0.1, 0.2, -1.0}), 1e-12);
    EXPECT_NEAR(norm(ray), 1.0, 1e-12);
}

TEST(CameraModel, FisheyeExampleBeyondNinetyDegreesComesBack)
{
    CameraModel model = exampleModel(-0.5);
    model[rho_0] = 0.02;
    model[rho_1] = -0.05;
    model[rho_2] = 0.01;
    // The axis is -z and this direction has a positive z, about 100 degrees away from it, where a
    // plain perspective division would have a negative divisor.
    const Vec3 direction{1.0, 0.5, 0.2};
    Vec2 pixel;
    ASSERT_TRUE(model.projectDirection(direction, &pixel));
    EXPECT_NEAR(pixel.x, 976.883, 1e-3);
    EXPECT_NEAR(pixel.y, -88.442, 1e-3);
    Vec3 ray;
    ASSERT_TRUE(model.backProject(pixel, &ray));
    EXPECT_LT(angleBetween(ray, direction), 1e-10);
}

TEST(CameraModel, ForwardThenInverseReturnsTheDirection)
{
    SeededRandom random(5);
    for (const LensCase &lens : kLenses) {
        const RigCamera camera = lensCamera(lens);
        const CameraProjector projector(camera.model);
        int tested = 0;
        for (int i = 0; i < 4000; ++i) {
            // Directions spread over the sphere; those the model images near the image must
            // come back.
            const Vec3 direction = normalized({random.gaussian(), random.gaussian(), random.gaussian()});
            Vec2 pixel;
            // The window is three times the image in width and height, so directions that land
            // well outside the frame are tested too, but not those at extreme distances.
            if (!projector.projectDirection(direction, &pixel) || std::fabs(pixel.x - 400.0) > 1200.0
                || std::fabs(pixel.y - 300.0) > 900.0)
                continue;
            Vec3 ray;
            ASSERT_TRUE(projector.backProject(pixel, &ray)) << "L " << lens.linearity;
            ASSERT_LT(angleBetween(ray, direction), 1e-10) << "L " << lens.linearity << " pixel " << pixel.x << ", " << pixel.y;
            ++tested;
        }
        // Without this count the test would pass if every direction were skipped.
        EXPECT_GT(tested, 200) << "L " << lens.linearity;
    }
}

TEST(CameraModel, EveryValidPixelBackProjectsToARayThatProjectsOntoIt)
{
    for (const LensCase &lens : kLenses) {
        const RigCamera camera = lensCamera(lens, 0.0, 0.0);
        const CameraProjector projector(camera.model);
        int valid = 0;
        for (int y = 0; y < camera.height(); y += 25)
            for (int x = 0; x < camera.width(); x += 25) {
                if (!camera.isValidPixel({double(x), double(y)}))
                    continue;
                ++valid;
                Vec3 ray;
                Vec2 back;
                ASSERT_TRUE(projector.backProject({double(x), double(y)}, &ray));
                ASSERT_TRUE(projector.projectDirection(ray, &back));
                // This goes by way of the ray, starting from the pixel, and so covers the image
                // evenly, edges included.
                ASSERT_NEAR(back.x, x, 1e-7);
                ASSERT_NEAR(back.y, y, 1e-7);
            }
        // One grid point stands for 25 x 25 = 625 pixels. A circle of radius 296 then holds about
        // 440 of them, with some slack for its rim, while a full frame has all 32 x 24 = 768.
        if (lens.lens == LensType::CircularFisheye)
            EXPECT_NEAR(valid, kPi * 296.0 * 296.0 / 625.0, 30.0);
        else
            EXPECT_EQ(valid, 32 * 24) << "L " << lens.linearity;
    }
}

TEST(CameraModel, PinholeAgreesWithOpenCvProjection)
{
    for (const LensCase &lens : {kLenses[0], kLenses[1]}) {
        CameraSpec spec = lensCamera(lens).spec;
        spec.axisTiltX = spec.axisTiltY = 0.0; // OpenCV's model has no separate optical axis
        spec.rho0 = 0.0;                       // nor a constant distortion term
        const RigCamera camera = makeCamera(spec);
        // A variable named cv does not get in the way of cv:: because the lookup of a name before
        // :: ignores variables.
        const testsupport::OpenCvCamera cv = testsupport::openCvCamera(camera);
        // OpenCV's order is k1, k2, p1, p2, k3, so the two tangential terms and the third radial
        // term are zero.
        const cv::Mat distortion = (cv::Mat_<double>(1, 5) << lens.rho1, lens.rho2, 0.0, 0.0, 0.0);

        std::vector<cv::Point3d> points;
        std::vector<Vec2> ours;
        pointsOnRays(camera, 11, 0.0, &points, &ours);
        std::vector<cv::Point2d> theirs;
        cv::projectPoints(points, cv.rvec, cv.tvec, cv.cameraMatrix, distortion, theirs);
        expectSamePixels(theirs, ours);
    }
}

TEST(CameraModel, EquidistantAgreesWithOpenCvFisheyeProjection)
{
    for (double rho1 : {0.0, -0.01}) {
        CameraSpec spec = lensCamera(kLenses[3]).spec;
        spec.axisTiltX = spec.axisTiltY = 0.0;
        spec.rho0 = 0.0;
        spec.rho1 = rho1;
        // The first pass has no distortion at all and tests the bare equidistant mapping; the
        // second adds both terms.
        spec.rho2 = rho1 == 0.0 ? 0.0 : 0.001;
        spec.hfovDeg = 170.0;
        const RigCamera camera = makeCamera(spec);
        const testsupport::OpenCvCamera cv = testsupport::openCvCamera(camera);
        // The fisheye model takes four coefficients, all radial, so the list differs from the
        // pinhole one.
        const cv::Mat distortion = (cv::Mat_<double>(1, 4) << spec.rho1, spec.rho2, 0.0, 0.0);

        std::vector<cv::Point3d> points;
        std::vector<Vec2> ours;
        pointsOnRays(camera, 12, 0.05, &points, &ours); // OpenCV takes the angle from x/z and y/z
        std::vector<cv::Point2d> theirs;
        cv::fisheye::projectPoints(points, theirs, cv.rvec, cv.tvec, cv.cameraMatrix, distortion);
        expectSamePixels(theirs, ours);
    }
}

TEST(CameraModel, DistortionRangeEndsAtTheFirstStationaryPoint)
{
    CameraModel model;
    // The distorted ratio stops growing where 1 + 3 rho_1 r^2 + 5 rho_2 r^4 is zero. With -0.1
    // alone that is r^2 = 1 / 0.3; with -0.05 and 0.01 there is no real root, so the limit is
    // infinite; with rho_2 = -0.01 alone it is r^4 = 1 / 0.05.
    model[rho_1] = -0.1;
    EXPECT_NEAR(model.distortionLimit(), std::sqrt(1.0 / 0.3), 1e-12);
    model[rho_1] = -0.05;
    model[rho_2] = 0.01;
    EXPECT_TRUE(std::isinf(model.distortionLimit()));
    model[rho_1] = 0.0;
    model[rho_2] = -0.01;
    EXPECT_NEAR(model.distortionLimit(), std::pow(1.0 / 0.05, 0.25), 1e-12);

    // A pixel beyond the largest distorted ratio has no ray.
    CameraModel lens = exampleModel(1.0);
    lens[rho_1] = -0.1;
    Vec3 ray;
    // The limit of about 1.826 distorts to about 1.217, which puts the last pixel with a ray near
    // x = 320 + 609. The two checks lie a thousandth to either side.
    const double edge = lens.distort(lens.distortionLimit());
    EXPECT_TRUE(lens.backProject({320.0 + 500.0 * edge * 0.999, 240.0}, &ray));
    EXPECT_FALSE(lens.backProject({320.0 + 500.0 * edge * 1.001, 240.0}, &ray));
}

TEST(RigCamera, PlacementTurnsTheViewAsItsAnglesSay)
{
    CameraSpec spec = testsupport::rectilinearSpec(800, 600, 90.0);
    const Vec3 forward0 = makeCamera(spec).model.pointingAxis();
    EXPECT_NEAR(forward0.z, -1.0, 1e-12);

    spec.yaw = radians(90.0);
    RigCamera camera = makeCamera(spec);
    EXPECT_NEAR(camera.model.pointingAxis().x, 1.0, 1e-12);

    spec.yaw = 0.0;
    spec.pitch = radians(30.0);
    camera = makeCamera(spec);
    EXPECT_NEAR(camera.model.pointingAxis().y, 0.5, 1e-12);

    // Image x grows to the right (+x), image y downwards (-y); the field of view spans the width.
    spec.pitch = 0.0;
    camera = makeCamera(spec);
    Vec2 right, up, edge;
    ASSERT_TRUE(camera.model.project({1.0, 0.0, -10.0}, &right));
    ASSERT_TRUE(camera.model.project({0.0, 1.0, -10.0}, &up));
    // At 90 degrees over 800 pixels the focal length is 400, so a point at almost 45 degrees lands
    // almost 400 pixels from the principal point. The value stays just below 1 to remain inside
    // the field of view.
    ASSERT_TRUE(camera.model.project({0.999999, 0.0, -1.0}, &edge));
    EXPECT_GT(right.x, camera.principal.x);
    EXPECT_LT(up.y, camera.principal.y);
    EXPECT_NEAR(edge.x, camera.principal.x + 400.0, 1e-3);

    // Roll turns the image counter-clockwise as seen from behind the camera.
    spec.roll = radians(90.0);
    camera = makeCamera(spec);
    Vec2 rolled;
    ASSERT_TRUE(camera.model.project({1.0, 0.0, -10.0}, &rolled));
    EXPECT_GT(rolled.y, camera.principal.y + 10.0);
}

TEST(RigCamera, ImpossibleSpecificationsAreRefused)
{
    CameraSpec spec;
    spec.lens = LensType::Rectilinear;
    spec.linearity = 1.0;
    spec.hfovDeg = 180.0;
    EXPECT_THROW(makeCamera(spec), std::invalid_argument);
    // The field of view is made valid again first, so that the width alone can cause the next
    // exception.
    spec.hfovDeg = 90.0;
    spec.width = 0;
    EXPECT_THROW(makeCamera(spec), std::invalid_argument);
    spec.width = 100000;
    EXPECT_THROW(makeCamera(spec), std::invalid_argument);
    EXPECT_THROW(Rig::preset("nonesuch"), std::invalid_argument);
    EXPECT_THROW(Rig::fisheye3().withCameraError(3, 0.1, 0.0), std::invalid_argument);
}

TEST(Rig, PresetsPlaceTheirCamerasAsDescribed)
{
    const Rig rig = Rig::fisheye3();
    ASSERT_EQ(rig.size(), 3);
    for (int k = 0; k < 3; ++k) {
        const RigCamera &camera = rig.cameras[k];
        EXPECT_NEAR(norm(camera.model.centre()), 30.0, 1e-9);
        EXPECT_EQ(camera.width(), 800);
        EXPECT_EQ(camera.height(), 600);
        EXPECT_DOUBLE_EQ(camera.model[L], -0.5);
        const Vec3 axis = camera.model.pointingAxis();
        // The arctangent returns angles up to 180 degrees, so the third camera's 240 degrees reads
        // as -120.
        EXPECT_NEAR(degrees(std::atan2(axis.x, -axis.z)), k == 2 ? -120.0 : 120.0 * k, 1e-9);
    }
    EXPECT_EQ(Rig::fisheye4().size(), 4);
    EXPECT_EQ(Rig::pinhole2().cameras[1].spec.lens, LensType::Rectilinear);
    const Rig circular = Rig::circular2();
    EXPECT_EQ(circular.cameras[0].spec.lens, LensType::CircularFisheye);
    EXPECT_FALSE(circular.cameras[0].isValidPixel({5.0, 5.0}));
    EXPECT_TRUE(circular.cameras[0].isValidPixel(circular.cameras[0].principal));
    for (const std::string &name : Rig::presetNames())
        for (const RigCamera &camera : Rig::preset(name).cameras) {
            EXPECT_GE(camera.width(), 720);
            EXPECT_GE(camera.height(), 540);
        }
}

TEST(Rig, PlacementErrorTurnsTheRealCameraOnly)
{
    const Rig rig = Rig::fisheye3().withCameraError(1, radians(2.0), radians(-1.0));
    const RigCamera &camera = rig.cameras[1];
    EXPECT_TRUE(camera.hasError());
    EXPECT_FALSE(rig.cameras[0].hasError());
    const double turned = angleBetween(camera.model.pointingAxis(), camera.nominalModel.pointingAxis());
    // Two small turns about perpendicular axes combine nearly like the sides of a right triangle,
    // here to about 2.236 degrees; the tolerance covers the difference.
    EXPECT_NEAR(degrees(turned), std::hypot(2.0, 1.0), 0.01);
    // The parameters are compared for exact equality: the nominal model must be untouched by the
    // error, and the trip through the map must lose no digits.
    EXPECT_EQ(Rig::fisheye3().cameras[1].model.p, camera.nominalModel.p);
    const CameraModel fromMap = CameraModel::fromMap(camera.model.toMap());
    EXPECT_EQ(fromMap.p, camera.model.p);
    EXPECT_STREQ(parameterName(rho_2), "rho_2");
    EXPECT_STREQ(parameterName(L), "L");
}
