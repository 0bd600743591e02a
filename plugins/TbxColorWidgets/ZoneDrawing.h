#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;

// Overlays of the image viewers that mark zones on a picture.
namespace ZoneDrawing {

// While a drag is in progress, the four edges of the rectangle between its start and current
// points (widget coordinates) in red; nothing otherwise.
void DrawSelectBand(QPainter *painter, bool dragging, QPoint start, QPoint current);

// The zone (image pixels: left, top, right, bottom) mapped into the displayed image area,
// outlined in purple, with number written in white on a purple box whose lower-right corner is
// the zone's top-left corner; number is then incremented.
void DrawZoneRect(QPainter *painter, const QRect &imageArea, QSize imageSize, int left, int top, int right,
                  int bottom, unsigned int &number);

} // namespace ZoneDrawing
