/*
 * Lays out and paints a two-axis plot with its elements. Changes to parameters, captions, formats
 * and layout fonts are stored and announced to the parent layout, but nothing is laid out until
 * paintEvent runs. That fits the chart rectangle to the widget, derives the plot rectangle from
 * text measurements and then runs the drawing steps in a fixed order. The steps share this plot
 * rectangle, and ValueToChartPoint maps plot units into it. Elements sit in a list under a mutex,
 * and an ownership flag decides whether the chart deletes them on removal.
 */
#include "widgets/TbxChart.h"

#include "PrintfFormat.h"
#include "util/TbxWholeNumber.h"
#include "widgets/TbxChartCurve.h"
#include "widgets/TbxChartElement.h"
#include "widgets/TbxChartPoint.h"
#include "widgets/TbxChartRect.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QSet>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

const QColor kGridColor(192, 192, 192);
const double kFarPixel = 1 << 24;

QPen gridPen(Qt::PenStyle style)
{
    return QPen(kGridColor, 1, style, Qt::RoundCap, Qt::RoundJoin);
}

void deleteElements(const QList<TbxChartElement *> &elements)
{
    // An element listed twice is deleted once.
    QSet<TbxChartElement *> done;
    for (TbxChartElement *element : elements) {
        if (done.contains(element))
            continue;
        done.insert(element);
        delete element;
    }
}

} // namespace

TbxChart::TbxChart(QWidget *parent)
    : QFrame(parent)
    , m_params()
    , m_strXFormat(QStringLiteral("%.1f"))
    , m_strYFormat(QStringLiteral("%.1f"))
{
}

TbxChart::~TbxChart()
{
    const QList<TbxChartElement *> elements = TakeAllElements();
    if (m_bOwnElements)
        deleteElements(elements);
}

void TbxChart::Initialize(bool ownElements, const ChartParamsS &params)
{
    // The flag is read only when elements are removed or the chart is destroyed, so it also
    // applies to elements added before this call.
    m_bOwnElements = ownElements;
    m_params = params;
    // minimumSizeHint depends on the ranges and divisions, so the parent layout has to ask for it
    // again. The captions, formats and layout fonts enter it too; the tips font does not, which is
    // why SetTipsFont makes no such call.
    updateGeometry();
}

void TbxChart::SetFeature(QString xCaption, QString yCaption)
{
    m_strXCaption = xCaption;
    m_strYCaption = yCaption;
    updateGeometry();
}

void TbxChart::SetSignFormat(QString xFormat, QString yFormat)
{
    m_strXFormat = xFormat;
    m_strYFormat = yFormat;
    updateGeometry();
}

void TbxChart::SetFonts(const QFont &title, const QFont &xCaption, const QFont &yCaption, const QFont &scale)
{
    m_titleFont = title;
    m_xCaptionFont = xCaption;
    m_yCaptionFont = yCaption;
    m_scaleFont = scale;
    updateGeometry();
}

void TbxChart::SetTipsFont(const QFont &font)
{
    m_tipsFont = font;
}

void TbxChart::Populate()
{
    repaint();
}

TbxChartElement *TbxChart::AddElement(TbxChartElement *element)
{
    if (!element)
        return element;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_elements.append(element);
    return element;
}

void TbxChart::RemoveElement(TbxChartElement *element)
{
    if (!element)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Every entry goes, since an element added twice would otherwise leave a dangling pointer
        // in the list after the delete. DrawElements holds the same lock while it draws, so the
        // delete below cannot hit an element that is being drawn.
        m_elements.removeAll(element);
    }
    if (m_bOwnElements)
        delete element;
}

void TbxChart::RemoveAllElements()
{
    const QList<TbxChartElement *> elements = TakeAllElements();
    if (m_bOwnElements)
        deleteElements(elements);
}

QList<TbxChartElement *> TbxChart::TakeAllElements()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<TbxChartElement *> taken;
    taken.swap(m_elements);
    return taken;
}

