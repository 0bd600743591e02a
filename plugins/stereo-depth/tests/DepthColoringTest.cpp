// The colouring of depth unit frames, the depth from disparity and the confidence unpacking.

#include "images/DepthColoring.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace TbxStereoDepth;

namespace {

// The table entry a coloured pixel shows (blue, green, red in the matrix).
int EntryOf(const cv::Vec3b &pixel)
{
    // A colour the table does not hold gives -1, which equals no expected entry, so a wrongly
    // coloured pixel fails the comparison. The channels are rounded to 8 bits before the exact
    // match.
    for (int k = 0; k < 256; ++k) {
        const ColorEntry e = ColorTableEntry(k);
        if (pixel[2] == std::lround(e.red * 255) && pixel[1] == std::lround(e.green * 255) &&
            pixel[0] == std::lround(e.blue * 255))
            return k;
    }
    return -1;
}

// The samples come by value because the matrix wraps the vector's own memory and the colouring
// writes into it; with a reference the case table would be changed.
std::vector<int> Entries(std::vector<quint16> raw, const TbxDpuDisplayParam &param, bool chip14)
{
    cv::Mat frame(1, int(raw.size()), CV_16UC1, raw.data());
    ColorizeDepthFrame(frame, param, chip14);
    // After the call the same matrix must hold three bytes a pixel, as the loop below reads it as
    // Vec3b.
    EXPECT_EQ(frame.type(), CV_8UC3);
    std::vector<int> entries;
    for (int x = 0; x < frame.cols; ++x)
        entries.push_back(EntryOf(frame.at<cv::Vec3b>(0, x)));
    return entries;
}

// Sets the three values the cases vary; the other fields keep the defaults of TbxDpuDisplayParam.
TbxDpuDisplayParam Param(quint8 alpha, quint8 beta, quint8 dispMax)
{
    TbxDpuDisplayParam p;
    p.alpha = alpha;
    p.beta = beta;
    p.dispMax = dispMax;
    return p;
}

} // namespace

TEST(DepthColoring, SamplesMapToTheTableEntriesOfTheirParameters)
{
    struct Case {
        const char *what;
        TbxDpuDisplayParam param;
        bool chip14;
        std::vector<quint16> raw;
        std::vector<int> entries;
    };
    // With a display maximum of 0 the scale ends at the largest valid sample: 3200 of 6400 gives
    // 127.5, rounded to 128. A maximum of 50 counts whole disparities of 64 steps, so the scale
    // ends at 3200: 1600 gives 128 and 6400 is cut to 255. Alpha multiplies, so 1600 counts as
    // 3200 of 6400. Beta is added after scaling: 0 becomes 10 and 265 is cut to 255. When only
    // invalid codes are present there is no maximum to divide by, and the result is entry 0.
    const std::vector<Case> cases = {
        {"all zero", Param(1, 0, 0), true, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"CHIP14 invalid code and maximum", Param(1, 0, 0), true, {65472, 6400, 3200, 65472}, {0, 255, 128, 0}},
        {"other chips keep 65472 as a value", Param(1, 0, 0), false, {65472, 65535, 0}, {255, 0, 0}},
        {"disp max 50", Param(1, 0, 50), true, {1600, 6400, 0}, {128, 255, 0}},
        {"alpha 2", Param(2, 0, 0), true, {6400, 3200, 1600, 0}, {255, 255, 128, 0}},
        {"beta 10", Param(1, 10, 0), true, {0, 6400}, {10, 255}},
        {"no maximum", Param(1, 0, 0), true, {65472, 65472}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Entries(c.raw, c.param, c.chip14), c.entries);
    }
}

TEST(DepthColoring, ZeroIsTheDarkBlueOfEntryZeroAndTheMaximumTheDarkRedOfEntry255)
{
    // 640 is the largest sample here, so it takes entry 255 although its value is small.
    std::vector<quint16> raw = {0, 640};
    cv::Mat frame(1, 2, CV_16UC1, raw.data());
    ColorizeDepthFrame(frame, TbxDpuDisplayParam(), true);
    EXPECT_EQ(frame.at<cv::Vec3b>(0, 0), cv::Vec3b(59, 18, 48));
    EXPECT_EQ(frame.at<cv::Vec3b>(0, 1), cv::Vec3b(3, 4, 122));
}

TEST(DepthColoring, InvalidCodesAreClearedInTheWrappedBytes)
{
    std::vector<quint16> raw = {65472, 6400, 65472, 100};
    cv::Mat frame(2, 2, CV_16UC1, raw.data());
    ColorizeDepthFrame(frame, TbxDpuDisplayParam(), true);
    // Only the invalid codes change in the caller's memory. The colours need three bytes a pixel
    // and go to a new buffer, so 6400 and 100 are still there as samples.
    EXPECT_EQ(raw, std::vector<quint16>({0, 6400, 0, 100}));
    EXPECT_EQ(frame.size(), cv::Size(2, 2));
}

