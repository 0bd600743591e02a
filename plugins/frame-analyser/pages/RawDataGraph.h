#pragma once

#include <QColor>
#include <QWidget>

namespace TbxFrame {

// The colour of a Bayer channel (0 R, 1 Gr, 2 Gb, 3 B, 4 IR) in the pixel cells and the legend;
// white for none.
QColor ChannelColour(int channel);

// The values of the RAW pixels around one pixel of the frame held, N x N cells (N = 3, 5 or 7)
// coloured by Bayer channel, the centre cell framed.
class RawDataGraph : public QWidget
{
    Q_OBJECT

public:
    explicit RawDataGraph(QWidget *parent = nullptr);
    ~RawDataGraph() override;

    // 0, 1 or 2 for 3 x 3, 5 x 5 or 7 x 7.
    void SetRange(int range);
    int GetRange() const { return m_range; }
    void SetCenter(int x, int y, bool repaint);
    QPoint GetCenter() const { return QPoint(m_centerX, m_centerY); }
    // False while the page shows a YUV frame: the cells stay empty rather than showing the RAW
    // frame held behind it.
    void SetShowsRaw(bool shows);
    bool ShowsRaw() const { return m_showsRaw; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_range = 0;
    int m_centerX = 0;
    int m_centerY = 0;
    bool m_showsRaw = true;
};

} // namespace TbxFrame
