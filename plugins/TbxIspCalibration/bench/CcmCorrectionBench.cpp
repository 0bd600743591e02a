// The colour matrix page's corrected preview of a 4000 x 3000 image against OpenCV doing the
// same steps (cv::LUT for the gains, cv::transform for the matrix, cv::LUT for the gamma) on the
// same buffer. Run by hand; the ratio line gives OpenCV's time / ours.

#include "ccm/CCMCalibData.h"
#include "ccm/CCMGammaTables.h"

#include "BenchCheck.h"
#include "BenchPairs.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <string>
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

// OpenCV doing the same steps: the digital and white-balance gains as one table per channel
// (each step clipped to a byte, as ours), the matrix as a 3 x 4 transform of B, G, R, X, the
// gamma as a table. The transform rounds where ours truncates.
struct OpenCvCorrection {
    cv::Mat gains = cv::Mat(1, 256, CV_8UC4);
    cv::Matx34d m = cv::Matx34d::zeros();
    cv::Mat gamma = cv::Mat(1, 256, CV_8UC3);

    static uchar Scaled(double value, double factor) { return cv::saturate_cast<uchar>(std::trunc(value * factor)); }

    explicit OpenCvCorrection(const CCMCalibParam &p)
    {
        for (int v = 0; v < 256; ++v) {
            const uchar d = Scaled(v, p.dGain / 1024.0);
            gains.at<cv::Vec4b>(0, v) = cv::Vec4b(Scaled(d, p.wbGain[3]), Scaled(d, p.wbGain[1]), Scaled(d, p.wbGain[0]), 0);
        }
        const int order[3] = {2, 1, 0}; // output B from matrix row 2 ...
        for (int out = 0; out < 3; ++out) {
            for (int in = 0; in < 3; ++in)
                m(out, in) = p.ccm[3 * order[out] + order[in]];
        }
        for (int v = 0; v < 256; ++v) {
            const double pos = 1024 * (v / 255.0);
            const int i = int(pos);
            const double t = i < 1024 ? p.ispGamma[i] + (p.ispGamma[i + 1] - p.ispGamma[i]) * (pos - i) : 1.0;
            const uchar level = cv::saturate_cast<uchar>(std::trunc(255.0 * t));
            gamma.at<cv::Vec3b>(0, v) = cv::Vec3b(level, level, level);
        }
    }

    cv::Mat Correct(quint8 *frame) const
    {
        cv::Mat image(kHeight, kWidth, CV_8UC4, frame);
        cv::Mat scaled;
        cv::LUT(image, gains, scaled);
        cv::Mat bgr;
        cv::transform(scaled, bgr, m);
        cv::Mat out;
        cv::LUT(bgr, gamma, out);
        return out;
    }
};

void OpenCvTransformAndLut(benchmark::State &state)
{
    const std::vector<quint8> source = Frame();
    std::vector<quint8> frame = source;
    const OpenCvCorrection correction(Param());
    for (auto _ : state) {
        std::memcpy(frame.data(), source.data(), frame.size());
        benchmark::DoNotOptimize(correction.Correct(frame.data()).data);
    }
}

// Our corrected colours against OpenCV's.
bool CheckCorrection()
{
    std::vector<quint8> ours = Frame();
    std::vector<quint8> source = ours;
    CCMImage image{ours.data(), kWidth, kHeight, 32};
    CCMImageSteps::CorrectImage(Param(), image);
    const cv::Mat theirs = OpenCvCorrection(Param()).Correct(source.data());
    cv::Mat colours, difference;
    cv::cvtColor(cv::Mat(kHeight, kWidth, CV_8UC4, ours.data()), colours, cv::COLOR_BGRA2BGR);
    cv::absdiff(colours, theirs, difference);
    double largest = 0;
    cv::minMaxLoc(difference.reshape(1), nullptr, &largest);
    // A level of rounding in the matrix step becomes up to a dozen where the gamma is steep.
    const std::string what = "corrected image against OpenCV's steps (largest " + std::to_string(int(largest)) + ")";
    return BenchCheck(what.c_str(), cv::mean(difference.reshape(1))[0], 0.5, "mean difference");
}

BENCHMARK(OpenCvTransformAndLut)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv, {
        {"CCM image correction", "CorrectImage", "OpenCV LUT + transform + LUT", "OpenCvTransformAndLut"},
    }, {}, CheckCorrection);
}
