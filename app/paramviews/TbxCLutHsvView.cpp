/*
 * Keeps a table of colour entries and a mesh of draggable points in step. Table edits move points
 * through UpdatePoint, which reads the shown plane; point edits reach the table through
 * ApplyPoint, which turns a widget position back into hue and saturation. InitHsvTable must run
 * first, because it sizes the grid, table and points and sets the scale both directions use. The
 * selection and the current point are raw pointers into m_lines, so they are dropped whenever the
 * points are rebuilt. Mouse handlers change points and emit signals, and DrawOnImage paints the
 * result over the picture.
 */
#include "paramviews/TbxCLutHsvView.h"

#include "toolkit/HsvUtils.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

using TUNEBENCH::zxHSV_COORDINATE;

namespace {

constexpr int MAX_MARKER = 9;
constexpr int MIN_HUE_LINES = 2;
// One fewer than the grid can hold, since N lines use the hue nodes 0 to N.
constexpr int MAX_HUE_LINES = TUNEBENCH::HSV_GRID_MAX_HUE_NODES - 1;

// Halves upward.
QPoint Rounded(const QPointF &p)
{
    // 2.5 gives 3 and -2.5 gives -2; a plain cast would cut both towards zero.
    return QPoint(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5)));
}

} // namespace

TbxCLutHsvView::TbxCLutHsvView(QWidget *parent)
    : ImageViewer(parent)
{
}

TbxCLutHsvView::~TbxCLutHsvView() = default;

void TbxCLutHsvView::InitHsvTable(int hueCount)
{
    // The order matters from here on: the table is made from the grid, the geometry divides by the
    // ring count, and the points are placed with the geometry. A count of 1 or less becomes 2
    // lines.
    m_lineCount = std::clamp(hueCount, MIN_HUE_LINES, MAX_HUE_LINES);
    m_ringCount = std::min(m_lineCount, TUNEBENCH::HSV_GRID_MAX_SAT_NODES);
    TUNEBENCH::ClutInitHsvTab(grid, m_lineCount, m_ringCount, SATURATION_MAX);
    m_table = MakeFreshHsvTable(grid);
    ComputeGeometry();
    CreatePoints();
    UpdatePointsAndRepaint();
}

// Discards every edit of the table and the selection but leaves the zones as they are. Before the
// first InitHsvTable the line count is 0, which the clamp there turns into 2.
void TbxCLutHsvView::OnReSetHSV()
{
    InitHsvTable(m_lineCount);
    emit SignFresh();
}

void TbxCLutHsvView::ComputeGeometry()
{
    // Keeps the divisions below defined for a widget without width.
    const int w = std::max(width(), 1);
    // Markers shrink as rings get closer: 400 pixels and 9 rings give 400 / 18 - 4 = 18, cut to 9,
    // while 17 rings give 400 / 34 - 4 = 7, with a key radius of 6 and a point radius of 3.
    m_markerSize = std::min(MAX_MARKER, w / (2 * m_ringCount) - 4);
    m_keyRadius = m_markerSize - 1;
    m_pointRadius = (m_markerSize - 1) / 2;
    const int pictureWidth = m_pImage && m_pImage->width() > 0 ? m_pImage->width() : w;
    // Picture pixels per widget pixel: an 800 pixel picture in a 400 pixel widget gives 2, with
    // the centre at picture pixel 400.
    m_scale = double(pictureWidth) / w;
    m_centre = pictureWidth / 2;
}

QPointF TbxCLutHsvView::PositionOf(double hue, double saturation) const
{
    TUNEBENCH::zxBMP_COORDINATE point{0, 0};
    TUNEBENCH::GetCoorFromHs(hue, saturation, m_centre, point, SATURATION_MAX);
    // The scale is 0 until ComputeGeometry has run, and then the result is the null point instead
    // of a division by zero.
    return m_scale > 0 ? QPointF(point.x / m_scale, point.y / m_scale) : QPointF();
}

void TbxCLutHsvView::HueSatAt(const QPointF &p, double &hue, double &saturation) const
{
    // Cuts to whole picture pixels, so a position taken from PositionOf and converted back can
    // differ slightly from the hue and saturation it came from.
    const int row = int(p.y() * m_scale);
    const int column = int(p.x() * m_scale);
    hue = TUNEBENCH::GetHueFromXy(row, column, m_centre);
    saturation = TUNEBENCH::GetSatFromXy(row, column, m_centre, SATURATION_MAX);
}

