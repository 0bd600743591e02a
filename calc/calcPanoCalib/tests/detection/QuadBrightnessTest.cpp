// Brightness of quads on a grey image and their split into bright and dark cells.

#include "detection/quad_brightness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace panocalib;

namespace {

FixtureFeature at(double x, double y)
{
    return {x, y, {1.0, 0.0}, {0.0, 1.0}};
}

FeatureQuad quad(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    return {{a, b, c, d}};
}

// Value = column: the smoothing keeps a linear ramp away from the border.
cv::Mat ramp(int cols, int rows)
{
    cv::Mat image(rows, cols, CV_8UC1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            image.at<std::uint8_t>(r, c) = std::uint8_t(c);
    return image;
}

} // namespace

TEST(PanoQuadBrightness, StatisticsOverThePixelsInsideEachQuad)
{
    const cv::Mat image = ramp(60, 50);
    const std::vector<FixtureFeature> features = {
        at(10, 10), at(20, 10), at(20, 20), at(10, 20),   // 0-3: a square on whole pixels, edges included
        at(30, 10), at(40, 20), at(30, 30), at(20, 20),   // 4-7: a diamond about column 30
        at(10, 30), at(20, 30), at(30, 30), at(20, 40),   // 8-11: three corners on a line
        at(10.5, 45.5), at(12.5, 45.5), at(14.5, 45.5), at(12.5, 45.5), // 12-15: no pixel inside
    };
    const std::vector<FeatureQuad> quads = {quad(0, 1, 2, 3), quad(4, 5, 6, 7), quad(8, 9, 10, 11),
                                            quad(12, 13, 14, 15)};
    const std::vector<QuadBrightness> b = quad_brightness_statistics(image, quads, features);
    ASSERT_EQ(b.size(), 4u);
    // Columns 10 .. 20, 11 rows each: mean 15, variance (11^2 - 1) / 12 = 10.
    EXPECT_NEAR(b[0].mean, 15.0, 1e-9);
    EXPECT_NEAR(b[0].deviation, std::sqrt(10.0), 1e-9);
    EXPECT_NEAR(b[1].mean, 30.0, 1e-9);
    EXPECT_GT(b[1].deviation, 3.0);
    // The collinear triangle adds only its own line of pixels, which the other triangle
    // (columns 10 .. 30 narrowing to 20) holds already: still symmetric about column 20.
    EXPECT_NEAR(b[2].mean, 20.0, 1e-9);
    EXPECT_EQ(b[3].mean, 0.0);
    EXPECT_EQ(b[3].deviation, 0.0);

    // A uniform image has no deviation, also where rounding makes the variance a little
    // negative.
    const std::vector<QuadBrightness> flat =
        quad_brightness_statistics(cv::Mat(50, 60, CV_8UC1, cv::Scalar(173)), quads, features);
    EXPECT_EQ(flat[0].mean, 173.0);
    EXPECT_EQ(flat[0].deviation, 0.0);
    for (double value : {0.1, 0.3, 0.7, 1.0 / 3.0, 2.2, 101.1})
        for (const QuadBrightness &q :
             quad_brightness_statistics(cv::Mat(50, 60, CV_64FC1, cv::Scalar(value)), quads, features)) {
            EXPECT_FALSE(std::isnan(q.deviation)) << value;
            EXPECT_LT(q.deviation, 1e-4) << value;
        }

    // A quad reaching beyond the image uses the pixels inside it.
    const std::vector<FixtureFeature> edge = {at(50, 40), at(70, 40), at(70, 60), at(50, 60)};
    const std::vector<QuadBrightness> clipped = quad_brightness_statistics(image, {quad(0, 1, 2, 3)}, edge);
    EXPECT_NEAR(clipped[0].mean, 54.5, 0.5);

    EXPECT_THROW(quad_brightness_statistics(cv::Mat(), quads, features), std::invalid_argument);
    EXPECT_THROW(quad_brightness_statistics(cv::Mat(50, 60, CV_8UC3), quads, features), std::invalid_argument);
    EXPECT_THROW(quad_brightness_statistics(image, {quad(0, 1, 2, 16)}, features), std::out_of_range);
}

TEST(PanoQuadBrightness, EachQuadIsJudgedAgainstItsBandAndThreshold)
{
    struct Case {
        const char *name;
        QuadBrightness brightness;
        int list; // 1 bright, -1 dark, 0 neither
    };
    // A quad alone: its threshold is 128.
    const Case cases[] = {
        {"band excludes 128 below", {100.0, 10.0}, -1}, // [80.4, 119.6]
        {"band contains 128", {100.0, 15.0}, 0},        // [70.6, 129.4]
        {"band excludes 128 above", {150.0, 10.0}, 1},
        {"deviation 32 is split", {20.0, 32.0}, -1},
        {"deviation 32.5 is skipped", {20.0, 32.5}, 0},
        {"no pixel inside", {0.0, 0.0}, -1},
        {"at the threshold", {128.0, 0.0}, 0},
    };
    for (const Case &c : cases) {
        const BrightnessSplit split = split_quads_by_brightness({quad(0, 1, 2, 3)}, {c.brightness});
        EXPECT_EQ(split.bright.size(), c.list == 1 ? 1u : 0u) << c.name;
        EXPECT_EQ(split.dark.size(), c.list == -1 ? 1u : 0u) << c.name;
    }
}

TEST(PanoQuadBrightness, TheThresholdComesFromCalmNeighbours)
{
    // Quad 0 (mean 110) shares a corner with quads 1 and 2; quad 3 lies apart.
    const std::vector<FeatureQuad> quads = {quad(0, 1, 2, 3), quad(1, 4, 5, 2), quad(3, 2, 6, 7),
                                            quad(10, 11, 12, 13)};
    const auto split = [&](double deviation_of_2, double mean_of_1 = 60.0, double deviation_of_1 = 1.0) {
        return split_quads_by_brightness(
            quads, {{110.0, 2.0}, {mean_of_1, deviation_of_1}, {220.0, deviation_of_2}, {110.0, 2.0}});
    };

    // Calm neighbours of quad 0: itself and quad 1 (quad 2's deviation 32 does not count):
    // t = (110 + 60) / 2 = 85, so quad 0 is bright. Quad 3 alone is judged against 128: dark.
    BrightnessSplit s = split(32.0);
    EXPECT_EQ(s.bright, (std::vector<FeatureQuad>{quads[0], quads[2]}));
    EXPECT_EQ(s.dark, (std::vector<FeatureQuad>{quads[1], quads[3]}));

    // With quad 2 calm as well, t = (220 + 60) / 2 = 140: quad 0 turns dark.
    s = split(31.9);
    EXPECT_EQ(s.dark, (std::vector<FeatureQuad>{quads[0], quads[1], quads[3]}));
    EXPECT_EQ(s.bright, (std::vector<FeatureQuad>{quads[2]}));

    // Fewer than two calm quads about quad 0: 128.
    s = split(40.0, 60.0, 40.0);
    EXPECT_EQ(s.dark, (std::vector<FeatureQuad>{quads[0], quads[3]}));

    // Calm neighbours that do not differ clearly (110 <= 1.96 * 2 + 107): 128.
    s = split(40.0, 107.0, 1.0);
    EXPECT_EQ(s.dark, (std::vector<FeatureQuad>{quads[0], quads[1], quads[3]}));

    EXPECT_THROW(split_quads_by_brightness(quads, {{1.0, 1.0}}), std::invalid_argument);
    const BrightnessSplit none = split_quads_by_brightness({}, {});
    EXPECT_TRUE(none.bright.empty() && none.dark.empty());
}
