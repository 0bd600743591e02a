// Run by hand: the chromatic aberration calibration with the page's 100 iterations on a 12 Mpix
// (4000 x 3000) and a 1080p checker with aberration and noise, against the previous evaluation
// of the fit's cost (a per-pixel loop over the buffer's arrays, rows interleaved on 8 threads or
// on the processors the process may use when fewer, kept in the tests as their reference). Both
// sides prepare the frame the same way and fit from the same start values; the fitted values must
// agree to the bit. One evaluation of the cost is also timed against one OpenCV bilinear remap of
// the colour plane with the same displacements.
// The two sides of each comparison take turns to run first; each time is the best of the runs,
// with the first call beside it.

#include "gcac_internal.h"

#include "BenchUsage.h"
#include "CheckerScene.h"
#include "GcacReferenceCost.h"
#include "GcacTestConfig.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Fit {
    double red[3];
    double blue[3];
    int16_t paramRed[3];
    int16_t paramBlue[3];
};

double ProcessCpuSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool SameBits(const double *a, const double *b) { return std::memcmp(a, b, 3 * sizeof(double)) == 0; }

// Wall time of one side of a comparison: the best run, the first, and the processor time (all
// threads) per run.
struct SideTimes {
    double bestMs = 1e300;
    double firstMs = 0.0;
    double cpuSeconds = 0.0;
};

struct PairTimes {
    SideTimes ours;
    SideTimes peer;
};

void TimeOnce(const std::function<void()> &run, SideTimes &side, bool first)
{
    const double cpuStart = ProcessCpuSeconds();
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    run();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    side.cpuSeconds += ProcessCpuSeconds() - cpuStart;
    side.bestMs = std::min(side.bestMs, ms);
    if (first)
        side.firstMs = ms;
}

// Runs both sides repeats times, ours first in even runs and the peer first in odd ones, so that
// neither always finds the caches and the clock as the other left them.
PairTimes TimeAlternating(const std::function<void()> &ours, const std::function<void()> &peer, int repeats)
{
    PairTimes times;
    for (int i = 0; i < repeats; ++i) {
        if (i % 2 == 0) {
            TimeOnce(ours, times.ours, i == 0);
            TimeOnce(peer, times.peer, i == 0);
        } else {
            TimeOnce(peer, times.peer, false);
            TimeOnce(ours, times.ours, false);
        }
    }
    times.ours.cpuSeconds /= repeats;
    times.peer.cpuSeconds /= repeats;
    return times;
}

