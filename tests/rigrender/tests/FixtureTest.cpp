/*
 * Checks the rendered fixture sphere against its computed truth. Corner positions are tested by
 * refining displaced starts in the image, first at normal size over many corners and then in a
 * magnified part. The stored directions of the grid lines are compared with the chords to
 * neighbouring corners, and the coloured patches are measured by summing their colour over each
 * cell and dividing by the cell's projected area. Corners are looked up by a pair of longitude and
 * latitude indices, and a missing neighbour is a normal case at the ends of the grid.
 */
#include "TestImages.h"

#include <gtest/gtest.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <map>

using namespace rigrender;

namespace {

const FixtureCornerTruth *cornerAt(const std::map<std::pair<int, int>, const FixtureCornerTruth *> &corners, int lon,
                                   int lat)
{
    // The map holds pointers into the truth's own list, so that list must outlive the map and must
    // not be resized meanwhile.
    const auto it = corners.find({lon, lat});
    return it == corners.end() ? nullptr : it->second;
}

double angleBetween(Vec2 a, Vec2 b)
{
    // Rounding can push the quotient of parallel vectors slightly above 1, for which the arccosine
    // is not a number; the clamp prevents that. Neither vector may have zero length.
    return std::acos(std::clamp(dot(a, b) / (norm(a) * norm(b)), -1.0, 1.0));
}

} // namespace

TEST(Fixture, CornerRefinementConvergesOnEveryVisibleCorner)
{
    const Rig rig = Rig::fisheye3();
    const Scene scene = Scene::withMixedFixture(1000.0, 3, 0.25, 0.2);
    cv::Mat grey;
    cv::cvtColor(renderImage(rig, 0, scene), grey, cv::COLOR_BGR2GRAY);
    const SceneTruth truth = computeTruth(rig, scene);
    const FixtureSphere &fixture = *scene.fixture;

    std::map<std::pair<int, int>, const FixtureCornerTruth *> byIndex;
    for (const FixtureCornerTruth &corner : truth.fixtureCorners)
        byIndex[{corner.lonIndex, corner.latIndex}] = &corner;

    SeededRandom random(21);
    std::vector<double> errors;
    for (const FixtureCornerTruth &corner : truth.fixtureCorners) {
        if (!corner.views[0])
            continue;
        const Vec2 at = corner.views[0]->position;
        // The margin leaves room for the refinement window and the displaced start.
        if (at.x < 12 || at.y < 12 || at.x > grey.cols - 13 || at.y > grey.rows - 13)
            continue;
        // Only corners whose four neighbours are far enough for the refinement window.
        bool roomy = true;
        const int lon = corner.lonIndex, lat = corner.latIndex;
        for (const auto &step : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            // Longitude wraps round the sphere and latitude does not. The number of sectors is
            // added before the modulo because -1 % n is negative in C++: with 80 sectors, a step
            // west from 0 gives 79. Beyond the first or last parallel the lookup returns null and
            // the corner is skipped.
            const FixtureCornerTruth *next =
                cornerAt(byIndex, (lon + step.first + fixture.sectors()) % fixture.sectors(), lat + step.second);
            // A neighbour this camera does not see also disqualifies the corner, since its
            // distance cannot be checked.
            roomy = roomy && next && next->views[0] && norm(next->views[0]->position - at) > 13.0;
        }
        if (!roomy)
            continue;
        // The start lies 1.5 pixels from the truth in a random direction, so a bias towards one
        // side cannot be hidden by the choice of start. The fixed seed keeps the run repeatable.
        const double a = random.uniform(0.0, 2.0 * kPi);
        std::vector<cv::Point2f> start{cv::Point2f(float(at.x + 1.5 * std::cos(a)), float(at.y + 1.5 * std::sin(a)))};
        // The size given is half the window, so the search covers 9 x 9 pixels, well short of a
        // neighbour 13 pixels away.
        cv::cornerSubPix(grey, start, cv::Size(4, 4), cv::Size(-1, -1),
                         cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 100, 0.001));
        errors.push_back(std::hypot(start[0].x - at.x, start[0].y - at.y));
        EXPECT_LT(errors.back(), 0.2) << "corner " << lon << ", " << lat << " at " << at.x << ", " << at.y;
    }
    // The refinement's small window has a bias of its own on sharp corners (see the
    // magnified test below): a few corners land a little beyond 0.1 px.
    ASSERT_GT(errors.size(), 300u);
    // The count is stored as a double so that the division below yields a fraction and not 0 or 1.
    const double within = std::count_if(errors.begin(), errors.end(), [](double e) { return e < 0.1; });
    EXPECT_GT(within / errors.size(), 0.93);
    double sum = 0.0;
    for (double e : errors)
        sum += e;
    // Three limits work together: no single corner may be far off, few may exceed 0.1 pixels, and
    // the average must stay small, which catches a general shift that the other two would let
    // pass.
    EXPECT_LT(sum / errors.size(), 0.06);
}

