// The block optimiser against a plain dense Levenberg-Marquardt of the same problem (the full
// Jacobian, LDLT of J^T J + lda I, the same damping schedule and stopping rules) on a rendered
// 4-camera rig with 60 board poses and every camera parameter but rho free.
//
// Run one solver per process, so that the peak resident size is its own:
//   calcPanoCalibOptimiserBench block | dense

#include "../tests/optimiser/RigBundle.h"

#include "model/optimiser.h"
#include "model/optimiser_layout.h"
#include "model/projection.h"

#include <Eigen/Dense>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>

namespace {

using namespace panocalib;
using namespace panotest;
using Eigen::MatrixXd;
using Eigen::VectorXd;

std::vector<std::vector<parameter_name>> free_parameters(std::size_t cameras)
{
    std::vector<std::vector<parameter_name>> lists(cameras, {C_0, C_1, C_2, A_th, A_ph, H_0, H_1, H_2, V_0, V_1, V_2,
                                                             O_th, O_ph, L});
    lists[0] = {H_0, H_2, V_0, V_1, V_2, O_th, O_ph, L}; // the gauge: camera 0's axis, centre and roll
    return lists;
}

long peak_kib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Dense LM over stacked unknowns: camera columns of the layout, then six per pose.
class DenseSolver
{
public:
    DenseSolver(RigParameters params, std::vector<CalibrationSet> sets, const OptimiserLayout &layout)
        : params_(std::move(params)), sets_(std::move(sets)), layout_(layout)
    {
        for (CameraParameters &m : params_)
            m[LAMBDA] = linearity_to_lambda(m[L]);
    }

    int run(double abs_tolerance, double rel_tolerance, double &cost)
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
                const MatrixXd damped = JtJ + lda * MatrixXd::Identity(JtJ.rows(), JtJ.cols());
                const VectorXd step = damped.ldlt().solve(Jtr);
                DenseSolver trial = *this;
                trial.apply(step);
                const double new_err = trial.residuals().squaredNorm();
                if (err > new_err) {
                    const double d = new_err - err;
                    *this = std::move(trial);
                    lda *= 0.1;
                    ++iterations;
                    cost = new_err;
                    if (abs_tolerance > std::abs(d) || rel_tolerance > std::abs(d / err))
                        return iterations;
                    break;
                }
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
        for (const CalibrationSet &s : sets_)
            n += 2 * s.board_points.rows() * static_cast<Eigen::Index>(s.poses.size() * s.camera_indices.size());
        return n;
    }

    void jacobian(MatrixXd &J, VectorXd &r)
    {
        const Eigen::Index n_a = layout_.camera_param_count;
        J = MatrixXd::Zero(row_count(), n_a + 6 * pose_count());
        r.resize(J.rows());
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
                    r.segment(row, n) = set.image_points[j][q].col(0) - X;
                    r.segment(row + n, n) = set.image_points[j][q].col(1) - Y;
                    for (const auto &[p, k] : layout_.camera_index_maps[c]) {
                        J.col(k).segment(row, n) = dX.get(p);
                        J.col(k).segment(row + n, n) = dY.get(p);
                    }
                    for (int i = 0; i < 6; ++i) {
                        J.col(n_a + 6 * pose + i).segment(row, n) = dX.get(ROD_0 + i);
                        J.col(n_a + 6 * pose + i).segment(row + n, n) = dY.get(ROD_0 + i);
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
            params_[c][L] = lambda_to_linearity(params_[c][LAMBDA]);
        }
        Eigen::Index at = layout_.camera_param_count;
        for (CalibrationSet &set : sets_)
            for (ModelPose &pose : set.poses) {
                pose.rod += step.segment<3>(at);
                pose.trans += step.segment<3>(at + 3);
                at += 6;
            }
    }

    RigParameters params_;
    std::vector<CalibrationSet> sets_;
    OptimiserLayout layout_;
};

} // namespace

int main(int argc, char **argv)
{
    const bool dense = argc > 1 && std::strcmp(argv[1], "dense") == 0;
    BundleOptions options;
    options.preset = "fisheye4";
    options.poses_per_camera = 7;
    options.poses_per_pair = 8; // 4 x 7 + 4 x 8 = 60 poses
    const RigBundle bundle = make_rig_bundle(options);
    const RigParameters seeds = perturbed_models(bundle.truth, 7, std::vector<double>(4, 0.05));
    std::vector<CalibrationSet> sets = perturbed_poses(bundle.sets, 8);
    const auto camera_to_opt = free_parameters(seeds.size());
    const std::vector<pose_param_name> pose_to_opt = all_pose_parameters();
    const long before = peak_kib();

    const auto start = std::chrono::steady_clock::now();
    int iterations = 0;
    double cost = 0.0;
    if (dense) {
        DenseSolver solver(seeds, sets, make_optimiser_layout(camera_to_opt, pose_to_opt));
        iterations = solver.run(1e-4 * 0.04, 1e-16, cost); // pixel units: the tolerance at sigma = 0.2
    } else {
        OptimiserSettings settings;
        settings.abs_tolerance = 1e-4;
        settings.rel_tolerance = 1e-16;
        settings.max_iterations = 1e10;
        LeastSquaresOptimiser optimiser(seeds, sets, camera_to_opt, pose_to_opt, {}, {}, settings);
        optimiser.set_trial_observer([&](const TrialRecord &) {});
        optimiser.run(std::cout);
        iterations = optimiser.accepted_steps();
        cost = DenseSolver(optimiser.parameters(), sets, make_optimiser_layout(camera_to_opt, pose_to_opt)).cost();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << (dense ? "dense" : "block") << ": iterations " << iterations << ", " << 1e3 * seconds / iterations
              << " ms per iteration, final cost " << cost << " px^2, peak memory " << peak_kib() / 1024 << " MiB (set-up "
              << before / 1024 << " MiB)" << std::endl;
    return 0;
}
