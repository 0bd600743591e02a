/*
 * Places the patches of a colour chart over the shown image and turns them into pixel rectangles.
 * m_roi holds centres and sizes as fractions, which the setters and mouse drags change; the
 * rectangles in m_result are derived from it, while the enabled flags live only in m_result.
 * RecalcROI spreads the centres between the corners in coarse mode and then calls UpdateToResult;
 * painting and GetResult both go through it. Drawing and hit tests scale the fractions by
 * m_rcImage, the rectangles by the image's own size.
 */
#include "widgets/XriteViewer.h"

#include "util/TbxWholeNumber.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const float kDefaultPatchSize = 0.055f;
// Reach of a mark in widget pixels to each side of its centre, about the radius of the dot that
// Draw paints.
const int kMarkReach = 3;
// 16777216 pixels: far outside a widget, yet small enough that adding a few pixels to it stays
// well inside int.
const double kFarPixel = 1 << 24;

float lerp(float a, float b, float f)
{
    return a + (b - a) * f;
}

float clampUnit(float value)
{
    if (std::isnan(value))
        return 0.0f;
    return std::max(0.0f, std::min(value, 1.0f));
}

// Frame arithmetic runs in 64 bits: centres and sizes may come from a caller's file.
int clampRange(qint64 value, int low, int high)
{
    return static_cast<int>(std::max<qint64>(low, std::min<qint64>(value, high)));
}

} // namespace

XriteViewer::XriteViewer(QWidget *parent)
    : ImageViewer(parent)
    , m_result()
    , m_roi()
{
    SetMode(XRITE::XRITE_MODE_24);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // over a mark.
    setMouseTracking(true);
    for (int i = 0; i < XRITE::XRITE_PATCH_MAX; ++i) {
        m_result.enabled[i] = true;
        m_roi.widths[i] = kDefaultPatchSize;
        m_roi.heights[i] = kDefaultPatchSize;
    }
    m_roi.width = kDefaultPatchSize;
    m_roi.height = kDefaultPatchSize;
    m_nDragPatch = -1;
    m_eAdjustMode = XRITE::ROI_ADJUST_COARSE;
    m_bCtrlDown = false;
}

XriteViewer::~XriteViewer() = default;

// Puts the four corner marks back to a centred frame of half the image and enables all patches, so
// an earlier placement of the corners is lost. The other centres are left alone here; in coarse
// mode the next RecalcROI computes them from the corners.
void XriteViewer::SetMode(XRITE::XriteModeE mode)
{
    m_eMode = mode;
    if (mode == XRITE::XRITE_MODE_140) {
        m_nCols = 14;
        m_nRows = 10;
    } else {
        m_nCols = 6;
        m_nRows = 4;
    }
    m_nPatchCount = m_nCols * m_nRows;
    // Patches are numbered row by row, so the corners are 0, 5, 18 and 23 for 6 x 4, and 0, 13,
    // 126 and 139 for 14 x 10.
    m_nCornerTL = 0;
    m_nCornerTR = m_nCols - 1;
    m_nCornerBL = (m_nRows - 1) * m_nCols;
    m_nCornerBR = m_nRows * m_nCols - 1;
    m_roi.centre[m_nCornerTL] = {0.25f, 0.25f};
    m_roi.centre[m_nCornerTR] = {0.75f, 0.25f};
    m_roi.centre[m_nCornerBL] = {0.25f, 0.75f};
    m_roi.centre[m_nCornerBR] = {0.75f, 0.75f};
    m_result.mode = mode;
    std::fill(std::begin(m_result.enabled), std::end(m_result.enabled), true);
    RepaintView();
}

void XriteViewer::SetAdjustMode(XRITE::RoiAdjustMode mode)
{
    m_eAdjustMode = mode;
    // The flags mean the selection in patch mode, which starts with nothing selected; in coarse
    // mode all patches are enabled.
    std::fill(std::begin(m_result.enabled), std::end(m_result.enabled), mode != XRITE::ROI_ADJUST_PATCH);
    RepaintView();
}

