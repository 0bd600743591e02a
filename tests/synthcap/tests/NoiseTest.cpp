// Photon-transfer noise, black frames and the seeded generator.

#include "SynthCapTestSupport.h"

#include "SeededRandom.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace synthcap;
using synthcap::testing::ChannelMeans;
using synthcap::testing::WholeFrame;

namespace {

// A flat field of equal signal in every channel, two frames.
SceneSpec FlatLevel(double level, int iso, std::uint64_t seed)
{
    SceneSpec scene = BasicScene(SceneKind::Flat, "ptc");
    scene.nameParts.light = false;
    scene.useFlatSignal = true;
    scene.flatSignal = {level, level, level, 0.0};
    scene.exposure = 1.0;
    scene.iso = iso;
    scene.seed = seed;
    scene.format.frames = 2;
    return scene;
}

struct Level
{
    double mean; // above black
    double variance; // var(B - A) / 2
};

Level MeasureLevel(const Capture &capture)
{
    const std::vector<std::uint16_t> &a = capture.frames[0];
    const std::vector<std::uint16_t> &b = capture.frames[1];
    const double black = capture.truth.black.levels[0];
    double sum = 0.0;
    double sumD = 0.0;
    double sumD2 = 0.0;
    const double n = static_cast<double>(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(b[i]) - double(a[i]);
        sum += 0.5 * (double(a[i]) + double(b[i]));
        sumD += d;
        sumD2 += d * d;
    }
    const double meanD = sumD / n;
    return {sum / n - black, 0.5 * (sumD2 / n - meanD * meanD)};
}

// Weighted least-squares line variance = k mean + b (weights 1 / variance^2).
void FitLine(const std::vector<Level> &levels, double &k, double &b)
{
    double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Level &l : levels) {
        const double w = 1.0 / (l.variance * l.variance);
        sw += w;
        sx += w * l.mean;
        sy += w * l.variance;
        sxx += w * l.mean * l.mean;
        sxy += w * l.mean * l.variance;
    }
    k = (sw * sxy - sx * sy) / (sw * sxx - sx * sx);
    b = (sy - k * sx) / sw;
}

} // namespace

TEST(SynthCapNoise, FramePairsFitThePhotonTransferLineOfTheTruth)
{
    // ISO 1600 lies above the DCG switch and takes the high curve.
    for (int iso : {100, 400, 1600}) {
        std::vector<Level> levels;
        CaptureTruth truth;
        std::uint64_t seed = 7;
        for (double level : {0.0, 0.01, 0.05, 0.15, 0.35, 0.6, 0.85}) {
            SceneSpec scene = FlatLevel(level, iso, seed++);
            scene.noise.dcgIso = 800;
            scene.noise.high = {0.0015, 0.05, 1e-6, 0.001, 1.0};
            const Capture capture = MustRender(scene);
            ASSERT_GE(capture.frames[0].size(), 200000u);
            levels.push_back(MeasureLevel(capture));
            truth = capture.truth;
        }
        double k = 0, b = 0;
        FitLine(levels, k, b);
        const NoiseCurve &curve = iso >= 800 ? truth.noise.high : truth.noise.low;
        EXPECT_DOUBLE_EQ(truth.K(), curve.K(iso));
        EXPECT_NEAR(k, truth.K(), 0.02 * truth.K()) << "ISO " << iso;
        const double bTotal = truth.B() + NoiseModel::kQuantisationVariance;
        EXPECT_NEAR(b, bTotal, 0.05 * bTotal) << "ISO " << iso;
        for (const Level &l : levels)
            EXPECT_NEAR(l.variance, truth.Variance(l.mean), 0.02 * truth.Variance(l.mean)) << "ISO " << iso;
    }
}

TEST(SynthCapNoise, BlackFramesAverageTheirLevels)
{
    SceneSpec scene = BasicScene(SceneKind::Black, "blk");
    scene.nameParts = {"blk", false, false, true, "black"};
    scene.format.frames = 4;
    scene.black.levels = {256.3, 250.7, 249.2, 260.55};
    const Capture capture = MustRender(scene);
    const Vec4 means = ChannelMeans(capture, WholeFrame(capture.format));
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(means[c], scene.black.levels[c], 0.1) << c;
        EXPECT_NEAR(capture.truth.MeanActiveBlack(c), scene.black.levels[c], 1e-9);
    }
    EXPECT_EQ(capture.truth.signalScale, 0.0);
    EXPECT_EQ(capture.name, "blk_iso100_black");
}

