/*
 * Tests the three colour functions against published pairs, known colours and their own inverse,
 * and checks that refused input leaves the outputs alone. The outputs are filled beforehand with a
 * marker such as -1, 7 or -7, so a call that wrote nothing can be told from one that computed a
 * result. The tests share the table of pairs and otherwise stand alone, so their order does not
 * matter.
 */
#include "colorimetry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

// Two Lab colours and the expected difference, given to four decimals.
struct Pair {
    double L1, a1, b1, L2, a2, b2, dE00;
};

/* The CIEDE2000 test pairs of Sharma, Wu and Dalal (2005). */
const Pair kSharma[] = {
    {50.0000, 2.6772, -79.7751, 50.0000, 0.0000, -82.7485, 2.0425},
    {50.0000, 3.1571, -77.2803, 50.0000, 0.0000, -82.7485, 2.8615},
    {50.0000, 2.8361, -74.0200, 50.0000, 0.0000, -82.7485, 3.4412},
    {50.0000, -1.3802, -84.2814, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, -1.1848, -84.8006, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, -0.9009, -85.5211, 50.0000, 0.0000, -82.7485, 1.0000},
    {50.0000, 0.0000, 0.0000, 50.0000, -1.0000, 2.0000, 2.3669},
    {50.0000, -1.0000, 2.0000, 50.0000, 0.0000, 0.0000, 2.3669},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0009, 7.1792},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0010, 7.1792},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0011, 7.2195},
    {50.0000, 2.4900, -0.0010, 50.0000, -2.4900, 0.0012, 7.2195},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0009, -2.4900, 4.8045},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0010, -2.4900, 4.8045},
    {50.0000, -0.0010, 2.4900, 50.0000, 0.0011, -2.4900, 4.7461},
    {50.0000, 2.5000, 0.0000, 50.0000, 0.0000, -2.5000, 4.3065},
    {50.0000, 2.5000, 0.0000, 73.0000, 25.0000, -18.0000, 27.1492},
    {50.0000, 2.5000, 0.0000, 61.0000, -5.0000, 29.0000, 22.8977},
    {50.0000, 2.5000, 0.0000, 56.0000, -27.0000, -3.0000, 31.9030},
    {50.0000, 2.5000, 0.0000, 58.0000, 24.0000, 15.0000, 19.4535},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.1736, 0.5854, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.2972, 0.0000, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 1.8634, 0.5757, 1.0000},
    {50.0000, 2.5000, 0.0000, 50.0000, 3.2592, 0.3350, 1.0000},
    {60.2574, -34.0099, 36.2677, 60.4626, -34.1751, 39.4387, 1.2644},
    {63.0109, -31.0961, -5.8663, 62.8187, -29.7946, -4.0864, 1.2630},
    {61.2901, 3.7196, -5.3901, 61.4292, 2.2480, -4.9620, 1.8731},
    {35.0831, -44.1164, 3.7933, 35.0232, -40.0716, 1.5901, 1.8645},
    {22.7233, 20.0904, -46.6940, 23.0331, 14.9730, -42.5619, 2.0373},
    {36.4612, 47.8580, 18.3852, 36.2715, 50.5065, 21.2231, 1.4146},
    {90.8027, -2.0831, 1.4410, 91.1528, -1.6435, 0.0447, 1.4441},
    {90.9257, -0.5406, -0.9208, 88.6381, -0.8985, -0.7239, 1.5381},
    {6.7747, -0.2908, -2.4247, 5.8714, -0.0985, -2.2286, 0.6377},
    {2.0776, 0.0795, -1.1350, 0.9033, -0.0636, -0.5514, 0.9082},
};

} // namespace

