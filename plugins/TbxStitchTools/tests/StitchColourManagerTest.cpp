// The colour-correction manager: the fit line recovers the gains and offsets of a rendered pair,
// the run's order and failures, the patch colours, the grey balance and the values written.
#include "colour/RawFrameFormat.h"
#include "colour/TbxAVSRAWAgent.h"
#include "colour/TbxStitchColorCorrectionManager.h"

#include "StitchColourSupport.h"

#include "SynthCapture.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Manager = TbxStitchColorCorrectionManager;

// A frame of a 6 x 4 chart on a flat surround: every sample of patch p and channel c has value(p, c).
constexpr int kWidth = 64, kHeight = 48, kOrigin = 2, kPitch = 10, kSize = 6;

// Builds a frame of kWidth x kHeight samples with the chart at the place the shared constants
// give. A test that wants another frame size has to fill its own samples, as the row stride is
// fixed here.
std::vector<uint16_t> ChartFrame(const std::function<uint16_t(int patch, int channel)> &value, int bayer = 0)
{
    // The surround of 50 lies below the values the fitting tests put in their patches, so a
    // rectangle that reached past its patch would pull the mean away from the expected line.
    std::vector<uint16_t> samples(size_t(kWidth * kHeight), 50);
    const Manager::PatchRects rects = ChartGrid(kOrigin, kOrigin, kPitch, kSize);
    for (int p = 0; p < 24; ++p) {
        const auto &r = rects[size_t(p)];
        for (int y = r[1]; y < r[3]; ++y)
            for (int x = r[0]; x < r[2]; ++x)
                samples[size_t(y * kWidth + x)] = value(p, RawBayer::ChannelAt(bayer, x, y));
    }
    return samples;
}

// Fixture around the one manager of the process. Its fitted lines, its black level and its error
// text outlive a test, so a test that checks what is kept either makes a good run first or notes
// the old values. The usual order is LoadPair, then Run, then the manager's getters.
class StitchColourManager : public ::testing::Test
{
protected:
    // Loads both sides (12 bits, RGGB) from these samples.
    void LoadPair(const std::vector<uint16_t> &left, const std::vector<uint16_t> &right, int width = kWidth,
                  int height = kHeight)
    {
        ASSERT_TRUE(dir.isValid());
        // Width and height fill the first two places; the third stays open until arg(1) or arg(2)
        // gives the side, as in RAW_64x48_12bits_RGGB_1.raw. A second LoadPair of the same size in
        // one test overwrites the files of the first.
        const QString name = QStringLiteral("RAW_%1x%2_12bits_RGGB_%3.raw").arg(width).arg(height);
        const QString leftPath = dir.filePath(name.arg(1)), rightPath = dir.filePath(name.arg(2));
        ASSERT_TRUE(WriteRawFile(leftPath, left));
        ASSERT_TRUE(WriteRawFile(rightPath, right));
        ASSERT_TRUE(LoadSide(true, leftPath));
        ASSERT_TRUE(LoadSide(false, rightPath));
    }
    // The run's end signals, after it returned.
    QList<bool> Run(bool fitLine, bool ccm, const Manager::PatchRects &left, const Manager::PatchRects &right)
    {
        // The spies are attached before the run, because both signals are sent while
        // StartCalibration is still executing.
        QSignalSpy starts(manager, SIGNAL(MsgSjccStart()));
        QSignalSpy ends(manager, SIGNAL(MsgSjccEnd(bool)));
        manager->StartCalibration(fitLine, ccm, left, right);
        EXPECT_EQ(starts.count(), 1);
        QList<bool> results;
        for (const QList<QVariant> &end : ends)
            results << end.at(0).toBool();
        // A list, not a single bool: comparing it with a list of one element also proves that the
        // end was signalled exactly once.
        return results;
    }

    QTemporaryDir dir;
    Manager *manager = Manager::GetInstance();
};

