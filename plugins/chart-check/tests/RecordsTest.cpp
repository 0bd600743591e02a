// The measurements of the colour checker on pictures made here: the area histograms against the
// numpy script on the same pixels, the noise figures, and the patch sampler on noisy grey patches.
#include "ChartFixture.h"

#include "records/ChartImageRecord.h"
#include "records/ColorHistogramData.h"
#include "records/NoiseFigures.h"
#include "sampling/ChartSampler.h"
#include "window/BoardFrame.h"

#include "TestWait.h"
#include "WorkFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// The fixed seed makes the picture repeatable within one standard library. The tests compare two
// calculations on the same pixels, so they don't depend on the exact noise values.
QImage NoisyPicture(int width, int height, unsigned seed)
{
    QImage image(width, height, QImage::Format_RGB888);
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 9.0);
    for (int y = 0; y < height; ++y) {
        // The row pointer is fetched anew for each line because QImage pads lines to 4 bytes: 331
        // pixels take 993 bytes but the next line starts after 996.
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // The three channels get different ranges, red 40 to 219, green 120 to 138 and blue
            // 111 to 200 before the noise, so swapped channels would give different histograms.
            const double base[3] = {40.0 + x % 180, 120.0 + (y % 7) * 3, 200.0 - (x + y) % 90};
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = static_cast<uchar>(std::clamp(static_cast<int>(base[c] + noise(random)), 0, 255));
        }
    }
    return image;
}

// Runs the script on the same pixels and returns its JSON object. A file that can't be opened, a
// timeout or a non-zero exit code gives an empty object, which the caller has to check. The image
// must be RGB888, since its bytes are written out as they are.
QJsonObject NumpyHistograms(const QImage &image, const QRect &area)
{
    WorkFolder folder;
    const QString path = folder.FilePath(QStringLiteral("pixels.rgb"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // Writing 3 * width bytes per line leaves out the padding at the end of QImage's lines, so the
    // file holds nothing but pixels.
    for (int y = 0; y < image.height(); ++y)
        file.write(reinterpret_cast<const char *>(image.constScanLine(y)), 3 * image.width());
    // Closing flushes the buffered bytes before the script opens the file.
    file.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(AREA_HISTOGRAMS_SCRIPT), path, QString::number(image.width()),
                  QString::number(image.height()), QString::number(area.left()), QString::number(area.top()),
                  QString::number(area.right()), QString::number(area.bottom())});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The ASSERT macros return from this function alone, so after a mismatch in one block the caller
// still goes on to compare the next.
void ExpectBlock(const ChannelHistogram &ours, const QJsonObject &numpy, const char *name)
{
    SCOPED_TRACE(name);
    const QJsonArray counts = numpy.value(QStringLiteral("counts")).toArray();
    // A missing key gives an empty array, so the size has to be checked before the levels are
    // indexed.
    ASSERT_EQ(counts.size(), 256);
    for (int level = 0; level < 256; ++level)
        ASSERT_EQ(ours.counts[level], static_cast<quint32>(counts[level].toInt())) << "level " << level;
    EXPECT_EQ(ours.peakCount, static_cast<quint32>(numpy.value(QStringLiteral("peakCount")).toInt()));
    EXPECT_EQ(ours.peakLevel, static_cast<quint32>(numpy.value(QStringLiteral("peakLevel")).toInt()));
    EXPECT_EQ(ours.medianLevel, numpy.value(QStringLiteral("median")).toInt());
    EXPECT_NEAR(ours.mean, numpy.value(QStringLiteral("mean")).toDouble(), 1e-3);
}

} // namespace