TEST(Colorimetry, Ciede2000MatchesPublishedPairs)
{
    // Each pair is computed in both orders, as the difference must not depend on which colour
    // comes first.
    for (size_t i = 0; i < sizeof(kSharma) / sizeof(kSharma[0]); ++i) {
        const Pair &p = kSharma[i];
        double ch = -1.0, de = -1.0, chBack = -1.0, deBack = -1.0;
        cie2000_uncorr(p.L1, p.a1, p.b1, p.L2, p.a2, p.b2, &ch, &de);
        cie2000_uncorr(p.L2, p.a2, p.b2, p.L1, p.a1, p.b1, &chBack, &deBack);
        // The tolerance matches the four decimals of the table, while the two orders have to agree
        // far more closely.
        EXPECT_NEAR(p.dE00, de, 1e-4) << "pair " << i + 1;
        EXPECT_NEAR(de, deBack, 1e-9) << "pair " << i + 1;
        EXPECT_NEAR(ch, chBack, 1e-9) << "pair " << i + 1;
        // The total adds the squared lightness term to the chroma part, so it can't be smaller.
        // The slack covers rounding.
        EXPECT_LE(ch, de + 1e-12);
        // Without a difference in lightness that term is 0 and both outputs must agree.
        if (p.L1 == p.L2) {
            EXPECT_NEAR(de, ch, 1e-12) << "pair " << i + 1;
        }
    }
}

TEST(Colorimetry, Ciede2000Degenerates)
{
    double ch = -1.0, de = -1.0;
    // Identical colours make each difference term exactly 0, so no tolerance is needed.
    cie2000_uncorr(40.0, 12.0, -30.0, 40.0, 12.0, -30.0, &ch, &de);
    EXPECT_EQ(0.0, de);
    EXPECT_EQ(0.0, ch);
    // Lightness alone differs, by 15. The chroma part stays at 0 while the total is 15 / 1.018,
    // about 14.7.
    cie2000_uncorr(40.0, 12.0, -30.0, 55.0, 12.0, -30.0, &ch, &de);
    EXPECT_NEAR(0.0, ch, 1e-12);
    EXPECT_GT(de, 10.0);
    // One null output is enough to refuse the call, and the other output must keep its 7 rather
    // than receive half a result.
    ch = de = 7.0;
    cie2000_uncorr(1, 2, 3, 4, 5, 6, nullptr, &de);
    cie2000_uncorr(1, 2, 3, 4, 5, 6, &ch, nullptr);
    EXPECT_EQ(7.0, ch);
    EXPECT_EQ(7.0, de);
}

TEST(Colorimetry, RgbToLab)
{
    struct Case {
        double r, g, b, L, a, bb, tol;
    };
    const Case cases[] = {
        {1, 1, 1, 100, 0, 0, 1e-2}, // the matrix rows and the white point differ in the 5th digit
        {0, 0, 0, 0, 0, 0, 1e-12},
        {0, 0, 0.15, 1.278, 8.983, -21.750, 1e-3}, // only z above the cube-root threshold
    };
    for (const Case &c : cases) {
        double L = -1, a = -1, b = -1;
        rgb2lab(c.r, c.g, c.b, &L, &a, &b);
        EXPECT_NEAR(c.L, L, c.tol) << c.r << c.g << c.b;
        EXPECT_NEAR(c.a, a, c.tol) << c.r << c.g << c.b;
        EXPECT_NEAR(c.bb, b, c.tol) << c.r << c.g << c.b;
    }
    // With b missing, L must not be written either.
    double L = 5, a = 5;
    rgb2lab(0.5, 0.5, 0.5, &L, &a, nullptr);
    EXPECT_EQ(5.0, L);
}

TEST(Colorimetry, LabToRgbClampsAndInverts)
{
    double r = -1, g = -1, b = -1;
    lab2rgb(100, 0, 0, &r, &g, &b);
    EXPECT_NEAR(1.0, r, 4e-5);
    EXPECT_NEAR(1.0, g, 4e-5);
    EXPECT_NEAR(1.0, b, 4e-5);
    // A colour far outside sRGB: red comes out above 1, green and blue below 0, and the clamp
    // makes them exactly 1 and 0.
    lab2rgb(50, 100, 100, &r, &g, &b);
    EXPECT_EQ(1.0, r);
    EXPECT_EQ(0.0, g);
    EXPECT_EQ(0.0, b);
    // L* 5 is below 8, so Y comes from the straight part, 5 / 903.3. Encoded, this grey is about
    // 0.066.
    lab2rgb(5, 0, 0, &r, &g, &b); // below the linear-segment lightness
    EXPECT_GT(r, 0.0);
    EXPECT_LT(r, 0.1);

    // A round trip over 80 colours. The components 0, 0.01, 0.02 and 0.04 lie below the 0.04045 at
    // which the sRGB curve changes branch, the others above it, so both branches are inverted.
    for (double cr : {0.0, 0.02, 0.3, 0.65, 1.0})
        for (double cg : {0.0, 0.04, 0.5, 0.9})
            for (double cb : {0.01, 0.2, 0.75, 1.0}) {
                double L, a, bb, rr, gg, b2;
                rgb2lab(cr, cg, cb, &L, &a, &bb);
                lab2rgb(L, a, bb, &rr, &gg, &b2);
                EXPECT_NEAR(cr, rr, 2e-6);
                EXPECT_NEAR(cg, gg, 2e-6);
                EXPECT_NEAR(cb, b2, 2e-6);
            }
    r = 9;
    lab2rgb(50, 0, 0, &r, nullptr, &b);
    EXPECT_EQ(9.0, r);
}

