/*
 * Paints the selection being dragged and then the stored noise regions over the image, reading the
 * agent's list at each paint, so a changed list needs just an update() to show.
 */
#include "debug/TbxRawDebugViewer.h"

#include "agent/TbxRAWAgent.h"

#include "ZoneDrawing.h"

#include <QPainter>

namespace TbxFrame {

TbxRawDebugViewer::TbxRawDebugViewer(QWidget *parent)
    : ImageViewer(parent)
{
    SetScaleMode(SCALE_MODE_POINTER);
}

TbxRawDebugViewer::~TbxRawDebugViewer() = default;

void TbxRawDebugViewer::DrawOnImage(QPainter *painter)
{
    // Without pixels there is no image size to place the regions against.
    if (painter == nullptr || m_pImage == nullptr || m_pImage->isNull() || m_pImage->width() == 0
        || m_pImage->height() == 0)
        return;
    ZoneDrawing::DrawSelectBand(painter, m_bSelecting, m_rcSelWnd.topLeft(), m_rcSelWnd.bottomRight());
    unsigned int number = 1;
    for (const RawRoiResultS &roi : TbxRAWAgent::GetInstance()->GetRoiResults())
        ZoneDrawing::DrawZoneRect(painter, m_rcImage, m_pImage->size(), roi.left, roi.top, roi.right, roi.bottom,
                                  number);
}

} // namespace TbxFrame
