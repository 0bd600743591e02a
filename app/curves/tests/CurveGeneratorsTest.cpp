/*
 * Checks the gamma, cubic and Gauss generators against hand-worked values or a second formula. The
 * generators write into buffers or variables supplied by the caller, so several tests fill these
 * with a marker such as -1 or 77 first, to show that rejected input leaves them alone. Cubic
 * output is turned back into 20-bit integers, which lets most samples be compared exactly.
 */
#include "curves/TbxCurveGenerators.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

TEST(GammaCurve, PowerCurveFromGammaOneOrMore)
{
    // From gamma 1 upwards scale and knee are both 1 and the curve is a plain power; the slope 4.5
    // has no part in the expected value. Results are cut off, not rounded.
    for (double gamma : {1.0, 2.2}) {
        double scale = 0;
        double knee = 0;
        EXPECT_EQ(CalcGammaKneePoint(&scale, &knee, 4.5, gamma), 0);
        EXPECT_EQ(scale, 1);
        EXPECT_EQ(knee, 1);
        EXPECT_EQ(CalcGammaCurveValue(4095, 4.5, gamma, scale, knee), 4095);
        EXPECT_EQ(CalcGammaCurveValue(2048, 4.5, gamma, scale, knee),
                  int(std::trunc(std::pow(2048 / 4095.0, gamma) * 4095)));
    }
}

TEST(GammaCurve, KneeOfALinearToe)
{
    double scale = -7;
    double knee = -7;
    CalcGammaKneePoint(&scale, &knee, 4.5, 0);
    EXPECT_EQ(scale, -7) << "no exponent leaves the outputs";
    EXPECT_EQ(knee, -7);

    CalcGammaKneePoint(&scale, &knee, 4.5, 0.45);
    EXPECT_NEAR(knee, 0.0181, 2e-4);
    EXPECT_NEAR(scale, 1.0993, 2e-4);
    // Equal value at the knee.
    EXPECT_NEAR(4.5 * knee, scale * std::pow(knee, 0.45) - (scale - 1), 1e-9);
}

struct GammaValueCase
{
    // Full scale is 4095, but the type admits up to 65535, and one case uses that to go beyond the
    // range.
    uint16_t x;
    double slope, gamma, scale, knee;
    int expected;
};

TEST(GammaCurve, Values)
{
    const GammaValueCase cases[] = {
        {40, 4.5, 0.45, 1.099, 0.018, 179},   // the toe, truncated: not 180
        {0, 4.5, 0.45, 1.099, 0.018, 0},
        {4095, 4.5, 0.45, 1.099, 0.018, int(std::trunc((1.0 * 1.099 - (1.099 - 1)) * 4095))},
        {100, 1.0, 0.5, 3.0, 0.0, 0},          // 3 * sqrt(0.0244) - 2 < 0 gives 0
        {65535, 1.0, 2.0, 1.0, 1.0, int(std::trunc(std::pow(65535 / 4095.0, 2.0) * 4095))}, // no upper clamp
    };
    for (const GammaValueCase &c : cases)
        EXPECT_EQ(CalcGammaCurveValue(c.x, c.slope, c.gamma, c.scale, c.knee), c.expected) << c.x;
}

CubicCurveParams Params(std::array<uint32_t, 5> x, std::array<uint32_t, 5> y, std::array<uint32_t, 5> slope)
{
    CubicCurveParams params{};
    for (int i = 0; i < 5; ++i) {
        params.x[i] = x[size_t(i)];
        params.y[i] = y[size_t(i)];
        params.slope[i] = slope[size_t(i)];
    }
    return params;
}

// Output sample j of array a as the 20-bit integer it was made from.
int64_t Fixed(const std::vector<double> &out, int a, int j)
{
    // Rounding removes the error of the division by 1048575 (2^20 - 1). Array 0 holds the inputs
    // and 1 the curve values; 2 and 3 hold both again in the linear domain.
    return std::llround(out[size_t(a * CUBIC_CURVE_SAMPLES + j)] * 1048575.0);
}

TEST(CubicCurve, IdentityLosesOneUnitOfSlope)
{
    std::vector<double> out(CUBIC_CURVE_OUTPUT_SIZE, -1);
    const CubicCurveParams identity =
        Params({0, 250, 500, 750, 0}, {0, 250, 500, 750, 1000}, {1000, 1000, 1000, 1000, 0});
    ASSERT_EQ(GenerateCubicCurve(identity, out.data()), 0);
    EXPECT_EQ(Fixed(out, 0, 0), 0);
    EXPECT_EQ(Fixed(out, 1, 0), 0);
    int mismatches = 0;
    // The first and last samples are left out because they do not follow the formula: sample 6278
    // would be 167 * 6278 = 1048426, but the ends are set to full scale. The fifth x is 0 in these
    // parameters, and the curve still ends at 1.
    for (int j = 1; j < CUBIC_CURVE_SAMPLES - 1; ++j) {
        EXPECT_EQ(Fixed(out, 0, j), 167 * j);
        mismatches += Fixed(out, 1, j) != 167 * j - 1 ? 1 : 0;
    }
    EXPECT_EQ(mismatches, 0) << "Y_j = X_j - 1";
    EXPECT_EQ(Fixed(out, 0, CUBIC_CURVE_SAMPLES - 1), 1048576);
    EXPECT_EQ(Fixed(out, 1, CUBIC_CURVE_SAMPLES - 1), 1048575);
    // The linear domain: 2^(20 u) / 1048575.
    const int j = 3000;
    // For j = 3000 the input is 501000, so the exponent is 20 * 0.4778 = 9.556 and the value about
    // 752.6 / 1048575 = 0.00072.
    EXPECT_DOUBLE_EQ(out[size_t(2 * CUBIC_CURVE_SAMPLES + j)], std::exp2(20.0 * (167 * j) / 1048575.0) / 1048575.0);
    EXPECT_DOUBLE_EQ(out[size_t(3 * CUBIC_CURVE_SAMPLES + j)],
                     std::exp2(20.0 * (167 * j - 1) / 1048575.0) / 1048575.0);
}

