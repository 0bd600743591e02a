/*
 * Draws a picture fitted into the widget and lets the left button drag the corners of a selection
 * on it. The selection in image pixels is the lasting one and so survives a resize; the widget
 * copy is derived from it at each paint and serves hit testing and dragging. A press picks a
 * corner, a move shifts it and writes the result back to image pixels, and the release puts the
 * corners in order again. Conversions go through Map, which refreshes the display rectangle first.
 */
#include "dialogs/ROISelectChart.h"

#include "widgets/TbxFitRect.h"

#include <QDebug>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <utility>

ROISelectChart::ROISelectChart(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the cursor would not
    // change when it hovers over a corner.
    setMouseTracking(true);
}

ROISelectChart::~ROISelectChart() = default;

bool ROISelectChart::HasImage() const
{
    return m_image && !m_image->isNull();
}

void ROISelectChart::SetImage(const QImage *image)
{
    m_shown = image ? *image : QImage();
    m_image = image ? &m_shown : nullptr;
    if (HasImage()) {
        const int w = image->width();
        const int h = image->height();
        // For a 1000 x 500 image the selection runs from (200, 100) to (800, 400).
        m_imageSel = QRect(QPoint(w / 5, h / 5), QPoint(w * 8 / 10, h * 8 / 10));
    } else {
        m_imageSel = QRect();
    }
    UpdateLayout();
}

QRect ROISelectChart::GetImageROI() const
{
    return m_imageSel;
}

QRect ROISelectChart::GetDisplayRect() const
{
    return m_display;
}

void ROISelectChart::SetImageROIFromWidget(const QRect &widgetRect)
{
    m_imageSel = WidgetToImage(widgetRect);
}

void ROISelectChart::UpdateLayout()
{
    m_widgetRect = QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    // A QRect made from two points includes both, so a widget 500 pixels wide gives an area from x
    // = 50 to 450, which is 401 wide.
    const QRect area(QPoint(MARGIN, MARGIN), QPoint(width() - MARGIN, height() - MARGIN));
    m_display = HasImage() ? AspectFitRect(m_image->size(), area) : area;
}

QRect ROISelectChart::WidgetToImage(const QRect &r)
{
    return Map(r, true);
}

QRect ROISelectChart::ImageToWidget(const QRect &r)
{
    return Map(r, false);
}

// Maps the two corners separately and without clamping, so the result may lie outside the image,
// and crossed corners stay crossed. With an image 1000 wide shown 500 wide from x = 50, widget x
// 300 becomes 1000 * 250 / 500 = 500, and image x 500 goes back to 50 + 250 = 300. Without an
// image the result is an empty rectangle.
QRect ROISelectChart::Map(const QRect &r, bool toImage)
{
    UpdateLayout();
    if (!HasImage())
        return QRect();
    const float W = m_image->width();
    const float H = m_image->height();
    const float dw = m_display.width();
    const float dh = m_display.height();
    auto mapX = [&](int x) {
        return toImage ? static_cast<int>(W * (x - m_display.left()) / dw + 0.5f)
                       : m_display.left() + static_cast<int>(dw * x / W + 0.5f);
    };
    auto mapY = [&](int y) {
        return toImage ? static_cast<int>(H * (y - m_display.top()) / dh + 0.5f)
                       : m_display.top() + static_cast<int>(dh * y / H + 0.5f);
    };
    return QRect(QPoint(mapX(r.left()), mapY(r.top())), QPoint(mapX(r.right()), mapY(r.bottom())));
}

// Accepts a 9 x 9 square centred on the corner: a corner at x = 100 takes 96 to 104.
bool ROISelectChart::IsNearCorner(QPoint p, QPoint corner)
{
    return p.x() >= corner.x() - 4 && p.x() <= corner.x() + 4 && p.y() >= corner.y() - 4 && p.y() <= corner.y() + 4;
}

void ROISelectChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !HasImage())
        return;
    qDebug() << "left press";
    // Rebuilt from the image selection so that the hit test fits the current widget size; a drag
    // still in progress keeps its own coordinates.
    if (m_drag == NoCorner)
        m_widgetSel = ImageToWidget(m_imageSel);
    const QPoint p = event->pos();
    const QPoint corners[4] = {m_widgetSel.topLeft(), m_widgetSel.topRight(), m_widgetSel.bottomLeft(),
                               m_widgetSel.bottomRight()};
    // There is no break, so the last match wins: when the selection has shrunk to a point, the
    // bottom right corner is the one taken.
    for (int c = 0; c < 4; ++c)
        if (IsNearCorner(p, corners[c]))
            m_drag = c;
    update();
}