TEST_F(StitchColourManager, TheFitLineRecoversTheGainsAndOffsetsOfARenderedPair)
{
    using namespace synthcap;
    SceneSpec scene = BasicScene(SceneKind::Chart24, "cc24");
    // Noise would scatter the samples and blur the exact relation between the two sides that the
    // tolerances below rely on.
    scene.noise.enabled = false;
    const Capture capture = MustRender(scene);
    // The loops below are written for 640 columns and the clamp for 12 bits, so another rendered
    // format must stop the test here.
    ASSERT_EQ(capture.format.width, 640);
    ASSERT_EQ(capture.format.bits, 12);
    // The left camera sees k * right + b per channel.
    const double k[4] = {1.10, 1.25, 1.20, 1.05};
    const double b[4] = {12.0, -8.0, 5.0, 20.0};
    const std::vector<uint16_t> &left = capture.frames[0];
    std::vector<uint16_t> right(left.size());
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const size_t i = size_t(y * 640 + x);
            const int c = RawBayer::ChannelAt(0, x, y);
            // Inverts left = k * right + b. A left sample of 1000 in R gives (1000 - 12) / 1.10 =
            // 898.18, stored as 898. Dark samples can come out negative and are clamped to 0. The
            // bounds are long because std::clamp needs them in the type std::lround returns.
            right[i] = uint16_t(std::clamp(std::lround((left[i] - b[c]) / k[c]), 0L, 4095L));
        }
    ASSERT_NO_FATAL_FAILURE(LoadPair(left, right, 640, 480));

    Manager::PatchRects rects{};
    for (int p = 0; p < 24; ++p) {
        const Rect &r = capture.truth.patches[size_t(p)].rect;
        // The renderer's rectangles include their last row and column while the manager's end
        // before them, hence the + 1 on right and bottom.
        rects[size_t(p)] = {r.left, r.top, r.right + 1, r.bottom + 1};
    }
    EXPECT_EQ(Run(true, false, rects, rects), QList<bool>{true});
    EXPECT_TRUE(manager->GainDone());
    EXPECT_FALSE(manager->CcmDone());
    for (int c = 0; c < 4; ++c) {
        double gain = 0.0;
        int32_t offset = 0;
        ASSERT_TRUE(manager->GetFitLine(c, gain, offset));
        // The right side was rounded to whole samples and the offset is returned as an integer, so
        // the line comes back within 0.5 % and 2 codes, not exactly.
        EXPECT_NEAR(gain, k[c], 0.005 * k[c]) << c;
        EXPECT_NEAR(offset, b[c], 2.0) << c;
    }
}

TEST_F(StitchColourManager, NoStepMeasuresNothingAndSucceeds)
{
    // With both steps off, the rectangles can stay empty, and success does not mean that something
    // was fitted: the two done flags remain false.
    EXPECT_EQ(Run(false, false, {}, {}), QList<bool>{true});
    EXPECT_FALSE(manager->GainDone());
    EXPECT_FALSE(manager->CcmDone());
}

