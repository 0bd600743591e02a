#pragma once

// Small synthetic grey images of checker corners and edges, supersampled and blurred.

#include <opencv2/core.hpp>

namespace fixturetest {

struct CornerPattern {
    cv::Point2d corner{31.3, 32.6};
    double first_line_deg = 20.0;  // direction of the first line through the corner
    double second_line_deg = 110.0;
    double dark = 25.0;
    double bright = 230.0;
};

// The checker corner: bright where the signed distances to the two lines have the same sign.
cv::Mat checker_corner(cv::Size size, const CornerPattern &pattern);

// The sum of two steps, one across each line: first_step where the point lies on the positive
// side of the first line, plus second_step on the positive side of the second.
cv::Mat crossed_steps(cv::Size size, const CornerPattern &pattern, double first_step, double second_step);

// An axis-aligned checkerboard of square cells of the given size starting at origin.
cv::Mat checkerboard(cv::Size size, cv::Point2d origin, double cell, double dark, double bright);

} // namespace fixturetest
