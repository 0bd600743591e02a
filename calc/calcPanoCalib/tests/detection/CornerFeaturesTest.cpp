// Corner candidates, orientation histograms and gradient features on small synthetic images.

#include "SyntheticImages.h"

#include "detection/gradient_features.h"
#include "detection/histogram_smoothing.h"
#include "detection/orientation_histogram.h"
#include "detection/quad_candidates.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <numeric>
#include <stdexcept>

using namespace panocalib;
using namespace fixturetest;

namespace {

// Angle in degrees, 0 to 90, between a direction and a line through the origin. The absolute dot
// product makes a direction and its opposite count alike: (-1, 0) against the line at 0 degrees
// gives c = 1 and an error of 0, while (0, 1) gives 90. The direction must have unit length, or c
// is no cosine.
double line_error_deg(cv::Vec2d direction, double line_deg)
{
    const double a = line_deg * M_PI / 180.0;
    const double c = std::abs(direction[0] * std::cos(a) + direction[1] * std::sin(a));
    // Rounding can lift c slightly above 1, where acos would return NaN and no error bound could
    // be met.
    return std::acos(std::min(c, 1.0)) * 180.0 / M_PI;
}

// The larger error of the two feature directions against the two lines, in the better pairing.
double direction_error_deg(const FixtureFeature &f, const CornerPattern &p)
{
    // The order of dir_a and dir_b is not fixed. For lines at 0 and 90 with dir_a at 90 and dir_b
    // at 1, the first pairing gives max(90, 89) = 90, the second max(0, 1) = 1, so the result is
    // 1.
    return std::min(std::max(line_error_deg(f.dir_a, p.first_line_deg), line_error_deg(f.dir_b, p.second_line_deg)),
                    std::max(line_error_deg(f.dir_a, p.second_line_deg), line_error_deg(f.dir_b, p.first_line_deg)));
}

// Each call starts with a new search state, so the result cannot depend on an earlier image; the
// state reuse test takes it as its reference.
std::vector<cv::Point2d> candidates_of(const cv::Mat &grey)
{
    CornerSearchState state;
    std::vector<cv::Point2d> candidates;
    find_quad_candidates(grey, state, candidates);
    return candidates;
}

std::vector<FixtureFeature> features_at(const cv::Mat &grey, const std::vector<cv::Point2d> &candidates)
{
    GradientScratch scratch;
    return quad_gradient_features(grey, scratch, candidates.begin(), candidates.end());
}

// The gradient images of quad_gradient_features, for looking at a candidate's histogram.
GradientScratch gradients_of(const cv::Mat &grey)
{
    GradientScratch scratch;
    // Both iterators must come from one vector, hence the named empty one. The call still fills
    // the scratch images, which is all that is wanted here.
    const std::vector<cv::Point2d> none;
    quad_gradient_features(grey, scratch, none.begin(), none.end());
    return scratch;
}

// Smoothing a unit impulse at bin 0 returns the kernel itself: out[i] is the weight at distance i,
// and in the cyclic case out[N - i] is the weight on the other side.
template <std::size_t N>
std::array<double, N> impulse_response(void (*smooth)(std::array<double, N> &, const std::array<double, N> &, bool),
                                       bool cyclic)
{
    std::array<double, N> in{}, out{};
    in[0] = 1.0;
    smooth(out, in, cyclic);
    return out;
}

} // namespace

