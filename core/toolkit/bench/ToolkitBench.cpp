// YUV 4:2:0 to 24-bit pixels against OpenCV, and colour LUT mapping of a 4K frame.
#include "toolkit/ClutUtils.h"
#include "toolkit/HsvUtils.h"
#include "toolkit/TbxYUVData.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

namespace {

const int kWidth = 3840;
const int kHeight = 2160;

// An NV21 frame (luma plane, then interleaved V, U lines), dense lines.
const std::vector<uchar> &Frame()
{
    static const std::vector<uchar> frame = [] {
        std::vector<uchar> f(kWidth * kHeight * 3 / 2);
        for (size_t k = 0; k < f.size(); ++k)
            f[k] = static_cast<uchar>((k * 2654435761u) >> 13);
        return f;
    }();
    return frame;
}

void BM_TbxYuv420ToRgb(benchmark::State &state)
{
    const std::vector<uchar> &yuv = Frame();
    const TbxYUVData::YUVHead head{kWidth, kHeight, kWidth, kWidth, 0, 0, 3, 0};
    std::vector<uchar> out(kWidth * 3 * kHeight);
    for (auto _ : state) {
        const bool ok = TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT601, true, &head, yuv.data(), out.data(),
                                             quint32(yuv.size()), quint32(out.size()));
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// OpenCV's NV21 to BGR conversion on the same bytes; the argument is its thread count (0: its default).
void BM_OpenCvYuv420ToRgb(benchmark::State &state)
{
    const int previous = cv::getNumThreads();
    if (state.range(0) > 0)
        cv::setNumThreads(int(state.range(0)));
    const std::vector<uchar> &yuv = Frame();
    const cv::Mat src(kHeight * 3 / 2, kWidth, CV_8UC1, const_cast<uchar *>(yuv.data()));
    cv::Mat dst(kHeight, kWidth, CV_8UC3);
    for (auto _ : state) {
        cv::cvtColor(src, dst, cv::COLOR_YUV2BGR_NV21);
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(previous);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_ClutMap4K(benchmark::State &state)
{
    TUNEBENCH::HSVCalibGrid grid;
    std::memset(&grid, 0, sizeof(grid));
    TUNEBENCH::ClutInitHsvTab(grid, 24, 12, 1.17);
    std::vector<quint32> lut(5508);
    for (size_t k = 0; k < lut.size(); ++k)
        lut[k] = quint32((k * 37) % 16) | quint32((k * 11) % 1024) << 10 | quint32(1020 + k % 8) % 1024 << 20;
    TUNEBENCH::ClutNodeTable table;
    TUNEBENCH::ClutLut2Hsv(lut.data(), grid, table);
    const QVector<QVector<QVector<TUNEBENCH::hsv>>> &nodes = table;
    for (auto _ : state) {
        double sum = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const TUNEBENCH::rgb in{double((x * 17) % 4096), double((y * 13) % 4096), double((x + y) % 4096)};
                TUNEBENCH::rgb out{};
                TUNEBENCH::MapRgbPixelCubic(&in, &out, nodes, &grid);
                sum += out.r;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_ClutLut2Hsv(benchmark::State &state)
{
    TUNEBENCH::HSVCalibGrid grid;
    std::memset(&grid, 0, sizeof(grid));
    TUNEBENCH::ClutInitHsvTab(grid, 24, 12, 1.17);
    const std::vector<quint32> lut(5508, 0x00100401);
    for (auto _ : state) {
        TUNEBENCH::ClutNodeTable table;
        benchmark::DoNotOptimize(TUNEBENCH::ClutLut2Hsv(lut.data(), grid, table));
    }
}

} // namespace

BENCHMARK(BM_TbxYuv420ToRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvYuv420ToRgb)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClutMap4K)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClutLut2Hsv)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
