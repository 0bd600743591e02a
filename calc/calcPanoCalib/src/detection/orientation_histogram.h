#pragma once

// Gradient orientations around a point: a 32-bin histogram of the gradient angle modulo pi,
// weighted by the gradient magnitude, and its peaks.

#include "detection/histogram_smoothing.h"

#include <opencv2/core.hpp>

#include <vector>

namespace panocalib {

// Over rows int(y - s) .. int(y + s) - 1 and columns int(x - s) .. int(x + s) - 1 (int =
// truncation), clipped to the image: the angle (radians, 64-bit float image) is taken modulo
// pi in bins of pi / 32 and the magnitude (64-bit float image) split linearly between the two
// nearest bins (the last bin wraps to the first). Smoothed with the cyclic 32-bin kernel.
Histogram32 orientation_histogram(cv::Point2d point, const cv::Mat &magnitude, const cv::Mat &angle, int half_size);

struct OrientationPeak {
    cv::Vec2d direction; // (cos(i pi / 32), sin(i pi / 32)) of the peak's bin i
    double height = 0.0;
};

// Bins strictly higher than both cyclic neighbours, highest first (equal heights in bin
// order).
std::vector<OrientationPeak> orientation_peaks(const Histogram32 &histogram);

} // namespace panocalib
