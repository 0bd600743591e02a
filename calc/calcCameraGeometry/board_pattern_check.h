#pragma once

// OpenCV's chessboard pattern check (cv::checkChessboard) without its copies: the same quads from
// the same contours, every contour too small to be a square's turned away by its bounding box
// before the rectangle is fitted to it; and the binary check its fast-checked search makes first.

#include <opencv2/core.hpp>

#include <atomic>
#include <climits>
#include <cstddef>

namespace camgeom {

/* What the pattern checks of one calibration share: the threshold level they last passed at, and
 * the allocator of their images (OpenCV's own when null). */
struct PatternCheckShare {
    std::atomic<int> lastPassed{0};
    cv::MatAllocator *allocator = nullptr;
};

/* The answer cv::checkChessboard(grey, boardSize) gives, and the same exception for an image it
 * refuses. Each of its threshold levels passes or fails on its own, so the order they are tried in
 * does not change the answer: given a share, the level it names is tried first and the one that
 * passes is kept there for the next check (photographs of one set pass at like levels). */
bool ChessboardPatternCheck(const cv::Mat &grey, cv::Size boardSize, PatternCheckShare *share = nullptr);

/* The answer of the binary check OpenCV's findChessboardCorners makes first under
 * CALIB_CB_FAST_CHECK (its search goes on when this or the pattern check passes): the squares
 * counted as the pattern check counts them, on the image binarised at a threshold found between
 * the peaks of its histogram, eroded (white) and dilated (black) up to three times. Its images on
 * the allocator (OpenCV's own when null). */
bool ChessboardBinaryCheck(const cv::Mat &grey, cv::Size boardSize, cv::MatAllocator *allocator = nullptr);
/* The most pixels the binary check counts (it refuses larger images, as OpenCV's int counts would
 * overflow on them). */
constexpr size_t kMostBinaryCheckPixels = size_t(INT_MAX);

} // namespace camgeom
