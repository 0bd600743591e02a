// Demosaic plus gamma of a 3840 x 2160 12-bit Bayer frame, against OpenCV's bilinear
// demosaicing followed by a table gamma over its rows on OpenCV's threads, on the same data.
// The argument of each benchmark is its thread count (0: every core), set for both sides
// through cv::setNumThreads; both sides run at 1, 2, 4, 8 threads and on every core, ours and
// OpenCV's in turn at each count. Before the runs: each side's first call, in fresh processes of
// this program one side each, the order alternating. After
// them: one result line per thread count (the medians, ratio OpenCV / ours), the scaling of both
// sides from one thread to each count and the check of the frames.

#include "isp_minsys_fw.h"

#include "BenchProcess.h"
#include "BenchUsage.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

const char kUsage[] =
    "[Google Benchmark options]\n"
    "  Demosaic + gamma of a 3840 x 2160 12-bit Bayer frame (calcMiniIsp) against OpenCV's\n"
    "  demosaicing + a table gamma, on one thread and on every core; prints the medians of five\n"
    "  repetitions with the ratio OpenCV / ours, the scaling of both and whether the frames agree.\n"
    "  Writes no files.";

int Threads(int64_t arg) { return arg > 0 ? static_cast<int>(arg) : cv::getNumberOfCPUs(); }

/* The 16-bit 4:4:4 frame of the model's output and OpenCV's RGB frame. */
struct Scene {
    algRAW_FRAME_S raw{};
    algVIDEO_FRAME_S demosaiced{};
    algVIDEO_FRAME_S output{};
    MINSYS_INPUT_S input{};
    cv::Mat bayer;
    cv::Mat rgb;
    std::vector<uint16_t> curve; // the BT.709 curve over the 12-bit range

    Scene()
    {
        ALG_LIB_InitRawMem16bit(&raw, kWidth, kHeight, RAW_RGrGbB);
        raw.u32BitWidth = 12;
        ALG_LIB_InitYuvMem16bit(&demosaiced, kWidth, kHeight, PIXEL_FORMAT_YUV_PLANAR_444);
        ALG_LIB_InitYuvMem16bit(&output, kWidth, kHeight, PIXEL_FORMAT_YUV_PLANAR_444);
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> noise(-40, 40);
        uint16_t *p = static_cast<uint16_t *>(raw.pRawData);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                p[y * kWidth + x] = static_cast<uint16_t>(std::clamp((x * 4095) / kWidth + noise(rng), 0, 4095));
        bayer = cv::Mat(kHeight, kWidth, CV_16UC1, raw.pRawData).clone();
        input.u16Width = kWidth;
        input.u16Height = kHeight;
        input.u32BitDepthIn = 12;
        input.u32BitDepthOut = 12;
        input.u32BitDepthPrc = 12;
        input.u32BLCEnable = 1; // offsets 0, as the calibration tool's preview
        input.u32RawArr = RAWARR_RGGB;
        input.u32RawFormat = RAW_RGrGbB;
        input.u32GammaEn = 1;
        input.u32GammaMode = 1; // BT.709
        ISP_GAMMA_CFG_S cfg{};
        zxisp_gamma_fw(&cfg, &input);
        curve.resize(4096);
        for (int v = 0; v < 4096; ++v)
            curve[v] = GetGammaValue(static_cast<uint16_t>(v), &cfg);
    }
    ~Scene()
    {
        ALG_LIB_FreeRawMem(&raw);
        ALG_LIB_FreeYuvMem(&demosaiced);
        ALG_LIB_FreeYuvMem(&output);
    }
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    bool RunOurs()
    {
        MINSYS_RGB_S planes = {static_cast<uint16_t *>(demosaiced.pVirAddr[Y_INDEX]),
                               static_cast<uint16_t *>(demosaiced.pVirAddr[U_INDEX]),
                               static_cast<uint16_t *>(demosaiced.pVirAddr[V_INDEX])};
        return Isp_Demosaic_Func(&raw, &planes, &input) == 0 && Isp_Gamma_Func(&planes, &output, &input) == 0;
    }
    void RunOpenCv()
    {
        cv::demosaicing(bayer, rgb, cv::COLOR_BayerBG2RGB); // OpenCV's name for an RGGB start
        cv::parallel_for_(cv::Range(0, rgb.rows), [&](const cv::Range &rows) {
            for (int y = rows.start; y < rows.end; ++y) {
                uint16_t *row = rgb.ptr<uint16_t>(y);
                for (int i = 0; i < rgb.cols * 3; ++i)
                    row[i] = curve[row[i] & 4095];
            }
        });
    }
    /* The model's three output planes. */
    std::vector<uint16_t> OursCopy() const
    {
        std::vector<uint16_t> all;
        for (int c : {Y_INDEX, U_INDEX, V_INDEX}) {
            const uint16_t *p = static_cast<const uint16_t *>(output.pVirAddr[c]);
            all.insert(all.end(), p, p + size_t(kWidth) * kHeight);
        }
        return all;
    }
};

