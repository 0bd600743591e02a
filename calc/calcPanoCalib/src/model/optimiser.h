#pragma once

// The least-squares optimiser: a damped Gauss-Newton (Levenberg-Marquardt) fit of the camera
// models of a rig and the poses of the boards they saw to the observed image points, using the
// block structure of the problem (camera parameters shared by all observations, each pose only
// by its own).

#include "model/calibration_set.h"
#include "model/camera_parameters.h"
#include "model/constraints.h"
#include "model/normal_equations.h"
#include "model/optimiser_layout.h"
#include "model/qa_measures.h"

#include <Eigen/Core>

#include <functional>
#include <iosfwd>
#include <vector>

namespace panocalib {

struct OptimiserSettings {
    double reject_threshold = 24.0;   // in units of max(1, sigma)^2
    bool update_reject_masks = false; // recompute the masks every fifth iteration
    bool verbose = false;             // one "errs: " line per accepted step
    double abs_tolerance = 1e-5;
    double rel_tolerance = 1e-7;
    double max_iterations = 50.0;     // a run so limited takes max_iterations + 2 steps
    bool scale_constraints = false;   // divide constraint rows by sigma_guess
};

// One trial as the optimiser made it, for those who watch the schedule.
struct TrialRecord {
    int iteration = 0;               // accepted steps before this trial
    double lda = 0.0;
    double err = 0.0;
    double new_err_a = 0.0;
    bool accepted = false;
    Eigen::VectorXd damped_diagonal; // U's diagonal after the trial's damping
};
using TrialObserver = std::function<void(const TrialRecord &)>;

class LeastSquaresOptimiser
{
public:
    // sets is the caller's list; every accepted step replaces it by the trial's.
    LeastSquaresOptimiser(const RigParameters &seed_parameters, std::vector<CalibrationSet> &sets,
                          const std::vector<std::vector<parameter_name>> &camera_to_opt,
                          const std::vector<pose_param_name> &pose_to_opt,
                          const std::vector<Constraint> &camera_constraints,
                          const std::vector<PoseConstraint> &pose_constraints, const OptimiserSettings &settings);

    void set_trial_observer(TrialObserver observer) { observer_ = std::move(observer); }

    // Whether the inputs can be optimised together; when not, run() must not be called.
    bool input_usable(std::ostream &out) const;
    // Iterates from the seed until a stopping rule holds or the damping passes 1e10.
    void run(std::ostream &out);

    const RigParameters &parameters() const { return params_; }
    double sigma_guess() const { return sigma_guess_; }
    int accepted_steps() const { return iteration_; }
    const RejectMasks &reject_masks() const { return masks_; }
    const Eigen::VectorXd &camera_scales() const { return A_max_; }
    const Eigen::VectorXd &pose_scales() const { return B_max_; }
    // The statistics of the last assembly pass into the record's optimiser fields.
    void write_statistics(QaMeasures &qa) const;

private:
    struct Trial {
        RigParameters params;
        std::vector<CalibrationSet> sets;
        RejectMasks masks;
        double new_err_a = 0.0;
        double new_sse = 0.0;
    };

    // The accepted trial of one iteration, or false when the damping ran out.
    bool find_accepted_trial(Assembly &assembly, Trial &trial);
    bool converged(const Assembly &assembly, const Trial &trial) const;

    const RigParameters &seed_;
    std::vector<CalibrationSet> &sets_;
    const std::vector<std::vector<parameter_name>> &camera_to_opt_;
    const std::vector<pose_param_name> &pose_to_opt_;
    const std::vector<Constraint> &camera_constraints_;
    const std::vector<PoseConstraint> &pose_constraints_;
    const OptimiserSettings settings_;
    TrialObserver observer_;

    RigParameters params_;
    OptimiserLayout layout_;
    RejectMasks masks_;
    Eigen::VectorXd A_max_, B_max_;
    double lda_ = 0.01;
    double sigma_guess_ = 3.0;
    int iteration_ = 0;
    Assembly last_assembly_;
};

// The optimiser with its sixteen arguments. Refused input (models and camera_to_opt of
// different lengths, more than six pose parameters, sets or constraints that do not fit the
// rig) prints an ERROR line and leaves every output untouched.
void optimise_parameters(QaMeasures &qa, RigParameters &optimised_parameters,
                         std::vector<CalibrationSet> &optimised_sets, const RigParameters &seed_parameters,
                         std::vector<CalibrationSet> &sets, const std::vector<std::vector<parameter_name>> &camera_to_opt,
                         const std::vector<pose_param_name> &pose_to_opt, const std::vector<Constraint> &camera_constraints,
                         double reject_threshold, const std::vector<PoseConstraint> &pose_constraints,
                         bool update_reject_masks, bool verbose, double abs_tolerance, double rel_tolerance,
                         double max_iterations, bool scale_constraints);

} // namespace panocalib
