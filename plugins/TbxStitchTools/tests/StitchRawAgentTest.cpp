// The RAW agent: formats from file names, reading a frame, the 3 x 3 preview and its image,
// a failed reload, pixel reads; the RAW format dialog offscreen.
#include "colour/RawConfigDlg.h"
#include "colour/TbxAVSRAWAgent.h"

#include "StitchColourSupport.h"
#include "StitchTestSupport.h"
#include "TestWait.h"
#include "tb_simd.h"
#include "util/TbxFiniteNumber.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <limits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(StitchRawAgent, ReadsTheFormatFromTheFileName)
{
    struct Case {
        const char *path;
        bool carries;
        // Width, height, depth index and Bayer index. In the cases below depth 0, 1 and 2 stand
        // for 10, 12 and 16 bits, and Bayer 0 to 3 for RGGB, GRBG, GBRG and BGGR.
        RawFrameFormat format;
    };
    // Most refused names differ from an accepted one in a single point: a capital X, an odd side,
    // a side left out, an unlisted depth, a lower-case pattern or a missing last part. The width
    // 7680 is still taken and 7682 is not.
    const Case cases[] = {
        {"RAW_1280x720_10bits_GRBG_1.raw", true, {1280, 720, 0, 1}},
        {"/data/RAW_1920x1080_12bits_RGGB_0001.raw", true, {1920, 1080, 1, 0}},
        {"RAW_640x480_16bits_BGGR(left)_7.raw", true, {640, 480, 2, 3}},
        {"RAW_7680x7320_12bits_GBRG_2.raw", true, {7680, 7320, 1, 2}},
        {"RAW_1280X720_10bits_GRBG_1.raw", false, {}},
        {"RAW_1281x720_10bits_GRBG_1.raw", false, {}},
        {"RAW_1280x721_10bits_GRBG_1.raw", false, {}},
        {"RAW_7682x720_10bits_GRBG_1.raw", false, {}},
        {"RAW_x720_10bits_GRBG_1.raw", false, {}},
        {"RAW_1280x_10bits_GRBG_1.raw", false, {}},
        {"RAW_1280x720_14bits_GRBG_1.raw", false, {}},
        {"RAW_1280x720_10bits_grbg_1.raw", false, {}},
        {"RAW_1920x1080_12bits_RGGB.raw", false, {}},
        {"RAW_1280x720_10bits", false, {}},
        // A folder with "_" belongs to the path, not to the name.
        {"/my_RAW_1280x720_10bits_GRBG/frame.raw", false, {}},
        {"/a_b/RAW_1280x720_10bits_GRBG_1.raw", true, {1280, 720, 0, 1}},
    };
    for (const Case &c : cases) {
        // No accepted case holds -5, so a field the parser leaves unwritten can't pass as a match.
        RawFrameFormat format{-5, -5, -5, -5};
        EXPECT_EQ(TbxAVSRAWAgent::FormatFromFileName(QString::fromUtf8(c.path), format), c.carries) << c.path;
        // What a refused name leaves in the format is not part of the check.
        if (c.carries) {
            EXPECT_EQ(format, c.format) << c.path;
        }
    }
}

TEST(StitchRawAgent, ANameWithoutAFormatStartsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frame.raw"));
    // The file exists and holds a full 4 x 4 frame, so the name is the only thing that can stop
    // the load.
    ASSERT_TRUE(WriteRawFile(path, FlatFrame(4, 4, 1)));
    EXPECT_FALSE(TbxAVSRAWAgent::GetInstance()->LoadRawFile(true, path));
}

// The folder is new for each test but the agent is one shared instance, so a side may still hold
// the frame of an earlier test. Each test therefore loads what it needs before it reads a side.
class StitchRawLoad : public ::testing::Test
{
protected:
    QString Path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
    TbxAVSRAWAgent *agent = TbxAVSRAWAgent::GetInstance();
};

// Sides whose product wraps in 32 bits (65536 x 32768 pixels: 2^32 sample bytes, read as 0) are
// refused before any buffer is made for them, where the buffers came out smaller than the frame.
TEST_F(StitchRawLoad, SidesWhoseProductWrapsAreRefused)
{
    const QString path = Path("frame.raw");
    // 4 x 4 samples of two bytes are 32 bytes, exactly the frame that the last load of this test
    // asks for.
    ASSERT_TRUE(WriteRawFile(path, FlatFrame(4, 4, 1)));
    EXPECT_FALSE(LoadSide(true, path, RawFrameFormat{65536, 32768, 0, 0}));
    EXPECT_EQ(agent->GetLastError(), QStringLiteral("The RAW frame of 65536 x 32768 pixels is too large to be read."));
    EXPECT_TRUE(LoadSide(true, path, RawFrameFormat{4, 4, 0, 0})) << "the nearest frame the file holds";
}

