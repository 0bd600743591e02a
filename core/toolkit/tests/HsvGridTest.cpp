/*
 * Pins the helpers that place hue and saturation on a square disc image, convert colours to and
 * from two hue-based spaces, and find nodes in a calibration grid. Hue is in degrees, running
 * counter-clockwise from the right, and the HSL conversions keep lightness in the v member. The
 * grid test refills one grid several times, so each group of expectations holds for the latest
 * ClutInitHsvTab call.
 */
#include "toolkit/HsvUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace TUNEBENCH;

TEST(HsvGridTest, DiscGeometry)
{
    // The row comes before the column and grows downwards, so (50, 100) lies straight above the
    // centre and has hue 90. The centre has no direction and is pinned to 90.
    const struct {
        int a, b;
        double hue;
    } hues[] = {{100, 150, 0}, {50, 100, 90}, {100, 50, 180}, {150, 100, 270}, {100, 100, 90}, {50, 150, 45}};
    for (const auto &c : hues)
        EXPECT_NEAR(GetHueFromXy(c.a, c.b, 100), c.hue, 1e-5) << c.a << "," << c.b;
    EXPECT_NEAR(GetSatFromXy(100, 150, 100, 1.0), 0.5, 1e-12);
    EXPECT_NEAR(GetSatFromXy(50, 150, 100, 2.0), 2.0 * std::sqrt(0.5), 1e-12);

    zxBMP_COORDINATE p{};
    GetCoorFromHs(30, 0.5, 100, p, 1.0);
    EXPECT_NEAR(p.x, 143.301, 1e-3);
    EXPECT_NEAR(p.y, 75.0, 1e-3);
    // Unclamped, saturation 3.0 would put x at 100 + 300 * cos(200°), about -182.
    GetCoorFromHs(200, 3.0, 100, p, 1.0);
    EXPECT_TRUE(p.x >= 0 && p.x <= 200 && p.y >= 0 && p.y <= 200);
    EXPECT_EQ(p.x, 0.0);
    // Rounding to pixels moves a point by up to 0.71, about 0.5 degrees at radius 80, hence the
    // tolerance of one degree.
    for (double hue = 5; hue < 360; hue += 40) {
        GetCoorFromHs(hue, 0.8, 100, p, 1.0);
        EXPECT_NEAR(GetHueFromXy(int(std::lround(p.y)), int(std::lround(p.x)), 100), hue, 1.0) << hue;
    }
}

TEST(HsvGridTest, HslRoundTrips)
{
    const struct {
        rgb in;
        hsv out;
    } cases[] = {{{1, 0, 0}, {0, 1, 0.5}},
                 {{0.5, 0.5, 0.5}, {0, 0, 0.5}},
                 {{0, 0, 1}, {240, 1, 0.5}},
                 {{0.2, 0.6, 0.4}, {150, 0.5, 0.4}},
                 {{0.9, 0.7, 0.8}, {330, 0.5, 0.8}}};
    for (const auto &c : cases) {
        // Starting at -1 exposes a member left unwritten: grey must set hue and saturation to 0.
        hsv h{-1, -1, -1};
        Rgb2hsl(c.in, &h);
        EXPECT_NEAR(h.h, c.out.h, 1e-9);
        EXPECT_NEAR(h.s, c.out.s, 1e-9);
        EXPECT_NEAR(h.v, c.out.v, 1e-9);
    }
    rgb grey{};
    Hsl2rgb({123, 0, 0.3}, &grey);
    EXPECT_EQ(grey.r, 0.3);
    EXPECT_EQ(grey.b, 0.3);
    for (double r = 0; r <= 1.0; r += 0.1) {
        for (double g = 0; g <= 1.0; g += 0.1) {
            for (double b = 0; b <= 1.0; b += 0.1) {
                hsv h{};
                Rgb2hsl({r, g, b}, &h);
                rgb back{};
                Hsl2rgb(h, &back);
                ASSERT_NEAR(back.r, r, 1e-9);
                ASSERT_NEAR(back.g, g, 1e-9);
                ASSERT_NEAR(back.b, b, 1e-9);
            }
        }
    }
}

