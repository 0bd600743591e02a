// A rendered rig whose lenses carry radial terms, calibrated through the model calibration, and
// the full re-optimisation of its boards repeated with the radial terms held at zero, freed with
// the driver's constraints, and freed without the constraints that hold them near zero.

#include "../interface/InterfaceTestSupport.h"
#include "ModelRoundTrip.h"

#include "interface/helix360_cal_file.h"
#include "model/optimiser.h"
#include "model/projection.h"
#include "pipelines/calibration_config.h"
#include "pipelines/model_calibration.h"
#include "pipelines/model_calibration_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {

using namespace panocalib;
using panotest::TestFolder;

constexpr double kLinearity = -0.4, kRho1 = 0.003, kRho2 = -0.0003;

// The three fisheyes with like lenses alike, all of them L = -0.4, rho_1 = 0.003, rho_2 = -0.0003.
rigrender::Rig radial_rig()
{
    std::vector<rigrender::CameraSpec> specs = panotest::with_like_lenses_matched(rigrender::Rig::fisheye3()).specs();
    for (rigrender::CameraSpec &spec : specs) {
        spec.linearity = kLinearity;
        spec.rho1 = kRho1;
        spec.rho2 = kRho2;
    }
    return rigrender::Rig::fromSpecs(specs);
}

// The boards of the job, posed from the given models, as Step 3 and 4 of the steps hold them.
struct JobBoards {
    std::vector<CameraInfo> cameras;
    std::vector<CalibrationSet> sets;
};

JobBoards detect_job_boards(const std::string &job_file, const RigParameters &models)
{
    JobBoards boards;
    std::vector<CalibrationSetFiles> files;
    CalibrationJobPaths paths;
    StringPool pool;
    int read = -1, detected = -1;
    const std::string said = panotest::console_of([&] {
        read = read_calibration_config(boards.cameras, files, paths, pool, job_file, 0, false, kModelCalibrationJob);
    });
    EXPECT_EQ(read, 0) << said;
    drop_sets_without_frames(files);
    std::vector<CalibrationSetConfig> configs = build_set_configs(files, boards.cameras);
    std::vector<SetDetections> detections;
    panotest::console_of([&] { detected = detect_chessboards(configs, detections); });
    EXPECT_EQ(detected, 0);
    std::vector<int> group_counts;
    boards.sets = combination_sets(configs, detections, models, false, group_counts);
    return boards;
}

struct Fit {
    const char *name;
    RigParameters models;
    double sigma = 0.0;   // the optimiser's last residual scale, px
    double sse = 0.0;     // squared pixel residuals over every corner
    double rms = 0.0;     // px
    double priors = 0.0;  // squares of the constraint rows that hold rho at 0
    double ties = 0.0;    // squares of every other constraint row
    int points = 0;
    double truth_rms = 0.0; // of the projections against the rendered (true) corners, px
    int unmatched_boards = 0; // detections not within a pixel of their rendered corners (left out)
};

// The rendered corners of a detected board: those of the job frame whose corners in that camera
// all lie within a pixel of the detected ones, in the detector's order (which may run from the
// board's last corner); empty when there is none.
std::vector<rigrender::Vec2> true_corners(const rigrender::JobResult &job, std::uint64_t camera,
                                          const Eigen::MatrixXd &detected)
{
    for (const rigrender::JobFrame &frame : job.frames)
        for (std::size_t i = 0; i < frame.cameras.size() && i < frame.imagePoints.size(); ++i) {
            std::vector<rigrender::Vec2> truth = frame.imagePoints[i];
            if (std::uint64_t(frame.cameras[i]) != camera || Eigen::Index(truth.size()) != detected.rows())
                continue;
            for (int turn = 0; turn < 2; ++turn, std::reverse(truth.begin(), truth.end())) {
                bool near = true;
                for (Eigen::Index k = 0; k < detected.rows() && near; ++k)
                    near = std::hypot(truth[std::size_t(k)].x - detected(k, 0),
                                      truth[std::size_t(k)].y - detected(k, 1)) < 1.0;
                if (near)
                    return truth;
            }
        }
    return {};
}

bool is_radial_prior(const Constraint &c, const RigParameters &rig, std::uint64_t camera)
{
    for (const parameter_name p : {rho_0, rho_1, rho_2}) {
        RigParameters probe = rig;
        if (c.cameras.size() == 1 && c.cameras[0] == camera && c.derivative(probe, camera, p) != 0.0)
            return true;
    }
    return false;
}

