// Colour components, quad colour records, the mixture fit and the quad statistics, and the
// histogram steps of the colour classification, on hand-made samples.

#include "detection/colour_component.h"
#include "detection/colour_mixture.h"
#include "detection/quad_colour.h"
#include "detection/quad_colour_classes.h"
#include "detection/quad_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace panocalib;

// Builds a component whose variance is the same on all three axes and uncorrelated, so results can
// be worked out by hand: the determinant is variance cubed and a squared distance is simply
// divided by the variance.
ColourComponent component(Eigen::Vector3d mean, double variance, std::uint32_t count)
{
    ColourComponent c;
    c.mean = mean;
    c.covariance = variance * Eigen::Matrix3d::Identity();
    c.count = count;
    return c;
}

// n samples spread +-spread about centre along every axis, deterministic.
LabSamples cluster(Eigen::Vector3d centre, int n, double spread, unsigned seed = 1)
{
    // Equal seeds repeat the same offsets, so clusters that are joined mostly take different
    // seeds. The standard fixes the generator's sequence but not the distribution's mapping or the
    // order of the three draws, which is why tests compare cluster means with a tolerance.
    std::mt19937 random(seed);
    // A uniform spread s has variance s * s / 3 per axis: 4/3 for the spread of 2 used in the quad
    // tests.
    std::uniform_real_distribution<double> offset(-spread, spread);
    LabSamples samples;
    for (int i = 0; i < n; ++i)
        samples.push_back(centre + Eigen::Vector3d(offset(random), offset(random), offset(random)));
    return samples;
}

TEST(ColourComponents, MergeWithUnsignedCounts)
{
    ColourComponent a = component({10, 20, 30}, 2.0, 1), b = component({50, 0, 0}, 3.0, 0);
    // An entry off the diagonal, which would show in the merged covariance if any of a's leaked
    // through.
    a.covariance(0, 1) = 0.5;
    // Each covariance is weighted by its count minus one in unsigned arithmetic. For a that is 1 -
    // 1 = 0, while for b 0 - 1 wraps to 4294967295. The divisor 1 + 0 - 1 = 0 is replaced by 1.
    ColourComponent m = merge_colour_components(a, b);
    EXPECT_EQ(m.count, 1u);
    EXPECT_EQ(m.mean, a.mean);
    EXPECT_TRUE(m.covariance.isApprox(4294967295.0 * b.covariance)); // a's factor 0, divisor 1

    // With both counts 0 the factors and the divisor all wrap to the same number and cancel,
    // leaving 2 + 3 = 5 on the diagonal. The mean comes out as zero and not as 0 / 0.
    m = merge_colour_components(component({10, 20, 30}, 2.0, 0), b);
    EXPECT_EQ(m.count, 0u);
    EXPECT_EQ(m.mean, Eigen::Vector3d::Zero());
    EXPECT_TRUE(m.covariance.isApprox(Eigen::Matrix3d::Identity() * 5.0)); // factors and divisor 2^32 - 1

    // Pooled within-component: the means' distance adds nothing.
    m = merge_colour_components(component({0, 0, 0}, 4.0, 3), component({100, 0, 0}, 1.0, 5));
    EXPECT_EQ(m.count, 8u);
    // (3 * 0 + 5 * 100) / 8 = 62.5. The covariance is 12 / 7, about 1.71; counting the distance of
    // the means would add about 2679 on the first axis.
    EXPECT_TRUE(m.mean.isApprox(Eigen::Vector3d(62.5, 0, 0)));
    EXPECT_TRUE(m.covariance.isApprox(Eigen::Matrix3d::Identity() * (2 * 4.0 + 4 * 1.0) / 7.0));
}

