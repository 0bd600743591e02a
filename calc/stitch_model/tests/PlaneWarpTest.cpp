#include "ModelTestSupport.h"

#include "plane_warp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace stitchmodel;

namespace {

constexpr int kWs = 40, kHs = 30;

struct Plane {
    std::vector<std::uint16_t> samples;
    explicit Plane(std::uint16_t (*value)(int x, int y))
        : samples(std::size_t(kWs) * kHs)
    {
        for (int y = 0; y < kHs; ++y)
            for (int x = 0; x < kWs; ++x)
                samples[std::size_t(y) * kWs + std::size_t(x)] = value(x, y);
    }
};

struct Warped {
    std::vector<std::int16_t> out;
    std::vector<std::uint8_t> present;
};

Warped warp(const Plane &plane, const std::vector<map_point> &map, int bits = 10)
{
    Warped w{std::vector<std::int16_t>(map.size(), -1), std::vector<std::uint8_t>(map.size(), 9)};
    EXPECT_EQ(warp_plane(plane.samples.data(), kWs, kHs, map.data(), w.out.data(), w.present.data(), bits,
                         int(map.size()), 1),
              model_status::ok);
    return w;
}

std::vector<map_point> random_points(int count, float low, float high_x, float high_y)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(low, high_x), y(low, high_y);
    auto points = std::vector<map_point>(static_cast<std::size_t>(count));
    for (map_point &p : points)
        p = {x(random), y(random)};
    return points;
}

} // namespace

TEST(RoundClip, RoundsHalfAwayAndClipsToTheBitRange)
{
    struct Case {
        double value;
        int bits;
        int expected;
    };
    const Case cases[] = {{2.5, 10, 3},      {2.4999, 10, 2},  {-0.4, 10, 0},   {-2.5, 10, 0},
                          {1023.4, 10, 1023}, {1023.6, 10, 1023}, {5000, 10, 1023}, {300, 8, 255},
                          {0.5, 8, 1},       {254.5, 8, 255},  {std::numeric_limits<double>::quiet_NaN(), 10, 0},
                          {0.49999999999999994, 10, 0}, {1.4999999999999998, 10, 1}, {1e300, 10, 1023},
                          {-1e300, 10, 0}, {std::numeric_limits<double>::infinity(), 8, 255}};
    for (const Case &c : cases)
        EXPECT_EQ(round_clip(c.value, c.bits), c.expected) << c.value << " " << c.bits;
}

TEST(PlaneWarp, PresenceNeedsTheWholeWindowInsideTheSource)
{
    const Plane plane([](int x, int y) { return std::uint16_t(10 * x + y); });
    struct Case {
        float x, y;
        bool present;
    };
    const Case cases[] = {
        {1.0f, 1.0f, true},
        {0.999f, 5.0f, false},
        {5.0f, 0.999f, false},
        {-0.5f, 5.0f, false},
        {float(kWs - 3), 5.0f, true},
        {float(kWs - 3) + 0.75f, 5.0f, true},
        {float(kWs - 2), 5.0f, false},
        {5.0f, float(kHs - 3), true},
        {5.0f, float(kHs - 2), false},
        {std::numeric_limits<float>::quiet_NaN(), 5.0f, false},
        {1e12f, 5.0f, false},
    };
    std::vector<map_point> map;
    for (const Case &c : cases)
        map.push_back({c.x, c.y});
    const Warped w = warp(plane, map);
    for (std::size_t k = 0; k < map.size(); ++k) {
        EXPECT_EQ(w.present[k], cases[k].present ? 1 : 0) << cases[k].x << " " << cases[k].y;
        EXPECT_GE(w.out[k], 0);
        EXPECT_LE(w.out[k], 1023);
    }
    EXPECT_EQ(w.out[0], 11);           // at a sample: the sample itself (the ramp is reproduced)
    EXPECT_EQ(w.out[2], 10 * 5 + 2);   // an absent sample takes the clamped window (rows 0..3 at 1.999)
    EXPECT_EQ(w.out[4], 10 * (kWs - 3) + 5);
}

