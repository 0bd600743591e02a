/*
 * Displays a picture and lets the user drag rectangles over it, keeping them as zones in image
 * pixels while the mouse works in widget pixels. A press records a corner, moves stretch a rubber
 * band, and the release converts the band through ImageRect into selectionRect, stores it under
 * currentZoneId and emits ZoneSelectClutImg. Painting maps the zones back through the same
 * ImageRect, so they follow resizing and fitToWidget. Each painting of an image rebuilds
 * m_displayRects in the order of m_zones.
 */
#include "curves/TunerInputViewer.h"

#include "widgets/TbxFitRect.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The event position rounded to the nearest pixel, halves upward.
QPoint Rounded(const QMouseEvent *event)
{
    const QPointF p = event->localPos();
    // Using floor instead of a plain cast keeps the rounding even for negative positions, which a
    // drag past the left or top edge produces: -1.4 gives -1, where the cast would give 0.
    return QPoint(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5)));
}

QPoint ClampedInto(const QPoint &p, const QRect &r)
{
    // std::clamp needs its lower bound not above the upper one, so r must not be empty; the mouse
    // handlers check the image's width and height first.
    return QPoint(std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom()));
}

// The corners may come in any order, which the rubber band needs because it is not normalised.
void Outline(QPainter &painter, const QPoint &a, const QPoint &b)
{
    painter.drawLine(a.x(), a.y(), b.x(), a.y());
    painter.drawLine(b.x(), a.y(), b.x(), b.y());
    painter.drawLine(b.x(), b.y(), a.x(), b.y());
    painter.drawLine(a.x(), b.y(), a.x(), a.y());
}

int Scaled(float value, float from, float to, int offset)
{
    // Adding 0.5 before the cast rounds to the nearest pixel. Value 50 of 200 mapped onto 301 is
    // 75.25, giving 75, and an offset of 10 makes it 85.
    return int(value / from * to + 0.5f) + offset;
}

} // namespace

TunerInputViewer::TunerInputViewer(QWidget *parent)
    : QLabel(parent)
{
}

TunerInputViewer::~TunerInputViewer() = default;

void TunerInputViewer::SetImage(const QImage *image)
{
    m_shown = image ? *image : QImage();
    m_image = image ? &m_shown : nullptr;
    update();
}

void TunerInputViewer::RemoveZone(const QRect &rect)
{
    for (auto it = m_zones.rbegin(); it != m_zones.rend(); ++it) {
        if (it->first == rect) {
            // The base of a reverse iterator points one past its element, hence the step forward
            // before taking it.
            m_zones.erase(std::next(it).base());
            return;
        }
    }
}

void TunerInputViewer::SetZoneId(const QRect &rect, int id)
{
    for (Zone &zone : m_zones) {
        if (zone.first == rect) {
            zone.second = id;
            return;
        }
    }
}

void TunerInputViewer::ClearZones()
{
    m_zones.clear();
    m_displayRects.clear();
    update();
}

void TunerInputViewer::RemoveZonesById(int id)
{
    // Going backwards, an erase shifts only entries already visited. The test before the decrement
    // also ends the loop properly for an empty list.
    for (size_t i = m_zones.size(); i-- > 0;) {
        if (m_zones[i].second != id)
            continue;
        m_zones.erase(m_zones.begin() + std::ptrdiff_t(i));
        // Zones added since the last painting have no display rectangle yet, so this list can be
        // the shorter one.
        if (i < m_displayRects.size())
            m_displayRects.erase(m_displayRects.begin() + std::ptrdiff_t(i));
    }
    update();
}

bool TunerInputViewer::HasImage() const
{
    // A null QImage passed by address leaves m_image set, so both tests are needed.
    return m_image && !m_image->isNull();
}

QRect TunerInputViewer::ImageRect() const
{
    if (!HasImage())
        return QRect();
    if (fitToWidget)
        return AspectFitRect(m_image->size(), rect());
    const int left = width() / 2 - m_image->width() / 2;
    const int top = height() / 2 - m_image->height() / 2;
    // QRect counts both corners as inside: an image 100 wide in a widget 300 wide runs from 100 to
    // 200, a width of 101.
    return QRect(QPoint(left, top), QPoint(left + m_image->width(), top + m_image->height()));
}

void TunerInputViewer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_image)
        return;
    m_dragging = true;
    m_press = Rounded(event);
}

void TunerInputViewer::StretchBand(const QPoint &p, const QRect &image)
{
    // The press point is clamped here and not when pressed, so a drag may start outside the
    // picture and then begins at its nearest edge.
    m_bandStart = ClampedInto(m_press, image);
    m_bandEnd = ClampedInto(p, image);
}

