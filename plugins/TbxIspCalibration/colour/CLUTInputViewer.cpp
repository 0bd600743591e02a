/*
 * Paints an image in a label and lets the user drag numbered rectangles over it. A press inside
 * the drawn area starts a drag, moves update the live frame, and the release converts it to image
 * pixels and stores it. The image rectangles are the lasting record, from which each paint derives
 * the widget ones again. The conversions rely on m_imageArea, which press and paint refresh first.
 */
#include "colour/CLUTInputViewer.h"

#include "widgets/TbxFitRect.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

const QColor kFrameColor(255, 0, 0);
const QColor kNumberBox(128, 0, 255);
const QColor kNumberText(255, 255, 0);

// The event position rounded to whole pixels, halves upward.
QPoint RoundedPos(const QMouseEvent *event)
{
    const QPointF p = event->localPos();
    return QPoint(static_cast<int>(std::floor(p.x() + 0.5)), static_cast<int>(std::floor(p.y() + 0.5)));
}

int ScaleToPixels(float fraction, int extent)
{
    return static_cast<int>(fraction * static_cast<float>(extent) + 0.5f);
}

void DrawFrame(QPainter &painter, const QRect &r)
{
    const QPoint tl(r.left(), r.top());
    const QPoint tr(r.right(), r.top());
    const QPoint br(r.right(), r.bottom());
    const QPoint bl(r.left(), r.bottom());
    painter.drawLine(tl, tr);
    painter.drawLine(tr, br);
    painter.drawLine(bl, br);
    painter.drawLine(tl, bl);
}

} // namespace

CLUTInputViewer::CLUTInputViewer(QWidget *parent)
    : QLabel(parent)
    , m_imageArea(QPoint(0, 0), QPoint(-1, -1))
{
}

CLUTInputViewer::~CLUTInputViewer() = default;

void CLUTInputViewer::SetImage(const QImage *image)
{
    m_shown = image ? *image : QImage();
    // Points at the member copy, so it is set even for a null QImage; HasUsableImage therefore has
    // to test both the pointer and the pixels.
    m_image = image ? &m_shown : nullptr;
    update();
}

void CLUTInputViewer::SetDisplayMode(int mode)
{
    m_displayMode = mode;
}

void CLUTInputViewer::SetSelectMode(int flags)
{
    m_selectFlags = flags;
}

const QList<QRect> &CLUTInputViewer::GetSelRects() const
{
    return m_imageRects;
}

void CLUTInputViewer::ClearSelRects()
{
    m_curImageSel.setTopLeft(QPoint(0, 0));
    m_curWidgetSel.setTopLeft(QPoint(0, 0));
    m_imageRects.clear();
    m_widgetRects.clear();
    update();
}

bool CLUTInputViewer::HasUsableImage() const
{
    return m_image && !m_image->isNull();
}

int CLUTInputViewer::SelectionLimit() const
{
    return (m_selectFlags & SelectSingle) ? 1 : MaxSelections;
}

void CLUTInputViewer::UpdateImageArea()
{
    if (!HasUsableImage())
        return;
    if (m_displayMode & DisplayStretch) {
        // Fitted into the label in the image's own proportions.
        m_imageArea = AspectFitRect(m_image->size(), rect());
        return;
    }
    // Unstretched, the scaled image is centred in the label and shifted by m_offset: with no
    // offset, a 200 pixel wide image at scale 1 in a 400 pixel wide label starts at 400 / 2 - 200
    // / 2 = 100.
    const int w = ScaleToPixels(m_scale, m_image->width());
    const int h = ScaleToPixels(m_scale, m_image->height());
    const int left = m_offset.x() + width() / 2 - w / 2;
    const int top = m_offset.y() + height() / 2 - h / 2;
    m_imageArea = QRect(QPoint(left, top), QPoint(left + w, top + h));
}

QPoint CLUTInputViewer::ClampToImageArea(QPoint p) const
{
    // std::clamp needs low <= high. The area starts as (0, 0)..(-1, -1), where right is below
    // left, so std::max raises the upper bound to the lower one.
    return QPoint(std::clamp(p.x(), m_imageArea.left(), std::max(m_imageArea.left(), m_imageArea.right())),
                  std::clamp(p.y(), m_imageArea.top(), std::max(m_imageArea.top(), m_imageArea.bottom())));
}

