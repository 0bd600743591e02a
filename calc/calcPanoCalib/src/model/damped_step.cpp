/*
 * Solves one damped normal system and measures how good the result is. opt_with_lda first computes
 * the step, then copies params, sets and masks into the trial arguments, moves the copies by the
 * unscaled step and reprojects the board points with them. The originals stay as they were, so a
 * caller can drop the trial and try again with another lda. U and V are the exception, being
 * damped in place.
 */
#include "model/damped_step.h"

#include "model/projection.h"

#include <Eigen/LU>
#include <Eigen/SVD>

#include <algorithm>
#include <cmath>
#include <limits>

namespace panocalib {

namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

// Camera step in scaled columns and the pose steps (column j for pose j, scaled columns).
struct SchurStep {
    VectorXd del_a;
    MatrixXd del_b;
};

// Eliminates the poses first: each V_j is inverted alone, leaving a system S del_a = e only as
// large as the camera parameters. With del_a known, each pose step follows from its own block.
SchurStep solve_damped_system(double lda, MatrixXd &U, int n_a, std::vector<MatrixXd> &V, int n_b,
                              const std::vector<MatrixXd> &W, const VectorXd &eps_a, const std::vector<VectorXd> &eps_b)
{
    // The assembly scales these diagonals to at most 1, so lda is measured against a column's own
    // size.
    U.diagonal().array() += lda;
    for (MatrixXd &Vj : V)
        Vj.diagonal().array() += lda;

    const std::size_t poses = std::min({V.size(), W.size(), eps_b.size()});
    std::vector<MatrixXd> iV(poses), Y(poses);
    MatrixXd S = U;
    VectorXd e = eps_a;
    for (std::size_t j = 0; j < poses; ++j) {
        iV[j] = V[j].partialPivLu().inverse();
        Y[j] = W[j] * iV[j];
        S -= Y[j] * W[j].transpose();
        e -= Y[j] * eps_b[j];
    }

    SchurStep step;
    // Without camera parameters this step is empty and the poses are still solved. A system with
    // NaN or infinity skips the SVD and gives a NaN step; a singular S still gets a least-squares
    // solution of smallest norm.
    if (n_a == 0 || S.size() == 0)
        step.del_a = VectorXd::Zero(e.size());
    else if (!S.allFinite() || !e.allFinite())
        step.del_a = VectorXd::Constant(e.size(), std::numeric_limits<double>::quiet_NaN());
    else
        step.del_a = Eigen::BDCSVD<MatrixXd>(S, Eigen::ComputeThinU | Eigen::ComputeThinV).solve(e);

    // The back-substitution takes the camera step in the scaled columns of W_j and eps_b_j.
    step.del_b = MatrixXd::Zero(n_b, static_cast<Eigen::Index>(poses));
    for (std::size_t j = 0; j < poses; ++j)
        step.del_b.col(static_cast<Eigen::Index>(j)) = iV[j] * (eps_b[j] - W[j].transpose() * step.del_a);
    return step;
}

void apply_camera_step(RigParameters &trial_params, const VectorXd &del_a,
                       const std::vector<CameraIndexMap> &camera_index_maps)
{
    for (std::size_t n = 0; n < camera_index_maps.size() && n < trial_params.size(); ++n)
        for (const auto &[p, k] : camera_index_maps[n])
            trial_params[n][p] += del_a(k);
    // L is rebuilt from LAMBDA in every model, optimised or not, so params must already hold a
    // LAMBDA that matches L; a missing one would be inserted as 0.0 and set L to 0.
    for (CameraParameters &model : trial_params)
        model[L] = lambda_to_linearity(model[LAMBDA]);
}

// Component of a pose parameter in a pose step; 0 for one that is not optimised.
double pose_component(const VectorXd &step, const PoseIndexMap &pose_index_map, int parameter)
{
    const auto it = pose_index_map.find(parameter);
    return it == pose_index_map.end() ? 0.0 : step(it->second);
}

void apply_pose_steps(std::vector<CalibrationSet> &trial_sets, const MatrixXd &del_b,
                      const PoseIndexMap &pose_index_map, const VectorXd &B_max)
{
    // Columns of del_b are matched to poses by counting through the sets in order, the order in
    // which the assembly appended its blocks.
    Eigen::Index j = 0;
    for (CalibrationSet &set : trial_sets)
        for (ModelPose &pose : set.poses) {
            if (j >= del_b.cols())
                return;
            const VectorXd step = del_b.col(j++).cwiseQuotient(B_max);
            for (int i = 0; i < 3; ++i) {
                pose.rod(i) += pose_component(step, pose_index_map, ROD_0 + i);
                pose.trans(i) += pose_component(step, pose_index_map, TRANS_0 + i);
            }
        }
}

// Sum of squared pixel residuals of the trial; recomputes the masks when update is set (the
// residuals themselves are formed with the masks as they were).
double evaluate_trial(std::vector<CalibrationSet> &trial_sets, RigParameters &trial_params, RejectMasks &trial_masks,
                      bool update, double sigma_guess, double reject_threshold)
{
    // The guess counts as at least 1: 0.5 gives a bound of 1, and 2 gives 4.
    const double bound = std::pow(std::max(1.0, sigma_guess), 2);
    double sse = 0.0;
    for (std::size_t s = 0; s < trial_sets.size(); ++s) {
        const CalibrationSet &set = trial_sets[s];
        const std::vector<bool> overwritten = overwritten_positions(set.camera_indices);
        const std::size_t poses = std::min({set.poses.size(), set.image_points.size(), trial_masks[s].size()});
        for (std::size_t j = 0; j < poses; ++j)
            for (std::size_t p = 0; p < set.camera_indices.size(); ++p) {
                VectorXd X, Y;
                DerivativeColumns dX, dY;
                project_points(X, Y, dX, dY, set.board_points, trial_params[set.camera_indices[p]],
                               set.poses[j].rod, set.poses[j].trans, false, {});
                VectorXd &m = trial_masks[s][j][p];
                const VectorXd ex = set.image_points[j][p].col(0) - X, ey = set.image_points[j][p].col(1) - Y;
                // A camera position marked overwritten adds no error, as in the assembly, yet its
                // mask is still updated below.
                if (!overwritten[p])
                    sse += masked(m, ex).squaredNorm() + masked(m, ey).squaredNorm();
                if (update) {
                    // r2 is taken without the mask. With a threshold of 16 and a bound of 4, a
                    // point is kept below a squared distance of 64. A point already at 0 stays at
                    // 0.
                    const VectorXd r2 = ex.array().square() + ey.array().square();
                    for (Eigen::Index i = 0; i < m.size(); ++i)
                        m(i) = reject_threshold > r2(i) * m(i) / bound ? m(i) : 0.0;
                }
            }
    }
    return sse;
}

} // namespace