TEST(AreaHistograms, EqualTheNumpyScriptOnBoardFramesAndThirtyTwoBitFiles)
{
    const QImage frame = NoisyPicture(331, 217, 7);
    // QRect built from two points returns the second one from right() and bottom(). Read as
    // exclusive edges they give columns 13 to 300 and rows 9 to 189, 288 x 181 = 52128 pixels;
    // QRect::width() would say 289.
    const QRect area(QPoint(13, 9), QPoint(301, 190)); // right and bottom exclusive
    const QJsonObject numpy = NumpyHistograms(frame, area);
    ASSERT_FALSE(numpy.isEmpty());
    // A board frame arrives as RGB888; a file may load as a 32-bit image: both read the same.
    for (const QImage &image : {frame, frame.convertToFormat(QImage::Format_ARGB32)}) {
        const ColorHistogramData data = ColorHistogramData::Compute(image, area);
        EXPECT_EQ(data.pixelCount, static_cast<quint32>(numpy.value(QStringLiteral("pixelCount")).toInt()));
        ExpectBlock(data.block[ColorHistogramData::All], numpy.value(QStringLiteral("all")).toObject(), "all");
        ExpectBlock(data.block[ColorHistogramData::Red], numpy.value(QStringLiteral("red")).toObject(), "red");
        ExpectBlock(data.block[ColorHistogramData::Green], numpy.value(QStringLiteral("green")).toObject(), "green");
        ExpectBlock(data.block[ColorHistogramData::Blue], numpy.value(QStringLiteral("blue")).toObject(), "blue");
    }
}

TEST(AreaHistograms, OnePixelGivesTheLowestLevelAsPeakAndZeroChannelMedians)
{
    QImage image(4, 4, QImage::Format_RGB888);
    image.fill(QColor(200, 200, 200));
    image.setPixelColor(1, 2, QColor(10, 20, 30));
    // The area holds the pixel (1, 2) alone. Any neighbour read by mistake would bring in level
    // 200 and raise the pixel count.
    const ColorHistogramData data = ColorHistogramData::Compute(image, QRect(QPoint(1, 2), QPoint(2, 3)));
    EXPECT_EQ(data.pixelCount, 1u);
    const ChannelHistogram &all = data.block[ColorHistogramData::All];
    // The All block counts the samples of the three channels together: 10, 20 and 30 occur once
    // each, the tie goes to the lowest level, and the mean is 60 / 3 = 20.
    EXPECT_EQ(all.peakLevel, 10u);
    EXPECT_EQ(all.peakCount, 1u);
    EXPECT_EQ(all.medianLevel, 10);
    EXPECT_FLOAT_EQ(all.mean, 20.0f);
    const quint32 peaks[3] = {10, 20, 30};
    for (int c = 0; c < 3; ++c) {
        const ChannelHistogram &h = data.block[ColorHistogramData::Red + c];
        EXPECT_EQ(h.peakLevel, peaks[c]);
        // The medians fit a half taken in whole numbers: one sample gives 1 / 2 = 0, which is
        // reached at level 0 already, while the three samples of the All block give 3 / 2 = 1,
        // reached at level 10.
        EXPECT_EQ(h.medianLevel, 0);
        EXPECT_FLOAT_EQ(h.mean, static_cast<float>(peaks[c]));
    }
}

TEST(AreaHistograms, AnAreaOutsideThePictureReadsOnlyItsOwnPixels)
{
    QImage image(8, 6, QImage::Format_RGB888);
    image.fill(QColor(50, 60, 70));
    const ColorHistogramData data = ColorHistogramData::Compute(image, QRect(QPoint(-20, 4), QPoint(400, 300)));
    EXPECT_EQ(data.pixelCount, 16u); // columns 0..7, rows 4..5
    EXPECT_EQ(data.block[ColorHistogramData::Red].counts[50], 16u);
    // Levels 50, 60 and 70 each come from one channel, so in the All block level 70 holds the 16
    // blue samples and not 48.
    EXPECT_EQ(data.block[ColorHistogramData::All].counts[70], 16u);
}

