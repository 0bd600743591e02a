#include "radial_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Formats beyond the table's scale 0 the code, whatever their size (no exponent overflows).
TEST(RadialProfile, GainCodeOfEveryScaleIsDefined)
{
    struct Case {
        uint32_t scale;
        uint32_t code;
    };
    // gain 2: 2 x 2^15 clamps, 2 x 2^13, (2 - 1) x 2^16 clamps, x 2^10, then 0 far out.
    const Case cases[] = {{0, 65535}, {2, 16384}, {7, 65535}, {13, 1024}, {100, 0}, {0x80000000u, 0}, {0xFFFFFFFFu, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(radialprofile::GainCode(1000, 2000, c.scale), c.code) << c.scale;
    const uint32_t levels[] = {2000, 1000, 0};
    EXPECT_EQ(radialprofile::FirstGainBeyondRange(levels, 3, 2000, 0x80000000u), -1);
    EXPECT_EQ(radialprofile::FirstGainBeyondRange(levels, 3, 2000, 0), 1);
}

// The spread a trimmed mean keeps: the tenth at each end is left out, of the spread as of the mean.
TEST(RadialProfile, TrimmedSpreadLeavesOutTheTails)
{
    std::vector<uint32_t> values;
    for (uint32_t v = 20; v-- > 0;)
        values.push_back(v == 0 ? 60000 : v == 19 ? 0 : 100 + v);
    const radialprofile::TrimmedLevel trimmed = radialprofile::TrimmedMeanAndSpread(values.data(), values.size());
    EXPECT_EQ(trimmed.spread, 117u - 102u);
    EXPECT_EQ(trimmed.mean, 109u); // (102 + 103 + ... + 117) / 16
    EXPECT_EQ(radialprofile::TrimmedMean(values.data(), values.size()), trimmed.mean);
    uint32_t one = 7;
    EXPECT_EQ(radialprofile::TrimmedMeanAndSpread(&one, 1).spread, 0u);
    EXPECT_EQ(radialprofile::TrimmedMeanAndSpread(&one, 1).mean, 0u);
    EXPECT_EQ(radialprofile::TrimmedMeanAndSpread(nullptr, 0).spread, 0u);
}

// A centre far outside the frame leaves every cell outside the circle, even a circle of the
// largest radius, instead of overflowing the squared distance.
TEST(RadialProfile, FarCentreTakesNoCell)
{
    const std::vector<uint16_t> samples(64 * 48, 1500);
    const radialprofile::ProfileFrame far{samples.data(), 64, 48, 64, 0, int64_t(1) << 33, 24, UINT64_MAX};
    std::vector<uint32_t> scratch;
    const radialprofile::WindowLevel none = radialprofile::PointWindow(far, 32, 24, 20, 0, 100, scratch);
    EXPECT_EQ(none.trimmed.mean, 0u);
    EXPECT_FALSE(none.measured);
    const radialprofile::ProfileFrame near{samples.data(), 64, 48, 64, 0, 32, 24, UINT64_MAX};
    const radialprofile::WindowLevel flat = radialprofile::PointWindow(near, 32, 24, 20, 0, 100, scratch);
    EXPECT_EQ(flat.trimmed.mean, 1400u);
    EXPECT_EQ(flat.trimmed.spread, 0u);
    EXPECT_TRUE(flat.measured);
    EXPECT_EQ(radialprofile::PointLevel(near, 32, 24, 20, 0, 100, scratch), 1400u);
}

} // namespace