TEST_F(StitchRawLoad, ReadsAWholeFrameAndOnlyTheFirstOfALongerFile)
{
    const QString exact = Path("RAW_8x6_10bits_RGGB_1.raw");
    // Every sample has its own value, so a read at a wrong position can't go unnoticed. The
    // largest, 47 * 20 = 940, still fits 10 bits.
    std::vector<uint16_t> samples(48);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint16_t(i * 20);
    ASSERT_TRUE(WriteRawFile(exact, samples));
    ASSERT_TRUE(LoadSide(true, exact));
    EXPECT_TRUE(agent->IsLeftLoaded());
    EXPECT_EQ(agent->GetLeftPath(), exact);
    EXPECT_EQ(*agent->GetLeftFormat(), (RawFrameFormat{8, 6, 0, 0}));
    uint32_t value = 0;
    int32_t channel = -1;
    ASSERT_TRUE(agent->GetPixel(true, QPoint(3, 5), value, channel, *agent->GetLeftFormat()));
    // Samples lie row by row: (3, 5) in a frame 8 wide is sample 5 * 8 + 3 = 43, which holds 860.
    EXPECT_EQ(value, 43u * 20u);
    EXPECT_EQ(channel, 3); // odd row, odd column of RGGB: B

    const QString longer = Path("RAW_8x6_10bits_GRBG_2.raw");
    // The second frame is 1000 throughout, a value the first frame doesn't contain, so a read from
    // the wrong frame would show.
    std::vector<uint16_t> twoFrames = samples;
    twoFrames.insert(twoFrames.end(), 48, 1000);
    ASSERT_TRUE(WriteRawFile(longer, twoFrames));
    ASSERT_TRUE(LoadSide(false, longer));
    // The last pixel of the frame, sample 47, lies right before the start of the second frame.
    ASSERT_TRUE(agent->GetPixel(false, QPoint(7, 5), value, channel, *agent->GetRightFormat()));
    EXPECT_EQ(value, 47u * 20u);
    EXPECT_EQ(channel, 2); // odd row, odd column of GRBG: Gb
    EXPECT_TRUE(agent->GetSizeRemark().isEmpty()) << "two whole frames";

    // A frame and a half: the first frame is read, and the remainder named with both sizes.
    const QString odd = Path("RAW_8x6_10bits_RGGB_3.raw");
    // 48 + 24 samples are 144 bytes; one frame takes 96, which leaves the 48 bytes the remark
    // names.
    std::vector<uint16_t> oneAndAHalf = samples;
    oneAndAHalf.insert(oneAndAHalf.end(), 24, 1000);
    ASSERT_TRUE(WriteRawFile(odd, oneAndAHalf));
    ASSERT_TRUE(LoadSide(true, odd));
    EXPECT_EQ(agent->GetSizeRemark(),
              QStringLiteral("%1 holds 144 bytes, which is not a whole number of frames of 8 x 6, 2-byte samples (96 "
                             "bytes each): 1 whole frame is read and the last 48 bytes are left out.")
                  .arg(QDir::toNativeSeparators(odd)));
}

