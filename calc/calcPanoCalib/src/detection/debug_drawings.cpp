/*
 * Draws debug annotations on a clone of each source and hands the clone to the destination as the
 * last step. An exception on the way therefore leaves the destinations as they were, and a source
 * may also be its own destination. The assignment replaces the destination's header, so other
 * matrices sharing its former pixels do not see the drawing. Public functions check list lengths
 * and gather positions, then pass them to shared helpers that number the points by their place in
 * the list.
 */
#include "detection/debug_drawings.h"

#include "detection/quad_geometry.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>

namespace panocalib {

namespace {

// Channel order is blue, green, red.
const cv::Scalar kWhite(255, 255, 255);
const cv::Scalar kRed(0, 0, 255);
const cv::Scalar kGreen(0, 255, 0);
const cv::Scalar kFeatureLabel(23, 255, 0);
const cv::Scalar kPointLabel(255, 23, 0);
constexpr int kLabelThickness = 2;
// Positions are kept within this distance of the image so that the drawing functions' own
// fixed-point arithmetic cannot overflow; anything that far out is clipped all the same.
constexpr double kFarOutside = 1e6;

// Truncation toward zero; a position that is not a number lands far outside the image.
int truncate(double v)
{
    // The test for not-a-number comes first because clamp would let it through, and converting it
    // to int is undefined. Infinities end at the limits; 2.7 becomes 2 and -2.7 becomes -2.
    return std::isnan(v) ? int(-kFarOutside) : int(std::clamp(v, -kFarOutside, kFarOutside));
}

int round_to_int(double v)
{
    // Nearest integer instead of truncation, used for quads: 2.7 becomes 3.
    return std::isnan(v) ? int(-kFarOutside) : cvRound(std::clamp(v, -kFarOutside, kFarOutside));
}

cv::Point truncated(cv::Point2d p)
{
    return {truncate(p.x), truncate(p.y)};
}

// A white disc with a red rim, its lower-right and upper-left quarters red (as a checker
// corner), and a green dot at its centre; at the truncated position.
void draw_corner_symbol(cv::Mat &image, cv::Point2d at)
{
    // Later shapes paint over earlier ones, so the disc comes first and the centre dot last. The
    // rim's radius of 11 puts it just outside the disc.
    const cv::Point p = truncated(at);
    cv::circle(image, p, 10, kWhite, cv::FILLED, cv::LINE_8);
    cv::circle(image, p, 11, kRed, 1, cv::LINE_8);
    // Image y grows downward, so angles run clockwise on screen and 0 to 90 degrees is the
    // lower-right quarter.
    cv::ellipse(image, p, cv::Size(10, 10), 0.0, 0.0, 90.0, kRed, cv::FILLED, cv::LINE_8);
    cv::ellipse(image, p, cv::Size(10, 10), 0.0, 180.0, 270.0, kRed, cv::FILLED, cv::LINE_8);
    cv::circle(image, p, 1, kGreen, 1, cv::LINE_8);
}

void draw_label(cv::Mat &image, const std::string &text, cv::Point at, int font, double scale, const cv::Scalar &colour)
{
    // The position is the lower-left corner of the text, so labels extend to the right of it and
    // upward.
    cv::putText(image, text, at, font, scale, colour, kLabelThickness, cv::LINE_8, false);
}

void draw_index(cv::Mat &image, std::size_t index, cv::Point at, const cv::Scalar &colour)
{
    draw_label(image, std::to_string(index), at, cv::FONT_HERSHEY_SIMPLEX, 1.0, colour);
}

// A null values pointer means index labels only. Otherwise it must hold at least one value per
// point, since it is indexed without a check; the callers compare the lengths.
void draw_feature_list(cv::Mat &image, const std::vector<cv::Point2d> &points, const std::vector<double> *values)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        draw_corner_symbol(image, points[i]);
        const cv::Point p = truncated(points[i]);
        // The index starts at the symbol's centre and is drawn after the symbol, so it stays
        // readable on top of it.
        draw_index(image, i, p, kFeatureLabel);
        if (values) {
            std::ostringstream text;
            text << std::fixed << std::setprecision(4) << (*values)[i];
            // The value goes 20 pixels below the baseline of the index, so the two labels stand on
            // separate lines.
            draw_label(image, text.str(), p + cv::Point(0, 20), cv::FONT_HERSHEY_DUPLEX, 0.8, kGreen);
        }
    }
}

void draw_labelled_points(cv::Mat &image, const std::vector<cv::Point2d> &points)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        draw_corner_symbol(image, points[i]);
        // Ten pixels right and ten up, clear of the centre, where draw_feature_list would start
        // its label.
        draw_index(image, i, truncated(points[i]) + cv::Point(10, -10), kPointLabel);
    }
}

std::vector<cv::Point2d> positions(const std::vector<FixtureFeature> &features)
{
    std::vector<cv::Point2d> points;
    points.reserve(features.size());
    for (const FixtureFeature &f : features)
        points.emplace_back(f.x, f.y);
    return points;
}

// The positions of the features at the given indices, in index order.
std::vector<cv::Point2d> matched_positions(const std::vector<FixtureFeature> &features,
                                           const std::vector<std::int64_t> &indices)
{
    std::vector<cv::Point2d> points;
    points.reserve(indices.size());
    // The result is numbered by match, not by feature: indices 7 and 2 give points 0 and 1, which
    // is what makes both images show the same number for one match.
    for (std::int64_t k : indices) {
        if (k < 0 || std::uint64_t(k) >= features.size())
            throw std::out_of_range("match index outside the feature list");
        points.emplace_back(features[std::size_t(k)].x, features[std::size_t(k)].y);
    }
    return points;
}

