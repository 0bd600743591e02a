// The production solve on matches made from a rendered rig's truth, its seeds, its constraint
// settings, its statistics on degenerate input, and the feature spacing.

#include "FixtureViews.h"
#include "RigChecks.h"

#include "detection/sphere_grid.h"
#include "model/rotations.h"
#include "pipelines/production_solve.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace panocalib;

// Lengths in these tests are millimetres, so the sphere has a radius of 1 m.
constexpr double kRadius = 1000.0;
constexpr double kDegree = M_PI / 180.0;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Entry k of the vectors of views, models, points and images belongs to camera k. The matches hold
// row numbers that apply to image_points and sphere_points alike, so the rows of both have to stay
// in the same order.
struct SolveProblem {
    std::vector<matchtest::CameraView> views;
    RigParameters truth, initial;
    std::vector<Eigen::MatrixXd> image_points, sphere_points;
    std::vector<cv::Mat> images;
    CameraPairs pairs;
    CorrespondenceMap matches;
};

// The matches come from the feature ids of the true views, so no detector or matcher takes part
// and a failure points to the solve. Only the measured points and the starting models are
// disturbed.
SolveProblem rendered_problem(const rigrender::Rig &rig)
{
    SolveProblem p;
    p.views = matchtest::fixture_views(rig, kRadius);
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.2);
    for (std::size_t k = 0; k < p.views.size(); ++k) {
        const matchtest::CameraView &view = p.views[k];
        p.truth.push_back(view.model);
        const Eigen::Matrix3d R = k > 0 ? solvetest::random_turn(random, 0.2, 0.5) : Eigen::Matrix3d::Identity();
        const double focal = 1.0 + (k % 2 == 0 ? 0.005 : -0.005);
        p.initial.push_back(solvetest::disturbed(view.model, R, focal));
        // The noise of 0.2 pixels goes onto a copy, so the view keeps its exact points for
        // measuring the rotation errors later.
        Eigen::MatrixXd points = view.image_points;
        for (Eigen::Index r = 0; r < points.rows(); ++r)
            points.row(r) += Eigen::RowVector2d(noise(random), noise(random));
        p.image_points.push_back(points);
        SphereGrid grid;
        // The grid and the sphere points are made with the disturbed model, as the true one would
        // not be known to a real run. The same feature seen by two cameras therefore lands at two
        // places on the sphere, and the solve has to close that gap.
        grid_points_on_sphere(grid, p.initial.back(), view.width, view.height, kRadius);
        Eigen::MatrixXd sphere;
        project_to_sphere(sphere, p.initial.back(), points, grid, kRadius);
        p.sphere_points.push_back(sphere);
        p.images.push_back(cv::Mat(view.height, view.width, CV_8UC3));
    }
    for (std::size_t a = 0; a < p.views.size(); ++a)
        for (std::size_t b = a + 1; b < p.views.size(); ++b) {
            // Indexing the map creates an entry even for two cameras that share no feature. Such
            // an entry stays empty and the pair is left out of pairs, which is the list that
            // decides what is solved.
            auto &[rows_a, rows_b] = p.matches[{a, b}];
            for (const auto &[id, row] : p.views[a].row_of) {
                const auto other = p.views[b].row_of.find(id);
                if (other == p.views[b].row_of.end())
                    continue;
                // Both lists grow together, so position i in each is the same feature. If a
                // feature is row 12 in camera a and row 40 in camera b, then 12 and 40 are
                // appended side by side.
                rows_a.push_back(std::uint64_t(row));
                rows_b.push_back(std::uint64_t(other->second));
            }
            if (!rows_a.empty())
                p.pairs.push_back({a, b});
        }
    return p;
}