TEST_F(StitchRawLoad, EachFailureHasItsMessageAndKeepsTheEarlierFrame)
{
    const QString good = Path("RAW_8x6_12bits_RGGB_1.raw");
    ASSERT_TRUE(WriteRawFile(good, FlatFrame(8, 6, 700)));
    ASSERT_TRUE(LoadSide(true, good));
    // The pointer is kept to show later that the very same image is still in place, not an equal
    // one made again.
    const std::shared_ptr<const QImage> image = agent->GetLeftImage();
    ASSERT_NE(image, nullptr);

    const QString shortFile = Path("RAW_8x6_12bits_RGGB_2.raw");
    // 95 bytes, one less than the 96 of a frame with 8 x 6 samples of two bytes.
    QByteArray bytes(8 * 6 * 2 - 1, '\0');
    ASSERT_TRUE(WriteBytes(shortFile, bytes));
    const QString missing = Path("RAW_8x6_12bits_RGGB_3.raw");
    struct Case {
        QString path;
        RawFrameFormat format;
        QString message;
    };
    // The first two cases fail because of the file. The last two use the good file with a format
    // that gives no frame, once with width 0 and once with depth index 3, where the known indexes
    // end at 2.
    const Case cases[] = {
        {missing, {8, 6, 1, 0}, QStringLiteral("Failed to load the RAW image file \"%1\".").arg(missing)},
        {shortFile, {8, 6, 1, 0},
         QStringLiteral("The size of the intput file \"%1\" is too small for even a single frame.").arg(shortFile)},
        {good, {0, 6, 1, 0}, QStringLiteral("Failed to allocate memory for reading file.")},
        {good, {8, 6, 3, 0}, QStringLiteral("Failed to allocate memory for reading file.")},
    };
    for (const Case &c : cases) {
        // Each failed load is aimed at the side that already holds a frame, so path, format, image
        // and samples must all survive it.
        EXPECT_FALSE(LoadSide(true, c.path, c.format)) << c.path.toStdString();
        EXPECT_EQ(agent->GetLastError(), c.message);
        EXPECT_TRUE(agent->IsLeftLoaded());
        EXPECT_EQ(agent->GetLeftPath(), good);
        EXPECT_EQ(*agent->GetLeftFormat(), (RawFrameFormat{8, 6, 1, 0}));
        EXPECT_EQ(agent->GetLeftImage(), image);
        uint32_t value = 0;
        int32_t channel = -1;
        EXPECT_TRUE(agent->GetPixel(true, QPoint(1, 1), value, channel, *agent->GetLeftFormat()));
        EXPECT_EQ(value, 700u);
    }
}

TEST_F(StitchRawLoad, PixelsOutsideTheFormatAreRefusedAndLeaveTheOutputs)
{
    const QString path = Path("RAW_8x6_10bits_BGGR_1.raw");
    ASSERT_TRUE(WriteRawFile(path, FlatFrame(8, 6, 5)));
    ASSERT_TRUE(LoadSide(true, path));
    const RawFrameFormat format = *agent->GetLeftFormat();
    // One step beyond each of the four edges; the last valid pixel of this frame is (7, 5).
    for (const QPoint p : {QPoint(8, 0), QPoint(0, 6), QPoint(-1, 0), QPoint(0, -1)}) {
        // The frame holds 5 everywhere, so 99 and -1 remain only if the refused read writes
        // nothing.
        uint32_t value = 99;
        int32_t channel = -1;
        EXPECT_FALSE(agent->GetPixel(true, p, value, channel, format));
        EXPECT_EQ(value, 99u);
        EXPECT_EQ(channel, -1);
    }
    uint32_t value = 99;
    int32_t channel = -1;
    // A format larger than the side's frame reads nothing past its samples.
    EXPECT_FALSE(agent->GetPixel(true, QPoint(7, 7), value, channel, RawFrameFormat{8, 8, 0, 3}));
    // Negative depth and Bayer indexes are refused too, even for a pixel that lies inside the
    // frame.
    EXPECT_FALSE(agent->GetPixel(true, QPoint(0, 0), value, channel, RawFrameFormat{8, 6, -1, 3}));
    EXPECT_FALSE(agent->GetPixel(true, QPoint(0, 0), value, channel, RawFrameFormat{8, 6, 0, -1}));
    EXPECT_EQ(channel, -1);
}

TEST_F(StitchRawLoad, ASecondLoadStartedAtOnceReadsItsOwnFileAndFormat)
{
    // These names carry no format, so each load depends entirely on the format passed to it.
    const QString first = Path("first.raw"), second = Path("second.raw");
    ASSERT_TRUE(WriteRawFile(first, FlatFrame(8, 6, 100)));
    ASSERT_TRUE(WriteRawFile(second, FlatFrame(4, 4, 200)));
    QObject receiver;
    int ends = 0;
    // The queued connection runs the counter on the receiver's thread, once events are processed.
    // So ends needs no lock, and neither end is counted before both loads have been started.
    QObject::connect(agent, &TbxAVSRAWAgent::RawLoadEnd, &receiver, [&ends](bool, bool) { ++ends; }, Qt::QueuedConnection);
    agent->StartLoad(true, first, RawFrameFormat{8, 6, 0, 0});
    // Started without waiting for the first. The two differ in side, file, size, depth and
    // pattern, so anything mixed up between them would show in the checks below.
    agent->StartLoad(false, second, RawFrameFormat{4, 4, 1, 1});
    ASSERT_TRUE(WaitUntil([&ends] { return ends == 2; }, 60000));
    EXPECT_EQ(agent->GetLeftPath(), first);
    EXPECT_EQ(*agent->GetLeftFormat(), (RawFrameFormat{8, 6, 0, 0}));
    EXPECT_EQ(agent->GetRightPath(), second);
    EXPECT_EQ(*agent->GetRightFormat(), (RawFrameFormat{4, 4, 1, 1}));
    uint32_t value = 0;
    int32_t channel = -1;
    ASSERT_TRUE(agent->GetPixel(true, QPoint(0, 0), value, channel, *agent->GetLeftFormat()));
    EXPECT_EQ(value, 100u);
}

