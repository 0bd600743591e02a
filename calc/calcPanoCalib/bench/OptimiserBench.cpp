// The block optimiser against a plain dense Levenberg-Marquardt of the same problem (the full
// Jacobian, LDLT of J^T J + lda I, the same damping schedule and stopping rules) on a rendered
// 4-camera rig with 60 board poses and every camera parameter but rho free.
//
// Run one solver per process, so that the peak resident size is its own:
//   calcPanoCalibOptimiserBench block | dense

#include "BenchUsage.h"
#include "DenseReference.h"

#include "../tests/optimiser/RigBundle.h"

#include "model/optimiser.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>

namespace {

using namespace panocalib;
using namespace panotest;
using benchref::DenseSolver;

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

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "block | dense\n  The block optimiser (block) or a dense Levenberg-Marquardt of the same problem."))
        return 0;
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
