/*
 * Paints the AWB statistics of one bin as points in a plot of R/G against B/G and lets a click on
 * a point select its zone. MapPoint turns model values into pixels for the drawing and the click
 * alike, so a point is hit where it is drawn. paintEvent reads everything fresh from the shared
 * model and calls the Draw methods from back to front. The Set methods store a switch or colour
 * and ask for a repaint. The selected zone lives in the manager, not in the widget.
 */
#include "dialogs/Tbx3AWBGraph.h"

#include "manager/Tbx3AAnalyzeManager.h"
#include "util/TbxWholeNumber.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace TUNEBENCH {

namespace {

// Model value that spans the full plot on both axes; the axis labels are computed from it too.
constexpr int RANGE = 640;
// Band points far past the graph are drawn from here, off every window.
constexpr int kFarOff = RANGE * 1024;

const QColor kPointBlue(0, 0, 192);
const QColor kRingMagenta(255, 0, 255);
const QColor kResultViolet(128, 0, 255);
const QColor kLimitBlue(0, 0, 255);
const QColor kGreen(0, 192, 0);
const QColor kDarkRed(192, 0, 0);
const QColor kAxisGrey(127, 127, 127);

Tbx3AAnalyzeManager *Manager() { return Tbx3AAnalyzeManager::GetInstance(); }
Tbx3AStatModel *Model() { return Manager()->GetStatModel(); }

// size * value / RANGE, truncated toward zero.
int Scale(int size, qint64 value) { return int(qint64(size) * value / RANGE); }

QFontMetrics DefaultMetrics() { return QFontMetrics(QApplication::font()); }

void FilledShape(QPainter &painter, const QColor &fill)
{
    painter.setPen(QPen(QColor(0, 0, 0), 1));
    painter.setBrush(fill);
}

} // namespace

Tbx3AWBGraph::Tbx3AWBGraph(int bin, QWidget *parent)
    : QWidget(parent)
    , m_bin(bin)
{
}

Tbx3AWBGraph::~Tbx3AWBGraph() = default;

// update() only schedules a paint, so several setters called in a row can share one.
void Tbx3AWBGraph::SetBackground(const QColor &color)
{
    m_background = color;
    update();
}

void Tbx3AWBGraph::SetShowStatistics(bool show)
{
    m_showStatistics = show;
    update();
}

void Tbx3AWBGraph::SetShowCurve(bool show)
{
    m_showCurve = show;
    update();
}

void Tbx3AWBGraph::SetShowWhiteZone(bool show)
{
    m_showWhiteZone = show;
    update();
}

// QRect corners are inclusive, hence the -1. The plot margins are repeated in MapPoint and have to
// change together with it.
void Tbx3AWBGraph::UpdateRects()
{
    m_frame.setCoords(0, 0, width() - 1, height() - 1);
    m_plot.setCoords(30, 40, width() - 31, height() - 31);
}

// Works from the widget's size and not from m_plot, so it is right even before the first paint. In
// a widget of 700 by 710 the plot is 640 by 640 with its bottom at 679: (320, 320) maps to pixel
// (350, 359). y is subtracted because pixel rows grow downward. Values outside 0 to 640 are not
// clamped and land outside the plot.
QPoint Tbx3AWBGraph::MapPoint(int x, int y) const
{
    const int left = 30, top = 40, right = width() - 31, bottom = height() - 31;
    return QPoint(left + Scale(right - left + 1, x), bottom - Scale(bottom - top + 1, y));
}

// The source is the index of the current tab. With 4 bins, source 2 draws bin 2, while source 4,
// the "BIN ALL" tab, is out of range and leaves each graph with its own m_bin.
int Tbx3AWBGraph::DrawnBin() const
{
    const Tbx3AZoneInfo &awb = Model()->AwbInfo();
    return awb.source >= 0 && awb.source < awb.bins ? awb.source : m_bin;
}

// Later steps paint over earlier ones: points cover the curves, and axes and legend stay readable
// on top. UpdateRects has to run first, since the background and the Draw methods use m_frame and
// m_plot.
void Tbx3AWBGraph::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    UpdateRects();
    QPainter painter(this);
    painter.fillRect(m_frame, m_background);
    if (m_showCurve)
        DrawCurve(painter);
    if (m_showWhiteZone)
        DrawWhiteZone(painter);
    if (m_showStatistics)
        DrawStatistics(painter);
    DrawAxes(painter);
    DrawLegend(painter);
}

