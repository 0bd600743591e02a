// Fixture corner features against OpenCV's corner detector with sub-pixel refinement, on the
// rendered black-and-white fixture at 1.2 and 12 megapixels (time per megapixel, distance to
// the true corners); the quad finder against a FLANN index queried for four neighbours of
// every corner; ray walks over the bucket grid against the plain scan of the whole list.

#include "detection/feature_grid.h"
#include "detection/gradient_features.h"
#include "detection/quad_candidates.h"
#include "detection/quad_finder.h"

#include <rigrender/RigRender.h>

#include <benchmark/benchmark.h>
#include <opencv2/flann.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace {

using namespace panocalib;

struct View {
    cv::Mat grey;
    std::vector<cv::Point2d> corners; // true corners the camera sees
};

// The fixture seen by the equidistant fisheye of the four-camera preset at width x 3/4 width.
const View &view(int width)
{
    static std::map<int, View> views;
    auto it = views.find(width);
    if (it != views.end())
        return it->second;
    rigrender::CameraSpec spec = rigrender::Rig::fisheye4().cameras[0].spec;
    spec.width = width;
    spec.height = width * 3 / 4;
    const rigrender::Rig rig = rigrender::Rig::fromSpecs({spec});
    const rigrender::Scene scene = rigrender::Scene::withFixture(1000.0);
    View v;
    cv::cvtColor(rigrender::renderImage(rig, 0, scene), v.grey, cv::COLOR_BGR2GRAY);
    for (const rigrender::FixtureCornerTruth &c : rigrender::computeTruth(rig, scene).fixtureCorners)
        if (c.views[0])
            v.corners.emplace_back(c.views[0]->position.x, c.views[0]->position.y);
    return views.emplace(width, std::move(v)).first->second;
}

// The share of the found points within 1 px of a true corner and their mean distance to it,
// and the share of the true corners more than 15 px inside the image that have a found point
// within 0.2 px.
void report_accuracy(benchmark::State &state, const View &v, const std::vector<cv::Point2d> &found)
{
    std::vector<cv::Point2f> points(found.begin(), found.end());
    cv::flann::Index index(cv::Mat(points).reshape(1), cv::flann::KDTreeIndexParams(1));
    std::vector<cv::Point2f> truth(v.corners.begin(), v.corners.end());
    cv::flann::Index truth_index(cv::Mat(truth).reshape(1), cv::flann::KDTreeIndexParams(1));
    double sum = 0.0;
    int on_corner = 0;
    for (const cv::Point2f &p : points) {
        std::vector<int> k(1);
        std::vector<float> d(1);
        truth_index.knnSearch(std::vector<float>{p.x, p.y}, k, d, 1, cv::flann::SearchParams(64));
        if (std::sqrt(d[0]) < 1.0) {
            sum += std::sqrt(d[0]);
            ++on_corner;
        }
    }
    int inside = 0, recalled = 0;
    for (const cv::Point2f &t : truth) {
        if (t.x < 15 || t.y < 15 || t.x > v.grey.cols - 16 || t.y > v.grey.rows - 16)
            continue;
        ++inside;
        std::vector<int> k(1);
        std::vector<float> d(1);
        index.knnSearch(std::vector<float>{t.x, t.y}, k, d, 1, cv::flann::SearchParams(64));
        recalled += std::sqrt(d[0]) < 0.2 ? 1 : 0;
    }
    const double megapixels = v.grey.total() / 1e6;
    state.counters["features"] = double(found.size());
    state.counters["ms_per_MP"] = benchmark::Counter(megapixels * 1e-3, benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
    state.counters["on_corner"] = found.empty() ? 0.0 : double(on_corner) / found.size();
    state.counters["mean_err_px"] = on_corner ? sum / on_corner : 0.0;
    state.counters["recall_0.2px"] = inside ? double(recalled) / inside : 0.0;
}

void BM_FixtureFeatures(benchmark::State &state)
{
    const View &v = view(int(state.range(0)));
    CornerSearchState search;
    GradientScratch scratch;
    std::vector<FixtureFeature> features;
    for (auto _ : state) {
        std::vector<cv::Point2d> candidates;
        find_quad_candidates(v.grey, search, candidates);
        features = quad_gradient_features(v.grey, scratch, candidates.begin(), candidates.end());
        benchmark::DoNotOptimize(features.data());
    }
    std::vector<cv::Point2d> found;
    for (const FixtureFeature &f : features)
        found.emplace_back(f.x, f.y);
    report_accuracy(state, v, found);
}

void BM_GoodFeaturesSubPix(benchmark::State &state)
{
    const View &v = view(int(state.range(0)));
    std::vector<cv::Point2f> corners;
    for (auto _ : state) {
        cv::goodFeaturesToTrack(v.grey, corners, 0, 0.05, 5.0);
        cv::cornerSubPix(v.grey, corners, cv::Size(3, 3), cv::Size(-1, -1),
                         cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 30, 0.01));
        benchmark::DoNotOptimize(corners.data());
    }
    report_accuracy(state, v, std::vector<cv::Point2d>(corners.begin(), corners.end()));
}

