/*
 * Measures the grey level of each quad and uses it to sort quads into bright and dark cells. The
 * statistics of all quads must exist before the split, since a quad's threshold comes from the
 * quads around it. The two steps are linked only by position: brightness entry i describes quad i.
 * A quad whose level is unclear lands in neither list.
 */
#include "detection/quad_brightness.h"

#include "detection/quad_geometry.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace panocalib {

namespace {

constexpr double kMaxDeviation = 32.0;
constexpr double kBandWidth = 1.96;
constexpr double kDefaultThreshold = 128.0;

QuadBrightness brightness_of(const cv::Mat &smoothed, const std::array<cv::Point2d, 4> &p, cv::Rect box)
{
    const QuadInterior interior(p);
    // A box wholly outside the image becomes an empty rectangle, which leaves count at 0.
    box &= cv::Rect(0, 0, smoothed.cols, smoothed.rows);
    double sum = 0.0, sum_squares = 0.0;
    long long count = 0;
    for (int r = box.y; r < box.y + box.height; ++r) {
        const double *row = smoothed.ptr<double>(r);
        for (int c = box.x; c < box.x + box.width; ++c) {
            if (interior.contains(c, r)) {
                sum += row[c];
                sum_squares += row[c] * row[c];
                ++count;
            }
        }
    }
    if (count == 0)
        return {};
    const double mean = sum / double(count);
    // Mean square minus squared mean: values 10 and 20 give 250 - 225 = 25 and a deviation of 5.
    // Rounding can push the difference just below 0 on a flat quad, and the root would then be
    // NaN.
    return {mean, std::sqrt(std::max(sum_squares / double(count) - mean * mean, 0.0))};
}

// The threshold between dark and bright about quad i.
double local_threshold(std::size_t i, const std::vector<FeatureQuad> &quads,
                       const std::vector<QuadBrightness> &brightness)
{
    int count = 0;
    // darkest starts above the 8-bit range, so the first calm neighbour of an 8-bit image replaces
    // it.
    double largest_deviation = -1.0, brightest = 0.0, darkest = 256.0;
    for (std::int32_t k : quads_sharing_corner(quads[i], quads)) {
        const QuadBrightness &b = brightness[k];
        if (!(b.deviation < kMaxDeviation))
            continue;
        ++count;
        largest_deviation = std::max(largest_deviation, b.deviation);
        brightest = std::max(brightest, b.mean);
        darkest = std::min(darkest, b.mean);
    }
    // Neighbour means 200 and 40 with deviations of 10 pass, as 200 > 59.6, and give 120. Means
    // 130 and 120 fail, as 130 < 139.6: they may be of one colour, and their middle would separate
    // nothing.
    if (count >= 2 && brightest > kBandWidth * largest_deviation + darkest)
        return (brightest + darkest) * 0.5;
    return kDefaultThreshold;
}

} // namespace

std::vector<QuadBrightness> quad_brightness_statistics(const cv::Mat &image, const std::vector<FeatureQuad> &quads,
                                                       const std::vector<FixtureFeature> &features)
{
    if (image.empty() || image.channels() != 1)
        throw std::invalid_argument("quad_brightness_statistics: the image must be single-channel");
    cv::Mat blurred, smoothed;
    // The blur keeps the image's depth, so 8-bit results are rounded to whole levels before the
    // conversion. brightness_of needs the 64-bit copy because it reads rows as double.
    cv::GaussianBlur(image, blurred, cv::Size(5, 5), 1.0, 0.0, cv::BORDER_REFLECT_101);
    blurred.convertTo(smoothed, CV_64F, 1.0, 0.0);

    std::vector<QuadBrightness> brightness;
    brightness.reserve(quads.size());
    for (const FeatureQuad &quad : quads)
        brightness.push_back(brightness_of(smoothed, quad_corners(quad, features), quad_bounding_box(quad, features)));
    return brightness;
}

BrightnessSplit split_quads_by_brightness(const std::vector<FeatureQuad> &quads,
                                          const std::vector<QuadBrightness> &brightness)
{
    if (brightness.size() != quads.size())
        throw std::invalid_argument("split_quads_by_brightness: one brightness per quad is needed");
    BrightnessSplit split;
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const QuadBrightness &b = brightness[i];
        if (b.deviation > kMaxDeviation)
            continue;
        const double t = local_threshold(i, quads, brightness);
        // With t = 128, mean 150 and deviation 10 span 130.4 to 169.6, so the quad is bright.
        // Deviation 12 reaches down to 126.48 and the quad is dropped.
        if (t >= b.mean - kBandWidth * b.deviation && t <= b.mean + kBandWidth * b.deviation)
            continue;
        if (t > b.mean)
            split.dark.push_back(quads[i]);
        else if (t < b.mean)
            split.bright.push_back(quads[i]);
    }
    return split;
}

} // namespace panocalib
