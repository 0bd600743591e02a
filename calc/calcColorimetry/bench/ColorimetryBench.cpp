// CIEDE2000 over one million Lab pairs, and sRGB -> Lab against OpenCV's cvtColor on floats.

#include "colorimetry.h"

#include "BenchCheck.h"
#include "BenchPairs.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <random>
#include <vector>

namespace {

// Has to match the 1000 by 1000 pixels of rgb below, because the loops index that matrix as one
// run of kCount pixels.
constexpr int kCount = 1000000;

// Shared input of the benchmarks and of CheckRgb2Lab. The seed is fixed, so repeated runs of one
// build measure the same colours.
struct Data {
    std::vector<double> lab1, lab2;
    cv::Mat rgb; // kCount pixels, 32-bit float, 0 ... 1
    Data() : lab1(3 * kCount), lab2(3 * kCount), rgb(1000, 1000, CV_32FC3)
    {
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> L(0.0, 100.0), ab(-100.0, 100.0), unit(0.0, 1.0);
        for (int i = 0; i < kCount; ++i) {
            lab1[3 * i] = L(rng);
            lab1[3 * i + 1] = ab(rng);
            lab1[3 * i + 2] = ab(rng);
            lab2[3 * i] = L(rng);
            lab2[3 * i + 1] = ab(rng);
            lab2[3 * i + 2] = ab(rng);
        }
        // Walks on from row 0 through the whole matrix. That works because a cv::Mat that
        // allocates its own data stores the rows without gaps.
        for (float *p = rgb.ptr<float>(), *end = p + 3 * kCount; p < end; ++p)
            *p = static_cast<float>(unit(rng));
    }
};

Data &GetData()
{
    // Built on the first call and kept. The benchmarks fetch it before their timed loop, so
    // filling it is not measured.
    static Data data;
    return data;
}

void BM_Ciede2000(benchmark::State &state)
{
    Data &d = GetData();
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kCount; ++i) {
            double ch, de;
            cie2000_uncorr(d.lab1[3 * i], d.lab1[3 * i + 1], d.lab1[3 * i + 2], d.lab2[3 * i], d.lab2[3 * i + 1],
                           d.lab2[3 * i + 2], &ch, &de);
            // The sum depends on each difference, and handing it to DoNotOptimize keeps the
            // compiler from dropping the work.
            sum += de;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Ciede2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Rgb2Lab(benchmark::State &state)
{
    Data &d = GetData();
    std::vector<double> out(3 * kCount);
    for (auto _ : state) {
        const float *p = d.rgb.ptr<float>();
        for (int i = 0; i < kCount; ++i)
            rgb2lab(p[3 * i], p[3 * i + 1], p[3 * i + 2], &out[3 * i], &out[3 * i + 1], &out[3 * i + 2]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Rgb2Lab)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCvRgb2Lab(benchmark::State &state)
{
    Data &d = GetData();
    // One thread, so that OpenCV is measured against our plain loop on equal terms.
    cv::setNumThreads(1);
    // Declared outside the loop: cvtColor allocates it in the first iteration and reuses the
    // buffer afterwards.
    cv::Mat lab;
    for (auto _ : state) {
        cv::cvtColor(d.rgb, lab, cv::COLOR_RGB2Lab);
        benchmark::DoNotOptimize(lab.data);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_OpenCvRgb2Lab)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Ours and OpenCV's Lab of the benchmark's colours. OpenCV works in single precision with
// tabulated gamma and cube-root curves, which puts it up to about 0.7 apart.
bool CheckRgb2Lab()
{
    Data &d = GetData();
    std::vector<double> ours(3 * kCount);
    const float *p = d.rgb.ptr<float>();
    for (int i = 0; i < kCount; ++i)
        rgb2lab(p[3 * i], p[3 * i + 1], p[3 * i + 2], &ours[3 * i], &ours[3 * i + 1], &ours[3 * i + 2]);
    cv::Mat lab;
    cv::cvtColor(d.rgb, lab, cv::COLOR_RGB2Lab);
    // Looks at all three components of each pixel. The limit of 1.0 leaves some room above the 0.7
    // named above.
    return BenchCheck("sRGB to Lab against cv::cvtColor", LargestDifference(ours.data(), lab.ptr<float>(), ours.size()), 1.0);
}

int main(int argc, char **argv)
{
    // The BM_ strings repeat the function names registered above and have to be renamed together
    // with them.
    return RunBenchmarksWithRatios(argc, argv, {
        {"sRGB to Lab", "BM_Rgb2Lab", "cv::cvtColor", "BM_OpenCvRgb2Lab"},
    }, {}, CheckRgb2Lab);
}
