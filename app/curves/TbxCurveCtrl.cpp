/*
 * Turns mouse and key events on a chart widget into edits of its curves, and hands the drawing to
 * a painter built anew for a paint event. A press stores what it hit (key point, control point or
 * auxiliary line), the moves that follow drag that target, and the release clears it. Pointer
 * positions pass from widget pixels to plot pixels and then to data values through m_geometry and
 * the coordinate model, so hit tests and drags depend on the current zoom, pan and axis limits.
 * Edits go straight into the curve objects, followed by update() and signals that tell listeners
 * which value or index changed.
 */
#include "curves/TbxCurveCtrl.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveChartPainter.h"
#include "curves/TbxCurveModel.h"

#include "util/TbxWholeNumber.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The size is in pixels, not points, so the text keeps its proportion to the pixel-based chart
// layout whatever the screen's DPI.
QFont ChartFont(int pixelSize, int weight)
{
    QFont font(QStringLiteral("Arial"));
    font.setWeight(weight);
    font.setPixelSize(pixelSize);
    return font;
}

bool IsFinite(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// Tests a square, not a circle: with a reach of 3, an offset of (3, 3) is still within.
bool Within(const QPoint &a, const QPoint &b, int reach)
{
    return std::abs(a.x() - b.x()) <= reach && std::abs(a.y() - b.y()) <= reach;
}

} // namespace

TbxCurveCtrl::TbxCurveCtrl(QWidget *parent)
    : QWidget(parent)
    , labelFont(ChartFont(15, QFont::Normal))
    , titleFont(ChartFont(18, QFont::Bold))
    , xNameFont(ChartFont(14, QFont::Bold))
    , yNameFont(ChartFont(14, QFont::Bold))
{
    BuildForm();
    // The widget filters its own events, so eventFilter() sees mouse and key input before the
    // ordinary handlers do.
    installEventFilter(this);
    // Without tracking, Qt sends moves only while a button is held, and hover selection and the
    // pointer read-out signals would stop working.
    setMouseTracking(true);
    setFont(labelFont);
    m_geometry.Reset(width(), height());
}

TbxCurveCtrl::~TbxCurveCtrl() = default;

void TbxCurveCtrl::BuildForm()
{
    setObjectName(QStringLiteral("TbxCurveCtrl"));
    setWindowTitle(QStringLiteral("Form"));
    resize(587, 600);
    setMaximumHeight(600);
    setCursor(Qt::SizeVerCursor);
    auto *layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("gridLayout"));
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding), 0, 0);
}

// A null or already listed curve is ignored. The position in the list is the line index that the
// signals report. The pointer is stored as it is, and the destructor here does not delete the
// curve.
void TbxCurveCtrl::AddCurve(TbxCurve *curve)
{
    if (curve && std::find(m_curves.begin(), m_curves.end(), curve) == m_curves.end())
        m_curves.push_back(curve);
}

void TbxCurveCtrl::ResetChartRect()
{
    // Built from corners because QRect includes its bottom right pixel: a width of 587 gives a
    // right edge of 586.
    m_geometry.widget = QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    m_geometry.plot = TbxCurveChartGeometry::FixedRect(width(), height());
    repaint();
}

bool TbxCurveCtrl::IsCurrent(int line) const
{
    return line >= 0 && size_t(line) < m_curves.size() && m_curves[size_t(line)]->current;
}

QPoint TbxCurveCtrl::PlotPosOfPointer(const QPointF &local) const
{
    return m_geometry.PlotOf(TbxCurveChartGeometry::Round(local));
}

std::optional<QPoint> TbxCurveCtrl::PlotPosOf(double x, double y) const
{
    if (!coordinateModel)
        return std::nullopt;
    return m_geometry.PlotPos(*coordinateModel, QPointF(x, y));
}

// Needs a coordinate model and limits with min not above max, as std::clamp requires. An infinite
// value ends up at a limit, but NaN passes through unchanged, which is why the drag methods test
// the result for finiteness.
QPointF TbxCurveCtrl::ClampedData(const QPoint &plot) const
{
    const QPointF data = m_geometry.DataAt(*coordinateModel, plot);
    return QPointF(std::clamp(data.x(), coordinateModel->xMin, coordinateModel->xMax),
                   std::clamp(data.y(), coordinateModel->yMin, coordinateModel->yMax));
}