TEST(NoiseFigures, UniformRectangleAndTwoLevels)
{
    QImage grey(20, 10, QImage::Format_RGB888);
    grey.fill(QColor(90, 90, 90));
    // A flat area has a sigma of 0, whose logarithm is not finite; the figure is then defined as
    // 0.
    EXPECT_EQ(NoiseFigures::Compute(grey, QRect(QPoint(2, 2), QPoint(12, 8))).Text(),
              QStringLiteral("R: 0.000    G: 0.000    B: 0.000    Y: 0.000"));

    QImage two(20, 10, QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            two.setPixel(x, y, qRgb((x % 2) ? 102 : 100, 50, 50));
    const NoiseFigures figures = NoiseFigures::Compute(two, QRect(QPoint(0, 0), QPoint(20, 10)));
    EXPECT_EQ(QString::number(figures.db[0], 'f', 3), QStringLiteral("48.131"));
    EXPECT_EQ(figures.db[1], 0.0f);
    EXPECT_EQ(figures.db[2], 0.0f);
}

namespace {

// A chart record whose patches 19 and 21 carry Gaussian noise of a known sigma around their own
// levels; the other patches are flat.
struct NoisyChart {
    QImage image;
    ChartImageRecord record;
};

// Builds 6 x 4 cells of 60 pixels, with patch i in column i % 6 and row i / 6, counted from 0.
// Index 23 is the dark patch at level 10, 21 and 19 take the two given levels, and the others are
// 230.
NoisyChart MakeNoisyChart(double sigma, int greyLevel, int lightLevel)
{
    NoisyChart chart;
    const int cell = 60;
    chart.image = QImage(6 * cell, 4 * cell, QImage::Format_RGB888);
    chart.image.fill(QColor(230, 230, 230));
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, sigma);
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i) {
        const int x0 = (i % 6) * cell;
        const int y0 = (i / 6) * cell;
        // The rectangle is 5 pixels inside the cell and its right and bottom edges are exclusive,
        // which leaves 50 x 50 = 2500 pixels.
        chart.record.patches[i] = QRect(QPoint(x0 + 5, y0 + 5), QPoint(x0 + cell - 5, y0 + cell - 5));
        const int level = i == 23 ? 10 : i == 21 ? greyLevel : i == 19 ? lightLevel : 230;
        const bool noisy = i == 19 || i == 21;
        for (int y = y0; y < y0 + cell; ++y) {
            uchar *row = chart.image.scanLine(y);
            for (int x = x0; x < x0 + cell; ++x)
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = static_cast<uchar>(
                        std::clamp(static_cast<int>(std::lround(level + (noisy ? noise(random) : 0.0))), 0, 255));
        }
    }
    chart.record.SetImage(chart.image);
    return chart;
}

} // namespace

TEST(ChartSampler, GreyPatchNoiseAboutItsOwnLevelGivesTheSigmaAndSnr)
{
    const double sigma = 4.0;
    NoisyChart chart = MakeNoisyChart(sigma, 120, 180);
    ChartSampler sampler;
    // The spy has to be connected before the run starts, or the signal could be missed.
    QSignalSpy over(&sampler, SIGNAL(ColorSampleOver()));
    sampler.SetData(&chart.record);
    ASSERT_TRUE(sampler.start());
    EXPECT_FALSE(sampler.start()); // one run at a time
    ASSERT_TRUE(WaitUntil([&] { return over.count() == 1; }));

    const ColorBase::CcSnrS &snr = chart.record.snr;
    EXPECT_EQ(snr.level[0], 230); // patch 19 (index 18)
    EXPECT_EQ(snr.black[0], 10);
    EXPECT_NEAR(snr.noiseLevel[0], 180, 1); // grey levels from index 19, at another level than index 21
    for (int c = 0; c < 3; ++c) {
        // Deviations taken from the level of the other noisy patch, 60 away, would give about 60.1
        // instead of 4. The tolerance of 3 % leaves room for chance: for 2500 samples the standard
        // error of sigma is about 1.4 %.
        EXPECT_NEAR(snr.sigma[c], sigma, sigma * 0.03) << c;
        // The signal is the distance from the lightest level to the black patch, 230 - 10 = 220,
        // so the expected value is 20 * log10(220 / 4) = 34.8. A sigma off by 3 % moves it by
        // about 0.26, within the 0.3 allowed.
        const double truth = -20.0 * std::log10(sigma / (230 - 10));
        EXPECT_NEAR(snr.snr[c], truth, 0.3) << c;
    }
    EXPECT_NEAR(chart.record.inst.patch[21].r, 120.0 / 255.0, 1.0 / 255.0);
}

