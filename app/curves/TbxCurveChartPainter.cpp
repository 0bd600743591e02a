/*
 * Draws a whole curve chart in layers: background image, axes, grid, titles, labels, read-outs,
 * curves, rubber band and key values. The constructor takes the chart's geometry and shifts the
 * plot rectangle by the pan offset, while the fixed rectangle keeps the frame in place. Paint is
 * the entry point and makes the checks the other methods rely on, above all that a coordinate
 * model exists. The painting methods share one painter, so most of them put back the font, pen or
 * brush they change.
 */
#include "curves/TbxCurveChartPainter.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveModel.h"
#include "util/TbxFiniteNumber.h"

#include <QDebug>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace {

// An axis name with exactly this text means that no title is drawn.
const QString NO_AXIS_NAME = QStringLiteral("NULL");

// Converting NaN or a value beyond the int range is undefined in C++, so such values become 0
// instead.
int Trunc(double value)
{
    return std::isfinite(value) && std::fabs(value) < 1e9 ? int(std::trunc(value)) : 0;
}

// Halves go up: 2.5 prints as 3 and -2.5 as -2.
QString RoundedText(double value)
{
    return QString::number(static_cast<long long>(std::floor(value + 0.5)));
}

} // namespace

// m_origin is computed from m_geometry, so it must stay declared after it in the class: members
// are initialised in declaration order.
TbxCurveChartPainter::TbxCurveChartPainter(TbxCurveCtrl &chart, QPainter &painter)
    : m_chart(chart)
    , m_painter(painter)
    , m_model(chart.coordinateModel)
    , m_geometry(chart.GetGeometry())
    , m_origin(m_geometry.fixed.left(), m_geometry.fixed.bottom())
{
    // Only the plot rectangle pans. Code that places data uses plot, and code that draws the frame
    // or tests visibility uses fixed.
    m_geometry.plot.translate(chart.GetPanOffset());
}

// Dereferences the model, so it may be called only where Paint has found one.
std::optional<QPoint> TbxCurveChartPainter::WidgetPos(double x, double y) const
{
    return m_geometry.WidgetPosOf(*m_model, QPointF(x, y));
}

QString TbxCurveChartPainter::Format(const QString &format, double value)
{
    // The format has to consume exactly one double, as "%.2f" does; the value is passed with no
    // type check.
    return QString::asprintf(format.toLatin1().constData(), value);
}

double TbxCurveChartPainter::Printed(const QString &format, double value)
{
    // The value as the format rounds it; a format whose text is no plain number (a unit after
    // it, a value that is not finite) places the value itself.
    double printed = 0.0;
    return TbxFiniteNumber::ReadDouble(Format(format, value), printed) == TbxFiniteNumber::NUMBER ? printed : value;
}

void TbxCurveChartPainter::Paint()
{
    m_painter.setBackgroundMode(Qt::TransparentMode);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    if (!m_chart.backgroundImage.isEmpty())
        m_painter.drawImage(m_geometry.plot, QImage(m_chart.backgroundImage));
    // Without a model there is no mapping from data to pixels, so only the background and the
    // rubber band can appear.
    if (m_model) {
        m_painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        PaintAxes();
        PaintGrid();
        PaintTitles();
        PaintLabels();
        if (m_chart.showReadout)
            PaintReadout();
        // The emptiness test is needed because PaintFirstCurveValues takes the front of the list.
        if (m_chart.showFirstCurveValues && !m_chart.GetCurves().empty())
            PaintFirstCurveValues();
        const std::vector<TbxCurve *> &curves = m_chart.GetCurves();
        // Goes backwards so that the first curve is painted last and lies on top of the others.
        // Curves without a model are left out, as PaintCurve reads colours and sizes from it.
        for (auto it = curves.rbegin(); it != curves.rend(); ++it) {
            if ((*it)->current && (*it)->model)
                PaintCurve(**it);
        }
    }
    if (m_chart.IsRubberBandShown()) {
        m_painter.save();
        m_painter.setPen(QPen(QColor(192, 192, 192), 1, Qt::SolidLine));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(m_chart.GetRubberBand());
        m_painter.restore();
    }
    // Painted after the curves so that lines and markers do not cover the numbers.
    if (m_chart.showKeyValues && m_model)
        PaintKeyValues();
}

