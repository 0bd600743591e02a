#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

class QPainter;

namespace TUNEBENCH {

// One AWB bin in the R/G-B/G plane (both scaled by 256, drawn from 0 to 640): the white-balance
// point of every zone, the Planckian curve, the white zone with the extra light sources, the
// global point and the AWB result, read from the statistics model at every paint. A press near a
// zone's point selects that zone for the AWB display mode.
class Tbx3AWBGraph : public QWidget
{
    Q_OBJECT

public:
    explicit Tbx3AWBGraph(int bin, QWidget *parent = nullptr);
    ~Tbx3AWBGraph() override;

    void SetBackground(const QColor &color);
    void SetShowStatistics(bool show);
    void SetShowCurve(bool show);
    void SetShowWhiteZone(bool show);

    int Bin() const { return m_bin; }
    QColor Background() const { return m_background; }
    bool ShowsStatistics() const { return m_showStatistics; }
    bool ShowsCurve() const { return m_showCurve; }
    bool ShowsWhiteZone() const { return m_showWhiteZone; }
    // The pixel of a graph point, with the plot rectangle of the widget's current size.
    QPoint MapPoint(int x, int y) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void UpdateRects();
    // The bin whose zones this graph draws: the current tab's, or its own on the four-bin page.
    int DrawnBin() const;
    void DrawCurve(QPainter &painter) const;
    void DrawWhiteZone(QPainter &painter) const;
    void DrawLightSources(QPainter &painter) const;
    void DrawBand(QPainter &painter) const;
    void DrawLimits(QPainter &painter) const;
    void DrawStatistics(QPainter &painter) const;
    void DrawAxes(QPainter &painter) const;
    void DrawLegend(QPainter &painter) const;

    QRect m_frame;
    QRect m_plot;
    bool m_showStatistics = true;
    bool m_showCurve = true;
    bool m_showWhiteZone = true;
    QColor m_background = QColor(255, 255, 255);
    int m_bin = 0;
};

} // namespace TUNEBENCH
