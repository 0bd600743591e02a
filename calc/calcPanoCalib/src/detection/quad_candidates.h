#pragma once

// Candidate positions of fixture corners: a multi-radius ring response over the whole image,
// its local maxima, and the response-weighted centre around each.

#include "detection/corner_search_state.h"

#include <opencv2/core.hpp>

#include <optional>
#include <vector>

namespace panocalib {

// Appends to candidates the corner candidates of an 8-bit single-channel grey image (in row-
// major order of their peaks). Throws std::invalid_argument for another image type.
void find_quad_candidates(const cv::Mat &grey, CornerSearchState &state, std::vector<cv::Point2d> &candidates);

// Ring response at radius r of a 32-bit float image, computed in block: from 16 samples on a
// circle around each pixel, large where two dark and two bright sectors meet. The result,
// a 64-bit image of the image's size, is block.thresholded64: zero below the threshold 32 and
// at pixels none of whose eight neighbours passes.
cv::Mat ring_response(const cv::Mat &image, int r, ScaleBlock &block);

// Pixels of response that equal the maximum of their (2 half_size + 1)-square neighbourhood
// and reach threshold; row by row, left to right.
std::vector<cv::Point> response_peaks(const cv::Mat &response, int half_size, double threshold,
                                      CornerSearchState &state);

// The response-weighted centre of the window of columns and rows from 5 before to 5 after the
// peak, clipped to the image; nothing when the window's response sum is below 800.
std::optional<cv::Point2d> response_centroid(const cv::Mat &response, cv::Point peak);

} // namespace panocalib