// Each axis runs 40 pixels past the fixed rectangle, which fits in its 50-pixel margin. The arrow
// heads start 6 pixels back from the tip and spread 3 pixels to each side.
void TbxCurveChartPainter::PaintAxes()
{
    const QRect &fixed = m_geometry.fixed;
    const QPoint xEnd(fixed.right() + 40, m_origin.y());
    m_painter.drawLine(m_origin, xEnd);
    m_painter.drawLine(xEnd, QPoint(fixed.right() + 34, m_origin.y() - 3));
    m_painter.drawLine(xEnd, QPoint(fixed.right() + 34, m_origin.y() + 3));
    const QPoint yEnd(m_origin.x(), fixed.top() - 40);
    m_painter.drawLine(m_origin, yEnd);
    m_painter.drawLine(yEnd, QPoint(m_origin.x() - 3, fixed.top() - 34));
    m_painter.drawLine(yEnd, QPoint(m_origin.x() + 3, fixed.top() - 34));
}

void TbxCurveChartPainter::PaintGrid()
{
    const QPen previous = m_painter.pen();
    m_painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    const QRect &fixed = m_geometry.fixed;
    const QRect &plot = m_geometry.plot;
    const int zoom = m_chart.GetZoomFactor();
    if (m_model->IsYLog()) {
        PaintLogGrid(false);
    } else {
        // Zooming multiplies the divisions: 5 divisions at zoom 2 give 10 steps over the enlarged
        // plot.
        const int count = zoom * m_model->yGrid;
        for (int i = 1; i <= count; ++i) {
            // Multiplying before dividing keeps rounding errors from adding up: height 401 in 4
            // steps gives 100, 200, 300 and 401.
            const int y = m_origin.y() - (i * plot.height()) / count;
            // The topmost line of a plot as high as the fixed rectangle falls one pixel above it
            // and must still be drawn. Lines only move up as i grows, so the first one beyond that
            // ends the loop.
            if (y < fixed.top() - 1)
                break;
            m_painter.drawLine(m_origin.x(), y, m_origin.x() + fixed.width(), y);
        }
    }
    if (m_model->IsXLog()) {
        PaintLogGrid(true);
    } else {
        const int count = zoom * m_model->xGrid;
        const double span = m_model->xMax - m_model->xMin;
        for (int i = 1; i <= count; ++i) {
            // The line goes where the printed label says, not at the exact division. From 0 to 1
            // in 3 steps with "%.2f", the first line stands at 0.33, about 165 pixels into a plot
            // 500 wide instead of 166.
            const double v = Printed(m_model->xFormat, m_model->xMin + i * span / count);
            const int gx = Trunc((v - m_model->xMin) / span * plot.width() + plot.left());
            if (gx > fixed.right() + 1)
                break;
            m_painter.drawLine(gx, m_origin.y(), gx, fixed.top() - 1);
        }
    }
    m_painter.setPen(previous);
}

