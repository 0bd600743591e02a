// project_points against OpenCV: position only on 10^6 points (pinhole against
// cv::projectPoints, equidistant against cv::fisheye::projectPoints), and with 20 requested
// derivative keys against cv::projectPoints with its Jacobian.

#include "model/projection.h"
#include "model/rotations.h"

#include <benchmark/benchmark.h>
#include <opencv2/calib3d.hpp>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace panocalib;

// Both sides use these intrinsics, through bench_camera and through kK, so a change here keeps the
// two cameras alike.
constexpr double kFx = 610.0, kFy = 600.0, kCx = 400.0, kCy = 300.0;

// A camera at the origin looking along +z, the model and OpenCV's form of it.
CameraParameters bench_camera(double linearity)
{
    // H and V hold the first two rows of kK, (610, 0, 400) and (0, 600, 300). rho_1 and rho_2
    // repeat the first two distortion coefficients given to OpenCV and have to change together
    // with them.
    return {{C_0, 0.0},   {C_1, 0.0},  {C_2, 0.0},  {A_th, 0.0},   {A_ph, 0.0},   {H_0, kFx},
            {H_1, 0.0},   {H_2, kCx},  {V_0, 0.0},  {V_1, kFy},    {V_2, kCy},    {O_th, 0.0},
            {O_ph, 0.0},  {rho_0, 0.0}, {rho_1, -0.05}, {rho_2, 0.01}, {L, linearity}};
}

struct Points {
    // The same points in the layout each library takes, so neither side pays for a conversion
    // inside the timed loop.
    Eigen::MatrixXd eigen;
    std::vector<cv::Point3d> opencv;
    explicit Points(int n) : eigen(n, 3)
    {
        std::mt19937 rng(5);
        // Angles from +z stay below 1 rad, so z is at least 500 * cos(1), about 270, and the
        // pinhole division never comes near zero.
        std::uniform_real_distribution<double> angle(0.0, 1.0), azimuth(-M_PI, M_PI), distance(500, 1500);
        for (int i = 0; i < n; ++i) {
            const double a = angle(rng), b = azimuth(rng), d = distance(rng);
            eigen.row(i) << d * std::sin(a) * std::cos(b), d * std::sin(a) * std::sin(b), d * std::cos(a);
            opencv.emplace_back(eigen(i, 0), eigen(i, 1), eigen(i, 2));
        }
    }
};

const Points &points(int n)
{
    // Both sets are built on the first call, which the benchmarks make before their timed loop. A
    // count other than 1000000 yields the 10000-point set.
    static const Points large(1000000), small(10000);
    return n == 1000000 ? large : small;
}

const cv::Matx33d kK(kFx, 0, kCx, 0, kFy, kCy, 0, 0, 1);
const cv::Vec3d kZero(0, 0, 0);

void BM_ProjectPositionOnly(benchmark::State &state, double linearity)
{
    const Points &p = points(1000000);
    CameraParameters camera = bench_camera(linearity);
    Eigen::VectorXd X, Y;
    DerivativeColumns dX, dY;
    for (auto _ : state) {
        // The false flag and the empty key set ask for positions alone.
        project_points(X, Y, dX, dY, p.eigen, camera, Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), false, {});
        benchmark::DoNotOptimize(X.data());
    }
    state.SetItemsProcessed(state.iterations() * p.eigen.rows());
}

void BM_OpenCvPinhole(benchmark::State &state)
{
    const Points &p = points(1000000);
    std::vector<cv::Point2d> image;
    // OpenCV's order is k1, k2, p1, p2, k3; the tangential terms and k3 stay zero.
    const std::vector<double> distortion = {-0.05, 0.01, 0, 0, 0};
    for (auto _ : state) {
        cv::projectPoints(p.opencv, kZero, kZero, kK, distortion, image);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetItemsProcessed(state.iterations() * p.eigen.rows());
}

void BM_OpenCvFisheye(benchmark::State &state)
{
    const Points &p = points(1000000);
    std::vector<cv::Point2d> image;
    // The fisheye model takes exactly four coefficients, k1 to k4.
    const std::vector<double> distortion = {-0.05, 0.01, 0, 0};
    for (auto _ : state) {
        cv::fisheye::projectPoints(p.opencv, image, kZero, kZero, kK, distortion);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetItemsProcessed(state.iterations() * p.eigen.rows());
}

void BM_ProjectTwentyDerivatives(benchmark::State &state)
{
    const Points &p = points(10000);
    CameraParameters camera = bench_camera(1.0);
    std::set<int> requested;
    // Keys 0 to 15 are sixteen, and the four added below make twenty.
    for (int k = 0; k <= 15; ++k)
        requested.insert(k);
    for (int k : {17, 18, 19, 20})
        requested.insert(k);
    Eigen::VectorXd X, Y;
    DerivativeColumns dX, dY;
    // The same numbers as in BM_OpenCvPinholeJacobian; being non-zero, they keep OpenCV off its
    // shortcut for a zero rotation.
    const Eigen::Vector3d r(0.01, 0.02, 0.03);
    for (auto _ : state) {
        project_points(X, Y, dX, dY, p.eigen, camera, r, Eigen::Vector3d::Zero(), true, requested);
        benchmark::DoNotOptimize(dX.get(0).data());
    }
    state.SetItemsProcessed(state.iterations() * p.eigen.rows());
}

void BM_OpenCvPinholeJacobian(benchmark::State &state)
{
    const Points &p = points(10000);
    std::vector<cv::Point2d> image;
    cv::Mat jacobian;
    const std::vector<double> distortion = {-0.05, 0.01, 0, 0, 0};
    const cv::Vec3d r(0.01, 0.02, 0.03);
    for (auto _ : state) {
        // The Jacobian has two rows per point and 10 + 5 columns for five coefficients, here 20000
        // x 15.
        cv::projectPoints(p.opencv, r, kZero, kK, distortion, image, jacobian);
        benchmark::DoNotOptimize(jacobian.data);
    }
    state.SetItemsProcessed(state.iterations() * p.eigen.rows());
}

} // namespace

// The captured number becomes L: 1.0 is compared with cv::projectPoints, 0.0 with
// cv::fisheye::projectPoints.
BENCHMARK_CAPTURE(BM_ProjectPositionOnly, pinhole, 1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvPinhole)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProjectPositionOnly, equidistant, 0.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvFisheye)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectTwentyDerivatives)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvPinholeJacobian)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
