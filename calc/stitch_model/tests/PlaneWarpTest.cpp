/*
 * Tests warp_plane, which samples a source plane at arbitrary map points through a 4 x 4 Mitchell
 * window, and round_clip, which turns the sums into samples. Small cases pin down presence at the
 * borders, bit depth, clipping and refusal. The last test compares whole warps with a plain scalar
 * restatement, for one thread and for eight. Those comparisons are exact, so a change in the order
 * of the floating-point operations can break them.
 */
#include "ModelTestSupport.h"

#include "mitchell_weights.h"
#include "plane_warp.h"

#include <opencv2/core/utility.hpp>

#include "tb_simd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace stitchmodel;

namespace {

// With 40 x 30 samples a window fits for floors 1 to 37 across and 1 to 27 down.
constexpr int kWs = 40, kHs = 30;

struct Plane {
    std::vector<std::uint16_t> samples;
    // Takes a plain function pointer, so the lambdas handed in cannot capture anything.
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
    // Neither -1 nor 9 is a valid result, since samples are at least 0 and presence is 0 or 1. A
    // sample the warp skipped therefore stands out.
    Warped w{std::vector<std::int16_t>(map.size(), -1), std::vector<std::uint8_t>(map.size(), 9)};
    // The points go in as an output of one row, as wide as the map is long.
    EXPECT_EQ(warp_plane(plane.samples.data(), kWs, kHs, map.data(), w.out.data(), w.present.data(), bits,
                         int(map.size()), 1),
              model_status::ok);
    return w;
}

std::vector<map_point> random_points(int count, float low, float high_x, float high_y)
{
    // The fixed seed gives the same points on each run. Both axes share the lower bound and have
    // their own upper one.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(low, high_x), y(low, high_y);
    auto points = std::vector<map_point>(static_cast<std::size_t>(count));
    for (map_point &p : points)
        p = {x(random), y(random)};
    return points;
}

// The warp restated sample by sample: the floor in double precision saturated to int, the
// window clamped into the source, the Mitchell weights in single precision and the sum from 0,
// rows outer and columns inner.
Warped reference_warp(const std::vector<std::uint16_t> &source, int Ws, int Hs, const std::vector<map_point> &map,
                      int bits)
{
    // Out-of-range values are caught before the cast, because converting them to int is undefined.
    // NaN goes to the smallest int, which the clamp then turns into index 1 and which counts as
    // absent.
    const auto floor_int = [](float value) {
        const double d = std::floor(double(value));
        if (std::isnan(d) || d < double(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return d > double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(d);
    };
    Warped w{std::vector<std::int16_t>(map.size()), std::vector<std::uint8_t>(map.size())};
    for (std::size_t k = 0; k < map.size(); ++k) {
        const int ix = floor_int(map[k].x), iy = floor_int(map[k].y);
        // The window covers k - 1 to k + 2, so k has to stay within 1 to size - 3. For a width of
        // 40 the last window is columns 36 to 39.
        const int kx = std::min(std::max(ix, 1), Ws - 3), ky = std::min(std::max(iy, 1), Hs - 3);
        float wx[4], wy[4];
        // The fraction is taken from the unclamped floor. A point at 0.999 keeps its fraction
        // 0.999 while its window moves to start at column 0, so it is evaluated as if it lay at
        // 1.999.
        mitchell_taps(map[k].x - float(ix), wx[0], wx[1], wx[2], wx[3]);
        mitchell_taps(map[k].y - float(iy), wy[0], wy[1], wy[2], wy[3]);
        float sum = 0.0f;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                const std::size_t at = std::size_t(ky - 1 + r) * std::size_t(Ws) + std::size_t(kx - 1 + c);
                // Low bits are dropped before filtering: at 8 bits, 1023 >> 2 = 255. The grouping
                // of the products and the order of the additions decide the last bits of the sum,
                // so they must stay as they are for the exact comparison.
                sum += (wx[c] * wy[r]) * float(source[at] >> (10 - bits));
            }
        w.out[k] = std::int16_t(round_clip(sum, bits));
        // A sample is present when the clamp moved neither index.
        w.present[k] = kx == ix && ky == iy;
    }
    return w;
}

} // namespace

TEST(RoundClip, RoundsHalfAwayAndClipsToTheBitRange)
{
    struct Case {
        double value;
        int bits;
        int expected;
    };
    // 0.49999999999999994 is the largest double below one half. Adding 0.5 to it rounds up to 1.0,
    // so an implementation that adds a half and truncates would return 1 where 0 is expected. Huge
    // and infinite values check that clipping comes before any conversion to int, and NaN has to
    // give 0.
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
    const std::string missing = tb_simd::Missing({tb_simd::Path::Sse2});
    if (!missing.empty())
        printf("paths not run, the processor lacks them: %s\n", missing.c_str());
    const Plane plane([](int x, int y) { return std::uint16_t(10 * x + y); });
    struct Case {
        float x, y;
        bool present;
    };
    // A floor of 37 uses columns 36 to 39, the last ones, so 37.75 is still present, while 38
    // would need column 40. At the other end 0.999 has floor 0 and would need column -1.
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
        // Absent samples still get a value in range, NaN and 1e12 included, because the window is
        // clamped and the result clipped.
        EXPECT_GE(w.out[k], 0);
        EXPECT_LE(w.out[k], 1023);
    }
    EXPECT_EQ(w.out[0], 11);           // at a sample: the sample itself (the ramp is reproduced)
    // Worked through: 10 * 5 + 1.999 = 51.999, which rounds to 52.
    EXPECT_EQ(w.out[2], 10 * 5 + 2);   // an absent sample takes the clamped window (rows 0..3 at 1.999)
    EXPECT_EQ(w.out[4], 10 * (kWs - 3) + 5);
}