TEST(ColourComponents, DistanceCases)
{
    struct Case {
        const char *name;
        ColourComponent a, b;
        double expected;
    };
    // The distance is the squared gap of the means under the pooled covariance. In the last case
    // that is (3 * 1 + 3 * 4) / 6 = 2.5 and 3 * 3 + 4 * 4 = 25, so 10. A component of one pixel,
    // or a pooled covariance that cannot be factored, gives the fixed 1000.
    const Case cases[] = {
        {"same means", component({50, 10, 10}, 2.0, 10), component({50, 10, 10}, 5.0, 3), 0.0},
        {"one pixel", component({50, 10, 10}, 2.0, 1), component({0, 0, 0}, 2.0, 10), 1000.0},
        {"no Cholesky", component({50, 10, 10}, 0.0, 5), component({0, 0, 0}, 0.0, 5), 1000.0},
        {"pooled", component({3, 0, 0}, 1.0, 4), component({0, 4, 0}, 4.0, 4), 25.0 / 2.5},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(colour_component_distance(c.a, c.b), c.expected) << c.name;
}

TEST(ColourComponents, FitOfSamples)
{
    // The covariance divides by n - 1. The second axis holds 2, 2, 5 with mean 3, so (1 + 1 + 4) /
    // 2 = 3; the first and third axes move against each other, (-1 - 1) / 2 = -1.
    const LabSamples samples = {{1, 2, 3}, {3, 2, 1}, {2, 5, 2}};
    const ColourComponent c = fit_colour_component(samples.begin(), samples.end());
    EXPECT_EQ(c.count, 3u);
    EXPECT_TRUE(c.mean.isApprox(Eigen::Vector3d(2, 3, 2)));
    EXPECT_NEAR(c.covariance(0, 0), 1.0, 1e-12);
    EXPECT_NEAR(c.covariance(1, 1), 3.0, 1e-12);
    EXPECT_NEAR(c.covariance(0, 2), -1.0, 1e-12);
    // One sample would mean dividing by zero; the covariance is zero instead. An empty range gives
    // count 0.
    const ColourComponent one = fit_colour_component(samples.begin(), samples.begin() + 1);
    EXPECT_EQ(one.covariance, Eigen::Matrix3d::Zero());
    EXPECT_EQ(fit_colour_component(samples.end(), samples.end()).count, 0u);
    // The spread is the sixth root of the determinant: 4 cubed is 64 and its sixth root is 2, the
    // standard deviation of one axis.
    EXPECT_NEAR(colour_component_spread(component({0, 0, 0}, 4.0, 3)), std::pow(64.0, 1.0 / 6.0), 1e-12);
}

// A quad record with the given shares, area ratio and parts of counts ka, kb and variances.
QuadColour quad_record(double share0, double share1, double area, std::uint32_t ka, double va, std::uint32_t kb,
                       double vb)
{
    QuadColour q;
    q.set_share_class0(share0);
    q.set_share_class1(share1);
    q.set_area_ratio(area);
    q.set_component_a(component({20, 0, 0}, va, ka));
    q.set_component_b(component({50, 40, 0}, vb, kb));
    return q;
}

TEST(QuadColourRecord, ValidityCases)
{
    // spread sqrt(v) for a variance v on all three axes: 32 for v = 1024.
    struct Case {
        const char *name;
        QuadColour q;
        bool valid;
    };
    // s is a's share of both counts. Above 0.95 only a's spread matters, so 96 to 4 passes with b
    // at variance 5000 (spread about 71), while exactly 95 to 5 checks b too and fails. Variance
    // 1100 gives a spread of about 33, just over the limit of 32, which itself still passes. The
    // pairs around 0.1 and 0.2 likewise pin which side the limit belongs to.
    Case cases[] = {
        {"area ratio 0.1 passes", quad_record(0.9, 0.0, 0.1, 90, 1.0, 10, 1.0), true},
        {"area ratio below 0.1", quad_record(0.9, 0.0, 0.0999, 90, 1.0, 10, 1.0), false},
        {"share 0.1 passes", quad_record(0.1, 0.0, 1.0, 90, 1.0, 10, 1.0), true},
        {"both shares below 0.1", quad_record(0.09, 0.09, 1.0, 90, 1.0, 10, 1.0), false},
        {"no clear fixed class", quad_record(0.5, 0.4, 1.0, 90, 1.0, 10, 1.0), false},
        {"one part: only a's size", quad_record(1.0, 0.0, 1.0, 96, 1.0, 4, 5000.0), true},
        {"one part too wide", quad_record(1.0, 0.0, 1.0, 96, 1100.0, 4, 1.0), false},
        {"s 0.95 checks both parts", quad_record(1.0, 0.0, 1.0, 95, 1.0, 5, 5000.0), false},
        {"s 0.2 checks both parts", quad_record(1.0, 0.0, 1.0, 20, 1.0, 80, 1.0), true},
        {"s below 0.2", quad_record(1.0, 0.0, 1.0, 19, 1.0, 81, 1.0), false},
        {"two parts at the limit", quad_record(1.0, 0.0, 1.0, 50, 1024.0, 50, 1024.0), true},
    };
    for (Case &c : cases) {
        EXPECT_EQ(c.q.is_valid(), c.valid) << c.name;
        // The cached answer has to agree with the direct one.
        EXPECT_EQ(c.q.is_valid_cached(), c.valid) << c.name;
    }
}

TEST(QuadColourRecord, SettersClearTheCaches)
{
    QuadColour q = quad_record(1.0, 0.0, 1.0, 50, 1.0, 50, 1.0);
    // Fills the caches before the copy and the setters below; without this the test could not tell
    // a stale value from a new one.
    EXPECT_TRUE(q.is_valid_cached());
    EXPECT_DOUBLE_EQ(q.share_a_cached(), 0.5);
    QuadColour copy = q; // copies the caches
    q.set_area_ratio(0.05);
    EXPECT_FALSE(q.is_valid_cached());
    // The copy keeps its own area ratio and cache, so changing q does not reach it.
    EXPECT_TRUE(copy.is_valid_cached());
    q.set_area_ratio(1.0);
    q.set_component_a(component({20, 0, 0}, 1.0, 150));
    // 150 of 150 + 50 pixels.
    EXPECT_DOUBLE_EQ(q.share_a_cached(), 0.75);
    q.set_share_class0(0.0);
    EXPECT_FALSE(q.is_valid_cached());
    QuadColour empty;
    // No pixels in either part gives a share of 0, not 0 / 0.
    EXPECT_EQ(empty.share_a(), 0.0);
}

TEST(ColourMixtureFit, TwoSeedsLeaveOutSamplesBeyondTheColourBand)
{
    // K = 2: e = 8064.5 + 0.75 d, f = 24193.5 + 0.25 d with d = 0. The strongly coloured sample
    // (chroma^2 28800 > f) does not move the bright seed, and joins it in the final assignment.
    LabSamples samples(10, Eigen::Vector3d(30, 0, 0));
    samples.insert(samples.end(), 10, Eigen::Vector3d(70, 0, 0));
    samples.push_back({80, 120, 120});
    const ColourMixture m = fit_colour_mixture({samples}, {{20, 0, 0}, {80, 0, 0}}, true);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_TRUE(m[0].mean.isApprox(Eigen::Vector3d(30, 0, 0)));
    EXPECT_TRUE(m[1].mean.isApprox(Eigen::Vector3d(70, 0, 0)));
    EXPECT_EQ(m[0].count, 10u);
    // The strong sample is counted here although the mean stayed at L 70, so the means are settled
    // before the final assignment.
    EXPECT_EQ(m[1].count, 11u);
    // The covariance is taken with the strong sample included. It alone is off zero on this axis,
    // and the divisor is 11 - 1 = 10, giving 1440.
    EXPECT_NEAR(m[1].covariance(1, 1), 120.0 * 120.0 / 10.0, 1e-9);
}

TEST(ColourMixtureFit, SeedWithoutSamplesMovesToTheOrigin)
{
    LabSamples samples = cluster({30, 0, 0}, 20, 1.0);
    const LabSamples bright = cluster({70, 0, 0}, 20, 1.0, 2);
    samples.insert(samples.end(), bright.begin(), bright.end());
    // The third seed is strongly coloured and all samples are grey, so nothing falls to it.
    const ColourMixture m = fit_colour_mixture({samples}, {{20, 0, 0}, {80, 0, 0}, {50, 60, 60}}, false);
    ASSERT_EQ(m.size(), 3u);
    // The empty component keeps its place in the list, so indices still match the seeds.
    EXPECT_EQ(m[2].mean, Eigen::Vector3d::Zero());
    EXPECT_EQ(m[2].count, 0u);
    EXPECT_NEAR(m[0].mean(0), 30.0, 0.5);
    EXPECT_NEAR(m[1].mean(0), 70.0, 0.5);
    EXPECT_EQ(m[0].count + m[1].count, 40u);
    // No pixels at all: every seed ends at the origin, empty.
    for (const ColourComponent &c : fit_colour_mixture({}, {{20, 0, 0}, {80, 0, 0}}, false)) {
        EXPECT_EQ(c.mean, Eigen::Vector3d::Zero());
        EXPECT_EQ(c.count, 0u);
    }
}

TEST(ColourMixtureFit, SeedPassAndRefitFindTheColourClasses)
{
    // Two large grey clusters and two smaller coloured ones. The seeds are well off the centres,
    // 30 against 15 for the dark one, but nearest to the right cluster.
    PixelLists lists = {cluster({15, 0, 0}, 200, 3.0, 1), cluster({85, 0, 0}, 200, 3.0, 2),
                        cluster({55, 60, 45}, 100, 3.0, 3), cluster({45, -50, 40}, 100, 3.0, 4)};
    const ColourMixture m =
        fit_colour_mixture(lists, {{30, 0, 0}, {70, 0, 0}, {50, 40, 30}, {50, -30, 30}}, true);
    ASSERT_EQ(m.size(), 4u);
    const Eigen::Vector3d expected[] = {{15, 0, 0}, {85, 0, 0}, {55, 60, 45}, {45, -50, 40}};
    for (std::size_t j = 0; j < 4; ++j) {
        EXPECT_LT((m[j].mean - expected[j]).norm(), 1.0) << j;
        // The result follows the order of the seeds, and every sample ends in the cluster it was
        // drawn from.
        EXPECT_EQ(m[j].count, j < 2 ? 200u : 100u) << j;
    }
    // Refitting from the finished mixture must not move it.
    const ColourMixture again = refit_colour_mixture(lists, m, false);
    for (std::size_t j = 0; j < 4; ++j)
        EXPECT_LT((again[j].mean - m[j].mean).norm(), 1e-9) << j;
}

// A quad whose local mixture is dark, bright and one red class.
QuadColour red_quad()
{
    QuadColour q;
    // The order matters: dark first, bright second, colour classes after them. The shares of class
    // 0 and class 1 refer to the first two.
    q.class_list = {component({15, 0, 0}, 4.0, 500), component({85, 0, 0}, 4.0, 500),
                    component({50, 60, 40}, 4.0, 200)};
    return q;
}

TEST(QuadStatistics, BaseAndColourPart)
{
    LabSamples samples = cluster({15, 0, 0}, 60, 2.0, 1);
    const LabSamples red = cluster({50, 60, 40}, 40, 2.0, 2);
    samples.insert(samples.end(), red.begin(), red.end());
    QuadColour q = red_quad();
    // The last argument is a limit on chroma squared. The red samples, at about 60 * 60 + 40 * 40
    // = 5200, lie far above it.
    quad_colour_statistics(samples.begin(), samples.end(), q, 100.0);
    // 60 of all 100 samples are dark, and the red ones count in the total. They go to component b
    // and add nothing to the bright share.
    EXPECT_DOUBLE_EQ(q.share_class0(), 0.6);
    EXPECT_DOUBLE_EQ(q.share_class1(), 0.0);
    EXPECT_EQ(q.component_a().count, 60u);
    EXPECT_EQ(q.component_b().count, 40u);
    EXPECT_LT((q.component_b().mean - Eigen::Vector3d(50, 60, 40)).norm(), 1.0);
    EXPECT_DOUBLE_EQ(q.share_a_cached(), 0.6);
}

// n grey samples at L 20 and m weakly tinted ones (chroma^2 52, below the limit 100).
LabSamples grey_and_tint(int n, int m)
{
    LabSamples samples = cluster({20, 0, 0}, n, 1.0, 1);
    const LabSamples tint = cluster({40, 6, 4}, m, 1.0, 2);
    samples.insert(samples.end(), tint.begin(), tint.end());
    return samples;
}

TEST(QuadStatistics, OnePartOnlyAndTheFifteenPercentRule)
{
    const ColourMixture tinted = {component({15, 0, 0}, 4.0, 500), component({85, 0, 0}, 4.0, 500),
                                  component({40, 8, 6}, 4.0, 200)};
    struct Case {
        const char *name;
        LabSamples samples;
        ColourMixture classes;
        std::uint32_t a, b; // expected counts
    };
    // A weakly tinted second part stands only if it is large enough: 10 of 100 samples fall below
    // fifteen percent and are folded into a, while 20 of 100 stay apart. An all-red quad leaves a
    // empty and puts everything in b.
    Case cases[] = {
        {"all grey", cluster({15, 0, 0}, 50, 1.0), red_quad().class_list, 50, 0},
        {"all red", cluster({50, 60, 40}, 30, 1.0), red_quad().class_list, 0, 30},
        {"weak part of 10 in 100", grey_and_tint(90, 10), tinted, 100, 0},
        {"weak part of 20 in 100", grey_and_tint(80, 20), tinted, 80, 20},
    };
    for (Case &c : cases) {
        QuadColour q;
        // The class list has to be set before the call, which takes the classes from the record.
        q.class_list = c.classes;
        quad_colour_statistics(c.samples.begin(), c.samples.end(), q, 100.0);
        EXPECT_EQ(q.component_a().count, c.a) << c.name;
        EXPECT_EQ(q.component_b().count, c.b) << c.name;
    }
    // Two classes only: no split, component a from all samples.
    QuadColour plain;
    plain.class_list = {component({15, 0, 0}, 4.0, 500), component({85, 0, 0}, 4.0, 500)};
    const LabSamples red = cluster({50, 60, 40}, 30, 1.0);
    quad_colour_statistics(red.begin(), red.end(), plain, 100.0);
    // Even strongly red samples go to a when the mixture has no colour class to hold them.
    EXPECT_EQ(plain.component_a().count, 30u);
    EXPECT_EQ(plain.component_b().count, 0u);
}

// A valid record whose base is dark or bright, with a red or no second part.
QuadColour grouped_record(bool dark, bool red, const ColourMixture &mixture)
{
    QuadColour q;
    q.class_list = mixture;
    q.set_area_ratio(1.0);
    q.set_share_class0(dark ? 0.9 : 0.0);
    q.set_share_class1(dark ? 0.0 : 0.9);
    // The counts set a's share: 60 of 100 with a red part, 100 of 102 or about 0.98 without. The
    // two leftover samples keep b from being empty, and a share above 0.95 means b's spread is not
    // checked.
    const LabSamples base = cluster(dark ? Eigen::Vector3d(15, 0, 0) : Eigen::Vector3d(85, 0, 0), red ? 60 : 100, 2.0);
    q.set_component_a(fit_colour_component(base.begin(), base.end()));
    const LabSamples second = red ? cluster({50, 60, 40}, 40, 2.0, 2) : cluster({50, 0, 0}, 2, 2.0, 2);
    q.set_component_b(fit_colour_component(second.begin(), second.end()));
    return q;
}

TEST(QuadGroups, GroupsByBaseAndColour)
{
    // 4/3 is the variance of a uniform spread of 2, so the mixture fits the clusters drawn for the
    // records.
    const ColourMixture mixture = {component({15, 0, 0}, 4.0 / 3.0, 500), component({85, 0, 0}, 4.0 / 3.0, 500),
                                   component({50, 60, 40}, 4.0 / 3.0, 200)};
    // No corner index is shared, so each quad can be recognised in the groups.
    const std::vector<FeatureQuad> quads = {{{0, 1, 2, 3}}, {{4, 5, 6, 7}}, {{8, 9, 10, 11}}, {{12, 13, 14, 15}}};
    std::vector<QuadColour> colours = {grouped_record(true, true, mixture), grouped_record(false, true, mixture),
                                       grouped_record(true, false, mixture), grouped_record(false, false, mixture)};
    const auto groups = group_quads_by_class(quads, colours, mixture);
    ASSERT_EQ(groups.size(), 4u); // (red, none) with a dark base, then with a bright base
    EXPECT_EQ(groups[0], std::vector<FeatureQuad>{quads[0]});
    // Quad 2, dark without red, comes before quad 1, bright with red: the base orders the groups
    // first and the colour second.
    EXPECT_EQ(groups[1], std::vector<FeatureQuad>{quads[2]});
    EXPECT_EQ(groups[2], std::vector<FeatureQuad>{quads[1]});
    EXPECT_EQ(groups[3], std::vector<FeatureQuad>{quads[3]});

    // Two components: two groups by base only.
    const ColourMixture grey(mixture.begin(), mixture.begin() + 2);
    std::vector<QuadColour> plain = {grouped_record(true, false, grey), grouped_record(false, false, grey)};
    const auto two = group_quads_by_class({quads[0], quads[1]}, plain, grey);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], std::vector<FeatureQuad>{quads[0]});
    EXPECT_EQ(two[1], std::vector<FeatureQuad>{quads[1]});
    // The red parts of these records split nothing once the mixture has no colour class.
    EXPECT_TRUE(group_quads_by_class(quads, colours, grey).size() == 2u);
    EXPECT_TRUE(group_quads_by_class(quads, plain, mixture).empty()); // one record per quad needed
}