// Renders the whole frame and returns one pixel. The preview is packed as blue, green, red with no
// padding between rows, hence the index (y * width + x) * 3 and the reversed order in qRgb. The
// position must lie inside the frame.
QRgb PreviewOf(const std::vector<uint16_t> &samples, const RawFrameFormat &format, int x, int y)
{
    std::vector<uint8_t> bgr(samples.size() * 3);
    TbxAVSRAWAgent::RenderPreview(samples.data(), format, bgr.data());
    const uint8_t *pixel = &bgr[(size_t(y) * size_t(format.width) + size_t(x)) * 3];
    return qRgb(pixel[2], pixel[1], pixel[0]);
}

TEST(StitchRawPreview, FullScaleIsWhiteAndReadAtAHigherDepthIsDark)
{
    const std::vector<uint16_t> samples = FlatFrame(6, 4, 1023);
    EXPECT_EQ(PreviewOf(samples, {6, 4, 0, 0}, 2, 2), qRgb(255, 255, 255));
    // The same samples read as 12 bits: 1023 * 255 / 4095 = 63.7, cut to 63.
    EXPECT_EQ(PreviewOf(samples, {6, 4, 1, 0}, 2, 2), qRgb(63, 63, 63));
    EXPECT_EQ(PreviewOf(FlatFrame(6, 4, 65535), {6, 4, 2, 0}, 0, 0), qRgb(255, 255, 255));
}

TEST(StitchRawPreview, SamplesAboveTheDepthAreClampedNotWrapped)
{
    // 2000 at 10 bits would be 498 on the 8-bit scale, 242 after wrapping.
    EXPECT_EQ(PreviewOf(FlatFrame(4, 4, 2000), {4, 4, 0, 0}, 1, 1), qRgb(255, 255, 255));
}

