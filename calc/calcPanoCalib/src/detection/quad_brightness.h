#pragma once

// Brightness of the quads on a camera's grey image, and their split into bright and dark
// cells of the black-and-white fixture.

#include "detection/feature_quad.h"
#include "detection/fixture_feature.h"

#include <opencv2/core.hpp>

#include <vector>

namespace panocalib {

struct QuadBrightness {
    double mean = 0.0;
    double deviation = 0.0;
};

// Mean and deviation of the smoothed grey values (5 x 5 Gaussian, sigma 1) of the pixels
// inside each quad (the triangles corner 0-1-2 and 0-2-3), one per quad in quad order; (0, 0)
// for a quad without an inside pixel. Pixels of a quad's box outside the image take no part.
// Throws std::invalid_argument for an empty or multi-channel image and std::out_of_range for
// a quad index outside features.
std::vector<QuadBrightness> quad_brightness_statistics(const cv::Mat &image, const std::vector<FeatureQuad> &quads,
                                                       const std::vector<FixtureFeature> &features);

struct BrightnessSplit {
    std::vector<FeatureQuad> bright;
    std::vector<FeatureQuad> dark;
};

// Every quad calm enough (deviation at most 32) whose brightness band (mean +- 1.96
// deviations) leaves out the threshold goes to the bright or the dark list, in quad order.
// The threshold is the middle of the brightest and darkest calm neighbours (quads sharing a
// corner, deviation below 32) when they differ clearly, else 128. Throws
// std::invalid_argument when brightness does not hold one entry per quad.
BrightnessSplit split_quads_by_brightness(const std::vector<FeatureQuad> &quads,
                                          const std::vector<QuadBrightness> &brightness);

} // namespace panocalib
