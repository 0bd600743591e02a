/*
 * Checks CIEColor's colour differences, its RGB and Lab conversions and the TUNEBENCH transfer
 * functions against three kinds of reference: literal values, round trips back to the input, and
 * slower helpers that recompute the result. LibraryCiede2000 is the yardstick for the difference
 * formula and SingleConversions for the bulk ChromaRoundTrip; there results must be equal, not
 * merely close. The uncorrected difference functions return a pair whose first value leaves
 * lightness out and whose second includes it. The tests share no state, so they can run in any
 * order.
 */
#include "toolkit/CIEColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

using namespace ColorBase;

namespace {

// One reference and measured colour with the results wanted for them: full2000 is held against the
// second value of the returned pair, chroma2000 against the first.
struct DeltaCase {
    CcLabS ref;
    CcLabS meas;
    float full2000;
    float chroma2000; // < 0: not checked
};

} // namespace

TEST(CIEColorTest, Ciede2000OnReferencePairs)
{
    const DeltaCase cases[] = {
        {{50, 2.6772f, -79.7751f}, {50, 0, -82.7485f}, 2.0425f, -1},
        {{50, 0, 0}, {50, -1, 2}, 2.3669f, -1},
        {{50, 2.5f, 0}, {56, -27, -3}, 31.9030f, 31.3615f},
        {{61.37f, 32.88f, 55.16f}, {61.37f, 32.88f, 55.16f}, 0.0f, 0.0f},
        {{50, 0, 0}, {50, 0, 0}, 0.0f, 0.0f},
    };
    // The two identical pairs must come out as 0, including the neutral one, whose hue angle is
    // undefined; a NaN from that case would fail EXPECT_NEAR as well.
    for (const DeltaCase &c : cases) {
        const auto d = CIEColor::Cie2000Uncorr(c.ref, c.meas.L, c.meas.a, c.meas.b);
        EXPECT_NEAR(d.second, c.full2000, 1e-3) << c.meas.L << " " << c.meas.a << " " << c.meas.b;
        // Zero is a real expectation here, so the test is >= 0 and just the negative marker skips
        // the check.
        if (c.chroma2000 >= 0) {
            EXPECT_NEAR(d.first, c.chroma2000, 1e-3);
        }
    }
    // The corrected form with ratio 1 is the value without lightness.
    const auto d = CIEColor::Cie2000Uncorr({50, 2.5f, 0}, 56, -27, -3);
    // Cie2000Corr takes a* and b* of both colours but no lightness, which is why it is compared
    // with d.first and not d.second.
    EXPECT_NEAR(CIEColor::Cie2000Corr(2.5f, 0, -27, -3, 1.0f), d.first, 1e-4);
}