TEST(QuadGroups, PlainQuadThreshold)
{
    // The threshold is the middle of the widest gap between the sorted shares: 0.55, 0.6, 0.98,
    // 1.0 has it between 0.6 and 0.98, so 0.79.
    EXPECT_DOUBLE_EQ(plain_quad_threshold({0.6, 1.0, 0.55, 0.98}), (0.6 + 0.98) / 2.0);
    EXPECT_DOUBLE_EQ(plain_quad_threshold({0.1, 0.3}), 0.0); // no share above 0.5
    EXPECT_DOUBLE_EQ(plain_quad_threshold({0.9}), 0.0);
    EXPECT_DOUBLE_EQ(plain_quad_threshold({0.7, 0.7}), 0.0); // no positive gap
    // Both gaps are 0.3125, and the values are exact in binary, so the tie is a true one. The
    // lower gap wins: (0.25 + 0.5625) / 2.
    EXPECT_DOUBLE_EQ(plain_quad_threshold({0.25, 0.5625, 0.5625, 0.875}), 0.40625); // the first of equal gaps
}

TEST(ColourHistograms, VotesValleysAndQuartiles)
{
    Histogram64 h{};
    // A vote is shared between the two nearest bins by distance: 2.25 gives 0.75 to bin 2 and 0.25
    // to bin 3. Without wrapping, 70 lands whole in the last bin; with wrapping, 63.5 gives half
    // to bin 63 and half to bin 0.
    vote_histogram(h, 2.25, false);
    vote_histogram(h, 70.0, false);
    vote_histogram(h, 63.5, true);
    EXPECT_DOUBLE_EQ(h[2], 0.75);
    EXPECT_DOUBLE_EQ(h[3], 0.25);
    EXPECT_DOUBLE_EQ(h[63], 1.0 + 0.5);
    EXPECT_DOUBLE_EQ(h[0], 0.5);

    // A dip inside the first half of the mass is passed over; the valley beyond it is taken.
    Histogram64 chroma{};
    // The mass is 250, so its half is 125. The dip between bins 2 and 6 comes after only 100 and
    // does not count; the one between 6 and 30 comes after 200.
    chroma[2] = 100.0;
    chroma[6] = 100.0;
    chroma[30] = 50.0;
    const double limit = chroma_limit_from_histogram(chroma);
    EXPECT_GT(limit, 12.0 * 12.0);
    EXPECT_LT(limit, 24.0 * 24.0);
    // The limit is the square of a whole bin number, ready to be compared with chroma squared.
    EXPECT_EQ(std::fmod(std::sqrt(limit), 1.0), 0.0);
    Histogram64 one_peak{};
    one_peak[3] = 100.0;
    // Without a valley the limit is 64 squared, just past the last bin.
    EXPECT_EQ(chroma_limit_from_histogram(one_peak), 4096.0);

    Histogram64 lightness{};
    lightness[10] = 50.0;
    lightness[50] = 50.0;
    // The split lies midway between the two peaks, at bin 30, and a bin is 100 / 64 of lightness
    // wide: 46.875.
    EXPECT_DOUBLE_EQ(lightness_split(lightness), (10.0 + 50.0) * 100.0 / 64.0 / 2.0);
    EXPECT_DOUBLE_EQ(lightness_split(Histogram64{}), 0.0);
}