TEST(PanoCornerHistograms, SmoothingKernelsSumToOne)
{
    const std::array<double, 32> cyclic32 = impulse_response<32>(smooth_histogram_32, true);
    const std::array<double, 32> one_sided32 = impulse_response<32>(smooth_histogram_32, false);
    const std::array<double, 64> cyclic64 = impulse_response<64>(smooth_histogram_64, true);
    const std::array<double, 64> one_sided64 = impulse_response<64>(smooth_histogram_64, false);

    // The one-sided kernel: K(0) + ... + K(n - 1) = 1.
    EXPECT_NEAR(std::accumulate(one_sided32.begin(), one_sided32.end(), 0.0), 1.0, 1e-15);
    EXPECT_NEAR(std::accumulate(one_sided64.begin(), one_sided64.end(), 0.0), 1.0, 1e-15);
    // This is 1 / (1 + e^-0.5 + e^-2 + e^-4.5 + ...) = 1 / 1.753314, the weight at distance 0 once
    // the one-sided Gaussian with a sigma of one bin is normalised.
    EXPECT_NEAR(one_sided32[0], 0.570348447, 1e-9);
    EXPECT_NEAR(one_sided64[0], 0.570348447, 1e-9);
    EXPECT_NEAR(one_sided32[1], 0.570348447 * std::exp(-0.5), 1e-9);
    // If the filter wrapped, bin 31 would be a direct neighbour of bin 0 and get a large weight.
    // At a true distance of 31 it gets about exp(-480.5), near 1e-209.
    EXPECT_EQ(one_sided32[31] < 1e-200, true); // nothing wraps

    // The cyclic kernel: the normal density at one-bin spacing, wrapped; it sums to 1.
    EXPECT_NEAR(std::accumulate(cyclic32.begin(), cyclic32.end(), 0.0), 1.0, 1e-8);
    // The tolerance is wider than for the one-sided kernel because this one is not renormalised:
    // samples of the normal density at unit spacing add up to about 1 + 5.4e-9.
    EXPECT_NEAR(std::accumulate(cyclic64.begin(), cyclic64.end(), 0.0), 1.0, 1e-8);
    EXPECT_NEAR(cyclic32[0], 1.0 / std::sqrt(2.0 * M_PI), 1e-15);
    EXPECT_EQ(cyclic32[1], cyclic32[31]);
    EXPECT_EQ(cyclic64[2], cyclic64[62]);

    // In place, and a shifted impulse gives the shifted kernel.
    std::array<double, 32> h{};
    h[5] = 2.0;
    // Input and output are the same array, so the filter must not read bins it has already
    // overwritten. Bins 3 and 7 both lie two bins from the impulse and must get the same weight.
    smooth_histogram_32(h, h, true);
    EXPECT_DOUBLE_EQ(h[5], 2.0 * cyclic32[0]);
    EXPECT_DOUBLE_EQ(h[3], 2.0 * cyclic32[2]);
    EXPECT_DOUBLE_EQ(h[7], 2.0 * cyclic32[2]);
}

TEST(PanoCornerHistograms, OrientationHistogramFoldsAnglesModuloPi)
{
    // Angles of 4.5 bins and of 4.5 bins plus pi: half of each magnitude to bin 4, half to 5.
    cv::Mat magnitude(30, 30, CV_64FC1, cv::Scalar(0.0)), angle(30, 30, CV_64FC1, cv::Scalar(0.0));
    magnitude.at<double>(10, 10) = 4.0;
    angle.at<double>(10, 10) = 4.5 * M_PI / 32.0;
    magnitude.at<double>(12, 14) = 2.0;
    angle.at<double>(12, 14) = M_PI + 4.5 * M_PI / 32.0;
    // Outside the window about (12, 12) with half size 5: columns and rows 7 .. 16.
    magnitude.at<double>(12, 17) = 100.0;
    // The window is half open, 12 - 5 = 7 up to but not including 12 + 5 = 17. Column 17 and row 6
    // are the first ones outside on their sides, and a weight of 100 would swamp the expected 3.0
    // if either leaked in.
    magnitude.at<double>(6, 12) = 100.0;

    // The centre is truncated to (12, 12). Rounding it to (13, 13) would move the window to 8 ..
    // 17 and take in the pixel at column 17.
    const Histogram32 h = orientation_histogram({12.7, 12.9}, magnitude, angle, 5);
    Histogram32 expected{};
    // Each bin gets half of 4.0 and half of 2.0, so 2 + 1 = 3. This holds only if the angle beyond
    // pi folds back onto the same bins.
    expected[4] = expected[5] = 3.0;
    smooth_histogram_32(expected, expected, true);
    for (int i = 0; i < 32; ++i)
        EXPECT_NEAR(h[i], expected[i], 1e-12) << i;

    // The last bin shares with the first; the window is clipped at the image border.
    magnitude.setTo(0.0);
    magnitude.at<double>(0, 0) = 1.0;
    // 31.25 bins: three quarters of the magnitude go to bin 31 and one quarter to bin 32, which is
    // bin 0 again.
    angle.at<double>(0, 0) = 31.25 * M_PI / 32.0;
    Histogram32 wrapped{};
    wrapped[31] = 0.75;
    wrapped[0] = 0.25;
    smooth_histogram_32(wrapped, wrapped, true);
    // With half size 10 about (2, 2) the window would start at -8, so the clipping decides whether
    // this reads valid pixels.
    const Histogram32 corner = orientation_histogram({2.0, 2.0}, magnitude, angle, 10);
    for (int i = 0; i < 32; ++i)
        EXPECT_NEAR(corner[i], wrapped[i], 1e-12) << i;

    EXPECT_THROW(orientation_histogram({2.0, 2.0}, cv::Mat(30, 30, CV_32FC1), angle, 10), std::invalid_argument);
}