// Magnified four times (focal length four times longer, principal point moved), the
// refinement's own bias shrinks to a quarter in original pixels, and every corner it
// refines lies within 0.03 original pixels of its truth.
TEST(Fixture, MagnifiedCornersLieAtTheirTruth)
{
    constexpr double kScale = 4.0;
    CameraSpec spec = Rig::fisheye3().cameras[0].spec;
    const RigCamera original = makeCamera(spec);
    const Vec2 lookAt{560.0, 190.0}; // an off-centre part of the original image
    spec.focalPx = kScale * original.focalPx;
    // The shift cancels the magnified distance between the principal point and lookAt, so that
    // part of the original image moves to where the original principal point was. The spec's own
    // offset is added, not replaced.
    spec.principalDx = kScale * (original.principal.x - lookAt.x) + spec.principalDx;
    spec.principalDy = kScale * (original.principal.y - lookAt.y) + spec.principalDy;
    const Rig magnified = Rig::fromSpecs({spec});
    const Scene scene = Scene::withFixture(1000.0);
    RenderSettings settings = RenderSettings::clean();
    settings.blurSigma = 1.0;
    cv::Mat grey;
    cv::cvtColor(renderImage(magnified, 0, scene, settings), grey, cv::COLOR_BGR2GRAY);
    int tested = 0;
    // The temporary truth lives until the loop ends because the range is bound directly to its
    // data member. Going through a function that returns a reference could end it before the first
    // pass.
    for (const FixtureCornerTruth &corner : computeTruth(magnified, scene).fixtureCorners) {
        if (!corner.views[0])
            continue;
        const Vec2 at = corner.views[0]->position;
        if (at.x < 30 || at.y < 30 || at.x > grey.cols - 31 || at.y > grey.rows - 31)
            continue;
        // The start is displaced by 6 magnified pixels, the same 1.5 original pixels as in the
        // test above.
        std::vector<cv::Point2f> start{cv::Point2f(float(at.x + kScale * 1.5), float(at.y))};
        cv::cornerSubPix(grey, start, cv::Size(16, 16), cv::Size(-1, -1),
                         cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 200, 0.0001));
        EXPECT_LT(std::hypot(start[0].x - at.x, start[0].y - at.y) / kScale, 0.03) << at.x << ", " << at.y;
        ++tested;
    }
    // The count guards against a view in which no corner passes the margin.
    EXPECT_GE(tested, 10);
}