void check_match_lengths(const PointMatches &matches)
{
    // Each list is later resolved on its own against its own features, so a difference in length
    // would otherwise go unnoticed and leave numbers without a partner.
    if (matches.first.size() != matches.second.size())
        throw std::invalid_argument("the two match lists differ in length");
}

} // namespace

void draw_quads(const cv::Mat &source, cv::Mat &destination, const std::vector<FixtureFeature> &features,
                const std::vector<FeatureQuad> &quads)
{
    cv::Mat canvas = source.clone();
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const std::array<cv::Point2d, 4> p = quad_corners(quads[i], features);
        for (std::size_t c = 0; c < 4; ++c) {
            // The modulo closes the outline: the edges are 0-1, 1-2, 2-3 and 3-0, so the corners
            // have to come in order around the quad.
            const cv::Point2d a = p[c], b = p[(c + 1) % 4];
            cv::line(canvas, cv::Point(round_to_int(a.x), round_to_int(a.y)),
                     cv::Point(round_to_int(b.x), round_to_int(b.y)), kRed, 2, cv::LINE_8);
        }
        // One corner that is not a number makes the mean not a number as well, and the label then
        // lands far outside the image and is clipped.
        const double mean_x = (p[0].x + p[1].x + p[2].x + p[3].x) / 4.0;
        const double mean_y = (p[0].y + p[1].y + p[2].y + p[3].y) / 4.0;
        // Text grows right and up from its position, so the shift left and down brings a short
        // number roughly over the centre.
        draw_index(canvas, i, cv::Point(round_to_int(mean_x - 10), round_to_int(mean_y + 10)), kFeatureLabel);
    }
    destination = canvas;
}

void draw_feature_points(const cv::Mat &source, cv::Mat &destination, const std::vector<FixtureFeature> &features)
{
    cv::Mat canvas = source.clone();
    draw_feature_list(canvas, positions(features), nullptr);
    destination = canvas;
}

void draw_feature_values(const cv::Mat &source, cv::Mat &destination, const std::vector<FixtureFeature> &features,
                         const std::vector<double> &values)
{
    // Checked before any drawing because draw_feature_list reads values by the index of the point.
    if (values.size() != features.size())
        throw std::invalid_argument("draw_feature_values: one value per feature is needed");
    cv::Mat canvas = source.clone();
    draw_feature_list(canvas, positions(features), &values);
    destination = canvas;
}

void draw_matches(const cv::Mat &source_a, const cv::Mat &source_b, cv::Mat &destination_a, cv::Mat &destination_b,
                  const std::vector<FixtureFeature> &features_a, const std::vector<FixtureFeature> &features_b,
                  const PointMatches &matches)
{
    check_match_lengths(matches);
    cv::Mat canvas_a = source_a.clone(), canvas_b = source_b.clone();
    draw_feature_list(canvas_a, matched_positions(features_a, matches.first), nullptr);
    draw_feature_list(canvas_b, matched_positions(features_b, matches.second), nullptr);
    // Both destinations are set only after both drawings are complete, so a bad index in the
    // second list changes neither.
    destination_a = canvas_a;
    destination_b = canvas_b;
}

void draw_match_pairs(const cv::Mat &source_a, const cv::Mat &source_b, cv::Mat &destination_a,
                      cv::Mat &destination_b, const std::vector<FixtureFeature> &features_a,
                      const std::vector<FixtureFeature> &features_b, const PointMatches &matches,
                      const std::vector<std::pair<double, double>> &values)
{
    check_match_lengths(matches);
    // Comparing with the first list is enough, as both lists are known to be equally long here.
    if (values.size() != matches.first.size())
        throw std::invalid_argument("draw_match_pairs: one value pair per match is needed");
    // Splits the pairs into one list per image, each in match order, so that value i stays with
    // point i.
    std::vector<double> values_a, values_b;
    for (const std::pair<double, double> &v : values) {
        values_a.push_back(v.first);
        values_b.push_back(v.second);
    }
    cv::Mat canvas_a = source_a.clone(), canvas_b = source_b.clone();
    draw_feature_list(canvas_a, matched_positions(features_a, matches.first), &values_a);
    draw_feature_list(canvas_b, matched_positions(features_b, matches.second), &values_b);
    destination_a = canvas_a;
    destination_b = canvas_b;
}

void draw_point_list(const cv::Mat &source, cv::Mat &destination, const std::vector<cv::Point2d> &points)
{
    cv::Mat canvas = source.clone();
    draw_labelled_points(canvas, points);
    destination = canvas;
}

void draw_point_matrix(const cv::Mat &source, cv::Mat &destination, const Eigen::MatrixXd &points)
{
    // A 0 x 2 matrix passes and yields a plain copy, while a default-constructed one has no
    // columns and throws. Two points stored as columns also pass, since a 2 x 2 matrix does not
    // show its orientation.
    if (points.cols() != 2)
        throw std::invalid_argument("draw_point_matrix: the points must be an N x 2 matrix");
    std::vector<cv::Point2d> list;
    list.reserve(std::size_t(points.rows()));
    for (Eigen::Index i = 0; i < points.rows(); ++i)
        list.emplace_back(points(i, 0), points(i, 1));
    cv::Mat canvas = source.clone();
    draw_labelled_points(canvas, list);
    destination = canvas;
}

} // namespace panocalib