// Looks at the current curves in list order and returns the first key point whose marker box holds
// the position, so where markers overlap the earlier one wins. The box reaches one pixel further
// on the high side: a marker size of 4 at x = 100 accepts 96 to 105. Without a model, or with
// nothing hit, the default Hit comes back, which callers recognise by a negative index.
TbxCurveCtrl::Hit TbxCurveCtrl::HitKeyPoint(const QPoint &plot) const
{
    for (size_t line = 0; line < m_curves.size() && coordinateModel; ++line) {
        const TbxCurve *curve = m_curves[line];
        if (!curve->current || !curve->model)
            continue;
        const int r = curve->model->markerSize;
        for (size_t i = 0; i < curve->points.size(); ++i) {
            const TbxCurvePoint &point = curve->points[i];
            if (!point.IsKey())
                continue;
            const std::optional<QPoint> at = PlotPosOf(point.x, point.y);
            if (at && at->x() - r <= plot.x() && plot.x() <= at->x() + r + 1 && at->y() - r <= plot.y() &&
                plot.y() <= at->y() + r + 1)
                return {int(line), int(i)};
        }
    }
    return {};
}

// Searches the control points of one curve. The first current curve that follows control points
// and has some takes the place of preferredLine, which counts only when there is no such curve.
TbxCurveCtrl::Hit TbxCurveCtrl::HitCtrlPoint(const QPoint &plot, int preferredLine) const
{
    int line = preferredLine;
    for (size_t i = 0; i < m_curves.size(); ++i) {
        const TbxCurve *curve = m_curves[i];
        if (curve->current && curve->interpolation == TbxCurve::FOLLOW_CONTROL_POINTS && !curve->ctrlPoints.empty()) {
            line = int(i);
            break;
        }
    }
    if (line < 0 || size_t(line) >= m_curves.size() || !coordinateModel)
        return {};
    const std::vector<TbxCurvePoint> &points = m_curves[size_t(line)]->ctrlPoints;
    for (size_t i = 0; i < points.size(); ++i) {
        const std::optional<QPoint> at = PlotPosOf(points[i].x, points[i].y);
        if (at && at->x() - 4 <= plot.x() && plot.x() <= at->x() + 5 && at->y() - 4 <= plot.y() &&
            plot.y() <= at->y() + 5)
            return {line, int(i)};
    }
    return {};
}

// Finds the first auxiliary line of a current curve within one pixel of the position. On an x axis
// from 0 to 100 over a plot 500 pixels wide, value 20 lies at 20 / 100 * 500 = 100, so 99 to 101
// hit it.
TbxCurveCtrl::Hit TbxCurveCtrl::HitAuxLine(const QPoint &plot) const
{
    if (!coordinateModel)
        return {};
    const TbxCoordinateModel &m = *coordinateModel;
    for (size_t line = 0; line < m_curves.size(); ++line) {
        if (!m_curves[line]->current)
            continue;
        const std::vector<TbxAuxLine> &lines = m_curves[line]->auxLines;
        for (size_t a = 0; a < lines.size(); ++a) {
            // Both mappings are linear whatever the axis bases.
            const double at = lines[a].horizontal
                                  ? std::floor((lines[a].value - m.yMin) / (m.yMax - m.yMin) * m_geometry.plot.height() + 0.5)
                                  : std::floor((lines[a].value - m.xMin) / (m.xMax - m.xMin) * m_geometry.plot.width() + 0.5);
            const int pointer = lines[a].horizontal ? plot.y() : plot.x();
            // An axis with equal limits divides by zero above; the finiteness test drops the
            // resulting infinity or NaN.
            if (std::isfinite(at) && std::fabs(pointer - at) <= 1)
                return {int(line), int(a)};
        }
    }
    return {};
}

