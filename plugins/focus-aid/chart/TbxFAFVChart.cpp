/*
 * Plots the recent focus averages as a curve with a red line at the highest value. SetPointCount
 * creates the points, Refresh copies the manager's averages into them and adapts the vertical
 * range, and paintEvent lays out the rectangles and draws from back to front. MapToPixel joins the
 * two sides through m_yRange and m_plot. As m_plot is set while painting, PlotRect and MapToPixel
 * describe the last painted size, and an empty rectangle before the first paint.
 */
#include "chart/TbxFAFVChart.h"

#include "chart/CCurve.h"
#include "manager/TbxFAManager.h"
#include "widgets/TbxTextContrast.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

constexpr int PLOT_LEFT = 60;
constexpr int PLOT_TOP = 40;
constexpr int PLOT_RIGHT_MARGIN = 20;
constexpr int PLOT_BOTTOM_MARGIN = 40;
constexpr double MIN_Y_RANGE = 100.0;
// The x of the last point of the full chart.
constexpr double LAST_X = 30.0;
const QColor FRAME_COLOUR(192, 192, 192);
const QColor GRID_COLOUR(127, 127, 127);
const QColor MAX_TEXT_DARK(160, 0, 0);

QFont Font(const char *family, int points)
{
    QFont font{QString::fromLatin1(family)};
    font.setPointSize(points);
    return font;
}

} // namespace

TbxFAFVChart::TbxFAFVChart(QWidget *parent)
    : QWidget(parent)
{
}

TbxFAFVChart::~TbxFAFVChart() = default;

void TbxFAFVChart::SetPointCount(unsigned n)
{
    m_pointCount = n;
    if (!m_curve)
        m_curve = std::make_unique<CCurve>();
    m_curve->SetColor(Qt::blue);
    m_curve->lineWidth = 3;
    m_curve->markerSize = 4;
    for (unsigned i = 1; i <= n; ++i)
        m_curve->AddPoint(double(i), 0.0);
}

void TbxFAFVChart::Reset()
{
    for (unsigned i = 0; i < m_pointCount; ++i) {
        if (CCurvePoint *point = m_curve ? m_curve->GetPoint(i) : nullptr) {
            point->y = 0.0;
            point->x = double(i + 1);
        }
    }
    m_max[0] = m_max[1] = 0;
    m_yRange = MIN_Y_RANGE;
}

void TbxFAFVChart::Refresh()
{
    TbxFAManager *manager = TbxFAManager::GetInstance();
    // A set other than 1 counts as 0, which keeps the index inside the two maxima.
    const int set = manager->GetZoneBlock()->fvSet == 1 ? 1 : 0;
    const int n = manager->GetRecentCount(set);
    // Value n - 1 goes to the leftmost point and value 0 to point n - 1; points from n on keep
    // their y. GetPoint gives null past the end, so surplus values raise the maximum without
    // changing the curve.
    for (int k = n - 1; k >= 0; --k) {
        const unsigned value = manager->GetRecentValue(set, unsigned(k));
        if (CCurvePoint *point = m_curve ? m_curve->GetPoint(unsigned(n - 1 - k)) : nullptr)
            point->y = double(value);
        m_max[set] = std::max(m_max[set], value);
        // Leaves a quarter of headroom: a maximum of 400 gives a range of 500, while 60 gives 75
        // and is lifted to 100. A set's maximum only grows until Reset, so falling values do not
        // shrink its scale.
        m_yRange = std::max(MIN_Y_RANGE, double(m_max[set]) * 5.0 * 0.25);
    }
    update();
}

QPoint TbxFAFVChart::MapToPixel(double x, double y) const
{
    // In a widget 400 wide the plot runs from 60 to 380, which is 321 pixels, so x = 1 maps to 60
    // and x = 30 to 381.
    const int px = int(std::trunc(m_plot.left() + (x - 1.0) / (LAST_X - 1.0) * PlotWidth() + 0.5));
    const int py = int(std::trunc(m_plot.bottom() - (y / m_yRange * PlotHeight() + 0.5)));
    return QPoint(px, py);
}

int TbxFAFVChart::ClampX(int x) const { return std::clamp(x, m_plot.left(), m_plot.right()); }

int TbxFAFVChart::ClampY(int y) const { return std::min(y, m_plot.bottom()); }

void TbxFAFVChart::paintEvent(QPaintEvent *)
{
    m_widget = QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    m_plot = QRect(QPoint(PLOT_LEFT, PLOT_TOP), QPoint(width() - PLOT_RIGHT_MARGIN, height() - PLOT_BOTTOM_MARGIN));
    QPainter painter(this);
    DrawChart(painter);
}

void TbxFAFVChart::DrawChart(QPainter &painter)
{
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.setBrush(FRAME_COLOUR);
    painter.drawRect(m_widget);
    painter.setPen(GRID_COLOUR);
    painter.setBrush(Qt::white);
    painter.drawRect(m_plot);
    DrawGrid(painter);
    DrawMaxLine(painter);
    DrawAxisLabels(painter);
    DrawAxisTitles(painter);
    DrawTitle(painter);
}