TEST(StitchRawPreview, CornersEdgesAndInnerPixelsAverageTheirNeighbours)
{
    // RGGB 4 x 4 at 16 bits: R = 255 * 100, Gr = 255 * 40, Gb = 255 * 60, B = 255 * 200 (scale 257).
    const RawFrameFormat format{4, 4, 2, 0};
    std::vector<uint16_t> samples(16);
    // 65535 / 255 = 257, so at 16 bits a sample of v * 257 previews as exactly v, and the expected
    // colours can be read off directly.
    const uint16_t values[4] = {uint16_t(100 * 257), uint16_t(40 * 257), uint16_t(60 * 257), uint16_t(200 * 257)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            samples[size_t(y * 4 + x)] = values[(y % 2) * 2 + (x % 2)];
    // Corner (0, 0): one R, one Gr, one Gb, one B.
    EXPECT_EQ(PreviewOf(samples, format, 0, 0), qRgb(100, 50, 200));
    // Edge (1, 0), 3 x 2: two R, one Gr, two Gb, one B.
    EXPECT_EQ(PreviewOf(samples, format, 1, 0), qRgb(100, (40 + 60 + 60) / 3, 200));
    // Inner (1, 1): R x4, Gr x2, Gb x2, B x1; greens 4 samples.
    EXPECT_EQ(PreviewOf(samples, format, 1, 1), qRgb(100, 50, 200));
    // Inner (2, 2): R x1, G x4 (Gr 2, Gb 2), B x4.
    EXPECT_EQ(PreviewOf(samples, format, 2, 2), qRgb(100, 50, 200));

    // A single bright R sample at (2, 2) of an otherwise black frame: counted once in each window.
    std::vector<uint16_t> dot(16, 0);
    // Column 2 and row 2 are both even, which is an R position in RGGB.
    dot[2 * 4 + 2] = 65535;
    EXPECT_EQ(qRed(PreviewOf(dot, format, 3, 3)), 255);       // corner window 2 x 2: the only R
    EXPECT_EQ(qRed(PreviewOf(dot, format, 1, 1)), 255 / 4);   // 3 x 3 window: four R
    EXPECT_EQ(qRed(PreviewOf(dot, format, 1, 3)), 255 / 2);   // edge window 3 x 2: two R
    EXPECT_EQ(qRed(PreviewOf(dot, format, 0, 0)), 0);         // outside
}

// Computes each expected byte from its definition, with no shortcuts, and compares it with the
// rendered preview for every depth, pattern and pixel.
TEST(StitchRawPreview, EveryPixelIsTheAverageOfItsColoursInTheClippedWindow)
{
    // Random samples over the whole 16-bit range (so also above each depth), odd and tiny sizes.
    std::mt19937 random(29);
    // The small sizes have windows in which a colour doesn't occur at all; a 1 x 1 frame has only
    // one of the three.
    for (const QSize size : {QSize(37, 35), QSize(2, 5), QSize(1, 1), QSize(64, 3)}) {
        const int w = size.width(), h = size.height();
        std::vector<uint16_t> samples(size_t(w) * size_t(h));
        for (uint16_t &s : samples)
            s = uint16_t(random());
        for (int32_t depth = 0; depth < RawBayer::kDepthCount; ++depth)
            for (int32_t bayer = 0; bayer < RawBayer::kBayerCount; ++bayer) {
                const RawFrameFormat format{w, h, depth, bayer};
                // The highest sample of the depth, for example 1023 at 10 bits; it previews as
                // 255.
                const uint32_t maximum = (1u << RawBayer::BitDepth(depth)) - 1u;
                std::vector<uint8_t> bgr(samples.size() * 3);
                TbxAVSRAWAgent::RenderPreview(samples.data(), format, bgr.data());
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        uint64_t sums[4] = {}, counts[4] = {};
                        // The window is cut off at the frame's edges, so a corner averages at most
                        // 2 x 2 samples and an inner pixel 3 x 3.
                        for (int v = std::max(y - 1, 0); v <= std::min(y + 1, h - 1); ++v)
                            for (int u = std::max(x - 1, 0); u <= std::min(x + 1, w - 1); ++u) {
                                const int channel = RawBayer::ChannelAt(bayer, u, v);
                                // Numbered as the preview's bytes are: 0 blue, 1 green, 2 red.
                                // Both green channels fall into one sum.
                                const int colour = channel == RawBayer::CHANNEL_R ? 2 : channel == RawBayer::CHANNEL_B ? 0 : 1;
                                sums[colour] += samples[size_t(v) * size_t(w) + size_t(u)];
                                ++counts[colour];
                            }
                        for (int c = 0; c < 3; ++c) {
                            // Everything is multiplied before the single division, so the result
                            // is cut only once. Samples above the depth can push it over 255,
                            // hence the limit, and a colour missing from the window gives 0.
                            const uint64_t expected = counts[c] ? std::min<uint64_t>(sums[c] * 255 / (counts[c] * maximum), 255) : 0;
                            ASSERT_EQ(bgr[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)], expected)
                                << w << "x" << h << " depth " << depth << " bayer " << bayer << " at " << x << "," << y << " byte " << c;
                        }
                    }
            }
    }
}