TEST_F(StitchColourManager, AFailingChannelKeepsItsOldLineAndStopsTheRun)
{
    // First a good run: every channel left = 2 * right + 10.
    auto rightValue = [](int p, int c) { return uint16_t(100 + 40 * (p % 6) + 7 * c); };
    // On the greys the right side runs from 100 to 300 plus 7 per channel, so the left side
    // reaches at most 2 * 321 + 10 = 652, well inside 12 bits.
    auto leftValue = [&](int p, int c) { return uint16_t(2 * rightValue(p, c) + 10); };
    ASSERT_NO_FATAL_FAILURE(LoadPair(ChartFrame(leftValue), ChartFrame(rightValue)));
    const Manager::PatchRects rects = ChartGrid(kOrigin, kOrigin, kPitch, kSize);
    EXPECT_EQ(Run(true, false, rects, rects), QList<bool>{true});

    // Then a right frame whose Gb is flat over the greys, with other lines for R and Gr.
    auto rightFlatGb = [&](int p, int c) { return c == RawBayer::CHANNEL_GB ? uint16_t(300) : rightValue(p, c); };
    auto leftNew = [&](int p, int c) { return uint16_t(3 * rightValue(p, c) + 4); };
    ASSERT_NO_FATAL_FAILURE(LoadPair(ChartFrame(leftNew), ChartFrame(rightFlatGb)));
    // The matrix step is requested too, but a failed fit ends the run before it, so CcmDone stays
    // false.
    EXPECT_EQ(Run(true, true, rects, rects), QList<bool>{false});
    EXPECT_EQ(manager->GetErrorInfo(),
              QStringLiteral("Fitline Calibration failed.Please check your images and blocks selections, then try again."));
    EXPECT_FALSE(manager->GainDone());
    EXPECT_FALSE(manager->CcmDone());
    // The channels are fitted in the order R, Gr, Gb, B and stored one by one. R and Gr already
    // have the new 3 and 4 when Gb fails. B keeps the old 2 and 10 although its own samples would
    // have given the new line, because the run stops at Gb.
    const double gains[4] = {3.0, 3.0, 2.0, 2.0};
    const int32_t offsets[4] = {4, 4, 10, 10};
    for (int c = 0; c < 4; ++c) {
        double k = 0.0;
        int32_t b = 0;
        ASSERT_TRUE(manager->GetFitLine(c, k, b));
        EXPECT_NEAR(k, gains[c], 1e-9) << c;
        EXPECT_EQ(b, offsets[c]) << c;
    }
    // A channel outside 0 to 3 is refused and the caller's gain is left as it was, which the
    // preset 7 makes visible.
    double k = 7.0;
    int32_t b = 7;
    EXPECT_FALSE(manager->GetFitLine(4, k, b));
    EXPECT_FALSE(manager->GetFitLine(-1, k, b));
    EXPECT_EQ(k, 7.0);
}

TEST_F(StitchColourManager, ANearlyFlatChannelFailsTheFitInsteadOfOverflowing)
{
    // Six large grey patches; the right Gb is 300 everywhere but in one sample of the first grey,
    // so that its means differ by 1/4900 and the fitted Gb line exceeds every integer code.
    constexpr int width = 940, height = 150, size = 140;
    // A patch of 140 x 140 holds 70 * 70 = 4900 samples of Gb, so one sample raised by 1 moves the
    // mean by 1/4900. The sixth patch ends at column 5 + 155 * 5 + 140 = 920 and row 145, inside
    // the frame.
    Manager::PatchRects rects{};
    for (int p = 0; p < 24; ++p) {
        // The 18 coloured patches share the rectangle of the first grey. The fit uses the greys
        // alone, so the others just need to lie in the frame.
        const int g = p < 18 ? 0 : p - 18;
        rects[size_t(p)] = {5 + 155 * g, 5, 5 + 155 * g + size, 5 + size};
    }
    auto rightValue = [](int g, int c) { return uint16_t(100 + 40 * g + 7 * c); };
    std::vector<uint16_t> left(size_t(width * height), 50), right(left);
    bool raised = false;
    for (int g = 0; g < 6; ++g) {
        const auto &r = rects[size_t(18 + g)];
        for (int y = r[1]; y < r[3]; ++y)
            for (int x = r[0]; x < r[2]; ++x) {
                const size_t i = size_t(y * width + x);
                const int c = RawBayer::ChannelAt(0, x, y);
                if (c == RawBayer::CHANNEL_GB) {
                    // The first Gb sample met in the first grey becomes 301, and the flag keeps
                    // the rest at 300.
                    right[i] = uint16_t(g == 0 && !raised ? 301 : 300);
                    raised = raised || g == 0;
                    // A rise of 3900 on the left over 1/4900 on the right is a slope of 19110000.
                    // Times 256 that is about 4.9e9, more than 32 bits hold, and the offset near
                    // -5.7e9 is outside a signed 32-bit integer as well.
                    left[i] = uint16_t(g == 0 ? 4000 : 100);
                } else {
                    right[i] = rightValue(g, c);
                    left[i] = uint16_t(2 * rightValue(g, c) + 10);
                }
            }
    }
    ASSERT_NO_FATAL_FAILURE(LoadPair(left, right, width, height));
    // These lines may come from an earlier test or be the manager's initial ones; the test needs
    // only to find them unchanged, whatever they are.
    double before[4];
    int32_t beforeOffsets[4];
    for (int c = 0; c < 4; ++c)
        ASSERT_TRUE(manager->GetFitLine(c, before[c], beforeOffsets[c]));

    EXPECT_EQ(Run(true, false, rects, rects), QList<bool>{false});
    EXPECT_EQ(manager->GetErrorInfo(),
              QStringLiteral("Fitline Calibration failed.Please check your images and blocks selections, then try again."));
    EXPECT_FALSE(manager->GainDone());
    for (int c = 0; c < 4; ++c) {
        double k = 0.0;
        int32_t b = 0;
        ASSERT_TRUE(manager->GetFitLine(c, k, b));
        // R and Gr come before the failing Gb and have taken their new line. Gb and B must still
        // hold the noted values, compared exactly because nothing may have written to them.
        if (c < RawBayer::CHANNEL_GB) {
            EXPECT_NEAR(k, 2.0, 1e-9) << c;
            EXPECT_EQ(b, 10) << c;
        } else {
            EXPECT_EQ(k, before[c]) << c;
            EXPECT_EQ(b, beforeOffsets[c]) << c;
        }
    }
}

