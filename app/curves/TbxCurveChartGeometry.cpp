/*
 * Converts between data values, pixels inside the plot and pixels of the widget. Data is first
 * turned into a fraction of its axis, linear or logarithmic, then scaled by the plot size; the
 * widget step adds the plot's corner and flips y. Reset must have set the rectangles before
 * positions are asked for.
 */
#include "curves/TbxCurveChartGeometry.h"

#include "curves/TbxCoordinateModel.h"

#include <cmath>
#include <limits>

namespace {

// Fraction of the axis at value v: linear, or logarithmic to the given base.
double Fraction(double v, double min, double max, double base)
{
    // Base 1 must branch off here, since its logarithm is 0 and would be divided by.
    if (base == 1.0)
        return (v - min) / (max - min);
    const double logBase = std::log(base);
    const double lv = std::log(v) / logBase;
    const double lmin = std::log(min) / logBase;
    const double lmax = std::log(max) / logBase;
    // On an axis from 1 to 1000 with base 10, the value 10 lies at 1/3.
    return (lv - lmin) / (lmax - lmin);
}

// Inverse of Fraction: from 1 to 100 with base 10, the fraction 0.5 gives 10.
double ValueAt(double fraction, double min, double max, double base)
{
    if (base == 1.0)
        return min + fraction * (max - min);
    const double logBase = std::log(base);
    const double lmin = std::log(min) / logBase;
    const double lmax = std::log(max) / logBase;
    return std::pow(base, lmin + fraction * (lmax - lmin));
}

// floor(span * fraction + 0.5) when that is a finite int.
std::optional<int> Pixels(double span, double fraction)
{
    const double pixels = std::floor(span * fraction + 0.5);
    // Half the int range leaves room for adding the plot's corner afterwards without overflow.
    if (!std::isfinite(pixels) || std::fabs(pixels) > double(std::numeric_limits<int>::max() / 2))
        return std::nullopt;
    return int(pixels);
}

} // namespace

QRect TbxCurveChartGeometry::FixedRect(int width, int height)
{
    // Both corners are inclusive: a width of 600 spans 50 to 549, which is 500 pixels.
    return QRect(QPoint(MARGIN, MARGIN), QPoint(width - 1 - MARGIN, height - 1 - MARGIN));
}

void TbxCurveChartGeometry::Reset(int width, int height)
{
    widget = QRect(QPoint(0, 0), QPoint(width - 1, height - 1));
    fixed = FixedRect(width, height);
    plot = fixed;
    centre = QPoint((width - 1) / 2, (height - 1) / 2);
}

std::optional<QPoint> TbxCurveChartGeometry::PlotPos(const TbxCoordinateModel &model, const QPointF &data) const
{
    // The axis maximum maps to the full width, one pixel past the inclusive right edge: 500 in a
    // plot 500 wide.
    const std::optional<int> px =
        Pixels(plot.width(), Fraction(data.x(), model.xMin, model.xMax, model.xLogBase));
    const std::optional<int> py =
        Pixels(plot.height(), Fraction(data.y(), model.yMin, model.yMax, model.yLogBase));
    if (!px || !py)
        return std::nullopt;
    return QPoint(*px, *py);
}

QPointF TbxCurveChartGeometry::DataAt(const TbxCoordinateModel &model, const QPoint &position) const
{
    const double fx = double(position.x()) / plot.width();
    const double fy = double(position.y()) / plot.height();
    return QPointF(ValueAt(fx, model.xMin, model.xMax, model.xLogBase),
                   ValueAt(fy, model.yMin, model.yMax, model.yLogBase));
}

// PlotOf undoes this exactly, as both use the plot's left and bottom edges.
QPoint TbxCurveChartGeometry::WidgetPos(const QPoint &position) const
{
    return QPoint(plot.left() + position.x(), plot.bottom() - position.y());
}

QPoint TbxCurveChartGeometry::PlotOf(const QPoint &position) const
{
    return QPoint(position.x() - plot.left(), plot.bottom() - position.y());
}

std::optional<QPoint> TbxCurveChartGeometry::WidgetPosOf(const TbxCoordinateModel &model, const QPointF &data) const
{
    const std::optional<QPoint> position = PlotPos(model, data);
    if (!position)
        return std::nullopt;
    return WidgetPos(*position);
}

QPoint TbxCurveChartGeometry::Round(const QPointF &position)
{
    // Floor keeps the rounding upward for negatives too: -2.5 becomes -2.
    return QPoint(int(std::floor(position.x() + 0.5)), int(std::floor(position.y() + 0.5)));
}