TEST(SynthCapNoise, SameSeedSameBytesOtherSeedOtherBytes)
{
    SceneSpec scene = BasicScene(SceneKind::Chart24, "seed");
    scene.format.frames = 2;
    const Capture first = MustRender(scene);
    const Capture again = MustRender(scene);
    EXPECT_EQ(first.frames, again.frames);
    EXPECT_NE(first.frames[0], first.frames[1]); // frames have their own noise
    scene.seed = 2;
    const Capture other = MustRender(scene);
    EXPECT_NE(first.frames[0], other.frames[0]);
    EXPECT_EQ(first.ideal, other.ideal);
}

TEST(SynthCapNoise, GeneratorIsFixedAndItsSamplersHaveTheirMoments)
{
    // The generator's output is part of the captures' bytes: it must not change.
    SeededRandom fixed(1);
    const std::uint64_t first = fixed.Next();
    SeededRandom same(1);
    EXPECT_EQ(same.Next(), first);
    EXPECT_EQ(first, 0xB3F2AF6D0FC710C5ULL);

    SeededRandom random = SeededRandom::Stream(5, 1, 2);
    const int n = 400000;
    for (double lambda : {0.7, 3.5, 25.0, 1e4}) {
        double sum = 0, sum2 = 0;
        for (int i = 0; i < n; ++i) {
            const double v = static_cast<double>(random.Poisson(lambda));
            sum += v;
            sum2 += v * v;
        }
        const double mean = sum / n;
        const double var = sum2 / n - mean * mean;
        EXPECT_NEAR(mean, lambda, 5 * std::sqrt(lambda / n)) << lambda;
        EXPECT_NEAR(var / lambda, 1.0, 0.02) << lambda;
    }
    double sum = 0, sum2 = 0;
    for (int i = 0; i < n; ++i) {
        const double v = random.Normal();
        sum += v;
        sum2 += v * v;
    }
    EXPECT_NEAR(sum / n, 0.0, 0.01);
    EXPECT_NEAR(sum2 / n, 1.0, 0.01);
    EXPECT_NEAR(LogFactorial(20), std::lgamma(21.0), 1e-10);
    EXPECT_NEAR(LogFactorial(170), std::lgamma(171.0), 1e-9);
}

namespace {

// The physical sensor's curves: k in proportion to the ISO, the read noise before the gain
// growing with it, the noise after the gain constant; the high conversion gain from the DCG ISO
// on divides the read noise in electrons by its ratio. Black frames show the read noise it gives.
TEST(PhotonSensor, GivesTheCurvesOfItsPhysicsAndBlackFramesShowThem)
{
    PhotonSensor sensor;
    sensor.bits = 12;
    sensor.fullWell = 4095.0; // 1 DN an electron at ISO 100
    sensor.readNoise = 3.0;
    sensor.adcNoise = 2.0;
    sensor.dcgIso = 800;
    sensor.dcgRatio = 4.0;
    const NoiseModel noise = sensor.Noise();
    EXPECT_DOUBLE_EQ(noise.K(100), 1.0);
    EXPECT_DOUBLE_EQ(noise.K(400), 4.0);
    EXPECT_DOUBLE_EQ(noise.B(400), 12.0 * 12.0 + 4.0);       // 3 electrons x 4 DN, then 2 DN
    EXPECT_DOUBLE_EQ(noise.B(1600), 12.0 * 12.0 + 4.0);      // 0.75 electrons x 16 DN
    EXPECT_DOUBLE_EQ(sensor.ReadSigma(400), std::sqrt(148.0));

    const PhotonSensor top = PhotonSensor::WithReadSigma(12, 6400, 32.0, 800);
    EXPECT_NEAR(top.ReadSigma(6400), 32.0, 1e-9);
    EXPECT_NEAR(top.readNoise / top.dcgRatio * top.Noise().K(6400), std::sqrt(32.0 * 32.0 - 4.0), 1e-9);

    SceneSpec scene = BasicScene(SceneKind::Black, "ptc_black");
    scene.noise = top.Noise();
    scene.iso = 6400;
    scene.black.levels = {1024.0, 1024.0, 1024.0, 1024.0};
    scene.format.frames = 2;
    const Level level = MeasureLevel(MustRender(scene));
    EXPECT_NEAR(level.variance, 32.0 * 32.0 + NoiseModel::kQuantisationVariance, 0.03 * 32.0 * 32.0);
}

// The normal tail's inverse: 2.275 % of normal noise lies beyond 2 standard deviations.
TEST(NormalTail, DistanceOfAShareOfNormalNoise)
{
    EXPECT_NEAR(NormalTailDistance(0.0227501319), 2.0, 1e-6);
    EXPECT_NEAR(NormalTailDistance(0.5), 0.0, 1e-9);
    EXPECT_NEAR(NormalTailDistance(0.05), 1.6448536, 1e-6);
}

} // namespace
