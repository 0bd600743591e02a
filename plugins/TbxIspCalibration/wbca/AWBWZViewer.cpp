/*
 * Draws the selection band and the unit's numbered zones over a RAW preview, while general
 * painting stays with the image viewer base class.
 */
#include "wbca/AWBWZViewer.h"

#include "wbca/AWBCalibUnit.h"

#include "ZoneDrawing.h"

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
    // The band comes before the unit check, so a drag is drawn even without a unit.
    ZoneDrawing::DrawSelectBand(painter, m_bSelecting, m_rcSelWnd.topLeft(), m_rcSelWnd.bottomRight());
    if (!m_unit)
        return;
    unsigned int number = 1;
    for (const AWBWhiteZone *zone : m_unit->GetZones())
        ZoneDrawing::DrawZoneRect(painter, m_rcImage, m_pImage->size(), zone->left, zone->top, zone->right,
                                  zone->bottom, number);
}
