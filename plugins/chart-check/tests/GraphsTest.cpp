// The colour checker's graphs rendered offscreen at fixed sizes and read back: positions and
// colours only, never text pixels.
#include "graphs/ColorStatGraph.h"
#include "graphs/WBErrorGraph.h"
#include "records/ColorHistogramData.h"

#include "CorrectionGraph.h"
#include "GraphColor.h"

#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Renders the widget without showing it. The picture is converted to RGB32, whose pixels are
// opaque, so they compare equal to plain QColor values. The tests use widget coordinates as image
// coordinates, which holds at a device pixel ratio of 1.
QImage Grab(QWidget &widget, int width, int height)
{
    // As the checker window shows them: on white.
    widget.setAutoFillBackground(true);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget.setPalette(palette);
    widget.resize(width, height);
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor At(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

const QColor kGrid(192, 192, 192);

} // namespace

TEST(CorrectionGraphView, RowsFollowTheModeAndTheHeaderHasTheCheckersFill)
{
    CorrectionGraph graph;
    graph.SetHeaderFill(QColor(244, 244, 244));
    const int width = 600;
    const int height = 540;
    struct Case {
        int mode;
        int rows;
    };
    // One graph goes through the three modes in turn, so a row count left over from the previous
    // mode would show up in the next picture.
    for (const Case &c : {Case{1, 27}, Case{2, 25}, Case{4, 27}}) {
        SCOPED_TRACE(c.mode);
        graph.SetMode(c.mode);
        const QImage image = Grab(graph, width, height);
        for (int k = 1; k < c.rows; ++k)
            EXPECT_EQ(At(image, 3, k * height / c.rows), kGrid) << "row line " << k;
        EXPECT_EQ(At(image, 3, 3), QColor(244, 244, 244));
    }
}

TEST(CorrectionGraphView, LargestAndSmallestPatchesAreFilled)
{
    ColorBase::CcInstS inst{};
    // The values repeat from 1 to 5, so both extremes occur several times. The fill has to follow
    // the stored indices: a search for the first smallest value would pick patch 0 instead of 10.
    for (int i = 0; i < ColorBase::CC_PATCH_NUM; ++i)
        inst.cie1976Full.value[i] = 1.0f + i % 5;
    inst.cie1976Full.maxIndex = 4;
    inst.cie1976Full.minIndex = 10;
    inst.cie1976.maxIndex = 7;
    inst.cie1976.minIndex = 7; // both: the smallest wins
    // With -1 there is no patch to mark, and the cell checked in column 4 has to stay white.
    inst.cie1976Corr.maxIndex = -1;
    inst.cie1976Corr.minIndex = -1;
    CorrectionGraph graph;
    graph.SetMode(0);
    graph.SetData(&inst);
    const int width = 600;
    const int height = 540; // 27 rows of 20 pixels, 6 columns of 100
    const QImage image = Grab(graph, width, height);
    // Patch i is expected in row 3 + i. The offset of 3 pixels keeps the reading clear of the grid
    // lines.
    auto cellCorner = [&](int column, int row) { return At(image, column * 100 + 3, row * 20 + 3); };
    EXPECT_EQ(cellCorner(5, 3 + 4), QColor(255, 153, 153));
    EXPECT_EQ(cellCorner(5, 3 + 10), QColor(153, 204, 51));
    EXPECT_EQ(cellCorner(3, 3 + 7), QColor(153, 204, 51));
    EXPECT_EQ(cellCorner(4, 3 + 7), QColor(Qt::white));
    EXPECT_EQ(cellCorner(5, 1), QColor(Qt::white)); // the Mean row is never filled
}

TEST(CorrectionGraphView, NegativeZeroReadsAsZero)
{
    // Plain formatting would keep the sign of a value that rounds to zero and print -0.00. At
    // -0.006 the rounded value is not zero, so the sign stays.
    EXPECT_EQ(GraphColor::TwoDecimals(-0.004), QStringLiteral("0.00"));
    EXPECT_EQ(GraphColor::TwoDecimals(-0.006), QStringLiteral("-0.01"));
}

TEST(WBErrorGraphView, ColumnsOfSixHundredPixels)
{
    EXPECT_EQ(WBErrorGraph::ColumnWidth(600), 74);
    // The columns start 84 pixels apart, the width of 74 plus a gap of 10; the last one ends at
    // 514 + 74 = 588.
    const int lefts[6] = {94, 178, 262, 346, 430, 514};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(WBErrorGraph::ColumnLeft(0, 600, k), lefts[k]);

    WBErrorGraph graph;
    const QImage image = Grab(graph, 600, 150);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(At(image, lefts[k], 65), QColor(Qt::black));
        // The right edge lies at left + width, not one less: a frame of width 74 drawn with a one
        // pixel pen covers 75 columns.
        EXPECT_EQ(At(image, lefts[k] + 74, 65), QColor(Qt::black));
        EXPECT_EQ(At(image, lefts[k] + 37, 65), QColor(Qt::white)); // empty frame without data
    }
}

