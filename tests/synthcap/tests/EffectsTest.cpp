// Gain surfaces, black level shapes, chromatic aberration and IR leakage.

#include "SynthCapTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace synthcap;
using synthcap::testing::ChannelMeans;
using synthcap::testing::Clean;
using synthcap::testing::EdgeCentroid;

namespace {

// The largest deviation of (sample - black) / gain from the scene's flat
// signal, in units of the rounding bound 0.5 / gain of each sample.
double FlatnessError(const Capture &capture)
{
    // With noise off, rounding to a whole code is the only error left in a sample, and it is at
    // most 0.5. Dividing by the gain turns that into 0.5 / gain, so a result up to 1 means the
    // truth explains the sample fully. At gain 0.8 the bound is 0.625.
    const CaptureTruth &t = capture.truth;
    const int w = capture.format.width;
    double worst = 0.0;
    for (int y = 0; y < capture.format.height; ++y) {
        for (int x = 0; x < w; ++x) {
            const int c = t.Channel(x, y);
            const double gain = t.GainAt(c, x, y);
            const double flat = (capture.frames[0][static_cast<size_t>(y) * w + x] - t.BlackAt(c, x, y)) / gain;
            // A flat scene has one signal for the whole frame, so patch 0 serves every sample.
            // ChannelColour maps the mosaic channel to its colour, which lets both green channels
            // share one expected value.
            const double expected = t.patches[0].scene[capture.format.ChannelColour(c)];
            worst = std::max(worst, std::fabs(flat - expected) / (0.5 / gain));
        }
    }
    return worst;
}

} // namespace

// Two gain models go through the same checks: first the rounded frame is divided back to a flat
// signal, then the unrounded values are compared at chosen samples. The radial formula is worked
// out by hand at the end, so that GainAt is not only compared with itself.
TEST(SynthCapEffects, FlatFieldDividedByItsGainSurfaceIsFlat)
{
    SceneSpec radial = Clean(SceneKind::Flat);
    radial.gain = LightShading(2856.0, radial.format.width, radial.format.height);
    // The bowl makes the black level vary with position as well, so the division only comes out
    // flat if black is subtracted per sample before the gain is removed.
    radial.black.bowl = 5.0;

    SceneSpec map = Clean(SceneKind::Flat);
    map.gain.kind = GainModel::Kind::Map;
    map.gain.mapCols = 5;
    map.gain.mapRows = 4;
    // Each channel gets 5 x 4 = 20 nodes. The squared sine keeps them between 0.55 + 0.02c and 1 +
    // 0.02c, so the gain stays positive and differs between channels.
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 20; ++i)
            map.gain.map[c].push_back(0.55 + 0.02 * c + 0.45 * std::sin(0.3 * i + c) * std::sin(0.3 * i + c));

    for (const SceneSpec &scene : {radial, map}) {
        const Capture capture = MustRender(scene);
        // The extra 1e-9 only absorbs floating-point error when a sample lies right on the
        // rounding bound.
        EXPECT_LE(FlatnessError(capture), 1.0 + 1e-9);
        // The surface really varies: the corner gets clearly less light than the centre.
        const CaptureTruth &t = capture.truth;
        // Without this check a surface that is 1 everywhere would also pass the flatness test.
        EXPECT_LT(t.GainAt(0, 0, 0), 0.95 * t.GainAt(0, 320, 240));
        // These coordinates take in the frame borders and mix even with odd positions, so all four
        // sites of a 2 x 2 cell are visited.
        for (int y : {0, 101, 479})
            for (int x : {0, 333, 639}) {
                const int c = t.Channel(x, y);
                const double ideal = t.BlackAt(c, x, y) + t.GainAt(c, x, y) * t.patches[0].scene[t.format.ChannelColour(c)];
                // The ideal value is taken before rounding, which is why the tolerance can be far
                // below half a code.
                EXPECT_NEAR(capture.ideal[static_cast<size_t>(y) * 640 + x], ideal, 1e-9);
            }
    }
    // The radial surfaces are 1 + c0 rho^2 + c1 rho^4 about each channel's centre.
    const GainModel &g = radial.gain;
    // Positions are measured at pixel centres, so sample (100, 50) lies at (100.5, 50.5). The
    // radius is divided by 400, the half diagonal of a 640 x 480 frame: sqrt(320^2 + 240^2) = 400.
    const double rho2 = (std::pow(100.5 - g.radial[0].cx, 2) + std::pow(50.5 - g.radial[0].cy, 2)) / (400.0 * 400.0);
    EXPECT_NEAR(g.AtSample(0, 100, 50, 640, 480), 1 + g.radial[0].coeffs[0] * rho2 + g.radial[0].coeffs[1] * rho2 * rho2,
                1e-12);
}