// The preview pixel by pixel on the calling thread: the clipped window at the border, the
// parity table of groups and double quotients inside, as the agent rendered it before its row
// kernels.
void ReferencePreview(const uint16_t *samples, const RawFrameFormat &format, uint8_t *bgr)
{
    const int width = format.width, height = format.height;
    const uint32_t maximum = (1u << RawBayer::BitDepth(format.depthIndex)) - 1u;
    // Numbered 0 red, 1 green, 2 blue, the reverse of the byte order, so the pixel writes below
    // use 2 - c.
    const auto colourAt = [&format](int x, int y) {
        const int channel = RawBayer::ChannelAt(format.bayerIndex, x, y);
        return channel == RawBayer::CHANNEL_R ? 0 : channel == RawBayer::CHANNEL_B ? 2 : 1;
    };
    const auto value = [maximum](uint32_t sum, uint32_t count) {
        // Dividing by the count and then by the maximum cuts to the same whole number as dividing
        // once by their product. The sum fits 32 bits: a border window has at most six samples,
        // and 6 * 65535 * 255 is about 100 million.
        return count ? uint8_t(std::min<uint32_t>(sum * 255u / count / maximum, 255u)) : uint8_t(0);
    };
    // Border pixels count their samples one by one, because the cut window has a different mix of
    // colours depending on the edge.
    const auto clipped = [&](int x, int y) {
        uint32_t sums[3] = {}, counts[3] = {};
        for (int v = std::max(y - 1, 0); v <= std::min(y + 1, height - 1); ++v)
            for (int u = std::max(x - 1, 0); u <= std::min(x + 1, width - 1); ++u) {
                sums[colourAt(u, v)] += samples[size_t(v) * size_t(width) + size_t(u)];
                ++counts[colourAt(u, v)];
            }
        uint8_t *pixel = bgr + (size_t(y) * size_t(width) + size_t(x)) * 3;
        for (int c = 0; c < 3; ++c)
            pixel[2 - c] = value(sums[c], counts[c]);
    };
    // Inside the frame the colours of a 3 x 3 window depend only on whether x and y are odd or
    // even, so four entries cover every inner pixel. Each holds the colours of the four sample
    // groups and one factor per colour that replaces the division.
    struct Parity {
        int colour[4];
        double reciprocal[3];
    };
    Parity parities[2][2];
    for (int py = 0; py < 2; ++py)
        for (int px = 0; px < 2; ++px) {
            Parity &p = parities[py][px];
            const int colours[4] = {colourAt(px, py), colourAt(px + 1, py), colourAt(px, py + 1),
                                    colourAt(px + 1, py + 1)};
            // The groups are the centre, left and right, above and below, and the four corners: 1
            // + 2 + 2 + 4 = 9 samples. Around an R of RGGB that makes one red, four green and four
            // blue.
            const uint32_t groupSize[4] = {1, 2, 2, 4};
            uint32_t counts[3] = {};
            for (int g = 0; g < 4; ++g) {
                p.colour[g] = colours[g];
                counts[colours[g]] += groupSize[g];
            }
            // Includes the scale of the depth, so a sum needs a single multiplication to become a
            // preview value.
            for (int c = 0; c < 3; ++c)
                p.reciprocal[c] = counts[c] ? 1.0 / (double(counts[c]) * double(maximum)) : 0.0;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The neighbours read below exist only away from the border. A frame less than three
            // pixels wide or high consists of border alone and never gets past this branch.
            if (y == 0 || y == height - 1 || x == 0 || x == width - 1) {
                clipped(x, y);
                continue;
            }
            const uint16_t *up = samples + size_t(y - 1) * size_t(width), *row = up + width, *down = row + width;
            const Parity &p = parities[y & 1][x & 1];
            // The order must match p.colour: centre, horizontal pair, vertical pair, corners.
            const uint32_t groups[4] = {row[x], uint32_t(row[x - 1]) + row[x + 1], uint32_t(up[x]) + down[x],
                                        uint32_t(up[x - 1]) + up[x + 1] + down[x - 1] + down[x + 1]};
            uint32_t sums[3] = {};
            for (int g = 0; g < 4; ++g)
                sums[p.colour[g]] += groups[g];
            uint8_t *pixel = bgr + (size_t(y) * size_t(width) + size_t(x)) * 3;
            // The reciprocal is rounded, so an exact quotient could come out just below its whole
            // number and be cut to one less. The added half prevents that and can't reach the next
            // number, because the sum times 255 is whole. The limit is applied before the cast,
            // which would not hold a larger value.
            for (int c = 0; c < 3; ++c)
                pixel[2 - c] = uint8_t(std::min((double(sums[c]) * 255.0 + 0.5) * p.reciprocal[c], 255.0));
        }
}

