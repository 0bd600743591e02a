/*
 * Draws the zones over the picture and turns mouse gestures and outside values into an original
 * and a target node per zone. SetImage has to come first: it fixes the radius and scale by which
 * nodes are placed, then refills the nodes. From there m_current names the zone being worked on
 * and m_edited tells which zones show a target. A press picks one of three modes, moves act by
 * that mode, and the release ends it. Mouse edits emit the colour signals themselves; the setters
 * go through SetNode, which emits just IndexChanged, so their callers read the nodes back with
 * GetNode.
 */
#include "paramviews/TbxCcmHsvView.h"

#include "toolkit/GammaUtils.h"
#include "util/TbxLogger.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstdlib>

using TUNEBENCH::rgb;

namespace {

const QString OUT_OF_RANGE = QStringLiteral("The hsv of the selected region is not in range!");
constexpr int HIT_DISTANCE = 3;
constexpr double ARROW_LENGTH = 10;
constexpr double PI = 3.14159265358979323846;

// Halves go upward, below zero too: 2.5 becomes 3 and -2.5 becomes -2.
QPoint Rounded(const QMouseEvent *event)
{
    const QPointF p = event->localPos();
    return QPoint(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5)));
}

// The reach is a square, edges included: a node at x 100 is hit from x 97 to 103.
bool Hits(const TbxCcmNode &node, const QPoint &p)
{
    return std::fabs(node.viewPos.x - p.x()) <= HIT_DISTANCE && std::fabs(node.viewPos.y - p.y()) <= HIT_DISTANCE;
}

void LogOutOfRange()
{
    TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, OUT_OF_RANGE);
}

bool ValidZone(int zone)
{
    return zone >= 0 && zone < TbxCcmColors::ZONES;
}

} // namespace

TbxCcmHsvView::TbxCcmHsvView(QWidget *parent)
    : ImageViewer(parent)
{
    qRegisterMetaType<TbxCcmNode>("TbxCcmNode");
}

TbxCcmHsvView::~TbxCcmHsvView() = default;

bool TbxCcmHsvView::HasPicture() const
{
    return m_pImage && !m_pImage->isNull();
}

bool TbxCcmHsvView::IsEdited(int zone) const
{
    return ValidZone(zone) && m_edited[zone];
}

// The scale is taken from the widget's width at this moment, so the widget needs its final size
// before the call: 768 over a 2048 picture gives scale 0.375 and radius 1024. A null picture gives
// radius 0 and scale 1.
void TbxCcmHsvView::SetImage(const QImage *picture, bool repaint)
{
    ImageViewer::SetImage(picture, repaint);
    const int pictureWidth = picture ? picture->width() : 0;
    m_radius = pictureWidth / 2;
    m_scale = pictureWidth > 0 && width() > 0 ? double(width()) / pictureWidth : 1.0;
    for (int k = 0; k < TbxCcmColors::ZONES; ++k) {
        const double angle = TbxCcmColors::Boundary(k) * PI / 180;
        m_directions[k][0] = std::cos(angle);
        m_directions[k][1] = std::sin(angle);
        m_originals[k] = TbxCcmColors::NodeFromSrgb(TbxCcmColors::DefaultColor(k), m_radius, m_scale);
        m_targets[k] = m_originals[k];
    }
    emit OriginalColorChanged(m_originals[m_current]);
    emit TargetColorChanged(m_targets[m_current]);
}

TbxCcmNode TbxCcmHsvView::GetNode(int zone, bool original) const
{
    if (!ValidZone(zone))
        return TbxCcmNode();
    return original ? m_originals[zone] : m_targets[zone];
}

// A refused colour leaves the nodes and the current zone as they were. An original passed with
// zone 2 whose hue lies in zone 5 changes zone 5 and returns 5.
int TbxCcmHsvView::SetNode(int zone, const TbxCcmNode &node, bool original)
{
    if (!TbxCcmColors::IsHsvInRange(node.hsv)) {
        LogOutOfRange();
        return -1;
    }
    const int chosen = original ? TbxCcmColors::HueToZone(node.hsv) : zone;
    if (!ValidZone(chosen))
        return -1;
    m_edited[chosen] = true;
    // The index goes out before the node is stored, so a slot on IndexChanged still reads the old
    // node.
    MakeCurrent(chosen);
    (original ? m_originals : m_targets)[chosen] = node;
    RepaintView();
    return chosen;
}

