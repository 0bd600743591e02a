// The colour classification of one camera's quads against cv::kmeans with the same number of
// components on the same Lab samples (the pixels deep inside the quads), on the rendered mixed
// fixture at 1280 x 960; and the production solve on the truth matches of the three-camera
// fisheye rig (time per optimiser iteration: the run's time over its accepted steps) against the
// dense reference on the same sets; and the stages of a whole four-camera production run.

#include "DenseReference.h"

#include "../tests/matching/FixtureViews.h"
#include "../tests/production/RigChecks.h"

#include "detection/gradient_features.h"
#include "detection/quad_candidates.h"
#include "detection/quad_colour_classes.h"
#include "detection/quad_finder.h"
#include "detection/quad_geometry.h"
#include "detection/sphere_grid.h"
#include "pipelines/black_white_quad_detector.h"
#include "pipelines/production_solve.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <iostream>
#include <random>
#include <sstream>

namespace {

using namespace panocalib;

struct MixedView {
    cv::Mat bgr;
    std::vector<FixtureFeature> features;
    std::vector<FeatureQuad> quads;
    cv::Mat samples; // N x 3 float Lab samples deep inside the quads
    int components = 0;
};

const MixedView &mixed_view()
{
    static const MixedView view = [] {
        MixedView v;
        rigrender::CameraSpec spec = rigrender::Rig::fisheye4().cameras[0].spec;
        spec.width = 1280;
        spec.height = 960;
        v.bgr = rigrender::renderImage(rigrender::Rig::fromSpecs({spec}),
                                       0, rigrender::Scene::withMixedFixture(1000.0, 3, 0.25, 0.5));
        cv::Mat grey;
        cv::cvtColor(v.bgr, grey, cv::COLOR_BGR2GRAY);
        CornerSearchState state;
        std::vector<cv::Point2d> candidates;
        find_quad_candidates(grey, state, candidates);
        GradientScratch scratch;
        v.features = quad_gradient_features(grey, scratch, candidates.begin(), candidates.end());
        v.quads = find_fixture_quads(v.features);

        ColourScratch colours;
        QuadColourAnalysis analysis;
        classify_quad_colours(analysis, v.bgr, v.quads, v.features, colours);
        v.components = int(analysis.mixture.size());
        std::vector<cv::Vec3f> lab;
        for (const FeatureQuad &q : v.quads) {
            std::array<cv::Point2d, 4> c = quad_corners(q, v.features);
            const cv::Point2d m = (c[0] + c[1] + c[2] + c[3]) * 0.25;
            for (cv::Point2d &p : c)
                p += 0.3 * (m - p);
            const QuadInterior inside(c);
            const cv::Rect box = quad_bounding_box(q, v.features) & cv::Rect(0, 0, v.bgr.cols, v.bgr.rows);
            for (int r = box.y; r < box.y + box.height; ++r)
                for (int x = box.x; x < box.x + box.width; ++x)
                    if (inside.contains(x, r))
                        lab.push_back(colours.blurred.at<cv::Vec3f>(r, x));
        }
        v.samples = cv::Mat(int(lab.size()), 3, CV_32F, lab.data()).clone();
        return v;
    }();
    return view;
}

void BM_ClassifyQuadColours(benchmark::State &state)
{
    const MixedView &v = mixed_view();
    ColourScratch scratch;
    for (auto _ : state) {
        QuadColourAnalysis analysis;
        classify_quad_colours(analysis, v.bgr, v.quads, v.features, scratch);
        benchmark::DoNotOptimize(analysis.mixture.data());
    }
    state.counters["quads"] = double(v.quads.size());
    state.counters["components"] = v.components;
}

void BM_KMeansSameSamples(benchmark::State &state)
{
    const MixedView &v = mixed_view();
    for (auto _ : state) {
        cv::Mat labels, centres;
        cv::kmeans(v.samples, v.components, labels, cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 10, 0.1),
                   1, cv::KMEANS_PP_CENTERS, centres);
        benchmark::DoNotOptimize(centres.data);
    }
    state.counters["samples"] = v.samples.rows;
}

// The truth matches of the three-camera fisheye rig: every fixture corner two cameras share,
// with 0.2 px noise; the initial models with their focal lengths 0.3 % long.
struct SolveProblem {
    RigParameters initial;
    std::vector<Eigen::MatrixXd> image_points, sphere_points;
    std::vector<cv::Mat> images;
    CameraPairs pairs;
    CorrespondenceMap matches;
    std::size_t features = 0;
};

const SolveProblem &solve_problem()
{
    static const SolveProblem problem = [] {
        SolveProblem p;
        const rigrender::Rig rig = rigrender::Rig::fisheye3();
        const std::vector<matchtest::CameraView> views = matchtest::fixture_views(rig, 1000.0);
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0.0, 0.2);
        for (const matchtest::CameraView &view : views) {
            CameraParameters m = view.model;
            for (parameter_name q : {H_0, H_1, H_2, V_0, V_1, V_2})
                m[q] *= 1.003;
            p.initial.push_back(m);
            Eigen::MatrixXd points = view.image_points;
            for (Eigen::Index r = 0; r < points.rows(); ++r)
                points.row(r) += Eigen::RowVector2d(noise(random), noise(random));
            SphereGrid grid;
            grid_points_on_sphere(grid, m, view.width, view.height, 1000.0);
            Eigen::MatrixXd sphere;
            project_to_sphere(sphere, m, points, grid, 1000.0);
            p.image_points.push_back(points);
            p.sphere_points.push_back(sphere);
            p.images.push_back(cv::Mat(view.height, view.width, CV_8UC3));
        }
        for (std::size_t a = 0; a < views.size(); ++a)
            for (std::size_t b = a + 1; b < views.size(); ++b) {
                auto &[ra, rb] = p.matches[{a, b}];
                for (const auto &[id, row] : views[a].row_of)
                    if (const auto other = views[b].row_of.find(id); other != views[b].row_of.end()) {
                        ra.push_back(std::uint64_t(row));
                        rb.push_back(std::uint64_t(other->second));
                    }
                p.features += ra.size();
                p.pairs.push_back({a, b});
            }
        return p;
    }();
    return problem;
}