TEST(PanoCornerHistograms, PeaksAreStrictLocalMaximaHighestFirst)
{
    Histogram32 h{};
    h[3] = 5.0;  // peak
    h[10] = 9.0; // a plateau of two: no peak
    h[11] = 9.0;
    h[16] = 7.0; // peak
    h[31] = 2.0; // peak: its neighbours wrap to bin 0
    const std::vector<OrientationPeak> peaks = orientation_peaks(h);
    ASSERT_EQ(peaks.size(), 3u);
    EXPECT_EQ(peaks[0].height, 7.0);
    EXPECT_NEAR(peaks[0].direction[0], 0.0, 1e-15); // bin 16: pi / 2
    EXPECT_NEAR(peaks[0].direction[1], 1.0, 1e-15);
    EXPECT_EQ(peaks[1].height, 5.0);
    EXPECT_NEAR(peaks[1].direction[0], std::cos(3 * M_PI / 32), 1e-15);
    EXPECT_EQ(peaks[2].height, 2.0);
    // An all-zero histogram is one plateau round the circle, so no bin is strictly above its
    // neighbours.
    EXPECT_TRUE(orientation_peaks(Histogram32{}).empty());
}

TEST(PanoCornerCandidates, EveryCornerOfACheckerboardBecomesAFeature)
{
    const cv::Point2d origin(12.3, 10.6);
    const double cell = 20.0;
    const cv::Mat grey = checkerboard({200, 160}, origin, cell, 25.0, 230.0);
    // Every corner of the grid inside the image: 10 across, 8 down.
    std::vector<cv::Point2d> truth;
    // The last column lies at 12.3 + 9 * 20 = 192.3 and the last row at 10.6 + 7 * 20 = 150.6; one
    // more step would leave the 200 x 160 image.
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 10; ++i)
            truth.emplace_back(origin.x + i * cell, origin.y + j * cell);

    const std::vector<cv::Point2d> candidates = candidates_of(grey);
    const std::vector<FixtureFeature> features = features_at(grey, candidates);
    // Equal counts, together with a feature close to each true corner, rule out duplicates and
    // strays, since the corners are 20 px apart. The assertion also stops the test on an empty
    // list, which would leave best null in the loop below.
    ASSERT_EQ(features.size(), truth.size());
    for (const cv::Point2d &t : truth) {
        double nearest = 1e9;
        const FixtureFeature *best = nullptr;
        for (const FixtureFeature &f : features)
            if (std::hypot(f.x - t.x, f.y - t.y) < nearest) {
                nearest = std::hypot(f.x - t.x, f.y - t.y);
                best = &f;
            }
        EXPECT_LT(nearest, 0.05) << t;
        EXPECT_LT(direction_error_deg(*best, {t, 0.0, 90.0}), 0.5) << t;
    }
}