// Read-only mode swallows button presses and releases, while moves still reach OnMove(). Key
// events are consumed here in either mode. The cases that break go on to the base filter, so the
// widget's normal handling still follows.
bool TbxCurveCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != this)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (m_readOnly)
            return true;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint p = TbxCurveChartGeometry::Round(mouse->localPos());
        // Runs before the press is handled, so the point under the pointer is selected first and
        // OnLeftPress() then works on that state.
        if (m_selectMode == SELECT_PRESS)
            HoverSelect(p);
        if (mouse->button() == Qt::LeftButton)
            OnLeftPress(p);
        else if (mouse->button() == Qt::RightButton)
            OnRightPress(p);
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (m_readOnly)
            return true;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            OnLeftRelease();
        else if (mouse->button() == Qt::RightButton)
            OnRightRelease(TbxCurveChartGeometry::Round(mouse->localPos()));
        break;
    }
    case QEvent::MouseMove:
        OnMove(TbxCurveChartGeometry::Round(static_cast<QMouseEvent *>(event)->localPos()));
        break;
    case QEvent::KeyPress:
        OnKeyPress(static_cast<QKeyEvent *>(event)->key());
        return true;
    case QEvent::KeyRelease:
        OnKeyRelease(static_cast<QKeyEvent *>(event)->key());
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TbxCurveCtrl::OnLeftPress(const QPoint &p)
{
    setCursor(Qt::ArrowCursor);
    setFocus(Qt::OtherFocusReason);
    // This only arms the rubber band. It appears once the pointer moves, and OnMove() holds it
    // back while a point or line is being dragged.
    if (coordinateModel && coordinateModel->zoomBox) {
        m_rubberArmed = true;
        m_rubberStart = p;
    }
    const QPoint plot = m_geometry.PlotOf(p);
    const Hit key = HitKeyPoint(plot);
    // The hit is stored twice because the lifetimes differ: the drag index is cleared on release,
    // while the keyboard index stays so that arrow keys can go on moving the point.
    m_dragLine = key.line;
    m_dragPoint = key.index;
    m_keyboardPoint = key.index;

    // With SELECT_NONE this branch runs even when a key point was hit. m_dragPoint is then already
    // set, and OnMove() tests it before the other targets.
    if (key.index < 0 || m_selectMode == SELECT_NONE) {
        const Hit ctrl = HitCtrlPoint(plot, m_dragCtrlLine);
        m_dragCtrl = ctrl.index;
        m_dragCtrlLine = ctrl.line;
        const Hit aux = HitAuxLine(plot);
        m_dragAux = aux.index;
        m_dragAuxLine = aux.line;
        m_keyboardAux = aux.index;
        if (ctrl.index < 0 && aux.index < 0)
            AddKeyPointAt(p);
        else
            m_keyboardPoint = -1;
        return;
    }
    // Clearing every curve first leaves one selection in the whole chart. DragKeyPoint() skips
    // curves without a selection, so after this the drag moves the curve that was hit.
    for (TbxCurve *curve : m_curves)
        curve->selectedPoint = -1;
    m_curves[size_t(key.line)]->selectedPoint = key.index;
    m_keyboardAux = -1;
}

// Inserts nothing: it takes the existing point nearest in x and makes it a key by setting
// yMovable. The first current curve that allows this and has its point close enough to the click
// is changed, and the search ends there.
void TbxCurveCtrl::AddKeyPointAt(const QPoint &p)
{
    if (!coordinateModel || !clickToKey)
        return;
    const TbxCoordinateModel &m = *coordinateModel;
    const QPoint plot = m_geometry.PlotOf(p);
    const QPointF data = m_geometry.DataAt(m, plot);
    // Written as a negated range test so that NaN, for which each comparison is false, is refused
    // as well.
    if (!(m.xMin <= data.x() && data.x() <= m.xMax && m.yMin <= data.y() && data.y() <= m.yMax))
        return;
    for (size_t line = 0; line < m_curves.size(); ++line) {
        TbxCurve *curve = m_curves[line];
        if (!curve->current || !curve->CanChangeKeyPoints(TbxCurve::ADD_KEY, 0))
            continue;
        const int k = curve->FindNearestPoint(data.x());
        TbxCurvePoint *point = curve->GetPoint(k);
        if (!point)
            continue;
        const std::optional<QPoint> at = PlotPosOf(point->x, point->y);
        if (!at || !Within(*at, plot, CLICK_REACH))
            continue;
        point->yMovable = 1;
        update();
        emit CurveCtrlPtModify(int(line), k);
        return;
    }
}