TEST(StitchRawPreview, RowKernelsGiveTheReferenceBytesOnOneAndManyThreads)
{
    // A processor without AVX2 doesn't fail the test; the gap is printed and the comparison runs
    // on the code it can execute.
    const std::string missing = tb_simd::Missing({tb_simd::Path::Avx2});
    if (!missing.empty())
        printf("paths not run, the processor lacks them: %s\n", missing.c_str());
    // Widths around the eight-pixel steps and their tails, odd sizes, frames split into bands;
    // samples within the depth and over the whole 16-bit range.
    const QSize sizes[] = {QSize(3, 3),   QSize(9, 4),    QSize(10, 5),   QSize(11, 3),  QSize(17, 6),
                           QSize(18, 7),  QSize(25, 2),   QSize(3, 40),   QSize(1, 9),   QSize(33, 33),
                           QSize(1030, 258), QSize(1031, 257)};
    QThreadPool *pool = QThreadPool::globalInstance();
    // Remembered because the global pool is shared with the rest of the process.
    const int threads = pool->maxThreadCount();
    std::mt19937 random(41);
    for (const QSize size : sizes) {
        const int w = size.width(), h = size.height();
        std::vector<uint16_t> samples(size_t(w) * size_t(h));
        for (int32_t depth = 0; depth < RawBayer::kDepthCount; ++depth)
            for (int32_t bayer = 0; bayer < RawBayer::kBayerCount; ++bayer)
                for (const bool overDepth : {false, true}) {
                    const uint32_t maximum = (1u << RawBayer::BitDepth(depth)) - 1u;
                    for (uint16_t &s : samples)
                        s = uint16_t(overDepth ? random() : random() % (maximum + 1));
                    const RawFrameFormat format{w, h, depth, bayer};
                    // Both outputs start as zeros, so a row that no thread rendered differs from
                    // the reference unless it is black there too.
                    std::vector<uint8_t> expected(samples.size() * 3), one(expected.size()), many(expected.size());
                    ReferencePreview(samples.data(), format, expected.data());
                    pool->setMaxThreadCount(1);
                    TbxAVSRAWAgent::RenderPreview(samples.data(), format, one.data());
                    // At least four threads, even on a machine with fewer cores, so that large
                    // frames can still be split.
                    pool->setMaxThreadCount(std::max(threads, 4));
                    TbxAVSRAWAgent::RenderPreview(samples.data(), format, many.data());
                    // Restored before the comparisons, because a failing ASSERT leaves the
                    // function at once and would pass the changed limit on to later tests.
                    pool->setMaxThreadCount(threads);
                    ASSERT_EQ(one, expected) << w << "x" << h << " depth " << depth << " bayer " << bayer;
                    ASSERT_EQ(many, expected) << w << "x" << h << " depth " << depth << " bayer " << bayer;
                }
    }
}

TEST_F(StitchRawLoad, TheImageKeepsItsRowsAtAWidthThatPadsThem)
{
    // Six pixels of three bytes are 18, and QImage aligns its rows to 4 bytes, so each row takes
    // 20. A preview copied in one block would put the second row two bytes off.
    const QString path = Path("RAW_6x2_16bits_RGGB_1.raw");
    std::vector<uint16_t> samples(12, 0);
    for (int x = 0; x < 6; x += 2)
        samples[size_t(x)] = 65535; // R samples of row 0: red along the top
    ASSERT_TRUE(WriteRawFile(path, samples));
    ASSERT_TRUE(LoadSide(false, path));
    const std::shared_ptr<const QImage> image = agent->GetRightImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format(), QImage::Format_RGB888);
    ASSERT_EQ(image->size(), QSize(6, 2));
    // 6 x 2 pixels of three bytes, packed without the padding that the image has.
    std::vector<uint8_t> bgr(36);
    TbxAVSRAWAgent::RenderPreview(samples.data(), *agent->GetRightFormat(), bgr.data());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) {
            const uint8_t *p = &bgr[size_t(y * 6 + x) * 3];
            EXPECT_EQ(image->pixel(x, y), qRgb(p[2], p[1], p[0])) << x << "," << y;
        }
}

struct DialogCase {
    // Chooses which fields count: width and height when true, the preset row when false.
    bool manual;
    int preset;
    const char *width, *height;
    // Rows in the combo boxes, not bit depths or pattern names.
    int depthRow, bayerRow;
    bool accepted;
    // The exact text of the one expected box, or null when no box may appear.
    const char *message;
};

