/*
 * Tests how feature matches between two overlapping pictures become a displacement and then a
 * rotation correction. The matching tests use hand-made keypoints, distances and descriptors, so
 * each expected number can be worked out on paper; the last test runs the real detector on a drawn
 * image. MatchFixture holds the inputs of one matching call.
 */
#include "feature_match.h"

#include "ModelTestSupport.h"
#include "pano_fine_tune.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

using namespace panofinetune;

namespace {

// Reference keypoint k at (10 k, 5), corrected keypoint k at (10 k - shift_k, 5 - 1).
struct MatchFixture {
    feature_set reference, corrected;
    std::vector<std::vector<cv::DMatch>> nearest;
    match_frame frame;

    // Adds one pair whose displacement is the origin difference plus shift. The two distances set
    // the ratio best / second; the runner-up's index merely has to be another keypoint.
    void add(float shift, float best, float second)
    {
        const int k = int(reference.keypoints.size());
        reference.keypoints.emplace_back(cv::Point2f(10.0f * k, 5.0f), 1.0f);
        corrected.keypoints.emplace_back(cv::Point2f(10.0f * k - shift, 4.0f), 1.0f);
        nearest.push_back({cv::DMatch(k, k, best), cv::DMatch(k, (k + 1) % 8, second)});
    }
};

} // namespace

TEST(FeatureMatch, RatioTestWindowAndMeanDisplacement)
{
    MatchFixture f;
    f.frame.reference_origin = {100.0f, 0.0f};
    f.frame.corrected_origin = {90.0f, 2.0f};
    f.frame.expected_dx = 10.0;
    f.frame.expected_dy = -1.0;
    // The window is centred on the expected displacement: 11, 13 and 8 are 1, 3 and 2 away from 10
    // and stay, while 16 is 6 away and drops out although its ratio of 0.1 is good.
    f.frame.window = 5.0;
    f.add(1.0f, 1.0f, 10.0f);  // dX = 100 - 90 + 1 = 11, dY = 5 - 6 = -1
    f.add(3.0f, 2.0f, 10.0f);  // dX = 13
    f.add(-2.0f, 1.0f, 2.0f);  // dX = 8
    f.add(0.0f, 3.0f, 5.0f);   // a ratio of exactly 0.6: rejected
    f.add(6.0f, 1.0f, 10.0f);  // dX = 16: outside the window
    const match_result result = select_matches(f.nearest, f.reference, f.corrected, f.frame);
    ASSERT_EQ(result.accepted.size(), 3u);
    // Accepted matches keep the order of their queries, so the third one is query 2.
    EXPECT_EQ(result.accepted[2].queryIdx, 2);
    EXPECT_DOUBLE_EQ(result.dx, (11.0 + 13.0 + 8.0) / 3.0);
    EXPECT_DOUBLE_EQ(result.dy, -1.0);
}

// Three accepted matches are enough for a mean and two are not, which pins the limit from both
// sides. A third case has too few keypoints to match at all.
TEST(FeatureMatch, FewerThanThreeMatchesFallBackToTheExpectedDisplacement)
{
    // Descriptors: the first `good` queries equal their train descriptor; the positions give dX = 4.
    const auto fixture = [](int good) {
        MatchFixture f;
        f.reference.descriptors = cv::Mat::zeros(8, 64, CV_32F);
        f.corrected.descriptors = cv::Mat::zeros(8, 64, CV_32F);
        for (int k = 0; k < 8; ++k) {
            f.reference.keypoints.emplace_back(cv::Point2f(10.0f * k, 5.0f), 1.0f);
            f.corrected.keypoints.emplace_back(cv::Point2f(10.0f * k - 4.0f, 5.0f), 1.0f);
            // Each reference descriptor has a single 10 in its own column, so any two of them are
            // equally far apart.
            f.reference.descriptors.at<float>(k, k) = 10.0f;
            // The others: nearest at 8.9, next at 14.1, a ratio of 0.63.
            f.corrected.descriptors.at<float>(k, k) = k < good ? 10.0f : 6.0f;
            // The weak descriptors keep length 10, since 6 and 8 make a 3-4-5 triangle. Columns 56
            // to 63 do not meet columns 0 to 7, so the distance to the own partner is the root of
            // 4 x 4 + 8 x 8, and to another one the root of 200.
            f.corrected.descriptors.at<float>(k, 63 - k) = k < good ? 0.0f : 8.0f;
        }
        // Wide enough for dX = 4 against the expected 7, so only the ratio test decides here. The
        // expected values differ from the measured 4 and 0, which makes the fallback recognisable.
        f.frame.window = 100.0;
        f.frame.expected_dx = 7.0;
        f.frame.expected_dy = 1.0;
        return f;
    };
    MatchFixture three = fixture(3);
    match_result result;
    double dx = -1, dy = -1;
    std::string console = modeltest::console_of(
        [&] { EXPECT_EQ(match_features(three.reference, three.corrected, three.frame, result, dx, dy), match_outcome::matched); });
    EXPECT_EQ(result.accepted.size(), 3u);
    EXPECT_DOUBLE_EQ(dx, 4.0);
    EXPECT_DOUBLE_EQ(dy, 0.0);
    EXPECT_EQ(console, "");

    MatchFixture two = fixture(2);
    console = modeltest::console_of([&] {
        EXPECT_EQ(match_features(two.reference, two.corrected, two.frame, result, dx, dy), match_outcome::too_few_matches);
    });
    EXPECT_EQ(result.accepted.size(), 2u);
    EXPECT_DOUBLE_EQ(dx, 7.0);
    EXPECT_DOUBLE_EQ(dy, 1.0);
    EXPECT_EQ(console, "points matches less than 2\n");

    // Three keypoints on a side: nothing is matched and the displacement stays.
    MatchFixture few = fixture(3);
    few.corrected.keypoints.resize(3);
    // The descriptors are cut along with the keypoints to keep one row per keypoint.
    few.corrected.descriptors = few.corrected.descriptors.rowRange(0, 3).clone();
    // A value that neither the mean nor the fallback could give, so it shows whether the
    // displacement was written.
    dx = dy = -5;
    console = modeltest::console_of([&] {
        EXPECT_EQ(match_features(few.reference, few.corrected, few.frame, result, dx, dy), match_outcome::too_few_features);
    });
    EXPECT_EQ(dx, -5);
    EXPECT_EQ(console, "feature points less than 4\n");
}