TEST(ProductionSolve, RecoversTheRelativeRotationsOfARenderedRig)
{
    for (const char *name : {"fisheye3", "fisheye4"}) {
        SCOPED_TRACE(name);
        SolveProblem p = rendered_problem(rigrender::Rig::preset(name));
        ASSERT_GE(p.pairs.size(), 2u);
        ProdQaMeasures qa;
        RigParameters output;
        PairErrorLists errors;
        EXPECT_EQ(create_calibration(p.image_points, p.matches, p.sphere_points, p.sphere_points, 0.0, qa, output,
                                     p.images, p.initial, p.pairs, {kRadius, 5.0, 10.0, 0.1}, errors, false),
                  0);
        ASSERT_EQ(output.size(), p.truth.size());
        std::vector<Eigen::MatrixXd> true_points;
        for (const matchtest::CameraView &view : p.views)
            true_points.push_back(view.image_points);
        const std::vector<double> before = solvetest::relative_rotation_errors(true_points, p.initial, p.truth);
        const std::vector<double> after = solvetest::relative_rotation_errors(true_points, output, p.truth);
        for (std::size_t k = 0; k < after.size(); ++k) {
            // The lower limit on the starting error shows that there was something to correct.
            // Without it the limit on the result could be met by models that were good from the
            // start.
            EXPECT_GT(before[k], 0.15 * kDegree) << "camera " << k + 1;
            EXPECT_LT(after[k], 0.05 * kDegree) << "camera " << k + 1;
        }
        EXPECT_LT(qa.average_reproj_err, 0.3);
        EXPECT_GT(qa.average_reproj_err, 0.0);

        // One list per pair, one error pair per matched feature, two observations each.
        ASSERT_EQ(errors.size(), p.pairs.size());
        std::int32_t observations = 0;
        for (std::size_t s = 0; s < p.pairs.size(); ++s) {
            // A feature matched in a pair is seen by two cameras, so 10 matches give 10 error
            // entries and 20 observations. The sum over the pairs then has to equal the total
            // count.
            EXPECT_EQ(errors[s].size(), p.matches[p.pairs[s]].first.size());
            EXPECT_EQ(qa.pair_matched_point_count[s], std::int32_t(2 * errors[s].size()));
            EXPECT_LE(qa.pair_maximum_reproj_err[s], qa.maximum_reproj_err);
            EXPECT_GT(qa.pair_minimum_point_radius[s], 0.8 * kRadius);
            EXPECT_LT(qa.pair_maximum_point_radius[s], 1.2 * kRadius);
            observations += qa.pair_matched_point_count[s];
        }
        EXPECT_EQ(qa.matched_point_count, observations);
        ASSERT_EQ(qa.camera_average_feature_delta.size(), p.truth.size());
        // With spacing 0 the deltas stay in millimetres: the features moved by the corrected turns.
        EXPECT_GT(qa.maximum_feature_delta, 1.0);
        EXPECT_LT(qa.maximum_feature_delta, 100.0);
    }
}

TEST(ProductionSolve, SeedsOnTheSphereAndTheRadialSigma)
{
    // The two points cancel out, so their midpoint is the centre and gives no direction to scale.
    // The seed then falls back to a fixed point on the sphere along y, instead of dividing by
    // zero.
    EXPECT_TRUE(seed_on_sphere({0.0, 0.0, 700.0}, {0.0, 0.0, -700.0}, 1000.0).isApprox(Eigen::Vector3d(0, 1000, 0)));
    const Eigen::Vector3d seed = seed_on_sphere({900.0, 0.0, 100.0}, {1100.0, 20.0, 300.0}, 1000.0);
    EXPECT_NEAR(seed.norm(), 1000.0, 1e-9);
    // The seed points along the sum of the two points, (2000, 20, 400), which is also the
    // direction of their midpoint, and is scaled to the radius.
    EXPECT_TRUE(seed.normalized().isApprox(Eigen::Vector3d(2000.0, 20.0, 400.0).normalized(), 1e-12));

    // For 5 % the sigma is about 98.7 mm, not 50 mm, so the tolerance is not simply a fraction of
    // the radius. It falls to 0 at both ends of the range, so 250 and -3 below both give 0.
    EXPECT_NEAR(radial_sigma(1000.0, 5.0), 1000.0 * std::sqrt(0.00975), 1e-9);
    EXPECT_NEAR(radial_sigma(1000.0, 5.0) / 1000.0, 0.0987, 1e-4);
    // Outside 0 .. 200 % the tolerance is held at the ends of its range.
    EXPECT_EQ(radial_sigma(1000.0, 250.0), 0.0);
    EXPECT_EQ(radial_sigma(1000.0, -3.0), 0.0);
}

TEST(ProductionSolve, FreeParametersOfTheReferenceAndTheOtherCameras)
{
    const auto free = production_free_parameters(3);
    ASSERT_EQ(free.size(), 3u);
    // The reference camera has 7 free parameters against 13 for the others. The lens parameters
    // are searched for in camera 1 only, since camera 2 has just been shown to have the same list.
    EXPECT_EQ(free[0], (std::vector<parameter_name>{H_0, H_2, V_0, V_1, V_2, O_th, O_ph}));
    EXPECT_EQ(free[1].size(), 13u);
    EXPECT_EQ(free[1], free[2]);
    for (parameter_name lens : {rho_0, rho_1, rho_2, L, LAMBDA})
        EXPECT_EQ(std::count(free[1].begin(), free[1].end(), lens), 0);
}

