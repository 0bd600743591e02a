// The optimiser on rendered rigs: seeds perturbed from the truth return to it within the noise.

#include "RigBundle.h"

#include "model/optimiser.h"
#include "model/rotations.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace panotest {
namespace {

using namespace panocalib;

constexpr double degree = M_PI / 180.0;

// How far a fit of 0.2 px noise lies from the truth on these rigs (the fit started at the
// truth itself lands as far off: this is the noise, not the optimiser).
struct Bounds {
    // Compared with the ratio of two focal lengths minus 1, so the default 1.5e-3 allows 0.45 px
    // on a focal length of 300 px.
    double focal = 1.5e-3; // relative
    double axis = 0.25 * degree;
    double centre = 1.5;   // mm
    double lambda = 3e-3;
};

// How close two fits of the same data must agree.
const Bounds same_minimum{1e-6, 1e-4 * degree, 1e-3, 1e-6};

// Relies on the three components being consecutive enumerators: C_0, H_0 and V_0 are valid
// starting points, and reordering parameter_name would silently mix vectors.
Eigen::Vector3d vector_of(const CameraParameters &m, parameter_name first)
{
    return {m.at(first), m.at(static_cast<parameter_name>(first + 1)), m.at(static_cast<parameter_name>(first + 2))};
}

double focal_of(const CameraParameters &m, parameter_name first)
{
    // H and V hold the focal length across the pointing axis A plus an image-centre part along it.
    // Removing the part along A leaves the focal length: 300 u + 400 A, with u a unit vector
    // perpendicular to A, gives 300.
    const Eigen::Vector3d A = angles_to_unit_vector(m.at(A_th), m.at(A_ph)), v = vector_of(m, first);
    return (v - A.dot(v) * A).norm();
}

// theta must be A_th or O_th, since the enumerator after it is read as the matching phi. The atan2
// form stays accurate for tiny angles, where the cosine barely differs from 1: at 1e-4 degree the
// difference is about 1.5e-12.
double axis_angle(const CameraParameters &a, const CameraParameters &b, parameter_name theta)
{
    const parameter_name phi = static_cast<parameter_name>(theta + 1);
    const Eigen::Vector3d u = angles_to_unit_vector(a.at(theta), a.at(phi));
    const Eigen::Vector3d v = angles_to_unit_vector(b.at(theta), b.at(phi));
    return std::atan2(u.cross(v).norm(), u.dot(v));
}

// Every camera of fitted within bounds (scaled) of truth.
void expect_models_near(const RigParameters &fitted, const RigParameters &truth, const Bounds &b, double scale = 1.0)
{
    // A size mismatch leaves only this helper, before the loop can index past the shorter rig; the
    // calling test carries on.
    ASSERT_EQ(fitted.size(), truth.size());
    for (std::size_t c = 0; c < truth.size(); ++c) {
        SCOPED_TRACE("camera " + std::to_string(c));
        EXPECT_NEAR(focal_of(fitted[c], H_0) / focal_of(truth[c], H_0), 1.0, scale * b.focal);
        EXPECT_NEAR(focal_of(fitted[c], V_0) / focal_of(truth[c], V_0), 1.0, scale * b.focal);
        EXPECT_LT(axis_angle(fitted[c], truth[c], A_th), scale * b.axis);
        EXPECT_LT(axis_angle(fitted[c], truth[c], O_th), scale * b.axis);
        EXPECT_LT((vector_of(fitted[c], C_0) - vector_of(truth[c], C_0)).norm(), scale * b.centre);
        // The expected value is derived from the truth's L, so the truth need not carry a LAMBDA
        // of its own.
        EXPECT_NEAR(fitted[c].at(LAMBDA), linearity_to_lambda(truth[c].at(L)), scale * b.lambda);
        // A fitted camera stores its lens twice, as L and as LAMBDA, and both must describe the
        // same lens. The tolerance is rounding only and is not scaled.
        EXPECT_NEAR(fitted[c].at(LAMBDA), linearity_to_lambda(fitted[c].at(L)), 1e-15);
    }
}

void expect_poses_near(const std::vector<CalibrationSet> &fitted, const std::vector<CalibrationSet> &truth,
                       double translation, double angle)
{
    ASSERT_EQ(fitted.size(), truth.size());
    for (std::size_t s = 0; s < truth.size(); ++s)
        for (std::size_t j = 0; j < truth[s].poses.size(); ++j) {
            const ModelPose &a = fitted[s].poses[j], &b = truth[s].poses[j];
            EXPECT_LT((a.trans - b.trans).norm(), translation) << "set " << s << " pose " << j;
            // The length of the rotation vector of the relative rotation is the angle between the
            // two poses. Subtracting the rotation vectors themselves would fail near half a turn,
            // where r and -r describe almost the same rotation.
            EXPECT_LT(rot_to_rodri(rodri_to_rot(a.rod).transpose() * rodri_to_rot(b.rod)).norm(), angle)
                << "set " << s << " pose " << j;
        }
}

// Every fit here shares these tolerances; only the mask update differs between them.
OptimiserSettings model_calibration_settings(bool reject)
{
    OptimiserSettings settings;
    settings.update_reject_masks = reject;
    settings.abs_tolerance = 1e-4;
    settings.rel_tolerance = 1e-16;
    settings.max_iterations = 1e10;
    return settings;
}

struct FitResult {
    RigParameters models;
    std::vector<CalibrationSet> sets;
    RejectMasks masks;
    double sigma = 0.0;
    // Overwritten at each observer call, so the value of the last reported trial remains.
    double last_err = 0.0;
    QaMeasures qa;
};

// The sets come by value because the optimiser refines the poses in place: the caller's sets stay
// as they were, and the local copy is read back after the run.
FitResult fit(const RigBundle &bundle, const RigParameters &seeds, std::vector<CalibrationSet> sets,
              const OptimiserSettings &settings)
{
    const auto camera_to_opt = rig_parameters_to_fit(seeds.size());
    const auto pose_to_opt = all_pose_parameters();
    const std::vector<Constraint> constraints;
    const std::vector<PoseConstraint> pose_constraints;
    (void)bundle;
    // Both constraint lists are empty, so the image points alone determine the fit.
    LeastSquaresOptimiser optimiser(seeds, sets, camera_to_opt, pose_to_opt, constraints, pose_constraints, settings);
    FitResult result;
    // Must be installed before run(). It captures result by reference, which works because the
    // observer is not called after this function returns.
    optimiser.set_trial_observer([&](const TrialRecord &trial) { result.last_err = trial.err; });
    std::ostringstream out;
    // ASSERT macros need a void function, so a refused input is recorded as a failure and the run
    // still goes ahead.
    EXPECT_TRUE(optimiser.input_usable(out)) << out.str();
    optimiser.run(out);
    // Setting the variable is enough, even to an empty value.
    if (std::getenv("PANO_OPT_TRACE"))
        std::cout << out.str();
    result.models = optimiser.parameters();
    result.sets = sets;
    result.masks = optimiser.reject_masks();
    result.sigma = optimiser.sigma_guess();
    optimiser.write_statistics(result.qa);
    return result;
}

struct RoundTripCase {
    const char *preset;
    int poses_per_camera;
    int poses_per_pair;
    // Starting L given to every camera of the rig, deliberately away from the truth.
    double linearity_seed;
};

class BundleRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(BundleRoundTrip, RecoversTheRenderedRigAndItsBoards)
{
    const RoundTripCase &c = GetParam();
    BundleOptions options;
    options.preset = c.preset;
    options.poses_per_camera = c.poses_per_camera;
    options.poses_per_pair = c.poses_per_pair;
    const RigBundle bundle = make_rig_bundle(options);
    std::size_t pose_count = 0;
    for (const CalibrationSet &set : bundle.sets)
        pose_count += set.poses.size();
    ASSERT_GE(pose_count, 20u);
    ASSERT_LE(pose_count, 40u);

