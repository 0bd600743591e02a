/*
 * Holds its own copy of the picture and works out the fitted rectangle from the current widget
 * size at every paint, so resizing needs no further code.
 */
#include "window/TbxOSDImageView.h"

#include <QPainter>

namespace TbxOsd {

TbxOSDImageView::TbxOSDImageView(QWidget *parent)
    : QWidget(parent)
{
}

void TbxOSDImageView::SetImage(const QImage &image)
{
    // A deep copy, independent of the caller's pixel buffer.
    m_image = image.copy();
    update();
}

QRect TbxOSDImageView::ImageRect() const
{
    if (m_image.isNull())
        return QRect();
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void TbxOSDImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(220, 220, 220));
    if (!m_image.isNull())
        painter.drawImage(ImageRect(), m_image);
}

} // namespace TbxOsd