TEST_F(StitchColourManager, FitsOfTheWrongSignOrWithoutAGainCodeAreRefusedAndANewRunClearsTheText)
{
    const Manager::PatchRects rects = ChartGrid(kOrigin, kOrigin, kPitch, kSize);
    auto rightValue = [](int p, int c) { return uint16_t(100 + 40 * (p % 6) + 7 * c); };
    auto goodLeft = [&](int p, int c) { return uint16_t(2 * rightValue(p, c) + 10); };
    const QString fitFailed =
        QStringLiteral("Fitline Calibration failed.Please check your images and blocks selections, then try again.");
    struct Case {
        const char *name;
        // Held as std::function so that lambdas with and without captures fit the same table.
        std::function<uint16_t(int, int)> left, right;
    };
    // The fitted slopes are -3, 0 and 1/780. The last gives 256 / 780 = 0.33, which rounds to the
    // code 0, although the line itself rises and its samples stay within 12 bits (at most 4000).
    const Case cases[] = {
        {"greys in reverse order", [&](int p, int c) { return uint16_t(4000 - 3 * rightValue(p, c)); }, rightValue},
        {"a flat left side", [](int, int) { return uint16_t(1000); }, rightValue},
        // k = 1/780: gain code 0.
        {"a gain below 1/512", [](int p, int) { return uint16_t(500 + p % 6); },
         [](int p, int) { return uint16_t(100 + 780 * (p % 6)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(LoadPair(ChartFrame(goodLeft), ChartFrame(rightValue)));
        // Each case starts from a good line of 2 and 10, so the later check can tell a kept line
        // from one overwritten by the refused fit.
        ASSERT_EQ(Run(true, false, rects, rects), QList<bool>{true});
        ASSERT_NO_FATAL_FAILURE(LoadPair(ChartFrame(c.left), ChartFrame(c.right)));
        EXPECT_EQ(Run(true, true, rects, rects), QList<bool>{false});
        EXPECT_EQ(manager->GetErrorInfo(), fitFailed);
        EXPECT_FALSE(manager->GainDone());
        EXPECT_FALSE(manager->CcmDone());
        // R is fitted first and already fails, so unlike a failure at Gb no channel has changed.
        for (int channel = 0; channel < 4; ++channel) {
            double k = 0.0;
            int32_t b = 0;
            ASSERT_TRUE(manager->GetFitLine(channel, k, b));
            EXPECT_NEAR(k, 2.0, 1e-9) << channel;
            EXPECT_EQ(b, 10) << channel;
        }
        // The next run that succeeds shows no text of this one.
        ASSERT_NO_FATAL_FAILURE(LoadPair(ChartFrame(goodLeft), ChartFrame(rightValue)));
        EXPECT_EQ(Run(true, false, rects, rects), QList<bool>{true});
        EXPECT_TRUE(manager->GetErrorInfo().isEmpty());
    }
}

TEST(StitchColourManagerValues, AFittedLineServesOnlyRisingWithCodesTheRegistersHold)
{
    struct Case {
        double k, b;
        bool usable;
    };
    // The limits come from the codes. 1/512 * 256 = 0.5 still rounds to 1, while 1/600 gives 0.43
    // and so 0. A b of -1.5e9 fits an integer, but divided by 0.5 it needs the offset code 3e9,
    // which does not. A gain of 1.7e7 gives 4.35e9, above the unsigned 32-bit limit. NaN and
    // infinity are refused too.
    const Case cases[] = {
        {1.25, 10.0, true},     {1.0 / 512.0, 0.0, true}, {0.5, -3e9 * 0.5, false}, {1.0 / 600.0, 0.0, false},
        {0.0, 5.0, false},      {-0.5, 4000.0, false},    {std::nan(""), 0.0, false}, {1.0, INFINITY, false},
        {1.7e7, 0.0, false},    {1.0, 3e9, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Manager::FitLineUsable(c.k, c.b), c.usable) << c.k << " " << c.b;
}

TEST_F(StitchColourManager, AGreyPatchOutsideTheFrameFailsTheStepWithoutAText)
{
    ASSERT_NO_FATAL_FAILURE(LoadPair(ChartFrame([](int, int) { return uint16_t(1); }),
                                     ChartFrame([](int, int) { return uint16_t(1); })));
    Manager::PatchRects rects = ChartGrid(kOrigin, kOrigin, kPitch, kSize);
    // Patch 20 is one of the greys and its rectangle ends at column 70 and row 50 of a 64 x 48
    // frame.
    rects[20] = {60, 40, 70, 50};
    const QString before = manager->GetErrorInfo();
    EXPECT_EQ(Run(true, false, rects, rects), QList<bool>{false});
    EXPECT_EQ(manager->GetErrorInfo(), before);
    Manager::PatchColours colours{};
    // The patch colours take no rectangles of their own: they use those handed to the last run, so
    // the bad patch makes them fail as well.
    EXPECT_FALSE(manager->CalcLeftPatchColors(colours));
}

TEST_F(StitchColourManager, PatchColoursSubtractTheBlackLevelAndApplyTheFitOnlyToTheRight)
{
    auto value = [](int p, int c) {
        if (p == 23)
            return uint16_t(20); // black patch below the black level
        return uint16_t(c == RawBayer::CHANNEL_R ? 1000 : c == RawBayer::CHANNEL_B ? 3000 : 2000 + 100 * (c - 1));
    };
    const Manager::PatchRects rects = ChartGrid(kOrigin, kOrigin, kPitch, kSize);
    // A fit of gain 2, offset 10 in every channel from a previous run.
    auto right = [](int p, int c) { return uint16_t(100 + 40 * (p % 6) + c); };
    auto left2 = [&](int p, int c) { return uint16_t(2 * right(p, c) + 10); };
    ASSERT_NO_FATAL_FAILURE(LoadPair(ChartFrame(left2), ChartFrame(right)));
    EXPECT_EQ(Run(true, false, rects, rects), QList<bool>{true});
    // New frames are loaded without a new run. The line of 2 and 10 and the rectangles of the run
    // above stay in force for the colours below.
    ASSERT_NO_FATAL_FAILURE(LoadPair(ChartFrame(value), ChartFrame(value)));

    // The level is limited to 16 bits: 70000 is kept as 65535.
    manager->SetBlackLevel(70000);
    EXPECT_EQ(manager->GetBlackLevel(), 65535u);
    manager->SetBlackLevel(40);
    Manager::PatchColours left{}, plain{}, fitted{};
    ASSERT_TRUE(manager->CalcLeftPatchColors(left));
    ASSERT_TRUE(manager->CalcRightPatchColors(false, plain));
    ASSERT_TRUE(manager->CalcRightPatchColors(true, fitted));
    double gain = 0.0;
    int32_t offset = 0;
    manager->GetFitLine(0, gain, offset);
    const double scale = 255.0 / 4095.0;
    EXPECT_NEAR(left[0][0], (1000 - 40) * scale, 1e-9);
    EXPECT_NEAR(left[0][1], (2050 - 40) * scale, 1e-9); // Gr 2000 and Gb 2100 in equal numbers
    EXPECT_NEAR(left[0][2], (3000 - 40) * scale, 1e-9);
    // Both sides hold the same samples, so without the fit the right colour must equal the left
    // exactly.
    EXPECT_EQ(plain[0], left[0]);
    EXPECT_NEAR(gain, 2.0, 1e-9);
    EXPECT_EQ(offset, 10);
    // The fit comes before the black level: 2 * 1000 + 10 = 2010, then minus 40 gives 1970, which
    // is scaled from 4095 to 255. Subtracting first would give 2 * 960 + 10 = 1930.
    EXPECT_NEAR(fitted[0][0], (2.0 * 1000 + 10 - 40) * scale, 1e-9);
    EXPECT_EQ(left[23][0], 0.0); // 20 - 40 counts as 0
    EXPECT_EQ(left[23][2], 0.0);
    // The level belongs to the shared manager, so it is put back to 0 for the tests that follow.
    manager->SetBlackLevel(0);
}

TEST(StitchColourManagerValues, GreyBalanceScalesRedAndBlueByTheMiddleGreys)
{
    Manager::PatchColours colours{};
    for (auto &colour : colours)
        colour = {100.0, 100.0, 100.0};
    // Patches 19 to 21 each give a ratio of green to red and of green to blue, here 100 / 50 = 2
    // and 100 / 200 = 0.5, and the means of the three ratios become the factors. Red and blue of
    // the other patches are scaled by them too, and green is left alone.
    colours[19] = {50.0, 100.0, 200.0};
    colours[20] = {0.0, 80.0, 40.0};  // no red: adds 0 to the red sum, still divided by 3
    colours[21] = {100.0, 100.0, 100.0};
    Manager::BalanceGrey(colours);
    const double red = (2.0 + 0.0 + 1.0) / 3.0, blue = (0.5 + 2.0 + 1.0) / 3.0;
    EXPECT_NEAR(colours[0][0], 100.0 * red, 1e-12);
    EXPECT_EQ(colours[0][1], 100.0);
    EXPECT_NEAR(colours[0][2], 100.0 * blue, 1e-12);
    EXPECT_NEAR(colours[19][0], 50.0 * red, 1e-12);
}

TEST(StitchColourManagerValues, TheWrittenGainsAndOffsets)
{
    struct Case {
        double gain;
        int32_t offset;
        uint32_t gainCode;
        int32_t offsetCode;
    };
    // The gain code is 256 times the gain, with a negative gain held at 0, and the offset code is
    // -(offset / gain) rounded. So 2.0 with -3 gives 1.5 and then 2, and -0.5 with 4 gives 8. A
    // gain of 0 has to be caught before the division.
    const Case cases[] = {
        {1.25, 10, 320, -8}, {2.0, -3, 512, 2}, {-0.5, 4, 0, 8}, {1.0, 0, 256, 0},
        {0.0, 7, 0, 0}, // no offset undoes a gain of 0
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Manager::GainCode(c.gain), c.gainCode) << c.gain;
        EXPECT_EQ(Manager::OffsetCode(c.gain, c.offset), c.offsetCode) << c.gain;
    }
}

} // namespace