// The order of the branches is the priority: panning the zoomed view, then a dragged key point,
// control point or auxiliary line, then shifting the axis limits with the right button, and last
// plain hovering.
void TbxCurveCtrl::OnMove(const QPoint &p)
{
    if (!coordinateModel) {
        if (m_rubberArmed)
            RubberBandStep(p);
        return;
    }
    const QPoint plot = m_geometry.PlotOf(p);
    m_pointerData = m_geometry.DataAt(*coordinateModel, plot);
    if (m_panning) {
        // Measured from the press point, not from the last move, so rounding cannot add up. A
        // press at (100, 100) and a pointer at (130, 90) give an offset of (30, -10) plus the
        // offset held at the press.
        m_panOffset = p - m_panPress + m_panOffsetAtPress;
        setCursor(Qt::SizeAllCursor);
        update();
    } else if (m_dragPoint >= 0) {
        DragKeyPoint(plot);
    } else if (m_dragCtrl >= 0) {
        DragCtrlPoint(plot);
    } else if (m_dragAux >= 0) {
        DragAuxLine(plot);
    } else if (m_rightPress) {
        PanData(p);
    } else {
        if (m_geometry.plot.contains(p)) {
            setCursor(Qt::CrossCursor);
            emit CurveMouseMove(m_pointerData.x(), m_pointerData.y());
            update();
        } else {
            setCursor(Qt::ArrowCursor);
            emit CurveMouseOutOfChart();
        }
        if (m_selectMode == SELECT_HOVER)
            HoverSelect(p);
    }
    if (m_rubberArmed && m_dragPoint < 0 && m_dragCtrl < 0 && m_dragAux < 0)
        RubberBandStep(p);
}

void TbxCurveCtrl::DragKeyPoint(const QPoint &plot)
{
    const int k = m_dragPoint;
    if (m_editMode == EDIT_VERTICAL)
        setCursor(Qt::SizeVerCursor);
    else if (m_editMode == EDIT_HORIZONTAL)
        setCursor(Qt::SizeHorCursor);
    else
        setCursor(k % 2 ? Qt::SizeAllCursor : Qt::SizeVerCursor);
    const QPointF data = ClampedData(plot);
    if (!IsFinite(data))
        return;
    for (size_t line = 0; line < m_curves.size(); ++line) {
        TbxCurve *curve = m_curves[line];
        if (!curve->current || curve->selectedPoint == -1 || !curve->CanChangeKeyPoints(TbxCurve::MOVE_POINT, k))
            continue;
        curve->UpdateKeyPoint(k, data, coordinateModel->yMin, coordinateModel->yMax);
        update();
        // Carries the clamped pointer position, not a value read back from the curve.
        emit CurveCtrlPtMove(data.x(), data.y());
        emit CurveCtrlPtMoveWithLineIndex(int(line), k);
    }
}

void TbxCurveCtrl::DragCtrlPoint(const QPoint &plot)
{
    const QPointF data = ClampedData(plot);
    if (!IsFinite(data))
        return;
    for (TbxCurve *curve : m_curves) {
        if (!curve->current || curve->interpolation != TbxCurve::FOLLOW_CONTROL_POINTS || curve->ctrlPoints.empty())
            continue;
        TbxCurvePoint point;
        point.x = data.x();
        point.y = data.y();
        // The curve hands back the index to go on with, and the next move uses it for the same
        // drag.
        m_dragCtrl = curve->MoveCtrlPoint(point, m_dragCtrl);
        emit BezierPtModify(false);
    }
    update();
}

void TbxCurveCtrl::DragAuxLine(const QPoint &plot)
{
    // The indices date from the press, and the curve may have changed since, so they are checked
    // again before use.
    if (!IsCurrent(m_dragAuxLine) || m_dragAux < 0 ||
        size_t(m_dragAux) >= m_curves[size_t(m_dragAuxLine)]->auxLines.size())
        return;
    setCursor(Qt::SizeHorCursor);
    const TbxAuxLine &line = m_curves[size_t(m_dragAuxLine)]->auxLines[size_t(m_dragAux)];
    const QPointF data = ClampedData(plot);
    const double value = line.horizontal ? data.y() : data.x();
    if (!std::isfinite(value))
        return;
    int v = TbxWholeNumber::Trunc(value);
    const TbxCurve *curve = m_curves[size_t(m_dragAuxLine)];
    const int k = line.pointIndex;
    // A line tied to an inner point may not pass that point's neighbours. With neighbours at x =
    // 10 and x = 30, a value of 34 becomes 30. std::clamp needs the points to be in ascending x
    // order here.
    if (k > 0 && size_t(k + 1) < curve->points.size())
        v = std::clamp(v, int(curve->points[size_t(k - 1)].x), int(curve->points[size_t(k + 1)].x));
    MoveAuxLine(m_dragAuxLine, m_dragAux, v);
}

