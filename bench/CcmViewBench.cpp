// The CCM view's picture work against OpenCV, run by hand: the hue-saturation disc picture of
// 2048 x 2048 pixels against a Lab to BGR conversion of that size, and the mean colour of a
// 1920 x 1080 selection against cv::mean.

#include "paramviews/TbxCcmColors.h"
#include "paramviews/TbxFrameCapture.h"

#include <QImage>
#include <QRect>

#include "BenchCheck.h"
#include "BenchPairs.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr int SIDE = 2048;

void DiscPicture(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(TbxCcmColors::ComputeHsPicture(SIDE, TbxCcmColors::ROUND));
}
BENCHMARK(DiscPicture)->Unit(benchmark::kMillisecond);

void OpenCvLabToBgr(benchmark::State &state)
{
    cv::Mat lab(SIDE, SIDE, CV_32FC3);
    cv::randu(lab, cv::Scalar(0, -100, -100), cv::Scalar(100, 100, 100));
    cv::Mat bgr;
    for (auto _ : state) {
        cv::cvtColor(lab, bgr, cv::COLOR_Lab2BGR);
        benchmark::DoNotOptimize(bgr.data);
    }
}
BENCHMARK(OpenCvLabToBgr)->Unit(benchmark::kMillisecond);

QImage Frame()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x + y) & 0xFF));
    return image;
}

void MeanOfSelection(benchmark::State &state)
{
    const QImage image = Frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(MeanColorOfRect(image, image.rect()));
}
BENCHMARK(MeanOfSelection)->Unit(benchmark::kMillisecond);

void OpenCvMean(benchmark::State &state)
{
    const QImage image = Frame();
    // The same pixels as 8-bit BGRA.
    const cv::Mat mat(image.height(), image.width(), CV_8UC4, const_cast<uchar *>(image.constBits()),
                      size_t(image.bytesPerLine()));
    for (auto _ : state)
        benchmark::DoNotOptimize(cv::mean(mat));
}
BENCHMARK(OpenCvMean)->Unit(benchmark::kMillisecond);

// The selection's mean against cv::mean of the same pixels. The disc picture's peer is a
// conversion of the same size, not the same picture: it has no result to compare.
bool CheckMean()
{
    const QImage image = Frame();
    const cv::Mat mat(image.height(), image.width(), CV_8UC4, const_cast<uchar *>(image.constBits()),
                      size_t(image.bytesPerLine()));
    const TUNEBENCH::rgb ours = MeanColorOfRect(image, image.rect()); // 0 ... 1
    const cv::Scalar theirs = cv::mean(mat); // B, G, R, A
    const double largest = std::max({std::fabs(255.0 * ours.r - theirs[2]), std::fabs(255.0 * ours.g - theirs[1]),
                                     std::fabs(255.0 * ours.b - theirs[0])});
    return BenchCheck("mean of a selection against cv::mean", largest, 1e-6);
}

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv, {
        {"CCM disc picture", "DiscPicture", "OpenCV Lab to BGR", "OpenCvLabToBgr"},
        {"mean of a selection", "MeanOfSelection", "cv::mean", "OpenCvMean"},
    }, {}, CheckMean);
}
