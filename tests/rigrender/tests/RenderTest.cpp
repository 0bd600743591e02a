/*
 * Checks the renderer and the ground truth through geometry and repeatability, without stored
 * reference images. Small rigs are rendered and compared with each other, with their masks or with
 * rays worked out in the test. The truth test places boards so that each is lost to view for a
 * different reason, then checks which corners remain. Noise comes from seeded generators, so
 * results repeat from run to run, and RenderSettings::clean() is used where noise would blur the
 * comparison.
 */
#include "TestImages.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>

using namespace rigrender;

namespace {

// Takes its cameras from the front of the fisheye3 preset, so cameras must not exceed the number
// the preset has.
Rig smallFisheye(int cameras = 1)
{
    std::vector<CameraSpec> specs;
    for (int k = 0; k < cameras; ++k) {
        CameraSpec spec = Rig::fisheye3().cameras[k].spec;
        spec.width = 160;
        spec.height = 120;
        specs.push_back(spec);
    }
    return Rig::fromSpecs(specs);
}

bool sameBytes(const cv::Mat &a, const cv::Mat &b)
{
    // Size and type are tested first because the element-wise comparison needs matching matrices.
    // reshape(1) spreads the colours into one channel, as countNonZero accepts no more than one.
    return a.size() == b.size() && a.type() == b.type() && cv::countNonZero(a.reshape(1) != b.reshape(1)) == 0;
}

Rig pinholeCamera()
{
    return Rig::fromSpecs({testsupport::rectilinearSpec(320, 240, 90.0)});
}

} // namespace

TEST(Render, SameSeedGivesTheSameBytesOnAnyThreadCount)
{
    const Rig rig = smallFisheye();
    const Scene scene = Scene::withMixedFixture();
    RenderSettings settings;
    settings.seed = 77;
    settings.threads = 1;
    const cv::Mat one = renderImage(rig, 0, scene, settings);
    // Five threads must give the bytes of one thread, so the noise at a pixel must not depend on
    // which thread draws it or in what order.
    settings.threads = 5;
    EXPECT_TRUE(sameBytes(one, renderImage(rig, 0, scene, settings)));
    settings.seed = 78;
    const cv::Mat other = renderImage(rig, 0, scene, settings);
    EXPECT_FALSE(sameBytes(one, other));
    // Only the noise differs: the images agree to within a few noise deviations.
    cv::Mat difference;
    cv::absdiff(one, other, difference);
    double largest = 0.0;
    cv::minMaxLoc(difference.reshape(1), nullptr, &largest);
    EXPECT_LE(largest, 12.0);

    // Without noise the seed must have no effect at all.
    RenderSettings clean = RenderSettings::clean();
    clean.seed = 1;
    const cv::Mat cleanOne = renderImage(rig, 0, scene, clean);
    clean.seed = 2;
    EXPECT_TRUE(sameBytes(cleanOne, renderImage(rig, 0, scene, clean)));
}

TEST(SeededRandom, FixedSequenceAndGaussianMoments)
{
    SeededRandom random(42);
    const std::uint64_t first = random.next();
    SeededRandom again(42);
    EXPECT_EQ(again.next(), first);
    EXPECT_NE(SeededRandom(43).next(), first);
    // Streams that share a seed but differ in the last index must not start with the same number.
    EXPECT_NE(SeededRandom::forStream(42, 0, 1).next(), SeededRandom::forStream(42, 0, 2).next());

    SeededRandom gauss(9);
    double sum = 0.0, squares = 0.0;
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
        const double g = gauss.gaussian();
        sum += g;
        squares += g * g;
    }
    // With 40000 samples the mean has a standard error of 1 / 200 = 0.005, so the limit is four of
    // those. For the mean square it is about 0.007, and 0.03 is again some four times that. The
    // seed is fixed, so the outcome does not vary between runs.
    EXPECT_NEAR(sum / n, 0.0, 0.02);
    EXPECT_NEAR(squares / n, 1.0, 0.03);
    for (int i = 0; i < 1000; ++i) {
        const int k = gauss.below(7);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 7);
    }
}

