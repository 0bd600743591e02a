// Local black level calibration of 4000 x 3000 x 16 frames against its OpenCV filter calls
// alone (median 3 and Gaussian 81 x 81 of the four channel planes), and the correction.

#include "lblc_calib.h"

#include "ScratchFile.h"

#include "BenchPairs.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>


#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kFrames = 16;

// Writes the frames once, on first use, and hands the same path to later callers. scratch is
// declared before path because the initialiser of path reads it. An empty string means that there
// was no path or the file could not be opened.
const std::string &RawFile()
{
    static const ScratchFile scratch("lblc_bench", "dark.raw");
    static const std::string path = [] {
        const std::string &file = scratch.path();
        if (file.empty())
            return file;
        FILE *f = fopen(file.c_str(), "wb");
        if (f == nullptr)
            return std::string();
        std::vector<uint16_t> frame(static_cast<size_t>(kWidth) * kHeight);
        uint32_t state = 99;
        for (int i = 0; i < kFrames; ++i) {
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    // The fixed seed and the unsigned wrap-around give the same noise on each run.
                    state = state * 1664525u + 1013904223u;
                    const double dx = (x - kWidth / 2.0) / kWidth, dy = (y - kHeight / 2.0) / kWidth;
                    // The top three bits of state add 0 to 7. The centre gets 200 to 207 and the
                    // corner (0, 0), where dx = -0.5 and dy = -0.375, gets 250 to 257, well within
                    // 12 bits.
                    frame[static_cast<size_t>(y) * kWidth + x] =
                        static_cast<uint16_t>(200 + 128 * (dx * dx + dy * dy) + (state >> 29));
                }
            fwrite(frame.data(), 2, frame.size(), f);
        }
        fclose(f);
        return file;
    }();
    return path;
}

isp_lblc_calibration_cfg Config()
{
    isp_lblc_calibration_cfg cfg{};
    // The pointer stays valid because RawFile returns a reference to a static string.
    cfg.raw_file_path = RawFile().c_str();
    cfg.frame_num = kFrames;
    cfg.raw_bit = 12;
    cfg.img_width = kWidth;
    cfg.img_height = kHeight;
    return cfg;
}

void BM_LblcCalibration(benchmark::State &state)
{
    // The first call of Config writes the frames, so it has to stay outside the timed loop.
    const isp_lblc_calibration_cfg cfg = Config();
    isp_cmos_lblc table{};
    for (auto _ : state)
        if (mpi_isp_lblc_calibration(&cfg, &table) != 0)
            state.SkipWithError("the calibration failed");
}
BENCHMARK(BM_LblcCalibration)->Unit(benchmark::kMillisecond);

void BM_OpenCvFiltersOfTheFourPlanes(benchmark::State &state)
{
    // A channel plane has half the width and half the height. 3200 equals the base level 200
    // shifted left by 16 - 12 = 4 bits.
    const cv::Mat plane(kHeight / 2, kWidth / 2, CV_32FC1, cv::Scalar(3200.0f));
    cv::Mat median, smooth;
    for (auto _ : state) {
        for (int ch = 0; ch < 4; ++ch) {
            cv::medianBlur(plane, median, 3);
            cv::GaussianBlur(median, smooth, cv::Size(81, 81), 20.0, 20.0, cv::BORDER_REFLECT_101);
        }
        benchmark::DoNotOptimize(smooth.data);
    }
}
BENCHMARK(BM_OpenCvFiltersOfTheFourPlanes)->Unit(benchmark::kMillisecond);

void BM_LblcCorrection(benchmark::State &state)
{
    const isp_lblc_calibration_cfg cfg = Config();
    isp_cmos_lblc table{};
    // The table is made once before the loop, so that only the correction is timed.
    mpi_isp_lblc_calibration(&cfg, &table);
    std::vector<uint16_t> out(static_cast<size_t>(kWidth) * kHeight);
    for (auto _ : state)
        if (mpi_isp_lblc_correction(&cfg, &table, out.data()) != 0)
            state.SkipWithError("the correction failed");
}
BENCHMARK(BM_LblcCorrection)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The BM_ strings repeat the names that BENCHMARK takes from the functions, so renaming a
    // function means changing its string too.
    return RunBenchmarksWithRatios(argc, argv, {
        {"local black level calibration (peer: its filters alone)", "BM_LblcCalibration", "OpenCV median + Gaussian", "BM_OpenCvFiltersOfTheFourPlanes"},
    });
}