// Both axes have 18.75 hundredths of a degree per pixel (36000 / 1920 and 18000 / 960), so a
// quarter turn swaps yaw and pitch without changing the size of the correction. The last case
// gives 1.9 x 18.75 = 35.6 and expects 35: the result is truncated, not rounded.
TEST(FeatureMatch, CorrectionsByRotation)
{
    struct Case {
        double dx, dy;
        std::uint32_t rotate;
        std::int32_t yaw, pitch;
    };
    // 1920 x 960 over 360 x 180 degrees: 16 pixels are 3 degrees, 8 rows 1.5 degrees.
    const Case cases[] = {
        {16, 0, ROTATE_0, -300, 0},  {16, 0, ROTATE_180, 300, 0}, {16, 0, ROTATE_90, 0, -300},
        {16, 0, ROTATE_270, 0, 300}, {0, 8, ROTATE_0, 0, 150},    {0, 8, ROTATE_90, -150, 0},
        {0, 8, ROTATE_180, 0, -150}, {0, 8, ROTATE_270, 150, 0},  {1.9, 0, ROTATE_0, -35, 0},
    };
    for (const Case &c : cases) {
        const avs_rotation r = correction_of(c.dx, c.dy, 36000, 18000, 1920, 960, c.rotate);
        EXPECT_EQ(r.s32Yaw, c.yaw) << c.dx << " " << c.dy << " " << c.rotate;
        EXPECT_EQ(r.s32Pitch, c.pitch) << c.dx << " " << c.dy << " " << c.rotate;
        EXPECT_EQ(r.s32Roll, 0);
    }
}

TEST(FeatureMatch, KeypointsOfEveryCellAtImagePositions)
{
    // Texture only in the bottom right cell (columns 200.., rows 200..) of a 400 x 300 image.
    cv::Mat image(300, 400, CV_8UC3, cv::Scalar(128, 128, 128));
    // The fixed seed draws the same circles on each run.
    cv::RNG random(7);
    for (int k = 0; k < 40; ++k) {
        // The largest radius is 5, so the circles reach no further than column 210 and row 205 and
        // stay inside the cell.
        const cv::Point centre(random.uniform(215, 385), random.uniform(210, 290));
        cv::circle(image, centre, random.uniform(2, 6), cv::Scalar::all(random.uniform(0, 2) * 255), cv::FILLED);
    }
    feature_set features;
    ASSERT_TRUE(detect_features(image, features));
    ASSERT_GT(features.keypoints.size(), 10u);
    EXPECT_EQ(features.descriptors.rows, int(features.keypoints.size()));
    EXPECT_EQ(features.descriptors.cols, 64);
    EXPECT_EQ(features.descriptors.type(), CV_32F);
    // Positions relative to the cell would start near 0; values from 200 up show that the cell's
    // offset has been added.
    for (const cv::KeyPoint &keypoint : features.keypoints) {
        EXPECT_GE(keypoint.pt.x, 200.0f);
        EXPECT_GE(keypoint.pt.y, 200.0f);
    }
    // An image one column wide and two rows high must be refused with false.
    EXPECT_FALSE(detect_features(cv::Mat(2, 1, CV_8UC3), features));
}