TEST(StitchRawConfigDialog, ChecksTheSizeBeforeAccepting)
{
    const DialogCase cases[] = {
        {false, 4, "", "", 1, 2, true, nullptr},
        {true, 0, "1920", "1080", 2, 3, true, nullptr},
        {true, 0, "100", "720", 0, 0, false, "Error: The width must be between [120, 8192], and must be a power of 2."},
        {true, 0, "8194", "720", 0, 0, false, "Error: The width must be between [120, 8192], and must be a power of 2."},
        {true, 0, "121", "120", 0, 0, false, "Error: The width must be between [120, 8192], and must be a power of 2."},
        {true, 0, "120", "121", 0, 0, false, "Error: The height must be between [120, 8192], and must be a power of 2."},
    };
    // A width that is no number is refused with the reader's text, which names the field.
    int32_t unread = 0;
    QString notANumber;
    // The expected text comes from the reader itself, so its wording isn't repeated here. The
    // range spans all of int32_t, which leaves "abc" not being a number as the only reason to
    // refuse.
    EXPECT_FALSE(TbxFiniteNumber::ReadIntIn(QStringLiteral("abc"), std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max(),
                                            TbxFiniteNumber::Field(QStringLiteral("Width")), unread, notANumber));
    // The added case keeps only a pointer into these bytes, so they must stay alive until the loop
    // is done.
    const QByteArray notANumberBox = "Error: " + notANumber.toUtf8();
    std::vector<DialogCase> all(std::begin(cases), std::end(cases));
    all.push_back({true, 0, "abc", "720", 0, 0, false, notANumberBox.constData()});
    for (const DialogCase &c : all) {
        // New answers and a new dialog for each case, so the boxes counted below belong to that
        // case alone.
        StitchAnswers answers;
        RawConfigDlg dialog;
        auto *manual = dialog.findChild<QRadioButton *>(QStringLiteral("rbManual"));
        auto *width = dialog.findChild<QLineEdit *>(QStringLiteral("edWidth"));
        // The dialog opens in preset mode, where the size fields are locked.
        EXPECT_FALSE(width->isEnabled());
        if (c.manual) {
            manual->click();
            EXPECT_TRUE(width->isEnabled());
            EXPECT_FALSE(dialog.findChild<QComboBox *>(QStringLiteral("cbPresets"))->isEnabled());
            width->setText(QLatin1String(c.width));
            dialog.findChild<QLineEdit *>(QStringLiteral("edHeight"))->setText(QLatin1String(c.height));
        } else {
            dialog.findChild<QComboBox *>(QStringLiteral("cbPresets"))->setCurrentIndex(c.preset);
        }
        dialog.findChild<QComboBox *>(QStringLiteral("cbDepth"))->setCurrentIndex(c.depthRow);
        dialog.findChild<QComboBox *>(QStringLiteral("cbBayer"))->setCurrentIndex(c.bayerRow);
        dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        // The dialog is never executed, only clicked. A refused size leaves result() at its
        // initial 0, which equals Rejected.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.width;
        EXPECT_EQ(answers.Boxes(), c.message ? QStringList{QLatin1String(c.message)} : QStringList()) << c.width;
        // Zeros are neither a valid answer nor the -1 of an unaccepted dialog, so a value
        // GetConfig leaves unwritten is noticed, except for a Bayer pattern of 0.
        int32_t w = 0, h = 0, depth = 0, bayer = 0;
        dialog.GetConfig(w, h, depth, bayer);
        if (c.accepted) {
            // GetConfig returns the depth as a number of bits but the Bayer pattern as its row, so
            // only the depth is translated.
            const int32_t bits[] = {10, 12, 16};
            EXPECT_EQ(depth, bits[c.depthRow]);
            EXPECT_EQ(bayer, c.bayerRow);
            if (c.manual) {
                EXPECT_EQ(w, QByteArray(c.width).toInt());
                EXPECT_EQ(h, QByteArray(c.height).toInt());
            } else {
                // The size behind row 4 of the presets, which the preset case selects.
                EXPECT_EQ(w, 2592);
                EXPECT_EQ(h, 1944);
            }
        } else {
            // After a refusal nothing of the input is handed out, not even the depth and the
            // pattern, which were valid.
            EXPECT_EQ(w, -1);
            EXPECT_EQ(h, -1);
            EXPECT_EQ(depth, -1);
            EXPECT_EQ(bayer, -1);
        }
    }
}

TEST(StitchRawConfigDialog, CancelLeavesEveryValueUnset)
{
    RawConfigDlg dialog;
    // Cancel is clicked with the fields untouched, so the -1 values below come from the missing
    // acceptance and not from a bad size.
    dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    int32_t w = 0, h = 0, depth = 0, bayer = 0;
    dialog.GetConfig(w, h, depth, bayer);
    // Compared as one list, so a failure prints all four values together.
    EXPECT_EQ(std::vector<int32_t>({w, h, depth, bayer}), std::vector<int32_t>({-1, -1, -1, -1}));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("cbPresets"))->count(), 6);
}

} // namespace
