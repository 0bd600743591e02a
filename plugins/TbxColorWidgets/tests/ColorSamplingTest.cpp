/*
 * Checks the sampling of 24 chart patches from raw frames into patch means, white, black and light
 * grey levels, and the noise of the middle grey. Tests paint a frame, take a unit that describes
 * its memory and patch rectangles, run the sampler on that unit and read the results back from it.
 * Patch 18 serves as white, 19 as light grey, 21 as middle grey and 23 as black. Four-element
 * results hold red, green, blue and luma in that order. The last two tests run the same work
 * through the thread class and count its end signal.
 */
#include "ColorPatchSampler.h"
#include "ColorSampling.h"
#include "SampleFrame.h"

#include "SynthCapture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <random>

namespace {

// Means lie in 0..1, where one 8-bit step is about 0.0039, so this tolerance catches an error far
// smaller than one level.
const float kTolerance = 1e-6f;

// Expected values come in red, green, blue order, whereas the frames are filled in byte order,
// which is blue first when sampled as Bgr.
void ExpectMean(const COLOR_SAMPLE_UNIT_S &unit, int patch, float r, float g, float b)
{
    const ColorBase::CcPatchS &p = unit.inst.patch[patch];
    EXPECT_NEAR(p.r, r, kTolerance) << "patch " << patch;
    EXPECT_NEAR(p.g, g, kTolerance) << "patch " << patch;
    EXPECT_NEAR(p.b, b, kTolerance) << "patch " << patch;
}

void ExpectFour(const float (&values)[4], float expected, const char *what)
{
    for (int c = 0; c < 4; ++c)
        EXPECT_FLOAT_EQ(values[c], expected) << what << " channel " << c;
}

// Neighbouring pixels alternate, so with an even pixel count the mean is midway and the deviation
// is half the difference: 100 and 140 give 120 and 20. The rectangle's right and bottom are
// exclusive.
void FillCheckerboard(SampleFrame &frame, int patch, quint8 low, quint8 high)
{
    const std::array<qint32, 4> r = frame.PatchRect(patch);
    for (int y = r[1]; y < r[3]; ++y)
        for (int x = r[0]; x < r[2]; ++x) {
            const quint8 v = (x + y) % 2 ? high : low;
            frame.SetPixel(x, y, {v, v, v});
        }
}

// One chart scenario: prepare may change the pixels, the unit or both before sampling, and check
// sees the unit afterwards.
struct ChartCase {
    const char *name;
    std::function<void(SampleFrame &, COLOR_SAMPLE_UNIT_S &)> prepare;
    std::function<void(const COLOR_SAMPLE_UNIT_S &)> check;
};

class ChartCases : public ::testing::TestWithParam<ChartCase> {};

// The unit is taken before prepare paints the frame, so the cases rely on it pointing at the
// frame's pixels rather than holding a copy.
TEST_P(ChartCases, SampleChart)
{
    SampleFrame frame(20, 32);
    COLOR_SAMPLE_UNIT_S unit = frame.Unit();
    GetParam().prepare(frame, unit);
    ColorPatchSampler(ColorPixelOrder::Bgr).SampleChart(unit);
    GetParam().check(unit);
}

const ChartCase kChartCases[] = {
    {"UniformImageGivesThePixelColourAndNoNoise",
     [](SampleFrame &frame, COLOR_SAMPLE_UNIT_S &) { frame.FillAll({200, 90, 40}); },
     [](const COLOR_SAMPLE_UNIT_S &unit) {
         for (int i = 0; i < 24; ++i)
             ExpectMean(unit, i, 40 / 255.0f, 90 / 255.0f, 200 / 255.0f);
         const ColorBase::CcPatchS &p = unit.inst.patch[5];
         // Value is the largest channel, 200, and lightness the mean of the largest and smallest,
         // (200 + 40) / 2 = 120, each divided by 255.
         EXPECT_NEAR(p.hsvV, 200 / 255.0f, kTolerance);
         EXPECT_NEAR(p.hslL, (200 + 40) / 510.0f, kTolerance);
         // The luma is 11.96 + 52.83 + 22.8 = 87.59, so rounding instead of truncating would give
         // 88 and fail.
         const qint32 levels[4] = {40, 90, 200, 87}; // luma 0.299 R + 0.587 G + 0.114 B, truncated
         for (int c = 0; c < 4; ++c) {
             EXPECT_EQ(unit.snr.level[c], levels[c]);
             EXPECT_EQ(unit.snr.black[c], levels[c]);
             EXPECT_EQ(unit.snr.noiseLevel[c], levels[c]);
         }
         ExpectFour(unit.snr.sigma, 0.0f, "sigma");
         ExpectFour(unit.snr.snr, 0.0f, "snr");
     }},
    {"EmptyMiddleGreyPatchGivesNoNoise",
     [](SampleFrame &frame, COLOR_SAMPLE_UNIT_S &unit) {
         frame.FillPatch(18, {250, 250, 250});
         frame.FillPatch(23, {10, 10, 10});
         FillCheckerboard(frame, 21, 100, 140);
         // The checkerboard would give a deviation of 20 if it were read. A zero width leaves no
         // pixels, so mean, sigma and ratio must be 0, while the white and black levels still come
         // from their own patches.
         unit.rects[21][2] = unit.rects[21][0]; // right == left
     },
     [](const COLOR_SAMPLE_UNIT_S &unit) {
         EXPECT_EQ(unit.snr.level[0], 250);
         EXPECT_EQ(unit.snr.black[2], 10);
         ExpectMean(unit, 21, 0.0f, 0.0f, 0.0f);
         ExpectFour(unit.snr.sigma, 0.0f, "sigma");
         ExpectFour(unit.snr.snr, 0.0f, "snr");
     }},
    {"EqualWhiteAndBlackLevelsGiveNoRatioInThatChannel",
     [](SampleFrame &frame, COLOR_SAMPLE_UNIT_S &) {
         // Green is 100 in both the white and the black patch. Its range is therefore 0, which
         // cannot serve as a divisor, and its ratio must stay 0 although its sigma is 20.
         frame.FillPatch(18, {230, 100, 240}); // blue, green, red
         frame.FillPatch(23, {10, 100, 5});
         FillCheckerboard(frame, 21, 100, 140);
     },
     [](const COLOR_SAMPLE_UNIT_S &unit) {
         // Half the pixels 20 below the mean of 120, half 20 above.
         for (int c = 0; c < 3; ++c)
             EXPECT_NEAR(unit.snr.sigma[c], 20.0f, 1e-4f) << c;
         EXPECT_EQ(unit.snr.snr[1], 0.0f);
         // Red spans 240 - 5 = 235, so the ratio is 20 * log10(235 / 20), about 21.4; blue spans
         // 220 and gives about 20.8.
         EXPECT_NEAR(unit.snr.snr[0], -20.0 * std::log10(20.0 / (240 - 5)), 1e-3);
         EXPECT_NEAR(unit.snr.snr[2], -20.0 * std::log10(20.0 / (230 - 10)), 1e-3);
     }},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(ColorSampling, ChartCases, ::testing::ValuesIn(kChartCases),
                         [](const ::testing::TestParamInfo<ChartCase> &info) { return std::string(info.param.name); });

TEST(ColorSampling, PixelByteOrderIsAParameter)
{
    struct Case {
        int bitsPerPixel;
        int rowPadding;
        ColorPixelOrder order;
        float red;
        float blue;
    };
    // The same bytes 10, 20, 30 must swap red and blue with the order. The 24-bit cases add row
    // padding, so stepping rows by width * 3 instead of the stated line length would drift out of
    // place.
    const Case cases[] = {
        {32, 0, ColorPixelOrder::Bgr, 30 / 255.0f, 10 / 255.0f},
        {32, 0, ColorPixelOrder::Rgb, 10 / 255.0f, 30 / 255.0f},
        {24, 2, ColorPixelOrder::Rgb, 10 / 255.0f, 30 / 255.0f},
        {24, 2, ColorPixelOrder::Bgr, 30 / 255.0f, 10 / 255.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitsPerPixel << " bits, order " << int(c.order));
        SampleFrame frame(10, c.bitsPerPixel, c.rowPadding);
        frame.FillAll({10, 20, 30}); // a 32-bit frame keeps its fourth byte
        COLOR_SAMPLE_UNIT_S unit = frame.Unit();
        ColorPatchSampler(c.order).SampleChart(unit);
        ExpectMean(unit, 7, c.red, 20 / 255.0f, c.blue);
    }
}

// The middle grey's noise is measured about its own mean, not about the light grey's level.
TEST(ColorSampling, NoiseOfTheMiddleGreyAboutItsOwnMean)
{
    SampleFrame frame(100, 32);
    frame.FillPatch(18, {245, 245, 245});
    frame.FillPatch(19, {200, 200, 200});
    frame.FillPatch(23, {15, 15, 15});
    // Measured about the light grey's 200, the deviation would be near sqrt(72 * 72 + 8 * 8) =
    // 72.4 instead of 8, far outside the 5% allowed below.
    const float sigma = 8.0f;
    // A fixed seed repeats the same noise on each run.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(128.0, sigma);
    const std::array<qint32, 4> r = frame.PatchRect(21);
    for (int y = r[1]; y < r[3]; ++y)
        for (int x = r[0]; x < r[2]; ++x) {
            // The limits 0 and 255 lie about 16 sigma from the mean of 128, so clamping guards the
            // cast without narrowing the spread.
            const auto v = static_cast<quint8>(std::clamp(std::lround(noise(random)), 0L, 255L));
            frame.SetPixel(x, y, {v, v, v});
        }
    COLOR_SAMPLE_UNIT_S unit = frame.Unit();
    ColorPatchSampler(ColorPixelOrder::Bgr).SampleChart(unit);

    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(unit.snr.sigma[c], sigma, 0.05f * sigma) << "channel " << c;
        EXPECT_EQ(unit.snr.noiseLevel[c], c < 3 ? 200 : ColorPatchSampler::Luma(200, 200, 200)) << c;
    }
    // This is about 29.2. A sigma 5% off moves it by at most 0.45, so the tolerance of 0.5 agrees
    // with the one on sigma.
    const double expectedSnr = -20.0 * std::log10(sigma / (245.0 - 15.0));
    EXPECT_NEAR(unit.snr.snr[0], expectedSnr, 0.5);
}

TEST(ColorSampling, RectanglesAreClippedToTheFrame)
{
    SampleFrame frame(20, 32); // 120 x 80
    frame.FillAll({3, 2, 1});
    for (int y = 70; y < 80; ++y)
        for (int x = 110; x < 120; ++x)
            frame.SetPixel(x, y, {70, 60, 50});
    COLOR_SAMPLE_UNIT_S unit = frame.Unit();
    // The rectangles are left, top, right, bottom with exclusive ends. For the INT_MIN to INT_MAX
    // one, right - left overflows an int, so clipping has to come before any size is computed.
    const qint32 rects[][4] = {
        {-50, -50, 10, 10},             // top-left corner only
        {110, 70, 500, 500},            // bottom-right corner only
        {200, 200, 300, 300},           // wholly outside
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {130, 10, -5, 60},              // reversed
    };
    for (int i = 0; i < 5; ++i)
        std::copy(rects[i], rects[i] + 4, unit.rects[i]);
    // The middle grey also gets an overhanging rectangle, which takes the noise calculation
    // through clipping too.
    std::copy(rects[1], rects[1] + 4, unit.rects[21]);
    ColorPatchSampler(ColorPixelOrder::Bgr).SampleChart(unit);

    ExpectMean(unit, 0, 1 / 255.0f, 2 / 255.0f, 3 / 255.0f);
    ExpectMean(unit, 1, 50 / 255.0f, 60 / 255.0f, 70 / 255.0f);
    ExpectMean(unit, 2, 0.0f, 0.0f, 0.0f);
    // The bright corner is 100 of 9600 pixels. Red is 1 elsewhere and 50 there, so the mean over
    // the whole frame is 1 + 49 * 100 / 9600, about 1.51.
    const float share = 100.0f / (120 * 80);
    ExpectMean(unit, 3, (1 + 49 * share) / 255.0f, (2 + 58 * share) / 255.0f, (3 + 67 * share) / 255.0f);
    ExpectMean(unit, 4, 0.0f, 0.0f, 0.0f);
    ExpectFour(unit.snr.sigma, 0.0f, "sigma"); // the clipped corner is uniform
}

TEST(ColorSampling, FramesThatCannotBeReadGiveZeros)
{
    SampleFrame frame(10, 32);
    frame.FillAll({50, 50, 50});
    // Each entry spoils one field of an otherwise readable 32-bit unit. The line length of width *
    // 2 is too short for four bytes a pixel.
    const std::function<void(COLOR_SAMPLE_UNIT_S &)> breakers[] = {
        [](COLOR_SAMPLE_UNIT_S &u) { u.data = nullptr; },
        [](COLOR_SAMPLE_UNIT_S &u) { u.bitsPerPixel = 16; },
        [](COLOR_SAMPLE_UNIT_S &u) { u.bytesPerLine = u.width * 2; },
        [](COLOR_SAMPLE_UNIT_S &u) { u.width = 0; },
    };
    for (const auto &spoil : breakers) {
        // A fresh unit per round keeps one spoiled field from hiding the effect of the next.
        COLOR_SAMPLE_UNIT_S unit = frame.Unit();
        spoil(unit);
        ColorPatchSampler(ColorPixelOrder::Bgr).SampleChart(unit);
        for (int i = 0; i < 24; ++i)
            ExpectMean(unit, i, 0.0f, 0.0f, 0.0f);
        ExpectFour(unit.snr.snr, 0.0f, "snr");
    }
}

// A rendered chart target: every patch mean matches the target's own truth, in both pixel
// byte orders.
TEST(ColorSampling, RenderedChartTargetMatchesItsTruth)
{
    synthcap::SceneSpec scene = synthcap::BasicScene(synthcap::SceneKind::Chart24, "cc24");
    scene.target.enabled = true;
    scene.target.format = "bmp";
    const synthcap::Capture capture = synthcap::MustRender(scene);
    const int w = capture.format.width;
    const int h = capture.format.height;
    ASSERT_EQ(capture.targetRgb.size(), size_t(w) * h * 3);
    ASSERT_EQ(capture.truth.patches.size(), 24u);

    std::vector<quint8> bgrx(size_t(w) * h * 4, 255);
    for (size_t i = 0; i < size_t(w) * h; ++i)
        for (int c = 0; c < 3; ++c)
            bgrx[i * 4 + 2 - c] = capture.targetRgb[i * 3 + c];
    std::vector<quint8> rgb = capture.targetRgb;

    struct Layout {
        quint8 *data;
        int bitsPerPixel;
        ColorPixelOrder order;
    };
    for (const Layout &layout : {Layout{bgrx.data(), 32, ColorPixelOrder::Bgr}, Layout{rgb.data(), 24, ColorPixelOrder::Rgb}}) {
        COLOR_SAMPLE_UNIT_S unit{};
        unit.data = layout.data;
        unit.width = w;
        unit.height = h;
        unit.bitsPerPixel = layout.bitsPerPixel;
        unit.bytesPerLine = w * layout.bitsPerPixel / 8;
        for (int i = 0; i < 24; ++i) {
            const synthcap::Rect &r = capture.truth.patches[i].rect;
            // The truth rectangles include their last row and column, while the sampler's ends are
            // exclusive; without the + 1 a row and a column of each patch would be left out.
            const qint32 rect[4] = {r.left, r.top, r.right + 1, r.bottom + 1};
            std::copy(rect, rect + 4, unit.rects[i]);
        }
        ColorPatchSampler(layout.order).SampleChart(unit);
        for (int i = 0; i < 24; ++i) {
            const synthcap::Vec3 &truth = capture.truth.patches[i].target8;
            const ColorBase::CcPatchS &p = unit.inst.patch[i];
            // Scaled back to 0..255, the mean may differ from the truth by a thousandth of a
            // level.
            EXPECT_NEAR(p.r * 255.0, truth[0], 1e-3) << "patch " << i;
            EXPECT_NEAR(p.g * 255.0, truth[1], 1e-3) << "patch " << i;
            EXPECT_NEAR(p.b * 255.0, truth[2], 1e-3) << "patch " << i;
        }
        EXPECT_GT(unit.snr.level[3], unit.snr.noiseLevel[3]); // white above light grey
        EXPECT_GT(unit.snr.noiseLevel[3], unit.snr.black[3]); // light grey above black
    }
}

TEST(ColorSampling, ThreadSamplesItsUnitAndSignalsTheEnd)
{
    SampleFrame frame(10, 32);
    frame.FillAll({10, 20, 30});
    COLOR_SAMPLE_UNIT_S unit = frame.Unit();
    ColorSampling sampling(ColorPixelOrder::Rgb);
    // The spy must be connected before start(), or a fast thread could signal unseen. The unit is
    // declared before the thread object and so outlives it.
    QSignalSpy over(&sampling, SIGNAL(ColorSampleOver()));
    sampling.SetSampleUnit(&unit);
    sampling.start();
    // The spy counts in the sampling thread, so the count is complete once the thread ended.
    ASSERT_TRUE(sampling.wait(10000));
    EXPECT_EQ(over.count(), 1);
    ExpectMean(unit, 12, 10 / 255.0f, 20 / 255.0f, 30 / 255.0f);
}

TEST(ColorSampling, ThreadWithoutUnitEndsSilently)
{
    ColorSampling sampling;
    QSignalSpy over(&sampling, SIGNAL(ColorSampleOver()));
    sampling.start();
    ASSERT_TRUE(sampling.wait(10000));
    // Gives a queued delivery the chance to arrive before the count is expected to be 0.
    QCoreApplication::processEvents();
    EXPECT_EQ(over.count(), 0);
}

} // namespace
