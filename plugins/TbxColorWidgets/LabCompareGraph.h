#pragma once

#include "toolkit/ColorBase.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QVector>
#include <QWidget>

class QFontMetrics;
class QPainter;

// The a*b* plane of CIE Lab (a* -70..80 left to right, b* 120..-70 top to bottom) with the
// reference (numbered squares) and measured (circles) chroma of the 24 chart patches and the
// mean chroma ratio of a borrowed measurement. The background, the plane at L* 90, is
// rendered at construction and by RenderBackground only. The plane keeps equal pixels per unit
// on both axes: it is drawn in the largest rectangle of its proportions centred in the area
// that its scale labels leave (left of it and below it). A point beyond the plane's range is
// drawn at its edge with an arrow toward where it lies. The ratio stands in the plane's lower
// right corner, where no chart patch lies.
class LabCompareGraph : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PlaneWidth = 150;  // a* units
    static constexpr int PlaneHeight = 190; // b* units
    static constexpr float PlaneLightness = 90.0f;

    explicit LabCompareGraph(QWidget *parent = nullptr);
    ~LabCompareGraph() override;

    // Keeps the background as it is.
    void SetMode(int mode);
    void RenderBackground();
    // The caller keeps the measurement alive while it is set.
    void SetData(const ColorBase::CcInstS *inst);
    void ClearData();
    // Draws the graph into area of any painter.
    void DrawReport(QPainter *painter, const QRect &area);

    // Widget position of (a*, b*) in a drawing area of width x height pixels.
    static QPoint ChartPoint(float a, float b, int width, int height);
    // The drawing area of the plane in area: the largest rectangle of 150 x 190 proportions,
    // centred.
    static QRect PlaneArea(const QRect &area);
    // Where the plane is drawn in area with its scale labels beside it, in the painter's font.
    static QRect LabelledPlaneArea(const QRect &area, const QFontMetrics &metrics);
    // "Mean Chroma (Staturation) = <ratio x 100>%".
    static QString RatioText(float ratio);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint ToChart(float a, float b) const;
    void DrawBorder(QPainter &painter) const;
    void DrawBoundary(QPainter &painter) const;
    void DrawGrid(QPainter &painter) const;
    void DrawLegend(QPainter &painter) const;
    // The boxes of its texts.
    QVector<QRect> DrawRatio(QPainter &painter) const;
    void DrawPatches(QPainter &painter, const QVector<QRect> &texts) const;
    // The point moved inside the plane by at least inset pixels from its edges.
    QPoint InsidePlane(const QPoint &point, int inset) const;
    void DrawBeyondArrow(QPainter &painter, const QPoint &at, const QPoint &chart) const;
    QRect NumberPlace(const QRect &square, const QVector<QRect> &numbers, const QVector<QRect> &points) const;

    int m_mode = 0;
    const ColorBase::CcInstS *m_inst = nullptr;
    QImage m_background;
    QRect m_area;
};