TEST(Fixture, GridLineDirectionsPointAlongTheGrid)
{
    const Rig rig = Rig::fisheye3();
    const Scene scene = Scene::withFixture(1000.0);
    const SceneTruth truth = computeTruth(rig, scene);
    const FixtureSphere &fixture = *scene.fixture;
    std::map<std::pair<int, int>, const FixtureCornerTruth *> byIndex;
    for (const FixtureCornerTruth &corner : truth.fixtureCorners)
        byIndex[{corner.lonIndex, corner.latIndex}] = &corner;
    int tested = 0;
    for (const FixtureCornerTruth &corner : truth.fixtureCorners)
        for (int k = 0; k < rig.size(); ++k) {
            const FixtureCornerTruth *north = cornerAt(byIndex, corner.lonIndex, corner.latIndex + 1);
            // The eastern neighbour of the last sector is sector 0, so the seam is tested like any
            // other place, while the topmost parallel has no northern neighbour and is skipped.
            const FixtureCornerTruth *east = cornerAt(byIndex, (corner.lonIndex + 1) % fixture.sectors(), corner.latIndex);
            if (!corner.views[k] || !north || !east || !north->views[k] || !east->views[k])
                continue;
            const FixtureCornerView &view = *corner.views[k];
            // The directions are unit vectors in the image, not on the sphere, which is why they
            // can be compared with differences of pixel positions.
            EXPECT_NEAR(norm(view.meridianDirection), 1.0, 1e-9);
            // The chords to the next corners turn away from the tangents by half the arc's bend.
            EXPECT_LT(degrees(angleBetween(view.meridianDirection, north->views[k]->position - view.position)), 8.0);
            EXPECT_LT(degrees(angleBetween(view.parallelDirection, east->views[k]->position - view.position)), 8.0);
            ++tested;
        }
    EXPECT_GT(tested, 3000);
}

