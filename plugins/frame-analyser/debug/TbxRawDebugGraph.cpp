/*
 * Paints the noise chart straight from the agent: axes, the model line, one dot per region phase,
 * the coefficients and a legend. Each paint first recomputes the three rectangles from the
 * widget's current size, since the later steps place themselves by them. The variance range is
 * taken once, at construction, while regions and coefficients are read anew at every paint. The
 * drawing steps share one painter, so each sets the pen and brush it depends on.
 */
#include "debug/TbxRawDebugGraph.h"

#include "agent/TbxRAWAgent.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace TbxFrame {

namespace {

const QString kFitLegend = QStringLiteral("Luma-var Linear fit line");
const QString kPointLegend = QStringLiteral("Luma-var Linear sample points");
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Casting NaN or infinity to int is undefined, so those give 0; finite values lose their fraction,
// 20.7 becoming 20.
int Truncated(double value) { return std::isfinite(value) ? int(std::trunc(value)) : 0; }

} // namespace

TbxRawDebugGraph::TbxRawDebugGraph(QWidget *parent)
    : QLabel(parent)
    , m_agent(TbxRAWAgent::GetInstance())
{
    // The axis runs to twice the model's variance at mean 255, leaving room for points above the
    // line: a value of 10.3 there gives 20.6 and so a range of 20.
    m_varianceRange = Truncated(2 * m_agent->FitValue(255));
}

TbxRawDebugGraph::~TbxRawDebugGraph() = default;

void TbxRawDebugGraph::CalcLayout()
{
    const int w = width();
    const int h = height();
    m_widgetArea = QRect(QPoint(0, 0), QPoint(w - 1, h - 1));
    // Corners are inclusive: at 942 x 602 the plot spans 80 to 921 and 50 to 561, so 842 x 512
    // pixels. The margins hold the variance labels at the left, the mean labels below and the two
    // text lines above.
    m_plotArea = QRect(QPoint(80, 50), QPoint(w - 21, h - 41));
    m_legendArea = QRect(QPoint(w - 279, 58), QPoint(w - 29, 118));
}

void TbxRawDebugGraph::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    CalcLayout();
    painter.save();
    painter.setBrush(Qt::white);
    painter.drawRect(m_widgetArea);
    DrawAxes(painter);
    DrawSamples(painter);
    DrawFitInfo(painter);
    DrawLegend(painter);
    painter.restore();
}

void TbxRawDebugGraph::DrawAxes(QPainter &painter)
{
    const QRect &p = m_plotArea;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.drawRect(p);
    // Whole-pixel steps, so the last one may stop short of the frame: 842 / 5 is 168, and five
    // steps reach 920 of 921.
    const int dx = p.width() / 5;
    const int dy = p.height() / 5;
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    for (int k = 1; k <= 4; ++k) {
        painter.drawLine(p.left() + k * dx, p.bottom(), p.left() + k * dx, p.top());
        painter.drawLine(p.left(), p.bottom() - k * dy, p.right(), p.bottom() - k * dy);
    }
    painter.setPen(QPen(Qt::black));
    painter.setFont(font());
    const QFontMetrics metrics(font());
    for (int i = 0; i <= 5; ++i) {
        const QString mean = QString::number(51 * i);
        const QRect meanBox = metrics.boundingRect(mean);
        painter.drawText(QPoint(p.left() + i * dx - meanBox.width() / 2, p.bottom() + meanBox.height()), mean);
        const QString variance = QString::number(m_varianceRange / 5 * i);
        const QRect varianceBox = metrics.boundingRect(variance);
        painter.drawText(QPoint(p.left() - (varianceBox.width() - 1) - 6, p.bottom() - i * dy + varianceBox.height()),
                         variance);
    }
    QPoint from;
    QPoint to;
    m_agent->MapToGraph(0, m_agent->FitValue(0), p, from);
    m_agent->MapToGraph(255, m_agent->FitValue(255), p, to);
    painter.setPen(QPen(kBlue, 2, Qt::SolidLine));
    painter.drawLine(from, to);
}

void TbxRawDebugGraph::DrawSamples(QPainter &painter)
{
    const std::vector<RawRoiResultS> &rois = m_agent->GetRoiResults();
    if (rois.empty())
        return;
    painter.setPen(QPen(kRed, 1, Qt::SolidLine));
    painter.setBrush(QBrush(kRed, Qt::SolidPattern));
    const QFontMetrics metrics(font());
    for (size_t n = 0; n < rois.size(); ++n) {
        QPoint point;
        for (int i = 0; i < 4; ++i) {
            m_agent->MapToGraph(rois[n].mean[i], rois[n].variance[i], m_plotArea, point);
            painter.drawEllipse(QRect(QPoint(point.x() - 6, point.y() - 6), QPoint(point.x() + 5, point.y() + 5)));
        }
        // After the inner loop, point holds the fourth phase, so the number stands up and right of
        // that dot. It is the list position plus one, as in the page's table.
        const QString label = QString::number(n + 1);
        const QRect box = metrics.boundingRect(label);
        painter.drawText(QRectF(point.x() + 9, point.y() - box.height() - 9, box.width() + 1, box.height() + 1), label,
                         QTextOption());
    }
}

void TbxRawDebugGraph::DrawFitInfo(QPainter &painter)
{
    painter.setPen(QPen(Qt::black));
    const QFontMetrics metrics(font());
    const QString line1 = QStringLiteral("k = %1, b = %2, ISO:%3")
                              .arg(m_agent->GetSlope(), 0, 'f', 2)
                              .arg(m_agent->GetIntercept(), 0, 'f', 2)
                              .arg(m_agent->GetIso());
    // Deviations are fractions: 0.0512 prints as 5.12%.
    const QString line2 = QStringLiteral("var_average_err = (%1%), max_err = (%2%)")
                              .arg(m_agent->GetAverageDeviation() * 100, 0, 'f', 2)
                              .arg(m_agent->GetMaxDeviation() * 100, 0, 'f', 2);
    const int centre = m_plotArea.left() + m_plotArea.width() / 2;
    const QRect box1 = metrics.boundingRect(line1);
    const QRect box2 = metrics.boundingRect(line2);
    painter.drawText(QPoint(centre - box1.width() / 2, m_plotArea.top() - 2 * box1.height()), line1);
    painter.drawText(QPoint(centre - box2.width() / 2, m_plotArea.top() - box2.height()), line2);
}

void TbxRawDebugGraph::DrawLegend(QPainter &painter)
{
    const QFontMetrics metrics(font());
    const int l = m_legendArea.left();
    const int t = m_legendArea.top();
    const int hA = metrics.boundingRect(kFitLegend).height();
    const int hB = metrics.boundingRect(kPointLegend).height();
    painter.setPen(QPen(kBlue));
    painter.drawLine(l + 8, t + hA / 2, l + 38, t + hA / 2);
    painter.drawText(QPoint(l + 46, t + hA), kFitLegend);
    painter.setBrush(QBrush(kRed, Qt::SolidPattern));
    // Centre of the dot in the second row. With both texts 14 high it lies 29 below the top, and
    // the dot covers 23 to 34.
    const int c = t + hA + hB / 2 + 8;
    painter.drawEllipse(QRect(QPoint(l + 17, c - 6), QPoint(l + 28, c + 5)));
    painter.drawText(QPoint(l + 46, t + hA + hB + 8), kPointLegend);
}

} // namespace TbxFrame