TEST(WBErrorGraphView, SaturationTextsAndPens)
{
    struct Case {
        float saturation;
        const char *text;
        QColor pen;
    };
    // The pen has to agree with the rounded text: 0.0004 is above zero but reads 0.000, so it
    // stays black. NaN compares false with every number, yet must give the same text and pen as
    // zero.
    const Case cases[] = {
        {0.0004f, "0.000", Qt::black},
        {0.0012f, "0.001", QColor(255, 0, 0)},
        {-0.002f, "-0.002", QColor(0, 0, 255)},
        {std::nanf(""), "0.000", Qt::black}, // a black patch: 0 / 0
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WBErrorGraph::SaturationText(c.saturation), QString::fromLatin1(c.text));
        EXPECT_EQ(WBErrorGraph::SaturationColor(c.saturation), c.pen);
    }
}

namespace {

// The callers fill in a few levels and count on the others being zero. The pixel count is given
// separately because it sets the scale of the bars: 6400 / 64 = 100 pixels in a level reach full
// height.
ColorHistogramData Histogram(quint32 pixels)
{
    ColorHistogramData data;
    data.pixelCount = pixels;
    return data;
}

} // namespace

TEST(ColorStatGraphView, BarsScaleAndMedianOnThreeHundredSixteenByTwoHundred)
{
    ColorHistogramData data = Histogram(6400);
    ChannelHistogram &red = data.block[ColorHistogramData::Red];
    red.counts[0] = 50;  // half the scale of 100
    red.counts[100] = 500;
    red.counts[200] = 150; // above the scale: cut at the top
    red.peakCount = 500;
    red.peakLevel = 100;
    // Level 150 has no pixels, so no red bar lies under the median line at x = 180. The line is
    // dotted, which is why two neighbouring rows are read below.
    red.medianLevel = 150;
    ColorStatGraph graph;
    graph.SetChannel(1);
    graph.SetData(&data);
    // The plot is 256 columns by 140 rows, so level n is the single column x = 30 + n, and the
    // half-scale bar is 70 rows high.
    const QImage image = Grab(graph, 316, 200); // plot (30, 30)-(285, 169)
    const QColor barRed(255, 0, 0);
    EXPECT_EQ(At(image, 30, 160), barRed);
    EXPECT_EQ(At(image, 30, 100), barRed);       // top = 169 - 70 = 99
    EXPECT_NE(At(image, 30, 97), barRed);
    EXPECT_EQ(At(image, 130, 31), barRed);       // level 100 fills the plot
    EXPECT_EQ(At(image, 230, 31), barRed);       // level 200 cut at the top
    EXPECT_NE(At(image, 80, 160), barRed);       // an empty level has no bar
    // The dotted median line in the middle of the median's bar.
    EXPECT_TRUE(At(image, 30 + 150, 60) == QColor(Qt::black) || At(image, 30 + 150, 61) == QColor(Qt::black));
    EXPECT_EQ(ColorStatGraph::BarRatio(50, 500, 6400), 0.5);
    // 49 / 64 is 0 in whole numbers and leaves no scale to divide by, so a level with pixels gets
    // 1 and an empty one 0.
    EXPECT_EQ(ColorStatGraph::BarRatio(3, 9, 49), 1.0); // fewer than 64 pixels: full height
    EXPECT_EQ(ColorStatGraph::BarRatio(0, 9, 49), 0.0);
}

TEST(ColorStatGraphView, OverlaidChannelsShowGreyWhereAllAgreeAndYellowAboveBlue)
{
    ColorHistogramData data = Histogram(64 * 100);
    for (int c = 0; c < 3; ++c) {
        // Red + c relies on the three channel blocks following one another in the order red,
        // green, blue.
        ChannelHistogram &h = data.block[ColorHistogramData::Red + c];
        h.peakCount = 100;
        h.counts[10] = 100; // all three the same height
        // Of 140 rows, 80 % is 112 and puts the top at 169 - 112 = 57; 40 % is 56 and puts blue's
        // top at 113. Row 160 therefore lies in all three bars and row 80 in red and green alone.
        h.counts[60] = c == 2 ? 40 : 80; // red and green equal, blue lower
    }
    ColorStatGraph graph;
    graph.SetChannel(0);
    graph.SetData(&data);
    const QImage image = Grab(graph, 316, 200);
    EXPECT_EQ(At(image, 40, 100), QColor(94, 113, 94));
    EXPECT_EQ(At(image, 90, 160), QColor(94, 113, 94));  // below blue's 40 %: all three
    EXPECT_EQ(At(image, 90, 80), QColor(227, 240, 18));  // between blue's and the common height
}

TEST(ColorStatGraphView, StatisticsTexts)
{
    EXPECT_EQ(ColorStatGraph::StatText(nullptr), QStringLiteral("No Image"));
    ChannelHistogram h{};
    h.peakCount = 1;
    h.peakLevel = 10;
    h.medianLevel = 12;
    h.mean = 127.456f;
    EXPECT_EQ(ColorStatGraph::StatText(&h), QStringLiteral("Max: 10 (1 Pt)      Mid: 12      Avr: 127.46"));
    // The unit changes from Pt to Pts with the count, and the spaces between the parts belong to
    // the expected text.
    h.peakCount = 2;
    EXPECT_EQ(ColorStatGraph::StatText(&h), QStringLiteral("Max: 10 (2 Pts)      Mid: 12      Avr: 127.46"));
}