// The 34 pairs of the published CIEDE2000 test data (Sharma, Wu and Dalal), to their four decimals.
TEST(CIEColorTest, Ciede2000OnThePublishedTestPairs)
{
    // Columns are L, a, b of the reference, L, a, b of the measured colour, then the full
    // difference. Rows 9 to 12 move the last b by 0.0001 at a time across the point where the two
    // hues are exactly opposite: the result jumps from 7.1792 to 7.2195 between 0.0010 and 0.0011,
    // so an error in choosing the side of 180 degrees shows up far above the 1e-4 tolerance.
    const float pairs[34][7] = {
        {50, 2.6772f, -79.7751f, 50, 0, -82.7485f, 2.0425f},  {50, 3.1571f, -77.2803f, 50, 0, -82.7485f, 2.8615f},
        {50, 2.8361f, -74.0200f, 50, 0, -82.7485f, 3.4412f},  {50, -1.3802f, -84.2814f, 50, 0, -82.7485f, 1.0000f},
        {50, -1.1848f, -84.8006f, 50, 0, -82.7485f, 1.0000f}, {50, -0.9009f, -85.5211f, 50, 0, -82.7485f, 1.0000f},
        {50, 0, 0, 50, -1, 2, 2.3669f},                       {50, -1, 2, 50, 0, 0, 2.3669f},
        {50, 2.49f, -0.001f, 50, -2.49f, 0.0009f, 7.1792f},   {50, 2.49f, -0.001f, 50, -2.49f, 0.0010f, 7.1792f},
        {50, 2.49f, -0.001f, 50, -2.49f, 0.0011f, 7.2195f},   {50, 2.49f, -0.001f, 50, -2.49f, 0.0012f, 7.2195f},
        {50, -0.001f, 2.49f, 50, 0.0009f, -2.49f, 4.8045f},   {50, -0.001f, 2.49f, 50, 0.0010f, -2.49f, 4.8045f},
        {50, -0.001f, 2.49f, 50, 0.0011f, -2.49f, 4.7461f},   {50, 2.5f, 0, 50, 0, -2.5f, 4.3065f},
        {50, 2.5f, 0, 73, 25, -18, 27.1492f},                 {50, 2.5f, 0, 61, -5, 29, 22.8977f},
        {50, 2.5f, 0, 56, -27, -3, 31.9030f},                 {50, 2.5f, 0, 58, 24, 15, 19.4535f},
        {50, 2.5f, 0, 50, 3.1736f, 0.5854f, 1.0000f},         {50, 2.5f, 0, 50, 3.2972f, 0, 1.0000f},
        {50, 2.5f, 0, 50, 1.8634f, 0.5757f, 1.0000f},         {50, 2.5f, 0, 50, 3.2592f, 0.3350f, 1.0000f},
        {60.2574f, -34.0099f, 36.2677f, 60.4626f, -34.1751f, 39.4387f, 1.2644f},
        {63.0109f, -31.0961f, -5.8663f, 62.8187f, -29.7946f, -4.0864f, 1.2630f},
        {61.2901f, 3.7196f, -5.3901f, 61.4292f, 2.2480f, -4.9620f, 1.8731f},
        {35.0831f, -44.1164f, 3.7933f, 35.0232f, -40.0716f, 1.5901f, 1.8645f},
        {22.7233f, 20.0904f, -46.6940f, 23.0331f, 14.9730f, -42.5619f, 2.0373f},
        {36.4612f, 47.8580f, 18.3852f, 36.2715f, 50.5065f, 21.2231f, 1.4146f},
        {90.8027f, -2.0831f, 1.4410f, 91.1528f, -1.6435f, 0.0447f, 1.4441f},
        {90.9257f, -0.5406f, -0.9208f, 88.6381f, -0.8985f, -0.7239f, 1.5381f},
        {6.7747f, -0.2908f, -2.4247f, 5.8714f, -0.0985f, -2.2286f, 0.6377f},
        {2.0776f, 0.0795f, -1.1350f, 0.9033f, -0.0636f, -0.5514f, 0.9082f},
    };
    for (const auto &p : pairs) {
        const auto d = CIEColor::Cie2000Uncorr({p[0], p[1], p[2]}, p[3], p[4], p[5]);
        EXPECT_NEAR(d.second, p[6], 1e-4) << p[0] << " " << p[1] << " " << p[2];
    }
}

