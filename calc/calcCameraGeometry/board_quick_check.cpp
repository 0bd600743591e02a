#include "board_quick_check.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

namespace camgeom {

namespace {

// Mean absolute difference of neighbouring pixels over the image's standard deviation. Pixel
// noise gives 2 / sqrt(pi), about 1.13; photographs of boards, noisy fisheye frames with their
// black surround included, stay below 0.3.
constexpr double kPixelNoiseRatio = 0.75;

double NeighbourDifferenceRatio(const cv::Mat &grey)
{
    cv::Scalar mean, deviation;
    cv::meanStdDev(grey, mean, deviation);
    if (!(deviation[0] > 0.0))
        return 0.0;
    cv::Mat across, down;
    cv::absdiff(grey(cv::Rect(1, 0, grey.cols - 1, grey.rows)), grey(cv::Rect(0, 0, grey.cols - 1, grey.rows)), across);
    cv::absdiff(grey(cv::Rect(0, 1, grey.cols, grey.rows - 1)), grey(cv::Rect(0, 0, grey.cols, grey.rows - 1)), down);
    return (cv::mean(across)[0] + cv::mean(down)[0]) / 2.0 / deviation[0];
}

} // namespace

bool MayHoldBoard(const cv::Mat &grey, cv::Size boardSize)
{
    if (grey.type() != CV_8UC1 || grey.cols < 2 || grey.rows < 2)
        return true;
    if (NeighbourDifferenceRatio(grey) < kPixelNoiseRatio)
        return true;
    try {
        return cv::checkChessboard(grey, boardSize);
    } catch (const cv::Exception &) {
        return true; // the search itself decides
    }
}

} // namespace camgeom