// The common last step of mouse and keyboard moves. Both indices must be valid and a coordinate
// model set, since none of this is checked here. If the line is tied to a point, that point takes
// the new value as its x and keeps its y.
void TbxCurveCtrl::MoveAuxLine(int lineIndex, int aux, int value)
{
    TbxCurve *curve = m_curves[size_t(lineIndex)];
    TbxAuxLine &line = curve->auxLines[size_t(aux)];
    line.value = value;
    const int k = line.pointIndex;
    if (const TbxCurvePoint *point = curve->GetPoint(k)) {
        m_editedPoint = QPointF(value, point->y);
        curve->SetPoint(k, m_editedPoint, coordinateModel->yMin, coordinateModel->yMax);
        emit CurveCtrlPtMove(value, curve->points[size_t(k)].y);
    }
    emit AuxLineModify(lineIndex, aux);
    update();
}

// Shifts the axis limits against the pointer's movement, so the data appears to follow it. An axis
// moves only while both its ends differ from their home values.
void TbxCurveCtrl::PanData(const QPoint &p)
{
    TbxCoordinateModel &m = *coordinateModel;
    const QPointF d1 = m_geometry.DataAt(m, m_geometry.PlotOf(p));
    const QPointF d0 = m_geometry.DataAt(m, m_geometry.PlotOf(*m_rightPress));
    // A linear axis shifts by a difference, a logarithmic one by a difference of logarithms, which
    // keeps its span in decades. With base 10 and limits 1 to 1000, a drag from 100 to 10 gives 10
    // to 10000.
    const auto shifted = [](double end, double from, double to, double base) {
        if (base == 1.0)
            return end - (to - from);
        const double logBase = std::log(base);
        return std::pow(base, std::log(end) / logBase - (std::log(to) / logBase - std::log(from) / logBase));
    };
    if (m.xMin != m.homeXMin && m.xMax != m.homeXMax) {
        const double xMin = shifted(m.xMin, d0.x(), d1.x(), m.xLogBase);
        const double xMax = shifted(m.xMax, d0.x(), d1.x(), m.xLogBase);
        // Both ends are checked before either is stored, so a logarithm of zero or of a negative
        // value cannot leave the axis half changed.
        if (std::isfinite(xMin) && std::isfinite(xMax)) {
            m.xMin = xMin;
            m.xMax = xMax;
        }
    }
    if (m.yMin != m.homeYMin && m.yMax != m.homeYMax) {
        const double yMin = shifted(m.yMin, d0.y(), d1.y(), m.yLogBase);
        const double yMax = shifted(m.yMax, d0.y(), d1.y(), m.yLogBase);
        if (std::isfinite(yMin) && std::isfinite(yMax)) {
            m.yMin = yMin;
            m.yMax = yMax;
        }
    }
    // The limits have just moved, so the next step must start from this pointer position; keeping
    // the old one would apply the same shift again.
    m_rightPress = p;
    update();
}

void TbxCurveCtrl::OnLeftRelease()
{
    m_rubberArmed = false;
    if (m_dragPoint >= 0) {
        for (TbxCurve *curve : m_curves) {
            if (!curve->current)
                continue;
            // Constraints are applied to the current curves before CurveValueModify goes out, so
            // its listeners see the constrained points.
            emit SigUpdateHueValue(false);
            curve->ApplyCurveConstraints();
        }
        m_dragPoint = -1;
        emit CurveValueModify(false);
    }
    if (m_rubberShown) {
        if (m_dragAux >= 0) {
            m_dragAux = m_dragAuxLine = -1;
            m_dragCtrl = -1;
            return;
        }
        m_rubberShown = false;
        Zoom();
        update();
    }
    m_dragCtrl = -1;
    m_dragAux = m_dragAuxLine = -1;
}