TEST(CubicCurve, ConvexSetIsRejectedAndLeavesTheOutput)
{
    std::vector<double> out(CUBIC_CURVE_OUTPUT_SIZE, -1);
    // The knots follow y = x * x with slopes 2 * x, for example 0.5 to 0.25 with slope 1.
    const CubicCurveParams convex =
        Params({0, 250, 500, 750, 0}, {0, 62, 250, 562, 1000}, {0, 500, 1000, 1500, 0});
    EXPECT_EQ(GenerateCubicCurve(convex, out.data()), -1);
    for (double value : out)
        ASSERT_EQ(value, -1);
}

TEST(CubicCurve, FirstKnotAtZeroLeavesOnlyTheInputZeroToSegmentZero)
{
    std::vector<double> out(CUBIC_CURVE_OUTPUT_SIZE, -1);
    // Segment 1 starts at 0.2 at the input 0; segment 0, with all coefficients 0, keeps X = 0.
    const CubicCurveParams params =
        Params({0, 0, 500, 750, 0}, {0, 200, 500, 750, 1000}, {1000, 1000, 1000, 1000, 0});
    ASSERT_EQ(GenerateCubicCurve(params, out.data()), 0);
    EXPECT_EQ(Fixed(out, 1, 0), 0);
    // Sample 1 has the input 167, and the segment starts at 0.2 with slope 1, so about 209715 +
    // 167 is expected. The tolerance of 16 allows for quantised coefficients and the curvature of
    // the segment.
    EXPECT_NEAR(double(Fixed(out, 1, 1)), 0.2 * 1048575 + 167, 16.0);
    EXPECT_EQ(Fixed(out, 1, 4000), 4000 * 167 - 1) << "the identity segments beyond 0.5";
}

TEST(GaussWeights, TableReadWithFlooredInterpolation)
{
    // The number of entries is 2 to the given bits, plus one: 8 bits need 257 and 3 bits need 9.
    std::vector<uint64_t> out(257);
    // Sigma 75: one position is one table step.
    GenerateGaussWeights(out.data(), 8, 1024, 75, 0);
    EXPECT_EQ(out[0], 1024u);
    EXPECT_EQ(out[75], 626u);
    EXPECT_EQ(out[255], 3u);
    EXPECT_EQ(out[256], 3u) << "beyond the table";
    // Sigma 150: half steps; -128 / 256 floors to -1.
    GenerateGaussWeights(out.data(), 8, 1024, 150, 0);
    EXPECT_EQ(out[13], 1020u);
    EXPECT_EQ(out[1], 1024u);

    std::vector<uint64_t> zero(9);
    std::vector<uint64_t> one(9);
    GenerateGaussWeights(zero.data(), 3, 256, 0, 128);
    GenerateGaussWeights(one.data(), 3, 256, 1, 128);
    EXPECT_EQ(zero, one) << "sigma 0 counts as 1";
    std::vector<uint64_t> wide(9);
    GenerateGaussWeights(wide.data(), 3, 300, 40, 128);
    // Centre 128 puts the peak of the nine entries at index 4, so entries i and 8 - i lie equally
    // far from it.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(wide[size_t(i)], wide[size_t(8 - i)]) << i;

    // Nine bits would mean 513 entries, far more than these four, so the call has to return before
    // its first write.
    std::vector<uint64_t> untouched(4, 77);
    GenerateGaussWeights(untouched.data(), 9, 256, 10, 0);
    EXPECT_EQ(untouched, std::vector<uint64_t>(4, 77)) << "bits above 8 write nothing";
}

struct FilterCase
{
    uint8_t sigma;
    std::vector<uint64_t> taps;
};

TEST(GaussFilter, Taps)
{
    // These taps add up to 256, for example 8 * 1 + 248. Even for the smallest sigma the outer
    // taps are 1 and not 0.
    const FilterCase cases[] = {
        {0, {1, 1, 1, 1, 248, 1, 1, 1, 1}},  {1, {1, 1, 1, 1, 248, 1, 1, 1, 1}},
        {5, {1, 1, 1, 1, 248, 1, 1, 1, 1}},  {255, {26, 28, 29, 30, 30, 30, 29, 28, 26}},
    };
    for (const FilterCase &c : cases) {
        std::vector<uint64_t> taps(9);
        GenerateGaussFilter(taps.data(), c.sigma);
        EXPECT_EQ(taps, c.taps) << int(c.sigma);
    }
    std::vector<uint64_t> taps(9);
    GenerateGaussFilter(taps.data(), 30);
    uint64_t sum = 0;
    for (int i = 0; i < 9; ++i) {
        sum += taps[size_t(i)];
        EXPECT_EQ(taps[size_t(i)], taps[size_t(8 - i)]);
    }
    EXPECT_EQ(sum, 254u) << "the final rounding does not restore 256";
}

} // namespace