TEST(Render, CircularFisheyeIsBlackOutsideItsImageCircle)
{
    CameraSpec spec = Rig::circular2().cameras[0].spec;
    spec.width = 200;
    spec.height = 160;
    spec.circleRadiusPx = 70.0;
    const Rig rig = Rig::fromSpecs({spec});
    RenderSettings settings;
    // Noise is left on deliberately strong enough to show: pixels outside the circle must still be
    // exactly black. Blur is off because it would spread light across the edge.
    settings.noiseSigma = 3.0;
    settings.blurSigma = 0.0;
    const cv::Mat image = renderImage(rig, 0, Scene::withFixture(), settings);
    const RigCamera &camera = rig.cameras[0];
    int inside = 0;
    for (int y = 0; y < image.rows; ++y)
        for (int x = 0; x < image.cols; ++x) {
            const double r = norm(Vec2{double(x), double(y)} - camera.principal);
            const cv::Vec3b p = image.at<cv::Vec3b>(y, x);
            // The circle has radius 70. Pixels between 68 and 71 are not judged, since the edge
            // may cut through them.
            if (r > 71.0)
                ASSERT_EQ(p, cv::Vec3b(0, 0, 0)) << x << ", " << y;
            else if (r < 68.0)
                inside += p != cv::Vec3b(0, 0, 0);
        }
    // A disc of radius 68 covers about 14500 pixels, so a few hundred may be black by chance or
    // pattern.
    EXPECT_GT(inside, 14000);
    const cv::Mat mask = validityMask(camera);
    // at() takes the row first: this is the middle of the image, while (5, 5) is about 120 pixels
    // from it and outside the circle.
    EXPECT_EQ(mask.at<uchar>(80, 100), 255);
    EXPECT_EQ(mask.at<uchar>(5, 5), 0);
}

TEST(Truth, HiddenCornersAreAbsent)
{
    const Rig rig = pinholeCamera();
    const RigCamera &camera = rig.cameras[0];
    const Vec3 eye = camera.model.centre();
    const Vec3 forward = camera.model.pointingAxis();
    const Vec3 right = camera.rotation.column(0);

    Scene scene = Scene::withFixture(2000.0);
    Chessboard front, behind, turned, beyond;
    // The first board stands to the left and near, where it covers part of the second, which is
    // twice as far away.
    front.placeFacing(eye + 600.0 * forward - 300.0 * right, eye, 0.0, 0.0, 0.0);
    behind.placeFacing(eye + 1200.0 * forward, eye, 0.0, 0.0, 0.0);
    // Faces a point further out than itself, so the camera looks at its back.
    turned.placeFacing(eye + 900.0 * forward + 700.0 * right, eye + 2000.0 * forward + 700.0 * right, 0.0, 0.0, 0.0);
    // At 2500 it lies outside the fixture of radius 2000, whose wall hides it.
    beyond.placeFacing(eye + 2500.0 * forward, eye, 0.0, 0.0, 0.0);
    scene.boards = {front, behind, turned, beyond};
    const SceneTruth truth = computeTruth(rig, scene);

    EXPECT_TRUE(truth.boards[0].allVisible(0));
    const int partly = truth.boards[1].visibleCount(0);
    EXPECT_GT(partly, 5);
    EXPECT_LT(partly, 54);
    EXPECT_EQ(truth.boards[2].visibleCount(0), 0); // seen from its back
    EXPECT_EQ(truth.boards[3].visibleCount(0), 0); // beyond the fixture
    // The hidden corners of the second board lie where the first board is seen.
    std::vector<cv::Point2f> outline;
    // The dereference relies on the allVisible check above: a hidden corner would have no value
    // here.
    for (const auto &p : truth.boards[0].imagePoints[0])
        outline.emplace_back(float(p->x), float(p->y));
    std::vector<cv::Point2f> hull;
    cv::convexHull(outline, hull);
    for (int k = 0; k < 54; ++k) {
        if (truth.boards[1].imagePoints[0][k])
            continue;
        Vec2 pixel;
        // project takes no account of what stands in the way, so it tells where a hidden corner
        // would have appeared.
        ASSERT_TRUE(camera.model.project(truth.boards[1].worldPoints[k], &pixel));
        // The distance is positive inside the hull and negative outside. The hull joins inner
        // corners, while the board reaches further out by its border squares, so 30 pixels outside
        // are allowed.
        EXPECT_GT(cv::pointPolygonTest(hull, cv::Point2f(float(pixel.x), float(pixel.y)), true), -30.0) << k;
    }
    int fixtureSeen = 0, fixtureHiddenInView = 0;
    for (const FixtureCornerTruth &corner : truth.fixtureCorners) {
        Vec2 pixel;
        const bool inView = camera.imageOf(corner.world, &pixel);
        fixtureSeen += corner.views[0].has_value();
        // Counts corners that fall within the image but have no view, which means something in
        // front hides them.
        fixtureHiddenInView += inView && !corner.views[0];
    }
    EXPECT_GT(fixtureSeen, 100);
    EXPECT_GT(fixtureHiddenInView, 5);
}

