#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>

#include <optional>

class TbxCoordinateModel;

// The rectangles of a curve chart and the mapping between data, plot and widget positions.
// Plot positions are relative to the plot rectangle with y growing upwards. Inclusive corners.
class TbxCurveChartGeometry
{
public:
    static constexpr int MARGIN = 50;

    // The widget rectangle, the fixed plot rectangle (50-pixel margins) and the widget centre
    // from the chart's size; the plot rectangle becomes the fixed one.
    void Reset(int width, int height);
    // The fixed plot rectangle of that size.
    static QRect FixedRect(int width, int height);

    // Plot position of a data point; none when the mapping is not finite (a logarithmic axis
    // over a range that is not positive, an empty range, a point that is NaN).
    std::optional<QPoint> PlotPos(const TbxCoordinateModel &model, const QPointF &data) const;
    // Data at a plot position; not finite where the mapping is not.
    QPointF DataAt(const TbxCoordinateModel &model, const QPoint &plot) const;
    QPoint WidgetPos(const QPoint &plot) const;
    QPoint PlotOf(const QPoint &widget) const;
    // Widget position of a data point, or none.
    std::optional<QPoint> WidgetPosOf(const TbxCoordinateModel &model, const QPointF &data) const;

    // Whole pixels, halves rounded up.
    static QPoint Round(const QPointF &position);

    QRect widget;
    QRect fixed;
    QRect plot;
    QPoint centre;
};
