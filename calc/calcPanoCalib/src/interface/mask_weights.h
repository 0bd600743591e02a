#pragma once

// The blend weights of a black-and-white camera mask: every white pixel weighs by its distance
// from the nearest black pixel or the image edge, scaled to the 10-bit range.

#include <opencv2/core.hpp>

#include <cstdint>

namespace panocalib {

class MaskWeights
{
public:
    static constexpr int kMaxWeight = 1023;

    // grey: 8-bit, one channel. Pixels above 128 are inside the mask, all others outside.
    explicit MaskWeights(const cv::Mat &grey);

    // The mask thresholded to 0 and 255.
    const cv::Mat &binary() const { return binary_; }
    int rows() const { return distances_.rows; }
    int cols() const { return distances_.cols; }
    // Exact Euclidean distance of the pixel from the nearest pixel outside the mask, the area
    // beyond the image counting as outside (so an inside pixel on the edge is 1 away); 0 for a
    // pixel outside.
    double distance(int row, int col) const { return distances_.at<double>(row, col); }
    // The largest distance, or 1 when that is below 1 (a mask with nothing inside).
    double divisor() const { return divisor_; }
    // trunc(distance x 1023 / divisor + 0.5): 0 outside, 1023 at the farthest point inside.
    std::uint16_t weight(int row, int col) const;

private:
    cv::Mat binary_;
    cv::Mat distances_; // CV_64F, the mask's size
    double divisor_ = 1.0;
};

} // namespace panocalib
