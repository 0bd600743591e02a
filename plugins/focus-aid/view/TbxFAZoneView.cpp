#include "view/TbxFAZoneView.h"

#include "manager/TbxFAManager.h"
#include "widgets/TbxFitRect.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

const QColor BACKGROUND(128, 128, 128);
const QColor SELECTED(0, 128, 0);

TbxFAZoneBlock &Zones() { return *TbxFAManager::GetInstance()->GetZoneBlock(); }

int At(int row, int column) { return row * FA_ZONE_COLUMNS + column; }

} // namespace

TbxFAZoneView::TbxFAZoneView(QWidget *parent)
    : QWidget(parent)
{
}

TbxFAZoneView::~TbxFAZoneView() = default;

void TbxFAZoneView::SetImage(QImage *image)
{
    m_shown = image ? *image : QImage();
    m_image = image ? &m_shown : nullptr;
    update();
}

void TbxFAZoneView::SetShowZoneFv(bool show)
{
    m_showZoneFv = show;
    update();
}

QRect TbxFAZoneView::ImageRect() const
{
    if (!m_image || m_image->isNull())
        return rect();
    return AspectFitRect(m_image->size(), rect());
}

QRect TbxFAZoneView::ZoneRect(int row, int column) const
{
    const QRect view = ImageRect();
    const int w = view.width();
    const int h = view.height();
    return QRect(view.topLeft() + QPoint(column * w / m_columns, row * h / m_rows),
                 view.topLeft() + QPoint((column + 1) * w / m_columns - 1, (row + 1) * h / m_rows - 1));
}

void TbxFAZoneView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawView(painter);
}

void TbxFAZoneView::DrawView(QPainter &painter)
{
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.setBrush(BACKGROUND);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    DrawImage(painter);
    DrawGrid(painter);
    DrawSelection(painter);
    DrawZoneFv(painter);
}

void TbxFAZoneView::DrawImage(QPainter &painter)
{
    if (!m_image || m_image->isNull())
        return;
    painter.drawImage(ImageRect(), *m_image, QRect(0, 0, m_image->width(), m_image->height()));
}

void TbxFAZoneView::DrawGrid(QPainter &painter)
{
    painter.setPen(QPen(Qt::yellow, 1, Qt::SolidLine));
    const QRect view = ImageRect();
    const int x = view.left();
    const int y = view.top();
    const int w = view.width();
    const int h = view.height();
    for (int i = 0; i < m_rows; ++i)
        painter.drawLine(x, y + i * h / m_rows, x + w, y + i * h / m_rows);
    for (int i = 0; i < m_columns; ++i)
        painter.drawLine(x + i * w / m_columns, y, x + i * w / m_columns, y + h);
}

void TbxFAZoneView::DrawSelection(QPainter &painter)
{
    painter.setBrush(QBrush(SELECTED, Qt::SolidPattern));
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            if (Zones().selected[At(row, column)] == 0)
                continue;
            const QPoint corner = ZoneRect(row, column).topLeft();
            painter.drawEllipse(QRect(corner + QPoint(1, 1), corner + QPoint(7, 7)));
        }
    }
}

void TbxFAZoneView::DrawZoneFv(QPainter &painter)
{
    if (!m_showZoneFv)
        return;
    const TbxFAZoneBlock &zones = Zones();
    const bool second = zones.fvSet == 1;
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const QRect zone = ZoneRect(row, column);
            const int b = zone.bottom() + 1;
            const int at = At(row, column);
            painter.setPen(Qt::yellow);
            painter.drawText(QRect(QPoint(zone.left(), b - 27), QPoint(zone.right(), b - 14)),
                             Qt::AlignRight, QString::number(second ? zones.fv2[at] : zones.fv1[at]));
            painter.setPen(Qt::cyan);
            painter.drawText(QRect(QPoint(zone.left(), b - 14), QPoint(zone.right(), b - 1)),
                             Qt::AlignRight, QString::number(second ? zones.max2[at] : zones.max1[at]));
        }
    }
}

void TbxFAZoneView::mousePressEvent(QMouseEvent *event)
{
    const QRect view = ImageRect();
    if (view.width() <= 0 || view.height() <= 0 || !view.contains(event->pos()))
        return;
    const QPoint position = event->pos() - view.topLeft();
    const int row = int(std::trunc(double(position.y()) * m_rows / view.height()));
    const int column = int(std::trunc(double(position.x()) * m_columns / view.width()));
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    qint32 &flag = Zones().selected[At(row, column)];
    flag = flag == 0 ? 1 : 0;
    update();
}