// n corners of a turned grid of 20 px cells, positions and directions a little off.
std::vector<FixtureFeature> grid_features(int n)
{
    const int side = int(std::ceil(std::sqrt(double(n))));
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0.0, 0.3);
    const double turn = 0.1, c = std::cos(turn), s = std::sin(turn);
    std::vector<FixtureFeature> features;
    for (int j = 0; j < side && int(features.size()) < n; ++j)
        for (int i = 0; i < side && int(features.size()) < n; ++i) {
            const double a = turn + 0.02 * noise(rng);
            features.push_back({20.0 * (c * i - s * j) + noise(rng), 20.0 * (s * i + c * j) + noise(rng),
                                cv::Vec2d(std::cos(a), std::sin(a)), cv::Vec2d(-std::sin(a), std::cos(a))});
        }
    std::shuffle(features.begin(), features.end(), rng); // detection order is not grid order
    return features;
}

void BM_FindFixtureQuads(benchmark::State &state)
{
    const std::vector<FixtureFeature> features = grid_features(int(state.range(0)));
    std::size_t quads = 0;
    for (auto _ : state)
        quads = find_fixture_quads(features).size();
    state.counters["quads"] = double(quads);
}

void BM_FlannFourNeighbours(benchmark::State &state)
{
    const std::vector<FixtureFeature> features = grid_features(int(state.range(0)));
    cv::Mat points(int(features.size()), 2, CV_32F);
    for (int k = 0; k < points.rows; ++k) {
        points.at<float>(k, 0) = float(features[k].x);
        points.at<float>(k, 1) = float(features[k].y);
    }
    for (auto _ : state) {
        cv::flann::Index index(points, cv::flann::KDTreeIndexParams(4));
        cv::Mat indices, distances;
        index.knnSearch(points, indices, distances, 5, cv::flann::SearchParams(32)); // itself and four
        benchmark::DoNotOptimize(indices.data);
    }
}

// One walk from every corner along its first line.
template <bool UseGrid>
void BM_RayWalks(benchmark::State &state)
{
    const std::vector<FixtureFeature> features = grid_features(int(state.range(0)));
    const FeatureGrid grid(features);
    for (auto _ : state)
        for (std::size_t k = 0; k < features.size(); ++k) {
            const cv::Point2d origin(features[k].x, features[k].y);
            const std::unordered_set<std::int32_t> excluded{std::int32_t(k)};
            const RayStep step = UseGrid ? grid.next_along_ray(origin, features[k].dir_a, excluded)
                                         : next_point_along_ray(origin, features[k].dir_a, features, excluded);
            benchmark::DoNotOptimize(step);
        }
}

} // namespace

BENCHMARK(BM_FixtureFeatures)->Arg(1280)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoodFeaturesSubPix)->Arg(1280)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindFixtureQuads)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlannFourNeighbours)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RayWalks, false)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RayWalks, true)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
