/*
 * Paints the light range graph from stored model numbers. ACSCalibWidget hands over the
 * coordinates, turns the points on and calls update(), since the setters do not repaint by
 * themselves. Each paint derives its geometry from the current widget size, so resizing needs no
 * stored positions.
 */
#include "shading/ACSLightRangeGraph.h"

#include "shading/ShadingUnitData.h"

#include "acs_calibration.h"

#include <QPainter>

// Points start at (-1, -1), the mark for "no position" that paintEvent skips.
ACSLightRangeGraph::ACSLightRangeGraph(QWidget *parent)
    : QWidget(parent)
    , m_points(PointCount, QPoint(-1, -1))
{
    setMinimumSize(10, 10);
}

// Reads PointCount entries, so light_coord has to hold at least 11.
void ACSLightRangeGraph::SetPoints(const isp_acs_light_coordinate &coordinate)
{
    for (int k = 0; k < PointCount; ++k)
        m_points[k] = QPoint(coordinate.light_coord[k].x, coordinate.light_coord[k].y);
}

QColor ACSLightRangeGraph::PointColour(int k)
{
    static const Qt::GlobalColor kColours[PointCount] = {
        Qt::red,  Qt::darkRed,  Qt::green, Qt::darkGreen,  Qt::blue,  Qt::darkBlue,
        Qt::cyan, Qt::darkCyan, Qt::yellow, Qt::darkYellow, Qt::black,
    };
    // An index outside the table gives black instead of reading past the array.
    return k >= 0 && k < PointCount ? QColor(kColours[k]) : QColor(Qt::black);
}

QPoint ACSLightRangeGraph::DiscCentre(const QPoint &point) const
{
    const int right = width() - 1;
    const int bottom = height() - 1;
    // The division comes first, so one model step is a whole number of pixels. For a width of 600,
    // right is 599, a step is 480 / 24 = 20, and x = 12 lands at 60 + 240 = 300. The y term is
    // subtracted because widget y grows downwards.
    return QPoint(Margin + point.x() * ((right - 119) / 24), bottom - Margin - point.y() * ((bottom - 119) / 24));
}

void ACSLightRangeGraph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int right = width() - 1;
    const int bottom = height() - 1;
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.drawPolygon(QPolygon({QPoint(Margin, Margin), QPoint(right - Margin, Margin),
                                  QPoint(right - Margin, bottom - Margin), QPoint(Margin, bottom - Margin)}));
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // Four lines per direction make five bands; at a width of 600 the vertical ones stand at 156,
    // 252, 348 and 444.
    for (int k = 1; k <= 4; ++k) {
        const int x = Margin + k * (right - 119) / 5;
        const int y = Margin + k * (bottom - 119) / 5;
        painter.drawLine(x, Margin, x, bottom - Margin);
        painter.drawLine(Margin, y, right - Margin, y);
    }
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font());
    const auto textSize = [&metrics](const QString &text) {
        const QRect box = metrics.boundingRect(text);
        return QSize(box.width() - 1, box.height() - 1);
    };
    const QSize title = textSize(ShadingUnitData::AcsGraphTitle);
    painter.drawText((right - title.width()) / 2, title.height() + 31, ShadingUnitData::AcsGraphTitle);
    const QSize xLabel = textSize(ShadingUnitData::AcsGraphXLabel);
    painter.drawText((right - xLabel.width()) / 2, bottom - xLabel.height() - 31, ShadingUnitData::AcsGraphXLabel);
    const QSize yLabel = textSize(ShadingUnitData::AcsGraphYLabel);
    // The label is turned to read upwards; without the restore, the discs would be drawn in the
    // rotated system.
    painter.save();
    painter.translate(30, bottom - (bottom - yLabel.height()) / 2);
    painter.rotate(-90);
    painter.drawText(0, yLabel.height() + 1, ShadingUnitData::AcsGraphYLabel);
    painter.restore();
    if (!m_showPoints)
        return;
    for (int k = 0; k < PointCount; ++k) {
        const QPoint &point = m_points[k];
        // Skips a point only when both coordinates are negative.
        if (point.x() < 0 && point.y() < 0)
            continue;
        const QPoint centre = DiscCentre(point);
        const QColor colour = PointColour(k);
        painter.setPen(colour);
        painter.setBrush(colour);
        painter.drawEllipse(QRect(centre.x() - 3, centre.y() - 3, 6, 6));
        // Pen and brush are reset so that the name is black rather than in the disc's colour.
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawText(centre.x() - 3, centre.y() + 15, ShadingUnitData::AcsLightNames[k]);
    }
}
