/*
 * Renders the correction table off screen and compares single pixels with the expected grid,
 * header, fill and swatch colours. The table has six columns and, depending on the mode, 27 or 25
 * rows, of which the last 24 belong to the chart patches. Helpers turn a column and row into a
 * pixel position, and one made-up measurement supplies known extremes and colours. SetMode and
 * SetData come before rendering, and the measurement has to live as long as the graph draws it.
 */
#include "CorrectionGraph.h"
#include "GraphColor.h"
#include "GraphTestSupport.h"

#include <gtest/gtest.h>

namespace {

// 600 x 540: columns of 100 pixels; 27 rows of 20 pixels or 25 rows of 21.6.
const int kWidth = 600;
const int kHeight = 540;
const QColor kGrid(192, 192, 192);
const QColor kHeader(224, 224, 224);
const QColor kSmallest(153, 204, 51);
const QColor kLargest(255, 153, 153);

// Multiplying before dividing keeps the rounding from adding up: with 25 rows, row 24 starts at 24
// * 540 / 25 = 518, whereas 24 steps of 21 would end at 504.
int RowTop(int row, int rows)
{
    return row * kHeight / rows;
}

// A pixel near the top-left corner of a cell, clear of its centred text.
QColor CellCorner(const QImage &image, int column, int row, int rows)
{
    return PixelAt(image, column * kWidth / 6 + 3, RowTop(row, rows) + 3);
}

ColorBase::CcInstS Measurement()
{
    ColorBase::CcInstS inst{};
    ColorBase::CcCieS *series[] = {&inst.cie1976, &inst.cie1976Corr, &inst.cie1976Full,
                                   &inst.cie2000, &inst.cie2000Corr, &inst.cie2000Full};
    for (ColorBase::CcCieS *s : series) {
        for (int i = 0; i < 24; ++i)
            s->value[i] = 1.0f + i;
    }
    // Smallest and largest patch per series: CIE1976 4 and 10, CIEDE2000 6 and 20; the
    // corrected CIE1976 series names one patch for both.
    for (ColorBase::CcCieS *s : {&inst.cie1976, &inst.cie1976Full}) {
        s->minIndex = 4;
        s->maxIndex = 10;
    }
    inst.cie1976Corr.minIndex = inst.cie1976Corr.maxIndex = 7;
    for (ColorBase::CcCieS *s : {&inst.cie2000, &inst.cie2000Corr, &inst.cie2000Full}) {
        s->minIndex = 6;
        s->maxIndex = 20;
    }
    // Only patch 0 gets a colour; the others stay zero and so count as measured black.
    inst.patch[0] = {0.8f, 0.1f, 0.3f, 0, 0, 0, 0, 0, 0};
    return inst;
}

TEST(CorrectionGraph, HeaderGridAndBorder)
{
    CorrectionGraph graph;
    const QImage image = Render(graph, kWidth, kHeight);
    EXPECT_EQ(PixelAt(image, 5, 5), kHeader);
    EXPECT_EQ(PixelAt(image, kWidth - 10, 10), kHeader);
    for (int k = 1; k < 6; ++k)
        EXPECT_EQ(PixelAt(image, k * 100, 250), kGrid) << "column line " << k;
    EXPECT_EQ(PixelAt(image, 250, 20), kGrid);
    EXPECT_EQ(PixelAt(image, 250, 0), QColor(Qt::black));          // border, top
    EXPECT_EQ(PixelAt(image, kWidth - 2, 250), QColor(Qt::black)); // border, right
    EXPECT_EQ(PixelAt(image, 250, kHeight - 2), QColor(Qt::black));
}

TEST(CorrectionGraph, RowsFollowTheMode)
{
    struct Case {
        int mode;
        int rows;
    };
    for (const Case c : {Case{0, 27}, Case{1, 27}, Case{2, 25}, Case{3, 27}, Case{4, 27}, Case{7, 25}}) {
        CorrectionGraph graph;
        graph.SetMode(c.mode);
        const QImage image = Render(graph, kWidth, kHeight);
        std::vector<int> lines;
        // Comparing the whole list of lines also catches an extra or missing one. The scan stops
        // short of the bottom border.
        for (int y = 19; y < kHeight - 2; ++y) { // below the header texts
            if (PixelAt(image, 350, y) == kGrid)
                lines.push_back(y);
        }
        std::vector<int> expected;
        for (int j = 1; j < c.rows; ++j)
            expected.push_back(RowTop(j, c.rows));
        EXPECT_EQ(lines, expected) << "mode " << c.mode;
    }
}

TEST(CorrectionGraph, SmallestAndLargestPatchFillsOfTheModesBlock)
{
    const ColorBase::CcInstS inst = Measurement();
    struct Case {
        int mode;
        int smallest;
        int largest;
    };
    for (const Case c : {Case{0, 4, 10}, Case{3, 4, 10}, Case{1, 6, 20}, Case{4, 6, 20}}) {
        CorrectionGraph graph;
        graph.SetMode(c.mode);
        graph.SetData(&inst);
        const QImage image = Render(graph, kWidth, kHeight);
        for (int column : {3, 5}) {
            // Three rows precede the patches here, so patch 4 is in row 7, which starts at y = 140
            // and is probed at 143.
            EXPECT_EQ(CellCorner(image, column, 3 + c.smallest, 27), kSmallest) << c.mode << "/" << column;
            EXPECT_EQ(CellCorner(image, column, 3 + c.largest, 27), kLargest) << c.mode << "/" << column;
            // Patch 12 is no extreme in any series, so it must carry neither fill.
            EXPECT_NE(CellCorner(image, column, 3 + 12, 27), kSmallest);
            EXPECT_NE(CellCorner(image, column, 3 + 12, 27), kLargest);
        }
        if (c.mode == 0) {
            EXPECT_EQ(CellCorner(image, 4, 3 + 7, 27), kSmallest); // one patch both: the smallest wins
        }
    }
}

TEST(CorrectionGraph, SwatchesOfReferenceAndMeasurement)
{
    // The references are process-wide and are put back when this object goes, so it has to outlive
    // the rendering below.
    ReferenceColours references;
    references.SetAllGrey();
    references.Set(0, 0.2f, 0.4f, 0.6f);
    references.Set(1, 1.5f, 0.2f, 0.2f);  // out of range: no swatch
    references.Set(2, -0.001f, 0.2f, 0.2f); // rounds to 0: still a swatch
    const ColorBase::CcInstS inst = Measurement();
    for (int mode : {0, 2}) {
        const int rows = CorrectionGraph::RowCount(mode);
        // The first patch row is the row count less 24: 27 - 24 = 3 or 25 - 24 = 1.
        const int first = mode == 0 ? 3 : 1;
        CorrectionGraph graph;
        graph.SetMode(mode);
        graph.SetData(&inst);
        const QImage image = Render(graph, kWidth, kHeight);
        // Column 4 of the second patch has no fill in either mode and supplies the plain cell
        // colour.
        const QColor background = CellCorner(image, 4, first + 1, rows);
        // Channels are scaled by 255: 0.2, 0.4 and 0.6 give 51, 102 and 153.
        EXPECT_EQ(CellCorner(image, 1, first, rows), QColor(51, 102, 153)) << mode;
        EXPECT_EQ(CellCorner(image, 1, first + 1, rows), background) << mode;
        EXPECT_EQ(CellCorner(image, 1, first + 2, rows), QColor(0, 51, 51)) << mode;
        EXPECT_EQ(CellCorner(image, 1, first + 3, rows), QColor(128, 128, 128)) << mode;
        // Halves round up: 0.1 gives 25.5 and so 26, and 0.3 gives 76.5 and so 77.
        EXPECT_EQ(CellCorner(image, 2, first, rows), QColor(204, 26, 77)) << mode;
        EXPECT_EQ(CellCorner(image, 2, first + 1, rows), QColor(0, 0, 0)) << mode; // measured black
    }
}

TEST(CorrectionGraph, ClearDataDrawsNothingOfTheMeasurement)
{
    const ColorBase::CcInstS inst = Measurement();
    for (int mode : {0, 2}) {
        CorrectionGraph fresh;
        fresh.SetMode(mode);
        const QImage empty = Render(fresh, kWidth, kHeight);
        CorrectionGraph graph;
        graph.SetMode(mode);
        graph.SetData(&inst);
        // Without this check the test would also pass if the measurement were not drawn at all.
        EXPECT_NE(Render(graph, kWidth, kHeight), empty);
        graph.ClearData();
        EXPECT_EQ(Render(graph, kWidth, kHeight), empty) << mode;
    }
}

TEST(CorrectionGraph, CellsFollowTheWidgetSize)
{
    CorrectionGraph graph;
    const QImage image = Render(graph, 300, 270);
    // At half the size the first column line is at 300 / 6 = 50 and the first row line at 270 / 27
    // = 10.
    EXPECT_EQ(PixelAt(image, 50, 100), kGrid);
    EXPECT_EQ(PixelAt(image, 150, 10), kGrid);
    EXPECT_EQ(PixelAt(image, 295, 3), kHeader);
}

TEST(CorrectionGraph, NumbersInTwoDecimals)
{
    EXPECT_EQ(GraphColor::TwoDecimals(1.234), "1.23");
    // A value that rounds to zero must lose its minus sign, while -0.006 rounds to -0.01 and keeps
    // it.
    EXPECT_EQ(GraphColor::TwoDecimals(-0.004), "0.00");
    EXPECT_EQ(GraphColor::TwoDecimals(-0.006), "-0.01");
    EXPECT_EQ(GraphColor::TwoDecimals(255.0), "255.00");
}

} // namespace