void TunerInputViewer::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = Rounded(event);
    const QRect image = ImageRect();
    if (!m_dragging || !m_image || image.width() <= 0 || image.height() <= 0)
        return;
    StretchBand(p, image);
    update();
}

void TunerInputViewer::TakeSelection(const QRect &image)
{
    const float dw = float(image.width());
    const float dh = float(image.height());
    const float w = float(m_image->width());
    const float h = float(m_image->height());
    // Positions become fractions of the drawn picture, then image pixels. With the picture drawn
    // 400 wide from x 50 and an image 200 wide, a band from 150 to 250 gives 0.25 and 0.5, so
    // pixels 50 and 100. Taking the smaller and larger fraction makes the drag direction
    // irrelevant.
    const float u1 = float(m_bandStart.x() - image.left()) / dw;
    const float u2 = float(m_bandEnd.x() - image.left()) / dw;
    const float v1 = float(m_bandStart.y() - image.top()) / dh;
    const float v2 = float(m_bandEnd.y() - image.top()) / dh;
    selectionRect.setCoords(int(std::min(u1, u2) * w + 0.5f), int(std::min(v1, v2) * h + 0.5f),
                            int(std::max(u1, u2) * w + 0.5f), int(std::max(v1, v2) * h + 0.5f));
    for (Zone &zone : m_zones) {
        // Only the first zone with this id is moved, although SetZoneId can give several the same
        // one.
        if (zone.second == currentZoneId) {
            zone.first = selectionRect;
            return;
        }
    }
    m_zones.emplace_back(selectionRect, currentZoneId);
}

void TunerInputViewer::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && m_image) {
        m_dragging = false;
        QPoint end = Rounded(event);
        // A click without movement is widened by one pixel each way before clamping.
        if (end == m_press)
            end = m_press + QPoint(1, 1);
        const QRect image = ImageRect();
        if (image.width() > 0 && image.height() > 0) {
            StretchBand(end, image);
            TakeSelection(image);
        }
    }
    // This also follows releases that made no selection, so selectionRect may still be that of an
    // earlier drag. Zones changed by a directly connected slot are included in the repaint
    // requested next.
    emit ZoneSelectClutImg();
    update();
}

void TunerInputViewer::DrawZones(QPainter &painter, const QRect &image)
{
    const float w = float(m_image->width());
    const float h = float(m_image->height());
    const float dw = float(image.width());
    const float dh = float(image.height());
    // Rebuilding in zone order lets an index found in this list address m_zones below.
    m_displayRects.clear();
    for (const Zone &zone : m_zones) {
        const QRect &r = zone.first;
        m_displayRects.push_back(QRect(QPoint(Scaled(r.left(), w, dw, image.left()), Scaled(r.top(), h, dh, image.top())),
                                       QPoint(Scaled(r.right(), w, dw, image.left()),
                                              Scaled(r.bottom(), h, dh, image.top()))));
    }
    const QPen red(Qt::red, 1);
    for (const QRect &shown : m_displayRects) {
        Outline(painter, shown.topLeft(), shown.bottomRight());
        // The label is the id of the first zone shown at the same place.
        const size_t first = size_t(std::find(m_displayRects.begin(), m_displayRects.end(), shown) - m_displayRects.begin());
        const QString label = QString::number(m_zones[first].second);
        const QRect box = QFontMetrics(QFont(label)).boundingRect(label);
        const QRect labelRect(QPoint(shown.left() - box.width(), shown.top() - box.height()), shown.topLeft());
        painter.fillRect(labelRect, QColor(128, 0, 255));
        painter.setPen(Qt::white);
        painter.drawText(labelRect, label);
        // The label switched the pen to white; the next outline needs red again.
        painter.setPen(red);
    }
}

void TunerInputViewer::paintEvent(QPaintEvent *event)
{
    {
        // The painter lives in its own block so that it ends before QLabel::paintEvent, since a
        // widget takes only one active painter at a time.
        QPainter painter(this);
        painter.setPen(QPen(Qt::red, 1));
        painter.setBackgroundMode(Qt::TransparentMode);
        if (HasImage()) {
            const QRect image = ImageRect();
            painter.drawImage(image, *m_image, m_image->rect(), Qt::ColorOnly);
            DrawZones(painter, image);
            if (m_dragging)
                Outline(painter, m_bandStart, m_bandEnd);
        }
    }
    QLabel::paintEvent(event);
}