void BM_CreateCalibrationPerIteration(benchmark::State &state)
{
    const SolveProblem &p = solve_problem();
    int steps = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        ProdQaMeasures qa;
        RigParameters output;
        PairErrorLists errors;
        std::ostringstream log;
        std::streambuf *previous = std::cout.rdbuf(log.rdbuf());
        const auto start = std::chrono::steady_clock::now();
        create_calibration(p.image_points, p.matches, p.sphere_points, p.sphere_points, 0.0, qa, output, p.images,
                           p.initial, p.pairs, {1000.0, 5.0, 10.0, 0.1}, errors, true);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout.rdbuf(previous);
        const std::string text = log.str();
        for (std::size_t at = text.find("errs: "); at != std::string::npos; at = text.find("errs: ", at + 1))
            ++steps; // one line per accepted step
    }
    state.counters["features"] = double(p.features);
    state.counters["accepted_steps"] = double(steps) / double(state.iterations());
    state.counters["ms_per_step"] = steps > 0 ? seconds * 1e3 / double(steps) : 0.0;
}

// The dense reference on the same sets, free parameters and seeds (without the constraints),
// for its first two accepted steps.
void BM_DenseReferencePerIteration(benchmark::State &state)
{
    const SolveProblem &p = solve_problem();
    const std::vector<CalibrationSet> sets =
        production_calibration_sets(p.image_points, p.matches, p.sphere_points, p.pairs, 1000.0);
    const OptimiserLayout layout =
        make_optimiser_layout(production_free_parameters(p.initial.size()), {TRANS_0, TRANS_1, TRANS_2});
    int steps = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        benchref::DenseSolver solver(p.initial, sets, layout);
        double cost = 0.0;
        const auto start = std::chrono::steady_clock::now();
        steps += solver.run(1e-5, 1e-7, cost, 2);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["unknowns"] = double(layout.camera_param_count + 3 * p.features);
    state.counters["ms_per_step"] = steps > 0 ? seconds * 1e3 / double(steps) : 0.0;
}

} // namespace

// A whole black-and-white production run of the four-camera rig at 1280 x 960 on a fixture of
// radius 2 m, from a calibration with cameras 1 to 3 turned 0.5 to 2 degrees and the focal lengths
// 0.5 % off, split into the detection (cells of every camera on the sphere), the RANSAC (cell
// matching and rotation search) and the solve (matching of the turned features and the solve).
// Their peers: BM_FixtureFeatures/1280 (per image) of the fixture feature benchmark,
// BM_RotationRansacWorkers of the matching benchmark and BM_CreateCalibrationPerIteration above.
struct ProductionRig {
    std::vector<cv::Mat> images;
    RigParameters disturbed;
};

const ProductionRig &production_rig()
{
    static const ProductionRig rig = [] {
        std::vector<rigrender::CameraSpec> specs = rigrender::Rig::fisheye4().specs();
        for (rigrender::CameraSpec &spec : specs) {
            spec.width = 1280;
            spec.height = 960;
        }
        const rigrender::Rig rendered = rigrender::Rig::fromSpecs(specs);
        const rigrender::Scene scene = rigrender::Scene::withFixture(2000.0);
        ProductionRig r;
        std::mt19937 random(5);
        for (int k = 0; k < rendered.size(); ++k) {
            r.images.push_back(rigrender::renderImage(rendered, k, scene));
            const Eigen::Matrix3d R =
                k > 0 ? solvetest::random_turn(random, 0.5, 2.0) : Eigen::Matrix3d::Identity();
            r.disturbed.push_back(solvetest::disturbed(matchtest::model_of(rendered.cameras[std::size_t(k)]), R,
                                                       k % 2 == 0 ? 1.005 : 0.995));
        }
        return r;
    }();
    return rig;
}

void BM_ProductionRunStages(benchmark::State &state)
{
    const ProductionRig &rig = production_rig();
    const CameraPairs pairs{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    const SolveTolerances tolerances{2000.0, 5.0, 10.0, 0.1};
    FixtureStageTimes total;
    int runs = 0;
    for (auto _ : state) {
        RigParameters cameras = rig.disturbed;
        ProdQaMeasures qa;
        RigParameters output;
        FixtureStageTimes times;
        std::ostringstream quiet;
        std::streambuf *console = std::cout.rdbuf(quiet.rdbuf());
        const int code = fixture_calibration_black_white_quads(qa, output, rig.images, cameras, pairs, tolerances,
                                                               false, times);
        std::cout.rdbuf(console);
        if (code != 0) {
            state.SkipWithError("the production run failed");
            break;
        }
        total.detection_ms += times.detection_ms;
        total.ransac_ms += times.ransac_ms;
        total.solve_ms += times.solve_ms;
        ++runs;
    }
    if (runs > 0) {
        state.counters["detection_ms"] = total.detection_ms / runs;
        state.counters["detection_per_image_ms"] = total.detection_ms / runs / double(rig.images.size());
        state.counters["ransac_ms"] = total.ransac_ms / runs;
        state.counters["solve_ms"] = total.solve_ms / runs;
    }
}

BENCHMARK(BM_ProductionRunStages)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ClassifyQuadColours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KMeansSameSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateCalibrationPerIteration)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DenseReferencePerIteration)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
