// Mesh calibration of a 4000 x 3000 12-bit flat field, against an OpenCV grid mean of the
// same frame (box blur of the four Bayer planes, sampled at the 33 x 33 nodes).

#include "mlsc_calib.h"

#include "BenchPairs.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Builds the frame on the first call and hands out the same one afterwards, so both benchmarks
// read identical samples.
const std::vector<uint16_t> &Frame()
{
    static const std::vector<uint16_t> frame = [] {
        std::vector<uint16_t> f(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const double dx = (x - kWidth / 2.0) / kWidth;
                // Dividing by the width here too keeps the falloff circular in pixels. At corner
                // (0, 0) dx = -0.5 and dy = -0.375, which gives 200 + 3000 x 0.53125 = 1793 after
                // truncation; the centre stays near 3200, below the 12-bit limit of 4095.
                const double dy = (y - kHeight / 2.0) / kWidth;
                f[static_cast<size_t>(y) * kWidth + x] =
                    static_cast<uint16_t>(200 + 3000 * (1.0 - 1.2 * (dx * dx + dy * dy)) + ((x * 7 + y * 13) % 17));
            }
        }
        return f;
    }();
    return frame;
}

void BM_MeshCalibration(benchmark::State &state)
{
    mlsc_calib_cfg cfg = {};
    cfg.raw_bit = 12;
    cfg.img_width = kWidth;
    cfg.img_height = kHeight;
    cfg.mesh_scale = 1;
    // Equals the constant 200 that Frame() adds, so the measured ratio is that of the falloff,
    // about 3000 / 1594 = 1.9, which scale 1 can hold.
    for (uint16_t &level : cfg.black_level)
        level = 200;
    mlsc_calib_table table = {};
    for (auto _ : state)
        if (mpi_isp_mlsc_calibration(Frame().data(), &cfg, &table) != 0)
            state.SkipWithError("the calibration failed");
}
BENCHMARK(BM_MeshCalibration)->Unit(benchmark::kMillisecond);

void BM_OpenCvGridMean(benchmark::State &state)
{
    // Wraps the shared frame without copying it; the cast drops const, so nothing here may write
    // through raw.
    const cv::Mat raw(kHeight, kWidth, CV_16UC1, const_cast<uint16_t *>(Frame().data()));
    std::vector<float> nodes(4 * 33 * 33);
    for (auto _ : state) {
        for (int p = 0; p < 4; ++p) {
            cv::Mat plane(kHeight / 2, kWidth / 2, CV_16UC1);
            for (int y = 0; y < plane.rows; ++y)
                for (int x = 0; x < plane.cols; ++x)
                    plane.at<uint16_t>(y, x) = raw.at<uint16_t>(2 * y + (p >> 1), 2 * x + (p & 1));
            cv::Mat mean;
            cv::blur(plane, mean, cv::Size(20, 20), cv::Point(-1, -1), cv::BORDER_REPLICATE);
            // Node 32 would fall on row 1500 of a 1500-row plane, so the index is held at 1499,
            // and likewise for columns.
            for (int i = 0; i < 33; ++i)
                for (int j = 0; j < 33; ++j)
                    nodes[p * 1089 + i * 33 + j] =
                        mean.at<uint16_t>(std::min(i * plane.rows / 32, plane.rows - 1), std::min(j * plane.cols / 32, plane.cols - 1));
        }
        // Keeps the compiler from dropping the work whose result nobody reads.
        benchmark::DoNotOptimize(nodes.data());
    }
}
BENCHMARK(BM_OpenCvGridMean)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv, {
        {"mesh shading calibration (peer: its grid means alone)", "BM_MeshCalibration", "OpenCV grid mean", "BM_OpenCvGridMean"},
    });
}