// In patch mode only the enabled patches take the width, so with nothing selected nothing changes.
// In coarse mode the per-patch widths follow the common one, so a later switch to patch mode
// starts from the same size.
void XriteViewer::SetPatchBlockSizeX(float width)
{
    if (m_eAdjustMode == XRITE::ROI_ADJUST_PATCH) {
        for (int i = 0; i < XRITE::XRITE_PATCH_MAX; ++i) {
            if (m_result.enabled[i])
                m_roi.widths[i] = width;
        }
    } else {
        m_roi.width = width;
        std::fill(std::begin(m_roi.widths), std::end(m_roi.widths), width);
    }
    RepaintView();
}

// Works for heights as SetPatchBlockSizeX does for widths.
void XriteViewer::SetPatchBlockSizeY(float height)
{
    if (m_eAdjustMode == XRITE::ROI_ADJUST_PATCH) {
        for (int i = 0; i < XRITE::XRITE_PATCH_MAX; ++i) {
            if (m_result.enabled[i])
                m_roi.heights[i] = height;
        }
    } else {
        m_roi.height = height;
        std::fill(std::begin(m_roi.heights), std::end(m_roi.heights), height);
    }
    RepaintView();
}

// Sets common and per-patch sizes alike, whatever the selection, and does not repaint; the caller
// has to if the change should show at once.
void XriteViewer::InitROISize()
{
    const float w = m_eMode == XRITE::XRITE_MODE_140 ? 0.01f : 0.03f;
    // Square on screen: the image is drawn in its own proportions (the widget's without one); a
    // widget without height keeps the patch square in fractions.
    float h = w;
    if (HasUsableImage() && m_pImage->height() > 0)
        h = w * (static_cast<float>(m_pImage->width()) / m_pImage->height());
    else if (this->height() > 0)
        h = w * (static_cast<float>(this->width()) / this->height());
    m_roi.width = w;
    m_roi.height = h;
    std::fill(std::begin(m_roi.widths), std::end(m_roi.widths), w);
    std::fill(std::begin(m_roi.heights), std::end(m_roi.heights), h);
}

// Replaces centres and sizes together without limiting them, which is why PatchCentre and
// UpdateToResult clamp. In coarse mode the next RecalcROI keeps only the corner centres and
// recomputes the rest.
void XriteViewer::ApplyROI(const XRITE::XriteRoiS &roi, bool repaint)
{
    m_roi = roi;
    if (repaint)
        RepaintView();
}

// The reverse of UpdateToResult: turns pixel rectangles back into fractions of the image. Only the
// rectangles are read; the mode, adjust mode and enabled flags of the record are ignored in favour
// of the viewer's own. Without an image there is nothing to divide by, and the call does nothing.
void XriteViewer::SetROIParam(XRITE::XRITE_RESULT_S *result)
{
    if (!result || !m_pImage || m_pImage->width() == 0 || m_pImage->height() == 0)
        return;
    const double iw = m_pImage->width();
    const double ih = m_pImage->height();
    // Both edges belong to the patch, hence the + 1: 10 to 19 is 10 pixels, or 0.05 of a width of
    // 200, with its centre at 0.05 + 0.025 = 0.075. Subtracting in double avoids an int overflow
    // for extreme edges.
    auto sizeOf = [](qint32 low, qint32 high, double extent) {
        return static_cast<float>((static_cast<double>(high) - low + 1) / extent);
    };
    if (m_eAdjustMode == XRITE::ROI_ADJUST_PATCH) {
        for (int i = 0; i < m_nPatchCount; ++i) {
            const qint32 *r = result->rect[i];
            m_roi.widths[i] = sizeOf(r[0], r[2], iw);
            m_roi.heights[i] = sizeOf(r[1], r[3], ih);
            m_roi.centre[i].x = static_cast<float>(r[0] / iw + m_roi.widths[i] * 0.5);
            m_roi.centre[i].y = static_cast<float>(r[1] / ih + m_roi.heights[i] * 0.5);
        }
    } else {
        // Coarse mode has one common size, so patch 0 stands for all of them.
        m_roi.width = sizeOf(result->rect[0][0], result->rect[0][2], iw);
        m_roi.height = sizeOf(result->rect[0][1], result->rect[0][3], ih);
        for (int i = 0; i < m_nPatchCount; ++i) {
            m_roi.centre[i].x = static_cast<float>(result->rect[i][0] / iw + m_roi.width * 0.5);
            m_roi.centre[i].y = static_cast<float>(result->rect[i][1] / ih + m_roi.height * 0.5);
        }
    }
    RepaintView();
}

