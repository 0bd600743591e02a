#include "window/FishEyeImageView.h"

#include <QPainter>

namespace TbxFishEye {

FishEyeImageView::FishEyeImageView(QWidget *parent)
    : ImageViewer(parent)
{
}

QRect FishEyeImageView::ImageRect() const
{
    if (!HasUsableImage())
        return QRect();
    const QSize fitted = m_pImage->size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void FishEyeImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setBrush(QColor(127, 127, 127));
    painter.drawRect(0, 0, width() - 1, height() - 1);
    painter.setBrush(Qt::NoBrush);
    if (!HasUsableImage())
        return;
    // The viewer draws, and maps the pointer, through the image rectangle.
    m_rcImage = ImageRect();
    DrawImage(painter);
    DrawOnImage(&painter);
}

} // namespace TbxFishEye
