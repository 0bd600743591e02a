/*
 * Tests a chart widget: where values land in pixels, what gets drawn, who deletes the elements,
 * and how scale labels are placed. Most drawing tests grab the chart into an image and compare
 * pixel colours at mapped positions; the label tests render onto a recording paint device that
 * keeps texts and positions instead of pixels. The plot rectangle is laid out during painting, so
 * tests paint before they map a value or read the rectangle. The flag given at initialisation
 * decides whether the chart owns its elements.
 */
#include "widgets/TbxChart.h"
#include "widgets/TbxChartCurve.h"
#include "widgets/TbxChartPoint.h"
#include "widgets/TbxChartRect.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QPaintEngine>
#include <QTextItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

class ProbeChart : public TbxChart
{
public:
    using TbxChart::TbxChart;
    // Writes the member directly and requests no repaint, so the plot rectangle changes at the
    // next paint.
    void setTitle(const QString &title) { m_strTitle = title; }
    QRect plot() const { return m_rcPlot; }
};

// Counts its own destruction.
class CountedPoint : public TbxChartPoint
{
public:
    explicit CountedPoint(int &deleted)
        : TbxChartPoint(0, 0)
        , m_deleted(deleted)
    {
    }
    ~CountedPoint() override { ++m_deleted; }

private:
    // Refers to the test's counter, which must outlive the point because the destructor writes to
    // it.
    int &m_deleted;
};

// Records the texts painted on it and where their baselines start.
class TextRecorder : public QPaintDevice
{
public:
    struct Text {
        QString text;
        QPointF at;
    };
    QList<Text> texts;

    // QPainter asks the device for its engine through this const method but needs a mutable
    // pointer, hence the mutable member.
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return 300;
        case PdmHeight:
            return 200;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt reads this metric as a fixed-point number, so the plain scale factor stands for a
            // ratio of 1.
            return static_cast<int>(devicePixelRatioFScale());
        case PdmNumColors:
            return 0x7FFFFFFF;
        case PdmWidthMM:
        case PdmHeightMM:
            return 50;
        default:
            return 96; // resolutions
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(TextRecorder &owner)
            : m_owner(owner)
        {
        }
        // Has to return true, or the painter would not become active and no text would arrive.
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            // The position comes in the painter's own coordinates. Mapping it through the current
            // transform gives device coordinates, which can be compared with the chart's
            // rectangles.
            m_owner.texts.append({item.text(), painter()->transform().map(p)});
        }
        Type type() const override { return User; }

    private:
        TextRecorder &m_owner;
    };
    mutable Engine m_engine{*this};
};

// X runs from 0 to 100 and Y from 0 to 50, each in 5 divisions, so the labels step by 20 and by 10
// and there are six per axis.
const ChartParamsS kAxes{0.0f, 100.0f, 0.0f, 50.0f, 5, 5};

QColor at(const QImage &image, QPoint p)
{
    return QColor(image.pixel(p));
}

// The bar is allocated with new and has no owner until it is added to a chart that owns its
// elements.
TbxChartRect *bar(float start, float end, float value, QColor color)
{
    auto *rect = new TbxChartRect;
    rect->start = start;
    rect->end = end;
    rect->value = value;
    rect->color = color;
    return rect;
}

