/*
 * Fits the camera parameters and board poses by alternating two stages: an assembly pass evaluates
 * the current state, then trial steps are solved from its blocks with rising damping until one
 * lowers the error. An accepted trial replaces parameters, sets, masks and sigma together, and the
 * next pass starts from them. Input has to pass input_usable before run, and write_statistics
 * reads the assembly that run stored last. The free function drives this sequence and hands its
 * results over only when the reprojection error is finite.
 */
#include "model/optimiser.h"

#include "model/damped_step.h"

#include <cmath>
#include <iostream>

namespace panocalib {

namespace {

// Compared after a rejected trial and before the next increase, so one trial with a damping just
// above the limit is still made. Growing by 1.5 from 0.01, that is the 70th rejected trial in a
// row, at about 1.4e10.
constexpr double damping_limit = 1e10;

} // namespace

// Everything but settings, which is copied, is kept as a reference, so the arguments must outlive
// the optimiser.
LeastSquaresOptimiser::LeastSquaresOptimiser(const RigParameters &seed_parameters, std::vector<CalibrationSet> &sets,
                                             const std::vector<std::vector<parameter_name>> &camera_to_opt,
                                             const std::vector<pose_param_name> &pose_to_opt,
                                             const std::vector<Constraint> &camera_constraints,
                                             const std::vector<PoseConstraint> &pose_constraints,
                                             const OptimiserSettings &settings)
    : seed_(seed_parameters), sets_(sets), camera_to_opt_(camera_to_opt), pose_to_opt_(pose_to_opt),
      camera_constraints_(camera_constraints), pose_constraints_(pose_constraints), settings_(settings)
{
}

bool LeastSquaresOptimiser::input_usable(std::ostream &out) const
{
    // The layout is indexed by rig camera, so each camera needs its own list, if only an empty
    // one. A pose has three rotation and three translation components, hence at most six.
    if (seed_.size() != camera_to_opt_.size() || pose_to_opt_.size() > 6) {
        out << "ERROR: seed_parameters.size() != camera_to_opt.size() || pose_to_opt.size() > 6 " << std::endl;
        return false;
    }
    if (!sets_fit_rig(sets_, camera_constraints_, seed_.size())) {
        out << "ERROR: calibration sets or constraints do not fit the rig" << std::endl;
        return false;
    }
    return true;
}

void LeastSquaresOptimiser::run(std::ostream &out)
{
    params_ = with_lambda_from_linearity(seed_);
    layout_ = make_optimiser_layout(camera_to_opt_, pose_to_opt_);
    masks_ = all_points_accepted(sets_);
    // The scales divide the Jacobian columns, so they start at a small positive value: a column
    // that is zero throughout then gives 0 / 1e-8 = 0 instead of 0 / 0.
    A_max_ = Eigen::VectorXd::Constant(layout_.camera_param_count, 1e-8);
    B_max_ = Eigen::VectorXd::Constant(layout_.pose_param_count, 1e-8);
    lda_ = 0.01;
    sigma_guess_ = 3.0;
    iteration_ = 0;

    for (;;) {
        // params_, sets_ and masks_ enter by reference but sigma_guess_ by value, so the input is
        // built anew for each pass to carry the latest sigma.
        const AssemblyInput input{params_, sets_, masks_, layout_, camera_constraints_, pose_constraints_,
                                  sigma_guess_, settings_.scale_constraints};
        last_assembly_ = assemble_normal_equations(input, A_max_, B_max_);
        Trial trial;
        // Nothing is taken over from a rejected trial, so the state stays as the last accepted
        // step left it.
        if (!find_accepted_trial(last_assembly_, trial))
            return;
        // Has to be decided before iteration_ is raised. With max_iterations at 50 the limit first
        // holds when iteration_ is 51, which is the 52nd step; that step is still adopted below.
        const bool done = converged(last_assembly_, trial);
        const double active = last_assembly_.totals.active_components;
        if (settings_.verbose)
            out << "errs: " << trial.new_err_a << ' ' << last_assembly_.err << ' ' << sigma_guess_ << ' ' << lda_ << ' '
                << active << std::endl;
        // Success cuts the damping tenfold, so the next search begins nearer to a plain
        // Gauss-Newton step: 0.01 accepted at once becomes 0.001, while one rejection gives 0.015
        // first and then 0.0015.
        lda_ *= 0.1;
        params_ = std::move(trial.params);
        sets_ = std::move(trial.sets);
        masks_ = std::move(trial.masks);
        // With new_sse 800, 220 active components and 20 camera parameters this is sqrt(800 / 200)
        // = 2. The next pass divides its squared residuals by the square of this value.
        sigma_guess_ = std::sqrt(trial.new_sse / (active - layout_.camera_param_count));
        ++iteration_;
        if (done)
            return;
    }
}

bool LeastSquaresOptimiser::find_accepted_trial(Assembly &assembly, Trial &trial)
{
    NormalEquations &b = assembly.blocks;
    for (;;) {
        opt_with_lda(trial.new_err_a, trial.new_sse, trial.sets, trial.params, trial.masks, lda_, params_, b.U,
                     layout_.camera_param_count, b.V, layout_.pose_param_count, b.W, b.eps_a, b.eps_b,
                     layout_.camera_index_maps, layout_.pose_index_map, A_max_, B_max_, params_.size(), sets_, masks_,
                     iteration_, settings_.update_reject_masks, sigma_guess_, settings_.reject_threshold);
        // Strictly lower, so an equal error is rejected. A NaN on either side also compares false
        // and leads to more damping, which ends at the limit instead of looping for ever.
        const bool accepted = assembly.err > trial.new_err_a;
        if (observer_)
            observer_({iteration_, lda_, assembly.err, trial.new_err_a, accepted, b.U.diagonal()});
        if (accepted)
            return true;
        if (lda_ > damping_limit)
            return false;
        lda_ *= 1.5;
    }
}

bool LeastSquaresOptimiser::converged(const Assembly &assembly, const Trial &trial) const
{
    // Negative for an accepted trial, hence the absolute values. With the default tolerances, an
    // error falling from 1000 by 5e-5 misses the absolute test (1e-5) but meets the relative one,
    // 5e-8 against 1e-7.
    const double d = trial.new_err_a - assembly.err;
    return settings_.abs_tolerance > std::abs(d) || settings_.rel_tolerance > std::abs(d / assembly.err) ||
           static_cast<double>(iteration_) > settings_.max_iterations;
}

void LeastSquaresOptimiser::write_statistics(QaMeasures &qa) const
{
    const ReprojectionStatistics &totals = last_assembly_.totals;
    qa.accepted_boards = totals.accepted_poses;
    qa.max_reprojection_error = totals.max_error;
    qa.min_board_distance = totals.min_board_distance;
    qa.max_board_distance = totals.max_board_distance;
    // Active components count two per point, so the factor 2 makes this a mean per point: a
    // distance sum of 50 over 200 components is 0.5 pixels. Without any accepted point it is 0 /
    // 0, a NaN that optimise_parameters tests for.
    qa.mean_reprojection_error = 2.0 * totals.distance_sum / totals.active_components;
    qa.matched_points = static_cast<std::int32_t>(totals.active_components * 0.5);

    // The lists are appended to below, so a record that was filled before must be emptied first;
    // entry i then belongs to set i.
    qa.set_matched_points.clear();
    qa.set_accepted_boards.clear();
    qa.set_mean_error.clear();
    qa.set_max_error.clear();
    qa.set_max_distance.clear();
    qa.set_min_distance.clear();
    qa.set_board_distances.clear();
    qa.set_board_accepted.clear();
    for (const SetStatistics &set : last_assembly_.sets) {
        qa.set_matched_points.push_back(set.set_active_components / 2);
        qa.set_accepted_boards.push_back(set.accepted_poses);
        qa.set_mean_error.push_back(2.0 * set.distance_sum / set.set_active_components);
        qa.set_max_error.push_back(set.max_error);
        qa.set_max_distance.push_back(set.max_board_distance);
        qa.set_min_distance.push_back(set.min_board_distance);
        qa.set_board_distances.push_back(set.board_distances);
        qa.set_board_accepted.push_back(set.pose_accepted);
    }
}

void optimise_parameters(QaMeasures &qa, RigParameters &optimised_parameters,
                         std::vector<CalibrationSet> &optimised_sets, const RigParameters &seed_parameters,
                         std::vector<CalibrationSet> &sets, const std::vector<std::vector<parameter_name>> &camera_to_opt,
                         const std::vector<pose_param_name> &pose_to_opt, const std::vector<Constraint> &camera_constraints,
                         double reject_threshold, const std::vector<PoseConstraint> &pose_constraints,
                         bool update_reject_masks, bool verbose, double abs_tolerance, double rel_tolerance,
                         double max_iterations, bool scale_constraints)
{
    const OptimiserSettings settings{reject_threshold, update_reject_masks, verbose, abs_tolerance,
                                     rel_tolerance,    max_iterations,      scale_constraints};
    LeastSquaresOptimiser optimiser(seed_parameters, sets, camera_to_opt, pose_to_opt, camera_constraints,
                                    pose_constraints, settings);
    if (!optimiser.input_usable(std::cout))
        return;
    optimiser.run(std::cout);
    // A fit whose reprojection error is no number (no corner left to measure it) is no result.
    QaMeasures measured;
    // Measured into a local record first, so that the caller's qa keeps its content when the fit
    // is refused.
    optimiser.write_statistics(measured);
    if (!std::isfinite(measured.mean_reprojection_error) || !std::isfinite(measured.max_reprojection_error)) {
        std::cout << "ERROR: the optimisation leaves a mean reprojection error of " << measured.mean_reprojection_error
                  << " and a largest of " << measured.max_reprojection_error << " (" << measured.matched_points
                  << " matched points): no fit" << std::endl;
        return;
    }
    optimised_parameters = optimiser.parameters();
    // The optimiser worked on sets through its reference, so by now it holds the poses of the last
    // accepted step.
    optimised_sets = sets;
    optimiser.write_statistics(qa);
}

} // namespace panocalib
