// Colour of the rendered charts against their truth.

#include "SynthCapTestSupport.h"

#include "TargetImage.h"

#include <gtest/gtest.h>

using namespace synthcap;
using synthcap::testing::ChannelMeans;
using synthcap::testing::Clean;
using synthcap::testing::WholeFrame;

namespace {

// Mean signal above black of R, G (Gr and Gb together) and B over a rectangle.
Vec3 RgbSignal(const Capture &capture, const Rect &rect)
{
    // The means come in the order R, Gr, Gb, B. Only the constant level of each channel is
    // subtracted, so a black bowl would remain in the signal.
    const Vec4 m = ChannelMeans(capture, rect);
    const Vec4 &black = capture.truth.black.levels;
    return {m[0] - black[0], 0.5 * (m[1] - black[1] + m[2] - black[2]), m[3] - black[3]};
}

// Linear sRGB of a patch by the truth's white balance and colour matrix.
Vec3 BalancedToSrgb(const CaptureTruth &truth, const Vec3 &signal)
{
    // The gains bring red and blue to green's scale before the matrix, and signalG then sets
    // linear 1. With matrix rows that sum to 1, a balanced signal of 500 in all three and a
    // signalG of 1000 give 0.5 in each colour.
    const Vec3 balanced = {signal[0] * truth.white.gainR, signal[1], signal[2] * truth.white.gainB};
    const Vec3 srgb = Mul(truth.ccm, balanced);
    return {srgb[0] / truth.white.signalG, srgb[1] / truth.white.signalG, srgb[2] / truth.white.signalG};
}

} // namespace

TEST(SynthCapColour, NoiseFreeChartsGiveEachPatchItsChannelMeans)
{
    std::vector<SceneSpec> scenes = {Clean(SceneKind::Chart24), Clean(SceneKind::Chart140), Clean(SceneKind::Grey24)};
    SceneSpec rgbir = Clean(SceneKind::Chart24);
    rgbir.format.mosaic = Mosaic::RgbIr;
    rgbir.format.irPattern = 5;
    rgbir.ir.leakage = DefaultIrLeakage();
    // Without the filter the scene's infrared reaches the channels through the leakage matrix, so
    // the expected means have to include it.
    rgbir.ir.irCut = false;
    scenes.push_back(rgbir);
    SceneSpec warm = Clean(SceneKind::Chart24);
    // A different light together with another Bayer order would expose channels that are mixed up
    // between the renderer and the truth.
    warm.light = "A";
    warm.format.bayer = 2;
    scenes.push_back(warm);
    for (const SceneSpec &scene : scenes) {
        const Capture capture = MustRender(scene);
        // The count is asserted first, since a loop over an empty patch list would pass without
        // checking anything.
        ASSERT_EQ(capture.truth.patches.size(), scene.kind == SceneKind::Chart140 ? 140u : 24u);
        for (const PatchTruth &p : capture.truth.patches) {
            const Vec4 measured = ChannelMeans(capture, p.rect);
            // Rounding moves a noise-free sample by at most half a code, and so also the mean of
            // many.
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(measured[c], p.means[c], 0.5) << capture.name << " patch " << p.index << " ch " << c;
            EXPECT_FALSE(p.clipped) << capture.name << " patch " << p.index;
        }
    }
}

TEST(SynthCapColour, PatchRectanglesAreInnerPartsInChartOrder)
{
    const Capture capture = MustRender(Clean(SceneKind::Chart140));
    const std::vector<PatchTruth> &patches = capture.truth.patches;
    EXPECT_EQ(capture.truth.chartCols, 14);
    EXPECT_EQ(capture.truth.chartRows, 10);
    for (size_t i = 0; i < patches.size(); ++i) {
        const PatchTruth &p = patches[i];
        // Both corners moved outwards by 2 must still lie in the patch, which leaves a margin of
        // at least two samples on each side of the measured rectangle.
        EXPECT_TRUE(p.patch.Contains(p.rect.left - 2, p.rect.top - 2)) << i;
        EXPECT_TRUE(p.patch.Contains(p.rect.right + 2, p.rect.bottom + 2)) << i;
        // Index i is row i / 14, column i % 14. Patch 14 starts a row and is compared only with
        // patch 0 above it; patch 15 is compared with 14 and with 1.
        if (i % 14 != 0) {
            EXPECT_GT(p.patch.left, patches[i - 1].patch.right) << i; // left to right
        }
        if (i >= 14) {
            EXPECT_GT(p.patch.top, patches[i - 14].patch.bottom) << i; // rows downwards
        }
    }
    // Chromatic patches where the chart has its colours, neutral elsewhere (61 to 63 among them).
    for (int i = 0; i < 140; ++i) {
        // The distance from the neutral axis in a* and b*. The wide gap between the limits 10 and
        // 1e-6 leaves no room for a faintly tinted patch in either group.
        const Vec3 lab = patches[i].labD65;
        const double chroma = std::hypot(lab[1], lab[2]);
        if (IsChromatic140(i)) {
            EXPECT_GT(chroma, 10.0) << i;
        } else {
            EXPECT_LT(chroma, 1e-6) << i;
        }
    }
    EXPECT_FALSE(IsChromatic140(61) || IsChromatic140(62) || IsChromatic140(63));
    // These pairs straddle the edge of the coloured area: 14 is row 1, column 0 and 15 its
    // neighbour at column 1, while 124 is row 8, column 12 and 125 the last column.
    EXPECT_TRUE(IsChromatic140(15) && IsChromatic140(124) && !IsChromatic140(14) && !IsChromatic140(125));
}