TEST(TbxChart, ElementsAppearWhereTheValueMappingPutsThem)
{
    ProbeChart chart;
    chart.resize(400, 300);
    // With true the chart deletes its elements, so nothing created below is freed by the test.
    chart.Initialize(true, kAxes);
    chart.SetFeature(QStringLiteral("ISO"), QStringLiteral("Gain"));

    const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 160, 0), magenta(255, 0, 255);
    auto *point = new TbxChartPoint(20.0f, 10.0f);
    point->color = red;
    point->width = 3;
    chart.AddElement(point);
    chart.AddElement(bar(40.0f, 60.0f, 30.0f, blue));
    chart.AddElement(bar(85.0f, 95.0f, 80.0f, blue)); // taller than the Y maximum
    auto *curve = new TbxChartCurve;
    curve->color = green;
    curve->width = 2;
    curve->AddKeyPoint(65.0f, 10.0f);
    curve->AddKeyPoint(80.0f, 40.0f);
    chart.AddElement(curve);
    // Bars outside the X range, or reversed, are not drawn.
    chart.AddElement(bar(120.0f, 130.0f, 20.0f, magenta));
    chart.AddElement(bar(-30.0f, -10.0f, 20.0f, magenta));
    chart.AddElement(bar(80.0f, 70.0f, 20.0f, magenta));

    const QImage shot = chart.grab().toImage();
    EXPECT_EQ(at(shot, chart.ValueToChartPoint(20.0f, 10.0f)), red);
    EXPECT_EQ(at(shot, chart.ValueToChartPoint(50.0f, 15.0f)), blue);
    const QPoint a = chart.ValueToChartPoint(65.0f, 10.0f);
    const QPoint b = chart.ValueToChartPoint(80.0f, 40.0f);
    EXPECT_EQ(at(shot, a), green);
    EXPECT_EQ(at(shot, b), green);
    bool onLine = false; // the segment passes within a pixel of the midpoint
    // Rounding and the line's slope can move it off the exact midpoint, so a green pixel in the 3
    // x 3 block around it is enough.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            onLine = onLine || at(shot, (a + b) / 2 + QPoint(dx, dy)) == green;
    EXPECT_TRUE(onLine);

    // The tall bar is cut one pixel above the plot's top.
    const QPoint top = chart.ValueToChartPoint(90.0f, 50.0f);
    EXPECT_EQ(top.y(), chart.plot().top() - 1);
    EXPECT_EQ(at(shot, top), blue);
    EXPECT_NE(at(shot, top - QPoint(0, 2)), blue);

    // Scans the whole picture, because a bar that is wrongly drawn could end up anywhere, even
    // outside the plot.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ASSERT_NE(at(shot, {x, y}), magenta) << x << "," << y;
}

TEST(TbxChart, MappingSpansThePlotRectangle)
{
    ProbeChart chart;
    chart.resize(300, 200);
    chart.Initialize(false, kAxes);
    chart.grab();
    const QRect plot = chart.plot();
    EXPECT_EQ(plot.top(), 8); // no title
    EXPECT_EQ(chart.ValueToChartPoint(0.0f, 0.0f), QPoint(plot.left(), plot.bottom()));
    // The range covers exactly the plot's width and height in pixels: from left to right + 1
    // horizontally, and from bottom up to top - 1 vertically, since QRect's right and bottom are
    // the last pixels inside.
    EXPECT_EQ(chart.ValueToChartPoint(100.0f, 50.0f), QPoint(plot.right() + 1, plot.top() - 1));

    const QString title = QStringLiteral("NR K Curve");
    chart.setTitle(title);
    chart.grab();
    // Compared with the untitled chart, whose plot starts at 8, the title pushes the plot down by
    // its text height plus 8.
    EXPECT_EQ(chart.plot().top(), QFontMetrics(QFont()).size(Qt::TextSingleLine, title).height() + 16);
}

TEST(TbxChart, PointShapeWithoutMarkDrawsNothingButItsLabel)
{
    ProbeChart chart;
    chart.resize(300, 200);
    chart.Initialize(true, kAxes);
    const QColor red(255, 0, 0);
    for (int shape : {1, 2, 3}) {
        auto *point = new TbxChartPoint(50.0f, 25.0f);
        point->shape = shape;
        point->color = red;
        point->width = 2;
        chart.AddElement(point);
        const QImage shot = chart.grab().toImage();
        const QPoint c = chart.ValueToChartPoint(50.0f, 25.0f);
        EXPECT_EQ(at(shot, c) == red, shape != 3) << "shape " << shape;
        // The point is removed in each round; otherwise the red mark of shape 2 would still be
        // there when shape 3 is checked at the same place.
        chart.RemoveElement(point);
    }
}

