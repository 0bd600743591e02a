// The debug drawings: copies of the source with corner symbols, labels, quads and matches.

#include "detection/debug_drawings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace panocalib;

namespace {

// OpenCV stores colour as blue, green, red, so red is the last channel.
const cv::Vec3b kWhite(255, 255, 255), kRed(0, 0, 255), kGreen(0, 255, 0);

// Random noise with channels from 40 to 199. It never holds 0 or 255, so pixels in the pure
// drawing colours always differ from the background. Successive calls continue the same random
// sequence and give different images.
cv::Mat source()
{
    cv::Mat image(120, 160, CV_8UC3);
    cv::randu(image, cv::Scalar::all(40), cv::Scalar::all(200));
    return image;
}

bool same(const cv::Mat &a, const cv::Mat &b)
{
    // Size and type are compared first because cv::norm throws on a mismatch. The infinity norm is
    // the largest single difference, so 0 means that all pixels are equal.
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0.0;
}

FixtureFeature at(double x, double y)
{
    return {x, y, {1.0, 0.0}, {0.0, 1.0}};
}

} // namespace

TEST(PanoDebugDrawings, EmptyListsGiveAPlainCopyAndTheSourceStaysUnchanged)
{
    const cv::Mat image = source();
    // A deep copy is needed: a plain assignment would share the pixels and change along with the
    // image, hiding any damage.
    const cv::Mat original = image.clone();
    cv::Mat out, out_b;
    draw_quads(image, out, {}, {});
    EXPECT_TRUE(same(out, original));
    EXPECT_NE(out.data, image.data);
    draw_feature_points(image, out, {});
    EXPECT_TRUE(same(out, original));
    draw_feature_values(image, out, {}, {});
    EXPECT_TRUE(same(out, original));
    draw_point_list(image, out, {});
    EXPECT_TRUE(same(out, original));
    draw_point_matrix(image, out, Eigen::MatrixXd(0, 2));
    EXPECT_TRUE(same(out, original));
    // Both lists hold a feature but there are no matches, so unmatched features must not be drawn.
    draw_matches(image, image, out, out_b, {at(5, 5)}, {at(6, 6)}, {});
    EXPECT_TRUE(same(out, original) && same(out_b, original));
    draw_match_pairs(image, image, out, out_b, {at(5, 5)}, {at(6, 6)}, {}, {});
    EXPECT_TRUE(same(out, original) && same(out_b, original));

    // Drawing leaves the source as it was, even when the destination is the source itself.
    const std::vector<FixtureFeature> features = {at(40, 40), at(80, 40), at(80, 80), at(40, 80)};
    draw_quads(image, out, features, {{{0, 1, 2, 3}}});
    EXPECT_FALSE(same(out, original));
    draw_feature_points(image, out, features);
    EXPECT_FALSE(same(out, original));
    EXPECT_TRUE(same(image, original));
    cv::Mat self = image.clone();
    // A second header on the same pixels. Drawing self onto itself must give self a new buffer, so
    // shared keeps the old pixels and shows whether they were touched.
    const cv::Mat shared = self;
    draw_feature_points(self, self, features);
    EXPECT_TRUE(same(shared, original));
    EXPECT_FALSE(same(self, original));
}

TEST(PanoDebugDrawings, ACornerSymbolLooksLikeACheckerCorner)
{
    const cv::Mat image(100, 100, CV_8UC3, cv::Scalar(90, 90, 90));
    cv::Mat out;
    // The index label sits above and to the right; the symbol's other three quarters are free.
    draw_point_list(image, out, {cv::Point2d(50.7, 40.2)});
    const cv::Point p(50, 40);
    EXPECT_EQ(out.at<cv::Vec3b>(p + cv::Point(1, 0)), kGreen);
    EXPECT_EQ(out.at<cv::Vec3b>(p + cv::Point(0, -1)), kGreen);
    // y grows downwards, so the quarter from +x towards +y is the lower right one.
    EXPECT_EQ(out.at<cv::Vec3b>(p + cv::Point(5, 5)), kRed);   // first quarter: +x towards +y
    EXPECT_EQ(out.at<cv::Vec3b>(p + cv::Point(-5, -5)), kRed); // third quarter
    EXPECT_EQ(out.at<cv::Vec3b>(p + cv::Point(-5, 5)), kWhite);
    EXPECT_EQ(out.at<cv::Vec3b>(p + cv::Point(11, 0)), kRed);  // the rim
    EXPECT_EQ(out.at<cv::Vec3b>(p + cv::Point(0, 13)), cv::Vec3b(90, 90, 90));

    // Positions are truncated: x = 10.9 draws at column 10.
    cv::Mat truncated, whole;
    draw_feature_points(image, truncated, {at(10.9, 30.99)});
    draw_feature_points(image, whole, {at(10.0, 30.0)});
    EXPECT_TRUE(same(truncated, whole));
    // Shows that a shift of one column is visible at all; without it the equality above could pass
    // for positions that were rounded up.
    draw_feature_points(image, whole, {at(11.0, 30.0)});
    EXPECT_FALSE(same(truncated, whole));
}