TEST(DepthColoring, TheTableIsOpenCvsTurboMap)
{
    // A ramp of all 256 byte values makes applyColorMap return its whole table, one entry a
    // column.
    cv::Mat ramp(1, 256, CV_8UC1);
    for (int k = 0; k < 256; ++k)
        ramp.at<uchar>(0, k) = uchar(k);
    cv::Mat turbo;
    cv::applyColorMap(ramp, turbo, cv::COLORMAP_TURBO);
    for (int k = 0; k < 256; ++k) {
        const ColorEntry e = ColorTableEntry(k);
        const cv::Vec3b p = turbo.at<cv::Vec3b>(0, k);
        // OpenCV returns whole bytes, so a channel may differ by one step from the scaled
        // fraction.
        EXPECT_NEAR(e.red * 255, p[2], 1.0) << k;
        EXPECT_NEAR(e.green * 255, p[1], 1.0) << k;
        EXPECT_NEAR(e.blue * 255, p[0], 1.0) << k;
    }
    // A second check against the fractions themselves, within half an 8-bit step, so a table
    // stored as bytes still passes.
    const struct {
        int k;
        double r, g, b;
    } published[] = {{0, 0.18995, 0.07176, 0.23217}, {128, 0.64362, 0.98999, 0.23356}, {255, 0.47960, 0.01583, 0.01055}};
    for (const auto &p : published) {
        const ColorEntry e = ColorTableEntry(p.k);
        EXPECT_NEAR(e.red, p.r, 0.5 / 255) << p.k;
        EXPECT_NEAR(e.green, p.g, 0.5 / 255) << p.k;
        EXPECT_NEAR(e.blue, p.b, 0.5 / 255) << p.k;
    }
}

TEST(DepthFromDisparity, TheNumeratorOverEachDisparityKeptIn16Bits)
{
    // The numerator works out as 4096000 >> 4 = 256000. Over 6400 that is 40; over 1 it exceeds 16
    // bits and wraps to 256000 - 3 * 65536 = 59392; over 3 it is 85333, which wraps to 19797. A
    // disparity of 0 gives 0 instead of a division.
    DepthConversion c;
    c.fb = 4096000;
    c.normBits = 10;
    c.invalid = 0;
    const std::vector<quint16> disparity = {6400, 0, 1, 3};
    EXPECT_EQ(DisparityToDepth(disparity.data(), disparity.size(), c), std::vector<quint16>({40, 0, 59392, 19797}));

    // The disparity equal to the invalid value now gives 0 in place of 19797, while 0 itself still
    // gives 0.
    c.invalid = 3;
    EXPECT_EQ(DisparityToDepth(disparity.data(), disparity.size(), c), std::vector<quint16>({40, 0, 59392, 0}));

    // No matching parameters: the numerator is 0 shifted by 26.
    EXPECT_EQ(DisparityToDepth(disparity.data(), disparity.size(), DepthConversion()), std::vector<quint16>(4, 0));
}

TEST(Confidence, TwoSamplesAByteTheEvenColumnLow)
{
    // 0x21 holds 1 in its low half for column 0 and 2 in its high half for column 1. The last
    // argument, the stride, is 0 here for packed rows.
    const uchar row[] = {0x21, 0x43};
    EXPECT_EQ(UnpackConfidence(row, 4, 1, 0), std::vector<quint16>({1, 2, 3, 4}));

    // Odd width: the last byte of each row gives its low nibble only; rows at the stride.
    const uchar rows[] = {0x21, 0x43, 0xF5, 0x00, 0x87, 0x09, 0xFA, 0xEE};
    // The first row uses 0x21, 0x43 and the low half of 0xF5; the F and the padding byte 0x00 are
    // skipped. The second starts at byte 4 with 0x87.
    EXPECT_EQ(UnpackConfidence(rows, 5, 2, 4), std::vector<quint16>({1, 2, 3, 4, 5, 7, 8, 9, 0, 10}));
    // The last row counts without its padding: one stride of 4 plus the 3 bytes that five samples
    // touch. The final 0xEE is therefore not needed.
    EXPECT_EQ(ConfidenceBytes(5, 2, 4), 7u);
    // Without a stride the rows are width / 2 bytes: a 5 x 3 frame reads 7 bytes.
    EXPECT_EQ(ConfidenceBytes(5, 3, 0), 7u);
    EXPECT_EQ(ConfidenceBytes(0, 3, 0), 0u);
}
