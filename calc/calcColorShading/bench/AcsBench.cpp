// Auto colour shading calibration of ten 4096 x 2048 flat fields, against as many OpenCV
// box blurs of a half-resolution map; reports the peak memory of the process.

#include "acs_calibration.h"

#include "BenchPairs.h"
#include "ScratchFile.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 4096;
constexpr int kHeight = 2048;

// Sends the library's progress lines to /dev/null while it lives.
struct QuietStdout {
    int saved;
    QuietStdout()
    {
        // Text already buffered must reach the real stdout before descriptor 1 is redirected.
        fflush(stdout);
        saved = dup(1);
        const int sink = open("/dev/null", O_WRONLY);
        dup2(sink, 1);
        close(sink);
    }
    ~QuietStdout()
    {
        // Flushing before the restore sends the library's buffered lines to /dev/null; the other
        // way round they would appear in the benchmark's output.
        fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }
};

struct Scene {
    isp_acs_calibration_cfg cfg{};

    Scene()
    {
        cfg.raw_bit = 12;
        cfg.img_width = kWidth;
        cfg.img_height = kHeight;
        cfg.model_ar_min = -0.5;
        cfg.model_ar_step = 0.1;
        cfg.model_ab_step = 0.15;
        std::vector<uint16_t> frame(static_cast<size_t>(kWidth) * kHeight);
        for (int slot = 0; slot < ACS_LIGHT_NUM; ++slot) {
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const double dx = (x - kWidth / 2.0) / kWidth;
                    const double dy = (y - kHeight / 2.0) / kWidth;
                    // Both distances are divided by the width, so the fall-off is circular. In
                    // slot 0 the corner has 0.25 + 0.0625 = 0.3125, a fall of 0.75 and a sample of
                    // 2314; the centre has 3064, below the 12-bit white of 4095. Later slots fall
                    // off more steeply.
                    const double fall = 1.0 - (0.8 + 0.05 * slot) * (dx * dx + dy * dy);
                    frame[static_cast<size_t>(y) * kWidth + x] = static_cast<uint16_t>(3000.0 * fall + 64);
                }
            }
            files[slot] = std::make_unique<ScratchFile>("acs_bench", "light.raw");
            FILE *file = files[slot]->path().empty() ? nullptr : fopen(files[slot]->path().c_str(), "wb");
            // A slot whose file cannot be opened is left without its light_valid mark.
            if (file == nullptr)
                continue;
            // acs_read_raw takes the low byte first, which is the order written on a little-endian
            // host.
            fwrite(frame.data(), 2, frame.size(), file);
            fclose(file);
            cfg.light_valid[slot] = 1;
            snprintf(cfg.raw_path[slot], sizeof(cfg.raw_path[slot]), "%s", files[slot]->path().c_str());
        }
    }
    std::unique_ptr<ScratchFile> files[ACS_LIGHT_NUM];
};

void BM_AcsCalibration(benchmark::State &state)
{
    // Static, so the frames of 16 MiB each are generated and written once, outside the timed loop,
    // even if the function is entered again.
    static Scene scene;
    isp_cmos_acs acs{};
    isp_acs_light_coordinate coordinate{};
    for (auto _ : state) {
        QuietStdout quiet;
        if (mpi_isp_acs_calibration(&scene.cfg, &acs, &coordinate) != 0)
            state.SkipWithError("the calibration failed");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. It is the high-water mark of the whole process, so building
    // the scene counts too.
    state.counters["peak_MiB"] = usage.ru_maxrss / 1024.0;
}
BENCHMARK(BM_AcsCalibration)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_OpenCvBlurTenMaps(benchmark::State &state)
{
    cv::Mat map(kHeight / 2, kWidth / 2, CV_64F, cv::Scalar(1.0));
    cv::Mat out;
    // 2048 * 0.05 truncates to 102, the inner kernel acs_smooth_map uses for this frame size.
    const int k = static_cast<int>(kWidth / 2 * 0.05);
    for (auto _ : state) {
        for (int i = 0; i < ACS_LIGHT_NUM; ++i)
            cv::blur(map, out, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_OpenCvBlurTenMaps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv, {
        {"colour shading calibration (peer: its blurs alone)", "BM_AcsCalibration", "OpenCV blur of ten maps", "BM_OpenCvBlurTenMaps"},
    });
}