// Draws the lines and their labels together, at the values listed in the model instead of at even
// divisions. PaintLabels therefore skips logarithmic axes.
void TbxCurveChartPainter::PaintLogGrid(bool xAxis)
{
    const std::vector<double> &values = xAxis ? m_model->xGridValues : m_model->yGridValues;
    const QRect &fixed = m_geometry.fixed;
    std::optional<QRect> previous;
    for (double v : values) {
        // PlotPos needs both coordinates, so the axis not being drawn supplies its minimum. If
        // either has no finite position the value is skipped.
        const std::optional<QPoint> plotPos = m_geometry.PlotPos(*m_model, QPointF(xAxis ? v : m_model->xMin,
                                                                                    xAxis ? m_model->yMin : v));
        if (!plotPos)
            continue;
        const QString text = QStringLiteral("%1").arg(v);
        const int n = text.size();
        QRect label;
        if (xAxis) {
            const int gx = m_geometry.plot.left() + plotPos->x();
            m_painter.drawLine(gx, m_origin.y(), gx, fixed.top() - 1);
            // The box is sized by character count: it starts 4 pixels per character left of the
            // line and reaches 11 per character to the right, so longer numbers get more room.
            label = QRect(QPoint(gx - 4 * n, m_origin.y() + 4), QPoint(gx + 11 * n - 1, m_origin.y() + 25));
        } else {
            const int gy = m_geometry.plot.bottom() - plotPos->y();
            m_painter.drawLine(m_origin.x(), gy, m_origin.x() + fixed.width(), gy);
            label = QRect(QPoint(m_origin.x() - 8 * n - 2, gy - 7), QPoint(m_origin.x() - 3, gy + 14));
        }
        // A label that overlaps the one before is moved by half the overlap, by shifting one edge
        // only. On the x axis, a previous right edge at 120 and a left edge at 100 give a new left
        // edge at 110. On the y axis the top edge moves up instead.
        if (previous && label.intersects(*previous)) {
            if (xAxis)
                label.setLeft(label.left() + (previous->right() - label.left()) / 2);
            else
                label.setTop(label.top() - (label.bottom() - previous->top()) / 2);
        }
        const QFont font = m_painter.font();
        m_painter.setFont(m_chart.labelFont);
        m_painter.drawText(label, text);
        m_painter.setFont(font);
        // Remembers the shifted box, so the next label is compared with where this one was really
        // drawn.
        previous = label;
    }
}

void TbxCurveChartPainter::PaintTitles()
{
    const QRect &fixed = m_geometry.fixed;
    const QFont font = m_painter.font();
    const int n = m_chart.title.size();
    m_painter.setFont(m_chart.titleFont);
    // Centres the text by an estimate of 9 pixels per character, and doubles that for the box so
    // that wider letters still fit. For a fixed rectangle from 50 to 549 and 10 characters, the
    // box starts at 50 + (499 - 90 + 1) / 2 = 255.
    m_painter.drawText(QRect(fixed.left() + ((fixed.right() - fixed.left()) - 9 * n + 1) / 2, 10, 18 * n, 27),
                       m_chart.title);
    if (m_model->xName != NO_AXIS_NAME) {
        const int xn = m_model->xName.size();
        m_painter.setFont(m_chart.xNameFont);
        m_painter.drawText(QRect(fixed.left() + ((fixed.right() - fixed.left()) - 7 * xn + 1) / 2, m_origin.y() + 20,
                                 14 * xn, 22),
                           m_model->xName);
    }
    if (m_model->yName != NO_AXIS_NAME) {
        const int yn = m_model->yName.size();
        m_painter.setFont(m_chart.yNameFont);
        // Moves the origin to the lower left corner of the plot frame before turning, so that x
        // then runs up the axis and negative y lies to its left. The box at -52 therefore sits in
        // the left margin.
        m_painter.translate(fixed.left(), fixed.bottom());
        m_painter.rotate(-90);
        m_painter.drawText(QRect(((fixed.bottom() - fixed.top()) - 7 * yn + 1) / 2, -52, 14 * yn, 22), m_model->yName);
        // Drops the whole transform, not just these two steps, so drawing here relies on the
        // painter having had none before.
        m_painter.resetTransform();
    }
    m_painter.setFont(font);
}