TEST(TbxChart, OwningChartDeletesRemovedElements)
{
    int deleted = 0;
    {
        TbxChart chart;
        chart.Initialize(true, kAxes);
        EXPECT_EQ(chart.AddElement(nullptr), nullptr);
        chart.RemoveElement(nullptr);
        chart.RemoveElement(new CountedPoint(deleted)); // never listed, still deleted
        EXPECT_EQ(deleted, 1);
        chart.AddElement(new CountedPoint(deleted));
        chart.AddElement(new CountedPoint(deleted));
        chart.RemoveAllElements();
        EXPECT_EQ(deleted, 3);
        // This point is left in the chart, so the fourth deletion comes from the chart's
        // destructor.
        chart.AddElement(new CountedPoint(deleted));
    }
    EXPECT_EQ(deleted, 4);

    // This point lives on the stack, so a chart that deleted it would corrupt memory. The count
    // must still be 4 after the chart has gone; the point's own destructor runs after that check.
    CountedPoint kept(deleted);
    {
        TbxChart chart;
        chart.Initialize(false, kAxes);
        chart.AddElement(&kept);
        chart.RemoveElement(&kept);
        chart.AddElement(&kept);
    }
    EXPECT_EQ(deleted, 4);
}

TEST(TbxChart, ElementsChangeFromAWorkerWhilePainting)
{
    TbxChart chart;
    chart.resize(200, 150);
    chart.Initialize(true, kAxes);
    std::atomic<bool> stop{false};
    // The worker alone adds and removes, so the pointer it gets back is still valid when it
    // removes that point: the clearing of the list comes last in each round. The clearing also
    // keeps the list short.
    std::thread worker([&]() {
        while (!stop) {
            TbxChartElement *point = chart.AddElement(new TbxChartPoint(10.0f, 10.0f));
            chart.AddElement(bar(10.0f, 20.0f, 5.0f, Qt::blue));
            chart.RemoveElement(point);
            if (chart.AddElement(new TbxChartCurve))
                chart.RemoveAllElements();
        }
    });
    for (int i = 0; i < 30; ++i)
        chart.grab();
    // The flag must be set before the join, or the worker would never leave its loop. The join
    // must come before the chart is destroyed. Reaching the end without a crash or hang is the
    // result.
    stop = true;
    worker.join();
    SUCCEED();
}

// Reading the cursor returns the current key point and moves on by one; past the last point, or on
// an empty curve, it returns null. Resetting puts it back to the first point.
TEST(TbxChart, CurveCursorWalksTheKeyPoints)
{
    TbxChartCurve curve;
    EXPECT_EQ(curve.GetCurPoint(), nullptr);
    curve.AddKeyPoint(1.0f, 2.0f);
    curve.AddKeyPoint(3.0f, 4.0f);
    EXPECT_EQ(curve.GetKeyPtNum(), 2);
    curve.ResetPointer();
    const TbxChartCurve::KeyPoint *first = curve.GetCurPoint();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->x, 1.0f);
    const TbxChartCurve::KeyPoint *second = curve.GetCurPoint();
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->y, 4.0f);
    EXPECT_EQ(curve.GetCurPoint(), nullptr);
    curve.ClearKeyPoint();
    EXPECT_EQ(curve.GetKeyPtNum(), 0);
}

TEST(TbxChart, PaintsWithoutAxesOrDivisions)
{
    // Covers default axes and a real range with 0 and -1 divisions, numbers that cannot be used to
    // compute a step.
    for (const ChartParamsS &axes : {ChartParamsS{}, ChartParamsS{0.0f, 10.0f, 0.0f, 10.0f, 0, -1}}) {
        TbxChart chart;
        chart.resize(200, 150);
        chart.Initialize(true, axes);
        chart.AddElement(new TbxChartPoint(1.0f, 1.0f));
        // Neither format fits a floating-point value: one expects a string, the other an integer.
        // Painting has to get through all the same.
        chart.SetSignFormat(QStringLiteral("%s"), QStringLiteral("%d"));
        EXPECT_FALSE(chart.grab().isNull());
    }
}

} // namespace