// The same scene is rendered twice: without noise every sample must equal its rounded black level,
// and with noise only the averages over large areas can be compared.
TEST(SynthCapEffects, BlackBowlAndOpticalBlackBandReadBack)
{
    std::vector<SceneSpec> scenes;
    ASSERT_TRUE(PresetScenes("black", scenes));
    SceneSpec scene = scenes[0];
    scene.noise.enabled = false;
    const Capture clean = MustRender(scene);
    const CaptureTruth &t = clean.truth;
    const int w = clean.format.width;
    for (int y = 0; y < clean.format.height; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = t.Channel(x, y);
            // Halves round up, so a black level of 64.5 is expected as code 65. The assertion ends
            // the test at the first mismatch instead of reporting every sample of the frame.
            ASSERT_EQ(clean.frames[0][static_cast<size_t>(y) * w + x], std::floor(t.BlackAt(c, x, y) + 0.5));
        }
    // Centre at the channel level, corners a bowl higher, the band at its own level.
    EXPECT_NEAR(t.BlackAt(0, 320, 240), scene.black.levels[0], 0.01);
    // The centre of the last pixel is half a pixel inside the corner, so rho^2 is 159440.5 /
    // 160000, about 0.9965, and the bowl does not quite reach its full height there.
    const double rho2 = (319.5 * 319.5 + 239.5 * 239.5) / (400.0 * 400.0);
    EXPECT_NEAR(t.BlackAt(0, 639, 479), scene.black.levels[0] + scene.black.bowl * rho2, 1e-9);
    // Row 3 is inside the 16 band rows. Exact equality holds because no bowl is added in the band.
    EXPECT_EQ(t.BlackAt(1, 5, 3), scene.black.obLevels[1]);
    EXPECT_EQ(t.black.obRows, 16);

    // With noise the band and the active area average to the truth's levels.
    scene.noise.enabled = true;
    const Capture noisy = MustRender(scene);
    // Rect bounds are inclusive, hence the - 1 on the right and bottom. The active rectangle
    // starts at row obRows, so the two areas share no row.
    const Vec4 band = ChannelMeans(noisy, {0, 0, w - 1, scene.black.obRows - 1});
    const Vec4 active = ChannelMeans(noisy, {0, scene.black.obRows, w - 1, noisy.format.height - 1});
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(band[c], scene.black.obLevels[c], 0.1) << c;
        // The bowl lifts the average above the channel level, so levels[c] would be the wrong
        // reference. Over a full centred frame the mean of rho^2 is 1/3, so a bowl of 6 would add
        // about 2 codes.
        EXPECT_NEAR(active[c], noisy.truth.MeanActiveBlack(c), 0.1) << c;
    }
}