TEST(HsvGridTest, LightnessPreservingSpaceRoundTrip)
{
    double worst = 0;
    for (int ri = 0; ri <= 20; ++ri) {
        for (int gi = 0; gi <= 20; ++gi) {
            for (int bi = 0; bi <= 20; ++bi) {
                const rgb c{ri / 20.0, gi / 20.0, bi / 20.0};
                hsv h{};
                Rgb2hsv(c, &h);
                rgb back{};
                LablHslhs2rgb(h, &back);
                worst = std::max({worst, std::fabs(back.r - c.r), std::fabs(back.g - c.g), std::fabs(back.b - c.b)});
            }
        }
    }
    // Single-precision 1/3 in the forward companding limits the round trip.
    EXPECT_LT(worst, 1e-6);

    // Plain HSL gives 0.8, 0.8, 1 for this input, so 0.7446 tells the two spaces apart.
    rgb light{};
    LablHslhs2rgb({240, 1, 0.9}, &light);
    EXPECT_NEAR(light.r, 0.7446, 1e-4);
    EXPECT_NEAR(light.g, 0.7446, 1e-4);
    EXPECT_NEAR(light.b, 1.0, 1e-12);
    rgb black{1, 1, 1};
    LablHslhs2rgb({10, 0.5, 0}, &black);
    EXPECT_EQ(black.r + black.g + black.b, 0.0);
}

TEST(HsvGridTest, GridNodesAndLookups)
{
    HSVCalibGrid grid;
    // Bytes of 0xFF make floating-point members NaN, so a checked node or offset the initialiser
    // skips fails.
    std::memset(&grid, 0xFF, sizeof(grid));
    // 24 intervals need 25 nodes, 15 degrees apart; 12 saturation nodes lie 1.17 / 11 apart.
    ClutInitHsvTab(grid, 24, 12, 1.17);
    ASSERT_EQ(grid.hueCount, 25);
    ASSERT_EQ(grid.satCount, 12);
    ASSERT_EQ(grid.briCount, 9);
    EXPECT_EQ(grid.hueNodes[1], 15.0);
    EXPECT_EQ(grid.hueNodes[24], 360.0);
    EXPECT_NEAR(grid.satNodes[1], 0.10636, 1e-5);
    EXPECT_DOUBLE_EQ(grid.satNodes[11], 1.17);
    EXPECT_EQ(grid.briNodes[8], 1.0);
    for (int r = 0; r < HSV_GRID_REGION_NUM; ++r) {
        EXPECT_EQ(grid.regions[r].index, r);
        EXPECT_EQ(grid.regions[r].reserved, 0);
        EXPECT_EQ(grid.regions[r].hueOffset[11], 0.0);
        EXPECT_EQ(grid.regions[r].satOffset[0], 0.0);
    }

    EXPECT_EQ(GetHueIdxFromHsMap(22.4, grid), 1);
    EXPECT_EQ(GetHueIdxFromHsMap(22.5, grid), 1); // tie: the lower node
    EXPECT_EQ(GetHueIdxFromHsMap(359, grid), 24);
    // Node 5 lies at 0.5318: 0.5 misses it by more than 0.01 and falls back to index 0, while 0.53
    // is close enough.
    EXPECT_EQ(GetSatIdxFromHsMap(0.5, grid, 0.01), 0);
    EXPECT_EQ(GetSatIdxFromHsMap(0.53, grid, 0.01), 5);
    EXPECT_EQ(GetBriIdxFromHsMap(0.6, grid), 5);

    // Counts beyond the grid's capacity are capped.
    ClutInitHsvTab(grid, 40, 20, 1.0);
    EXPECT_EQ(grid.hueCount, 25);
    EXPECT_EQ(grid.satCount, 12);
    EXPECT_EQ(grid.hueNodes[24], 360.0);
    EXPECT_DOUBLE_EQ(grid.satNodes[11], 1.0);
    // Zero hue intervals are raised to one, and a lone saturation node sits at 0.
    ClutInitHsvTab(grid, 0, 1, 1.0);
    EXPECT_EQ(grid.hueCount, 2);
    EXPECT_EQ(grid.satCount, 1);
    EXPECT_EQ(grid.satNodes[0], 0.0);
}

TEST(HsvGridTest, HueDifferencesAndRegions)
{
    // From, to and the signed shortest turn; a half turn counts as positive.
    const double deltas[][3] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {90, 100, 10}, {100, 90, -10}};
    for (const auto &d : deltas)
        EXPECT_EQ(CalcDeltaHue(d[0], d[1]), d[2]) << d[0] << " " << d[1];

    // -345 and 375 are the same angle but give regions 0 and 7, so callers must not normalise
    // freely at this edge.
    const struct {
        double hue;
        int region;
    } regions[] = {{10, 7}, {45, 0}, {75, 1}, {300, 5}, {400, 255}, {-345, 0}, {375, 7}, {14.9, 7}, {165, 2}};
    for (const auto &r : regions)
        EXPECT_EQ(GetHueIdxFromRoiDef(r.hue), r.region) << r.hue;
}
