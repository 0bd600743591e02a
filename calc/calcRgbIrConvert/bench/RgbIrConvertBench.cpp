// The RGB-IR conversion model on an 8 MP frame, against OpenCV's demosaicing of a Bayer frame of
// the same size.

#include "rgbir_cvt.h"

#include "BenchPairs.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

namespace {

// Two benchmark loops draw on the same generated frame: one calls the conversion model through its
// C entry point, the other runs OpenCV's demosaicing on it. Buffers and settings are prepared
// ahead of each timed loop, and main passes both to the ratio runner as a pair.
constexpr int kWidth = 3264;
constexpr int kHeight = 2448;

// The ramp runs from 300 to 1799 and starts again, so it stays within 12 bits: x = 500, y = 0
// gives 1500 % 1500 = 0, hence 300.
std::vector<uint16_t> Frame()
{
    std::vector<uint16_t> f(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            f[static_cast<size_t>(y) * kWidth + x] = static_cast<uint16_t>(300 + (x * 3 + y * 5) % 1500);
    return f;
}

void BM_RgbIrModel8MP(benchmark::State &state)
{
    const std::vector<uint16_t> frame = Frame();
    std::vector<uint16_t> in(frame.size()), bayer(frame.size()), ir(frame.size());
    rgbir4x4_cvt_cfg cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.width = kWidth;
    cfg.height = kHeight;
    cfg.in_bits = cfg.out_bits = 12;
    cfg.exp_ctrl[0] = 1500;
    cfg.exp_ctrl[1] = 75;
    cfg.gain[0] = cfg.gain[1] = 256;
    const int16_t matrix[12] = {1000, 0, 0, -1000, 0, 1000, 0, -1000, 0, 0, 1000, -1000};
    std::memcpy(cfg.conv_matrix, matrix, sizeof(matrix));
    // The model can subtract black from its input in place, so each pass starts from a fresh copy,
    // which is timed too.
    for (auto _ : state) {
        in = frame;
        if (isp_rgbir4x4_func(in.data(), bayer.data(), ir.data(), &cfg) != 0)
            state.SkipWithError("the conversion failed");
    }
}
BENCHMARK(BM_RgbIrModel8MP)->Unit(benchmark::kMillisecond);

void BM_OpenCvDemosaicing8MP(benchmark::State &state)
{
    std::vector<uint16_t> frame = Frame();
    // The matrix borrows the vector's memory, so frame must outlive it.
    const cv::Mat bayer(kHeight, kWidth, CV_16UC1, frame.data());
    cv::Mat bgr;
    for (auto _ : state) {
        cv::demosaicing(bayer, bgr, cv::COLOR_BayerBG2BGR);
        benchmark::DoNotOptimize(bgr.data);
    }
}
BENCHMARK(BM_OpenCvDemosaicing8MP)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv, {
        {"RGB-IR model 8 Mpix (peer: demosaic alone)", "BM_RgbIrModel8MP", "OpenCV demosaicing", "BM_OpenCvDemosaicing8MP"},
    });
}
