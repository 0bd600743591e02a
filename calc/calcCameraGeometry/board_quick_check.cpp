#include "board_quick_check.h"

#include "board_pattern_check.h"

#include <opencv2/core.hpp>

#include <algorithm>

namespace camgeom {

namespace {

// Mean absolute difference of neighbouring pixels over the image's standard deviation. Pixel
// noise gives 2 / sqrt(pi), about 1.13; photographs of boards, noisy fisheye frames with their
// black surround included, stay below 0.3.
constexpr double kPixelNoiseRatio = 0.75;

/* The sum of |a - b| over two images of one size, exact in a double: a band of rows at a time, so
 * that the differences are never a whole image. The mean of the differences is this sum times the
 * reciprocal of their count, as cv::mean gives it. */
double DifferenceSum(const cv::Mat &a, const cv::Mat &b)
{
    constexpr int kBandRows = 32;
    cv::Mat band;
    double sum = 0.0;
    for (int y = 0; y < a.rows; y += kBandRows) {
        const cv::Range rows(y, std::min(a.rows, y + kBandRows));
        cv::absdiff(a.rowRange(rows), b.rowRange(rows), band);
        sum += cv::sum(band)[0];
    }
    return sum;
}

double NeighbourDifferenceRatio(const cv::Mat &grey)
{
    cv::Scalar mean, deviation;
    cv::meanStdDev(grey, mean, deviation);
    if (!(deviation[0] > 0.0))
        return 0.0;
    const cv::Rect allButLastColumn(0, 0, grey.cols - 1, grey.rows);
    const cv::Rect allButLastRow(0, 0, grey.cols, grey.rows - 1);
    const double across = DifferenceSum(grey(allButLastColumn + cv::Point(1, 0)), grey(allButLastColumn))
                          * (1.0 / allButLastColumn.area());
    const double down =
        DifferenceSum(grey(allButLastRow + cv::Point(0, 1)), grey(allButLastRow)) * (1.0 / allButLastRow.area());
    return (across + down) / 2.0 / deviation[0];
}

} // namespace

bool MayHoldBoard(const cv::Mat &grey, cv::Size boardSize)
{
    if (grey.type() != CV_8UC1 || grey.cols < 2 || grey.rows < 2)
        return true;
    if (NeighbourDifferenceRatio(grey) < kPixelNoiseRatio)
        return true;
    try {
        return ChessboardPatternCheck(grey, boardSize);
    } catch (const cv::Exception &) {
        return true; // the search itself decides
    }
}

} // namespace camgeom
