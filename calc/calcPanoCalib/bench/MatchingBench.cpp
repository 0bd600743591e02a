// The rotation search on 1 to 8 workers (wall time; the speed-up is the one-worker time over
// the others), and the nearest-neighbour point matcher at 5,000 x 5,000 sphere points against
// OpenCV's brute-force matcher (k = 1) on the same points.

#include "RansacScene.h"

#include "detection/quad_correspondence.h"
#include "detection/rotation_ransac.h"

#include <benchmark/benchmark.h>
#include <opencv2/features2d.hpp>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

using namespace panocalib;

void BM_RotationRansacWorkers(benchmark::State &state)
{
    const matchtest::RansacScene &scene = matchtest::four_camera_scene();
    RansacLaunch launch;
    const auto workers = static_cast<unsigned>(state.range(0));
    launch.processor_count = workers + 1; // one processor is left to the caller
    launch.seeds = std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        const RansacResult result = run_rotation_ransac(scene.task(), launch);
        if (result.code != 0)
            state.SkipWithError("the search failed");
        benchmark::DoNotOptimize(result.rotations.data());
    }
    state.counters["workers"] = double(workers);
}
BENCHMARK(BM_RotationRansacWorkers)->DenseRange(1, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Points on the fixture sphere of radius 1000 mm; the second set the first one jittered by up
// to 5 mm and shuffled.
const std::pair<Eigen::MatrixXd, Eigen::MatrixXd> &sphere_point_sets()
{
    static const std::pair<Eigen::MatrixXd, Eigen::MatrixXd> sets = [] {
        const Eigen::Index n = 5000;
        std::mt19937 random(5);
        std::normal_distribution<double> normal;
        std::uniform_real_distribution<double> jitter(-5.0, 5.0);
        Eigen::MatrixXd a(n, 3), b(n, 3);
        for (Eigen::Index i = 0; i < n; ++i) {
            const Eigen::Vector3d d(normal(random), normal(random), normal(random));
            a.row(i) = 1000.0 * d.normalized().transpose();
        }
        std::vector<Eigen::Index> order(static_cast<std::size_t>(n));
        std::iota(order.begin(), order.end(), Eigen::Index(0));
        std::shuffle(order.begin(), order.end(), random);
        for (Eigen::Index i = 0; i < n; ++i)
            b.row(i) = a.row(order[std::size_t(i)]) + Eigen::RowVector3d(jitter(random), jitter(random), jitter(random));
        return std::make_pair(a, b);
    }();
    return sets;
}

void BM_NaiveMatching(benchmark::State &state)
{
    const auto &[a, b] = sphere_point_sets();
    std::size_t matched = 0;
    for (auto _ : state) {
        const PointMatches m = naive_matching(a, b, 20.0);
        matched = m.first.size();
        benchmark::DoNotOptimize(m.first.data());
    }
    state.counters["matched"] = double(matched);
}
BENCHMARK(BM_NaiveMatching)->Unit(benchmark::kMillisecond);

// The same matching with cv::BFMatcher (L2, float descriptors as it requires): nearest
// neighbour of every point of b among a, then the threshold and the order by distance.
void BM_BFMatcherNearest(benchmark::State &state)
{
    const auto &[a, b] = sphere_point_sets();
    cv::Mat train(int(a.rows()), 3, CV_32F), query(int(b.rows()), 3, CV_32F);
    for (int i = 0; i < train.rows; ++i)
        for (int c = 0; c < 3; ++c) {
            train.at<float>(i, c) = float(a(i, c));
            query.at<float>(i, c) = float(b(i, c));
        }
    cv::BFMatcher matcher(cv::NORM_L2);
    std::size_t matched = 0;
    for (auto _ : state) {
        std::vector<std::vector<cv::DMatch>> nearest;
        matcher.knnMatch(query, train, nearest, 1);
        std::vector<cv::DMatch> kept;
        for (const auto &n : nearest)
            if (!n.empty() && n[0].distance < 20.0f)
                kept.push_back(n[0]);
        std::stable_sort(kept.begin(), kept.end(),
                         [](const cv::DMatch &l, const cv::DMatch &r) { return l.distance < r.distance; });
        matched = kept.size();
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["matched"] = double(matched);
}
BENCHMARK(BM_BFMatcherNearest)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
