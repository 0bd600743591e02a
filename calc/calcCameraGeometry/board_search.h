#pragma once

// The chessboard search on the calibration's reduced grey images, in the form OpenCV's
// findChessboardCorners takes with the adaptive threshold, the normalised image and the fast
// check, by cheaper routes to the same boards.

#include "board_pattern_check.h"

#include <opencv2/core.hpp>

#include <vector>

namespace camgeom {

/* The first board of a reduced image: findChessboardCorners with the adaptive threshold, the
 * normalised image and the fast check. The fast check only decides whether the search runs: it
 * passes where OpenCV's binary check or its pattern check (checkChessboard) does, so ours of both
 * decide and the search runs without it. The pattern check takes the share of the calibration's
 * checks (see ChessboardPatternCheck). */
bool FindBoard(const cv::Mat &reduced, cv::Size boardSize, std::vector<cv::Point2f> &corners,
               PatternCheckShare *share = nullptr);

/* A further board of a reduced image whose boards found so far are masked out, the smallest side
 * of their squares being squareSide pixels: the search of FindBoard. Where those squares are large
 * enough to be seen at half the size, a half-size copy is searched first, and the image is
 * searched only when the copy shows a board. */
bool FindFurtherBoard(const cv::Mat &masked, cv::Size boardSize, float squareSide,
                      std::vector<cv::Point2f> &corners, PatternCheckShare *share = nullptr);

/* Whether FindFurtherBoard looks at a half-size copy first for boards of squares of that side. */
bool SeenAtHalfSize(float squareSide);
/* The half-size copy FindFurtherBoard searches first. */
cv::Mat HalfSizeCopy(const cv::Mat &masked);
/* Whether the half-size copy shows a board (the search of FindBoard). */
bool HalfSizeShowsBoard(const cv::Mat &half, cv::Size boardSize);

/* The shortest distance between neighbouring corners of a board (row-major corners), in pixels;
 * 0 for corners that are not those of the board. */
float SmallestSquareSide(const std::vector<cv::Point2f> &corners, cv::Size boardSize);

} // namespace camgeom