// The pointer leads to a member, so its contents change with later painting or calls, and it must
// not be used after the viewer is gone.
XRITE::XRITE_RESULT_S *XriteViewer::GetResult()
{
    RecalcROI();
    return &m_result;
}

const XRITE::XriteRoiS &XriteViewer::GetROI() const
{
    return m_roi;
}

void XriteViewer::GetImageSize(QSize &size) const
{
    size = m_pImage ? m_pImage->size() : QSize(0, 0);
}

// Returns the patch whose mark lies within kMarkReach of p on both axes, a square of 7 x 7 pixels,
// or -1. Where marks overlap, the lowest index wins.
int XriteViewer::DetectROIPatchCenterPoint(QPoint p) const
{
    if (!HasUsableImage() || m_rcImage.width() <= 0 || m_rcImage.height() <= 0)
        return -1;
    for (int i = 0; i < m_nPatchCount; ++i) {
        const QPoint c = PatchCentre(i);
        if (std::llabs(qint64(p.x()) - c.x()) <= kMarkReach && std::llabs(qint64(p.y()) - c.y()) <= kMarkReach)
            return i;
    }
    return -1;
}

// Patch mode leaves the centres as they are, since each is placed on its own. Coarse mode treats
// the four corners as the only input and overwrites the others, so a corner moved by a drag
// carries the whole grid along.
void XriteViewer::RecalcROI()
{
    if (m_eAdjustMode != XRITE::ROI_ADJUST_PATCH) {
        const int cols = m_nCols;
        const int rows = m_nRows;
        XRITE::XritePointF *p = m_roi.centre;
        const XRITE::XritePointF tl = p[0];
        const XRITE::XritePointF tr = p[cols - 1];
        const int bl = (rows - 1) * cols;
        const int br = rows * cols - 1;
        // The left and right columns come first, each row at its share of the way between the
        // corners above and below.
        for (int r = 1; r <= rows - 2; ++r) {
            const float f = static_cast<float>(r) / (rows - 1);
            p[r * cols] = {lerp(tl.x, p[bl].x, f), lerp(tl.y, p[bl].y, f)};
            p[r * cols + cols - 1] = {lerp(tr.x, p[br].x, f), lerp(tr.y, p[br].y, f)};
        }
        // The top and bottom rows follow; with the two side columns they form the frame that the
        // inner patches are computed from.
        for (int c = 1; c <= cols - 1; ++c) {
            const float f = static_cast<float>(c) / (cols - 1);
            p[c] = {lerp(p[0].x, p[cols - 1].x, f), lerp(p[0].y, p[cols - 1].y, f)};
            p[bl + c] = {lerp(p[bl].x, p[br].x, f), lerp(p[bl].y, p[br].y, f)};
        }
        // An inner patch takes x from the ends of its row and y from the ends of its column. With
        // the default corners in 6 x 4, patch 8 (row 1, column 2) gets x = 0.25 + 0.5 * 2 / 5 =
        // 0.45 and y = 0.25 + 0.5 / 3 = 0.417.
        for (int r = 1; r <= rows - 2; ++r) {
            for (int c = 1; c <= cols - 2; ++c) {
                p[r * cols + c].x = lerp(p[r * cols].x, p[r * cols + cols - 1].x, static_cast<float>(c) / (cols - 1));
                p[r * cols + c].y = lerp(p[c].y, p[bl + c].y, static_cast<float>(r) / (rows - 1));
            }
        }
    }
    UpdateToResult();
}

