// The mixed-quad fixture detector on the rendered four-camera mixed fixture, its failures, its
// debug image names and the distinct corner pairs.

#include "FixtureViews.h"
#include "InterfaceTestSupport.h"
#include "RigChecks.h"

#include "detection/fixture_feature.h"
#include "detection/sphere_hull.h"
#include "pipelines/mixed_quad_detector.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace panocalib;

constexpr double kRadius = 1000.0;
constexpr double kDegree = M_PI / 180.0;

// The four-camera fisheye rig at 1280 x 960 and what it sees of the mixed fixture.
struct MixedRig {
    rigrender::Rig rig;
    std::vector<cv::Mat> images;
    RigParameters truth;
    std::vector<Eigen::MatrixXd> true_points; // per camera, the true image points of the corners

    MixedRig()
    {
        std::vector<rigrender::CameraSpec> specs = rigrender::Rig::fisheye4().specs();
        for (rigrender::CameraSpec &spec : specs) {
            spec.width = 1280;
            spec.height = 960;
        }
        rig = rigrender::Rig::fromSpecs(specs);
        const rigrender::Scene scene = rigrender::Scene::withMixedFixture(kRadius, 3, 0.25, 0.5);
        for (int k = 0; k < rig.size(); ++k) {
            images.push_back(rigrender::renderImage(rig, k, scene));
            truth.push_back(matchtest::model_of(rig.cameras[std::size_t(k)]));
        }
        for (const matchtest::CameraView &view : matchtest::fixture_views(rig, kRadius))
            true_points.push_back(view.image_points);
    }
};

const MixedRig &mixed_rig()
{
    static const MixedRig rig;
    return rig;
}

// The overlapping pairs by the cameras' sphere hulls.
CameraPairs overlapping_pairs(const RigParameters &models, int width, int height)
{
    CameraPairs pairs;
    for (std::size_t a = 0; a < models.size(); ++a)
        for (std::size_t b = a + 1; b < models.size(); ++b) {
            SphereHull border_a, star_a, border_b, star_b;
            make_sphere_hull_edges(border_a, models[a], width, height, false);
            make_sphere_hull(star_a, models[a], width, height, false);
            make_sphere_hull_edges(border_b, models[b], width, height, false);
            make_sphere_hull(star_b, models[b], width, height, false);
            if (sphere_hulls_cross(border_a, star_b) || sphere_hulls_cross(border_b, star_a))
                pairs.push_back({a, b});
        }
    return pairs;
}

// Runs body in a fresh working folder, with a tmp folder when asked.
class InFolder
{
public:
    explicit InFolder(bool with_tmp) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder_.folder());
        if (with_tmp)
            std::filesystem::create_directory("tmp");
    }
    ~InFolder() { std::filesystem::current_path(previous_); }

private:
    panotest::TestFolder folder_;
    std::filesystem::path previous_;
};

TEST(MixedQuadDetector, RecoversTheRenderedRig)
{
    const MixedRig &scene = mixed_rig();
    std::mt19937 random(11);
    RigParameters cameras;
    for (std::size_t k = 0; k < scene.truth.size(); ++k) {
        const Eigen::Matrix3d R = k > 0 ? solvetest::random_turn(random, 0.5, 2.0) : Eigen::Matrix3d::Identity();
        cameras.push_back(solvetest::disturbed(scene.truth[k], R, k % 2 == 0 ? 1.005 : 0.995));
    }
    const CameraPairs pairs = overlapping_pairs(cameras, 1280, 960);
    ASSERT_GE(pairs.size(), 4u);

    InFolder folder(true);
    ProdQaMeasures qa;
    RigParameters output;
    const int result =
        fixture_calibration_mixed_quads(qa, output, scene.images, cameras, pairs, {kRadius, 5.0, 10.0, 0.1}, false);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(output.size(), 4u);
    const std::vector<double> errors = solvetest::relative_rotation_errors(scene.true_points, output, scene.truth);
    for (std::size_t k = 0; k < errors.size(); ++k)
        EXPECT_LT(errors[k], 0.05 * kDegree) << "camera " << k + 1;
    EXPECT_LT(qa.average_reproj_err, 0.5);
    EXPECT_LT(qa.maximum_reproj_err, 3.0); // no wrong match left
    EXPECT_GT(qa.matched_point_count, 600);
    EXPECT_EQ(qa.pair_matched_point_count.size(), pairs.size());

    // The debug images and the report, as named.
    for (const char *name : {"tmp/0_found_points_0.jpg", "tmp/1_raw_quads_3.jpg", "tmp/2_type_cam0_seg0.jpg",
                             "tmp/3_matches_cam01_0.jpg", "tmp/3_matches_cam01_1.jpg", "tmp/4.matches_cam01_0.jpg",
                             "tmp/4.matches_cam01_1.jpg", "tmp/Prod_Reprojection_Error.txt"})
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
}

