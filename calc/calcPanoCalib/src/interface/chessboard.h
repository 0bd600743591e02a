#pragma once

// The chessboard's model points and its corners in an image.

#include <Eigen/Core>
#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace panocalib {

// Inner corners of a chessboard: across (columns) and down (rows).
struct BoardShape {
    std::int32_t across = 0;
    std::int32_t down = 0;
};

// (across * down) x 3 points: point k is (k mod across, k div across, 0), the corners row by row
// one square apart, in the order the corner detection reports them. A shape with a component
// below 1 gives no points.
Eigen::MatrixXd make_board_points(BoardShape shape);

// OpenCV's chessboard corner search (adaptive threshold, normalised image) for the inner-corner
// pattern of shape. Returns whether every corner was found; corners may hold a partial result
// otherwise. An empty image, or one OpenCV refuses, finds nothing.
bool find_chessboard(const cv::Mat &image, BoardShape shape, std::vector<cv::Point2f> &corners);

// The same search behind OpenCV's quick check for a chessboard pattern, which turns away an image
// without one in bounded time (the search itself can take minutes on a featureless noisy image).
// An image the check lets through is searched exactly as find_chessboard searches it; a turned
// away image leaves corners empty.
bool find_chessboard_checked(const cv::Mat &image, BoardShape shape, std::vector<cv::Point2f> &corners);

} // namespace panocalib