// Writes the rectangles from the current centres and sizes. Coarse mode needs RecalcROI to have
// spread the centres first. Without an image the record keeps its earlier values, and entries
// beyond m_nPatchCount are not rewritten.
void XriteViewer::UpdateToResult()
{
    if (!m_pImage)
        return;
    const int iw = m_pImage->width();
    const int ih = m_pImage->height();
    const float fw = static_cast<float>(iw);
    const float fh = static_cast<float>(ih);
    const bool perPatch = m_eAdjustMode == XRITE::ROI_ADJUST_PATCH;
    for (int i = 0; i < m_nPatchCount; ++i) {
        const float w = perPatch ? m_roi.widths[i] : m_roi.width;
        const float h = perPatch ? m_roi.heights[i] : m_roi.height;
        const XRITE::XritePointF c = m_roi.centre[i];
        // Rectangles name image pixels: the last column is iw - 1, the last row ih - 1.
        qint32 *r = m_result.rect[i];
        // Each edge is cut to a whole pixel and held inside the image: centre 0.25 and width 0.055
        // on 600 columns give 133.5 and 166.5, so 133 and 166. A patch lying wholly outside
        // collapses onto the border.
        r[0] = std::max(0, std::min(TbxWholeNumber::Trunc((c.x - w * 0.5f) * fw), iw - 1));
        r[1] = std::max(0, std::min(TbxWholeNumber::Trunc((c.y - h * 0.5f) * fh), ih - 1));
        r[2] = std::max(0, std::min(TbxWholeNumber::Trunc((c.x + w * 0.5f) * fw), iw - 1));
        r[3] = std::max(0, std::min(TbxWholeNumber::Trunc((c.y + h * 0.5f) * fh), ih - 1));
    }
    m_result.adjustMode = m_eAdjustMode;
}

void XriteViewer::DrawImage(QPainter &painter)
{
    QPen disabledPen(QColor(255, 0, 0));
    disabledPen.setWidth(1);
    disabledPen.setStyle(Qt::DotLine);
    QPen enabledPen(QColor(255, 0, 0));
    enabledPen.setWidth(1);
    enabledPen.setStyle(Qt::SolidLine);
    // The common size in widget pixels, computed once for all patches; Draw replaces it with the
    // patch's own size in patch mode.
    const int w = TbxWholeNumber::Trunc(m_rcImage.width() * m_roi.width);
    const int h = TbxWholeNumber::Trunc(m_rcImage.height() * m_roi.height);
    for (int i = 0; i < m_nPatchCount; ++i)
        Draw(painter, i, w, h, disabledPen, enabledPen);
}

