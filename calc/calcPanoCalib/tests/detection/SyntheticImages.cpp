/*
 * Draws test patterns as brightness functions of continuous image coordinates, which render turns
 * into 8-bit images. The two line patterns choose their brightness by the side of each line a
 * point lies on, while the checkerboard uses the parity of the cell indices.
 */
#include "SyntheticImages.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <functional>

namespace fixturetest {

namespace {

constexpr int kSupersamples = 8;

// Supersampled over each pixel's area (pixel centres at whole numbers), blurred with the
// renderer's default optical blur, rounded to 8 bits.
cv::Mat render(cv::Size size, const std::function<double(double, double)> &value)
{
    cv::Mat image(size, CV_64FC1);
    for (int r = 0; r < size.height; ++r)
        for (int c = 0; c < size.width; ++c) {
            double sum = 0.0;
            // The samples sit symmetrically about the pixel centre, from c - 0.4375 to c + 0.4375
            // in steps of 1/8.
            for (int i = 0; i < kSupersamples; ++i)
                for (int j = 0; j < kSupersamples; ++j)
                    sum += value(c - 0.5 + (i + 0.5) / kSupersamples, r - 0.5 + (j + 0.5) / kSupersamples);
            image.at<double>(r, c) = sum / (kSupersamples * kSupersamples);
        }
    cv::GaussianBlur(image, image, cv::Size(0, 0), 1.0);
    cv::Mat grey;
    // Rounding comes after the blur, which therefore works on unrounded values; results outside 0
    // to 255 saturate.
    image.convertTo(grey, CV_8U);
    return grey;
}

cv::Vec2d normal(double line_deg)
{
    const double a = line_deg * M_PI / 180.0;
    // At 0 degrees this is (0, 1), so the positive side lies towards larger y, which is down in
    // the image.
    return {-std::sin(a), std::cos(a)};
}

} // namespace

cv::Mat checker_corner(cv::Size size, const CornerPattern &p)
{
    const cv::Vec2d n1 = normal(p.first_line_deg), n2 = normal(p.second_line_deg);
    return render(size, [&](double x, double y) {
        const double dx = x - p.corner.x, dy = y - p.corner.y;
        return (n1[0] * dx + n1[1] * dy) * (n2[0] * dx + n2[1] * dy) > 0.0 ? p.bright : p.dark;
    });
}

cv::Mat crossed_steps(cv::Size size, const CornerPattern &p, double first_step, double second_step)
{
    const cv::Vec2d n1 = normal(p.first_line_deg), n2 = normal(p.second_line_deg);
    return render(size, [&](double x, double y) {
        const double dx = x - p.corner.x, dy = y - p.corner.y;
        return p.dark + (n1[0] * dx + n1[1] * dy > 0.0 ? first_step : 0.0) +
               (n2[0] * dx + n2[1] * dy > 0.0 ? second_step : 0.0);
    });
}

cv::Mat checkerboard(cv::Size size, cv::Point2d origin, double cell, double dark, double bright)
{
    return render(size, [&](double x, double y) {
        // Floor keeps cells left of or above the origin at full size; truncation would give index
        // 0 to both neighbours of the origin.
        const long i = long(std::floor((x - origin.x) / cell)), j = long(std::floor((y - origin.y) / cell));
        return ((i + j) & 1) == 0 ? bright : dark;
    });
}

} // namespace fixturetest