void TbxCLutHsvView::CreatePoints()
{
    // Both hold pointers into m_lines, which the next assignment replaces, so they have to be
    // emptied here.
    m_selection.clear();
    m_current = nullptr;
    m_lines.assign(size_t(m_lineCount), std::vector<TbxHsvPoint>(size_t(m_ringCount)));
    for (int i = 0; i < m_lineCount; ++i) {
        for (int k = 0; k < m_ringCount; ++k) {
            TbxHsvPoint &point = m_lines[i][k];
            point.hueIdx = i;
            point.satIdx = k;
            point.anchor = point.key = k == 0 || k == m_ringCount - 1;
            point.origPos = PositionOf(grid.hueNodes[i], grid.satNodes[k]);
            point.curPos = point.origPos;
        }
    }
}

// Null outside the mesh. The pointer stays valid until the points are created again by
// InitHsvTable.
const TbxHsvPoint *TbxCLutHsvView::GetPoint(int line, int ring) const
{
    if (line < 0 || line >= int(m_lines.size()) || ring < 0 || ring >= int(m_lines[line].size()))
        return nullptr;
    return &m_lines[line][ring];
}

std::vector<const TbxHsvPoint *> TbxCLutHsvView::GetSelection() const
{
    return std::vector<const TbxHsvPoint *>(m_selection.begin(), m_selection.end());
}

void TbxCLutHsvView::UpdatePoint(TbxHsvPoint &point)
{
    const zxHSV_COORDINATE &entry = m_table[SHOWN_PLANE][point.satIdx][point.hueIdx];
    point.curPos = PositionOf(entry.h, entry.s);
}

void TbxCLutHsvView::ApplyPoint(const TbxHsvPoint &point)
{
    double hue = 0, saturation = 0;
    HueSatAt(point.curPos, hue, saturation);
    const int i = point.hueIdx;
    const int k = point.satIdx;
    // Brightness comes from the shown plane, since a position on the disc carries only hue and
    // saturation.
    const zxHSV_COORDINATE entry{grid.hueNodes[i] + TUNEBENCH::CalcDeltaHue(grid.hueNodes[i], hue), saturation,
                                 m_table[SHOWN_PLANE][k][i].v};
    // Plane 8 and hue node N keep their values.
    for (int b = 0; b < PLANES - 1; ++b)
        m_table[b][k][i] = entry;
}

void TbxCLutHsvView::UpdatePointsAndRepaint()
{
    for (auto &line : m_lines)
        for (TbxHsvPoint &point : line)
            UpdatePoint(point);
    RepaintView();
}

// Leaves ring 0 of each line where it is, so changed centre entries do not shift the centre
// points.
void TbxCLutHsvView::UpdateOuterPoints()
{
    for (auto &line : m_lines)
        for (size_t k = 1; k < line.size(); ++k)
            UpdatePoint(line[k]);
    RepaintView();
}

bool TbxCLutHsvView::SetHsvEntry(int plane, int sat, int hue, const zxHSV_COORDINATE &entry)
{
    // The hue may equal m_lineCount, the closing column that has no point: with 24 lines, 24 is
    // accepted and 25 refused. An empty table refuses every plane.
    if (plane < 0 || plane >= int(m_table.size()) || sat < 0 || sat >= m_ringCount || hue < 0 || hue > m_lineCount)
        return false;
    m_table[plane][sat][hue] = entry;
    return true;
}

bool TbxCLutHsvView::SetHsvEntryAndUpdate(int plane, int sat, int hue, const zxHSV_COORDINATE &entry)
{
    if (!SetHsvEntry(plane, sat, hue, entry))
        return false;
    // The closing column has no point to update. An entry outside the shown plane is stored too,
    // but the point stays put because UpdatePoint does not read that plane.
    if (hue < m_lineCount)
        UpdatePoint(m_lines[hue][sat]);
    RepaintView();
    return true;
}

void TbxCLutHsvView::SetSingleMode(bool single)
{
    // Either way the selection shrinks to the current point, or to nothing without one, so no
    // group from the former mode is moved along.
    m_singleMode = single;
    m_selection.clear();
    if (m_current)
        m_selection.push_back(m_current);
    RepaintView();
}

bool TbxCLutHsvView::IsSelected(const TbxHsvPoint *point) const
{
    return std::find(m_selection.begin(), m_selection.end(), point) != m_selection.end();
}