TEST(PlaneWarp, LowerBitDepthsDropLowBitsAndClip)
{
    const Plane full([](int, int) { return std::uint16_t(1023); });
    const Plane low_bits([](int, int) { return std::uint16_t(3); });
    const Plane mixed([](int x, int) { return std::uint16_t(x % 2 ? 1023 : 0); });
    const std::vector<map_point> map = random_points(200, 1.0f, kWs - 3.0f, kHs - 3.0f);
    for (std::int16_t v : warp(full, map, 8).out)
        ASSERT_EQ(v, 255);
    for (std::int16_t v : warp(low_bits, map, 8).out)
        ASSERT_EQ(v, 0);
    for (std::int16_t v : warp(low_bits, map, 10).out)
        ASSERT_EQ(v, 3);
    for (std::int16_t v : warp(mixed, map, 8).out) {
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 255);
    }
}

TEST(PlaneWarp, ConstantsWarpExactlyAndRampsWithinRounding)
{
    const Plane constant([](int, int) { return std::uint16_t(700); });
    const Plane ramp([](int x, int y) { return std::uint16_t(100 + 17 * x + 9 * y); });
    const std::vector<map_point> map = random_points(2000, -3.0f, kWs + 2.0f, kHs + 2.0f);
    const Warped flat = warp(constant, map);
    const Warped sloped = warp(ramp, map);
    int present = 0;
    for (std::size_t k = 0; k < map.size(); ++k) {
        ASSERT_EQ(flat.out[k], 700) << k;
        if (!sloped.present[k])
            continue;
        ++present;
        const double exact = 100 + 17.0 * map[k].x + 9.0 * map[k].y;
        ASSERT_NEAR(sloped.out[k], exact, 0.5 + 1e-3) << map[k].x << " " << map[k].y;
    }
    EXPECT_GT(present, 1000);
}

TEST(PlaneWarp, OvershootAtEdgesStaysInTheSampleRange)
{
    const Plane edge([](int x, int y) { return std::uint16_t((x / 3 + y / 2) % 2 ? 1023 : 0); });
    std::vector<map_point> map;
    for (int k = 0; k < 2000; ++k)
        map.push_back({1.0f + (kWs - 4.5f) * float(k) / 2000.0f, 1.0f + float(k % 25) + 0.37f});
    const Warped w = warp(edge, map);
    int low = 0, high = 0;
    for (std::int16_t v : w.out) {
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 1023);
        low += v == 0;
        high += v == 1023;
    }
    EXPECT_GT(low, 0); // the undershoot beside an edge is clipped to 0
    EXPECT_GT(high, 0);
}

TEST(PlaneWarp, SourcesBelowFourSamplesAreRefused)
{
    const std::vector<std::uint16_t> tiny(9, 5);
    const map_point point{1.0f, 1.0f};
    std::int16_t out = -1;
    std::uint8_t present = 9;
    model_status status = model_status::ok;
    modeltest::console_of([&] { status = warp_plane(tiny.data(), 3, 3, &point, &out, &present, 10, 1, 1); });
    EXPECT_EQ(status, model_status::internal_error);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(present, 9);
}

TEST(PlaneWarp, SamplesWarpedTogetherEqualSamplesWarpedAlone)
{
    const Plane texture([](int x, int y) { return std::uint16_t((x * 193 + y * 71 + x * y * 13) % 1024); });
    const std::vector<map_point> map = random_points(403, -2.0f, kWs + 1.0f, kHs + 1.0f);
    const Warped together = warp(texture, map);
    for (std::size_t k = 0; k < map.size(); ++k) {
        const Warped alone = warp(texture, {map[k]});
        ASSERT_EQ(alone.out[0], together.out[k]) << k;
        ASSERT_EQ(alone.present[0], together.present[k]) << k;
    }
}