// A band needs some extent in both directions. While the pointer is level with the start in x or
// y, the start moves along with it and no band shows. The corners are clamped to the widget
// because the pointer may leave it during a drag.
void TbxCurveCtrl::RubberBandStep(const QPoint &p)
{
    if (p.x() != m_rubberStart.x() && p.y() != m_rubberStart.y()) {
        m_rubberShown = true;
        m_rubberRightwards = m_rubberStart.x() < p.x();
        const QRect &w = m_geometry.widget;
        const QPoint topLeft(std::clamp(std::min(p.x(), m_rubberStart.x()), w.left(), w.right()),
                             std::clamp(std::min(p.y(), m_rubberStart.y()), w.top(), w.bottom()));
        const QPoint bottomRight(std::clamp(std::max(p.x(), m_rubberStart.x()), w.left(), w.right()),
                                 std::clamp(std::max(p.y(), m_rubberStart.y()), w.top(), w.bottom()));
        m_rubberRect = QRect(topLeft, bottomRight);
        update();
    } else {
        m_rubberStart = p;
        m_rubberShown = false;
    }
}

// A band drawn from left to right zooms in, one drawn from right to left resets the view.
void TbxCurveCtrl::Zoom()
{
    if (!m_rubberRightwards) {
        ResetZoom();
        return;
    }
    const QRect &band = m_rubberRect;
    m_zoomCentre = QPoint((band.left() + band.right()) / 2, (band.top() + band.bottom()) / 2);
    // Whole-number division, taken from the width alone and used for both axes: a widget 600 wide
    // and a band 150 wide give 4. max() prevents a division by zero.
    const int factor = width() / std::max(1, band.width());
    if (m_zoom * factor <= MAX_ZOOM && factor >= 1) {
        m_zoom *= factor;
        const QRect old = m_geometry.plot;
        const QPoint c = m_geometry.centre;
        const QPoint z = m_zoomCentre;
        // Scales the distance of each plot edge from the band's centre and places that centre on
        // the chart's centre. With factor 4, chart centre x = 300, band centre x = 200 and a left
        // edge at 50, the new left edge is 300 - 4 * 150 = -300.
        m_geometry.plot = QRect(QPoint(c.x() - factor * (z.x() - old.left()), c.y() - factor * (z.y() - old.top())),
                                QPoint(c.x() + factor * (old.right() - z.x()), c.y() + factor * (old.bottom() - z.y())));
    }
    update();
}

void TbxCurveCtrl::ResetZoom()
{
    m_panOffset = m_panOffsetAtPress = QPoint();
    m_zoom = 1;
    m_geometry.Reset(width(), height());
    update();
}

void TbxCurveCtrl::OnRightPress(const QPoint &p)
{
    m_rightPress = p;
    // Only a zoomed view is panned as a picture. At zoom 1 the stored press makes OnMove() shift
    // the axis limits instead.
    if (m_zoom > 1) {
        m_panning = true;
        m_panPress = p;
        m_panOffsetAtPress = m_panOffset;
    }
}

void TbxCurveCtrl::OnRightRelease(const QPoint &p)
{
    if (m_panning) {
        m_panning = false;
        // Moves the finished pan into the plot rectangle and clears the offset, since the painter
        // adds the offset itself and would otherwise count it twice. It must come before the hit
        // test below, which reads the plot rectangle.
        m_geometry.plot.translate(m_panOffset);
        m_panOffset = QPoint();
    }
    if (!m_rightPress)
        return;
    if (Within(p, *m_rightPress, CLICK_REACH)) {
        const Hit hit = HitKeyPoint(m_geometry.PlotOf(p));
        if (hit.index >= 0 && m_curves[size_t(hit.line)]->CanChangeKeyPoints(TbxCurve::REMOVE_KEY, hit.index)) {
            // The counterpart of AddKeyPointAt(): the point stays in the curve and merely stops
            // being a key.
            m_curves[size_t(hit.line)]->points[size_t(hit.index)].yMovable = 0;
            update();
            emit CurveCtrlPtModify(hit.line, hit.index);
        }
    }
    m_rightPress.reset();
}