void TbxCLutHsvView::MoveSelection(const QPointF &by, bool includeCurrent)
{
    for (TbxHsvPoint *point : m_selection) {
        // SetCurPointHsv has already put the current point in its new place and passes false, so
        // it must not be shifted twice.
        if (point == m_current && !includeCurrent)
            continue;
        point->curPos += by;
        ApplyPoint(*point);
    }
    // The current point can be outside the selection: a rubber band that encloses no point empties
    // the selection but keeps m_current.
    if (includeCurrent && m_current && !IsSelected(m_current)) {
        m_current->curPos += by;
        ApplyPoint(*m_current);
    }
}

void TbxCLutHsvView::SetCurPointHsv(double hue, double saturation, double value)
{
    if (!m_current)
        return;
    const int i = m_current->hueIdx;
    const int k = m_current->satIdx;
    const int last = m_ringCount - 1;
    for (int b = 0; b < PLANES; ++b) {
        zxHSV_COORDINATE &entry = m_table[b][k][i];
        entry.h = grid.hueNodes[i] + TUNEBENCH::CalcDeltaHue(grid.hueNodes[i], hue);
        entry.s = saturation;
        // Single mode gives all planes the same brightness and leaves the other rings alone.
        if (m_singleMode) {
            entry.v = value;
            continue;
        }
        // The change rises from the centre to the point's ring and falls back to the rim.
        const double d = grid.briNodes[b] - 0.5;
        // Weight of the plane, a parabola over brightness: 1 at 0.5, 0.75 at 0.25 and 0 at both
        // ends.
        const double f = std::clamp(1 - 4 * d * d, 0.0, 1.0);
        // With value 0.8 at ring 4 of rings 0 to 8 and weight 1, rings 0 to 3 get 0, 0.2, 0.4 and
        // 0.6, and rings 4 to 8 get 0.8, 0.6, 0.4, 0.2 and 0. For ring 0 this loop does not run,
        // and the rim is a case of its own below, so neither division meets a zero.
        for (int r = 0; r < k; ++r)
            m_table[b][r][i].v = value * r / k * f;
        for (int m = 0; k + m <= last; ++m)
            m_table[b][k + m][i].v = k == last ? value * f : (value - value * m / (last - k)) * f;
    }
    // The table is already written, so UpdatePoint yields the new position, and the rest of the
    // selection follows by the same distance in pixels.
    const QPointF before = m_current->curPos;
    UpdatePoint(*m_current);
    MoveSelection(m_current->curPos - before, false);
    if (!m_singleMode)
        InterpolateLine(i);
    RepaintView();
}

// Spreads the points between two neighbouring key points evenly on the straight line joining them
// and writes each to the table. The centre and the rim are always keys, so the whole line is
// covered.
void TbxCLutHsvView::InterpolateLine(int line)
{
    if (line < 0 || line >= int(m_lines.size()))
        return;
    std::vector<TbxHsvPoint> &points = m_lines[line];
    int previous = -1;
    for (int k = 0; k < int(points.size()); ++k) {
        if (!points[k].key)
            continue;
        if (previous >= 0 && k - previous > 1) {
            const QPointF from = points[previous].curPos;
            const QPointF span = points[k].curPos - from;
            const int between = k - previous - 1;
            for (int m = 1; m <= between; ++m) {
                // With keys at rings 2 and 5, at x 10 and 40, two points lie between them and land
                // at x 20 and 30.
                points[previous + m].curPos = from + span * (double(m) / (between + 1));
                ApplyPoint(points[previous + m]);
            }
        }
        previous = k;
    }
}

void TbxCLutHsvView::ApplyZones()
{
    if (m_table.empty())
        return;
    ApplyClutZones(zones, grid, m_table);
    UpdatePointsAndRepaint();
}

void TbxCLutHsvView::ShowZoneMarker(int zone)
{
    if (zone < 0 || zone >= TbxClutZone::ZONES)
        return;
    const TbxClutZone &z = zones[zone];
    // Hue and saturation both 0 stand for no colour; the null point then keeps DrawOnImage from
    // drawing the marker.
    m_zoneMarker = z.origHsv[0] == 0 && z.origHsv[1] == 0 ? QPointF() : PositionOf(z.origHsv[0], z.origHsv[1]);
    RepaintView();
}

// ---- Mouse ------------------------------------------------------------------------------------

