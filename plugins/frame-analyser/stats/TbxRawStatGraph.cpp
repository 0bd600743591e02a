/*
 * Paints a RAW brightness histogram as grey bars with marks at the peak and the median and a line
 * of numbers below. The widget keeps only a pointer and reads the histogram anew at each paint, so
 * the histogram must live as long as it is set here. After its contents change, SetHistogram has
 * to be called again to request a repaint. The rectangles used for painting are worked out at
 * construction and on each resize.
 */
#include "stats/TbxRawStatGraph.h"

#include "stats/RawHistogramS.h"

#include <QFontMetrics>
#include <QPainter>

namespace TbxFrame {

TbxRawStatGraph::TbxRawStatGraph(QWidget *parent)
    : QWidget(parent)
{
    UpdateAreas();
}

TbxRawStatGraph::~TbxRawStatGraph() = default;

void TbxRawStatGraph::SetHistogram(const RawHistogramS *histogram)
{
    m_histogram = histogram;
    update();
}

void TbxRawStatGraph::UpdateAreas()
{
    m_widgetArea = QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    // A QRect made from two points includes both corners: a width of 561 gives x from 30 to 530,
    // which is 501 pixels.
    m_plotArea = QRect(QPoint(30, 30), QPoint(width() - 31, height() - 31));
}

void TbxRawStatGraph::resizeEvent(QResizeEvent *event)
{
    UpdateAreas();
    QWidget::resizeEvent(event);
}

void TbxRawStatGraph::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(m_widgetArea, Qt::white);
    if (m_histogram == nullptr)
        return;
    DrawBars(painter);
    DrawTexts(painter);
}

void TbxRawStatGraph::DrawBars(QPainter &painter)
{
    const RawHistogramS &h = *m_histogram;
    // An empty histogram has no range to place bars or marks in.
    if (h.count == 0 || h.peakCount == 0 || h.maxValue < h.minValue)
        return;
    const quint64 left = quint64(m_plotArea.left());
    const quint64 top = quint64(m_plotArea.top());
    const quint64 bottom = quint64(m_plotArea.bottom());
    const quint64 w = quint64(m_plotArea.width());
    const quint64 hgt = quint64(m_plotArea.height());
    // Both ends count, so values 20 to 219 give a span of 200. The sum is widened to 64 bits first
    // so that the + 1 cannot wrap.
    const quint64 span = quint64(h.maxValue) + 1 - h.minValue;
    // Whole pixels only: 501 pixels over 4096 values give 0, and the marks then stand at the bar's
    // left edge.
    const quint64 barWidth = w / span;
    const QBrush grey(QColor(160, 160, 160));
    for (quint64 v = h.minValue; v <= h.maxValue; ++v) {
        // Multiplying before dividing spreads the rounding, and each bar ends where the next
        // begins, so no gaps appear. With w = 501, span = 200 and left = 30, the second bar runs
        // from 32 to 35.
        const qint64 x1 = qint64(left + (v - h.minValue) * w / span);
        // Heights are relative to the fullest bin, which takes the whole plot height. An empty bin
        // still paints one pixel row at the bottom.
        const qint64 y1 = qint64(bottom) - qint64(hgt * h.bins[v] / h.peakCount);
        const qint64 x2 = qint64(left + (v - h.minValue + 1) * w / span);
        painter.fillRect(QRect(QPoint(int(x1), int(y1)), QPoint(int(x2), int(bottom))), grey);
    }
    const QPen kept = painter.pen();
    QPen dotted;
    dotted.setStyle(Qt::DotLine);
    painter.setPen(dotted);
    const qint64 xPeak = qint64(left + (quint64(h.peakValue) - h.minValue) * w / span + barWidth / 2);
    painter.drawText(QPoint(int(xPeak), int(top) - 15), QStringLiteral("Max"));
    // Half a bar width moves the mark from the bar's left edge to its middle, as for the peak
    // above.
    const qint64 xMid = qint64(left + (quint64(h.median) - h.minValue) * w / span + barWidth / 2);
    painter.drawLine(QPoint(int(xMid), int(bottom)), QPoint(int(xMid), int(top)));
    painter.drawText(QPoint(int(xMid) + 3, int(top)), QStringLiteral("Mid"));
    painter.setPen(kept);
}

// Also runs for an empty histogram, where DrawBars returns early, so the axis and the numbers are
// still shown.
void TbxRawStatGraph::DrawTexts(QPainter &painter)
{
    const RawHistogramS &h = *m_histogram;
    painter.setPen(Qt::black);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int left = m_plotArea.left();
    const int right = m_plotArea.right();
    const int bottom = m_plotArea.bottom();
    painter.drawLine(QPoint(left, bottom), QPoint(right, bottom));
    painter.drawText(QPoint(left, bottom + 10), QString::number(h.minValue));
    const QString maxText = QString::number(h.maxValue);
    // drawText starts at the given point, so the text's width is taken off to make it end at the
    // right edge.
    painter.drawText(QPoint(right - metrics.horizontalAdvance(maxText), bottom + 10), maxText);
    const QString summary = QStringLiteral("Max: %1 (%2/%3 Pts)   Mid: %4   Avr: %5")
                                .arg(h.peakValue)
                                .arg(h.peakCount)
                                .arg(h.count)
                                .arg(h.median)
                                .arg(h.average);
    painter.drawText(QPoint(left + (m_plotArea.width() - metrics.horizontalAdvance(summary)) / 2, bottom + 10), summary);
}

} // namespace TbxFrame
