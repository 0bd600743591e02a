// The optimiser's schedule, refusals and statistics on small hand-made problems.

#include "SmallProblems.h"

#include "model/damped_step.h"
#include "model/optimiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace panotest {
namespace {

// Names the full set of six pose parameters, the largest list a run accepts; the refusal cases
// below add a seventh to it.
const std::vector<pose_param_name> all_pose = {ROD_0, ROD_1, ROD_2, TRANS_0, TRANS_1, TRANS_2};
const std::vector<Constraint> no_constraints;
const std::vector<PoseConstraint> no_pose_constraints;

// What one run leaves behind: each observed trial in order, then the parameters, sets and
// statistics read from the optimiser once it has finished.
struct OptimiserRun {
    std::vector<TrialRecord> trials;
    RigParameters params;
    std::vector<CalibrationSet> sets;
    QaMeasures qa;
    int steps = 0;
    std::string output;
};

// Runs the optimiser directly, without the wrapping call used by the refusal tests, so that single
// trials and the step count can be seen. `sets` is taken by value because the optimiser moves the
// poses in the vector it was given; the caller's sets stay as seeds to compare with.
OptimiserRun run_optimiser(const RigParameters &seed, std::vector<CalibrationSet> sets,
                  const std::vector<std::vector<parameter_name>> &camera_to_opt,
                  const std::vector<pose_param_name> &pose_to_opt, OptimiserSettings settings)
{
    OptimiserRun run;
    LeastSquaresOptimiser optimiser(seed, sets, camera_to_opt, pose_to_opt, no_constraints, no_pose_constraints, settings);
    // The observer must be in place before run(), or the first trials are lost. It writes into
    // `run`, which is declared before the optimiser and so outlives it.
    optimiser.set_trial_observer([&](const TrialRecord &trial) { run.trials.push_back(trial); });
    std::ostringstream out;
    // EXPECT rather than ASSERT: a fatal assertion returns without a value and does not compile in
    // a function that returns one.
    EXPECT_TRUE(optimiser.input_usable(out));
    optimiser.run(out);
    run.output = out.str();
    run.params = optimiser.parameters();
    // Copied only after run(), when the local sets hold the moved poses.
    run.sets = sets;
    run.steps = optimiser.accepted_steps();
    optimiser.write_statistics(run.qa);
    return run;
}

// One camera and two boards of 12 points each: 24 matched points, or 48 residuals. The second
// board is turned as well as moved.
std::vector<CalibrationSet> two_pose_set()
{
    return {small_set(small_camera(), {pose_at(-60, -40, -600), pose_at(20, 10, -900, Eigen::Vector3d(0.3, -0.2, 0.1))})};
}

// With no observation no trial can lower the error, so the damping grows by 1.5 from 0.01 until it
// passes 1e10. That takes 69 rejections: the 70th trial is the first above the bound and the last
// one made.
TEST(OptimiserSchedule, WithoutSetsEveryTrialFailsAndTheSeedComesBack)
{
    RigParameters seed = {small_camera(320, 240, -2.0)};
    const OptimiserRun run = run_optimiser(seed, {}, {{H_0, H_2}}, all_pose, OptimiserSettings());

    // Guards the indices below, among them size() - 2, which would wrap around on an empty list.
    ASSERT_GE(run.trials.size(), 3u);
    EXPECT_DOUBLE_EQ(run.trials[0].lda, 0.01);
    EXPECT_DOUBLE_EQ(run.trials[1].lda, 0.015);
    // 0.01 * 1.5 * 1.5 = 0.0225. No residual contributes to the diagonal here, so it is the bare
    // sum 0.01 + 0.015 + 0.0225 = 0.0475.
    EXPECT_DOUBLE_EQ(run.trials[2].lda, 0.0225);
    // The damping of every trial of an iteration stays on the diagonal.
    EXPECT_DOUBLE_EQ(run.trials[2].damped_diagonal(0), 0.0475);
    for (const TrialRecord &trial : run.trials)
        EXPECT_FALSE(trial.accepted);
    // The bound is tested after a trial has failed, so exactly one trial runs with a damping above
    // it.
    EXPECT_GT(run.trials.back().lda, 1e10);
    EXPECT_LE(run.trials[run.trials.size() - 2].lda, 1e10);
    EXPECT_EQ(run.steps, 0);

    // LAMBDA is written even when no step is accepted, so the seed needs it before the two rigs
    // can compare equal: with L = -2 it is -0.5 * 4 = -2.
    seed[0][LAMBDA] = -2.0; // -0.5 L^2
    EXPECT_EQ(run.params, seed);
    EXPECT_EQ(run.qa.matched_points, 0);
    EXPECT_EQ(run.qa.accepted_boards, 0);
    // The smallest distance stays at infinity and the largest at 0 when no board is counted, and a
    // mean over no points is not a number. NaN is unequal even to itself, hence isnan instead of a
    // comparison.
    EXPECT_EQ(run.qa.min_board_distance, std::numeric_limits<double>::infinity());
    EXPECT_EQ(run.qa.max_board_distance, 0.0);
    EXPECT_TRUE(std::isnan(run.qa.mean_reprojection_error));
    EXPECT_TRUE(run.qa.set_matched_points.empty());
    EXPECT_TRUE(run.output.empty());
}

// Checks the rule between neighbouring trials rather than a fixed list of them: after 0.01 comes
// 0.001 if the trial was accepted and 0.015 if it was rejected.
TEST(OptimiserSchedule, DampingFallsAfterAnAcceptanceAndGrowsAfterARejection)
{
    // Far from the truth (a board turned by 40 degrees), so that some trials overshoot.
    RigParameters seed = {small_camera()};
    std::vector<CalibrationSet> sets = two_pose_set();
    // Only the seed pose changes; the image points still belong to the old one, so the fit has to
    // turn the board back.
    sets[0].poses[0].rod = Eigen::Vector3d(0.5, 0.4, 0.0);
    seed[0][H_0] = 540.0;
    OptimiserSettings settings;
    settings.abs_tolerance = 1e-9;
    const OptimiserRun run = run_optimiser(seed, sets, {{H_0, H_2, V_1, V_2}}, all_pose, settings);

    ASSERT_GT(run.steps, 3);
    EXPECT_DOUBLE_EQ(run.trials.front().lda, 0.01);
    bool rejection_seen = false;
    for (std::size_t i = 1; i < run.trials.size(); ++i) {
        const TrialRecord &before = run.trials[i - 1], &trial = run.trials[i];
        // An acceptance ends the iteration, so the next trial carries the next iteration number; a
        // rejection stays within it.
        if (before.accepted) {
            EXPECT_DOUBLE_EQ(trial.lda, 0.1 * before.lda);
            EXPECT_EQ(trial.iteration, before.iteration + 1);
        } else {
            rejection_seen = true;
            EXPECT_DOUBLE_EQ(trial.lda, 1.5 * before.lda);
            EXPECT_EQ(trial.iteration, before.iteration);
            // Rejected trials do not take their damping off again. After 0.01 and 0.015 the
            // diagonal stands 0.025 above its undamped value, so neighbouring trials of one
            // iteration differ by just the later damping. Across an acceptance the diagonals are
            // not comparable, as the equations are assembled anew.
            for (Eigen::Index k = 0; k < trial.damped_diagonal.size(); ++k)
                EXPECT_NEAR(trial.damped_diagonal(k) - before.damped_diagonal(k), trial.lda, 1e-12);
        }
    }
    // Without a rejection the branch for it would never have run and the test would pass while
    // checking only half the rule.
    EXPECT_TRUE(rejection_seen);
}

// Pins how the limit is counted: max_iterations is not the number of steps, and 50 allows 52
// accepted ones. A change to the loop's comparison or to the place of its counter shows up here.
TEST(OptimiserSchedule, AnIterationLimitOfFiftyTakesFiftyTwoSteps)
{
    // Every point observed at the image centre: the error falls for ever as the board recedes.
    const CameraParameters camera = small_camera(0.0, 0.0);
    // Only the distance along z is free. Moving the board away shrinks its image towards the
    // centre at (0, 0), where all observations are put, without ever reaching it.
    CalibrationSet set = small_set(camera, {pose_at(-60, -40, -800)}, 0.0);
    set.image_points[0][0].setZero();
    OptimiserSettings settings;
    // With both tolerances at zero a small gain cannot end the run, which leaves the limit to do
    // it.
    settings.abs_tolerance = 0.0;
    settings.rel_tolerance = 0.0;
    settings.max_iterations = 50;
    const OptimiserRun run = run_optimiser({camera}, {set}, {{}}, {TRANS_2}, settings);
    EXPECT_EQ(run.steps, 52);
    EXPECT_LT(run.sets[0].poses[0].trans(2), -800.0);
}

// Reads the verbose output back and recomputes each line's sigma and damping from the line before
// it, starting at 3.0 and 0.01.
TEST(OptimiserSchedule, EachProgressLineShowsTheSigmaOfItsIteration)
{
    OptimiserSettings settings;
    settings.verbose = true;
    RigParameters seed = {small_camera()};
    seed[0][H_0] = 510.0;
    const OptimiserRun run = run_optimiser(seed, two_pose_set(), {{H_0, H_2, V_1, V_2}}, all_pose, settings);

    std::istringstream lines(run.output);
    std::string word;
    double new_err = 0, err = 0, sigma = 0, lda = 0, active = 0;
    int count = 0;
    double expected_sigma = 3.0, expected_lda = 0.01;
    while (lines >> word) {
        ASSERT_EQ(word, "errs:");
        lines >> new_err >> err >> sigma >> lda >> active;
        // The numbers went through text and lost digits, so the tolerance is relative to the
        // value.
        EXPECT_NEAR(sigma, expected_sigma, 1e-5 * expected_sigma) << "line " << count;
        // The accepted damping: 0.1 times the last one, times 1.5 per rejected trial.
        const double rejections = std::log(lda / expected_lda) / std::log(1.5);
        // The logarithm to base 1.5 counts the rejections and must come out whole. If 0.01 was
        // expected and 0.0225 is printed, log(2.25) / log(1.5) = 2 trials were rejected first, and
        // the next line starts from 0.00225.
        EXPECT_NEAR(rejections, std::round(rejections), 1e-3) << "line " << count;
        EXPECT_GE(std::round(rejections), 0.0) << "line " << count;
        // Two coordinates for each of 12 points on 2 boards: 48 residuals, none of them rejected.
        EXPECT_EQ(active, 2.0 * 12 * 2);
        // new_err is the squared error divided by this line's sigma squared, so multiplying by it
        // restores pixels. With sigma 3 and new_err 11 the next sigma is sqrt(11 * 9 / 44) = 1.5.
        expected_sigma = std::sqrt(new_err * sigma * sigma / (active - 4));
        expected_lda = 0.1 * lda;
        ++count;
    }
    // One line is printed per accepted step; rejected trials show only through the damping.
    EXPECT_EQ(count, run.steps);
    EXPECT_GT(count, 2);
}

// One empty list for the one camera and no pose parameter: the equations have size zero, and the
// run must still end, with poses and camera bit for bit as they were.
TEST(OptimiserSchedule, EmptyParameterListsLeaveEverythingButLambda)
{
    RigParameters seed = {small_camera(320, 240, -2.0)};
    const std::vector<CalibrationSet> sets = two_pose_set();
    const OptimiserRun run = run_optimiser(seed, sets, {{}}, {}, OptimiserSettings());
    seed[0][LAMBDA] = -2.0;
    EXPECT_EQ(run.params, seed);
    for (std::size_t j = 0; j < sets[0].poses.size(); ++j) {
        EXPECT_EQ(run.sets[0].poses[j].rod, sets[0].poses[j].rod);
        EXPECT_EQ(run.sets[0].poses[j].trans, sets[0].poses[j].trans);
    }
}

// The statistics belong to the last time the equations were assembled, not to the final
// parameters, so distances agree with the returned poses only up to the size of the last step.
TEST(OptimiserSchedule, StatisticsComeFromTheLastAssembly)
{
    const std::vector<CalibrationSet> sets = two_pose_set();
    const OptimiserRun run = run_optimiser({small_camera()}, sets, {{H_0, H_2, V_1, V_2}}, all_pose, OptimiserSettings());
    EXPECT_EQ(run.qa.matched_points, 24);
    EXPECT_EQ(run.qa.accepted_boards, 2);
    ASSERT_EQ(run.qa.set_board_distances.size(), 1u);
    ASSERT_EQ(run.qa.set_board_distances[0].size(), 2u);
    EXPECT_NEAR(run.qa.min_board_distance, std::min(run.qa.set_board_distances[0][0], run.qa.set_board_distances[0][1]),
                1e-12);
    // The last assembly saw the poses before the last, converged, step.
    for (std::size_t j = 0; j < 2; ++j)
        EXPECT_NEAR(run.qa.set_board_distances[0][j], run.sets[0].poses[j].trans.norm(), 0.05);
    // A single set holds all points, so the per-set figures must repeat the totals; the means are
    // compared exactly below.
    EXPECT_EQ(run.qa.set_matched_points, std::vector<std::int32_t>{24});
    EXPECT_EQ(run.qa.set_board_accepted, (std::vector<std::vector<bool>>{{true, true}}));
    // The lower bound shows that the observations carry noise: an error near zero would mean that
    // nothing was measured.
    EXPECT_GT(run.qa.mean_reprojection_error, 0.05);
    EXPECT_LT(run.qa.mean_reprojection_error, 0.5);
    EXPECT_LE(run.qa.mean_reprojection_error, run.qa.max_reprojection_error);
    EXPECT_EQ(run.qa.set_mean_error[0], run.qa.mean_reprojection_error);
}

// Input that cannot be optimised: a message, and every output as it was.
struct RefusedCase {
    // Ends up in the test's name, where googletest accepts only letters, digits and underscores,
    // and no name twice.
    const char *name;
    const char *message;
    // Breaks one thing in an otherwise valid call, in place. Each case touches only the argument
    // it is about, so the message can have no other cause.
    std::function<void(RigParameters &, std::vector<CalibrationSet> &, std::vector<std::vector<parameter_name>> &,
                       std::vector<pose_param_name> &, std::vector<Constraint> &)>
        spoil;
};

class OptimiserRefusal : public ::testing::TestWithParam<RefusedCase>
{
};

// Compared with the whole output, so the blank before the line end counts.
const char *const size_message = "ERROR: seed_parameters.size() != camera_to_opt.size() || pose_to_opt.size() > 6 \n";
const char *const rig_message = "ERROR: calibration sets or constraints do not fit the rig\n";

// Fills the outputs with values that this input could not produce, such as 77 boards and three
// sets, and expects to find them again after the refusal.
TEST_P(OptimiserRefusal, PrintsItsErrorAndTouchesNoOutput)
{
    RigParameters seed = {small_camera()};
    std::vector<CalibrationSet> sets = two_pose_set();
    std::vector<std::vector<parameter_name>> camera_to_opt = {{H_0}};
    std::vector<pose_param_name> pose_to_opt = all_pose;
    std::vector<Constraint> constraints;
    GetParam().spoil(seed, sets, camera_to_opt, pose_to_opt, constraints);

    QaMeasures qa;
    qa.accepted_boards = 77;
    qa.set_mean_error = {1.0, 2.0};
    RigParameters optimised = {{{C_0, 5.0}}};
    std::vector<CalibrationSet> optimised_sets(3);
    // Taken after the spoiling, so that it is the spoiled input that must come through unchanged.
    const std::vector<CalibrationSet> sets_before = sets;
    const std::string out = standard_output_of([&] {
        optimise_parameters(qa, optimised, optimised_sets, seed, sets, camera_to_opt, pose_to_opt, constraints, 24.0,
                            no_pose_constraints, true, true, 1e-5, 1e-7, 50, true);
    });
    // Equality, not a search: a refusal prints its one line and no progress output.
    EXPECT_EQ(out, GetParam().message);
    EXPECT_EQ(qa.accepted_boards, 77);
    EXPECT_EQ(qa.set_mean_error, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(optimised, (RigParameters{{{C_0, 5.0}}}));
    EXPECT_EQ(optimised_sets.size(), 3u);
    ASSERT_EQ(sets.size(), sets_before.size());
    EXPECT_EQ(sets[0].poses.size(), sets_before[0].poses.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptimiserRefusal,
    ::testing::Values(
        RefusedCase{"SevenPoseParameters", size_message,
                    [](auto &, auto &, auto &, auto &pose, auto &) { pose.push_back(ROD_0); }},
        RefusedCase{"ListsForTwoCameras", size_message,
                    [](auto &, auto &, auto &cameras, auto &, auto &) { cameras.push_back({}); }},
        RefusedCase{"CameraOutsideTheRig", rig_message,
                    [](auto &, auto &sets, auto &, auto &, auto &) { sets[0].camera_indices = {1}; }},
        RefusedCase{"ImageOfOtherLength", rig_message,
                    [](auto &, auto &sets, auto &, auto &, auto &) {
                        // Shortens the second pose's image only, from 12 rows to 11, so a check
                        // that looks at the first pose alone would miss it.
                        sets[0].image_points[1][0].conservativeResize(11, 2);
                    }},
        RefusedCase{"ImagesForTwoCameras", rig_message,
                    [](auto &, auto &sets, auto &, auto &, auto &) {
                        // Gives pose 0 two images while camera_indices names one camera.
                        sets[0].image_points[0].push_back(sets[0].image_points[0][0]);
                    }},
        RefusedCase{"PoseWithoutImages", rig_message,
                    [](auto &, auto &sets, auto &, auto &, auto &) { sets[0].poses.push_back(ModelPose()); }},
        RefusedCase{"ConstraintOnAnotherCamera", rig_message,
                    [](auto &, auto &, auto &, auto &, auto &constraints) {
                        constraints.push_back(x_scale_constraint(0, 2, 1.0));
                    }}),
    [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

// Without a corner left to measure it the fit's reprojection error is no number: no fit, every
// output as it was; with the two boards the same call fits.
TEST(OptimiserRefusal, AFitWithoutAFiniteErrorTouchesNoOutput)
{
    const RigParameters seed = {small_camera()};
    QaMeasures qa;
    qa.accepted_boards = 77;
    RigParameters optimised = {{{C_0, 5.0}}};
    std::vector<CalibrationSet> optimised_sets(3);
    std::vector<CalibrationSet> none;
    const std::string out = standard_output_of([&] {
        optimise_parameters(qa, optimised, optimised_sets, seed, none, {{H_0}}, all_pose, {}, 24.0, no_pose_constraints,
                            false, false, 1e-5, 1e-7, 50, true);
    });
    // rfind with position 0 tests for a prefix. Prefix and ending are checked apart, so the sign
    // that some libraries print before a nan does not matter.
    EXPECT_EQ(out.rfind("ERROR: the optimisation leaves a mean reprojection error of ", 0), 0u) << out;
    EXPECT_NE(out.find("nan and a largest of 0 (0 matched points): no fit\n"), std::string::npos) << out;
    EXPECT_EQ(qa.accepted_boards, 77);
    EXPECT_EQ(optimised, (RigParameters{{{C_0, 5.0}}}));
    EXPECT_EQ(optimised_sets.size(), 3u);

    // The counterpart with data: the same arguments apart from the sets now overwrite the outputs,
    // so the refusal above is due to the missing points.
    std::vector<CalibrationSet> sets = two_pose_set();
    standard_output_of([&] {
        optimise_parameters(qa, optimised, optimised_sets, seed, sets, {{H_0}}, all_pose, {}, 24.0, no_pose_constraints,
                            false, false, 1e-5, 1e-7, 50, true);
    });
    EXPECT_EQ(optimised.size(), 1u);
    EXPECT_TRUE(std::isfinite(qa.mean_reprojection_error));
    EXPECT_LT(qa.mean_reprojection_error, 1.0);
}

TEST(OptimiserRefusal, TheSizeLineIsEightyCharacters)
{
    // 80 characters, the trailing blank included, plus the newline.
    EXPECT_EQ(std::string(size_message).size(), 81u);
}

// The boundary of the size check: six pose parameters are still allowed and seven are refused.
TEST(OptimiserRefusal, SixPoseParametersRun)
{
    const OptimiserRun run = run_optimiser({small_camera()}, two_pose_set(), {{H_0}}, all_pose, OptimiserSettings());
    EXPECT_GT(run.steps, 0);
}

// A trial with nothing to move: only the evaluation and the reject masks act.
struct RejectCase {
    double sigma;
    double kept;     // residual length of a point that stays
    double rejected; // and of one that goes
};

class RejectRadius : public ::testing::TestWithParam<RejectCase>
{
};

TEST_P(RejectRadius, PointsAtTheRadiusAreRejectedOnScheduledIterations)
{
    // The set is free of noise, so the two shifted points are the only residuals. They move along
    // different axes and in opposite directions, which leaves the length alone to decide.
    const RejectCase c = GetParam();
    const CameraParameters camera = small_camera();
    std::vector<CalibrationSet> sets = {small_set(camera, {pose_at(-60, -40, -600)}, 0.0)};
    sets[0].image_points[0][0](0, 0) += c.kept;
    sets[0].image_points[0][0](1, 1) -= c.rejected;
    const RejectMasks masks = all_points_accepted(sets);
    RigParameters params = {camera};
    params[0][LAMBDA] = 1.0;

    // Iteration 3 must leave the masks alone and iteration 4 must update them; both start from the
    // same full masks.
    for (const int iteration : {3, 4}) {
        double new_err = 0, new_sse = 0;
        std::vector<CalibrationSet> trial_sets;
        RigParameters trial_params;
        RejectMasks trial_masks;
        // No camera or pose parameter is free, so all blocks have size zero, but the per-pose
        // vectors still need one entry for the one pose.
        Eigen::MatrixXd U(0, 0);
        std::vector<Eigen::MatrixXd> V(1, Eigen::MatrixXd(0, 0)), W(1, Eigen::MatrixXd(0, 0));
        std::vector<Eigen::VectorXd> eps_b(1, Eigen::VectorXd(0));
        opt_with_lda(new_err, new_sse, trial_sets, trial_params, trial_masks, 0.01, params, U, 0, V, 0, W,
                     Eigen::VectorXd(0), eps_b, {CameraIndexMap()}, PoseIndexMap(), Eigen::VectorXd(0),
                     Eigen::VectorXd(0), 1, sets, masks, iteration, true, c.sigma, 24.0);
        // The trial is measured with the masks it started from.
        EXPECT_NEAR(new_sse, c.kept * c.kept + c.rejected * c.rejected, 1e-9);
        // For sigma 0.5 the sum is 4.89^2 + 4.9^2 = 47.9221 and the scaled error 47.9221 / 0.25 =
        // 191.6884.
        EXPECT_NEAR(new_err, new_sse / (c.sigma * c.sigma), 1e-9);
        Eigen::VectorXd expected = Eigen::VectorXd::Ones(12);
        if (iteration == 4)
            expected(1) = 0.0;
        EXPECT_EQ(trial_masks[0][0][0], expected) << "iteration " << iteration;
        EXPECT_EQ(trial_params, params);
    }
}

INSTANTIATE_TEST_SUITE_P(Sigmas, RejectRadius,
                         ::testing::Values(RejectCase{0.5, 4.89, 4.9}, RejectCase{2.0, 9.79, 9.8}));

// Of the counts 0 to 19 the update is due at 4, 9, 14 and 19, and at none of them when rejection
// is switched off.
TEST(RejectSchedule, MasksChangeInEveryFifthIterationOnlyWhenAsked)
{
    for (int c = 0; c < 20; ++c) {
        EXPECT_EQ(reject_masks_update_due(c, true), c % 5 == 4) << c;
        EXPECT_FALSE(reject_masks_update_due(c, false));
    }
}

} // namespace
} // namespace panotest