int TbxCcmHsvView::SetNodeFromRgb(int zone, const rgb &linear, bool original)
{
    return SetNode(zone, TbxCcmColors::NodeFromRgb(linear, m_radius, m_scale), original);
}

int TbxCcmHsvView::SetNodeFromSrgb(int zone, const rgb &srgb, bool original)
{
    return SetNode(zone, TbxCcmColors::NodeFromSrgb(srgb, m_radius, m_scale), original);
}

int TbxCcmHsvView::SetNodeFromImageColor(const rgb &encoded, const double *inverseGamma, bool original)
{
    if (!inverseGamma)
        return -1;
    const rgb linear{TUNEBENCH::GammaProcess(encoded.r, inverseGamma), TUNEBENCH::GammaProcess(encoded.g, inverseGamma),
                     TUNEBENCH::GammaProcess(encoded.b, inverseGamma)};
    const TbxCcmNode node = TbxCcmColors::NodeFromRgb(linear, m_radius, m_scale);
    return SetNode(TbxCcmColors::HueToZone(node.hsv), node, original);
}

// Does no range check; SetNode and SetCurrentZone test the zone beforehand.
void TbxCcmHsvView::MakeCurrent(int zone)
{
    m_current = zone;
    emit IndexChanged(zone);
}

void TbxCcmHsvView::SetCurrentZone(int zone)
{
    if (!ValidZone(zone))
        return;
    MakeCurrent(zone);
    RepaintView();
}

// The signals carry the nodes of the current zone, not of the reset one, so a listener that shows
// the current zone stays right while other zones are reset.
void TbxCcmHsvView::ResetZone(int zone)
{
    if (!ValidZone(zone))
        return;
    m_originals[zone] = TbxCcmColors::NodeFromSrgb(TbxCcmColors::DefaultColor(zone), m_radius, m_scale);
    m_targets[zone] = m_originals[zone];
    m_edited[zone] = false;
    emit TargetColorChanged(m_targets[m_current]);
    emit OriginalColorChanged(m_originals[m_current]);
    RepaintView();
}

// Originals are tested before targets, so a circle lying on its square is the one picked. Targets
// of unedited zones are not drawn and cannot be hit. A press on neither starts the rubber band.
void TbxCcmHsvView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = Rounded(event);
    m_selecting = false;
    m_draggingTarget = false;
    for (int k = 0; k < TbxCcmColors::ZONES; ++k) {
        if (!Hits(m_originals[k], pos))
            continue;
        // The index precedes the colours because a listener may look up the current zone when a
        // colour arrives.
        MakeCurrent(k);
        RepaintView();
        emit OriginalColorChanged(m_originals[k]);
        if (m_edited[k])
            emit TargetColorChanged(m_targets[k]);
        return;
    }
    for (int k = 0; k < TbxCcmColors::ZONES; ++k) {
        if (!m_edited[k] || !Hits(m_targets[k], pos))
            continue;
        MakeCurrent(k);
        RepaintView();
        emit TargetColorChanged(m_targets[k]);
        m_draggingTarget = true;
        return;
    }
    m_press = pos;
    m_selecting = true;
}

void TbxCcmHsvView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = Rounded(event);
    if (m_draggingTarget) {
        m_targets[m_current] = TbxCcmColors::NodeFromPoint(pos.x(), pos.y(), m_radius, m_scale);
        emit TargetColorChanged(m_targets[m_current]);
    } else {
        // Tells a drag from a plain click, which must not take a colour on release.
        m_moved = true;
        if (m_selecting) {
            // The smaller corner and absolute sizes keep the rectangle upright whichever way the
            // drag runs.
            m_selection = QRect(std::min(pos.x(), m_press.x()), std::min(pos.y(), m_press.y()),
                                std::abs(m_press.x() - pos.x()), std::abs(m_press.y() - pos.y()));
        } else {
            // The press hit a circle: its zone's original follows, unchecked.
            m_edited[m_current] = true;
            m_originals[m_current] = TbxCcmColors::NodeFromPoint(pos.x(), pos.y(), m_radius, m_scale);
            emit OriginalColorChanged(m_originals[m_current]);
        }
    }
    RepaintView();
}