TEST(SynthCapColour, ReferenceChartCarriesTheToolkitLabTable)
{
    const Capture capture = MustRender(Clean(SceneKind::Chart24));
    const double expected[4][3] = {{37.54, 12.02, 13.33}, {80.98, -1.04, 80.03}, {96.54, -0.69, 1.35},
                                   {20.48, 0.05, -0.97}};
    // Indices into the chart for the rows of the table above: the first patch, one from the third
    // row, and the two ends of the neutral row. The tolerance of 1e-9 demands the table values
    // themselves, not a result computed back from pixels.
    const int patches[4] = {0, 15, 18, 23};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(capture.truth.patches[patches[i]].labD65[k], expected[i][k], 1e-9);
    // Row 4 runs from white to black (nearly neutral, as the table has it).
    for (int p = 18; p < 24; ++p) {
        const PatchTruth &t = capture.truth.patches[p];
        // The white patch sets this limit: its a* of -0.69 and b* of 1.35 give a chroma of about
        // 1.52.
        EXPECT_LT(std::hypot(t.labD65[1], t.labD65[2]), 1.6) << p;
        // Patch 18 is the lightest and has no neutral patch before it to compare with.
        if (p > 18) {
            EXPECT_LT(t.labD65[0], capture.truth.patches[p - 1].labD65[0]);
        }
    }
    // D50 Lab of the adapted colour keeps neutrals neutral.
    EXPECT_NEAR(capture.truth.patches[21].labD50[1], capture.truth.patches[21].labD65[1], 0.05);
}

TEST(SynthCapColour, WhiteTimesTheGainsIsNeutral)
{
    struct Light
    {
        const char *name;
        double cct;
    };
    // A light is chosen either by name, with cct 0, or by colour temperature, with an empty name.
    for (const Light &light : {Light{"A", 0}, Light{"D65", 0}, Light{"TL84", 0}, Light{"H", 0}, Light{"", 3200},
                               Light{"", 8000}}) {
        SceneSpec scene = BasicScene(SceneKind::Flat, "white");
        scene.nameParts.light = false;
        scene.light = light.name;
        scene.cct = light.cct;
        scene.format.frames = 4;
        const Capture capture = MustRender(scene);
        const Vec3 s = RgbSignal(capture, WholeFrame(capture.format));
        const WhiteTruth &w = capture.truth.white;
        EXPECT_NEAR(s[0] * w.gainR, s[1], 0.5) << light.name << light.cct;
        EXPECT_NEAR(s[2] * w.gainB, s[1], 0.5) << light.name << light.cct;
        // The white flat is expected at 0.9 of the signal that stands for linear 1, not at full
        // scale.
        EXPECT_NEAR(s[1], 0.9 * w.signalG, 0.5);
        // The gain is the reciprocal of the white's R/G ratio: a ratio of 0.5 needs a gain of 2.
        // No pixels are involved, hence the much tighter tolerance.
        EXPECT_NEAR(w.rg * w.gainR, 1.0, 1e-12);
    }
}

TEST(SynthCapColour, TruthMatrixMapsBalancedMeansToLinearSrgb)
{
    for (const char *light : {"D65", "A", "CWF"}) {
        for (SceneKind kind : {SceneKind::Chart24, SceneKind::Chart140}) {
            SceneSpec scene = Clean(kind);
            scene.light = light;
            const Capture capture = MustRender(scene);
            for (const PatchTruth &p : capture.truth.patches) {
                // This goes from rendered samples back to colour, so black level, gains, matrix
                // and scale must all agree with the truth at once.
                const Vec3 srgb = BalancedToSrgb(capture.truth, RgbSignal(capture, p.rect));
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(srgb[k], p.srgbLinear[k], 1e-3) << light << " patch " << p.index;
            }
            // Rows that sum to 1 keep neutrals neutral: a balanced (v, v, v) comes out as (v, v,
            // v).
            for (int row = 0; row < 3; ++row)
                EXPECT_NEAR(capture.truth.ccm[row * 3] + capture.truth.ccm[row * 3 + 1] + capture.truth.ccm[row * 3 + 2],
                            1.0, 1e-3);
        }
    }
}