// Draws the outline of one patch, solid if enabled and dotted if not, and a dot on each centre
// that can be dragged: all in patch mode, the corners in coarse mode.
void XriteViewer::Draw(QPainter &painter, int index, int width, int height, QPen &disabledPen, QPen &enabledPen)
{
    if (index < 0 || index >= XRITE::XRITE_PATCH_MAX)
        return;
    const bool perPatch = m_eAdjustMode == XRITE::ROI_ADJUST_PATCH;
    if (perPatch) {
        const QSize own = PatchPixelSize(index);
        width = own.width();
        height = own.height();
    }
    const QPoint c = PatchCentre(index);
    const qint64 cx = c.x();
    const qint64 cy = c.y();
    // Edges are clamped to the drawn image in 64 bits. Right and bottom lose one pixel so that the
    // outline spans the patch size: centre 110 and width 18 give 101 to 118.
    const int left = clampRange(cx - width / 2, m_rcImage.left(), m_rcImage.right());
    const int top = clampRange(cy - height / 2, m_rcImage.top(), m_rcImage.bottom());
    const int right = clampRange(cx + width / 2, m_rcImage.left(), m_rcImage.right()) - 1;
    const int bottom = clampRange(cy + height / 2, m_rcImage.top(), m_rcImage.bottom()) - 1;
    QPen &pen = m_result.enabled[index] ? enabledPen : disabledPen;
    painter.setPen(pen);
    const QPoint corners[5] = {QPoint(left, top), QPoint(right, top), QPoint(right, bottom), QPoint(left, bottom),
                               QPoint(left, top)};
    painter.drawPolyline(corners, 5);
    if (perPatch || IsCorner(index)) {
        const QBrush kept = painter.brush();
        painter.setBrush(QBrush(QColor(255, 0, 0), Qt::SolidPattern));
        // QRect includes both corner points, so the dot is 6 pixels wide and high.
        painter.drawEllipse(QRect(QPoint(c.x() - 3, c.y() - 3), QPoint(c.x() + 2, c.y() + 2)));
        painter.setBrush(kept);
    }
}

void XriteViewer::DrawOnImage(QPainter *painter)
{
    if (!painter || !HasUsableImage() || m_eMode == XRITE::XRITE_MODE_BLACK || m_eMode == XRITE::XRITE_MODE_FLAT)
        return;
    // Brings the centres up to date before they are drawn; setters and drags change only m_roi or
    // the flags and ask for a repaint.
    RecalcROI();
    const QPen kept = painter->pen();
    painter->setPen(QPen(QColor(255, 0, 0)));
    DrawImage(*painter);
    painter->setPen(kept);
}

// Starts a drag when a mark is hit; in patch mode a press elsewhere inside a patch changes the
// selection. A double-click that arrives here counts as a press, with whichever button. The base
// class gets the event in every case.
void XriteViewer::mousePressEvent(QMouseEvent *event)
{
    const bool handled = event->type() == QEvent::MouseButtonDblClick ||
                         (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton);
    if (!handled) {
        ImageViewer::mousePressEvent(event);
        return;
    }
    const QPoint p = event->localPos().toPoint();
    const int hit = DetectROIPatchCenterPoint(p);
    if (m_eAdjustMode != XRITE::ROI_ADJUST_PATCH) {
        // Only corners can be dragged in coarse mode, as RecalcROI would overwrite any other
        // centre.
        if (IsCorner(hit))
            m_nDragPatch = hit;
    } else if (hit != -1) {
        m_nDragPatch = hit;
    } else if (HasUsableImage()) {
        for (int i = 0; i < m_nPatchCount; ++i) {
            const QPoint c = PatchCentre(i);
            const QSize s = PatchPixelSize(i);
            const qint64 cx = c.x();
            const qint64 cy = c.y();
            const bool inside = cx - s.width() / 2 <= p.x() && p.x() <= cx + s.width() / 2 &&
                                cy - s.height() / 2 <= p.y() && p.y() <= cy + s.height() / 2;
            if (!inside)
                continue;
            // Clicking an enabled patch turns off just that one. Clicking a disabled one selects
            // it alone, or adds it to the selection while Ctrl is held.
            if (m_result.enabled[i]) {
                m_result.enabled[i] = false;
            } else {
                if (!m_bCtrlDown)
                    std::fill(std::begin(m_result.enabled), std::end(m_result.enabled), false);
                m_result.enabled[i] = true;
            }
            emit MsgXriteClicked(this, i);
            RepaintView();
        }
    }
    ImageViewer::mousePressEvent(event);
}

void XriteViewer::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && event->button() == Qt::LeftButton) {
        // In coarse mode only the end of a corner drag is reported; in patch mode each left
        // release is, since a click may have changed the selection. The signal goes out before the
        // drag index is cleared.
        if (m_eAdjustMode != XRITE::ROI_ADJUST_COARSE || m_nDragPatch != -1)
            emit MdgXriteSelChange();
        m_nDragPatch = -1;
    }
    ImageViewer::mouseReleaseEvent(event);
}

void XriteViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const QPoint p = event->localPos().toPoint();
        if (m_nDragPatch >= 0 && m_nDragPatch < XRITE::XRITE_PATCH_MAX) {
            if (m_rcImage.width() > 0 && m_rcImage.height() > 0) {
                XRITE::XritePointF &c = m_roi.centre[m_nDragPatch];
                // The position within the drawn image becomes a fraction, held to 0 to 1 so that
                // the centre cannot be dragged off the image.
                c.x = clampUnit(static_cast<float>(p.x() - m_rcImage.left()) / m_rcImage.width());
                c.y = clampUnit(static_cast<float>(p.y() - m_rcImage.top()) / m_rcImage.height());
                RepaintView();
            }
        } else {
            const int hit = DetectROIPatchCenterPoint(p);
            if (m_eAdjustMode == XRITE::ROI_ADJUST_PATCH)
                setCursor(hit != -1 ? Qt::SizeAllCursor : Qt::ArrowCursor);
            else if (hit != -1 && (hit == m_nCornerTL || hit == m_nCornerBR))
                setCursor(Qt::SizeFDiagCursor);
            else if (hit != -1 && (hit == m_nCornerTR || hit == m_nCornerBL))
                setCursor(Qt::SizeBDiagCursor);
            else
                setCursor(Qt::ArrowCursor);
        }
        // Key events go to the widget with focus, and the Ctrl state used by mousePressEvent is
        // kept from them.
        if (!hasFocus())
            setFocus(Qt::OtherFocusReason);
    }
    ImageViewer::mouseMoveEvent(event);
}

void XriteViewer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Control)
        m_bCtrlDown = true;
    ImageViewer::keyPressEvent(event);
}

void XriteViewer::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Control)
        m_bCtrlDown = false;
    ImageViewer::keyReleaseEvent(event);
}

// Answers false for -1, so mousePressEvent can pass on a miss from DetectROIPatchCenterPoint
// unchecked.
bool XriteViewer::IsCorner(int index) const
{
    return index != -1 &&
           (index == m_nCornerTL || index == m_nCornerTR || index == m_nCornerBL || index == m_nCornerBR);
}

// Scales a centre by the drawn image and adds its origin: 0.25 of 400 pixels with the left edge at
// 10 gives 110. The index is not checked and must lie within the arrays.
QPoint XriteViewer::PatchCentre(int index) const
{
    const XRITE::XritePointF c = m_roi.centre[index];
    // Far-off centres (from a caller's record) are held where pixel arithmetic cannot overflow.
    auto toPixel = [](float extent, float fraction, int origin) {
        const double pixel = std::trunc(static_cast<double>(extent * fraction)) + origin;
        // A NaN fails both comparisons and comes out as -kFarPixel, so it too ends as a far-off
        // pixel.
        return TbxWholeNumber::Trunc(std::max(-kFarPixel, std::min(pixel, kFarPixel)));
    };
    return QPoint(toPixel(m_rcImage.width(), c.x, m_rcImage.left()), toPixel(m_rcImage.height(), c.y, m_rcImage.top()));
}

// Size of a patch as drawn in the widget, not in image pixels; mousePressEvent uses it to test
// whether a click lies inside.
QSize XriteViewer::PatchPixelSize(int index) const
{
    if (m_eAdjustMode == XRITE::ROI_ADJUST_PATCH)
        return QSize(TbxWholeNumber::Trunc(m_roi.widths[index] * m_rcImage.width()),
                     TbxWholeNumber::Trunc(m_roi.heights[index] * m_rcImage.height()));
    return QSize(TbxWholeNumber::Trunc(m_rcImage.width() * m_roi.width),
                 TbxWholeNumber::Trunc(m_rcImage.height() * m_roi.height));
}