TEST(Render, EnvironmentLooksTheSameFromOverlappingCameras)
{
    CameraSpec a = Rig::fisheye3().cameras[0].spec, b = Rig::fisheye3().cameras[1].spec;
    a.width = b.width = 320;
    a.height = b.height = 240;
    const Rig rig = Rig::fromSpecs({a, b});
    const Scene scene = Scene::withEnvironment();
    const cv::Mat first = renderImage(rig, 0, scene, RenderSettings::clean());
    const cv::Mat second = renderImage(rig, 1, scene, RenderSettings::clean());
    const cv::Mat overlap = overlapMask(rig, 0, 1, scene.environment->radiusMm);
    std::vector<double> differences;
    for (int y = 2; y < first.rows - 2; y += 3)
        for (int x = 2; x < first.cols - 2; x += 3) {
            if (!overlap.at<uchar>(y, x))
                continue;
            Vec3 origin, ray;
            ASSERT_TRUE(rig.cameras[0].rayOf({double(x), double(y)}, &origin, &ray));
            const double b2 = dot(origin, ray);
            // Meets the ray with a sphere of radius 5000 about the origin, taking the root ahead
            // of the camera, which sits inside. From the centre itself b2 is 0 and t is 5000. The
            // radius must agree with that of the environment, or the two cameras would be compared
            // at different points.
            const double t = -b2 + std::sqrt(b2 * b2 - dot(origin, origin) + 5000.0 * 5000.0);
            Vec2 there;
            if (!rig.cameras[1].imageOf(origin + t * ray, &there))
                continue;
            const int u = static_cast<int>(std::lround(there.x)), v = static_cast<int>(std::lround(there.y));
            // Leaves out the outermost pixels of the second image and guards the read below.
            if (u < 1 || v < 1 || u >= second.cols - 1 || v >= second.rows - 1)
                continue;
            const cv::Vec3b p = first.at<cv::Vec3b>(y, x), q = second.at<cv::Vec3b>(v, u);
            differences.push_back(std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]));
        }
    // Makes sure that enough of the overlap was compared, and that the median below has an element
    // to read.
    ASSERT_GT(differences.size(), 200u);
    // The median is used because rounding to the nearest pixel can land across a pattern edge and
    // give a few large differences. The limit of 6 is the sum over three channels, about 2 for
    // each.
    std::nth_element(differences.begin(), differences.begin() + differences.size() / 2, differences.end());
    EXPECT_LT(differences[differences.size() / 2], 6.0);
}
