#include "GraphTestSupport.h"
#include "LabCompareGraph.h"

#include "TextFit.h"
#include "toolkit/CIEColor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

#include <cstdlib>

namespace {

QColor PlaneColour(float a, float b, ColorBase::CcModeE mode)
{
    float r = 0;
    float g = 0;
    float bl = 0;
    CIEColor::Lab2RgbColor({90.0f, a, b}, r, g, bl, mode);
    auto byte = [](float v) { return static_cast<int>(v * 255.0f + 0.5f); };
    return QColor(byte(r), byte(g), byte(bl));
}

// A widget size that gives the plane width x height pixels, with the labels' room around it, and
// the plane's top-left corner in it.
struct Framed {
    QSize size;
    QPoint origin;
};

Framed FramedPlane(const LabCompareGraph &graph, int width, int height)
{
    const QFontMetrics metrics(graph.font());
    const int far = 100000;
    const QRect tall = LabCompareGraph::LabelledPlaneArea(QRect(0, 0, 10000, far), metrics);
    const QRect wide = LabCompareGraph::LabelledPlaneArea(QRect(0, 0, far, 10000), metrics);
    const int left = tall.left();
    const int right = 10000 - 1 - tall.right();
    const int top = wide.top();
    const int bottom = 10000 - 1 - wide.bottom();
    return {QSize(width + left + right, height + top + bottom), QPoint(left, top)};
}

// The graph drawn with a plane of width x height pixels, cut to the plane.
QImage RenderPlane(LabCompareGraph &graph, int width, int height)
{
    const Framed framed = FramedPlane(graph, width, height);
    return Render(graph, framed.size.width(), framed.size.height()).copy(QRect(framed.origin, QSize(width, height)));
}

// Plane pixels away from the grid, the outline, the legend and the labels.
const QPoint kPlanePixels[] = {{100, 150}, {45, 65}, {125, 95}, {65, 135}};

TEST(LabCompareGraph, BackgroundIsThePlaneAtLightness90)
{
    LabCompareGraph graph;
    const QImage image = RenderPlane(graph, LabCompareGraph::PlaneWidth, LabCompareGraph::PlaneHeight);
    for (const QPoint p : kPlanePixels) {
        const QColor expected = PlaneColour(p.x() - 70.0f, 120.0f - p.y(), ColorBase::CC_MODE_SRGB);
        EXPECT_EQ(PixelAt(image, p.x(), p.y()), expected) << p.x() << "," << p.y();
    }
}

TEST(LabCompareGraph, SetModeKeepsTheBackgroundUntilRendered)
{
    const QPoint p = kPlanePixels[0];
    const QColor srgb = PlaneColour(p.x() - 70.0f, 120.0f - p.y(), ColorBase::CC_MODE_SRGB);
    const QColor wide = PlaneColour(p.x() - 70.0f, 120.0f - p.y(), ColorBase::CC_MODE_BT2020);
    ASSERT_NE(srgb, wide);
    LabCompareGraph graph;
    graph.SetMode(ColorBase::CC_MODE_BT2020);
    EXPECT_EQ(PixelAt(RenderPlane(graph, 150, 190), p.x(), p.y()), srgb);
    graph.RenderBackground();
    EXPECT_EQ(PixelAt(RenderPlane(graph, 150, 190), p.x(), p.y()), wide);
}

TEST(LabCompareGraph, GridLinesAndOutline)
{
    LabCompareGraph graph;
    const QImage image = RenderPlane(graph, 300, 380); // two pixels a Lab unit
    EXPECT_EQ(PixelAt(image, 140, 300), QColor(Qt::black)); // a* = 0
    EXPECT_EQ(PixelAt(image, 200, 240), QColor(Qt::black)); // b* = 0
    EXPECT_EQ(PixelAt(image, 0, 210), QColor(Qt::black));   // border
    EXPECT_EQ(PixelAt(image, 298, 210), QColor(Qt::black));
    EXPECT_EQ(PixelAt(image, 150, 378), QColor(Qt::black));
    // The upper outline at a* = 10 is b* = 83: y = 2 x (120 - 83).
    bool outline = false;
    for (int y = 70; y <= 78; ++y)
        outline |= PixelAt(image, 160, y) == QColor(160, 160, 160);
    EXPECT_TRUE(outline);
}

ColorBase::CcInstS OnePatch()
{
    ColorBase::CcInstS inst{};
    for (int i = 0; i < 24; ++i) {
        const float far[3] = {50.0f, -1000.0f, -1000.0f}; // drawn far outside the widget
        std::copy(far, far + 3, inst.referenceLab[i]);
        std::copy(far, far + 3, inst.measuredLab[i]);
    }
    const float reference[3] = {50.0f, 30.4f, 30.9f}; // truncated to (30, 30)
    const float measured[3] = {60.0f, -10.0f, -10.0f};
    std::copy(reference, reference + 3, inst.referenceLab[0]);
    std::copy(measured, measured + 3, inst.measuredLab[0]);
    inst.patch[0] = {0.2f, 0.6f, 1.0f, 0, 0, 0, 0, 0, 0};
    inst.satRatio = 0.9853f;
    return inst;
}

TEST(LabCompareGraph, PatchesAtTheirChartPositions)
{
    ReferenceColours references;
    references.SetAllGrey();
    references.Set(0, 1.0f, 0.2f, 0.6f);
    const ColorBase::CcInstS inst = OnePatch();
    LabCompareGraph graph;
    graph.SetData(&inst);
    const QImage image = RenderPlane(graph, 300, 380);

    // Reference (30, 30) at (200, 180): a 14 x 14 square, numbered in its corner.
    EXPECT_EQ(LabCompareGraph::ChartPoint(30, 30, 300, 380), QPoint(200, 180));
    int square = 0;
    for (int y = 173; y <= 186; ++y)
        for (int x = 193; x <= 206; ++x)
            square += PixelAt(image, x, y) == QColor(255, 51, 153);
    EXPECT_GT(square, 14 * 14 / 2);
    EXPECT_NE(PixelAt(image, 191, 180), QColor(255, 51, 153));
    EXPECT_NE(PixelAt(image, 208, 180), QColor(255, 51, 153));

    // Measured (-10, -10) at (120, 260): a circle in the measured colour.
    EXPECT_EQ(PixelAt(image, 120, 260), QColor(51, 153, 255));
    EXPECT_EQ(PixelAt(image, 117, 258), QColor(51, 153, 255));
    EXPECT_NE(PixelAt(image, 128, 260), QColor(51, 153, 255));
    // The line between them.
    EXPECT_EQ(PixelAt(image, 160, 220), QColor(Qt::black));
}

// A point beyond the plane's range stands inside it at its edge with a black arrow toward where
// it lies; one inside the range near the edge keeps its place and has no arrow.
TEST(LabCompareGraph, APointBeyondTheRangeStandsAtTheEdgeWithAnArrow)
{
    const QColor blue(51, 153, 255);
    for (const float a : {-100.0f, -69.0f}) {
        SCOPED_TRACE(a);
        ColorBase::CcInstS inst = OnePatch();
        inst.measuredLab[0][1] = a;
        inst.measuredLab[0][2] = 10.0f; // y = 2 x (120 - 10) = 220
        LabCompareGraph graph;
        graph.SetData(&inst);
        const QImage image = RenderPlane(graph, 300, 380);
        if (a < -70.0f) {
            EXPECT_EQ(PixelAt(image, 11, 220), blue); // the circle, 11 px in
            EXPECT_EQ(PixelAt(image, 3, 220), QColor(Qt::black)); // the arrow between it and the edge
        } else {
            EXPECT_EQ(PixelAt(image, 5, 220), blue); // at x = 2, moved in only by its radius
            EXPECT_EQ(PixelAt(image, 3, 220), blue);
        }
        EXPECT_NE(PixelAt(image, 16, 220), blue);
    }
}

TEST(LabCompareGraph, ClearDataDrawsNothingOfTheMeasurement)
{
    const ColorBase::CcInstS inst = OnePatch();
    LabCompareGraph fresh;
    const QImage empty = Render(fresh, 300, 380);
    LabCompareGraph graph;
    graph.SetData(&inst);
    EXPECT_NE(Render(graph, 300, 380), empty);
    graph.ClearData();
    EXPECT_EQ(Render(graph, 300, 380), empty);
}

TEST(LabCompareGraph, RatioText)
{
    EXPECT_EQ(LabCompareGraph::RatioText(0.9853f), "Mean Chroma (Staturation) = 98.53%");
    EXPECT_EQ(LabCompareGraph::RatioText(0.0f), "Mean Chroma (Staturation) = 0.00%");
}

// A colour plane is square: 20 units across and 20 units up take the same pixels at any area,
// the plane centred in the area and reaching two of its sides.
TEST(LabCompareGraph, PlaneKeepsEqualPixelsPerUnit)
{
    const QRect areas[] = {{0, 0, 690, 541}, {0, 0, 300, 600}, {0, 0, 600, 650}, {0, 0, 150, 190}, {10, 20, 1000, 191}};
    for (const QRect &area : areas) {
        SCOPED_TRACE(testing::Message() << area.width() << " x " << area.height());
        const QRect plane = LabCompareGraph::PlaneArea(area);
        EXPECT_TRUE(area.contains(plane));
        EXPECT_TRUE(plane.width() == area.width() || plane.height() == area.height());
        EXPECT_LE(std::abs((plane.left() - area.left()) - (area.right() - plane.right())), 1);
        EXPECT_LE(std::abs((plane.top() - area.top()) - (area.bottom() - plane.bottom())), 1);
        const QPoint origin = LabCompareGraph::ChartPoint(0, 0, plane.width(), plane.height());
        const QPoint across = LabCompareGraph::ChartPoint(20, 0, plane.width(), plane.height());
        const QPoint up = LabCompareGraph::ChartPoint(0, 20, plane.width(), plane.height());
        EXPECT_NEAR(across.x() - origin.x(), origin.y() - up.y(), 1);
    }
}

TEST(LabCompareGraph, WidgetDrawsThePlaneInItsCentre)
{
    LabCompareGraph graph;
    const QImage image = Render(graph, 690, 541);
    const QRect plane = LabCompareGraph::LabelledPlaneArea(QRect(0, 0, 690, 541), QFontMetrics(graph.font()));
    EXPECT_GT(plane.left(), 60);
    EXPECT_LT(plane.right(), 640);
    const QPoint origin = plane.topLeft() + LabCompareGraph::ChartPoint(0, 0, plane.width(), plane.height());
    EXPECT_EQ(PixelAt(image, origin.x(), plane.top() + plane.height() * 5 / 6), QColor(Qt::black)); // a* = 0
    EXPECT_EQ(PixelAt(image, plane.left() + plane.width() * 5 / 6, origin.y()), QColor(Qt::black)); // b* = 0
    // Nothing of the plane beside it.
    EXPECT_NE(PixelAt(image, 30, origin.y()), QColor(Qt::black));
    EXPECT_NE(PixelAt(image, 670, origin.y()), QColor(Qt::black));
}

TEST(LabCompareGraph, ChartCoordinates)
{
    EXPECT_EQ(LabCompareGraph::ChartPoint(-70, 120, 150, 190), QPoint(0, 0));
    EXPECT_EQ(LabCompareGraph::ChartPoint(80, -70, 150, 190), QPoint(150, 190));
    EXPECT_EQ(LabCompareGraph::ChartPoint(-100, 150, 300, 380), QPoint(-60, -60)); // outside, not clipped
}

// The chart's reference chroma for every patch, each measured a little off it, in the chart's
// colours; patch 1 is measured far left and patch 7 far right, beyond the plane's range.
ColorBase::CcInstS ChartMeasurement(ReferenceColours &references)
{
    ColorBase::CcInstS inst{};
    for (int i = 0; i < 24; ++i) {
        const float *lab = QValueMan::IMATEST_STD_LAB[i];
        std::copy(lab, lab + 3, inst.referenceLab[i]);
        std::copy(lab, lab + 3, inst.measuredLab[i]);
        inst.measuredLab[i][1] += 4.0f;
        inst.measuredLab[i][2] -= 3.0f;
        float r = 0;
        float g = 0;
        float b = 0;
        CIEColor::Lab2RgbColor({lab[0], lab[1], lab[2]}, r, g, b, ColorBase::CC_MODE_SRGB);
        references.Set(i, r, g, b);
        inst.patch[i] = {r, g, b, 0, 0, 0, 0, 0, 0};
    }
    inst.measuredLab[0][1] = -95.0f;
    inst.measuredLab[6][1] = 130.0f;
    inst.satRatio = 1.02f;
    return inst;
}

// As the colour checker shows it: its scale labels beside the coloured plane, none of its texts cut,
// touching another or without contrast, and every point inside the plane (one beyond its range at
// its edge), at the sizes the tool gives the graph, under the application's font.
TEST(LabCompareGraph, ScaleLabelsBesideThePlaneAndPointsInsideIt)
{
    ReferenceColours references;
    const ColorBase::CcInstS inst = ChartMeasurement(references);
    for (const QSize size : {QSize(500, 580), QSize(690, 541), QSize(600, 650)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        LabCompareGraph graph;
        graph.setFont(QApplication::font());
        graph.SetData(&inst);
        graph.resize(size);
        EXPECT_EQ(TextFit::PaintFaults(graph).join(QLatin1Char('\n')).toStdString(), "");
    }
}

} // namespace