namespace {

// CIEDE2000 as written with the library's functions, rounded where the toolkit rounds: the
// toolkit's faster forms must give the same floats.
std::pair<float, float> LibraryCiede2000(float L1, float a1, float b1, float L2, float a2, float b2)
{
    const float pi = 3.1415927f;
    // 25 to the 7th power needs 33 bits, so the float actually holds the nearest representable
    // value, 6103515648. The rounding is part of the expected result.
    const float pow25To7 = 6103515625.0f;
    // The power is taken in double and rounded to float once. Multiplying up in float would round
    // at each step and could change the last bits, which the equality test would report.
    auto pow7 = [](float v) { return float(std::pow(double(v), 7.0)); };
    // The angle is converted to radians in float and widened afterwards; converting in double
    // would feed the sine a slightly different argument.
    auto sinDeg = [pi](float deg) { return float(std::sin(double(deg * pi / 180.0f))); };
    auto cosDeg = [pi](float deg) { return float(std::cos(double(deg * pi / 180.0f))); };
    // Takes b before a, as atan2 does, and returns degrees from 0 up to 360. For b = -1, a = 0 the
    // angle is -90; floor(-0.25) is -1, so 360 is added and the hue is 270.
    auto hue = [pi](float b, float a) {
        const float h = float(std::atan2(double(b), double(a))) * 180.0f / pi;
        return h - 360.0f * float(std::floor(double(h / 360.0f)));
    };
    const float dL = L2 - L1;
    const float Lmean = (L1 + L2) / 2.0f;
    const float Cmean = (std::sqrt(a1 * a1 + b1 * b1) + std::sqrt(a2 * a2 + b2 * b2)) / 2.0f;
    // G stretches a* for weakly coloured pairs: it is 0.5 at zero chroma, about 0.146 at a mean
    // chroma of 25, where the quotient is one half, and approaches 0 for vivid colours. The
    // constant in the denominator keeps the division defined when both colours are neutral.
    const float G = 0.5f * (1.0f - std::sqrt(pow7(Cmean) / (pow7(Cmean) + pow25To7)));
    const float a1p = (1.0f + G) * a1;
    const float a2p = (1.0f + G) * a2;
    const float C1p = std::sqrt(a1p * a1p + b1 * b1);
    const float C2p = std::sqrt(a2p * a2p + b2 * b2);
    const float Cpmean = (C1p + C2p) / 2.0f;
    float dh = 0.0f;
    float hmean = 0.0f;
    // The hue difference and mean come from the toolkit's own Cie2000Value, so both sides of the
    // comparison share this step. HueDifferenceAndMean pins its branches with literal numbers.
    CIEColor::Cie2000Value(hue(b1, a1p), hue(b2, a2p), dh, hmean);
    // The hue angle becomes a distance: two chromas of 10 with opposite hues give 2 * 10 * sin(90)
    // = 20. If either chroma is 0 the product is 0, so the arbitrary hue of a neutral colour has
    // no effect on the result.
    const float dH = 2.0f * std::sqrt(C1p * C2p) * sinDeg(dh / 2.0f);
    const float T = 1.0f - 0.17f * cosDeg(hmean - 30.0f) + 0.24f * cosDeg(2.0f * hmean)
        + 0.32f * cosDeg(3.0f * hmean + 6.0f) - 0.20f * cosDeg(4.0f * hmean - 63.0f);
    // The lightness weight is 1 at a mean lightness of 50 and grows to both sides: at 60, Ld is
    // 100 and SL is 1 + 1.5 / sqrt(120), about 1.137.
    const float Ld = (Lmean - 50.0f) * (Lmean - 50.0f);
    const float SL = 1.0f + 0.015f * Ld / std::sqrt(20.0f + Ld);
    const float SC = 1.0f + 0.045f * Cpmean;
    const float SH = 1.0f + 0.015f * Cpmean * T;
    // The rotation term matters around a mean hue of 275 degrees: there rot is 60, at 300 it has
    // dropped to 60 * exp(-1), about 22, and far away it vanishes.
    const float e = (hmean - 275.0f) / 25.0f;
    const float rot = 60.0f * float(std::exp(double(-(e * e))));
    const float RT = -2.0f * std::sqrt(pow7(Cpmean) / (pow7(Cpmean) + pow25To7)) * sinDeg(rot);
    const float c = (C2p - C1p) / SC;
    const float h = dH / SH;
    const float l = dL / SL;
    // The order of the additions is part of the reference, since float sums depend on it;
    // regrouping the terms can change the last bit.
    return {std::sqrt(c * c + h * h + RT * c * h), std::sqrt(l * l + c * c + h * h + RT * c * h)};
}

} // namespace

