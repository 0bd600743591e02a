/*
 * Paints the histogram of one channel, or of three channels on top of one another, with a median
 * line and a line of statistics. The setters just store a channel number or a pointer and ask for
 * a repaint. The paint event works out the rest and lays out the plot rectangle before the drawing
 * methods read it. The data therefore has to stay alive until it is replaced or cleared.
 */
#include "graphs/ColorStatGraph.h"

#include "records/ColorHistogramData.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

ColorStatGraph::ColorStatGraph(QWidget *parent)
    : QWidget(parent)
{
}

ColorStatGraph::~ColorStatGraph() = default;

void ColorStatGraph::SetChannel(int channel)
{
    m_channel = channel;
    update();
}

void ColorStatGraph::SetData(const ColorHistogramData *data)
{
    m_data = data;
    update();
}

void ColorStatGraph::ClearData()
{
    m_data = nullptr;
    update();
}

QString ColorStatGraph::StatText(const ChannelHistogram *block)
{
    if (!block)
        return QStringLiteral("No Image");
    const QString pattern = block->peakCount == 1 ? QStringLiteral("Max: %1 (%2 Pt)      Mid: %3      Avr: %4")
                                                  : QStringLiteral("Max: %1 (%2 Pts)      Mid: %3      Avr: %4");
    return pattern.arg(block->peakLevel)
        .arg(block->peakCount)
        .arg(static_cast<quint32>(block->medianLevel))
        .arg(static_cast<double>(block->mean), 0, 'f', 2);
}

// Full height stands for the smaller of the peak count and 1/64 of the pixels, so one dominant
// level is cut off at 1.0 instead of flattening the others. With 64000 pixels and a peak of 5000
// the scale is 1000: a count of 500 gives 0.5 and the peak 1.0. Below 64 pixels the scale is 0,
// and a level with a count gets a full bar.
double ColorStatGraph::BarRatio(quint32 count, quint32 peakCount, quint32 pixelCount)
{
    const quint32 scale = std::min(peakCount, pixelCount / 64);
    if (scale == 0)
        return count > 0 ? 1.0 : 0.0;
    return std::min(1.0, static_cast<double>(count) / scale);
}

// The right edge of one level is the left edge of the next, so integer division leaves no gaps.
// With W = 512, level 10 covers 20 to 22, both included, and level 11 paints over column 22. A
// ratio of 0 still fills the bottom row.
QRect ColorStatGraph::Bar(int level, double ratio) const
{
    const int W = m_plot.width();
    const int H = m_plot.height();
    const int left = m_plot.left() + W * level / 256;
    const int right = m_plot.left() + W * (level + 1) / 256;
    const int top = m_plot.bottom() - static_cast<int>(H * ratio + 0.5);
    return QRect(QPoint(left, top), QPoint(right, m_plot.bottom()));
}

void ColorStatGraph::DrawChannel(QPainter &painter, const ChannelHistogram &block, const QColor &colour) const
{
    if (block.peakCount == 0)
        return;
    for (int i = 0; i < 256; ++i)
        painter.fillRect(Bar(i, BarRatio(block.counts[i], block.peakCount, m_data->pixelCount)), colour);
    DrawMedian(painter, block);
}

void ColorStatGraph::DrawOverlaid(QPainter &painter) const
{
    const ChannelHistogram &r = m_data->block[ColorHistogramData::Red];
    const ChannelHistogram &g = m_data->block[ColorHistogramData::Green];
    const ChannelHistogram &b = m_data->block[ColorHistogramData::Blue];
    if (std::max({r.peakCount, g.peakCount, b.peakCount}) == 0)
        return;
    const quint32 n = m_data->pixelCount;
    // The order of painting matters: single colours, then the lower of each pair, then the lowest
    // of the three, so that each overlap covers the taller bars beneath it. With red 0.9, green
    // 0.6 and blue 0.3 the column ends up grey up to 0.3, yellow up to 0.6 and red above that.
    for (int i = 0; i < 256; ++i) {
        const double hr = BarRatio(r.counts[i], r.peakCount, n);
        const double hg = BarRatio(g.counts[i], g.peakCount, n);
        const double hb = BarRatio(b.counts[i], b.peakCount, n);
        painter.fillRect(Bar(i, hb), QColor(0, 0, 255));
        painter.fillRect(Bar(i, hg), QColor(0, 255, 0));
        painter.fillRect(Bar(i, hr), QColor(226, 45, 17));
        painter.fillRect(Bar(i, std::min(hg, hb)), QColor(26, 250, 245));
        painter.fillRect(Bar(i, std::min(hr, hg)), QColor(227, 240, 18));
        painter.fillRect(Bar(i, std::min(hb, hr)), QColor(236, 24, 223));
        painter.fillRect(Bar(i, std::min({hr, hg, hb})), QColor(94, 113, 94));
    }
    DrawMedian(painter, m_data->block[ColorHistogramData::All]);
}

void ColorStatGraph::DrawMedian(QPainter &painter, const ChannelHistogram &block) const
{
    const int W = m_plot.width();
    // W / 512 moves the line half a bar to the right: with W = 512 and a median of 128, x is 1 +
    // 256 = 257 from the left, the middle of a bar that runs from 256 to 258.
    const int x = m_plot.left() + W / 512 + W * block.medianLevel / 256;
    painter.setPen(QPen(QBrush(Qt::black), 1, Qt::DotLine));
    painter.drawLine(x, m_plot.bottom(), x, m_plot.top());
    painter.drawText(QPoint(x + 3, m_plot.top()), QStringLiteral("Mid"));
}

void ColorStatGraph::DrawText(QPainter &painter, const ChannelHistogram *block) const
{
    painter.setPen(Qt::black);
    painter.drawLine(m_plot.left(), m_plot.bottom(), m_plot.right(), m_plot.bottom());
    const QString text = StatText(block);
    const int x = m_plot.left() + (m_plot.width() - painter.fontMetrics().horizontalAdvance(text)) / 2;
    painter.drawText(QPoint(x, m_plot.bottom() + 15), text);
}

void ColorStatGraph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_frame = QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    m_plot = QRect(QPoint(MARGIN, MARGIN), QPoint(width() - 1 - MARGIN, height() - 1 - MARGIN));
    painter.drawRect(m_frame);
    const ChannelHistogram *block = nullptr;
    // A channel outside 0 to 3 is treated like missing data: block stays null, and just the frame,
    // the base line and the "No Image" text are drawn.
    if (m_data && m_channel >= 0 && m_channel <= 3) {
        block = &m_data->block[m_channel];
        if (m_channel == 0) {
            DrawOverlaid(painter);
        } else {
            static const QColor colours[3] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
            DrawChannel(painter, *block, colours[m_channel - 1]);
        }
    }
    DrawText(painter, block);
}
