/*
 * Builds a smoothed orientation histogram around a point and extracts its local maxima. Opposite
 * gradients share a bin, so edges of either polarity along one line add up. Smoothing comes before
 * the peak search, which would otherwise report small bumps between neighbouring bins.
 */
#include "detection/orientation_histogram.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace panocalib {

Histogram32 orientation_histogram(cv::Point2d point, const cv::Mat &magnitude, const cv::Mat &angle, int half_size)
{
    if (magnitude.type() != CV_64FC1 || angle.type() != CV_64FC1 || magnitude.size() != angle.size())
        throw std::invalid_argument("orientation_histogram: magnitude and angle must be 64-bit images of one size");
    const int row_begin = std::max(int(point.y - half_size), 0);
    const int row_end = std::min(int(point.y + half_size), magnitude.rows);
    const int col_begin = std::max(int(point.x - half_size), 0);
    const int col_end = std::min(int(point.x + half_size), magnitude.cols);

    Histogram32 histogram{};
    for (int r = row_begin; r < row_end; ++r) {
        const double *m = magnitude.ptr<double>(r);
        const double *a = angle.ptr<double>(r);
        for (int c = col_begin; c < col_end; ++c) {
            // An angle of 3 pi / 2 gives 48, folded to 16 like pi / 2. At v = 31.75, bin 31 gets a
            // quarter of the magnitude and bin 0 three quarters.
            const double v = std::fmod(a[c] * 32.0 / M_PI, 32.0);
            const int bin = std::clamp(int(v), 0, 31);
            const double f = v - bin;
            histogram[bin] += m[c] * (1.0 - f);
            histogram[(bin + 1) % 32] += m[c] * f;
        }
    }
    smooth_histogram_32(histogram, histogram, true);
    return histogram;
}

std::vector<OrientationPeak> orientation_peaks(const Histogram32 &histogram)
{
    std::vector<OrientationPeak> peaks;
    for (int i = 0; i < 32; ++i) {
        const double h = histogram[i];
        // Adding 31 steps back one bin without a negative index. Two equal top bins side by side
        // yield no peak, nor does an all-zero histogram.
        if (h > histogram[(i + 31) % 32] && h > histogram[(i + 1) % 32]) {
            const double t = i * M_PI / 32.0;
            peaks.push_back({cv::Vec2d(std::cos(t), std::sin(t)), h});
        }
    }
    std::stable_sort(peaks.begin(), peaks.end(),
                     [](const OrientationPeak &a, const OrientationPeak &b) { return a.height > b.height; });
    return peaks;
}

} // namespace panocalib