TEST(ColourHistograms, MergingStopsAboveTheBound)
{
    // Only the third and fourth components are close: squared distance 1 at variance 1. The two
    // greys are 70 apart and the last colour 120 from the third.
    ColourMixture m = {component({15, 0, 0}, 1.0, 100), component({85, 0, 0}, 1.0, 100),
                       component({50, 60, 40}, 1.0, 100), component({50, 61, 40}, 1.0, 100),
                       component({50, -60, 40}, 1.0, 100)};
    merge_close_components(m);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[2].count, 200u);
    // Equal counts put the merged mean halfway, at 60.5, and it takes the place of the first of
    // the pair.
    EXPECT_TRUE(m[2].mean.isApprox(Eigen::Vector3d(50, 60.5, 40)));
    ColourMixture two(m.begin(), m.begin() + 2);
    merge_close_components(two);
    EXPECT_EQ(two.size(), 2u);
}

TEST(QuadInteriorTest, BordersAndTheDiagonalAreInside)
{
    const QuadInterior square({cv::Point2d(0, 0), cv::Point2d(10, 0), cv::Point2d(10, 10), cv::Point2d(0, 10)});
    // (4, 4) lies on one diagonal and (2, 8) on the other, so no gap may open along either. The
    // rest are points on the sides and a corner.
    for (const cv::Point2d p : {cv::Point2d(5, 0), cv::Point2d(0, 7), cv::Point2d(10, 10), cv::Point2d(4, 4),
                                cv::Point2d(10, 3), cv::Point2d(2, 8)})
        EXPECT_TRUE(square.contains(p.x, p.y)) << p;
    // Just outside counts as outside: a hundredth of a pixel is enough.
    for (const cv::Point2d p : {cv::Point2d(10.5, 5), cv::Point2d(-0.01, 5), cv::Point2d(5, 10.01)})
        EXPECT_FALSE(square.contains(p.x, p.y)) << p;
}

} // namespace