void TbxFAFVChart::DrawGrid(QPainter &painter)
{
    painter.setPen(QPen(GRID_COLOUR, 1, Qt::DotLine));
    for (int i = 1; i <= 3; ++i) {
        const int y = m_plot.top() + i * PlotHeight() / 4;
        painter.drawLine(m_plot.left(), y, m_plot.right(), y);
    }
}

void TbxFAFVChart::DrawCurve(QPainter &painter)
{
    if (!m_curve)
        return;
    painter.setPen(QPen(Qt::blue, m_curve->lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(QBrush(m_curve->pointColor, Qt::SolidPattern));
    const int marker = m_curve->markerSize;
    QPoint previous;
    for (unsigned i = 0; i < unsigned(m_curve->GetPointCount()); ++i) {
        const CCurvePoint *point = m_curve->GetPoint(i);
        if (!point)
            break;
        const QPoint p = MapToPixel(point->x, point->y);
        if (i == 0)
            previous = p;
        // The corners are held inside the plot at the left, right and bottom: with a marker of 4,
        // a first point at pixel 60 gets its left corner at 60, not 56.
        const QPolygon diamond({QPoint(ClampX(p.x() - marker), p.y()), QPoint(p.x(), ClampY(p.y() - marker)),
                                QPoint(ClampX(p.x() + marker), p.y()), QPoint(p.x(), ClampY(p.y() + marker))});
        painter.drawPolygon(diamond, Qt::OddEvenFill);
        painter.drawLine(p, previous);
        previous = p;
    }
}

void TbxFAFVChart::DrawMaxLine(QPainter &painter)
{
    // The curve goes first so that the red line lies over it.
    DrawCurve(painter);
    const int set = TbxFAManager::GetInstance()->GetZoneBlock()->fvSet == 1 ? 1 : 0;
    const unsigned maximum = m_max[set];
    const int d = int(std::trunc(double(maximum) / m_yRange * PlotHeight()));
    painter.setPen(QPen(Qt::red, 2, Qt::SolidLine));
    painter.drawLine(m_plot.left(), m_plot.bottom() - d, m_plot.right(), m_plot.bottom() - d);
    // Above the plot at its right end, where no point of the curve lies under it, in a red that
    // stands out from the frame.
    painter.setPen(TbxTextContrast::Over(FRAME_COLOUR, {Qt::red, MAX_TEXT_DARK}));
    const QString text = QStringLiteral("Max: %1").arg(maximum);
    const QFontMetrics metrics = painter.fontMetrics();
    painter.drawText(QPointF(m_plot.right() - metrics.horizontalAdvance(text), m_plot.top() - metrics.descent() - 2), text);
}

void TbxFAFVChart::DrawAxisLabels(QPainter &painter)
{
    painter.setPen(QPen(Qt::black, 1));
    painter.drawText(QPointF(m_plot.left(), m_plot.bottom() + 15), QStringLiteral("1"));
    painter.drawText(QPointF(m_plot.right() + 1, m_plot.bottom() + 15), QStringLiteral("30"));
    const QStringList labels = YLabels();
    for (int i = 0; i < labels.size(); ++i)
        painter.drawText(QPointF(m_plot.left() - 18, m_plot.bottom() - i * PlotHeight() / 4 + 4), labels[i]);
}

QStringList TbxFAFVChart::YLabels() const
{
    QStringList labels;
    // A range of 500 gives 0, 125, 250, 375 and 500; fractions are cut off.
    for (int i = 0; i <= 4; ++i)
        labels << QString::number(qint64(std::trunc(i * m_yRange * 0.25)));
    return labels;
}

void TbxFAFVChart::DrawAxisTitles(QPainter &painter)
{
    painter.setPen(QPen(Qt::black, 1));
    const QFont font = Font("Verdana", 10);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QString vertical = QStringLiteral("FV Value");
    // After the turn a point (x, y) lands at (y, -x) on the widget. For a text 60 wide and a plot
    // 200 high, x is -45 - 130 = -175, so the text starts at (25, 175) and runs upwards.
    painter.rotate(270);
    painter.drawText(QPointF(-45 - (metrics.horizontalAdvance(vertical) + PlotHeight()) / 2, 25), vertical);
    // Without this the horizontal title and the chart title would be rotated too.
    painter.resetTransform();
    const QString horizontal = QStringLiteral("Recent FV");
    painter.drawText(QPointF((width() - metrics.horizontalAdvance(horizontal)) / 2, height() - 15), horizontal);
}

void TbxFAFVChart::DrawTitle(QPainter &painter)
{
    painter.setPen(QPen(Qt::black, 1));
    const QFont font = Font("Arial Black", 12);
    painter.setFont(font);
    painter.drawText(QPointF((width() - QFontMetrics(font).horizontalAdvance(m_title)) / 2, 25), m_title);
}