// Joins neighbouring curve points as long as they lie within the height of the plot and do not run
// back to the left.
void Tbx3AWBGraph::DrawCurve(QPainter &painter) const
{
    painter.setPen(QPen(QBrush(kDarkRed), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    QPoint previous(0, 0);
    bool connected = false;
    for (const QPoint &point : Model()->CurvePoints()) {
        const QPoint pixel = MapPoint(point.x(), point.y());
        // A point above or below the plot breaks the line, so the next visible point starts a new
        // piece and is not joined across the gap.
        if (pixel.y() < m_plot.top() || pixel.y() > m_plot.bottom()) {
            connected = false;
            continue;
        }
        // The first step to the left ends the whole curve. previous survives a gap, so the test
        // also holds between two pieces; equal x values go on.
        if (pixel.x() < previous.x())
            return;
        if (connected)
            painter.drawLine(pixel, previous);
        previous = pixel;
        connected = true;
    }
}

void Tbx3AWBGraph::DrawWhiteZone(QPainter &painter) const
{
    DrawLightSources(painter);
    DrawBand(painter);
    DrawLimits(painter);
}

// Draws a circle and a black cross for each extra light source of status 1, in green, or 2, in
// dark red. Other states are skipped.
void Tbx3AWBGraph::DrawLightSources(QPainter &painter) const
{
    const Tbx3AAwbGraphData &data = Model()->AwbGraphData();
    if (!data.extraLightEnable)
        return;
    const int w = m_plot.right() - m_plot.left() + 1;
    painter.setBrush(Qt::NoBrush);
    for (const Tbx3ALightSource &source : data.lightSources) {
        if (source.status != 1 && source.status != 2)
            continue;
        painter.setPen(source.status == 1 ? kGreen : kDarkRed);
        const QPoint c = MapPoint(source.x, source.y);
        // Radius in pixels, measured along x and used for both directions, so the shape stays
        // round in a plot that is not square. With w = 320, x = 300 and radius 20 this is 150 -
        // 140 = 10. A radius larger than x gives a negative second term, which still works.
        const int d = Scale(w, source.x) - Scale(w, qint64(source.x) - source.radius);
        // Inclusive corners: from c - d to c + d - 1 is 2 * d pixels.
        painter.drawEllipse(QRect(QPoint(c.x() - d, c.y() - d), QPoint(c.x() + d - 1, c.y() + d - 1)));
        painter.setPen(QColor(0, 0, 0));
        painter.drawLine(c.x(), c.y() - 4, c.x(), c.y() + 5);
        painter.drawLine(c.x() - 4, c.y(), c.x() + 5, c.y());
    }
}

// Draws the centre, lower and upper curves as connected lines; a list with fewer than two points
// draws nothing.
void Tbx3AWBGraph::DrawBand(QPainter &painter) const
{
    const Tbx3AAwbGraphData &data = Model()->AwbGraphData();
    painter.setPen(QPen(kGreen, 1));
    const struct {
        const Tbx3AGraphPoint *points;
        int count;
        bool rounded;
    } lists[3] = {{data.centreCurve, data.centreCount, false},
                  {data.lowerBand, data.lowerCount, false},
                  {data.upperBand, data.upperCount, true}};
    for (const auto &list : lists) {
        // The count comes from the model's data, so it is capped at the size limit of the point
        // lists before it is used as an index.
        const int count = std::min(list.count, int(Tbx3AAwbGraphData::MAX_POINTS));
        auto pixel = [&](const Tbx3AGraphPoint &p) {
            // Only the upper curve gets 0.5 added before the conversion to a whole number. The
            // bounds matter because a float beyond the range of int has no defined conversion.
            const float shift = list.rounded ? 0.5f : 0.0f;
            return MapPoint(TbxWholeNumber::TruncIn(p.x + shift, -kFarOff, kFarOff),
                            TbxWholeNumber::TruncIn(p.y + shift, -kFarOff, kFarOff));
        };
        for (int i = 1; i < count; ++i)
            painter.drawLine(pixel(list.points[i - 1]), pixel(list.points[i]));
    }
}

void Tbx3AWBGraph::DrawLimits(QPainter &painter) const
{
    const Tbx3AAwbGraphData &data = Model()->AwbGraphData();
    const QRect &p = m_plot;
    painter.setPen(QPen(QBrush(kLimitBlue), 1, Qt::DashDotDotLine, Qt::SquareCap, Qt::BevelJoin));
    // The x of a mapped point does not depend on its y, so 0 serves as a filler; the loop for y
    // does the same the other way round.
    for (int x : {int(data.xMin), int(data.xMax)}) {
        const int px = MapPoint(x, 0).x();
        painter.drawLine(px, p.top(), px, p.bottom());
    }
    for (int y : {int(data.yMin), int(data.yMax)}) {
        const int py = MapPoint(0, y).y();
        painter.drawLine(p.left(), py, p.right(), py);
    }
    // Setting a plain colour also resets the pen to a solid line of width 1, which ends the dash
    // pattern.
    painter.setPen(kDarkRed);
    // The one limit is used as x and y, which puts the corner on the line x = y. The two lines
    // close off a box at the origin; those of the right limit below do the same at the upper right
    // corner.
    const QPoint l = MapPoint(data.curveLeftLimit, data.curveLeftLimit);
    painter.drawLine(p.left(), l.y(), l.x(), l.y());
    painter.drawLine(l.x(), l.y(), l.x(), p.bottom());
    const QPoint r = MapPoint(data.curveRightLimit, data.curveRightLimit);
    painter.drawLine(p.right(), r.y(), r.x(), r.y());
    painter.drawLine(r.x(), r.y(), r.x(), p.top());
}

// Draws the zone points, the selected zone, the global point and the result, in that order, so the
// single markers are not hidden under the many zone points. An empty grid skips only the zone
// part.
void Tbx3AWBGraph::DrawStatistics(QPainter &painter) const
{
    Tbx3AStatModel *model = Model();
    int rows = 0, columns = 0;
    model->GetAwbGridSize(rows, columns);
    if (rows > 0 && columns > 0) {
        const int bin = DrawnBin();
        FilledShape(painter, kPointBlue);
        for (int zoneRow = 0; zoneRow < rows; ++zoneRow) {
            for (int zoneColumn = 0; zoneColumn < columns; ++zoneColumn) {
                quint16 x = 0, y = 0;
                model->GetAwbZoneGains(zoneRow, zoneColumn, bin, x, y);
                const QPoint c = MapPoint(x, y);
                // Inclusive corners again: 6 pixels across here, 10 for the selected zone and 12
                // for the global point.
                painter.drawEllipse(QRect(QPoint(c.x() - 3, c.y() - 3), QPoint(c.x() + 2, c.y() + 2)));
            }
        }
        int row = -1, column = -1;
        Manager()->GetZoneSel(BaseParam::TBX_3A_AWB, row, column);
        // Row and column start at -1, and a selection can lie outside the current grid; either way
        // no ring is drawn.
        if (row >= 0 && row < rows && column >= 0 && column < columns) {
            quint16 x = 0, y = 0;
            model->GetAwbZoneGains(row, column, bin, x, y);
            const QPoint c = MapPoint(x, y);
            painter.setPen(QPen(kRingMagenta, 3));
            painter.setBrush(QColor(255, 255, 255));
            painter.drawEllipse(QRect(QPoint(c.x() - 5, c.y() - 5), QPoint(c.x() + 4, c.y() + 4)));
        }
    }
    quint16 gx = 0, gy = 0;
    model->GetGlobalWbGains(gx, gy);
    const QPoint g = MapPoint(gx, gy);
    FilledShape(painter, kGreen);
    painter.drawEllipse(QRect(QPoint(g.x() - 6, g.y() - 6), QPoint(g.x() + 5, g.y() + 5)));

    quint16 rx = 0, ry = 0;
    model->GetWbInfoGains(rx, ry);
    const QPoint r = MapPoint(rx, ry);
    FilledShape(painter, kResultViolet);
    const QPolygon diamond({QPoint(r.x() - 6, r.y()), QPoint(r.x(), r.y() - 6), QPoint(r.x() + 6, r.y()),
                            QPoint(r.x(), r.y() + 6)});
    painter.drawPolygon(diamond);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(kResultViolet);
    const QString text = QStringLiteral("Result Coordinate: (%1, %2)").arg(rx).arg(ry);
    const QFontMetrics metrics = DefaultMetrics();
    // drawText takes the left end of the baseline, so the measured width is subtracted to end the
    // text 30 pixels before the right edge of the plot.
    painter.drawText(QPoint(m_plot.right() - metrics.horizontalAdvance(text) - 30, m_plot.top() + metrics.height() + 30),
                     text);
}

// Both axes run 10 pixels past the plot and end in an arrowhead, inside the margins set by
// UpdateRects.
void Tbx3AWBGraph::DrawAxes(QPainter &painter) const
{
    const int l = m_plot.left(), t = m_plot.top(), r = m_plot.right(), b = m_plot.bottom();
    const int w = r - l + 1, h = b - t + 1;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(kAxisGrey), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(l, b, r + 10, b);
    painter.drawLine(r + 10, b, r + 5, b - 3);
    painter.drawLine(r + 10, b, r + 5, b + 3);
    painter.drawLine(l, b, l, t - 10);
    painter.drawLine(l, t - 10, l + 3, t - 5);
    painter.drawLine(l, t - 10, l - 3, t - 5);

    const QFontMetrics metrics = DefaultMetrics();
    const QPen grid(QBrush(kAxisGrey), 1, Qt::DotLine);
    const QPen black(QColor(0, 0, 0));
    // Both axes count down from RANGE, so they share the labels: 640, 427 and 214 give 0x280,
    // 0x1AB and 0xD6. The integer division drops the fraction of 213.33.
    auto label = [](int i) { return QStringLiteral("0x") + QString::number(RANGE - RANGE * i / 3, 16).toUpper(); };
    for (int i = 0; i < 3; ++i) {
        // Starts at the right edge and goes left by thirds of the width. With r = 669 and w = 640
        // the lines stand at 669, 456 and 243; the axis itself closes the last third.
        const int x = r - w * i / 3;
        painter.setPen(grid);
        painter.drawLine(x, t, x, b);
        painter.setPen(black);
        const QString text = label(i);
        painter.drawText(QPoint(x - metrics.horizontalAdvance(text) - 3, b - 3), text);
    }
    for (int i = 0; i < 3; ++i) {
        const int y = t + h * i / 3;
        painter.setPen(grid);
        painter.drawLine(l, y, r, y);
        painter.setPen(black);
        painter.drawText(QPoint(l + 3, y + 13), label(i));
    }
    painter.setPen(black);
    // The origin's label below the axis, where no statistics point lies (zero statistics all sit
    // at the origin).
    const QString origin = QStringLiteral("0x0");
    // Centred under the origin, but never starting left of the widget's edge.
    painter.drawText(QPoint(std::max(0, l - metrics.horizontalAdvance(origin) / 2), b + 16), origin);
    painter.drawText(QPoint(r - 10, b + 16), QStringLiteral("R/G"));
    painter.drawText(QPoint(l - 22, t), QStringLiteral("B/G"));
}

// Sits in the 40 pixel margin above the plot, with entries a quarter of the plot width apart: for
// 640 pixels the offsets are 0, 160, 320 and 480. The last colour is shared with the result
// diamond.
void Tbx3AWBGraph::DrawLegend(QPainter &painter) const
{
    const int w = m_plot.right() - m_plot.left() + 1;
    const struct {
        int offset;
        QColor color;
        const char *text;
    } entries[4] = {{0, QColor(255, 0, 0), "Planck.C"},
                    {w / 4, QColor(0, 0, 255), "Zone.Sta"},
                    {w / 2, QColor(0, 255, 0), "Global.Sta"},
                    {3 * w / 4, kResultViolet, "Result"}};
    for (const auto &entry : entries) {
        painter.fillRect(QRect(QPoint(30 + entry.offset, 10), QPoint(39 + entry.offset, 19)), entry.color);
        painter.setPen(QColor(0, 0, 0));
        painter.drawText(QPoint(50 + entry.offset, 18), QString::fromLatin1(entry.text));
    }
}

// Maps the zone points again and compares them with the click, because no pixel positions are kept
// from the last paint. With no hit, or an empty grid, the selection stays as it was.
void Tbx3AWBGraph::mousePressEvent(QMouseEvent *event)
{
    // Rounds to the nearest pixel, so 12.5 becomes 13. floor is used because a plain cast cuts
    // toward zero and would treat negative positions differently.
    const int cx = int(std::floor(event->localPos().x() + 0.5));
    const int cy = int(std::floor(event->localPos().y() + 0.5));
    Tbx3AStatModel *model = Model();
    int rows = 0, columns = 0;
    model->GetAwbGridSize(rows, columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            quint16 x = 0, y = 0;
            model->GetAwbZoneGains(row, column, m_bin, x, y);
            const QPoint p = MapPoint(x, y);
            // Accepts a square of 7 by 7 pixels around the point, about the size of its dot.
            if (std::abs(cx - p.x()) <= 3 && std::abs(cy - p.y()) <= 3) {
                Manager()->SetZoneSel(BaseParam::TBX_3A_AWB, row, column);
                // Leaves only the current row. Where points overlap, the first column counts
                // within a row and the last row with a hit sets the final selection.
                break;
            }
        }
    }
}

} // namespace TUNEBENCH
