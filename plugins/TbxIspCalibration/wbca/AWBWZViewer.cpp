#include "wbca/AWBWZViewer.h"

#include "wbca/AWBCalibUnit.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

const QColor kZoneColour(128, 0, 255);

} // namespace

AWBWZViewer::AWBWZViewer(QWidget *parent)
    : ImageViewer(parent)
{
    SetScaleMode(SCALE_MODE_POINTER);
}

void AWBWZViewer::paintEvent(QPaintEvent *event)
{
    ++m_paints;
    ImageViewer::paintEvent(event);
}

void AWBWZViewer::DrawOnImage(QPainter *painter)
{
    if (!painter || !m_pImage || m_pImage->isNull() || m_pImage->width() == 0 || m_pImage->height() == 0)
        return;
    DrawSelection(*painter);
    DrawZones(*painter);
}

void AWBWZViewer::DrawSelection(QPainter &painter)
{
    if (!m_bSelecting)
        return;
    painter.setPen(QPen(QColor(255, 0, 0)));
    const QRect &r = m_rcSelWnd;
    painter.drawLine(r.left(), r.top(), r.right(), r.top());
    painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
    painter.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
    painter.drawLine(r.left(), r.bottom(), r.left(), r.top());
}

QPoint AWBWZViewer::ToWidget(int x, int y) const
{
    const float w = float(m_pImage->width());
    const float h = float(m_pImage->height());
    const float spanX = float(m_rcImage.right() - m_rcImage.left() + 1);
    const float spanY = float(m_rcImage.bottom() - m_rcImage.top() + 1);
    return QPoint(m_rcImage.left() + int(float(x) / w * spanX + 0.5f), m_rcImage.top() + int(float(y) / h * spanY + 0.5f));
}

void AWBWZViewer::DrawZones(QPainter &painter)
{
    if (!m_unit)
        return;
    int number = 1;
    for (const AWBWhiteZone *zone : m_unit->GetZones())
        DrawZone(painter, *zone, number++);
}

void AWBWZViewer::DrawZone(QPainter &painter, const AWBWhiteZone &zone, int number)
{
    const QPoint topLeft = ToWidget(zone.left, zone.top);
    const QPoint bottomRight = ToWidget(zone.right, zone.bottom);
    painter.setPen(QPen(kZoneColour));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(topLeft, bottomRight));
    painter.setBrush(QBrush(kZoneColour));
    const QString label = QString::number(number);
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect box(QPoint(topLeft.x() - metrics.horizontalAdvance(label), topLeft.y() - metrics.height()), topLeft);
    painter.drawRect(box);
    painter.setPen(QPen(QColor(255, 255, 255)));
    painter.drawText(box, label);
    painter.setBrush(Qt::NoBrush);
}