QPoint TbxChart::ValueToChartPoint(float x, float y) const
{
    // Each value becomes a fraction of its axis and then a rounded pixel offset, with y counted
    // upwards from the bottom edge. For a plot from 40 to 239 and an x axis from 0 to 10, 2.5
    // gives 0.25, then 200 * 0.25 + 0.5 cut to 50, so pixel 90. The axis maximum lands at 240, one
    // past the right edge.
    const float fx = (x - m_params.xMin) / (m_params.xMax - m_params.xMin);
    const float fy = (y - m_params.yMin) / (m_params.yMax - m_params.yMin);
    // Degenerate axes map far off the widget, where the element drawers' arithmetic still fits an int.
    auto farClamp = [](double v) { return TbxWholeNumber::Trunc(std::max(-kFarPixel, std::min(v, kFarPixel))); };
    const double ox = std::trunc(static_cast<double>((m_rcPlot.right() - m_rcPlot.left() + 1) * fx + 0.5f));
    const double oy = std::trunc(static_cast<double>((m_rcPlot.bottom() - m_rcPlot.top() + 1) * fy + 0.5f));
    // An axis with equal ends divides by zero and can give infinity or NaN. NaN fails both
    // comparisons in farClamp and comes out as -kFarPixel, so the order of min and max there
    // matters.
    return QPoint(farClamp(m_rcPlot.left() + ox), farClamp(m_rcPlot.bottom() - oy));
}

void TbxChart::RefreshLayout()
{
    const QRect &a = m_rcChart;
    if (!m_strTitle.isEmpty()) {
        const QSize size = QFontMetrics(m_titleFont).size(Qt::TextSingleLine, m_strTitle);
        const int left = (a.right() - a.left() - size.width() + 1) / 2;
        m_rcTitle.setCoords(left, 8, left + size.width(), size.height() + 12);
        m_rcPlot.setTop(size.height() + 16);
    } else {
        m_rcPlot.setTop(8);
    }
    // The two scale steps set the left, bottom and right edges outright, and the two caption steps
    // then move the bottom and left edges further in. In the other order the room for the captions
    // would be overwritten. Because the edges are set afresh each time, repeated paints do not
    // shrink the plot.
    RefreshSignalsY();
    RefreshSignalsX();
    RefreshFeatureX();
    RefreshFeatureY();
}

void TbxChart::RefreshSignalsY()
{
    // A chart without Y intervals has no Y labels.
    int widest = 0;
    if (m_params.yDivs >= 1) {
        const QFontMetrics metrics(m_scaleFont);
        // Intervals have one label more than their number: 5 intervals from 0 to 10 give 0, 2, 4,
        // 6, 8 and 10.
        for (int i = 0; i <= m_params.yDivs; ++i) {
            const float value = m_params.yMin + i * (m_params.yMax - m_params.yMin) / m_params.yDivs;
            widest = std::max(widest, metrics.boundingRect(QString::number(value, 'g', 2)).width());
        }
    }
    m_rcPlot.setLeft(widest + 12);
}

void TbxChart::RefreshSignalsX()
{
    int widest = 0;
    int tallest = 0;
    if (m_params.xDivs >= 1) {
        const QFontMetrics metrics(m_scaleFont);
        for (int i = 0; i <= m_params.xDivs; ++i) {
            const float value = m_params.xMin + i * (m_params.xMax - m_params.xMin) / m_params.xDivs;
            const QRect r = metrics.boundingRect(QString::number(value, 'g', 2));
            widest = std::max(widest, r.width());
            tallest = std::max(tallest, r.height());
        }
    }
    const QRect &a = m_rcChart;
    m_rcPlot.setBottom((a.bottom() - a.top()) - 11 - tallest);
    // The last X label is centred on the right edge of the plot, so half of the widest label needs
    // room beyond it. A 400 pixel wide chart with labels of 30 gives 399 - 7 - 15 = 377.
    m_rcPlot.setRight((a.right() - a.left()) - 7 - widest / 2);
}

void TbxChart::RefreshFeatureX()
{
    // Without a caption the plot keeps its bottom edge; the old caption box stays but DrawFeature
    // then has no text to put in it.
    if (m_strXCaption.isEmpty())
        return;
    const QRect &a = m_rcChart;
    const QSize size = QFontMetrics(m_xCaptionFont).size(Qt::TextSingleLine, m_strXCaption);
    m_rcPlot.setBottom(m_rcPlot.bottom() - (size.height() + 8));
    const int left = (a.right() - a.left() - size.width() + 1) / 2;
    const int bottom = (a.bottom() - a.top()) - 7;
    m_rcXCaption.setCoords(left, bottom - size.height(), left + size.width(), bottom);
}