    const RigParameters seeds =
        perturbed_models(bundle.truth, 7, std::vector<double>(bundle.truth.size(), c.linearity_seed));
    // Two fits of the same data, one from perturbed seeds and one from the truth. Their agreement
    // shows that the start does not matter; the looser comparison with the truth then has only the
    // noise to absorb.
    const FitResult result = fit(bundle, seeds, perturbed_poses(bundle.sets, 8), model_calibration_settings(false));
    const FitResult from_truth = fit(bundle, bundle.truth, bundle.sets, model_calibration_settings(false));

    expect_models_near(result.models, from_truth.models, same_minimum);
    expect_models_near(result.models, bundle.truth, Bounds());
    expect_poses_near(result.sets, from_truth.sets, 1e-3, 1e-4 * degree);
    expect_poses_near(result.sets, bundle.sets, 3.0, 0.6 * degree);
    EXPECT_NEAR(result.sigma, 0.2, 0.02);
    const double residuals = 2.0 * bundle.observation_count;
    // Each observation gives an x and a y residual, and each squared residual over sigma squared
    // averages about 1. For 1000 observations the error should therefore be 2000, give or take
    // 100.
    EXPECT_NEAR(result.last_err, residuals, 0.05 * residuals);
    EXPECT_EQ(result.qa.matched_points, bundle.observation_count);
    EXPECT_EQ(result.qa.accepted_boards, static_cast<int>(pose_count));
    EXPECT_LT(result.qa.mean_reprojection_error, 0.4);
}

// L moves through LAMBDA: from -0.6 to -0.5 (fisheye3) and from 0.9 to 1 (pinhole2).
INSTANTIATE_TEST_SUITE_P(Presets, BundleRoundTrip,
                         ::testing::Values(RoundTripCase{"pinhole2", 5, 30, 0.9}, RoundTripCase{"fisheye3", 2, 11, -0.6},
                                           RoundTripCase{"fisheye4", 2, 8, 0.05}),
                         [](const ::testing::TestParamInfo<RoundTripCase> &info) { return std::string(info.param.preset); });

TEST(BundleOutliers, MovedPointsAreRejectedAndTheFitMatchesTheCleanOne)
{
    BundleOptions options;
    options.preset = "fisheye4";
    options.poses_per_camera = 2;
    options.poses_per_pair = 8;
    options.outlier_share = 0.02;
    const RigBundle bundle = make_rig_bundle(options);
    // Only the outlier share changes between the two bundles, so the same camera seeds serve both
    // fits.
    options.outlier_share = 0.0;
    const RigBundle clean = make_rig_bundle(options);

    const RigParameters seeds = perturbed_models(bundle.truth, 7);
    const FitResult result = fit(bundle, seeds, perturbed_poses(bundle.sets, 8), model_calibration_settings(true));
    const FitResult reference = fit(clean, seeds, perturbed_poses(clean.sets, 8), model_calibration_settings(false));

    int moved = 0;
    for (std::size_t s = 0; s < bundle.outliers.size(); ++s)
        for (std::size_t j = 0; j < bundle.outliers[s].size(); ++j)
            for (std::size_t p = 0; p < bundle.outliers[s][j].size(); ++p)
                for (std::size_t i = 0; i < bundle.outliers[s][j][p].size(); ++i) {
                    const bool outlier = bundle.outliers[s][j][p][i];
                    moved += outlier ? 1 : 0;
                    // Checked in both directions: a moved point that is kept fails, and so does an
                    // honest point that is dropped. The indices are set, pose, camera position
                    // within the set, and point.
                    EXPECT_EQ(result.masks[s][j][p](static_cast<Eigen::Index>(i)), outlier ? 0.0 : 1.0)
                        << "set " << s << " pose " << j << " camera position " << p << " point " << i;
                }
    // Without enough moved points the mask checks above would prove little.
    ASSERT_GT(moved, 10);
    EXPECT_EQ(result.qa.matched_points, bundle.observation_count - moved);
    // A tenth of the bounds, for example 0.15 mm for the centres. The fits cannot agree to
    // same_minimum, because the reference also uses the points that were rejected here.
    expect_models_near(result.models, reference.models, Bounds(), 0.1);
    expect_models_near(result.models, bundle.truth, Bounds());
}

} // namespace
} // namespace panotest
