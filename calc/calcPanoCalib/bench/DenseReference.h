/*
 * Fits all cameras and board poses together by stacking the x and y errors of the projected points
 * into one vector and solving for all unknowns at once. run() linearises at the current parameters
 * with jacobian(), then tries damped steps on copies of the solver until one lowers the squared
 * error. The code depends on one shared order: jacobian() and residuals() walk sets, poses and
 * cameras alike, and apply() reads the step in the column order that jacobian() wrote.
 */
#pragma once

// The dense reference of the benchmarks: a plain Levenberg-Marquardt on the full Jacobian (LDLT
// of J^T J + lda I, the block optimiser's damping schedule and stopping rules), without
// constraints.

#include "model/calibration_set.h"
#include "model/camera_parameters.h"
#include "model/optimiser_layout.h"
#include "model/projection.h"

#include <Eigen/Dense>

#include <cmath>

namespace benchref {

using namespace panocalib;
using Eigen::MatrixXd;
using Eigen::VectorXd;

// Dense Levenberg-Marquardt over stacked unknowns: the camera columns of the layout, then the
// layout's pose columns for every pose. run() stops after max_steps accepted steps at the latest.
class DenseSolver
{
public:
    DenseSolver(RigParameters params, std::vector<CalibrationSet> sets, const OptimiserLayout &layout)
        : params_(std::move(params)), sets_(std::move(sets)), layout_(layout)
    {
        // apply() recomputes L from LAMBDA for each camera, even one whose LAMBDA is not
        // optimised. Without this start value the first step would overwrite L with a result of
        // whatever LAMBDA held.
        for (CameraParameters &m : params_)
            m[LAMBDA] = linearity_to_lambda(m[L]);
    }

    // Returns the number of accepted steps. cost is written only when a step is accepted, so it
    // keeps the caller's value if none is.
    int run(double abs_tolerance, double rel_tolerance, double &cost, int max_steps = 1 << 30)
    {
        double lda = 0.01;
        int iterations = 0;
        for (;;) {
            MatrixXd J;
            VectorXd r;
            jacobian(J, r);
            const double err = r.squaredNorm();
            const MatrixXd JtJ = J.transpose() * J;
            const VectorXd Jtr = J.transpose() * r;
            for (;;) {
                // Only the damping changes after a rejection, so the products of J are formed once
                // per accepted step and reused here.
                const MatrixXd damped = JtJ + lda * MatrixXd::Identity(JtJ.rows(), JtJ.cols());
                const VectorXd step = damped.ldlt().solve(Jtr);
                // The step is tried on a full copy, so a rejected one needs no undoing.
                DenseSolver trial = *this;
                trial.apply(step);
                const double new_err = trial.residuals().squaredNorm();
                // A NaN error fails this comparison and is treated as a rejected step, which
                // raises the damping.
                if (err > new_err) {
                    const double d = new_err - err;
                    *this = std::move(trial);
                    lda *= 0.1;
                    ++iterations;
                    cost = new_err;
                    // d is negative here, hence the absolute values: from 100 to 99.99 the change
                    // is 0.01 and the relative change 0.0001. The step limit is tested after
                    // acceptance, so one step can be taken even with max_steps at 0.
                    if (abs_tolerance > std::abs(d) || rel_tolerance > std::abs(d / err) || iterations >= max_steps)
                        return iterations;
                    break;
                }
                // Starting from 0.01 and growing by 1.5, the damping needs about 70 rejections in
                // a row to end the run here.
                if (lda > 1e10)
                    return iterations;
                lda *= 1.5;
            }
        }
    }

    double cost() { return residuals().squaredNorm(); }

private:
    Eigen::Index pose_count() const
    {
        Eigen::Index n = 0;
        for (const CalibrationSet &s : sets_)
            n += static_cast<Eigen::Index>(s.poses.size());
        return n;
    }

    Eigen::Index row_count() const
    {
        Eigen::Index n = 0;
        // Two rows per board point, for each pose and camera of the set: 50 points, 10 poses and 4
        // cameras give 4000. Each image must therefore hold all the board points.
        for (const CalibrationSet &s : sets_)
            n += 2 * s.board_points.rows() * static_cast<Eigen::Index>(s.poses.size() * s.camera_indices.size());
        return n;
    }

