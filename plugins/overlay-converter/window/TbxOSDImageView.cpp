#include "window/TbxOSDImageView.h"

#include <QPainter>

namespace TbxOsd {

TbxOSDImageView::TbxOSDImageView(QWidget *parent)
    : QWidget(parent)
{
}

void TbxOSDImageView::SetImage(const QImage &image)
{
    m_image = image.copy();
    update();
}

void TbxOSDImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(220, 220, 220));
    if (!m_image.isNull())
        painter.drawImage(rect(), m_image);
}

} // namespace TbxOsd