Scene &GetScene()
{
    static Scene scene;
    return scene;
}

/* Sets OpenCV's thread count for one benchmark and restores it afterwards. */
struct ThreadScope {
    int was = cv::getNumThreads();
    explicit ThreadScope(int threads) { cv::setNumThreads(threads); }
    ~ThreadScope() { cv::setNumThreads(was); }
};

void BM_MiniIspDemosaicGamma(benchmark::State &state)
{
    Scene &s = GetScene();
    ThreadScope scope(Threads(state.range(0)));
    for (auto _ : state) {
        if (!s.RunOurs())
            state.SkipWithError("model failed");
        benchmark::DoNotOptimize(s.output.pVirAddr[Y_INDEX]);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_OpenCvDemosaicLutGamma(benchmark::State &state)
{
    Scene &s = GetScene();
    ThreadScope scope(Threads(state.range(0)));
    for (auto _ : state) {
        s.RunOpenCv();
        benchmark::DoNotOptimize(s.rgb.data);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Both sides at each thread count in turn, so that each pair meets the same load.
constexpr int kThreadCounts[] = {1, 2, 4, 8, 0};
void PairedThreadCounts()
{
    for (int threads : kThreadCounts) {
        benchmark::RegisterBenchmark("BM_MiniIspDemosaicGamma", BM_MiniIspDemosaicGamma)
            ->Arg(threads)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_OpenCvDemosaicLutGamma", BM_OpenCvDemosaicLutGamma)
            ->Arg(threads)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
}

/* Milliseconds of one call. */
template <class Run>
double CallMs(const Run &run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/* The console output, and the median real time of each benchmark in milliseconds. */
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> medians;

    void ReportRuns(const std::vector<Run> &reports) override
    {
        for (const Run &run : reports) {
            const std::string key = run.run_name.function_name + "/" + run.run_name.args;
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"
                && run.iterations > 0)
                medians[key] = run.real_accumulated_time * 1e3 / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(reports);
    }
    double Ms(const char *function, int arg) const
    {
        const auto it = medians.find(std::string(function) + "/" + std::to_string(arg));
        return it == medians.end() ? 0.0 : it->second;
    }
};

double Load()
{
    double load[1] = {0.0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

/* Ours at one thread and at every core give the same bytes; ours and OpenCV's agree on every
 * inner pixel (OpenCV fills the outermost rows and columns, the model leaves them 0). */
bool PrintFrameCheck(int threads)
{
    Scene &s = GetScene();
    const auto ours = [&](int run, std::vector<uint16_t> &frame) {
        ThreadScope scope(run);
        if (!s.RunOurs()) {
            std::printf("frames: the model failed on %d thread(s)\n", run);
            return false;
        }
        frame = s.OursCopy();
        return true;
    };
    std::vector<uint16_t> one, all;
    if (!ours(1, one) || !ours(threads, all))
        return false;
    {
        ThreadScope scope(threads);
        s.RunOpenCv();
    }
    size_t differ = 0;
    const size_t plane = size_t(kWidth) * kHeight;
    for (int y = 1; y + 1 < kHeight; ++y) {
        const uint16_t *peer = s.rgb.ptr<uint16_t>(y);
        for (int x = 1; x + 1 < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                differ += one[c * plane + size_t(y) * kWidth + x] != peer[x * 3 + c];
    }
    std::printf("frames: ours at 1 and %d threads %s; ours and OpenCV's %s on the %d x %d inner pixels\n", threads,
                one == all ? "identical" : "DIFFERENT", differ == 0 ? "identical" : "DIFFERENT", kWidth - 2,
                kHeight - 2);
    if (differ != 0)
        std::printf("  %zu inner samples differ\n", differ);
    return one == all && differ == 0;
}

/* A fresh process's first call of one side on every core: prints its milliseconds. */
int RunFirstCall(const std::string &side)
{
    cv::setNumThreads(Threads(0));
    Scene &s = GetScene();
    const double ms = side == "ours" ? CallMs([&] { s.RunOurs(); }) : CallMs([&] { s.RunOpenCv(); });
    std::printf("%.6f\n", ms);
    return 0;
}

constexpr int kFirstCallProcesses = 3; // a side

/* The first calls of both sides, each in a fresh process, ours first in the even rounds and
 * OpenCV's in the odd ones; the median of each side. */
void FirstCallMedians(double &ours, double &peer)
{
    std::vector<double> times[2];
    for (int round = 0; round < kFirstCallProcesses; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const int side = (round + turn) % 2; // 0 ours, 1 OpenCV
            const BenchChild child = RunBenchChild({"calcMiniIspBench", "--first-call", side == 0 ? "ours" : "opencv"});
            double ms = 0.0;
            if (child.ok && std::sscanf(child.output.c_str(), "%lf", &ms) == 1)
                times[side].push_back(ms);
        }
    }
    const auto median = [](std::vector<double> &v) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    ours = median(times[0]);
    peer = median(times[1]);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--first-call") == 0)
        return RunFirstCall(argv[2]);
    if (BenchUsageAsked(argc, argv, kUsage))
        return 0;
    // The sides' repetitions interleaved by default, so that a change of load does not favour the
    // side that happened to run in the quieter moment; a flag on the command line still wins.
    std::vector<char *> args(argv, argv + argc);
    char interleaved[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleaved);
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int all = Threads(0);
    std::printf("demosaic+gamma of one %dx%d 12-bit RGGB frame: both sides on the same frame (the same samples) "
                "and the same thread count (cv::setNumThreads 1, 2, 4, 8, %d); medians of five interleaved repetitions, and "
                "each side's first call in fresh processes of its own (median of %d a side, the order alternating)\n",
                kWidth, kHeight, all, kFirstCallProcesses);
    double firstOurs = 0.0;
    double firstPeer = 0.0;
    FirstCallMedians(firstOurs, firstPeer);
    PairedThreadCounts();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double load = Load();
    std::printf("\n");
    const bool firstCallsRan = firstOurs > 0 && firstPeer > 0;
    if (firstCallsRan)
        std::printf("first call in a fresh process, %d threads: ours %.2f ms, OpenCV %.2f ms\n", all, firstOurs, firstPeer);
    else
        std::printf("first call in a fresh process: a side's process FAILED\n");
    const double ours1 = reporter.Ms("BM_MiniIspDemosaicGamma", 1);
    const double peer1 = reporter.Ms("BM_OpenCvDemosaicLutGamma", 1);
    for (int arg : kThreadCounts) {
        const int threads = Threads(arg);
        const double ours = reporter.Ms("BM_MiniIspDemosaicGamma", arg);
        const double peer = reporter.Ms("BM_OpenCvDemosaicLutGamma", arg);
        if (ours <= 0 || peer <= 0)
            continue;
        std::printf("demosaic+gamma %dx%d, %d thread%s: ours %.2f ms, OpenCV %.2f ms, ratio %.2f (load %.1f)\n",
                    kWidth, kHeight, threads, threads == 1 ? "" : "s", ours, peer, peer / ours, load);
        if (arg != 1 && ours1 > 0 && peer1 > 0)
            std::printf("  scaling from 1 to %d threads (time at 1 / time at %d): ours %.2f, OpenCV %.2f\n", threads,
                        threads, ours1 / ours, peer1 / peer);
    }
    return PrintFrameCheck(all) && firstCallsRan ? 0 : 1;
}