void TbxCurveCtrl::OnKeyPress(int key)
{
    if (!coordinateModel)
        return;
    switch (m_editMode) {
    case EDIT_VERTICAL:
        if (key == Qt::Key_Left || key == Qt::Key_Right)
            SelectNeighbour(key == Qt::Key_Left ? -1 : 1);
        else if (key == Qt::Key_Up || key == Qt::Key_Down)
            StepSelected(key == Qt::Key_Up ? 1 : -1, true);
        break;
    case EDIT_HORIZONTAL:
        if (key == Qt::Key_Left || key == Qt::Key_Right)
            StepSelected(key == Qt::Key_Left ? -1 : 1, false);
        else if (key == Qt::Key_Up || key == Qt::Key_Down)
            SelectNeighbour(key == Qt::Key_Up ? 1 : -1);
        break;
    case EDIT_KNEE:
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // A left press leaves at most one of m_keyboardAux and m_keyboardPoint set, so one of
            // these two calls returns without effect.
            StepAuxLine(key == Qt::Key_Left ? -1 : 1);
            StepKnee(key == Qt::Key_Left ? -1 : 1);
        } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepKnee(key == Qt::Key_Up ? 1 : -1);
        }
        break;
    default:
        break;
    }
}

// Groups quick key releases: the first one starts a single-shot timer, and further ones do not
// restart it while it is pending. CurveValueModify therefore follows once per burst for each
// selected current curve.
void TbxCurveCtrl::OnKeyRelease(int key)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return;
    emit SigUpdateHueValue(false);
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, SIGNAL(timeout()), this, SLOT(OnTimer()));
    m_timer->start(KEY_REPORT_MS);
}

