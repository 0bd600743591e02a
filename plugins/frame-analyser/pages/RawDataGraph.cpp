/*
 * Draws a square window of RAW pixel values around a centre pixel, asking the RAW agent for each
 * pixel at paint time. The setters only store state and schedule a repaint; SetCenter can skip the
 * repaint. With m_showsRaw off, the grid and centre frame are still drawn, but no cells are
 * filled.
 */
#include "pages/RawDataGraph.h"

#include "agent/TbxRAWAgent.h"

#include <QPainter>

namespace TbxFrame {

QColor ChannelColour(int channel)
{
    // The legend in RawYuvMergePage.cpp repeats these colours in its style sheets, so the two have
    // to change together.
    static const QColor colours[5] = {QColor(255, 202, 203), QColor(232, 252, 205), QColor(213, 253, 239),
                                      QColor(213, 215, 253), QColor(192, 192, 192)};
    return channel >= 0 && channel < 5 ? colours[channel] : QColor(255, 255, 255);
}

RawDataGraph::RawDataGraph(QWidget *parent)
    : QWidget(parent)
{
}

RawDataGraph::~RawDataGraph() = default;

void RawDataGraph::SetRange(int range)
{
    m_range = range;
    update();
}

void RawDataGraph::SetCenter(int x, int y, bool repaint)
{
    m_centerX = x;
    m_centerY = y;
    if (repaint)
        update();
}

void RawDataGraph::SetShowsRaw(bool shows)
{
    m_showsRaw = shows;
    update();
}

void RawDataGraph::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    const int w = width();
    const int h = height();
    // Cells per side: range 0, 1 or 2 gives 3, 5 or 7, as the loops reach m_range + 1 pixels to
    // either side of the centre.
    const int n = 2 * m_range + 3;
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(QRect(QPoint(0, 0), QPoint(w - 1, h - 1)));
    const TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    for (int r = m_centerY - m_range - 1; m_showsRaw && r <= m_centerY + m_range + 1; ++r) {
        for (int c = m_centerX - m_range - 1; c <= m_centerX + m_range + 1; ++c) {
            int value = 0;
            int channel = -1;
            agent->GetPixel(c, r, value, channel);
            const int i = c - m_centerX + m_range + 1;
            const int j = r - m_centerY + m_range + 1;
            // The 2 extra pixels cover the gaps left by integer division; the next cell and the
            // grid lines are painted over the surplus.
            const QRect cell(w * i / n, h * j / n, w / n + 2, h / n + 2);
            painter.fillRect(cell, ChannelColour(channel));
            painter.setPen(QPen(Qt::black));
            painter.drawText(cell, Qt::AlignCenter, QString::number(unsigned(value)));
        }
    }
    // The frame thins as the cells shrink: 9, 7 or 5 pixels wide for 3, 5 or 7 cells.
    QPen mark(Qt::black, 12 - n, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(mark);
    const int left = w / 2 - (w / n) / 2;
    const int top = h / 2 - (h / n) / 2;
    const int right = left + w / n - 1;
    const int bottom = top + h / n - 1;
    painter.drawLine(left, top, right, top);
    painter.drawLine(right, top, right, bottom);
    painter.drawLine(right, bottom, left, bottom);
    painter.drawLine(left, bottom, left, top);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (int k = 1; k < n; ++k)
        painter.drawLine(k * w / n, 0, k * w / n, h - 1);
    for (int k = 1; k < n; ++k)
        painter.drawLine(0, k * h / n, w - 1, k * h / n);
}

} // namespace TbxFrame