// The driver's constraints split into the rho priors and the rest.
void split_constraints(const std::vector<Constraint> &all, const RigParameters &rig, std::vector<Constraint> &priors,
                       std::vector<Constraint> &others)
{
    for (const Constraint &c : all)
        (c.cameras.size() == 1 && is_radial_prior(c, rig, c.cameras[0]) ? priors : others).push_back(c);
}

double squared_rows(const std::vector<Constraint> &constraints, RigParameters rig)
{
    double sum = 0.0;
    for (const Constraint &c : constraints)
        sum += std::pow(c.residual(rig), 2);
    return sum;
}

// Step 4's optimisation of the boards from seed, with camera_to_opt free and the constraints given.
Fit refit(const char *name, const rigrender::JobResult &job, const RigParameters &seed, std::vector<CalibrationSet> sets,
          const std::vector<std::vector<parameter_name>> &camera_to_opt, const std::vector<Constraint> &constraints,
          const std::vector<Constraint> &priors, const std::vector<Constraint> &others)
{
    // As Step 4, but without rejection: every fit is measured on the same corners.
    OptimiserSettings settings;
    settings.update_reject_masks = false;
    settings.abs_tolerance = 1e-4;
    settings.rel_tolerance = 1e-16;
    settings.max_iterations = 1e10;
    const std::vector<pose_param_name> poses = {ROD_0, ROD_1, ROD_2, TRANS_0, TRANS_1, TRANS_2};
    const std::vector<PoseConstraint> no_pose_constraints;
    LeastSquaresOptimiser optimiser(seed, sets, camera_to_opt, poses, constraints, no_pose_constraints, settings);
    std::ostringstream out;
    EXPECT_TRUE(optimiser.input_usable(out)) << out.str();
    optimiser.run(out);

    Fit fit{name, optimiser.parameters()};
    fit.sigma = optimiser.sigma_guess();
    double truth_sse = 0.0;
    int truth_points = 0;
    for (const CalibrationSet &set : sets)
        for (std::size_t j = 0; j < set.poses.size(); ++j)
            for (std::size_t p = 0; p < set.camera_indices.size(); ++p) {
                Eigen::VectorXd X, Y;
                DerivativeColumns dX, dY;
                project_points(X, Y, dX, dY, set.board_points, fit.models[set.camera_indices[p]], set.poses[j].rod,
                               set.poses[j].trans, false, {});
                fit.sse += (set.image_points[j][p].col(0) - X).squaredNorm() +
                           (set.image_points[j][p].col(1) - Y).squaredNorm();
                fit.points += int(X.size());
                const std::vector<rigrender::Vec2> truth =
                    true_corners(job, set.camera_indices[p], set.image_points[j][p]);
                fit.unmatched_boards += truth.empty() ? 1 : 0;
                for (std::size_t k = 0; k < truth.size() && Eigen::Index(k) < X.size(); ++k, ++truth_points)
                    truth_sse += std::pow(X(Eigen::Index(k)) - truth[k].x, 2) + std::pow(Y(Eigen::Index(k)) - truth[k].y, 2);
            }
    fit.truth_rms = std::sqrt(truth_sse / truth_points);
    fit.rms = std::sqrt(fit.sse / fit.points);
    fit.priors = squared_rows(priors, fit.models);
    fit.ties = squared_rows(others, fit.models);
    return fit;
}

std::vector<std::vector<parameter_name>> without_radial_terms(std::vector<std::vector<parameter_name>> lists)
{
    for (std::vector<parameter_name> &list : lists)
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](parameter_name p) { return p == rho_0 || p == rho_1 || p == rho_2; }),
                   list.end());
    return lists;
}

void print_fit(const Fit &fit, double sigma)
{
    std::printf("%-26s objective %10.2f  sse %9.3f px^2  rms %.4f px  rho priors %9.3f  other rows %6.3f  "
                "against the true corners: rms %.4f px (%d boards left out)\n",
                fit.name, fit.sse / (sigma * sigma) + fit.priors + fit.ties, fit.sse, fit.rms, fit.priors, fit.ties,
                fit.truth_rms, fit.unmatched_boards);
    for (std::size_t c = 0; c < fit.models.size(); ++c)
        std::printf("    camera %zu: rho_0 %+.3e  rho_1 %+.3e  rho_2 %+.3e  L %+.5f\n", c, fit.models[c].at(rho_0),
                    fit.models[c].at(rho_1), fit.models[c].at(rho_2), fit.models[c].at(L));
}