bool reject_masks_update_due(int iteration, bool update_reject_masks)
{
    // True for iterations 4, 9, 14 and so on, if updates are wanted.
    return update_reject_masks && (iteration + 1) % 5 == 0;
}

void opt_with_lda(double &new_err_a, double &new_sse, std::vector<CalibrationSet> &trial_sets,
                  RigParameters &trial_params, RejectMasks &trial_masks, double lda, const RigParameters &params,
                  MatrixXd &U, int n_a, std::vector<MatrixXd> &V, int n_b, const std::vector<MatrixXd> &W,
                  const VectorXd &eps_a, const std::vector<VectorXd> &eps_b,
                  const std::vector<CameraIndexMap> &camera_index_maps, const PoseIndexMap &pose_index_map,
                  const VectorXd &A_max, const VectorXd &B_max,
                  std::uint64_t /*camera_count: a camera's residuals are its own rows*/,
                  const std::vector<CalibrationSet> &sets, const RejectMasks &masks, int iteration,
                  bool update_reject_masks, double sigma_guess, double reject_threshold)
{
    const SchurStep step = solve_damped_system(lda, U, n_a, V, n_b, W, eps_a, eps_b);

    // Starting from params again keeps a retry from building on the last trial's step.
    trial_params = params;
    apply_camera_step(trial_params, step.del_a.cwiseQuotient(A_max), camera_index_maps);
    trial_sets = sets;
    apply_pose_steps(trial_sets, step.del_b, pose_index_map, B_max);
    trial_masks = masks;

    new_sse = evaluate_trial(trial_sets, trial_params, trial_masks, reject_masks_update_due(iteration, update_reject_masks),
                             sigma_guess, reject_threshold);
    // Comparable with err of the assembly, which sums the squares of residuals divided by sigma;
    // constraints are in neither.
    new_err_a = new_sse / (sigma_guess * sigma_guess);
}

} // namespace panocalib