// A component outside its range (an sRGB component outside 0 ... 1, a lightness outside 0 ...
// 100, an a or b beyond 500 from grey) or one that is not a number leaves the outputs as they were;
// a and b up to 500 convert to the clamped colour of the gamut's edge.
TEST(Colorimetry, OutOfRangeComponents)
{
    // The three helpers return the outputs, which start at -7. The first output of lab and rgb,
    // and both differences, can't become -7 by calculation, so that value there proves a refusal.
    auto lab = [](double r, double g, double b) {
        std::array<double, 3> out{-7, -7, -7};
        rgb2lab(r, g, b, &out[0], &out[1], &out[2]);
        return out;
    };
    auto rgb = [](double L, double a, double b) {
        std::array<double, 3> out{-7, -7, -7};
        lab2rgb(L, a, b, &out[0], &out[1], &out[2]);
        return out;
    };
    // Fixes both b* and the second a* at 0, which leaves the lightnesses and the first a* to vary.
    auto difference = [](double L1, double a1, double L2) {
        std::array<double, 2> dE{-7, -7};
        cie2000_uncorr(L1, a1, 0, L2, 0, 0, &dE[0], &dE[1]);
        return dE;
    };
    // The limits themselves are still accepted: a* and b* of 500 either way, L* of 0 and 100, and
    // an sRGB component of 1.
    EXPECT_EQ(rgb(50, 500, 0)[0], 1.0);
    EXPECT_NE(rgb(50, -500, -500)[0], -7);
    EXPECT_NE(difference(50, 500, 50)[1], -7);
    EXPECT_NE(lab(1, 0, 0)[0], -7);
    EXPECT_NE(rgb(100, 0, 0)[0], -7);
    EXPECT_NE(difference(0, 5, 100)[1], -7);
    const std::array<double, 3> untouched{-7, -7, -7};
    const std::array<double, 2> noDifference{-7, -7};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The closest doubles outside 0 ... 1. A range check with any tolerance would let them
    // through.
    const double aboveOne = std::nextafter(1.0, 2.0), belowZero = -std::numeric_limits<double>::denorm_min();
    for (double c : {nan, inf, -1.0, belowZero, aboveOne, 1e308}) {
        EXPECT_EQ(untouched, lab(c, 0.5, 0.5)) << c;
        EXPECT_EQ(untouched, lab(0.5, 0.5, c)) << c;
    }
    // Each lightness is tried on both sides of the difference, since each colour has its own range
    // check.
    for (double L : {nan, -inf, belowZero, std::nextafter(100.0, 200.0), 1e6}) {
        EXPECT_EQ(untouched, rgb(L, 0, 0)) << L;
        EXPECT_EQ(noDifference, difference(L, 0, 50)) << L;
        EXPECT_EQ(noDifference, difference(50, 0, L)) << L;
    }
    EXPECT_EQ(untouched, rgb(50, nan, 0));
    EXPECT_EQ(untouched, rgb(50, 0, -inf));
    // Squaring 1e308 would overflow to infinity; the range check has to refuse it before that.
    EXPECT_EQ(noDifference, difference(50, 1e308, 50));
    for (double c : {std::nextafter(500.0, 600.0), 501.0, 1e100, -std::nextafter(500.0, 600.0)}) {
        EXPECT_EQ(untouched, rgb(50, c, 0)) << c;
        EXPECT_EQ(untouched, rgb(50, 0, c)) << c;
        EXPECT_EQ(noDifference, difference(50, c, 50)) << c;
    }
}
