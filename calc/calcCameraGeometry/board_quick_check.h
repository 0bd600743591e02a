#pragma once

// A quick look at a grey image before the chessboard search: frames of pixel noise are turned
// away in milliseconds, where the search would spend many seconds on them.

#include <opencv2/core.hpp>

namespace camgeom {

/* False when the image cannot hold a board of boardSize inner corners: its neighbouring pixels
 * differ nearly as much as any two of its pixels do (pixel noise, no surface larger than a pixel)
 * and OpenCV's pattern check finds no quads of a board in it. Any other image may hold one. */
bool MayHoldBoard(const cv::Mat &grey, cv::Size boardSize);

} // namespace camgeom