TbxHsvPoint *TbxCLutHsvView::PointAt(const QPoint &p)
{
    for (auto &line : m_lines) {
        for (TbxHsvPoint &point : line) {
            // A square test with strict limits, so 8 pixels away hits and 9 misses. Where points
            // overlap, as at the centre of a fresh mesh, the lowest line wins, then the lowest
            // ring.
            if (std::fabs(p.x() - point.curPos.x()) < PICK_DISTANCE && std::fabs(p.y() - point.curPos.y()) < PICK_DISTANCE)
                return &point;
        }
    }
    return nullptr;
}

void TbxCLutHsvView::EmitSelected()
{
    if (!m_current)
        return;
    // Reports the node's own hue and saturation, whereas EmitMoving reports what the table now
    // maps it to.
    emit SignPointSelect(grid.hueNodes[m_current->hueIdx], grid.satNodes[m_current->satIdx], 0.0);
}

void TbxCLutHsvView::EmitMoving()
{
    if (!m_current)
        return;
    const zxHSV_COORDINATE &entry = m_table[SHOWN_PLANE][m_current->satIdx][m_current->hueIdx];
    emit SignPointMoving(entry.h, entry.s, entry.v);
}

QRect TbxCLutHsvView::BandTo(const QPoint &p) const
{
    const int left = std::min(p.x(), m_bandStart.x());
    const int top = std::min(p.y(), m_bandStart.y());
    QRect band;
    // QRect corners are inclusive, hence the -1: from (10, 10) to (30, 20) the band ends at (29,
    // 19). Taking the smaller corner first lets the drag go in any direction.
    band.setCoords(left, top, left + std::abs(p.x() - m_bandStart.x()) - 1,
                   top + std::abs(p.y() - m_bandStart.y()) - 1);
    return band;
}

void TbxCLutHsvView::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = Rounded(event->localPos());
    TbxHsvPoint *point = PointAt(p);
    if (!point) {
        // Starting a band leaves the selection untouched; it is replaced on release, once the band
        // is known to be large enough.
        if (event->button() == Qt::LeftButton && !m_singleMode && !m_lines.empty()) {
            m_bandStart = p;
            m_band = BandTo(p);
            m_bandRunning = true;
        }
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Pressing a member keeps the group so that it can be dragged together, and all its points
        // become keys that interpolation will not move.
        if (IsSelected(point)) {
            for (TbxHsvPoint *selected : m_selection)
                selected->key = true;
        } else {
            m_selection.assign(1, point);
        }
        point->key = true;
        m_current = point;
        m_dragging = true;
        EmitSelected();
        EmitMoving();
    } else if (event->button() == Qt::RightButton) {
        // A right press frees points to follow their neighbours again, but anchors stay keys,
        // since InterpolateLine needs both ends of the line.
        if (!point->anchor)
            point->key = false;
        if (IsSelected(point)) {
            for (TbxHsvPoint *selected : m_selection)
                selected->key = selected->anchor;
        }
        if (m_singleMode)
            point->curPos = point->origPos;
    }
    RepaintView();
}

void TbxCLutHsvView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = Rounded(event->localPos());
    if (m_bandRunning)
        m_band = BandTo(p);
    if (m_dragging && m_current) {
        // Whole pixels, cut towards zero: from 97.6 to 100 the step is 2, and the remainder is
        // picked up by later moves.
        const QPointF by(int(p.x() - m_current->curPos.x()), int(p.y() - m_current->curPos.y()));
        MoveSelection(by, true);
        if (!m_singleMode)
            InterpolateLine(m_current->hueIdx);
        EmitMoving();
    }
    RepaintView();
}

void TbxCLutHsvView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = Rounded(event->localPos());
    if (m_bandRunning) {
        m_bandRunning = false;
        const QRect band = BandTo(p);
        bool chosen = false;
        // Movement below the key radius in both directions counts as a click and keeps the
        // selection.
        if (std::abs(p.x() - m_bandStart.x()) >= m_keyRadius || std::abs(p.y() - m_bandStart.y()) >= m_keyRadius) {
            m_selection.clear();
            for (auto &line : m_lines) {
                for (TbxHsvPoint &point : line) {
                    const QPointF &c = point.curPos;
                    if (band.left() < c.x() && c.x() < band.right() && band.top() < c.y() && c.y() < band.bottom()) {
                        point.key = true;
                        m_selection.push_back(&point);
                    }
                }
            }
            if (!m_selection.empty()) {
                // Points are collected line by line from the centre outwards, so the lowest line
                // and ring becomes current.
                m_current = m_selection.front();
                chosen = true;
                EmitSelected();
                EmitMoving();
            }
        }
        if (!chosen)
            RepaintView();
    }
    if (m_dragging) {
        m_dragging = false;
        // Sent once at the end of a drag; during it, listeners get SignPointMoving only.
        emit SignFresh();
    }
}