// Turns each corner into a fraction of the drawn area, then into image pixels; min and max make
// the drag direction irrelevant. With an area 400 wide from x = 100 and an image 800 wide, x = 300
// and x = 200 become 0.5 and 0.25, so left is 200 and right is 400.
QRect CLUTInputViewer::ToImageRect(QPoint a, QPoint b) const
{
    const float areaWidth = static_cast<float>(m_imageArea.width());
    const float areaHeight = static_cast<float>(m_imageArea.height());
    const float xa = (a.x() - m_imageArea.left()) / areaWidth;
    const float xb = (b.x() - m_imageArea.left()) / areaWidth;
    const float ya = (a.y() - m_imageArea.top()) / areaHeight;
    const float yb = (b.y() - m_imageArea.top()) / areaHeight;
    const int iw = m_image->width();
    const int ih = m_image->height();
    return QRect(QPoint(ScaleToPixels(std::min(xa, xb), iw), ScaleToPixels(std::min(ya, yb), ih)),
                 QPoint(ScaleToPixels(std::max(xa, xb), iw), ScaleToPixels(std::max(ya, yb), ih)));
}

QRect CLUTInputViewer::ToWidgetRect(const QRect &r) const
{
    const float iw = static_cast<float>(m_image->width());
    const float ih = static_cast<float>(m_image->height());
    const int aw = m_imageArea.width();
    const int ah = m_imageArea.height();
    const int l = m_imageArea.left();
    const int t = m_imageArea.top();
    return QRect(QPoint(l + ScaleToPixels(r.left() / iw, aw), t + ScaleToPixels(r.top() / ih, ah)),
                 QPoint(l + ScaleToPixels(r.right() / iw, aw), t + ScaleToPixels(r.bottom() / ih, ah)));
}

void CLUTInputViewer::DrawNumbered(QPainter &painter, const QRect &rect, int number) const
{
    DrawFrame(painter, rect);
    const QString text = QString::number(number);
    // Measured in a font of the default size and weight whose family is the number itself,
    // which resolves to the fallback family.
    const QRect bounds = QFontMetrics(QFont(text)).boundingRect(text);
    // The box lies diagonally outside the frame's top left corner: its right edge is rect.left() -
    // 1.
    const QRect box(rect.left() - bounds.width(), rect.top() - bounds.height(), bounds.width(), bounds.height());
    painter.fillRect(box, kNumberBox);
    painter.setPen(kNumberText);
    painter.drawText(QRectF(box), text, QTextOption());
    // Restores the frame pen, which the next DrawFrame relies on.
    painter.setPen(QPen(kFrameColor, 1));
}

void CLUTInputViewer::DrawViewer()
{
    // Qt lets a widget be painted only during its paint event, so DrawViewer has to be called from
    // paintEvent.
    QPainter painter(this);
    painter.setPen(QPen(kFrameColor, 1));
    painter.setBackgroundMode(Qt::TransparentMode);
    if (!HasUsableImage())
        return;
    UpdateImageArea();
    const QRect target(m_imageArea.left(), m_imageArea.top(), m_imageArea.width(), m_imageArea.height());
    painter.drawImage(target, *m_image, m_image->rect(), Qt::ColorOnly);
    // Indexing m_widgetRects by i needs both lists to be equally long; the release appends to both
    // and ClearSelRects empties both.
    for (int i = 0; i < m_imageRects.size(); ++i)
        m_widgetRects[i] = ToWidgetRect(m_imageRects[i]);
    for (int i = 0; i < m_widgetRects.size(); ++i)
        DrawNumbered(painter, m_widgetRects[i], i + 1);
    if (m_selecting)
        DrawFrame(painter, m_curWidgetSel);
}

void CLUTInputViewer::paintEvent(QPaintEvent *)
{
    DrawViewer();
}

void CLUTInputViewer::mousePressEvent(QMouseEvent *event)
{
    if (!m_image)
        return;
    // The label may have been resized since the last paint, so the area is refreshed before the
    // hit test.
    UpdateImageArea();
    const QPoint p = RoundedPos(event);
    if (HasUsableImage() && m_imageArea.contains(p) && m_imageRects.size() < SelectionLimit()) {
        m_press = p;
        m_selecting = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void CLUTInputViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting)
        return;
    m_curWidgetSel = QRect(ClampToImageArea(m_press), ClampToImageArea(RoundedPos(event)));
    update();
}

void CLUTInputViewer::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_selecting || !m_image)
        return;
    m_selecting = false;
    const QPoint p = RoundedPos(event);
    // A click or a purely horizontal or vertical drag stores nothing.
    if (p.x() != m_press.x() && p.y() != m_press.y() && HasUsableImage()) {
        const QPoint a = ClampToImageArea(m_press);
        const QPoint b = ClampToImageArea(p);
        m_curWidgetSel = QRect(a, b);
        m_curImageSel = ToImageRect(a, b);
        // A short drag can still collapse when the image is drawn enlarged: one widget pixel in an
        // area 400 wide is 0.25 pixel of an image 100 wide, so both edges can round to the same
        // column.
        if (m_curImageSel.left() != m_curImageSel.right() && m_curImageSel.top() != m_curImageSel.bottom()) {
            m_widgetRects.append(m_curWidgetSel);
            m_imageRects.append(m_curImageSel);
        }
    }
    update();
}
