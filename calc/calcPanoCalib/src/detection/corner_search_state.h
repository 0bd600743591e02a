#pragma once

// The work area of the corner candidate search, owned by the caller and reused for every
// image of a detection run: once the images have their size, no work image is reallocated.

#include <opencv2/core.hpp>

#include <array>

namespace panocalib {

// Work images of the ring response at one ring radius.
struct ScaleBlock {
    cv::Mat padded;               // the float image with its border replicated r pixels wide
    std::array<cv::Mat, 16> ring; // views into padded, each the size of the image
    cv::Mat cross_mean;           // the image filtered with the mean kernel
    cv::Mat box_mean;             // (2r + 1) x (2r + 1) box filter of the image
    cv::Mat response;             // raw response, 32-bit
    cv::Mat thresholded;          // response where above the threshold, else 0; 32-bit
    cv::Mat thresholded64;        // the result: thresholded without isolated pixels, 64-bit
    cv::Mat candidate_mask;       // 255 where no candidate, with a one-pixel frame
    cv::Mat row_triples;          // the mask and its two horizontal neighbours, all without
    cv::Mat sides;                // left and right neighbour, both without
    cv::Mat isolated;             // all eight neighbours without a candidate
    cv::Mat mean_kernel;          // 3 x 3, 64-bit; the four blocks share one matrix
};

struct CornerSearchState {
    static constexpr int kRadii[4] = {5, 7, 9, 13};

    // Writes the mean kernel once (the mean of a five-pixel cross: 0.2 at the centre and its
    // four edge neighbours, 0 at the corners) and shares it between the four blocks.
    CornerSearchState();

    cv::Mat blurred;    // 8-bit
    cv::Mat image32;    // blurred, 32-bit float
    cv::Mat combined;   // per-pixel maximum of the four ring responses, 64-bit
    cv::Mat structuring_element;
    cv::Mat dilated;
    cv::Mat peak_mask;
    cv::Mat above_threshold;
    std::array<ScaleBlock, 4> blocks;
};

} // namespace panocalib
