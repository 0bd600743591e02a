// The colour matrix page's corrected preview of a 4000 x 3000 image against OpenCV doing the
// same work (cv::transform for the gains and the matrix, cv::LUT for the gamma) on the same
// buffer. Run by hand: the ratio of the two times is the figure.

#include "ccm/CCMCalibData.h"
#include "ccm/CCMGammaTables.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

std::vector<quint8> Frame()
{
    std::vector<quint8> frame(size_t(kWidth) * kHeight * 4);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = quint8((i * 2654435761u) >> 24);
    return frame;
}

CCMCalibParam Param()
{
    CCMCalibParam p;
    std::memset(&p, 0, sizeof p);
    p.dGain = 1100;
    p.wbGain[0] = 1.4;
    p.wbGain[1] = p.wbGain[2] = 1.0;
    p.wbGain[3] = 1.7;
    const double m[9] = {1.5, -0.3, -0.2, -0.25, 1.4, -0.15, 0.0, -0.5, 1.5};
    std::copy(m, m + 9, p.ccm);
    const std::vector<double> &gamma = CCMGammaTables::Table(CCMGammaTables::Srgb);
    std::copy(gamma.begin(), gamma.end(), p.ispGamma);
    p.ispGammaCount = int(gamma.size());
    return p;
}

void CorrectImage(benchmark::State &state)
{
    const std::vector<quint8> source = Frame();
    std::vector<quint8> frame = source;
    const CCMCalibParam p = Param();
    for (auto _ : state) {
        std::memcpy(frame.data(), source.data(), frame.size());
        CCMImage image{frame.data(), kWidth, kHeight, 32};
        benchmark::DoNotOptimize(CCMImageSteps::CorrectImage(p, image));
    }
}
BENCHMARK(CorrectImage)->Unit(benchmark::kMillisecond);

void OpenCvTransformAndLut(benchmark::State &state)
{
    const std::vector<quint8> source = Frame();
    std::vector<quint8> frame = source;
    const CCMCalibParam p = Param();
    // B, G, R, X in memory: the gains and the matrix in one 3 x 4 transform on the first three.
    const double d = p.dGain / 1024.0;
    const double gains[3] = {p.wbGain[3] * d, p.wbGain[1] * d, p.wbGain[0] * d}; // B, G, R
    cv::Matx34d m = cv::Matx34d::zeros();
    const int order[3] = {2, 1, 0}; // output B from matrix row 2 ...
    for (int out = 0; out < 3; ++out) {
        for (int in = 0; in < 3; ++in)
            m(out, in) = p.ccm[3 * order[out] + order[in]] * gains[in];
    }
    cv::Mat lut(1, 256, CV_8UC3);
    for (int v = 0; v < 256; ++v) {
        const double pos = 1024 * (v / 255.0);
        const int i = int(pos);
        const double t = i < 1024 ? p.ispGamma[i] + (p.ispGamma[i + 1] - p.ispGamma[i]) * (pos - i) : 1.0;
        const uchar level = cv::saturate_cast<uchar>(255.0 * t);
        lut.at<cv::Vec3b>(0, v) = cv::Vec3b(level, level, level);
    }
    for (auto _ : state) {
        std::memcpy(frame.data(), source.data(), frame.size());
        cv::Mat image(kHeight, kWidth, CV_8UC4, frame.data());
        cv::Mat bgr;
        cv::transform(image, bgr, m);
        cv::Mat out;
        cv::LUT(bgr, lut, out);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(OpenCvTransformAndLut)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