void TbxCurveChartPainter::PaintLabels()
{
    const QFont font = m_painter.font();
    m_painter.setFont(m_chart.labelFont);
    const QRect &plot = m_geometry.plot;
    const int zoom = m_chart.GetZoomFactor();
    if (!m_model->IsYLog()) {
        const int count = zoom * m_model->yGrid;
        // Stops before the division below; the font is put back first, and the x labels are left
        // out too.
        if (count == 0) {
            qDebug("partY value error");
            m_painter.setFont(font);
            return;
        }
        // Starts at 0 to label the minimum as well, so 10 steps give 11 labels.
        for (int i = 0; i <= count; ++i) {
            const QString text = Format(m_model->yFormat, m_model->yMin + i * (m_model->yMax - m_model->yMin) / count);
            const int n = text.size();
            const int u = (i * plot.height()) / count;
            // The box ends just left of the axis and is 8 pixels wide per character, so longer
            // numbers start further left. Its height comes from the panned plot, so labels move
            // with the data.
            m_painter.drawText(QRect(m_origin.x() - 8 * n - 4, plot.bottom() - u - 15, 8 * n, 22), text);
        }
    }
    if (!m_model->IsXLog()) {
        const int count = zoom * m_model->xGrid;
        const double span = m_model->xMax - m_model->xMin;
        for (int i = 0; i <= count; ++i) {
            const double at = m_model->xMin + i * span / count;
            const QString text = Format(m_model->xFormat, at);
            const int n = text.size();
            // Uses the same rounded value as PaintGrid, which keeps each label under its line.
            // Subtracting 4 pixels per character roughly centres the text there.
            const double v = Printed(m_model->xFormat, at);
            const int left = Trunc((v - m_model->xMin) / span * plot.width() + plot.left() - 4 * n);
            m_painter.drawText(QRect(left, m_origin.y() + 4, 15 * n, 22), text);
        }
    }
    m_painter.setFont(font);
}

void TbxCurveChartPainter::PaintReadout()
{
    const QFont font = m_painter.font();
    const QPen pen = m_painter.pen();
    m_painter.setFont(m_chart.labelFont);
    const QPointF pointer = m_chart.GetPointerData();
    // Counts only the curves that get a line, so skipped curves leave no gap between the lines,
    // which are 16 pixels apart.
    int k = 0;
    for (TbxCurve *curve : m_chart.GetCurves()) {
        if (!curve->current)
            continue;
        if (curve->model)
            m_painter.setPen(curve->model->lineColor);
        QString text;
        // The pending read-out replaces the pointer position for a single paint. Clearing the flag
        // here means that painting changes the curve, and the next repaint shows the pointer
        // again.
        if (curve->readoutSelector == 0 && curve->pendingReadout) {
            text = QStringLiteral("X = %1, Y = %2").arg(curve->pendingX).arg(curve->pendingY);
            curve->pendingReadout = false;
        } else {
            text = QStringLiteral("X = %1,").arg(Format(m_model->xFormat, pointer.x())) +
                   QStringLiteral(" Y = %1").arg(Format(m_model->yFormat, pointer.y()));
        }
        m_painter.drawText(QPoint(m_geometry.fixed.left() + 10, m_geometry.fixed.top() + 22 + 16 * k), text);
        ++k;
    }
    m_painter.setPen(pen);
    m_painter.setFont(font);
}

// Needs at least one curve, which Paint checks. The colour comes from the first curve's model if
// it has one; otherwise the current pen is kept.
void TbxCurveChartPainter::PaintFirstCurveValues()
{
    const TbxCurve &first = *m_chart.GetCurves().front();
    const QFont font = m_painter.font();
    const QPen pen = m_painter.pen();
    if (first.model)
        m_painter.setPen(first.model->auxColor);
    m_painter.setFont(m_chart.labelFont);
    const QRect &fixed = m_geometry.fixed;
    for (const TbxAuxLine &line : first.auxLines) {
        if (const std::optional<QPoint> at = m_geometry.PlotPos(*m_model, QPointF(line.value, m_model->yMin)))
            m_painter.drawText(QPoint(fixed.left() + at->x() - 10, fixed.bottom() + 15), QString::number(line.value));
    }
    for (const TbxCurvePoint &point : first.points) {
        if (const std::optional<QPoint> at = m_geometry.PlotPos(*m_model, QPointF(point.x, point.y)))
            m_painter.drawText(QPoint(fixed.left() + at->x() - 10, fixed.bottom() - at->y() + 15), RoundedText(point.y));
    }
    m_painter.setPen(pen);
    m_painter.setFont(font);
}

