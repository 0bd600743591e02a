#pragma once

#include <QRect>
#include <QWidget>

class QPainter;
struct ChannelHistogram;
struct ColorHistogramData;

// 256 bars of one histogram block (red, green or blue, or the three overlaid), a dotted line at
// the median level and a line of statistics. The histogram data is borrowed.
class ColorStatGraph : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MARGIN = 30;

    explicit ColorStatGraph(QWidget *parent = nullptr);
    ~ColorStatGraph() override;

    // 0 all three channels overlaid, 1 red, 2 green, 3 blue.
    void SetChannel(int channel);
    void SetData(const ColorHistogramData *data);
    void ClearData();

    // The statistics line of a block ("No Image" without one).
    static QString StatText(const ChannelHistogram *block);
    // Bar height ratio 0..1 of a count for a block's peak count and the area's pixel count.
    static double BarRatio(quint32 count, quint32 peakCount, quint32 pixelCount);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void DrawChannel(QPainter &painter, const ChannelHistogram &block, const QColor &colour) const;
    void DrawOverlaid(QPainter &painter) const;
    void DrawMedian(QPainter &painter, const ChannelHistogram &block) const;
    void DrawText(QPainter &painter, const ChannelHistogram *block) const;
    QRect Bar(int level, double ratio) const;

    QRect m_frame{QPoint(0, 0), QPoint(-1, -1)};
    QRect m_plot{QPoint(0, 0), QPoint(-1, -1)};
    int m_channel = 1;
    const ColorHistogramData *m_data = nullptr;
};
