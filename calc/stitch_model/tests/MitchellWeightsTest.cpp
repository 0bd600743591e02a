/*
 * Compares the single-precision filter weights with a double-precision reference, first at
 * position zero, where the values are known fractions, and then over a random grid. Each position
 * yields four weights, for the taps at -1, 0, 1 and 2.
 */
#include "mitchell_weights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace stitchmodel;

namespace {

// The Mitchell-Netravali kernel with B = C = 1/3 in double precision.
double kernel(double x)
{
    // The kernel is even, so the sign of the distance does not matter. The two cubic pieces meet
    // at x = 1 with 1/18, and the outer one reaches 0 at x = 2.
    x = std::fabs(x);
    const double B = 1.0 / 3.0, C = 1.0 / 3.0;
    if (x < 1.0)
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0;
    if (x < 2.0)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6.0;
    return 0.0;
}

} // namespace

TEST(MitchellWeights, AtZeroTheyAreOneEighteenthEightNinthsOneEighteenth)
{
    const float position[2] = {0.0f, 0.0f};
    float w[4];
    mitchell_weights(position, 1, 1, 0, w);
    // Single precision: the sums cancel values near 2, whose last bit is 2.4e-7.
    constexpr float kCancellation = 3e-7f;
    EXPECT_NEAR(w[0], 1.0f / 18.0f, kCancellation);
    EXPECT_NEAR(w[1], 8.0f / 9.0f, kCancellation);
    EXPECT_NEAR(w[2], 1.0f / 18.0f, kCancellation);
    EXPECT_NEAR(w[3], 0.0f, kCancellation);
}

TEST(MitchellWeights, FollowTheKernelAndSumToOneOverAGrid)
{
    std::mt19937 random(7);
    // The upper bound is the largest float below 1, which keeps each position a fraction within
    // its sample interval.
    std::uniform_real_distribution<float> fraction(0.0f, std::nextafter(1.0f, 0.0f));
    constexpr int kColumns = 37, kRows = 5;
    std::vector<float> positions(kColumns * kRows * 2);
    for (float &p : positions)
        p = fraction(random);
    // The two components are interleaved, so index 2 is component 0 of the second column.
    positions[2] = 0.5f; // (0, 1), component 0

    for (int component : {0, 1}) {
        // Weights lie nowhere near -9, so an entry that was never written fails the comparison.
        std::vector<float> weights(kColumns * kRows * 4, -9.0f);
        mitchell_weights(positions.data(), kColumns, kRows, component, weights.data());
        for (int k = 0; k < kColumns * kRows; ++k) {
            const double t = positions[std::size_t(k) * 2 + std::size_t(component)];
            const float *w = &weights[std::size_t(k) * 4];
            EXPECT_NEAR(double(w[0]) + w[1] + w[2] + w[3], 1.0, 2e-7) << k;
            for (int tap = 0; tap < 4; ++tap)
                EXPECT_NEAR(w[tap], kernel(t - (tap - 1)), 2e-6) << k << " " << tap;
        }
        if (component == 0) {
            // At t = 0.5 the taps are 1.5, 0.5, 0.5 and 1.5 away, so the weights pair up.
            EXPECT_FLOAT_EQ(weights[4 + 1], weights[4 + 2]); // symmetric at t = 0.5
            EXPECT_NEAR(weights[4 + 0], weights[4 + 3], 1e-7f);
        }
    }
}