void TbxCurveCtrl::OnTimer()
{
    for (const TbxCurve *curve : m_curves) {
        if (curve->current && curve->selectedPoint != -1)
            emit CurveValueModify(false);
    }
    if (m_timer) {
        disconnect(m_timer, SIGNAL(timeout()), this, SLOT(OnTimer()));
        // This slot runs inside the timer's own signal, so the timer is deleted later from the
        // event loop. Clearing the pointer lets the next key release start a new one.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}

// Steps through the list of key points, not through all points. With keys at 0, 4 and 9 and point
// 4 selected, a step of 1 selects 9. There is no wrap at either end.
void TbxCurveCtrl::SelectNeighbour(int d)
{
    for (size_t line = 0; line < m_curves.size(); ++line) {
        TbxCurve *curve = m_curves[line];
        if (!curve->current || curve->selectedPoint == -1)
            continue;
        const std::vector<TbxKeyPoint> keys = curve->GetKeyPoints();
        const auto at = std::find_if(keys.begin(), keys.end(),
                                     [curve](const TbxKeyPoint &k) { return k.index == curve->selectedPoint; });
        if (at == keys.end())
            continue;
        const long j = long(at - keys.begin()) + d;
        if (j < 0 || size_t(j) >= keys.size())
            continue;
        curve->selectedPoint = keys[size_t(j)].index;
        repaint();
        emit CurveSelectChange(int(line), curve->selectedPoint);
    }
}

// Moves the selected point of each current curve by one model unit. A step past a limit is
// dropped, not shortened: from y = 99.5 with unit 1 and yMax = 100, the point stays at 99.5.
void TbxCurveCtrl::StepSelected(int d, bool vertical)
{
    const TbxCoordinateModel &m = *coordinateModel;
    for (TbxCurve *curve : m_curves) {
        const int k = curve->selectedPoint;
        const TbxCurvePoint *point = curve->GetPoint(k);
        if (!curve->current || !point || !curve->CanChangeKeyPoints(TbxCurve::MOVE_POINT, k))
            continue;
        const double x = vertical ? point->x : point->x + d * m.unit;
        const double y = vertical ? point->y + d * m.unit : point->y;
        // A step that would leave the range is refused.
        if (vertical ? !(m.yMin <= y && y <= m.yMax) : !(m.xMin <= x && x <= m.xMax))
            continue;
        if (vertical)
            curve->UpdateKeyPoint(k, QPointF(x, y), m.yMin, m.yMax);
        else
            curve->SetPoint(k, QPointF(x, y), m.yMin, m.yMax, true);
        update();
        emit CurveCtrlPtMove(x, y);
    }
}

// Works on the first curve. A line tied to a point stops at the x of the neighbouring points, cut
// to whole numbers.
void TbxCurveCtrl::StepAuxLine(int d)
{
    if (m_curves.empty() || m_keyboardAux < 0 || size_t(m_keyboardAux) >= m_curves[0]->auxLines.size())
        return;
    setCursor(Qt::SizeHorCursor);
    const TbxCurve *curve = m_curves[0];
    const TbxAuxLine &line = curve->auxLines[size_t(m_keyboardAux)];
    int v = line.value + d;
    const int k = line.pointIndex;
    if (const TbxCurvePoint *before = curve->GetPoint(k - 1); before && k >= 1)
        v = std::max(v, int(before->x));
    if (const TbxCurvePoint *after = curve->GetPoint(k + 1); after && k >= 0)
        v = std::min(v, int(after->x));
    MoveAuxLine(0, m_keyboardAux, v);
}

void TbxCurveCtrl::StepKnee(int d)
{
    if (m_curves.empty())
        return;
    TbxCurve *curve = m_curves[0];
    const int k = m_keyboardPoint;
    TbxCurvePoint *point = curve->GetPoint(k);
    if (!point)
        return;
    const TbxCoordinateModel &m = *coordinateModel;
    const double g = d * m.unit;
    // The parity of the index decides the direction: odd points move in x between their
    // neighbours, even ones move in y.
    if (k % 2 == 1) {
        double x = point->x + g;
        if (const TbxCurvePoint *before = curve->GetPoint(k - 1))
            x = std::max(x, before->x);
        if (const TbxCurvePoint *after = curve->GetPoint(k + 1))
            x = std::min(x, after->x);
        curve->SetPoint(k, QPointF(x, point->y), m.yMin, m.yMax, true);
    } else {
        double y = point->y + g;
        // An even point may not rise above the next point: with y = 40, a step of 5 and the next
        // point at 41, it stops at 41. The first point is also kept from going below zero.
        if (const TbxCurvePoint *after = curve->GetPoint(k + 1))
            y = std::min(y, after->y);
        if (k == 0)
            y = std::max(y, 0.0);
        curve->UpdateKeyPoint(k, QPointF(point->x, y), m.yMin, m.yMax);
    }
    // Read back from the curve, so the signal reports what was stored and not what was asked for.
    emit CurveCtrlPtMove(curve->points[size_t(k)].x, curve->points[size_t(k)].y);
    update();
}

void TbxCurveCtrl::HoverSelect(const QPoint &p)
{
    const QPoint plot = m_geometry.PlotOf(p);
    const Hit key = HitKeyPoint(plot);
    if (key.index >= 0) {
        setFocus(Qt::OtherFocusReason);
        TbxCurve *curve = m_curves[size_t(key.line)];
        curve->selectedPoint = key.index;
        update();
        const TbxCurvePoint &point = curve->points[size_t(key.index)];
        if (point.xMovable && point.yMovable)
            setCursor(Qt::SizeAllCursor);
        else if (point.yMovable)
            setCursor(Qt::SizeVerCursor);
        else
            setCursor(Qt::SizeHorCursor);
        emit CurveSelectChange(key.line, key.index);
        return;
    }
    // Passing -1 leaves no fallback curve, so the hand shows only for a current curve that follows
    // control points. The auxiliary line is tested afterwards, and its cursor wins where both are
    // hit.
    if (HitCtrlPoint(plot, -1).index >= 0)
        setCursor(Qt::OpenHandCursor);
    const Hit aux = HitAuxLine(plot);
    if (aux.index >= 0)
        setCursor(m_curves[size_t(aux.line)]->auxLines[size_t(aux.index)].horizontal ? Qt::SizeVerCursor
                                                                                     : Qt::SizeHorCursor);
}

void TbxCurveCtrl::paintEvent(QPaintEvent *event)
{
    m_geometry.widget = QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    m_geometry.fixed = TbxCurveChartGeometry::FixedRect(width(), height());
    // At zoom 1 the plot follows the widget's size. When zoomed, the rectangle computed by Zoom()
    // and the pans must survive repaints.
    if (m_zoom == 1)
        m_geometry.plot = m_geometry.fixed;
    QPainter painter(this);
    TbxCurveChartPainter(*this, painter).Paint();
    // Ended explicitly because a widget allows one active painter at a time, and the base class
    // handler runs next.
    painter.end();
    QWidget::paintEvent(event);
}

void TbxCurveCtrl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A zoomed plot rectangle is in pixels of the old size, so a resize drops zoom and pan.
    ResetZoom();
}

void TbxCurveCtrl::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit CloseCurveCtrl();
}