int Run(int width, int height, int iterations, int repeats, int threads)
{
    gcactest::CheckerScene scene;
    scene.width = width;
    scene.height = height;
    scene.square = 48;
    scene.redShift = 4.0;
    scene.blueShift = 3.0;
    const std::vector<uint16_t> frame = scene.Render().frames[0];
    // Start values as a user enters them, away from the optimum, so that the fit runs.
    gcac_calib_cfg cfg = gcactest::DefaultConfig(width, height, scene.bayer, scene.black, 1);
    cfg.ite_times = iterations;
    cfg.init_red[0] = -29;
    cfg.init_blue[0] = 7;

    // Ours: the library's calibration, once to prepare the previous evaluation's buffer.
    gcac_calib_cfg ours = cfg;
    if (gcac_calib(frame.data(), &ours) != 0) {
        fprintf(stderr, "the calibration failed on %d x %d\n", width, height);
        return 1;
    }
    gcac_calib_cfg prepared = ours;
    prepared.calib_mode = 1;
    gcac_buffer b = {};
    if (allocate_buffer(&b, width, height, width + 2, height + 2) != 0 ||
        gcac_interp(frame.data(), &b, width, height, &prepared) != 0) {
        fprintf(stderr, "the preparation failed on %d x %d\n", width, height);
        clear_buffer(&b);
        return 1;
    }
    // The calibration against the previous side's preparation (its fit is timed below).
    int status = 0;
    const PairTimes calibration = TimeAlternating(
        [&] {
            ours = cfg;
            status = gcac_calib(frame.data(), &ours);
        },
        [&] {
            gcac_calib_cfg again = prepared;
            gcac_interp(frame.data(), &b, width, height, &again);
        },
        repeats);
    if (status != 0) {
        fprintf(stderr, "the calibration failed on %d x %d\n", width, height);
        clear_buffer(&b);
        return 1;
    }

    // Both evaluations of the fit from the same start values.
    Fit fitOurs = {};
    Fit fitPrevious = {};
    int evaluations = 0;
    tb_parallel::Pool workers(threads > 0 ? threads : tb_parallel::DefaultThreads());
    const int previousThreads = std::min(8, tb_parallel::UsableProcessors());
    const PairTimes fit = TimeAlternating(
        [&] {
            gcac::Cost red(b, b.plane_r, width, height, 1.0, true, workers);
            gcac::Cost blue(b, b.plane_b, width, height, 1.0, true, workers);
            evaluations = 0;
            gcac::Search([&](const double v[3]) { ++evaluations; return red(v); }, prepared.init_red, iterations,
                         fitOurs.red);
            gcac::Search([&](const double v[3]) { ++evaluations; return blue(v); }, prepared.init_blue, iterations,
                         fitOurs.blue);
        },
        [&] {
            gcactest::ReferenceCost red(b, b.plane_r, width, height, 1.0, true, previousThreads);
            gcactest::ReferenceCost blue(b, b.plane_b, width, height, 1.0, true, previousThreads);
            gcac::Search([&](const double v[3]) { return red(v); }, prepared.init_red, iterations, fitPrevious.red);
            gcac::Search([&](const double v[3]) { return blue(v); }, prepared.init_blue, iterations, fitPrevious.blue);
        },
        repeats);
    for (int k = 0; k < 3; ++k) {
        fitPrevious.paramRed[k] = static_cast<int16_t>(std::clamp(std::round(fitPrevious.red[k]), -256.0, 255.0));
        fitPrevious.paramBlue[k] = static_cast<int16_t>(std::clamp(std::round(fitPrevious.blue[k]), -256.0, 255.0));
    }
    const bool sameFit = SameBits(fitOurs.red, fitPrevious.red) && SameBits(fitOurs.blue, fitPrevious.blue);
    const bool sameResult = std::memcmp(ours.result.param_red, fitPrevious.paramRed, sizeof(fitPrevious.paramRed)) == 0 &&
                            std::memcmp(ours.result.param_blue, fitPrevious.paramBlue, sizeof(fitPrevious.paramBlue)) == 0;

    // One evaluation against one remap of the plane with the displacements of the start values.
    const double v[3] = {static_cast<double>(prepared.init_red[0]), static_cast<double>(prepared.init_red[1]),
                         static_cast<double>(prepared.init_red[2])};
    cv::Mat mapX(height, width, CV_32F);
    cv::Mat mapY(height, width, CV_32F);
    for (int j = 0; j < height; ++j) {
        for (int k = 0; k < width; ++k) {
            const size_t at = static_cast<size_t>(j) * width + k;
            const double d = v[0] + (v[1] * b.radius[at] + v[2] * b.radius_sq[at]) / 256.0;
            mapX.at<float>(j, k) = static_cast<float>(k - b.hor_coord[k] * d / 4096.0);
            mapY.at<float>(j, k) = static_cast<float>(j - b.ver_coord[j] * d / 4096.0);
        }
    }
    const cv::Mat plane(height, width, CV_16UC1, b.plane_r);
    cv::Mat remapped;
    gcac::Cost one(b, b.plane_r, width, height, 1.0, true, workers);
    gcactest::ReferenceCost oneReference(b, b.plane_r, width, height, 1.0, true, 1);
    double value = 0.0;
    const PairTimes evaluation = TimeAlternating(
        [&] { value = one(v); },
        [&] { cv::remap(plane, remapped, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT); }, repeats * 5);
    const bool sameValue = value == oneReference(v);
    clear_buffer(&b);

    const double pixels = width * static_cast<double>(height) / 1e6;
    const double previousMs = calibration.peer.bestMs + fit.peer.bestMs;
    const int processors = tb_parallel::UsableProcessors();
    printf("%d x %d (%.1f Mpix), %d iterations, %d evaluations; the process on %d processor%s: ours on %d thread%s, "
           "the previous fit on %d, cv::remap on %d\n",
           width, height, pixels, iterations, evaluations, processors, processors == 1 ? "" : "s", workers.Threads(),
           workers.Threads() == 1 ? "" : "s", previousThreads, cv::getNumThreads());
    printf("calibration %d x %d: ours %.1f ms, preparation %.1f ms + previous fit %.1f ms = %.1f ms, ratio %.2f "
           "(first calls: ours %.1f ms, previous %.1f ms); results %s\n",
           width, height, calibration.ours.bestMs, calibration.peer.bestMs, fit.peer.bestMs, previousMs,
           previousMs / calibration.ours.bestMs, calibration.ours.firstMs, calibration.peer.firstMs + fit.peer.firstMs,
           sameResult ? "identical" : "DIFFER");
    printf("fit %d x %d: ours %.1f ms, previous %.1f ms, ratio %.2f (first calls: ours %.1f ms, previous %.1f ms); "
           "fitted values %s\n",
           width, height, fit.ours.bestMs, fit.peer.bestMs, fit.peer.bestMs / fit.ours.bestMs, fit.ours.firstMs,
           fit.peer.firstMs, sameFit ? "identical to the bit" : "DIFFER");
    printf("  processor time of a fit, all threads: ours %.2f s, previous %.2f s\n", fit.ours.cpuSeconds,
           fit.peer.cpuSeconds);
    printf("one evaluation %d x %d: ours %.2f ms, cv::remap bilinear %.2f ms, ratio %.2f (first calls: ours %.2f ms, "
           "cv::remap %.2f ms); cost %s the previous one\n",
           width, height, evaluation.ours.bestMs, evaluation.peer.bestMs, evaluation.peer.bestMs / evaluation.ours.bestMs,
           evaluation.ours.firstMs, evaluation.peer.firstMs, sameValue ? "equals" : "DIFFERS from");
    fflush(stdout);
    return sameFit && sameResult && sameValue ? 0 : 1;
}