TEST(TbxChart, ScaleLabelsFollowTheFormatAndCentreUnderTheirPositions)
{
    ProbeChart chart;
    chart.resize(300, 200);
    chart.Initialize(false, kAxes);
    TextRecorder recorder;
    chart.render(&recorder);
    const QRect plot = chart.plot();

    QStringList drawn;
    for (const TextRecorder::Text &t : recorder.texts)
        drawn << t.text;
    const QStringList xLabels{"0.0", "20.0", "40.0", "60.0", "80.0", "100.0"};
    const QStringList yLabels{"0.0", "10.0", "20.0", "30.0", "40.0", "50.0"};
    // Relies on the painting order: six X labels first, then six Y labels. Texts drawn after these
    // twelve are not compared.
    EXPECT_EQ(drawn.mid(0, 12), xLabels + yLabels);

    // The first X label is centred under the plot's left edge.
    const QFontMetrics metrics{QFont()};
    ASSERT_FALSE(recorder.texts.isEmpty());
    // The recorded position is the start of the baseline, so a label 21 pixels wide starts 10
    // pixels left of the plot's edge.
    EXPECT_EQ(recorder.texts.front().at.x(), plot.left() - metrics.boundingRect(QStringLiteral("0.0")).width() / 2);

    // The left margin is measured on the Y values with two significant digits.
    int widest = 0;
    // The texts measured here are shorter than the drawn ones, for example "10" against "10.0", so
    // the margin does not follow the label format.
    for (const char *v : {"0", "10", "20", "30", "40", "50"})
        widest = std::max(widest, metrics.boundingRect(QString::fromLatin1(v)).width());
    EXPECT_EQ(plot.left(), widest + 12);
}

// A chart that a layout would squeeze asks for the room its labels need: in a window narrower and
// lower than that, neighbouring labels of each axis still keep apart, where the drawn labels are.
TEST(TbxChart, AChartInANarrowLayoutKeepsItsScaleLabelsApart)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *chart = new ProbeChart(&window);
    layout->addWidget(chart);
    // X has 4 divisions of 200000 and Y has 8 of 0.125, which gives 5 and 9 labels, one more than
    // the divisions. The long X numbers are what makes a narrow window too tight.
    chart->Initialize(false, ChartParamsS{0.0f, 800000.0f, 0.0f, 1.0f, 4, 8});
    chart->SetSignFormat(QStringLiteral("%.0f"), QStringLiteral("%.2f"));
    chart->SetFeature(QStringLiteral("ISO"), QStringLiteral("K"));
    chart->setTitle(QStringLiteral("NR K Curve"));
    window.resize(120, 90);
    window.show();
    TextRecorder recorder;
    chart->render(&recorder);
    for (const Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        const QVector<QRect> labels = chart->ScaleLabelRects(axis);
        ASSERT_EQ(labels.size(), axis == Qt::Horizontal ? 5 : 9);
        // Starts at 1, as each label is compared with the one before it.
        for (int i = 1; i < labels.size(); ++i)
            EXPECT_FALSE(labels[i].intersects(labels[i - 1])) << (axis == Qt::Horizontal ? "X " : "Y ") << i;
    }
    // The rectangles are those of the texts drawn.
    ASSERT_GE(recorder.texts.size(), 5);
    EXPECT_EQ(recorder.texts[1].text, QStringLiteral("200000"));
    // The label rectangle begins where the ink begins, while the recorder keeps the baseline
    // start; taking off the x offset of the text's bounding rectangle turns one into the other.
    EXPECT_EQ(recorder.texts[1].at.toPoint().x(), chart->ScaleLabelRects(Qt::Horizontal)[1].x() -
                                                      QFontMetrics(QFont()).boundingRect(QStringLiteral("200000")).x());
}
