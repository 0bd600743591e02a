/*
 * Two overlay painters for image views: one traces a drag rectangle in widget coordinates, the
 * other scales a picture zone into the displayed area and labels it with a running number.
 */
#include "ZoneDrawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

namespace ZoneDrawing {

namespace {

const QColor kPurple(128, 0, 255);

// QRect::right() and bottom() name the last pixel inside, so the + 1 restores the full extent.
// With extent 100 and area 10..209, value 50 gives 10 + int(0.5 * 200 + 0.5) = 110; value 100
// gives 210, one past the area. An empty image maps everything to areaStart instead of dividing by
// zero.
int Map(int value, int extent, int areaStart, int areaEnd)
{
    if (extent <= 0)
        return areaStart;
    return areaStart + int(double(value) / extent * (areaEnd - areaStart + 1) + 0.5);
}

} // namespace

void DrawSelectBand(QPainter *painter, bool dragging, QPoint start, QPoint current)
{
    if (painter == nullptr || !dragging)
        return;
    painter->save();
    painter->setPen(QPen(QColor(255, 0, 0)));
    painter->drawLine(start.x(), start.y(), current.x(), start.y());
    painter->drawLine(current.x(), start.y(), current.x(), current.y());
    painter->drawLine(current.x(), current.y(), start.x(), current.y());
    painter->drawLine(start.x(), current.y(), start.x(), start.y());
    painter->restore();
}

void DrawZoneRect(QPainter *painter, const QRect &imageArea, QSize imageSize, int left, int top, int right,
                  int bottom, unsigned int &number)
{
    if (painter == nullptr)
        return;
    const int x1 = Map(left, imageSize.width(), imageArea.left(), imageArea.right());
    const int x2 = Map(right, imageSize.width(), imageArea.left(), imageArea.right());
    const int y1 = Map(top, imageSize.height(), imageArea.top(), imageArea.bottom());
    const int y2 = Map(bottom, imageSize.height(), imageArea.top(), imageArea.bottom());
    painter->setPen(QPen(kPurple));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(x1, y1, x2 - x1, y2 - y1);
    const QString text = QString::number(number);
    const QRect bounds = painter->fontMetrics().boundingRect(text);
    // Moving left and up by the text's own size puts the box outside the zone.
    const QRect box(x1 - bounds.width(), y1 - bounds.height(), bounds.width(), bounds.height());
    painter->setBrush(QBrush(kPurple));
    painter->drawRect(box);
    painter->setPen(QPen(Qt::white));
    painter->drawText(QRectF(box), text, QTextOption());
    painter->setBrush(Qt::NoBrush);
    // The caller's counter advances per drawn zone; a null painter leaves it unchanged.
    ++number;
}

} // namespace ZoneDrawing