TEST(PlaneWarp, LowerBitDepthsDropLowBitsAndClip)
{
    const Plane full([](int, int) { return std::uint16_t(1023); });
    const Plane low_bits([](int, int) { return std::uint16_t(3); });
    const Plane mixed([](int x, int) { return std::uint16_t(x % 2 ? 1023 : 0); });
    const std::vector<map_point> map = random_points(200, 1.0f, kWs - 3.0f, kHs - 3.0f);
    // The loop binds to a member of the returned temporary, which keeps the whole Warped alive
    // until the loop ends.
    for (std::int16_t v : warp(full, map, 8).out)
        ASSERT_EQ(v, 255);
    // 3 >> 2 is 0. Filtering first and scaling afterwards would give 0.75 and round to 1, so this
    // fixes the order of the two steps.
    for (std::int16_t v : warp(low_bits, map, 8).out)
        ASSERT_EQ(v, 0);
    for (std::int16_t v : warp(low_bits, map, 10).out)
        ASSERT_EQ(v, 3);
    // Columns alternate between 0 and full scale, which makes the filter overshoot; the clip has
    // to hold the result within 8 bits.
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
    // The weights add up to 1, so a constant survives even where the window was clamped. The ramp
    // is checked at present samples alone, since clamping shifts its value elsewhere.
    for (std::size_t k = 0; k < map.size(); ++k) {
        ASSERT_EQ(flat.out[k], 700) << k;
        if (!sloped.present[k])
            continue;
        ++present;
        const double exact = 100 + 17.0 * map[k].x + 9.0 * map[k].y;
        // Half a level for rounding and a little for single precision. Present points lie below x
        // = 38 and y = 28, where the ramp stays under 998, so clipping cannot hide an error.
        ASSERT_NEAR(sloped.out[k], exact, 0.5 + 1e-3) << map[k].x << " " << map[k].y;
    }
    // Guards against a loop that skips nearly everything. About 37/45 * 27/35, or 63 percent, of
    // the 2000 points should be present.
    EXPECT_GT(present, 1000);
}

TEST(PlaneWarp, OvershootAtEdgesStaysInTheSampleRange)
{
    // Blocks of 3 x 2 samples alternate between the two extremes.
    const Plane edge([](int x, int y) { return std::uint16_t((x / 3 + y / 2) % 2 ? 1023 : 0); });
    std::vector<map_point> map;
    // x runs from 1 to just under 36.5 and y from 1.37 to 25.37, so the windows all lie inside the
    // source and the clipped values come from the filter, not from the border.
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
    // Three samples a side leave no place for a window of four: the index range 1 to size - 3
    // would be 1 to 0.
    const std::vector<std::uint16_t> tiny(9, 5);
    const map_point point{1.0f, 1.0f};
    std::int16_t out = -1;
    std::uint8_t present = 9;
    model_status status = model_status::ok;
    // Capturing the console keeps a message about the refusal out of the test log. The outputs
    // must keep their starting values.
    modeltest::console_of([&] { status = warp_plane(tiny.data(), 3, 3, &point, &out, &present, 10, 1, 1); });
    EXPECT_EQ(status, model_status::internal_error);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(present, 9);
}

TEST(PlaneWarp, SamplesWarpedTogetherEqualSamplesWarpedAlone)
{
    const Plane texture([](int x, int y) { return std::uint16_t((x * 193 + y * 71 + x * y * 13) % 1024); });
    // 403 is 50 * 8 + 3, so working in groups of 4 or 8 leaves 3 samples over, and the test
    // reaches both the groups and the remainder.
    const std::vector<map_point> map = random_points(403, -2.0f, kWs + 1.0f, kHs + 1.0f);
    const Warped together = warp(texture, map);
    for (std::size_t k = 0; k < map.size(); ++k) {
        // Alone, each point is the first and last of its row. Equal results show that a sample
        // depends neither on its neighbours nor on its position in the row.
        const Warped alone = warp(texture, {map[k]});
        ASSERT_EQ(alone.out[0], together.out[k]) << k;
        ASSERT_EQ(alone.present[0], together.present[k]) << k;
    }
}

