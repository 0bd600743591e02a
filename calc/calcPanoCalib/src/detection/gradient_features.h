#pragma once

// Corner features from candidate positions: two clearly different edge orientations, the
// least-squares meeting point of the gradient lines, the two line directions, and a checker
// score around the corner.

#include "detection/fixture_feature.h"

#include <opencv2/core.hpp>

#include <vector>

namespace panocalib {

// Gradient images of quad_gradient_features, owned by the caller and reused between images.
struct GradientScratch {
    cv::Mat grey;      // the grey image as 64-bit float
    cv::Mat gx, gy;    // Scharr derivatives
    cv::Mat magnitude;
    cv::Mat angle;     // radians, 0 .. 2 pi
};

using CandidateIterator = std::vector<cv::Point2d>::const_iterator;

// The features of the candidates [begin, end) of an 8-bit single-channel grey image, in
// candidate order; a candidate within 4 pixels of a feature kept before it is dropped. Throws
// std::invalid_argument for another image type.
std::vector<FixtureFeature> quad_gradient_features(const cv::Mat &grey, GradientScratch &scratch,
                                                   CandidateIterator begin, CandidateIterator end);

// Whether a corner solution lies in the image: 0 <= x < cols and 0 <= y < rows (the border
// x = cols or y = rows is outside).
bool corner_inside_image(cv::Point2d corner, cv::Size size);

} // namespace panocalib
