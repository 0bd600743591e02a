// One cost evaluation of the chromatic aberration fit on a 4000 x 3000 frame, against one
// OpenCV bilinear remap of a plane of that size. A calibration with one iteration makes
// four evaluations after the preparation; the preparation alone is measured beside it.

#include "gcac.h"

#include "GcacTestConfig.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

const std::vector<uint16_t> &Frame()
{
    static const std::vector<uint16_t> frame = [] {
        std::vector<uint16_t> f(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                f[static_cast<size_t>(y) * kWidth + x] = static_cast<uint16_t>((((x / 40) + (y / 40)) & 1) ? 3200 : 400);
        return f;
    }();
    return frame;
}

gcac_calib_cfg Config()
{
    gcac_calib_cfg cfg = gcactest::DefaultConfig(kWidth, kHeight, 0, 0, 1);
    cfg.ite_times = 1;
    cfg.init_red[0] = -29;
    cfg.init_blue[0] = 7;
    return cfg;
}

void BM_Preparation(benchmark::State &state)
{
    gcac_buffer buffer = {};
    allocate_buffer(&buffer, kWidth, kHeight, kWidth + 2, kHeight + 2);
    for (auto _ : state) {
        gcac_calib_cfg cfg = Config();
        benchmark::DoNotOptimize(gcac_interp(Frame().data(), &buffer, kWidth, kHeight, &cfg));
    }
    clear_buffer(&buffer);
}
BENCHMARK(BM_Preparation)->Unit(benchmark::kMillisecond);

// Preparation plus eight cost evaluations (four start vertices per colour).
void BM_CalibrationOneIteration(benchmark::State &state)
{
    for (auto _ : state) {
        gcac_calib_cfg cfg = Config();
        benchmark::DoNotOptimize(gcac_calib(Frame().data(), &cfg));
    }
}
BENCHMARK(BM_CalibrationOneIteration)->Unit(benchmark::kMillisecond);

void BM_OpenCvRemap(benchmark::State &state)
{
    const cv::Mat plane(kHeight, kWidth, CV_16UC1, const_cast<uint16_t *>(Frame().data()));
    cv::Mat mapX(kHeight, kWidth, CV_32F);
    cv::Mat mapY(kHeight, kWidth, CV_32F);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            mapX.at<float>(y, x) = 2000.0f + (x - 2000.0f) * 1.001f;
            mapY.at<float>(y, x) = 1500.0f + (y - 1500.0f) * 1.001f;
        }
    }
    cv::Mat out;
    for (auto _ : state) {
        cv::remap(plane, out, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_OpenCvRemap)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