TEST(MixedQuadDetector, FailuresBeforeTheSearch)
{
    const MixedRig &scene = mixed_rig();
    RigParameters two = {scene.truth[0], scene.truth[1]};
    {
        InFolder folder(true);
        ProdQaMeasures qa;
        RigParameters output;
        const std::vector<cv::Mat> three(scene.images.begin(), scene.images.begin() + 3);
        EXPECT_EQ(fixture_calibration_mixed_quads(qa, output, three, two, {{0, 1}}, {kRadius, 5, 10, 0.1}, false), -1);
        EXPECT_TRUE(std::filesystem::is_empty("tmp")); // nothing written
    }
    {
        // A blank camera: 2, after every camera's debug images.
        InFolder folder(true);
        ProdQaMeasures qa;
        RigParameters output;
        const std::vector<cv::Mat> images = {cv::Mat(960, 1280, CV_8UC3, cv::Scalar(128, 128, 128)), scene.images[1]};
        const std::string console = panotest::console_of([&] {
            EXPECT_EQ(fixture_calibration_mixed_quads(qa, output, images, two, {{0, 1}}, {kRadius, 5, 10, 0.1}, false),
                      2);
        });
        EXPECT_NE(console.find("No feature of the fixture found in the image of camera 0"), std::string::npos)
            << console;
        EXPECT_TRUE(std::filesystem::exists("tmp/1_raw_quads_1.jpg"));
        EXPECT_TRUE(std::filesystem::exists("tmp/0_found_points_0.jpg"));
        EXPECT_EQ(two[0], scene.truth[0]); // not turned
    }
    {
        // No overlapping pair: the search cannot place camera 1. No tmp folder: the writes
        // fail quietly.
        InFolder folder(false);
        ProdQaMeasures qa;
        RigParameters output;
        const std::vector<cv::Mat> images = {scene.images[0], scene.images[1]};
        std::string console = panotest::console_of([&] {
            EXPECT_EQ(fixture_calibration_mixed_quads(qa, output, images, two, {}, {kRadius, 5, 10, 0.1}, false), -1);
        });
        EXPECT_NE(console.find("Error detected!"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists("tmp"));
    }
}

// A 6 x 6 grid of fixture corners 80 mm apart seen by camera a, and camera b's view of it
// turned back with a small residual; b's row r is a's row r unless a case removes it.
struct GridPair {
    static constexpr double kSpacing = 80.0;
    Eigen::MatrixXd a, b;
    GridPair()
    {
        a.resize(36, 3);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                a.row(row(i, j)) << i * kSpacing, j * kSpacing, kRadius;
        b = a;
        b.col(0).array() += 3.0; // the residual of the turn, well inside half a cell
    }
    static int row(int i, int j) { return 6 * i + j; }
    static QuadMatch cell(int i, int j, int di, int dj)
    {
        // Cell (i, j) of a against cell (i + di, j + dj) of b.
        auto corners = [](int i, int j) {
            return std::array<std::int32_t, 4>{row(i, j), row(i, j + 1), row(i + 1, j + 1), row(i + 1, j)};
        };
        return {corners(i, j), corners(i + di, j + dj)};
    }
};

std::set<std::pair<std::int64_t, std::int64_t>> pair_set(const PointMatches &rows)
{
    std::set<std::pair<std::int64_t, std::int64_t>> pairs;
    for (std::size_t k = 0; k < rows.first.size(); ++k)
        pairs.insert({rows.first[k], rows.second[k]});
    return pairs;
}

TEST(MixedQuadDetector, SecondMatchingKeepsOnlyPairsWithinHalfTheLocalSpacing)
{
    {
        // A true quad match and one with the diagonal neighbour of its cell: the neighbour's
        // corners are dropped, every corner finds its true partner.
        const GridPair grid;
        const PointMatches rows = completed_matches({GridPair::cell(1, 1, 0, 0), GridPair::cell(3, 3, 1, 1)}, grid.a,
                                                    grid.b, GridPair::kSpacing);
        EXPECT_EQ(rows.first.size(), 36u);
        for (const auto &[ra, rb] : pair_set(rows))
            EXPECT_EQ(ra, rb);
    }
    {
        // Where the cells narrow (columns 4 and 5 0.6 of the spacing apart) and camera a misses
        // the partner of b's corner (4, 2), b's corner lies within half the median spacing of
        // a's next corner (5, 2), but not within half the local spacing: no pair for it.
        GridPair grid;
        for (int j = 0; j < 6; ++j)
            grid.a(GridPair::row(5, j), 0) = 4.6 * GridPair::kSpacing;
        grid.b = grid.a;
        grid.b.col(0).array() += 12.0;
        grid.a.row(GridPair::row(4, 2)) << 1e5, 1e5, 0.0; // not seen by a
        const PointMatches rows = completed_matches({}, grid.a, grid.b, GridPair::kSpacing);
        const auto pairs = pair_set(rows);
        EXPECT_EQ(pairs.size(), 35u);
        for (const auto &[ra, rb] : pairs)
            EXPECT_EQ(ra, rb);
        EXPECT_TRUE(pairs.count({GridPair::row(5, 2), GridPair::row(5, 2)}));
    }
}

TEST(MixedQuadDetector, DistinctCornerPairsAndImageNames)
{
    const std::vector<QuadMatch> matches = {{{1, 2, 3, 4}, {11, 12, 13, 14}}, {{3, 4, 5, 6}, {13, 14, 15, 16}},
                                            {{3, 4, 5, 6}, {23, 14, 15, 16}}};
    const PointMatches rows = distinct_corner_pairs(matches);
    ASSERT_EQ(rows.first.size(), 7u);
    std::set<std::pair<std::int64_t, std::int64_t>> pairs;
    for (std::size_t k = 0; k < rows.first.size(); ++k)
        pairs.insert({rows.first[k], rows.second[k]});
    EXPECT_EQ(pairs, (std::set<std::pair<std::int64_t, std::int64_t>>{
                         {1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 16}, {3, 23}}));
    EXPECT_TRUE(distinct_corner_pairs({}).first.empty());

    EXPECT_EQ(raw_quads_image_path(2), "./tmp/1_raw_quads_2.jpg");
    EXPECT_EQ(found_points_image_path(0), "./tmp/0_found_points_0.jpg");
    EXPECT_EQ(quad_group_image_path(0, 3), "./tmp/2_type_cam0_seg3.jpg");
    EXPECT_EQ(pair_matches_image_path(3, {2, 5}, 2), "./tmp/3_matches_cam25_2.jpg");
    EXPECT_EQ(pair_matches_image_path(3, {2, 5}, 5), "./tmp/3_matches_cam25_5.jpg");
    EXPECT_EQ(pair_matches_image_path(4, {2, 5}, 2), "./tmp/4.matches_cam25_2.jpg");
    EXPECT_EQ(pair_matches_image_path(4, {2, 5}, 5), "./tmp/4.matches_cam25_5.jpg");
}

} // namespace