TEST(ProductionSolve, NoPairsGiveTheEmptyExtremes)
{
    const rigrender::Rig rig = rigrender::Rig::pinhole2();
    RigParameters models = {matchtest::model_of(rig.cameras[0]), matchtest::model_of(rig.cameras[1])};
    const std::vector<Eigen::MatrixXd> none = {Eigen::MatrixXd(0, 2), Eigen::MatrixXd(0, 2)};
    const std::vector<Eigen::MatrixXd> no_sphere = {Eigen::MatrixXd(0, 3), Eigen::MatrixXd(0, 3)};
    const std::vector<cv::Mat> images(2, cv::Mat(600, 800, CV_8UC3));
    ProdQaMeasures qa;
    // The count of 5 and the error list below are put in beforehand to tell two behaviours apart:
    // the measures are reset by the call, while the error lists keep what they held.
    qa.pair_matched_point_count = {5};
    RigParameters output = models;
    PairErrorLists errors = {{{1.0, 2.0}}};
    create_calibration(none, {{{0, 1}, {{}, {}}}}, no_sphere, no_sphere, 12.0, qa, output, images, models,
                       {{0, 1}}, {kRadius, 5.0, 10.0, 0.1}, errors, false);
    // The smallest and largest values start at plus and minus infinity and stay there when no
    // observation comes in. A reader of the measures has to expect this, and also that the average
    // reprojection error is 0 while the average feature delta is infinite.
    EXPECT_EQ(qa.minimum_point_radius, kInfinity);
    EXPECT_EQ(qa.maximum_point_radius, -kInfinity);
    EXPECT_EQ(qa.maximum_reproj_err, -kInfinity);
    EXPECT_EQ(qa.average_reproj_err, 0.0);
    EXPECT_EQ(qa.matched_point_count, 0);
    EXPECT_EQ(qa.average_feature_delta, kInfinity);
    EXPECT_EQ(qa.maximum_feature_delta, 0.0);
    EXPECT_TRUE(qa.pair_matched_point_count.empty());
    EXPECT_EQ(errors.size(), 1u); // appended to, nothing added
    // Cameras without deltas: an infinite average and a largest delta of 0.
    EXPECT_EQ(qa.camera_average_feature_delta, (std::vector<double>{kInfinity, kInfinity}));
    EXPECT_EQ(qa.camera_maximum_feature_delta, (std::vector<double>{0.0, 0.0}));
}

TEST(MedianNnDistance, SquaresListsAndMissingQuads)
{
    Eigen::MatrixXd square(4, 3);
    // The rows are the corners in order around the square, so consecutive rows, and the last with
    // the first, are the ends of a side.
    square << 0, 0, 0, 3, 0, 0, 3, 3, 0, 0, 3, 0;
    EXPECT_DOUBLE_EQ(median_nn_distance({{{FeatureQuad{{0, 1, 2, 3}}}}}, {square}), 3.0);
    // A rectangle 2 x 4 and a square 3: sides 4, 4, 9, 9, 9, 9, 16, 16; median of the squares 9.
    Eigen::MatrixXd rect(4, 3);
    rect << 0, 0, 0, 2, 0, 0, 2, 4, 0, 0, 4, 0;
    EXPECT_DOUBLE_EQ(median_nn_distance({{{FeatureQuad{{0, 1, 2, 3}}}, {}}, {{FeatureQuad{{0, 1, 2, 3}}}}},
                                        {rect, square}),
                     3.0);
    // Even count: the root of the mean of the two middle squares.
    EXPECT_DOUBLE_EQ(median_nn_distance({{{FeatureQuad{{0, 1, 2, 3}}}}, {}}, {rect, square}), std::sqrt(10.0));
    EXPECT_EQ(median_nn_distance({{}}, {square, square}), 0.0);
    EXPECT_EQ(median_nn_distance({{{}}}, {square}), 0.0);
    // Index 9 lies beyond the four rows of the matrix. The quad adds no side, and with nothing
    // left to take a median of, the result is 0.
    EXPECT_EQ(median_nn_distance({{{FeatureQuad{{0, 1, 2, 9}}}}}, {square}), 0.0);
}

} // namespace
