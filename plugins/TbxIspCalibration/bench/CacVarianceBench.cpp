// The chromatic aberration page's variance overlay of a 4096 x 3000 12-bit RAW (G
// interpolation, bordered plane, one local variance per pixel) against an OpenCV local
// variance of the same plane (box means of the samples and of their squares over 5 x 5).
// Run by hand; the ratio is the quotient of the two times printed.

#include "buffers/TbxCalibRGBBuffer.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "startup/TbxCalibStartup.h"
#include "wbca/CACCalibManager.h"

#include <QCoreApplication>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr int kWidth = 4096;
constexpr int kHeight = 3000;

// A checker of 32-pixel squares with soft steps, 12 bits.
uint16_t Sample(int x, int y)
{
    return ((x / 32 + y / 32) & 1) ? uint16_t(3000 + (x & 7)) : uint16_t(300 + (y & 7));
}

TbxCalibRaw &Raw()
{
    static TbxCalibRaw raw;
    static const bool made = [] {
        RAW_OPTIONS_S options;
        options.width = kWidth;
        options.height = kHeight;
        options.bits = 1;
        options.bayer = 0;
        if (raw.CreateBuffer(options) != TbxCalibRaw::LOAD_OK)
            return false;
        TbxCalibRawBuffer &buffer = raw.GetRawBuffer();
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                buffer.SetPixel(x, y, Sample(x, y));
        }
        return true;
    }();
    Q_UNUSED(made);
    return raw;
}

void BM_VarianceOverlay(benchmark::State &state)
{
    CACCalibManager *manager = CACCalibManager::GetInstance();
    manager->SetCurRaw(&Raw());
    manager->SetVarMapThd(2000);
    TbxCalibRGBBuffer preview;
    preview.Create(kWidth, kHeight, 32);
    for (auto _ : state) {
        if (!manager->DrawVarianceMap(preview))
            state.SkipWithError(manager->GetLastError().toUtf8().constData());
        benchmark::DoNotOptimize(preview.GetData());
    }
}

void BM_OpenCvLocalVariance(benchmark::State &state)
{
    cv::Mat plane(kHeight, kWidth, CV_16U);
    std::memcpy(plane.data, Raw().GetRawBuffer().GetData(), size_t(kWidth) * kHeight * 2);
    for (auto _ : state) {
        cv::Mat source;
        plane.convertTo(source, CV_32F);
        cv::Mat mean;
        cv::Mat meanSquares;
        cv::boxFilter(source, mean, CV_32F, cv::Size(5, 5));
        cv::sqrBoxFilter(source, meanSquares, CV_32F, cv::Size(5, 5));
        cv::Mat variance = meanSquares - mean.mul(mean);
        cv::Mat marked = variance > 2000.0;
        benchmark::DoNotOptimize(marked.data);
    }
}

BENCHMARK(BM_VarianceOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvLocalVariance)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TbxCalibStartup startup;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