void TbxCcmHsvView::mouseReleaseEvent(QMouseEvent *)
{
    if (m_moved && m_selecting) {
        // QRect::right() is left + width - 1, so a band from (100, 100) to (110, 120) has its
        // centre at (104, 109).
        const int x = (m_selection.left() + m_selection.right()) / 2;
        const int y = (m_selection.top() + m_selection.bottom()) / 2;
        const TbxCcmNode node = TbxCcmColors::NodeFromPoint(x, y, m_radius, m_scale);
        if (TbxCcmColors::IsHsvInRange(node.hsv)) {
            const int zone = TbxCcmColors::HueToZone(node.hsv);
            MakeCurrent(zone);
            RepaintView();
            m_originals[zone] = node;
            m_edited[zone] = true;
            emit OriginalColorChanged(m_originals[zone]);
            emit TargetColorChanged(m_targets[zone]);
        } else {
            LogOutOfRange();
        }
    }
    m_selecting = false;
    m_moved = false;
    m_draggingTarget = false;
    // m_selecting is false by now, so this repaint removes the band; it also shows the node stored
    // after the repaint above.
    RepaintView();
}

void TbxCcmHsvView::DrawMark(QPainter &painter, const TbxCcmNode &node, bool square) const
{
    const int x = int(std::lround(node.viewPos.x - 3));
    const int y = int(std::lround(node.viewPos.y - 3));
    // Both corners belong to the rectangle: viewPos 100 gives 97 to 102, six pixels.
    const QRect mark(QPoint(x, y), QPoint(x + 5, y + 5));
    painter.setBrush(QColor(int(node.srgb.r) & 0xFF, int(node.srgb.g) & 0xFF, int(node.srgb.b) & 0xFF));
    if (square)
        painter.drawRect(mark);
    else
        painter.drawEllipse(mark);
    painter.setBrush(Qt::NoBrush);
}

// The head sits at the middle of the line, its barbs trailing towards the original, 30 degrees off
// the shaft. From (0, 0) to (100, 0) the middle is (50, 0), t is 0, and the barbs end near (41.3,
// 5) and (41.3, -5).
void TbxCcmHsvView::DrawArrow(QPainter &painter, const TbxCcmNode &from, const TbxCcmNode &to) const
{
    const int ox = int(from.viewPos.x);
    const int oy = int(from.viewPos.y);
    const int tx = int(to.viewPos.x);
    const int ty = int(to.viewPos.y);
    painter.drawLine(ox, oy, tx, ty);
    const QPointF m((tx + ox) * 0.5, (ty + oy) * 0.5);
    const double t = std::atan2(-(m.y() - oy), m.x() - ox);
    for (double turn : {120.0, 60.0}) {
        const double a = t + turn * PI / 180;
        painter.drawLine(m, QPointF(m.x() - ARROW_LENGTH * std::sin(a), m.y() - ARROW_LENGTH * std::cos(a)));
    }
}

void TbxCcmHsvView::DrawOnImage(QPainter *painter)
{
    if (!painter)
        return;
    painter->setPen(QPen(Qt::black, 1));
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const bool picture = HasPicture();
    if (picture) {
        const int w = width();
        const int h = height();
        painter->save();
        // Puts the origin at the centre with y upward, as the boundary angles need; restore()
        // brings back view coordinates for the marks.
        painter->setWindow(-w / 2, h / 2, w, -h);
        for (const auto &direction : m_directions)
            painter->drawLine(0, 0, int(direction[0] * w), int(direction[1] * w));
        painter->restore();
    }
    for (int k = 0; k < TbxCcmColors::ZONES; ++k) {
        if (!m_edited[k])
            continue;
        DrawArrow(*painter, m_originals[k], m_targets[k]);
        if (picture)
            DrawMark(*painter, m_targets[k], true);
    }
    // Circles are painted last, so the mark on top is also the one a press picks first.
    if (picture) {
        for (const TbxCcmNode &original : m_originals)
            DrawMark(*painter, original, false);
    }
    if (m_selecting) {
        painter->setPen(QPen(Qt::red, 1));
        painter->drawRect(m_selection);
    }
}