    void jacobian(MatrixXd &J, VectorXd &r)
    {
        const Eigen::Index n_a = layout_.camera_param_count;
        const Eigen::Index n_b = layout_.pose_param_count;
        // Starts at zero because an image fills only the columns of its own camera and pose.
        J = MatrixXd::Zero(row_count(), n_a + n_b * pose_count());
        r.resize(J.rows());
        // pose counts on across the sets and does not restart with each one.
        Eigen::Index row = 0, pose = 0;
        for (const CalibrationSet &set : sets_)
            for (std::size_t j = 0; j < set.poses.size(); ++j, ++pose)
                for (std::size_t q = 0; q < set.camera_indices.size(); ++q) {
                    const std::uint64_t c = set.camera_indices[q];
                    VectorXd X, Y;
                    DerivativeColumns dX, dY;
                    project_points(X, Y, dX, dY, set.board_points, params_[c], set.poses[j].rod, set.poses[j].trans,
                                   true, layout_.derivative_sets[c]);
                    const Eigen::Index n = X.size();
                    // Measured minus projected, while J holds the derivatives of the projection;
                    // this is why apply() adds the step.
                    r.segment(row, n) = set.image_points[j][q].col(0) - X;
                    r.segment(row + n, n) = set.image_points[j][q].col(1) - Y;
                    for (const auto &[p, k] : layout_.camera_index_maps[c]) {
                        J.col(k).segment(row, n) = dX.get(p);
                        J.col(k).segment(row + n, n) = dY.get(p);
                    }
                    for (const auto &[p, k] : layout_.pose_index_map) {
                        // With 20 camera columns and 6 per pose, entry 3 of pose 2 lands in column
                        // 20 + 12 + 3 = 35.
                        J.col(n_a + n_b * pose + k).segment(row, n) = dX.get(p);
                        J.col(n_a + n_b * pose + k).segment(row + n, n) = dY.get(p);
                    }
                    row += 2 * n;
                }
    }

    VectorXd residuals()
    {
        VectorXd r(row_count());
        Eigen::Index row = 0;
        for (const CalibrationSet &set : sets_)
            for (std::size_t j = 0; j < set.poses.size(); ++j)
                for (std::size_t q = 0; q < set.camera_indices.size(); ++q) {
                    VectorXd X, Y;
                    DerivativeColumns dX, dY;
                    project_points(X, Y, dX, dY, set.board_points, params_[set.camera_indices[q]], set.poses[j].rod,
                                   set.poses[j].trans, false, {});
                    r.segment(row, X.size()) = set.image_points[j][q].col(0) - X;
                    r.segment(row + X.size(), X.size()) = set.image_points[j][q].col(1) - Y;
                    row += 2 * X.size();
                }
        return r;
    }

    void apply(const VectorXd &step)
    {
        for (std::size_t c = 0; c < params_.size(); ++c) {
            for (const auto &[p, k] : layout_.camera_index_maps[c])
                params_[c][p] += step(k);
            // Keeps L in step with the changed LAMBDA, from which it is derived.
            params_[c][L] = lambda_to_linearity(params_[c][LAMBDA]);
        }
        Eigen::Index at = layout_.camera_param_count;
        for (CalibrationSet &set : sets_)
            for (ModelPose &pose : set.poses) {
                for (const auto &[p, k] : layout_.pose_index_map) {
                    // Parameters before TRANS_0 belong to the rotation vector, the others to the
                    // translation.
                    if (p < TRANS_0)
                        pose.rod(p - ROD_0) += step(at + k);
                    else
                        pose.trans(p - TRANS_0) += step(at + k);
                }
                at += layout_.pose_param_count;
            }
    }

    RigParameters params_;
    // Holds the poses being optimised as well as the measurements, so each trial copies both.
    std::vector<CalibrationSet> sets_;
    OptimiserLayout layout_;
};

} // namespace benchref