TEST(ChartSampler, HandsTheResultOverOnlyWithTheSignal)
{
    NoisyChart chart = MakeNoisyChart(2.0, 120, 180);
    // A copy of the record before the run, to show below that a finished run has not yet written
    // its result.
    const ChartImageRecord before = chart.record;
    ChartSampler sampler;
    QSignalSpy over(&sampler, SIGNAL(ColorSampleOver()));
    sampler.SetData(&chart.record);
    ASSERT_TRUE(sampler.start());
    // The record stays as it was until the signal is delivered on this thread.
    ASSERT_TRUE(sampler.Wait(10000));
    EXPECT_EQ(chart.record.inst.patch[0].r, before.inst.patch[0].r);
    // The picture may go meanwhile: the run holds its own copy.
    chart.record.SetImage(QImage());
    chart.image = QImage();
    ASSERT_TRUE(WaitUntil([&] { return over.count() == 1; }));
    // Patch 0 is flat, so its mean is exactly 230 / 255 and the tolerance has to cover float
    // rounding alone.
    EXPECT_NEAR(chart.record.inst.patch[0].r, 230.0 / 255.0, 1e-4);
}

namespace {

// The figures of an area computed the plain way: per-pixel means and deviations in double.
NoiseFigures PlainNoise(const QImage &image, const QRect &area)
{
    // Turns the exclusive right and bottom edges into QRect's inclusive ones, then cuts the area
    // to the picture. Something has to remain, because n is a divisor below.
    const QRect inside = QRect(QPoint(area.left(), area.top()), QPoint(area.right() - 1, area.bottom() - 1))
                             .intersected(image.rect());
    const double n = double(inside.width()) * inside.height();
    qint64 sums[4] = {0, 0, 0, 0};
    const auto values = [&](int x, int y, qint64 v[4]) {
        const QRgb p = image.pixel(x, y);
        v[0] = qRed(p);
        v[1] = qGreen(p);
        v[2] = qBlue(p);
        // The luma is cut to a whole number for each pixel before it is summed: 100, 50, 50 gives
        // 64.95 and counts as 64. Rounding, or keeping the fraction, would change the fourth
        // figure.
        v[3] = static_cast<qint64>(0.299f * qRed(p) + 0.587f * qGreen(p) + 0.114f * qBlue(p));
    };
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            qint64 v[4];
            values(x, y, v);
            for (int c = 0; c < 4; ++c)
                sums[c] += v[c];
        }
    double squares[4] = {0, 0, 0, 0};
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            qint64 v[4];
            values(x, y, v);
            for (int c = 0; c < 4; ++c) {
                // Both operands of the division are integers, so the mean is cut to a whole level
                // first: a sum of 305 over 3 pixels gives 101. A fractional mean would break the
                // exact comparison with NoiseFigures::Compute.
                const double d = double(v[c] - sums[c] / qint64(n));
                squares[c] += d * d;
            }
        }
    NoiseFigures figures;
    for (int c = 0; c < 4; ++c) {
        const double sigma = std::sqrt(squares[c] / n);
        figures.db[c] = sigma == 0.0 ? 0.0f : static_cast<float>(-20.0 * std::log10(sigma / 255.0));
    }
    return figures;
}

} // namespace

// Areas large enough to be split over the pool and rows long enough for the sixteen-pixel steps,
// with odd widths and offsets, in the packed format and in a 32-bit one: the same figures and
// counts as the plain per-pixel sums.
TEST(NoiseFigures, LargeAreasMatchThePlainSums)
{
    const QImage packed = NoisyPicture(1283, 701, 21);
    const QImage wide = packed.convertToFormat(QImage::Format_RGB32);
    // The areas are the whole picture, one with odd offsets and an odd width of 1197, and a narrow
    // one of columns 17 to 32, exactly sixteen pixels wide.
    const QRect areas[] = {QRect(QPoint(0, 0), QPoint(1283, 701)), QRect(QPoint(5, 3), QPoint(1202, 690)),
                           QRect(QPoint(17, 40), QPoint(33, 600))};
    for (const QImage *image : {&packed, &wide})
        for (const QRect &area : areas) {
            const NoiseFigures ours = NoiseFigures::Compute(*image, area);
            const NoiseFigures plain = PlainNoise(*image, area);
            // There is no tolerance here, so the figures may not depend on how the area is divided
            // or in which order partial sums are added.
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(ours.db[c], plain.db[c]) << "channel " << c;

            const ColorHistogramData data = ColorHistogramData::Compute(*image, area);
            quint32 red[256] = {};
            // No cut to the picture is needed, since the three areas lie inside it.
            const QRect inside = QRect(QPoint(area.left(), area.top()), QPoint(area.right() - 1, area.bottom() - 1));
            double sum = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    ++red[qRed(image->pixel(x, y))];
                    sum += qRed(image->pixel(x, y));
                }
            EXPECT_TRUE(std::equal(red, red + 256, data.block[ColorHistogramData::Red].counts));
            // The sum is a whole number that a double holds exactly. The comparison is exact too,
            // so the order of the divisions and the final cast to float matter.
            EXPECT_EQ(data.block[ColorHistogramData::Red].mean, static_cast<float>(sum / inside.width() / inside.height()));
        }
}