// Each colour is rendered as a full plane without the mosaic, so an edge can be located in every
// colour on the same pixel grid and compared with the displacement the truth gives for that
// radius.
TEST(SynthCapEffects, RedAndBlueEdgesLieTheirDisplacementFromTheGreenEdge)
{
    std::vector<SceneSpec> scenes;
    ASSERT_TRUE(PresetScenes("checker", scenes));
    SceneSpec scene = scenes[0];
    scene.noise.enabled = false;
    std::vector<double> green, red, blue;
    std::string error;
    ASSERT_TRUE(RenderPlane(scene, 1, green, error)) << error;
    ASSERT_TRUE(RenderPlane(scene, 0, red, error)) << error;
    ASSERT_TRUE(RenderPlane(scene, 2, blue, error)) << error;
    const Capture capture = MustRender(scene);
    const CaptureTruth &t = capture.truth;
    const int w = scene.format.width;
    // The radius below is measured along x alone, which only works in a row that passes close to
    // the aberration centre.
    const int y = scene.format.height / 2;
    const auto row = [&](const std::vector<double> &plane) {
        return std::vector<double>(plane.begin() + static_cast<long>(y) * w, plane.begin() + static_cast<long>(y + 1) * w);
    };
    const std::vector<double> g = row(green), r = row(red), b = row(blue);
    const double cx = t.aberration.CentreX(w);
    const int square = t.checker.square;
    // Vertical edges left of the centre at radii 64, 128 and 256.
    for (int k : {2, 4, 8}) {
        const int edge = static_cast<int>(cx) - k * square;
        // The window reaches almost half a square to each side, so it holds a single edge. With 32
        // pixel squares it runs from edge - 14 to edge + 14, and the neighbouring edges are 32
        // pixels away.
        const int first = edge - square / 2 + 2;
        const int last = edge + square / 2 - 2;
        const double eG = EdgeCentroid(g, first, last);
        const double eR = EdgeCentroid(r, first, last);
        const double eB = EdgeCentroid(b, first, last);
        // Green is the reference for both differences below, so it must itself lie on the
        // undisplaced checker edge.
        EXPECT_NEAR(eG, edge, 0.01) << k;
        const double radius = cx - eG;
        // Outward is to the left here: a displacement d moves the edge by -d.
        EXPECT_NEAR(eG - eR, t.DisplacementR(radius), 0.05) << "radius " << radius;
        EXPECT_NEAR(eG - eB, t.DisplacementB(radius), 0.05) << "radius " << radius;
        // A displacement near zero would let the checks above pass with no aberration at all. 0.2
        // is four times their tolerance.
        EXPECT_GT(std::fabs(t.DisplacementR(radius)), 0.2);
    }
    // The mosaic takes each site from its colour's plane.
    for (int x = 0; x < w; ++x) {
        const int c = t.Channel(x, y);
        // Channels 1 and 2 are the two greens and share one plane. The planes hold signal without
        // black, so the black level is added before comparing with the ideal value.
        const std::vector<double> &plane = c == 0 ? red : c == 3 ? blue : green;
        EXPECT_NEAR(capture.ideal[static_cast<size_t>(y) * w + x], t.BlackAt(c, x, y) + plane[static_cast<size_t>(y) * w + x],
                    1e-9);
    }
}

// The expected patch means are computed from the truth's own scene signals and leakage matrix,
// once for the capture with IR and once for the one behind the IR-cut filter.
TEST(SynthCapEffects, PatchMeansWithoutIrCutFollowTheLeakageMatrix)
{
    std::vector<SceneSpec> scenes;
    ASSERT_TRUE(PresetScenes("rgbir", scenes));
    ASSERT_EQ(scenes.size(), 2u);
    std::vector<Capture> captures;
    // The loop takes a copy of each scene so that noise can be switched off without changing the
    // preset list. The order is kept, which the two irCut checks below confirm.
    for (SceneSpec scene : scenes) {
        scene.noise.enabled = false;
        captures.push_back(MustRender(scene));
    }
    const Capture &without = captures[0];
    const Capture &with = captures[1];
    EXPECT_FALSE(without.truth.ir.irCut);
    EXPECT_TRUE(with.truth.ir.irCut);
    const Mat4 &leakage = without.truth.ir.leakage;
    for (size_t p = 0; p < without.truth.patches.size(); ++p) {
        const PatchTruth &t = without.truth.patches[p];
        // With no IR in the patch, the IR part of the leakage matrix would have no effect and a
        // wrong value there would go unnoticed.
        ASSERT_GT(t.scene[3], 0.0);
        const Vec4 expected = Mul(leakage, t.scene);
        // Rounding moves each sample by at most half a code, so the mean of a patch is also within
        // 0.5 of the exact value.
        const Vec4 measured = ChannelMeans(without, t.rect);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(measured[c], without.truth.black.levels[c] + expected[c], 0.5) << "patch " << p << " ch " << c;
        // Behind the IR-cut filter the scene has no IR part; its visible part is the same.
        const PatchTruth &cut = with.truth.patches[p];
        EXPECT_EQ(cut.scene[3], 0.0);
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(cut.scene[k], t.scene[k]);
        const Vec4 cutMeasured = ChannelMeans(with, cut.rect);
        // The matrix is the same one as without the filter. Only the IR entry of the signal has
        // become zero, so leakage between the visible colours remains.
        const Vec4 cutExpected = Mul(leakage, cut.scene);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(cutMeasured[c], with.truth.black.levels[c] + cutExpected[c], 0.5);
    }
}
