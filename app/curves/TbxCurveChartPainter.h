#pragma once

#include "curves/TbxCurveChartGeometry.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class QPainter;
class TbxCoordinateModel;
class TbxCurve;
class TbxCurveCtrl;

// Paints a curve chart: background image, coordinate system (axes with arrows, grid, titles,
// axis labels, read-out), curves with markers, selection, auxiliary lines and control
// points, the rubber band and the value labels. Changes nothing but a curve's pending
// read-out flag. Points whose position is not finite are neither drawn nor labelled.
class TbxCurveChartPainter
{
public:
    TbxCurveChartPainter(TbxCurveCtrl &chart, QPainter &painter);

    void Paint();

private:
    void PaintAxes();
    void PaintGrid();
    void PaintLogGrid(bool xAxis);
    void PaintTitles();
    void PaintLabels();
    void PaintReadout();
    void PaintFirstCurveValues();
    void PaintCurve(TbxCurve &curve);
    void PaintLines(const TbxCurve &curve, int count);
    void PaintAuxLines(const TbxCurve &curve);
    void PaintMarkers(const TbxCurve &curve, int count);
    void PaintCtrlPoints(const TbxCurve &curve);
    void PaintKeyValues();

    std::optional<QPoint> WidgetPos(double x, double y) const;
    // Label value as printed and read back, so that a grid line stands at its label.
    static double Printed(const QString &format, double value);
    static QString Format(const QString &format, double value);

    TbxCurveCtrl &m_chart;
    QPainter &m_painter;
    const TbxCoordinateModel *m_model;
    // The chart's rectangles with the plot rectangle shifted by the pan offset.
    TbxCurveChartGeometry m_geometry;
    QPoint m_origin;
};