// Lines go first, so that markers and control points lie over them. Brush and pen are saved here
// for the methods below, some of which leave their own colours set.
void TbxCurveChartPainter::PaintCurve(TbxCurve &curve)
{
    const QBrush brush = m_painter.brush();
    const QPen pen = m_painter.pen();
    const TbxCurveModel &model = *curve.model;
    m_painter.setBrush(QBrush(model.lineColor, Qt::SolidPattern));
    m_painter.setPen(QPen(model.lineColor, 2, Qt::SolidLine));
    // Curves shaped by control points use all their points, whatever the model's count says; other
    // curves stop at that count.
    int count = curve.interpolation == TbxCurve::FOLLOW_CONTROL_POINTS ? int(curve.points.size()) : model.pointCount;
    // The model may ask for more points than the curve holds: 256 against 100 gives 100, which
    // keeps the loops inside the vector.
    count = std::min(count, int(curve.points.size()));
    if (!model.pointsOnly)
        PaintLines(curve, count);
    if (model.auxLinesShown != 0)
        PaintAuxLines(curve);
    PaintMarkers(curve, count);
    if (!curve.ctrlPoints.empty())
        PaintCtrlPoints(curve);
    m_painter.setBrush(brush);
    m_painter.setPen(pen);
}

void TbxCurveChartPainter::PaintLines(const TbxCurve &curve, int count)
{
    const QRect &fixed = m_geometry.fixed;
    // One extra pixel at the top and right, because the axis maximum maps just outside the fixed
    // rectangle and would otherwise be cut off.
    m_painter.setClipRect(fixed.adjusted(0, -1, 1, 0), Qt::IntersectClip);
    std::optional<QPoint> previous;
    for (int i = 0; i < count; ++i) {
        const std::optional<QPoint> at = WidgetPos(curve.points[size_t(i)].x, curve.points[size_t(i)].y);
        if (previous && at)
            m_painter.drawLine(*previous, *at);
        // Also stores a missing position, so a point that cannot be mapped leaves a gap instead of
        // a line joining its neighbours.
        previous = at;
    }
    // Widens the clip again, otherwise markers on the frame would be cut in half.
    m_painter.setClipRect(m_geometry.widget);
}

// A line is placed by its own value, and the other coordinate is only the axis minimum that
// PlotPos needs. It spans the fixed rectangle while its position follows the panned plot.
void TbxCurveChartPainter::PaintAuxLines(const TbxCurve &curve)
{
    const QPen pen = m_painter.pen();
    m_painter.setPen(QPen(curve.model->auxColor, 1, Qt::DashLine));
    const QRect &fixed = m_geometry.fixed;
    for (const TbxAuxLine &line : curve.auxLines) {
        const std::optional<QPoint> at =
            m_geometry.PlotPos(*m_model, line.horizontal ? QPointF(m_model->xMin, line.value)
                                                         : QPointF(line.value, m_model->yMin));
        if (!at)
            continue;
        if (line.horizontal) {
            const int y = m_geometry.plot.bottom() - at->y();
            m_painter.drawLine(fixed.left(), y, fixed.right(), y);
        } else {
            const int x = m_geometry.plot.left() + at->x();
            m_painter.drawLine(x, fixed.top(), x, fixed.bottom());
        }
    }
    m_painter.setPen(pen);
}