class RadialTerms : public testing::Test
{
protected:
    RadialTerms() { std::filesystem::create_directories("tmp"); }

    TestFolder folder_;
    panotest::WorkingFolder working_{folder_.folder()};
};

// The radial terms move when Step 4 frees them; the driver's priors (sigma 0.0005 for rho_1 and
// 5e-6 for rho_2, about 0) keep rho_2 near zero and rho_1 short of the truth, and L carries the
// rest of the lens shape. Freed without those priors, the corners alone take rho_2 to the truth's
// order.
TEST_F(RadialTerms, RenderedFisheyesWithRadialTerms)
{
    const rigrender::Rig rig = radial_rig();
    const rigrender::JobResult job = panotest::render_job_folder(rig, folder_.file("job"), 5, 15);
    ASSERT_TRUE(job.pairsWithoutFrames.empty());
    QaMeasures qa;
    int result = -1;
    panotest::console_of([&] { result = model_calibration_job(job.jobFile.c_str(), qa); });
    ASSERT_EQ(result, 0);
    helix360_cal_file file(1.0f);
    ASSERT_EQ(file.load(folder_.file("job/avsp.cal").c_str()), 0);
    const RigParameters calibrated = file.camera_models();
    std::printf("model calibration: mean reprojection error %.4f px over %d corners\n", qa.mean_reprojection_error,
                qa.matched_points);

    const JobBoards boards = detect_job_boards(job.jobFile, calibrated);
    const std::vector<Constraint> constraints = rig_constraints(boards.cameras);
    std::vector<Constraint> priors, others;
    split_constraints(constraints, calibrated, priors, others);
    ASSERT_EQ(priors.size(), 3u * rig.cameras.size());

    const auto full = full_parameters(calibrated.size());
    RigParameters held_seed = calibrated;
    for (CameraParameters &model : held_seed)
        model[rho_0] = model[rho_1] = model[rho_2] = 0.0;
    const Fit freed = refit("rho freed (driver priors)", job, calibrated, boards.sets, full, constraints, priors, others);
    const Fit held = refit("rho held at 0", job, held_seed, boards.sets, without_radial_terms(full), constraints, priors,
                           others);
    const Fit unheld = refit("rho freed, no rho priors", job, calibrated, boards.sets, full, others, priors, others);

    std::printf("truth: rho_0 0  rho_1 %+.3e  rho_2 %+.3e  L %+.5f\n", kRho1, kRho2, kLinearity);
    std::printf("calibration (Step 4, with rejection):\n");
    for (std::size_t c = 0; c < calibrated.size(); ++c)
        std::printf("    camera %zu: rho_0 %+.3e  rho_1 %+.3e  rho_2 %+.3e  L %+.5f\n", c, calibrated[c].at(rho_0),
                    calibrated[c].at(rho_1), calibrated[c].at(rho_2), calibrated[c].at(L));
    std::printf("Step 4 again from the calibration, without rejection (objective = sse / %.4f^2 + constraint rows):\n",
                freed.sigma);
    for (const Fit *fit : {&held, &freed, &unheld})
        print_fit(*fit, freed.sigma);

    // The calibration moves the radial terms: their derivatives reach its normal equations.
    for (std::size_t c = 0; c < calibrated.size(); ++c) {
        SCOPED_TRACE("camera " + std::to_string(c));
        EXPECT_GT(calibrated[c].at(rho_1), 1e-4);
        EXPECT_GT(std::abs(calibrated[c].at(rho_0)), 1e-4);
    }
    // Freeing them cannot raise the objective (here it lowers it by a few parts in a million: the
    // corners hardly tell the radial terms from L and the focal length).
    const auto objective = [&](const Fit &fit) { return fit.sse / std::pow(freed.sigma, 2) + fit.priors + fit.ties; };
    EXPECT_LE(objective(freed), objective(held) * (1.0 + 1e-6));
    // The priors hold them: rho_2 (sigma 5e-6) stays within a few sigma of 0 while the corners
    // alone take it past the truth, and rho_1 (sigma 0.0005) stays below its truth.
    for (std::size_t c = 0; c < freed.models.size(); ++c) {
        SCOPED_TRACE("camera " + std::to_string(c));
        EXPECT_LT(std::abs(freed.models[c].at(rho_2)), 5.0 * 5e-6);
        EXPECT_LT(unheld.models[c].at(rho_2), 0.5 * kRho2);
        EXPECT_LT(freed.models[c].at(rho_1), kRho1);
    }
    EXPECT_GT(unheld.priors, 100.0 * freed.priors);
}

} // namespace
