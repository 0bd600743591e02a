#include "board_search.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace camgeom {

namespace {

constexpr int kSearchFlags = cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE;
// Squares of at least this side keep, at half the size and after the pattern check's erosion,
// the 10 pixels OpenCV's pattern check asks of a square.
constexpr float kHalfSizeSquareSide = 28.0f;

} // namespace

/* OpenCV's fast check runs its binary check and, where that fails, the pattern check (without our
 * pattern check's savings), and searches when either passes: ours make it here. Images and boards
 * OpenCV refuses or converts, and images too large for the binary check's counts, are left to its
 * call. */
bool FindBoard(const cv::Mat &reduced, cv::Size boardSize, std::vector<cv::Point2f> &corners,
               PatternCheckShare *share)
{
    if (reduced.empty() || reduced.type() != CV_8UC1 || boardSize.width <= 2 || boardSize.height <= 2
        || reduced.total() > kMostBinaryCheckPixels)
        return cv::findChessboardCorners(reduced, boardSize, corners, kSearchFlags | cv::CALIB_CB_FAST_CHECK);
    if (!ChessboardPatternCheck(reduced, boardSize, share)
        && !ChessboardBinaryCheck(reduced, boardSize, share != nullptr ? share->allocator : nullptr)) {
        corners.clear();
        return false;
    }
    return cv::findChessboardCorners(reduced, boardSize, corners, kSearchFlags);
}

bool SeenAtHalfSize(float squareSide)
{
    return squareSide >= kHalfSizeSquareSide;
}

cv::Mat HalfSizeCopy(const cv::Mat &masked)
{
    cv::Mat half;
    cv::resize(masked, half, cv::Size(masked.cols / 2, masked.rows / 2), 0, 0, cv::INTER_AREA);
    return half;
}

bool HalfSizeShowsBoard(const cv::Mat &half, cv::Size boardSize)
{
    std::vector<cv::Point2f> corners;
    return FindBoard(half, boardSize, corners);
}

bool FindFurtherBoard(const cv::Mat &masked, cv::Size boardSize, float squareSide,
                      std::vector<cv::Point2f> &corners, PatternCheckShare *share)
{
    if (SeenAtHalfSize(squareSide) && !HalfSizeShowsBoard(HalfSizeCopy(masked), boardSize))
        return false;
    return FindBoard(masked, boardSize, corners, share);
}

float SmallestSquareSide(const std::vector<cv::Point2f> &corners, cv::Size boardSize)
{
    if (boardSize.width < 2 || boardSize.height < 2 || corners.size() != size_t(boardSize.area()))
        return 0.0f;
    float smallest = std::numeric_limits<float>::infinity();
    const auto at = [&](int row, int column) { return corners[size_t(row) * size_t(boardSize.width) + size_t(column)]; };
    for (int row = 0; row < boardSize.height; ++row) {
        for (int column = 0; column < boardSize.width; ++column) {
            if (column + 1 < boardSize.width)
                smallest = std::min(smallest, float(cv::norm(at(row, column + 1) - at(row, column))));
            if (row + 1 < boardSize.height)
                smallest = std::min(smallest, float(cv::norm(at(row + 1, column) - at(row, column))));
        }
    }
    return std::isfinite(smallest) ? smallest : 0.0f;
}

} // namespace camgeom