// Puts triangles on all mapped points of a points-only curve, and round markers on key points
// alone.
void TbxCurveChartPainter::PaintMarkers(const TbxCurve &curve, int count)
{
    const TbxCurveModel &model = *curve.model;
    const int m = model.markerSize;
    const QBrush markerBrush(model.markerColor, Qt::SolidPattern);
    const QPen markerPen(model.markerColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen selectionPen(Qt::black, 2, Qt::DotLine, Qt::RoundCap, Qt::MiterJoin);
    const QRect &fixed = m_geometry.fixed;
    m_painter.setBrush(markerBrush);
    m_painter.setPen(markerPen);
    for (int i = 0; i < count; ++i) {
        const TbxCurvePoint &point = curve.points[size_t(i)];
        const std::optional<QPoint> at = WidgetPos(point.x, point.y);
        if (!at)
            continue;
        const int sx = at->x();
        const int sy = at->y();
        if (model.pointsOnly) {
            m_painter.setBrush(markerBrush);
            // The triangle points upward, with its tip at the top centre of the marker area.
            m_painter.drawPolygon(QPolygon({QPoint(sx - m, sy + m), QPoint(sx, sy - m), QPoint(sx + m, sy + m)}));
        }
        // Markers are not clipped, so key points outside the frame are skipped here. The extra
        // pixel at the right and top lets in points lying exactly on an axis maximum.
        if (!point.IsKey() || sx < fixed.left() || sx > fixed.right() + 1 || sy < fixed.top() - 1 || sy > fixed.bottom())
            continue;
        // The corners are inclusive, so the box is twice the marker size: 4 gives sx - 4 to sx +
        // 3, which is 8 pixels.
        m_painter.drawEllipse(QRect(QPoint(sx - m, sy - m), QPoint(sx + m - 1, sy + m - 1)));
        // Reached only for a visible key point, so selecting any other point shows no frame.
        if (i == curve.selectedPoint) {
            m_painter.setPen(selectionPen);
            m_painter.drawRect(QRect(QPoint(sx - m - 2, sy - m - 2), QPoint(sx + m + 2, sy + m + 2)));
            // The next markers need the solid pen again.
            m_painter.setPen(markerPen);
        }
    }
}

// Leaves out the first and last control point, so fewer than three draw nothing. Pen and brush
// stay changed until PaintCurve restores them.
void TbxCurveChartPainter::PaintCtrlPoints(const TbxCurve &curve)
{
    m_painter.setPen(QColor(0, 0, 255));
    m_painter.setBrush(QColor(0, 0, 255));
    // Adding to i instead of subtracting from the size avoids unsigned wraparound for an empty
    // list.
    for (size_t i = 1; i + 1 < curve.ctrlPoints.size(); ++i) {
        if (const std::optional<QPoint> at = WidgetPos(curve.ctrlPoints[i].x, curve.ctrlPoints[i].y))
            m_painter.drawEllipse(QRect(QPoint(at->x() - 4, at->y() - 4), QPoint(at->x() + 3, at->y() + 3)));
    }
}

// Writes the rounded y beside the key points of current curves. The position comes from the panned
// plot, so the numbers move with the markers.
void TbxCurveChartPainter::PaintKeyValues()
{
    const QFont font = m_painter.font();
    const QPen pen = m_painter.pen();
    m_painter.setFont(m_chart.labelFont);
    const QRect &plot = m_geometry.plot;
    for (const TbxCurve *curve : m_chart.GetCurves()) {
        if (!curve->current)
            continue;
        if (curve->model)
            m_painter.setPen(curve->model->markerColor);
        for (const TbxKeyPoint &key : curve->GetKeyPoints()) {
            const std::optional<QPoint> at = m_geometry.PlotPos(*m_model, QPointF(key.x, key.y));
            if (!at)
                continue;
            // The text baseline goes 20 pixels below the point for a positive value and 10 above
            // it for zero or less.
            const int y = key.y > 0 ? plot.bottom() - at->y() + 20 : plot.bottom() - at->y() - 10;
            m_painter.drawText(QPoint(plot.left() + at->x() - 5, y), RoundedText(key.y));
        }
    }
    m_painter.setPen(pen);
    m_painter.setFont(font);
}