void ROISelectChart::MoveCorner(QPoint p)
{
    int x1 = m_widgetSel.left();
    int y1 = m_widgetSel.top();
    int x2 = m_widgetSel.right();
    int y2 = m_widgetSel.bottom();
    switch (m_drag) {
    case TopLeft:
        x1 = p.x();
        y1 = p.y();
        break;
    case TopRight:
        x2 = p.x();
        y1 = p.y();
        break;
    case BottomLeft:
        x1 = p.x();
        y2 = p.y();
        break;
    case BottomRight:
        x2 = p.x();
        y2 = p.y();
        break;
    default:
        break;
    }
    // Holds the corners to the shown picture, so a drag beyond it sticks to the edge. The corners
    // may still cross each other here; the release sorts them.
    x1 = std::clamp(x1, m_display.left(), m_display.right());
    x2 = std::clamp(x2, m_display.left(), m_display.right());
    y1 = std::clamp(y1, m_display.top(), m_display.bottom());
    y2 = std::clamp(y2, m_display.top(), m_display.bottom());
    m_widgetSel.setCoords(x1, y1, x2, y2);
}

void ROISelectChart::mouseMoveEvent(QMouseEvent *event)
{
    if (!HasImage())
        return;
    const QPoint p = event->pos();
    // Reset first, or the resize shape would remain after the pointer has left a corner.
    setCursor(Qt::ArrowCursor);
    if (IsNearCorner(p, m_widgetSel.topLeft()) || IsNearCorner(p, m_widgetSel.bottomRight()))
        setCursor(Qt::SizeFDiagCursor);
    if (IsNearCorner(p, m_widgetSel.topRight()) || IsNearCorner(p, m_widgetSel.bottomLeft()))
        setCursor(Qt::SizeBDiagCursor);
    if (m_drag == NoCorner)
        return;
    MoveCorner(p);
    // The paint event derives the widget rectangle from the image selection, so a move that is not
    // written back here would be lost at the next repaint.
    m_imageSel = WidgetToImage(m_widgetSel);
    update();
}

void ROISelectChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !HasImage() || m_drag == NoCorner)
        return;
    m_drag = NoCorner;
    int x1 = m_widgetSel.left();
    int y1 = m_widgetSel.top();
    int x2 = m_widgetSel.right();
    int y2 = m_widgetSel.bottom();
    // Dragging the left side past the right one leaves x2 < x1. Sorting makes the top left corner
    // the top left one again, which the names of the drag corners and the readers of the selection
    // rely on.
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    m_widgetSel.setCoords(x1, y1, x2, y2);
    m_imageSel = WidgetToImage(m_widgetSel);
    update();
}

void ROISelectChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    UpdateLayout();
    if (!HasImage())
        return;
    painter.drawImage(QRect(m_display.left(), m_display.top(), m_display.width(), m_display.height()), *m_image,
                      QRect(0, 0, m_image->width(), m_image->height()));
    // Also refreshes the corners the mouse handlers test against, so they match what is drawn.
    m_widgetSel = ImageToWidget(m_imageSel);
    painter.setPen(QPen(QBrush(Qt::red), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QPoint tl(m_widgetSel.left(), m_widgetSel.top());
    const QPoint tr(m_widgetSel.right(), m_widgetSel.top());
    const QPoint bl(m_widgetSel.left(), m_widgetSel.bottom());
    const QPoint br(m_widgetSel.right(), m_widgetSel.bottom());
    painter.drawLine(tl, tr);
    painter.drawLine(tr, br);
    painter.drawLine(br, bl);
    painter.drawLine(bl, tl);
    painter.setBrush(Qt::red);
    // Both points belong to the rectangle, so each handle measures 8 x 8 pixels, from 4 before the
    // corner to 3 after it.
    for (const QPoint &c : {tl, tr, br, bl})
        painter.drawEllipse(QRect(QPoint(c.x() - 4, c.y() - 4), QPoint(c.x() + 3, c.y() + 3)));
}
