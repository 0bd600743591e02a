#pragma once

#include <QPoint>
#include <QVector>
#include <QWidget>

struct isp_acs_light_coordinate;

// The light range graph of the colour shading page: a 5 x 5 dotted grid in a framed area
// and, once shown, one disc per light at its (B/G, R/G) model numbers (0 .. 24) in the
// light's colour, with its name below.
class ACSLightRangeGraph : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PointCount = 11;
    static constexpr int Margin = 60;

    explicit ACSLightRangeGraph(QWidget *parent = nullptr);

    void SetPoints(const isp_acs_light_coordinate &coordinate);
    void SetShowPoints(bool show) { m_showPoints = show; }
    bool IsShowingPoints() const { return m_showPoints; }
    const QVector<QPoint> &Points() const { return m_points; }
    // The widget position of a point's disc centre for the current size.
    QPoint DiscCentre(const QPoint &point) const;
    // The fill colour of point k (0 .. 9 the lights H .. 10K, 10 the neutral point).
    static QColor PointColour(int k);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_showPoints = false;
    QVector<QPoint> m_points;
};