void TbxChart::RefreshFeatureY()
{
    if (m_strYCaption.isEmpty())
        return;
    const QRect &a = m_rcChart;
    const QRect r = QFontMetrics(m_yCaptionFont).boundingRect(m_strYCaption);
    const int rw = r.right() - r.left();
    const int rh = r.bottom() - r.top();
    // The caption is drawn turned by 90 degrees, so its text height takes up width beside the
    // plot.
    m_rcPlot.setLeft(m_rcPlot.left() + rh + 9);
    const int left = a.left() + 16;
    // Start of the upward running text, chosen so that its length is centred on the chart height.
    // For a chart from 0 to 299 and a text length of 100 this is 299 - 199 / 2 = 200, and the text
    // ends near 100.
    const int top = a.bottom() - (a.bottom() - a.top() - rw) / 2;
    m_rcYCaption.setCoords(left, top, left + rh + 1, top + rh + 1);
}

void TbxChart::DrawInnerScale()
{
    QPainter painter(this);
    painter.setPen(gridPen(Qt::DotLine));
    const QRect &p = m_rcPlot;
    // The outermost lines are left to DrawCoordinate. With no divisions the loop does not run, so
    // nothing is divided by zero.
    for (int i = 1; i < m_params.xDivs; ++i) {
        // Multiplying before dividing keeps rounding from adding up: 200 pixels in 3 parts give
        // offsets 66 and 133, not 66 and 132.
        const int x = (p.right() - p.left() + 1) * i / m_params.xDivs + p.left();
        painter.drawLine(x, p.top(), x, p.bottom());
    }
    for (int i = 1; i < m_params.yDivs; ++i) {
        const int y = (p.bottom() - p.top() + 1) * i / m_params.yDivs + p.top();
        painter.drawLine(p.left(), y, p.right(), y);
    }
}

void TbxChart::DrawCoordinate()
{
    QPainter painter(this);
    painter.setPen(gridPen(Qt::SolidLine));
    const QRect &p = m_rcPlot;
    painter.drawLine(p.left(), p.top(), p.right(), p.top());
    painter.drawLine(p.right(), p.top(), p.right(), p.bottom());
    painter.drawLine(p.left(), p.bottom(), p.right(), p.bottom());
    painter.drawLine(p.left(), p.top(), p.left(), p.bottom());
}

void TbxChart::ClipChart()
{
    // No painter clip is set: the four margins around the plot are filled with white, which covers
    // only what was drawn before. This step must therefore come before the labels, captions and
    // title, which lie in those margins.
    QPainter painter(this);
    const QRect &a = m_rcChart;
    const QRect &p = m_rcPlot;
    painter.fillRect(QRect(a.left(), a.top(), a.right(), p.top()), Qt::white);
    painter.fillRect(QRect(a.left(), a.top(), p.left(), a.bottom()), Qt::white);
    painter.fillRect(QRect(a.left(), p.bottom() + 1, a.right(), a.bottom()), Qt::white);
    painter.fillRect(QRect(p.right() + 1, a.top(), a.right(), a.bottom()), Qt::white);
}

