#include "af_calib.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using Params = std::array<int, AF_PARAM_COUNT>;

// A textured chart: random blocks of several sizes with fine noise on top, the same every run.
cv::Mat TexturedChart(int size)
{
    cv::Mat chart(size, size, CV_32F, cv::Scalar(128));
    cv::RNG rng(20261227);
    for (int block : {32, 8, 2}) {
        for (int y = 0; y < size; y += block) {
            for (int x = 0; x < size; x += block) {
                const float delta = float(rng.uniform(-40, 40));
                chart(cv::Rect(x, y, std::min(block, size - x), std::min(block, size - y))) += delta;
            }
        }
    }
    return chart;
}

cv::Mat Blurred(const cv::Mat &chart, double sigma)
{
    if (sigma <= 0)
        return chart.clone();
    cv::Mat out;
    cv::GaussianBlur(chart, out, cv::Size(0, 0), sigma, sigma, cv::BORDER_REFLECT);
    return out;
}

// The sum over every row of |y| of the fixed-point cascade.
double RowMeasure(const cv::Mat &frame, const Params &params)
{
    Eigen::RowVectorXi row(AF_PARAM_COUNT);
    for (int i = 0; i < AF_PARAM_COUNT; ++i)
        row[i] = params[size_t(i)];
    double total = 0;
    Eigen::RowVectorXd x(frame.cols);
    for (int r = 0; r < frame.rows; ++r) {
        const float *pixels = frame.ptr<float>(r);
        for (int c = 0; c < frame.cols; ++c)
            x[c] = std::round(std::clamp(pixels[c], 0.0f, 255.0f));
        total += AF_IIR_Biquad_Direct_2(x, row, 12).first.cwiseAbs().sum();
    }
    return total;
}

// Stage poles r e^(+-j theta): c1 = 512 r cos(theta), c2 = -512 r^2.
std::array<int, 2> Poles(double r, double theta)
{
    return {int(std::lround(512 * r * std::cos(theta))), int(std::lround(-512 * r * r))};
}

Params BandPass(double low, double high)
{
    // Poles at the band's edges and its middle, in units of half the sampling rate.
    const auto p1 = Poles(0.7, M_PI * low);
    const auto p2 = Poles(0.6, M_PI * (low + high) / 2);
    const auto p3 = Poles(0.7, M_PI * high);
    return {64, p1[0], p1[1], p2[0], p2[1], p3[0], p3[1], 6, 1, 1, 1, 1, 1, 1};
}

TEST(FocusBlurSeries, TheMeasurePeaksAtTheSharpestFrameAndFallsWithBlur)
{
    const cv::Mat chart = TexturedChart(192);
    const double sigmas[] = {0, 0.5, 1, 2, 3, 4};
    for (const Params &params : {BandPass(0.10, 0.50), BandPass(0.25, 0.75)}) {
        SCOPED_TRACE(params[1]);
        // The response of each filter passes its band.
        af_calib_config config{0};
        af_calib_params values{};
        std::copy(params.begin(), params.end(), values.param);
        std::vector<double> response(AF_RESPONSE_POINTS);
        int shift = 0;
        ASSERT_EQ(AF_calibration(&config, &values, response.data(), &shift), 0);
        std::vector<double> measures;
        for (double sigma : sigmas)
            measures.push_back(RowMeasure(Blurred(chart, sigma), params));
        for (size_t i = 1; i < measures.size(); ++i)
            EXPECT_LT(measures[i], measures[i - 1]) << "sigma " << sigmas[i];
        EXPECT_GT(measures.front(), 2 * measures.back());
    }
}

} // namespace