TEST(SynthCapColour, LightsHaveTheirStandardChromaticities)
{
    // Named lights are compared with published x, y values, and two of them again by temperature:
    // 2856 K must land on A and 6504 K on D65.
    Illuminant a, d65, planck, daylight, d50;
    ASSERT_TRUE(MakeIlluminant("A", 0, a));
    ASSERT_TRUE(MakeIlluminant("D65", 0, d65));
    ASSERT_TRUE(MakeIlluminant("D50", 0, d50));
    ASSERT_TRUE(MakeIlluminant("", 2856, planck));
    ASSERT_TRUE(MakeIlluminant("", 6504, daylight));
    EXPECT_NEAR(a.x, 0.44757, 1e-3);
    EXPECT_NEAR(a.y, 0.40745, 1e-3);
    EXPECT_NEAR(planck.x, 0.44757, 1e-3);
    EXPECT_NEAR(planck.y, 0.40745, 1e-3);
    EXPECT_NEAR(d65.x, 0.31271, 1e-3);
    EXPECT_NEAR(d65.y, 0.32902, 1e-3);
    EXPECT_NEAR(daylight.x, 0.31271, 1e-3);
    EXPECT_NEAR(daylight.y, 0.32902, 1e-3);
    EXPECT_NEAR(d50.x, 0.34567, 1e-3);
    EXPECT_NEAR(d50.y, 0.35850, 1e-3);
    // The named light reports its own temperature although 0 was passed in.
    EXPECT_EQ(a.cct, 2856);
    Illuminant bad;
    // An unknown name and a temperature of 500 K must both be refused.
    EXPECT_FALSE(MakeIlluminant("F99", 0, bad));
    EXPECT_FALSE(MakeIlluminant("", 500, bad));
    // Bradford adaptation takes the chart white to the light's white.
    const Vec3 white = Mul(BradfordAdaptation(kWhiteD65, a.White()), kWhiteD65);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(white[k], a.White()[k], 1e-12);
}

TEST(SynthCapColour, ChartsStayInsideTheSensorRangeUnderEveryLight)
{
    // Going by LightCount brings a newly added light into the test without a change here.
    for (int light = 0; light < LightCount(); ++light) {
        for (SceneKind kind : {SceneKind::Chart24, SceneKind::Chart140}) {
            SceneSpec scene = Clean(kind);
            scene.light = LightName(light);
            const Capture capture = MustRender(scene);
            // A clipped patch no longer follows the light linearly, so its colour could not be
            // recovered through the gains and the matrix.
            for (const PatchTruth &p : capture.truth.patches)
                EXPECT_FALSE(p.clipped) << LightName(light) << " patch " << p.index;
        }
    }
}

TEST(SynthCapColour, TargetImageAndRawAgreeUpToRawQuantisation)
{
    for (const char *format : {"jpg", "bmp"}) {
        SceneSpec scene = Clean(SceneKind::Chart24);
        scene.target.enabled = true;
        scene.target.format = format;
        // The RAW is rendered from the decoded target image, so what JPEG did to the colours is
        // part of the truth as well.
        scene.target.drivesRaw = true;
        const Capture capture = MustRender(scene);
        ASSERT_FALSE(capture.targetFile.empty());
        EXPECT_EQ(capture.truth.targetFile, capture.name + "_target." + format);
        const std::vector<double> table = EncodingTable(capture.truth.target);
        // This size belongs to the built-in sRGB curve, used when the scene gives no gamma table.
        ASSERT_EQ(table.size(), 1025u);
        for (const PatchTruth &p : capture.truth.patches) {
            // The decoded image mean, linearised, is the patch colour the RAW was rendered from.
            Vec3 sum{};
            for (int y = p.rect.top; y <= p.rect.bottom; ++y)
                for (int x = p.rect.left; x <= p.rect.right; ++x)
                    for (int k = 0; k < 3; ++k)
                        sum[k] += capture.targetRgb[(static_cast<size_t>(y) * capture.format.width + x) * 3 + k];
            // The loops include the right and bottom edges, so the divisor must count both ends:
            // columns 10 to 19 are ten.
            const double n = double(p.rect.Width()) * p.rect.Height();
            const Vec3 rawSrgb = BalancedToSrgb(capture.truth, RgbSignal(capture, p.rect));
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(sum[k] / n, p.target8[k], 1e-9);
                // The codes are averaged first and linearised afterwards. The curve is not
                // straight, so the other order would give a different value wherever the pixels of
                // a patch differ.
                const double linear = DecodeValue(table, p.target8[k] / 255.0);
                EXPECT_NEAR(linear, p.srgbLinear[k], 1e-9) << format << " patch " << p.index;
                // RAW quantisation: up to half a code in each balanced channel, through the matrix.
                const double gains[3] = {capture.truth.white.gainR, 1.0, capture.truth.white.gainB};
                double bound = 0.0;
                // Absolute values are summed because the three rounding errors may all push the
                // same way. A matrix row of 1.6, -0.5, -0.1 with gains 2, 1, 1.5 and a signalG of
                // 1000 gives (3.2 + 0.5 + 0.15) * 0.5 / 1000, about 0.0019.
                for (int j = 0; j < 3; ++j)
                    bound += std::fabs(capture.truth.ccm[k * 3 + j]) * gains[j] * 0.5 / capture.truth.white.signalG;
                EXPECT_NEAR(rawSrgb[k], linear, bound) << format << " patch " << p.index;
            }
        }
    }
}