// ---- Drawing ----------------------------------------------------------------------------------

void TbxCLutHsvView::DrawOnImage(QPainter *painter)
{
    if (!painter)
        return;
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Painted from back to front: grid, mesh, points, band, then the zone marker.
    DrawGrid(*painter);
    if (!m_lines.empty()) {
        DrawMesh(*painter);
        DrawPoints(*painter);
        if (m_bandRunning) {
            painter->setPen(QPen(Qt::red));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(m_band);
        }
    }
    if (int(m_zoneMarker.x()) != 0 || int(m_zoneMarker.y()) != 0) {
        const double x = m_zoneMarker.x();
        const double y = m_zoneMarker.y();
        const double d = m_markerSize;
        painter->setPen(QPen(Qt::white));
        painter->setBrush(Qt::NoBrush);
        painter->drawPolygon(QPolygonF({QPointF(x - d, y), QPointF(x, y - d), QPointF(x + d, y), QPointF(x, y + d)}));
    }
    painter->restore();
}

void TbxCLutHsvView::DrawGrid(QPainter &painter) const
{
    if (m_ringCount < 2 || m_lineCount < 1)
        return;
    painter.setPen(QPen(QColor(230, 230, 230), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    const QRect image = m_rcImage.isValid() ? m_rcImage : rect();
    const double side = image.width();
    for (int r = 1; r <= m_ringCount - 2; ++r) {
        // Insets from the rim: side 320 and 9 rings give steps of 20, so seven circles with radii
        // from 140 down to 20. The rim and the centre get no circle here.
        const double t = side / (2 * m_ringCount - 2) * r;
        painter.drawEllipse(QRectF(image.left() + t, image.top() + t, side - 2 * t, side - 2 * t));
    }
    const int step = 360 / m_lineCount;
    for (int b = 0; b <= m_lineCount - 2; ++b)
        painter.drawPie(image, b * step * 16, (b + 1) * step * 16);
}

void TbxCLutHsvView::DrawMesh(QPainter &painter) const
{
    const QPen black(Qt::black);
    const QPen toNode(QColor(80, 80, 80));
    for (int i = 0; i < int(m_lines.size()); ++i) {
        const std::vector<TbxHsvPoint> &line = m_lines[i];
        // The modulo joins the last line to the first and so closes each ring.
        const std::vector<TbxHsvPoint> &next = m_lines[(i + 1) % m_lines.size()];
        for (int k = 1; k < int(line.size()); ++k) {
            // Set again for every point, because a key point leaves the other pen active.
            painter.setPen(black);
            painter.drawLine(line[k].curPos, line[k - 1].curPos);
            painter.drawLine(line[k].curPos, next[k].curPos);
            if (line[k].key) {
                painter.setPen(toNode);
                painter.drawLine(line[k].curPos, line[k].origPos);
            }
        }
    }
}

void TbxCLutHsvView::DrawPoints(QPainter &painter) const
{
    painter.setPen(QPen(Qt::black));
    painter.setBrush(QColor(170, 170, 170));
    const auto circle = [&](const TbxHsvPoint &point, int radius) {
        painter.drawEllipse(QRect(int(point.curPos.x() - radius), int(point.curPos.y() - radius), 2 * radius,
                                  2 * radius));
    };
    // One circle stands for ring 0 of all lines. The caller makes sure that m_lines is not empty.
    circle(m_lines[0][0], m_keyRadius);
    for (const auto &line : m_lines) {
        for (size_t k = 1; k < line.size(); ++k)
            circle(line[k], line[k].key ? m_keyRadius : m_pointRadius);
    }
    painter.setPen(QPen(Qt::white));
    painter.setBrush(Qt::NoBrush);
    for (const TbxHsvPoint *point : m_selection)
        painter.drawRect(QRectF(point->curPos.x() - m_markerSize, point->curPos.y() - m_markerSize, 2 * m_markerSize,
                                2 * m_markerSize));
}