TEST(PanoDebugDrawings, QuadCornersAreRoundedHalfToEven)
{
    const cv::Mat image(100, 100, CV_8UC3, cv::Scalar(0, 0, 0));
    // 20.5 and 60.5 go to the even neighbours 20 and 60. Rounding halves up would give 21 and 61,
    // which is the third list.
    const std::vector<FixtureFeature> halves = {at(20.5, 20.5), at(60.5, 20.5), at(60.5, 60.5), at(20.5, 60.5)};
    const std::vector<FixtureFeature> whole = {at(20, 20), at(60, 20), at(60, 60), at(20, 60)};
    const std::vector<FixtureFeature> above = {at(21, 21), at(61, 21), at(61, 61), at(21, 61)};
    cv::Mat a, b, c;
    draw_quads(image, a, halves, {{{0, 1, 2, 3}}});
    draw_quads(image, b, whole, {{{0, 1, 2, 3}}});
    draw_quads(image, c, above, {{{0, 1, 2, 3}}});
    EXPECT_TRUE(same(a, b));
    EXPECT_FALSE(same(a, c));
    // at() takes row then column here: (20, 40) is the middle of the upper edge and (40, 60) the
    // middle of the right edge.
    EXPECT_EQ(b.at<cv::Vec3b>(20, 40), kRed);
    EXPECT_EQ(b.at<cv::Vec3b>(40, 60), kRed);
    // Index 4 is one past the last of the four features.
    EXPECT_THROW(draw_quads(image, a, whole, {{{0, 1, 2, 4}}}), std::out_of_range);
}

TEST(PanoDebugDrawings, MatchedFeaturesCarryTheMatchNumber)
{
    const cv::Mat image_a = source(), image_b = source();
    const std::vector<FixtureFeature> a = {at(10, 10), at(50, 30), at(90, 60), at(130, 90)};
    const std::vector<FixtureFeature> b = {at(20, 100), at(60, 20), at(140, 40)};
    // One index list for each image, read in step: match 0 joins a[2] with b[1], match 1 joins
    // a[0] with b[2]. a[1], a[3] and b[0] stay undrawn.
    const PointMatches matches{{2, 0}, {1, 2}};
    cv::Mat out_a, out_b, expected_a, expected_b;
    draw_matches(image_a, image_b, out_a, out_b, a, b, matches);
    // Listing the matched features in match order gives them the labels 0 and 1, which are the
    // match numbers and not their indices in a.
    draw_feature_points(image_a, expected_a, {a[2], a[0]});
    draw_feature_points(image_b, expected_b, {b[1], b[2]});
    EXPECT_TRUE(same(out_a, expected_a));
    EXPECT_TRUE(same(out_b, expected_b));

    const std::vector<std::pair<double, double>> values = {{0.25, 1.5}, {2.0, 3.125}};
    draw_match_pairs(image_a, image_b, out_a, out_b, a, b, matches, values);
    // The first value of each pair belongs to the first image and the second to the other, so 0.25
    // and 2.0 go here and 1.5 and 3.125 below.
    draw_feature_values(image_a, expected_a, {a[2], a[0]}, {0.25, 2.0});
    draw_feature_values(image_b, expected_b, {b[1], b[2]}, {1.5, 3.125});
    EXPECT_TRUE(same(out_a, expected_a));
    EXPECT_TRUE(same(out_b, expected_b));
    // The value is written below the symbol.
    cv::Mat plain;
    draw_feature_points(image_a, plain, {a[2], a[0]});
    EXPECT_FALSE(same(out_a, plain));

    // The four failures in turn: index lists of unequal length, an index past the end of a, one
    // value pair for two matches, and one value for four features.
    EXPECT_THROW(draw_matches(image_a, image_b, out_a, out_b, a, b, {{0, 1}, {0}}), std::invalid_argument);
    EXPECT_THROW(draw_matches(image_a, image_b, out_a, out_b, a, b, {{4}, {0}}), std::out_of_range);
    EXPECT_THROW(draw_match_pairs(image_a, image_b, out_a, out_b, a, b, matches, {{1.0, 2.0}}), std::invalid_argument);
    EXPECT_THROW(draw_feature_values(image_a, out_a, a, {1.0}), std::invalid_argument);
}

TEST(PanoDebugDrawings, PointMatricesAndListsDrawAlikeAndClipAtTheBorder)
{
    const cv::Mat image = source();
    Eigen::MatrixXd matrix(3, 2);
    // Eigen fills row by row, so the rows are (20.2, 30.7), (150, 115) and (-4, 5), the same
    // points as in the list below.
    matrix << 20.2, 30.7, 150.0, 115.0, -4.0, 5.0;
    cv::Mat from_matrix, from_list;
    draw_point_matrix(image, from_matrix, matrix);
    draw_point_list(image, from_list, {{20.2, 30.7}, {150.0, 115.0}, {-4.0, 5.0}});
    EXPECT_TRUE(same(from_matrix, from_list));
    // The symbol at (-4, 5) reaches in: its first quarter below, a white quarter above.
    EXPECT_EQ(from_list.at<cv::Vec3b>(8, 0), kRed);
    // Column 0 is 4 to the right of the centre; row 8 is 3 below it and row 2 is 3 above, which
    // puts the two pixels in different quarters.
    EXPECT_EQ(from_list.at<cv::Vec3b>(2, 0), kWhite);
    // Each row must be one x, y pair, so three columns are refused, while the matrix of 0 rows and
    // 2 columns used earlier is valid.
    EXPECT_THROW(draw_point_matrix(image, from_matrix, Eigen::MatrixXd(2, 3)), std::invalid_argument);

    // Far outside or not a number: nothing drawn, nothing broken.
    draw_point_list(image, from_list, {{1e12, -1e12}, {std::nan(""), 5.0}});
    EXPECT_TRUE(same(from_list, image));
}
