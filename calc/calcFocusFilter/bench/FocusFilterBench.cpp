// Run by hand: the time of one AF_calibration call per mode, and the row-wise fixed-point
// measure over a 4K blur series against the variance of OpenCV's Laplacian on the same frames.
// The two are different focus measures by design: the check is that both fall with every step of
// blur (exit 1 otherwise). focus_filter_bench.py times scipy's responses against the calls.
#include "BenchCheck.h"
#include "BenchUsage.h"
#include "af_calib.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double CallTime(int mode, const int *values, int calls)
{
    // Returns the mean over all calls; the parameters and the buffers are prepared before the
    // clock starts, so only the calls and the loop are timed. values must hold AF_PARAM_COUNT
    // entries.
    af_calib_config config{mode};
    af_calib_params params{};
    std::copy(values, values + AF_PARAM_COUNT, params.param);
    std::vector<double> response(AF_RESPONSE_POINTS);
    int shift = 0;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i)
        AF_calibration(&config, &params, response.data(), &shift);
    return Milliseconds(start) / calls;
}

// Sums |y| over all rows with a 12-bit word. The filter keeps its delays inside one call, so each
// row starts from zero and no row influences the next. The time measured for it includes copying
// the pixels to doubles.
double RowMeasure(const cv::Mat &frame, const Eigen::RowVectorXi &params)
{
    double total = 0;
    Eigen::RowVectorXd x(frame.cols);
    for (int r = 0; r < frame.rows; ++r) {
        const unsigned char *pixels = frame.ptr<unsigned char>(r);
        for (int c = 0; c < frame.cols; ++c)
            x[c] = pixels[c];
        total += AF_IIR_Biquad_Direct_2(x, params, 12).first.cwiseAbs().sum();
    }
    return total;
}

double LaplacianVariance(const cv::Mat &frame)
{
    cv::Mat laplacian;
    // A floating-point result keeps the negative half of the Laplacian, which an 8-bit one would
    // clip to 0.
    cv::Laplacian(frame, laplacian, CV_64F);
    cv::Scalar mean, deviation;
    cv::meanStdDev(laplacian, mean, deviation);
    // meanStdDev yields the standard deviation, so it is squared to get the variance.
    return deviation[0] * deviation[0];
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "\n  One AF calibration call per mode and the fixed-point filters against their references."))
        return 0;
    const int iir[AF_PARAM_COUNT] = {64, 300, -200, 250, -220, 200, -230, 6, 1, 1, 1, 1, 1, 1};
    // Only five taps are given; the remaining entries are zero by aggregate initialisation.
    const int fir[AF_PARAM_COUNT] = {11, 23, -23, -23, 11};
    std::printf("AF_calibration IIR: %.3f ms a call\n", CallTime(0, iir, 50));
    std::printf("AF_calibration FIR: %.3f ms a call\n", CallTime(1, fir, 50));

    cv::Mat chart(2160, 3840, CV_8U);
    // The fixed seed repeats the same noise on every run. The upper bound of 256 in the fill is
    // exclusive, so pixels span 0 to 255.
    cv::RNG rng(4096);
    rng.fill(chart, cv::RNG::UNIFORM, 0, 256);
    Eigen::RowVectorXi params(AF_PARAM_COUNT);
    for (int i = 0; i < AF_PARAM_COUNT; ++i)
        params[i] = iir[i];
    double rowTime = 0;
    double laplacianTime = 0;
    // Starting at infinity lets the first sigma pass as a fall for any finite measure.
    double lastMeasure = INFINITY;
    double lastVariance = INFINITY;
    double rising = 0;
    for (double sigma : {0.0, 0.5, 1.0, 2.0, 3.0, 4.0}) {
        cv::Mat frame = chart;
        if (sigma > 0)
            cv::GaussianBlur(chart, frame, cv::Size(0, 0), sigma);
        Clock::time_point start = Clock::now();
        const double measure = RowMeasure(frame, params);
        rowTime += Milliseconds(start);
        start = Clock::now();
        const double variance = LaplacianVariance(frame);
        laplacianTime += Milliseconds(start);
        std::printf("sigma %.1f: row measure %.6g, Laplacian variance %.6g\n", sigma, measure, variance);
        // Each sigma can add up to 2, one for each measure. An equal value counts as not falling,
        // and so does NaN, since the comparison is then false.
        rising += (measure < lastMeasure ? 0 : 1) + (variance < lastVariance ? 0 : 1);
        lastMeasure = measure;
        lastVariance = variance;
    }
    if (!BenchCheck("row measure and Laplacian variance fall along the blur series", rising, 0, "steps not falling"))
        return 1;
    // The ratio is Laplacian time over row time, so a value above 1 means the row measure was the
    // faster one.
    std::printf("4K blur series focus measure (a different measure on each side): ours %.1f ms, Laplacian variance "
                "%.1f ms, ratio %.2f\n",
                rowTime, laplacianTime, laplacianTime / rowTime);
    return 0;
}
