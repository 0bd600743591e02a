/*
 * Thresholds a grey mask, measures each inside pixel's distance to the outside once in the
 * constructor, and scales those distances to 10-bit weights on demand.
 */
#include "interface/mask_weights.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace panocalib {

namespace {

constexpr double kInsideThreshold = 128.0;

} // namespace

MaskWeights::MaskWeights(const cv::Mat &grey)
{
    cv::threshold(grey, binary_, kInsideThreshold, 255.0, cv::THRESH_BINARY);
    // A frame of zeros around the mask makes the image edge count as outside.
    cv::Mat padded = cv::Mat::zeros(binary_.rows + 2, binary_.cols + 2, binary_.type());
    binary_.copyTo(padded(cv::Rect(1, 1, binary_.cols, binary_.rows)));
    cv::Mat distances;
    cv::distanceTransform(padded, distances, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
    distances(cv::Rect(1, 1, binary_.cols, binary_.rows)).convertTo(distances_, CV_64F);
    double largest = 0.0;
    if (!distances_.empty())
        cv::minMaxLoc(distances_, nullptr, &largest);
    // Keeps weight() from dividing by zero for an all-black mask.
    divisor_ = std::max(largest, 1.0);
}

std::uint16_t MaskWeights::weight(int row, int col) const
{
    // With a divisor of 4, distance 1 gives 255.75 + 0.5, cut to 256.
    return static_cast<std::uint16_t>(distance(row, col) * double(kMaxWeight) / divisor_ + 0.5);
}

} // namespace panocalib