TEST(Fixture, PatchesHaveTheirColourAndAreaShare)
{
    // A narrow pinhole looks at the equator, where cells are about 55 px wide.
    const Rig rig = Rig::fromSpecs({testsupport::rectilinearSpec(400, 300, 36.0)});
    const RigCamera &camera = rig.cameras[0];

    Scene scene = Scene::withFixture(1000.0);
    FixtureSphere &fixture = *scene.fixture;
    // Cells 0 to 4 then span -11.25 to 11.25 degrees and fit the 36 degree view, with cell 2 in
    // the middle.
    fixture.longitudeOffsetDeg = -2.25 * 5; // meridians -11.25, -6.75 ... degrees
    const int equator = fixture.bands() / 2;
    struct Painted
    {
        int lon, lat;
        PatchColour colour;
        double share;
    };
    // All four colours and shares from 0.1 to 0.5 occur. No two painted cells share an edge, which
    // helps to keep one patch out of the area summed for another.
    const Painted painted[] = {{0, equator - 2, PatchColour::Red, 0.15},   {2, equator - 2, PatchColour::Green, 0.3},
                               {4, equator - 2, PatchColour::Blue, 0.5},   {1, equator, PatchColour::Yellow, 0.25},
                               {3, equator, PatchColour::Red, 0.4},        {0, equator + 1, PatchColour::Blue, 0.2},
                               {4, equator + 1, PatchColour::Green, 0.1}};
    // The patches must be in the scene before both the image and the truth are computed from it.
    for (const Painted &p : painted)
        fixture.patches.push_back({p.lon, p.lat, p.colour, p.share});

    const cv::Mat image = renderImage(rig, 0, scene, RenderSettings::clean());
    const testsupport::OpenCvCamera cv = testsupport::openCvCamera(camera);
    const SceneTruth truth = computeTruth(rig, scene);

    for (const Painted &p : painted) {
        // The cell's outline from its four bounding arcs, projected by OpenCV.
        std::vector<cv::Point3d> outline;
        const double lon0 = fixture.meridianLon(p.lon), lon1 = fixture.meridianLon(p.lon + 1);
        const double lat0 = fixture.parallelLat(p.lat), lat1 = fixture.parallelLat(p.lat + 1);
        auto add = [&](double lon, double lat) {
            const Vec3 w = fixture.pointAt(lon, lat);
            outline.emplace_back(w.x, w.y, w.z);
        };
        // The four arcs run round the cell in one direction. Each stops a step short of its end,
        // because the next arc begins there, so the 256 points form a closed outline without
        // duplicates, as the area computation needs.
        for (int i = 0; i < 64; ++i)
            add(lon0 + (lon1 - lon0) * i / 64.0, lat0);
        for (int i = 0; i < 64; ++i)
            add(lon1, lat0 + (lat1 - lat0) * i / 64.0);
        for (int i = 0; i < 64; ++i)
            add(lon1 - (lon1 - lon0) * i / 64.0, lat1);
        for (int i = 0; i < 64; ++i)
            add(lon0, lat1 - (lat1 - lat0) * i / 64.0);
        std::vector<cv::Point2d> projected;
        cv::projectPoints(outline, cv.rvec, cv.tvec, cv.cameraMatrix, cv::Mat(), projected);
        std::vector<cv::Point2f> polygon(projected.begin(), projected.end());
        const double cellArea = cv::contourArea(polygon);
        const cv::Rect box = cv::boundingRect(polygon) & cv::Rect(0, 0, image.cols, image.rows);
        // At about 55 pixels a side a cell covers roughly 3000 pixels; the check makes sure the
        // area is large enough for the tolerance that follows.
        ASSERT_GT(cellArea, 1500.0);

        // A measure that is zero on black, white and their mixtures and linear in the share
        // of the patch colour within a pixel.
        const Rgb want = colours::patch(p.colour);
        auto measure = [&](const cv::Vec3b &bgr) {
            const double r = bgr[2], g = bgr[1], b = bgr[0];
            switch (p.colour) {
            // For any grey the three channels are equal and the difference is zero, so black,
            // white and blends of the two add nothing.
            case PatchColour::Red: return r - (g + b) / 2.0;
            case PatchColour::Green: return g - (r + b) / 2.0;
            case PatchColour::Blue: return b - (r + g) / 2.0;
            case PatchColour::Yellow: return (r + g) / 2.0 - b;
            }
            return 0.0;
        };
        // This is the measure of a pixel wholly covered by the patch, rounded to 8 bits as in the
        // image, and turns the sums below into pixel areas.
        const double full = measure(cv::Vec3b(cv::saturate_cast<uchar>(want.b), cv::saturate_cast<uchar>(want.g),
                                              cv::saturate_cast<uchar>(want.r)));
        double patchArea = 0.0;
        int pure = 0;
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x) {
                const cv::Vec3b pixel = image.at<cv::Vec3b>(y, x);
                // A pixel on the patch's edge adds the fraction it is covered by: half covered
                // adds about 0.5. Negative values, which other colours can give, are cut off so
                // that they do not lower the sum.
                patchArea += std::max(0.0, measure(pixel)) / full;
                // One level of difference per channel is allowed for rounding.
                if (std::abs(pixel[2] - want.r) <= 1 && std::abs(pixel[1] - want.g) <= 1 && std::abs(pixel[0] - want.b) <= 1)
                    ++pure;
            }
        // The tolerance is relative to the share: 0.1 may be off by 0.002 and 0.5 by 0.01.
        EXPECT_NEAR(patchArea / cellArea, p.share, 0.02 * p.share) << patchColourName(p.colour) << " " << p.share;
        // The summed area alone would also accept a pale, larger patch, so at least half of the
        // expected area must show the exact colour.
        EXPECT_GT(pure, 0.5 * p.share * cellArea) << patchColourName(p.colour);

        bool listed = false;
        // The share is compared with == because the truth must carry over the value given to the
        // scene without any arithmetic on it.
        for (const FixtureCellTruth &cell : truth.fixtureCells)
            if (cell.lonIndex == p.lon && cell.latIndex == p.lat)
                listed = cell.patch && cell.patch->colour == p.colour && cell.patch->share == p.share
                    && cell.black == FixtureSphere::isBlackCell(p.lon, p.lat);
        EXPECT_TRUE(listed);
    }
}