TEST(PlaneWarp, EqualsTheSampleBySampleWarpOverSizesBordersAndThreadCounts)
{
    struct Case {
        int Ws, Hs, Wo, Ho, bits;
        std::uint16_t high; // samples drawn from 0 .. high
    };
    // The 4 x 4 source has a single window position, and one bit keeps just the top bit of ten.
    // Samples up to 65535 exceed ten bits, so those sums rely on the final clip.
    const Case cases[] = {{4, 4, 13, 7, 10, 1023},       {5, 7, 61, 3, 10, 1023},       {40, 30, 403, 1, 8, 1023},
                          {257, 131, 300, 250, 10, 1023}, {257, 131, 311, 229, 8, 1023}, {1023, 77, 517, 200, 1, 1023},
                          {96, 64, 256, 300, 10, 65535}};
    const float inf = std::numeric_limits<float>::infinity();
    // 2147483648 is one past the largest int, and 2147483520 is the largest float below it. They
    // probe both sides of the saturation, and 1e10 lies far outside.
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1e10f, -1e10f, 2147483648.0f,
                         -2147483648.0f, 2147483520.0f, -2147483520.0f, -0.0f, 0.999f, -0.5f};
    // OpenCV's thread count is shared by the whole process, so it is put back at the end for the
    // tests that follow.
    const int threads = cv::getNumThreads();
    for (const Case &c : cases) {
        std::mt19937 random(std::uint32_t(c.Ws * 31 + c.Wo));
        std::uniform_int_distribution<int> value(0, c.high);
        std::vector<std::uint16_t> source(std::size_t(c.Ws) * std::size_t(c.Hs));
        for (std::uint16_t &v : source)
            v = std::uint16_t(value(random));
        // A smooth sweep over the source and 3 samples beyond each side, some points exactly
        // on the sample grid and a few odd values.
        std::vector<map_point> map(std::size_t(c.Wo) * std::size_t(c.Ho));
        std::uniform_int_distribution<std::size_t> at(0, map.size() - 1);
        for (int y = 0; y < c.Ho; ++y)
            for (int x = 0; x < c.Wo; ++x) {
                // The maximum with 1 avoids dividing by zero for the map of a single row.
                const float u = float(x) / float(std::max(1, c.Wo - 1)), v = float(y) / float(std::max(1, c.Ho - 1));
                map[std::size_t(y) * std::size_t(c.Wo) + std::size_t(x)] = {
                    -3.0f + (float(c.Ws) + 6.0f) * u + 0.7f * v, -3.0f + (float(c.Hs) + 6.0f) * v + 0.3f * u};
            }
        // Random positions take over rounded coordinates of the first tenth of the map, which
        // gives fractions of exactly 0.
        for (std::size_t k = 0; k < map.size() / 10; ++k)
            map[at(random)] = {std::round(map[k].x), std::round(map[k].y)};
        // x and y are spoiled separately, so most bad points have one bad coordinate. The smallest
        // map has 91 points and gets one odd value per axis; the larger ones cycle through the
        // list.
        for (std::size_t k = 0; k < map.size() / 50; ++k)
            map[at(random)].x = odd[k % std::size(odd)];
        for (std::size_t k = 0; k < map.size() / 50; ++k)
            map[at(random)].y = odd[k % std::size(odd)];

        const Warped expected = reference_warp(source, c.Ws, c.Hs, map, c.bits);
        // One expected result serves both thread counts, so the way the rows are shared out must
        // not affect any sample.
        for (int t : {1, 8}) {
            cv::setNumThreads(t);
            Warped w{std::vector<std::int16_t>(map.size(), -1), std::vector<std::uint8_t>(map.size(), 9)};
            ASSERT_EQ(warp_plane(source.data(), c.Ws, c.Hs, map.data(), w.out.data(), w.present.data(), c.bits, c.Wo,
                                 c.Ho),
                      model_status::ok);
            for (std::size_t k = 0; k < map.size(); ++k) {
                ASSERT_EQ(w.out[k], expected.out[k]) << c.Ws << "x" << c.Hs << " " << t << " threads, sample " << k
                                                     << " at " << map[k].x << ", " << map[k].y;
                ASSERT_EQ(w.present[k], expected.present[k]) << c.Ws << "x" << c.Hs << " " << t << " threads, " << k;
            }
        }
    }
    cv::setNumThreads(threads);
}