TEST(PanoCornerCandidates, TheSearchStateIsReusedBetweenImages)
{
    const cv::Mat first = checkerboard({200, 160}, {12.3, 10.6}, 20.0, 25.0, 230.0);
    // The size differs from the first image, so switching between the two forces the buffers in
    // the state to change size.
    const cv::Mat second = checker_corner({90, 70}, {});
    CornerSearchState state;

    // The mean kernel is written once and shared by the four blocks.
    const cv::Mat &kernel = state.blocks[0].mean_kernel;
    ASSERT_EQ(kernel.type(), CV_64FC1);
    // A plus-shaped mean: five weights of 0.2 add up to 1, and the diagonal neighbours do not
    // count.
    const double expected[3][3] = {{0.0, 0.2, 0.0}, {0.2, 0.2, 0.2}, {0.0, 0.2, 0.0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(kernel.at<double>(r, c), expected[r][c]);
    // Equal data pointers mean that the four headers share one buffer, so writing to the kernel of
    // one block would change all of them.
    for (const ScaleBlock &block : state.blocks)
        EXPECT_EQ(block.mean_kernel.data, kernel.data);

    std::vector<cv::Point2d> a, b, c;
    find_quad_candidates(first, state, a);
    // The addresses are taken after the first search, when the buffers exist, and compared after a
    // second search of the same size.
    const uchar *combined = state.combined.data, *padded = state.blocks[3].padded.data;
    find_quad_candidates(first, state, c);
    EXPECT_EQ(state.combined.data, combined); // same size: nothing reallocated
    EXPECT_EQ(state.blocks[3].padded.data, padded);
    EXPECT_EQ(c, a);
    // The search appends, so without this the comparison with a below would fail on the leftover
    // points.
    c.clear();
    find_quad_candidates(second, state, b);
    find_quad_candidates(first, state, c);
    EXPECT_EQ(c, a);
    // A search after a larger image must match one with a new state: nothing of the earlier image
    // may remain in the reused buffers.
    EXPECT_EQ(b, candidates_of(second));

    // The candidates are appended.
    find_quad_candidates(second, state, c);
    EXPECT_EQ(c.size(), a.size() + b.size());
}

TEST(PanoCornerCandidates, RingSamplesAreViewsIntoOnePaddedImage)
{
    cv::Mat image;
    checker_corner({60, 50}, {}).convertTo(image, CV_32F);
    ScaleBlock block;
    // A block made by hand has no kernel, so it borrows one. The matrix header shares the data by
    // reference count, which keeps the kernel alive after the temporary state is gone.
    block.mean_kernel = CornerSearchState().blocks[0].mean_kernel;
    const cv::Mat response = ring_response(image, 7, block);
    ASSERT_EQ(response.type(), CV_64FC1);
    ASSERT_EQ(response.size(), image.size());
    // The response is no separate copy but the block's own buffer, so it is tied to the next use
    // of that block.
    EXPECT_EQ(response.data, block.thresholded64.data);
    ASSERT_EQ(block.padded.size(), cv::Size(60 + 14, 50 + 14));
    for (int i = 0; i < 16; ++i) {
        // datastart is the start of the whole underlying buffer, not of the view, so it is equal
        // for all views into the padded image although their first pixels differ.
        EXPECT_EQ(block.ring[i].datastart, block.padded.datastart) << i;
        EXPECT_EQ(block.ring[i].size(), image.size()) << i;
    }
    // View 2 (t = pi / 4) starts at (7 + 5, 7 + 5): it holds the image 5 columns right, 5 rows down.
    EXPECT_EQ(block.ring[2].ptr<float>(0), block.padded.ptr<float>(12) + 12);
    // 7 * cos(pi / 4) = 4.95 rounds to 5, so row 10, column 20 of the view is row 15, column 25 of
    // the image.
    EXPECT_EQ(block.ring[2].at<float>(10, 20), image.at<float>(15, 25));

    // The response peaks at the corner and vanishes on flat ground.
    cv::Point at;
    cv::minMaxLoc(response, nullptr, nullptr, nullptr, &at);
    // The maximum is found on whole pixels while the corner lies at (31.3, 32.6), hence the coarse
    // bound.
    EXPECT_LE(std::hypot(at.x - 31.3, at.y - 32.6), 1.5);
    EXPECT_EQ(response.at<double>(5, 5), 0.0);
}

TEST(PanoCornerCandidates, WeakOrFlatImagesGiveNoCandidate)
{
    EXPECT_TRUE(candidates_of(cv::Mat(60, 60, CV_8UC1, cv::Scalar(128))).empty());
    EXPECT_TRUE(features_at(cv::Mat(60, 60, CV_8UC1, cv::Scalar(128)), {}).empty());

    CornerPattern weak;
    weak.dark = 120.0;
    weak.bright = 124.0; // the ring response stays below 32
    EXPECT_TRUE(candidates_of(checker_corner({64, 64}, weak)).empty());

    // The same corner at default contrast gives exactly one candidate, so it is the low contrast
    // that suppressed the weak one.
    const std::vector<cv::Point2d> strong = candidates_of(checker_corner({64, 64}, {}));
    ASSERT_EQ(strong.size(), 1u);
    EXPECT_LT(std::hypot(strong[0].x - 31.3, strong[0].y - 32.6), 1.0);

    EXPECT_THROW(candidates_of(cv::Mat(60, 60, CV_8UC3, cv::Scalar(128, 128, 128))), std::invalid_argument);
    EXPECT_THROW(candidates_of(cv::Mat()), std::invalid_argument);
    // The type is checked even when the candidate list is empty.
    EXPECT_THROW(features_at(cv::Mat(60, 60, CV_32FC1, cv::Scalar(1.0)), {}), std::invalid_argument);
}

TEST(PanoCornerCandidates, ResponseCentroidNeedsAWindowSumOf800)
{
    cv::Mat response(40, 40, CV_64FC1, cv::Scalar(0.0));
    // 799 just misses the limit, while 700 + 100 = 800 below is accepted: the limit itself counts
    // as enough.
    response.at<double>(20, 20) = 799.0;
    EXPECT_FALSE(response_centroid(response, {20, 20}));
    response.at<double>(20, 20) = 700.0;
    response.at<double>(25, 23) = 100.0; // inside the window (5 rows down, 3 columns right)
    const std::optional<cv::Point2d> centre = response_centroid(response, {20, 20});
    ASSERT_TRUE(centre);
    // x = (14000 + 2300) / 800 = 20.375 and y = (14000 + 2500) / 800 = 20.625. at() takes row then
    // column, so (25, 23) is the point x = 23, y = 25.
    EXPECT_DOUBLE_EQ(centre->x, (700.0 * 20 + 100.0 * 23) / 800.0);
    EXPECT_DOUBLE_EQ(centre->y, (700.0 * 20 + 100.0 * 25) / 800.0);
    // The old pixel has to be cleared first, or the window would still sum to 800 and the pixel at
    // row 26 would prove nothing.
    response.at<double>(25, 23) = 0.0;
    response.at<double>(26, 20) = 100.0; // 6 rows down: outside
    EXPECT_FALSE(response_centroid(response, {20, 20}));

    // At the border the window is clipped and the centre taken over the pixels inside.
    response.setTo(0.0);
    response.at<double>(0, 1) = 600.0;
    response.at<double>(2, 0) = 200.0;
    const std::optional<cv::Point2d> border = response_centroid(response, {1, 0});
    ASSERT_TRUE(border);
    // The pixel (x 1, y 0) weighs 600 and (x 0, y 2) weighs 200, so x = 600 * 1 / 800 = 0.75 and y
    // = 200 * 2 / 800 = 0.5.
    EXPECT_DOUBLE_EQ(border->x, 600.0 / 800.0);
    EXPECT_DOUBLE_EQ(border->y, 400.0 / 800.0);
}

TEST(PanoCornerCandidates, ResponsePeaksAreMaximaOfTheirNeighbourhood)
{
    CornerSearchState state;
    cv::Mat response(30, 40, CV_64FC1, cv::Scalar(0.0));
    response.at<double>(5, 30) = 50.0;  // a peak
    response.at<double>(5, 33) = 40.0;  // within 3 of a higher value: none
    response.at<double>(20, 10) = 60.0; // a plateau of two equal maxima: both
    response.at<double>(20, 11) = 60.0;
    response.at<double>(25, 30) = 31.9; // below the threshold
    response.at<double>(0, 0) = 32.0;   // at the border, at the threshold
    const std::vector<cv::Point> peaks = response_peaks(response, 3, 32.0, state);
    // Peaks come row by row, then by column. Points are written as x, y, so the value at row 5,
    // column 30 appears as {30, 5}.
    const std::vector<cv::Point> expected{{0, 0}, {30, 5}, {10, 20}, {11, 20}};
    EXPECT_EQ(peaks, expected);
    // Each pixel of a zero image equals the maximum of its neighbourhood, so only the threshold
    // keeps them all from being reported.
    EXPECT_TRUE(response_peaks(cv::Mat(30, 40, CV_64FC1, cv::Scalar(0.0)), 3, 32.0, state).empty());
}

TEST(PanoCornerFeatures, ACheckerCornerGivesItsPositionAndLines)
{
    struct Case {
        double first_deg, second_deg;
    };
    const Case cases[] = {{0.0, 90.0}, {20.0, 110.0}, {37.0, 125.0}, {-10.0, 78.0}, {60.0, 152.0}};
    for (const Case &c : cases) {
        CornerPattern pattern;
        pattern.first_line_deg = c.first_deg;
        pattern.second_line_deg = c.second_deg;
        const cv::Mat grey = checker_corner({64, 64}, pattern);
        const std::vector<FixtureFeature> features = features_at(grey, candidates_of(grey));
        ASSERT_EQ(features.size(), 1u) << c.first_deg;
        EXPECT_LT(std::hypot(features[0].x - pattern.corner.x, features[0].y - pattern.corner.y), 0.06)
            << c.first_deg;
        EXPECT_LT(direction_error_deg(features[0], pattern), 0.8) << c.first_deg;
        // line_error_deg takes the dot product as a cosine, which needs these unit lengths.
        EXPECT_NEAR(cv::norm(features[0].dir_a), 1.0, 1e-12);
        EXPECT_NEAR(cv::norm(features[0].dir_b), 1.0, 1e-12);
    }
}

TEST(PanoCornerFeatures, CandidatesWithoutTwoClearOrientationsGiveNoFeature)
{
    struct Case {
        const char *name;
        cv::Mat grey;
        bool feature;
    };
    CornerPattern narrow;
    narrow.second_line_deg = narrow.first_line_deg + 25.0; // |cos| of the orientations about 0.9
    CornerPattern pattern;
    const Case cases[] = {
        {"checker corner", checker_corner({64, 64}, pattern), true},
        {"one edge", crossed_steps({64, 64}, pattern, 200.0, 0.0), false},
        {"one edge dominating", crossed_steps({64, 64}, pattern, 200.0, 12.0), false},
        {"narrow crossing", checker_corner({64, 64}, narrow), false},
    };
    // The true corner is passed in directly instead of being searched for, so a missing feature is
    // due to the orientation checks and not to the candidate search.
    const std::vector<cv::Point2d> at{pattern.corner};
    for (const Case &c : cases) {
        const GradientScratch g = gradients_of(c.grey);
        const std::vector<OrientationPeak> peaks =
            orientation_peaks(orientation_histogram(pattern.corner, g.magnitude, g.angle, 10));
        // The comparison goes through std::string because == on two char pointers would compare
        // addresses, not text.
        if (std::string(c.name) == "one edge") {
            EXPECT_EQ(peaks.size(), 1u);
        }
        if (std::string(c.name) == "one edge dominating") {
            ASSERT_GE(peaks.size(), 2u);
            // The second step is 12 against 200, about 1 to 17, which leaves its peak below a
            // tenth of the first.
            EXPECT_GT(peaks[0].height, 10.0 * peaks[1].height);
        }
        if (std::string(c.name) == "narrow crossing") {
            ASSERT_GE(peaks.size(), 2u);
            EXPECT_GT(std::abs(peaks[0].direction.dot(peaks[1].direction)), 0.85);
        }
        EXPECT_EQ(features_at(c.grey, at).size(), c.feature ? 1u : 0u) << c.name;
    }
}

TEST(PanoCornerFeatures, CandidatesWithin4PixelsGiveOneFeature)
{
    // Two corners of a checkerboard, 20 px apart; three candidates, two at the first corner.
    const cv::Mat grey = checkerboard({120, 100}, {30.4, 30.2}, 20.0, 25.0, 230.0);
    const cv::Point2d a(50.4, 50.2), b(70.4, 50.2);
    // The first two candidates are about 1.98 px apart and settle on the same corner, so only one
    // of them may yield a feature.
    const std::vector<cv::Point2d> candidates{a + cv::Point2d(0.8, -0.5), a + cv::Point2d(-0.6, 0.9), b};
    const std::vector<FixtureFeature> features = features_at(grey, candidates);
    ASSERT_EQ(features.size(), 2u);
    EXPECT_LT(std::hypot(features[0].x - a.x, features[0].y - a.y), 0.1);
    EXPECT_LT(std::hypot(features[1].x - b.x, features[1].y - b.y), 0.1);
    // The first candidate's feature is kept.
    const std::vector<FixtureFeature> first = features_at(grey, {candidates[0]});
    ASSERT_EQ(first.size(), 1u);
    // Exact equality is intended: the same candidate on the same image runs through the same
    // arithmetic, whatever other candidates follow it.
    EXPECT_EQ(features[0].x, first[0].x);
    EXPECT_EQ(features[0].y, first[0].y);

    // A candidate range: only the candidates in it are examined.
    GradientScratch scratch;
    const std::vector<FixtureFeature> last = quad_gradient_features(grey, scratch, candidates.begin() + 2, candidates.end());
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].x, features[1].x);
}

TEST(PanoCornerFeatures, ACornerOnTheImageBorderCountsAsOutside)
{
    struct Case {
        cv::Point2d corner;
        bool inside;
    };
    const cv::Size size(40, 30);
    // The valid range is half open, 0 <= x < 40 and 0 <= y < 30. The test must work on the
    // doubles, since a cast to int would turn -1e-9 and -0.5 into 0 and accept them. NaN fails
    // each comparison and so counts as outside.
    const Case cases[] = {{{0.0, 0.0}, true},       {{39.999, 29.999}, true}, {{40.0, 10.0}, false},
                          {{10.0, 30.0}, false},     {{-1e-9, 10.0}, false},   {{10.0, -0.5}, false},
                          {{std::nan(""), 1.0}, false}};
    for (const Case &c : cases)
        EXPECT_EQ(corner_inside_image(c.corner, size), c.inside) << c.corner;
}