TEST(CIEColorTest, Ciede2000GivesTheLibraryFormulasFloats)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> lightness(0.0f, 100.0f);
    std::uniform_real_distribution<float> chroma(-128.0f, 127.0f);
    int mismatches = 0;
    for (int k = 0; k < 300000; ++k) {
        // Elements of a braced list are evaluated left to right, so the draws from the generator
        // happen in a fixed order and a reported case can be reproduced.
        float p[6] = {lightness(rng), chroma(rng), chroma(rng), lightness(rng), chroma(rng), chroma(rng)};
        // Neutral and axis colours: zero chroma and hues on the quarter turns.
        if (k % 5 == 1)
            p[1] = 0.0f;
        // Even k gives minus zero and odd k plus zero, as for k = 2 and k = 9. With a negative a*,
        // atan2 returns -180 or 180 degrees depending on that sign, and both must wrap to the same
        // hue.
        if (k % 7 == 2)
            p[2] = k % 2 ? 0.0f : -0.0f;
        // The three conditions overlap on purpose-built indices: at k = 16 the first colour is
        // fully neutral, at k = 366 both are.
        if (k % 11 == 3)
            p[4] = p[5] = 0.0f;
        const auto ours = CIEColor::Cie2000Uncorr({p[0], p[1], p[2]}, p[3], p[4], p[5]);
        const auto library = LibraryCiede2000(p[0], p[1], p[2], p[3], p[4], p[5]);
        // The count rises on each mismatch while the printed cases stop at five. A NaN on either
        // side compares unequal and so counts as a mismatch.
        if (ours != library && ++mismatches <= 5)
            ADD_FAILURE() << p[0] << " " << p[1] << " " << p[2] << " / " << p[3] << " " << p[4] << " " << p[5] << ": "
                          << ours.second << " against " << library.second;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(CIEColorTest, Cie1976OnPairs)
{
    struct Case {
        CcLabS ref;
        CcLabS meas;
        float chroma;
        float full;
    };
    // The third row differs by 3 and 4 in a and b, giving 5, and by -3 in L, giving sqrt(9 + 25).
    // The second differs in lightness alone, so its chroma part must be 0.
    const Case cases[] = {
        {{50, 0, 0}, {50, 3, 4}, 5.0f, 5.0f},
        {{40, 1, 1}, {52, 1, 1}, 0.0f, 12.0f},
        {{50, 10, -10}, {47, 13, -6}, 5.0f, std::sqrt(34.0f)},
    };
    for (const Case &c : cases) {
        const auto d = CIEColor::Cie1976Uncorr(c.ref, c.meas.L, c.meas.a, c.meas.b);
        EXPECT_NEAR(d.first, c.chroma, 1e-5);
        EXPECT_NEAR(d.second, c.full, 1e-5);
    }
    // Measured chroma divided by the ratio; a ratio near 0 drops the measured pair.
    EXPECT_NEAR(CIEColor::Cie1976Corr(3, 4, 6, 8, 2.0f), 0.0f, 1e-6);
    // 5 is the length of (3, 4) alone. Dividing (6, 8) by 0.0005 would instead give a difference
    // near 20000. In the line above, (6, 8) / 2 equals the reference, hence 0.
    EXPECT_NEAR(CIEColor::Cie1976Corr(3, 4, 6, 8, 0.0005f), 5.0f, 1e-6);
}

TEST(CIEColorTest, HueDifferenceAndMean)
{
    // Columns are first hue, second hue, signed difference, mean. From 350 to 10 the raw -340
    // becomes 20, and the mean is (350 + 10 + 360) / 2 = 360. The mean is not reduced below 360,
    // as the 380 shows, and a difference of exactly 180 is left unwrapped.
    const float cases[][4] = {{350, 10, 20, 360}, {10, 350, -20, 360}, {300, 100, 160, 380}, {0, 180, 180, 90}};
    for (const auto &c : cases) {
        float dh = 0;
        float mean = 0;
        CIEColor::Cie2000Value(c[0], c[1], dh, mean);
        EXPECT_FLOAT_EQ(dh, c[2]);
        EXPECT_FLOAT_EQ(mean, c[3]);
    }
}

TEST(CIEColorTest, WhitePointLab)
{
    struct Case {
        CcModeE mode;
        float a;
        float b;
    };
    // White must reach L = 100, yet its a and b are small nonzero values that depend on the mode.
    // Changing a conversion constant shifts them, and the 1e-4 tolerance is tight enough to
    // notice.
    const Case cases[] = {{CC_MODE_SRGB, 0.0024f, -0.0046f}, {CC_MODE_BT2020, 0.0000f, -0.0186f}};
    for (const Case &c : cases) {
        float L = 0, a = 0, b = 0;
        CIEColor::Rgb2LabColor({1, 1, 1}, L, a, b, c.mode);
        EXPECT_NEAR(L, 100.0f, 1e-3);
        EXPECT_NEAR(a, c.a, 1e-4);
        EXPECT_NEAR(b, c.b, 1e-4);
    }
}

TEST(CIEColorTest, RgbLabRoundTripsInBothSpaces)
{
    for (CcModeE mode : {CC_MODE_SRGB, CC_MODE_BT2020, CC_MODE_BT2020_ALT}) {
        // 0.125 is exact in binary, so the float loops land on 1.0 and cover nine levels per
        // channel, 729 colours per mode. A step such as 0.1 would accumulate error and could miss
        // the end.
        for (float r = 0.0f; r <= 1.0f; r += 0.125f) {
            for (float g = 0.0f; g <= 1.0f; g += 0.125f) {
                for (float b = 0.0f; b <= 1.0f; b += 0.125f) {
                    float L = 0, la = 0, lb = 0;
                    CIEColor::Rgb2LabColor({r, g, b}, L, la, lb, mode);
                    // The start value -1 lies outside the tested range, so an output left
                    // unwritten fails the comparison.
                    float r2 = -1, g2 = -1, b2 = -1;
                    CIEColor::Lab2RgbColor({L, la, lb}, r2, g2, b2, mode);
                    ASSERT_NEAR(r2, r, 1e-3) << mode << " " << r << " " << g << " " << b;
                    ASSERT_NEAR(g2, g, 1e-3);
                    ASSERT_NEAR(b2, b, 1e-3);
                }
            }
        }
    }
}

namespace {

// A pixel through Rgb2LabColor, a* and b* times scale, Lab2RgbColor and the byte rounding.
uint32_t SingleConversions(uint32_t c, float scale, CcModeE mode)
{
    // Adds a half before truncating, so 0.5 becomes 128. The finite test has to come first,
    // because converting a NaN or an infinity to int is undefined; such channels become 0.
    const auto byte = [](float v) { return std::isfinite(v) ? std::clamp(static_cast<int>(v * 255.0f + 0.5f), 0, 255) : 0; };
    const CcRgbS rgb{((c >> 16) & 0xffu) / 255.0f, ((c >> 8) & 0xffu) / 255.0f, (c & 0xffu) / 255.0f};
    float L = 0, a = 0, b = 0;
    CIEColor::Rgb2LabColor(rgb, L, a, b, mode);
    float o[3] = {0, 0, 0};
    CIEColor::Lab2RgbColor({L, a * scale, b * scale}, o[0], o[1], o[2], mode);
    // Alpha is set to 0xff whatever the input held, and ChromaRoundTrip is expected to do the
    // same.
    return 0xff000000u | (static_cast<uint32_t>(byte(o[0])) << 16) | (static_cast<uint32_t>(byte(o[1])) << 8)
        | static_cast<uint32_t>(byte(o[2]));
}

} // namespace

TEST(CIEColorTest, ChromaRoundTripGivesTheBytesOfTheSingleConversions)
{
    // A grid with both ends of every channel, and random colours.
    std::vector<uint32_t> in;
    // 255 is 17 * 15, so the step reaches both ends: 18 levels per channel and 5832 grid colours.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15)
                in.push_back(0xff000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b);
    std::mt19937 random(88);
    // The mask leaves one random alpha bit, so input alpha is 0 or 0x80. Copying it through
    // instead of writing 0xff would fail.
    for (int i = 0; i < 40000; ++i)
        in.push_back(static_cast<uint32_t>(random()) & 0x80ffffffu);
    std::vector<uint32_t> out(in.size());
    for (CcModeE mode : {CC_MODE_SRGB, CC_MODE_BT2020, CC_MODE_BT2020_ALT}) {
        for (float scale : {5.0f, 1.0f, 0.0f, -40.0f}) {
            CIEColor::ChromaRoundTrip(in.data(), out.data(), in.size(), scale, mode);
            for (size_t i = 0; i < in.size(); ++i) {
                ASSERT_EQ(out[i], SingleConversions(in[i], scale, mode)) << "mode " << mode << " scale " << scale << " colour " << std::hex << in[i];
            }
        }
    }
}

TEST(CIEColorTest, ChromaRoundTripMatchesForAnyLengthOffsetAndScale)
{
    // Runs of every length up to three blocks of eight from unaligned starts, over colours at the
    // ends of the gamut and random ones, with scales that drive the channels out of range or to
    // infinities and NaNs.
    std::vector<uint32_t> colours = {0xff000000u, 0xffffffffu, 0xffff0000u, 0xff00ff00u, 0xff0000ffu,
                                     0xff010101u, 0xfffefefeu, 0xff808080u, 0xff0a0b0cu, 0xffff00ffu};
    std::mt19937 random(35);
    while (colours.size() < 40)
        colours.push_back(0xff000000u | (static_cast<uint32_t>(random()) & 0xffffffu));
    const float inf = std::numeric_limits<float>::infinity();
    // Infinity times a channel of exactly 0 is NaN, so the infinite scales can exercise both kinds
    // of non-finite value.
    const float scales[] = {5.0f, 1e-30f, 1e30f, -1e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    for (CcModeE mode : {CC_MODE_SRGB, CC_MODE_BT2020}) {
        for (float scale : scales) {
            for (size_t start = 0; start < 4; ++start) {
                // start + count stays at or below 28 of the 40 entries, so there are untouched
                // entries behind each run. A count of 0 is included and must write nothing.
                for (size_t count = 0; count + start <= 28; ++count) {
                    // The fill has 0x12 in its top byte while a converted pixel has 0xff, so a
                    // write outside the run cannot pass for the fill.
                    std::vector<uint32_t> out(colours.size(), 0x12345678u);
                    CIEColor::ChromaRoundTrip(colours.data() + start, out.data() + start, count, scale, mode);
                    for (size_t i = 0; i < colours.size(); ++i) {
                        const bool inside = i >= start && i < start + count;
                        const uint32_t expected = inside ? SingleConversions(colours[i], scale, mode) : 0x12345678u;
                        ASSERT_EQ(out[i], expected) << "mode " << mode << " scale " << scale << " start " << start
                                                    << " count " << count << " at " << i;
                    }
                }
            }
        }
    }
}

TEST(CIEColorTest, LabToRgbRoundTripAndGamutClamp)
{
    // Lab to RGB to Lab for colours inside the sRGB gamut.
    const CcLabS inside[] = {{50, 10, -10}, {75, -20, 30}, {30, 5, 5}, {90, 0, 0}};
    for (const CcLabS &lab : inside) {
        float r = 0, g = 0, b = 0;
        CIEColor::Lab2RgbColor(lab, r, g, b, CC_MODE_SRGB);
        float L = 0, a = 0, bb = 0;
        CIEColor::Rgb2LabColor({r, g, b}, L, a, bb, CC_MODE_SRGB);
        EXPECT_NEAR(L, lab.L, 0.02);
        EXPECT_NEAR(a, lab.a, 0.02);
        EXPECT_NEAR(bb, lab.b, 0.02);
    }
    // Colours outside the gamut: the offending channels end at exactly 0 or 1.
    float r = 0.5f, g = 0.5f, b = 0.5f;
    CIEColor::Lab2RgbColor({60, -120, 100}, r, g, b, CC_MODE_SRGB);
    EXPECT_EQ(r, 0.0f);
    EXPECT_GT(g, 0.0f);
    EXPECT_LT(g, 1.0f);
    EXPECT_EQ(b, 0.0f);
    // The variables still hold the previous result, with r and b at 0 and g strictly inside the
    // range. Each check below would therefore fail on a stale output.
    CIEColor::Lab2RgbColor({100, 0, -80}, r, g, b, CC_MODE_SRGB);
    EXPECT_GT(r, 0.0f);
    EXPECT_EQ(g, 1.0f);
    EXPECT_EQ(b, 1.0f);
}

TEST(CIEColorTest, PrecisionAndTransferFunctions)
{
    // Columns are value, number of decimals, result. -0.12346 gives -0.1234, which matches adding
    // a half and truncating toward zero: -1234.6 + 0.5 = -1234.1, then -1234. A negative count
    // leaves the value alone.
    const float cases[][3] = {{0.123456f, 4, 0.1235f}, {-0.12346f, 4, -0.1234f}, {0.75f, -4, 0.75f}, {2.5f, 0, 3.0f}};
    for (const auto &c : cases) {
        float v = c[0];
        CIEColor::ApplyPrecision(v, static_cast<int>(c[1]));
        EXPECT_FLOAT_EQ(v, c[2]);
    }
    // Scaled by 10^4 this still fits a float but no integer type, so the value has to come back
    // unchanged.
    float huge = 3e30f;
    CIEColor::ApplyPrecision(huge, 4);
    EXPECT_EQ(huge, 3e30f);

    EXPECT_NEAR(TUNEBENCH::Rgb2srgb(0.003), 0.03876, 1e-5);
    EXPECT_NEAR(TUNEBENCH::Rgb2srgb(0.00305), 1.055 * std::pow(0.00305, 1 / 2.4) - 0.055, 1e-6);
    for (double v : {0.0, 0.02, 0.2, 0.5, 1.0})
        EXPECT_NEAR(TUNEBENCH::Rgb2srgb(TUNEBENCH::Srgb2rgb(v)), v, 1e-4);

    // Linear RGB to Lab: white, and the member form equal to the free form.
    double L = 0, a = 0, b = 0;
    TUNEBENCH::Rgb2labByTool(TUNEBENCH::rgb{1, 1, 1}, &L, &a, &b);
    EXPECT_NEAR(L, 100.0, 1e-3);
    double L2 = 0, a2 = 0, b2 = 0;
    CIEColor::Rgb2labByTool({0.2, 0.4, 0.6}, &L2, &a2, &b2);
    TUNEBENCH::Rgb2labByTool(TUNEBENCH::rgb{0.2, 0.4, 0.6}, &L, &a, &b);
    EXPECT_EQ(L, L2);
    EXPECT_EQ(a, a2);
    EXPECT_EQ(b, b2);
}