namespace {

// A board package of random 4:2:0 lines with the given line lengths.
BoardFrame RandomFrame(quint32 width, quint32 height, quint32 lumaRow, quint32 chromaRow, unsigned seed)
{
    BoardFrame frame;
    TbxYUVData::YUVHead head{};
    head.width = width;
    head.height = height;
    head.lumaRowLength = lumaRow;
    head.chromaRowLength = chromaRow;
    head.pixelFormat = 3;
    // An odd height needs one more chroma line than half: 481 luma lines go with 241. The products
    // are formed in 64 bits and narrowed at the end.
    frame.package.resize(int(TbxYUVData::HEAD_SIZE + quint64(lumaRow) * height + quint64(chromaRow) * ((height + 1) / 2)));
    std::memcpy(frame.package.data(), &head, sizeof(head));
    std::mt19937 random(seed);
    // The loop starts behind the head and also fills the padding of the lines with random bytes,
    // so padding taken for pixels would show up as differences.
    for (int i = int(TbxYUVData::HEAD_SIZE); i < frame.package.size(); ++i)
        frame.package[i] = static_cast<char>(random());
    return frame;
}

} // namespace

// Frames converted in bands on the pool (even heights), whole (odd heights) and with padded
// lines: the pixels of the toolkit's conversion of the whole frame, red first.
TEST(BoardFrame, ConversionMatchesTheWholeFrameConverter)
{
    struct Case {
        quint32 width, height, lumaRow, chromaRow;
    };
    for (const Case &c : {Case{1920, 1080, 1920, 1920}, Case{1283, 702, 1296, 1300}, Case{641, 481, 641, 642}, Case{641, 480, 641, 641},
                          Case{18, 4, 18, 18}}) {
        BoardFrame frame = RandomFrame(c.width, c.height, c.lumaRow, c.chromaRow, c.width + c.height);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // A chroma line holds two bytes for each pair of pixels, so its length must be at least
        // the width rounded up to even: 641 pixels need 642 bytes, and the case with 641 has to be
        // refused.
        if (c.chromaRow < c.width + (c.width & 1)) { // chroma lines too short for an odd width
            EXPECT_FALSE(frame.Convert());
            continue;
        }
        ASSERT_TRUE(frame.Convert());
        ASSERT_EQ(frame.image.format(), QImage::Format_RGB888);
        // The converter's lines are padded to a multiple of 4 bytes: 1283 pixels take 3849 bytes,
        // rounded up to 3852.
        const quint64 rowBytes = (3 * quint64(c.width) + 3) & ~quint64(3);
        std::vector<uchar> bgr(rowBytes * c.height);
        // RandomFrame writes the head into the package alone, so this call relies on Convert
        // having filled frame.head and has to come after it.
        ASSERT_TRUE(TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT709, false, &frame.head,
                                         reinterpret_cast<const uchar *>(frame.package.constData()) + TbxYUVData::HEAD_SIZE,
                                         bgr.data(), quint32(frame.package.size() - TbxYUVData::HEAD_SIZE),
                                         quint32(bgr.size())));
        // Differing pixels are counted and checked once, so a wrong conversion gives one message
        // instead of one per pixel. The indices 0 and 2 are crossed because the reference is blue
        // first and the frame red first.
        quint64 differ = 0;
        for (quint32 y = 0; y < c.height; ++y) {
            const uchar *ours = frame.image.constScanLine(int(y));
            const uchar *whole = bgr.data() + y * rowBytes;
            for (quint32 x = 0; x < c.width; ++x)
                differ += ours[3 * x] != whole[3 * x + 2] || ours[3 * x + 1] != whole[3 * x + 1]
                          || ours[3 * x + 2] != whole[3 * x];
        }
        EXPECT_EQ(differ, 0u);
    }
}