void Usage(const char *program)
{
    printf("usage: %s [--iterations N] [--repeats N] [--threads N] [--small]\n"
           "Times the chromatic aberration calibration (N iterations, default 100) on a 4000 x 3000 and a\n"
           "1920 x 1080 checker against the previous evaluation of its cost, and one evaluation against\n"
           "one cv::remap of the plane. Each time is the best of the repeats (default 3). --small runs\n"
           "the 1080p frame only; --threads sets the threads of the timed fit (default: the processors\n"
           "the process may use, at most 16). Writes no files.\n",
           program);
}

} // namespace

int main(int argc, char **argv)
{
    int iterations = 100;
    int repeats = 3;
    int threads = 0;
    bool small = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(argv[0]);
            return 0;
        }
        if ((arg == "--iterations" || arg == "--repeats" || arg == "--threads") && i + 1 < argc) {
            int value = 0;
            if (!BenchCountArgument(arg.c_str(), argv[++i], 1, arg == "--threads" ? 16 : 100000, value))
                return 2;
            (arg == "--iterations" ? iterations : arg == "--repeats" ? repeats : threads) = value;
        } else if (arg == "--small") {
            small = true;
        } else {
            Usage(argv[0]);
            return 2;
        }
    }
    int failed = 0;
    if (!small)
        failed |= Run(4000, 3000, iterations, repeats, threads);
    failed |= Run(1920, 1080, iterations, repeats, threads);
    return failed;
}