void TbxChart::DrawElements()
{
    QPainter painter(this);
    painter.setFont(m_tipsFont);
    // Held for the whole loop so that no other thread can remove an element in the middle of its
    // drawing. The mutex is not recursive, so nothing called from here may add or remove elements
    // of this chart.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (TbxChartElement *element : qAsConst(m_elements)) {
        // Brush and pen are set anew for each element, because DrawPoint leaves the painter with
        // its text pen.
        painter.setBrush(QBrush(element->color, Qt::SolidPattern));
        painter.setPen(QPen(element->color, element->width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // An element of none of the three types is passed over.
        if (auto *point = dynamic_cast<TbxChartPoint *>(element))
            DrawPoint(*point, painter);
        else if (auto *curve = dynamic_cast<TbxChartCurve *>(element))
            DrawCurve(*curve, painter);
        else if (auto *rect = dynamic_cast<TbxChartRect *>(element))
            DrawRect(*rect, painter);
    }
}

QVector<TbxChart::ScaleLabel> TbxChart::ScaleLabels(Qt::Orientation axis) const
{
    QVector<ScaleLabel> labels;
    const QFontMetrics metrics(m_scaleFont);
    const QRect &p = m_rcPlot;
    const bool across = axis == Qt::Horizontal;
    const int divs = across ? m_params.xDivs : m_params.yDivs;
    // Testing divs first gives an axis without intervals an empty list and keeps the divisions
    // below from dividing by zero.
    for (int i = 0; divs >= 1 && i <= divs; ++i) {
        ScaleLabel label;
        if (across) {
            const float value = i * (m_params.xMax - m_params.xMin) / m_params.xDivs + m_params.xMin;
            label.text = PrintfFormat::FormatDouble(m_strXFormat, value);
            const QRect r = metrics.boundingRect(label.text);
            // Centres the text under its grid line. In a plot from 40 to 239 with 4 intervals,
            // label 1 with a width of 20 starts at 200 / 4 + 40 - 10 = 80.
            label.baseline = QPoint(i * (p.right() - p.left() + 1) / m_params.xDivs + p.left() - r.width() / 2,
                                    p.bottom() + (r.bottom() - r.top()) + 5);
            // boundingRect is relative to the start of the baseline, so the shift turns it into
            // widget coordinates.
            label.box = r.translated(label.baseline);
        } else {
            const float value = i * (m_params.yMax - m_params.yMin) / m_params.yDivs + m_params.yMin;
            label.text = PrintfFormat::FormatDouble(m_strYFormat, value);
            const QRect r = metrics.boundingRect(label.text);
            // Ends the text about 5 pixels left of the plot; a quarter of its height lowers the
            // baseline so that the text sits roughly level with its value.
            label.baseline = QPoint(p.left() - (r.right() - r.left()) - 5,
                                    p.bottom() - i * (p.bottom() - p.top() + 1) / m_params.yDivs + r.height() / 4);
            label.box = r.translated(label.baseline);
        }
        labels.append(label);
    }
    return labels;
}

QVector<QRect> TbxChart::ScaleLabelRects(Qt::Orientation axis) const
{
    QVector<QRect> rects;
    for (const ScaleLabel &label : ScaleLabels(axis))
        rects.append(label.box);
    return rects;
}

QSize TbxChart::PlotMargins() const
{
    const QFontMetrics scale(m_scaleFont);
    // Measures the same 'g' text with two digits as RefreshSignalsX and RefreshSignalsY, so a
    // change to the measuring there has to be made here too.
    auto widest = [&scale](float low, float high, int divs, QSize &most) {
        for (int i = 0; divs >= 1 && i <= divs; ++i)
            most = most.expandedTo(scale.boundingRect(QString::number(low + i * (high - low) / divs, 'g', 2)).size());
    };
    QSize x, y;
    widest(m_params.xMin, m_params.xMax, m_params.xDivs, x);
    widest(m_params.yMin, m_params.yMax, m_params.yDivs, y);
    // As RefreshLayout lays the chart out: title, scale labels and captions around the plot.
    int across = y.width() + 12 + 7 + x.width() / 2;
    int down = 8 + 11 + x.height();
    // With a title the plot starts at the title height plus 16: the 8 already counted and the 8
    // added here.
    if (!m_strTitle.isEmpty())
        down += QFontMetrics(m_titleFont).size(Qt::TextSingleLine, m_strTitle).height() + 8;
    if (!m_strXCaption.isEmpty())
        down += QFontMetrics(m_xCaptionFont).size(Qt::TextSingleLine, m_strXCaption).height() + 8;
    if (!m_strYCaption.isEmpty()) {
        const QRect r = QFontMetrics(m_yCaptionFont).boundingRect(m_strYCaption);
        across += r.bottom() - r.top() + 9;
    }
    return QSize(across, down);
}

QSize TbxChart::minimumSizeHint() const
{
    // Neighbouring labels a few pixels apart: the plot as wide as the X labels side by side and as
    // tall as the Y labels one over the other.
    const int gap = 6;
    int widest = 0;
    int tallest = 0;
    // Only the sizes of the boxes are used, and these do not depend on the plot rectangle, so the
    // hint is usable before the first paint.
    for (const ScaleLabel &label : ScaleLabels(Qt::Horizontal))
        widest = std::max(widest, label.box.width());
    for (const ScaleLabel &label : ScaleLabels(Qt::Vertical))
        tallest = std::max(tallest, label.box.height());
    // Four X intervals with a widest label of 30 ask for 4 * (30 + 6) = 144 pixels. Negative
    // division counts are taken as 0.
    const QSize plot(std::max(0, m_params.xDivs) * (widest + gap), std::max(0, m_params.yDivs) * (tallest + gap));
    return (plot + PlotMargins()).expandedTo(QFrame::minimumSizeHint());
}

void TbxChart::DrawScale()
{
    QPainter painter(this);
    painter.setFont(m_scaleFont);
    for (const Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        for (const ScaleLabel &label : ScaleLabels(axis))
            painter.drawText(label.baseline, label.text);
    }
}

void TbxChart::DrawFeature()
{
    QPainter painter(this);
    painter.setFont(m_xCaptionFont);
    painter.drawText(QRectF(m_rcXCaption), m_strXCaption, QTextOption());
    const QRect &y = m_rcYCaption;
    // The origin moves to half a box right of and below the bottom left corner of the caption box.
    // After the turn, local x runs up and local y runs right, and since the box is square the
    // offsets in the drawText call below cancel out, so the baseline starts exactly at that
    // corner.
    painter.translate(y.left() + y.width() / 2, y.bottom() + y.height() / 2);
    painter.rotate(-90);
    painter.setFont(m_yCaptionFont);
    painter.drawText(QPoint(y.width() / 2, -(y.height() / 2)), m_strYCaption);
}

void TbxChart::DrawTitle()
{
    QPainter painter(this);
    painter.setFont(m_titleFont);
    painter.drawText(QRectF(m_rcTitle), m_strTitle, QTextOption());
}

void TbxChart::DrawPoint(TbxChartPoint &point, QPainter &painter)
{
    const QPoint c = ValueToChartPoint(point.x, point.y);
    const int px = c.x();
    const int py = c.y();
    const int s = point.width;
    // The mark grows with the pen width: 0 is a filled ellipse, 1 an upright cross and 2 a
    // diagonal cross. With s = 3 at pixel 50 the ellipse spans 46 to 53 and the cross arms 43 to
    // 56. Any other shape has no mark, but its text is still drawn.
    switch (point.shape) {
    case 0:
        painter.drawEllipse(QRect(QPoint(px - s - 1, py - s - 1), QPoint(px + s, py + s)));
        break;
    case 1:
        painter.drawLine(px - 2 * s - 1, py, px + 2 * s, py);
        painter.drawLine(px, py - 2 * s - 1, px, py + 2 * s);
        break;
    case 2:
        painter.drawLine(px - 2 * s - 1, py - 2 * s - 1, px + 2 * s, py + 2 * s);
        painter.drawLine(px - 2 * s - 1, py + 2 * s, px + 2 * s, py - 2 * s - 1);
        break;
    default:
        break;
    }
    if (point.text.isEmpty())
        return;
    painter.setPen(QPen(point.textColor, s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QRect r = QFontMetrics(font()).boundingRect(point.text);
    // Puts the text below and to the left of the mark.
    painter.drawText(QRectF(px - s - r.width(), py + s + 4, r.width() + 1, r.height() + 1), point.text, QTextOption());
}

void TbxChart::DrawCurve(TbxChartCurve &curve, QPainter &painter)
{
    // The read cursor belongs to the curve and stands at the end after an earlier paint, so
    // without the reset a second paint would draw nothing.
    curve.ResetPointer();
    // Diameter of the key point marks, a little more than the line: a width of 1 gives 3.
    const int m = curve.width + 2;
    bool first = true;
    QPoint previous;
    while (const TbxChartCurve::KeyPoint *key = curve.GetCurPoint()) {
        const QPoint c = ValueToChartPoint(key->x, key->y);
        painter.drawEllipse(QRect(c.x() - m / 2, c.y() - m / 2, m, m));
        // The first key point has no predecessor to be joined to.
        if (!first)
            painter.drawLine(previous, c);
        previous = c;
        first = false;
    }
}

void TbxChart::DrawRect(TbxChartRect &rect, QPainter &painter)
{
    // Skips a bar that lies wholly beside the x range or has its ends reversed. Because the
    // condition is stated positively and then negated, a NaN end is skipped as well.
    if (!(rect.start <= m_params.xMax && rect.end >= m_params.xMin && rect.start <= rect.end))
        return;
    // The bar is cut to the axis range and reaches down to the value 0: on an x axis from 0 to 10,
    // a bar from 8 to 12 is drawn from 8 to 10.
    const QPoint topLeft = ValueToChartPoint(std::max(m_params.xMin, rect.start), std::min(m_params.yMax, rect.value));
    const QPoint bottomRight = ValueToChartPoint(std::min(m_params.xMax, rect.end), 0.0f);
    painter.drawRect(QRect(topLeft, QPoint(bottomRight.x() - 1, bottomRight.y() - 1)));
}

void TbxChart::paintEvent(QPaintEvent *event)
{
    m_rcChart.setRight(m_rcChart.left() + width() - 1);
    m_rcChart.setBottom(m_rcChart.top() + height() - 1);
    // Layout comes first because the drawing steps read the rectangles it sets.
    RefreshLayout();
    DrawInnerScale();
    DrawCoordinate();
    ClipChart();
    DrawElements();
    DrawScale();
    DrawFeature();
    DrawTitle();
    // Runs last so that the frame lies over the white margins.
    QFrame::paintEvent(event);
}
