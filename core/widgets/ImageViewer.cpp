/*
 * Shows an image in a widget and turns mouse input into zoom, pan and a selection in image pixels.
 * Each paint first works out m_rcImage, the place of the image in the widget, and then draws the
 * image and the overlay into it. The mouse handlers and the point conversions reuse that
 * rectangle, so they refer to the last painted state. Handlers change the scale, offset or
 * selection and then ask for a repaint instead of drawing. In the fixed mode scale and offset play
 * no part, but selecting still works.
 */
#include "widgets/ImageViewer.h"

#include "util/TbxWholeNumber.h"
#include "widgets/TbxFitRect.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Largest scaled copy of the whole image drawn, in widget areas.
const qint64 kMaxCopyViews = 4;

// The fifth point closes the outline. A polyline passes through right and bottom themselves and
// accepts corners in any order, which a selection dragged up or to the left needs.
void drawClosedRect(QPainter &painter, int left, int top, int right, int bottom)
{
    const QPoint corners[5] = {QPoint(left, top), QPoint(right, top), QPoint(right, bottom), QPoint(left, bottom),
                               QPoint(left, top)};
    painter.drawPolyline(corners, 5);
}

} // namespace

ImageViewer::ImageViewer(QWidget *parent)
    : QLabel(parent)
{
}

ImageViewer::~ImageViewer() = default;

// m_pImage points to the member copy, never to the caller's image. It has to be set before Reset,
// which reads the new size from it. Reset runs when the size differs from the last one, so a
// stream of equally large images keeps its zoom, pan and selection.
void ImageViewer::SetImage(const QImage *image, bool repaint)
{
    m_shownImage = image ? *image : QImage();
    m_pImage = image ? &m_shownImage : nullptr;
    if (image && (image->width() != m_nLastWidth || image->height() != m_nLastHeight)) {
        Reset(false, true);
        m_nLastWidth = image->width();
        m_nLastHeight = image->height();
    }
    if (repaint)
        RepaintView();
}

// The last size is kept, so a following image of the same size appears with the earlier zoom and
// selection.
void ImageViewer::ReSetImage(bool repaint)
{
    m_pImage = nullptr;
    m_shownImage = QImage();
    if (repaint)
        RepaintView();
}

// Tells whether an image was set, not whether it can be drawn: a null QImage passed to SetImage
// gives false here, and HasUsableImage covers that case.
bool ImageViewer::IsNull() const
{
    return m_pImage == nullptr;
}

void ImageViewer::Reset(bool keepScale, bool repaint)
{
    m_rcSelWnd.setCoords(0, 0, 0, 0);
    m_rcSelImg.setCoords(0, 0, 0, 0);
    // In the fixed mode the work ends once the selection is cleared, and no repaint is asked for.
    if (m_eScaleMode == SCALE_MODE_FIXED)
        return;
    m_ptOffset = QPoint(0, 0);
    m_ptSavedOffset = QPoint(0, 0);
    if (!m_pImage || m_pImage->width() == 0 || m_pImage->height() == 0)
        return;
    if (!keepScale) {
        const float wf = static_cast<float>(width());
        const float hf = static_cast<float>(height());
        const int w = m_pImage->width();
        const int h = m_pImage->height();
        // The side that limits the fit sets the scale, with 5 percent left free. For a widget of
        // 800 x 600 and an image of 1000 x 500, 1.33 is not above 2, so the width decides: 760 /
        // 1000 = 0.76.
        if (wf / hf > static_cast<float>(w) / static_cast<float>(h))
            m_fScale = static_cast<float>(TbxWholeNumber::Trunc(hf * 0.95)) / h;
        else
            m_fScale = static_cast<float>(TbxWholeNumber::Trunc(wf * 0.95)) / w;
        // The limits win over the fit, so a very large image can start bigger than the widget. The
        // previous scale is set equal, which makes the next zoom ratio start from here.
        ClampScale();
        m_fPrevScale = m_fScale;
    }
    if (repaint)
        RepaintView();
}

void ImageViewer::SetScaleMode(SCALE_MODE_E mode)
{
    m_eScaleMode = mode;
}

// The current scale is not adjusted here, and new limits apply from the next ClampScale call. A
// step for SCALE_METHOD_MUL must not be 0, as RefreshScale divides by it.
void ImageViewer::SetParams(SCALE_METHOD_E method, float minScale, float maxScale, float step)
{
    m_eScaleMethod = method;
    m_fMinScale = minScale;
    m_fMaxScale = maxScale;
    m_fScaleStep = step;
}

// Ignored in the fixed mode. The offset stays, so the centre of the image keeps its place in the
// widget.
void ImageViewer::SetScale(float scale, bool repaint)
{
    if (m_eScaleMode == SCALE_MODE_FIXED)
        return;
    m_fScale = scale;
    ClampScale();
    if (repaint)
        RepaintView();
}

float ImageViewer::GetScale() const
{
    return m_fScale;
}

QRect ImageViewer::GetSel() const
{
    return m_rcSelImg;
}

// Positions are image rows or columns, and CleanGDI maps them to the widget. No repaint is
// requested here.
void ImageViewer::AddAssistLine(bool horizontal, int position)
{
    if (horizontal)
        m_rowLines.append(position);
    else
        m_colLines.append(position);
}

void ImageViewer::RemoveAssistLines(bool horizontal)
{
    if (horizontal)
        m_rowLines.clear();
    else
        m_colLines.clear();
}

void ImageViewer::SetShowAssistLines(bool show)
{
    m_bShowAssistLines = show;
    RepaintView();
}

void ImageViewer::SetIsDrawOnImage(bool draw)
{
    m_bDrawOverlay = draw;
}

void ImageViewer::SetStretchMode(int mode)
{
    m_nStretchMode = mode;
}

void ImageViewer::SetKeepAspect(bool keep)
{
    m_bKeepAspect = keep;
    update();
}

// A selection starts inside the painted image and not during a pan. The press point is kept in
// widget pixels and is converted on release.
void ImageViewer::OnLButtonDown(QPoint p)
{
    setFocus(Qt::OtherFocusReason);
    if (!m_bPanning && HasUsableImage() && Validate(m_rcImage, p)) {
        m_bSelecting = true;
        m_ptPress = p;
    }
}

void ImageViewer::OnLButtonUp(QPoint p)
{
    if (!m_bSelecting || !HasUsableImage())
        return;
    // Both ends are pulled into the image, so a drag that is released outside selects up to the
    // edge.
    const QPoint a = ClampToImageRect(m_ptPress);
    const QPoint b = ClampToImageRect(p);
    m_rcSelWnd.setCoords(a.x(), a.y(), b.x(), b.y());

    const int w = m_pImage->width();
    const int h = m_pImage->height();
    const float wr = static_cast<float>(m_rcImage.width());
    const float hr = static_cast<float>(m_rcImage.height());
    if (wr > 0 && hr > 0) {
        // The fractions across the image rectangle do not depend on the zoom. With an image 640
        // wide shown 320 wide, a point 80 from its left is at 0.25, and 0.25 * 640 + 0.5 truncates
        // to pixel 160. The smaller fraction becomes left or top, whatever the drag direction.
        const float u1 = (a.x() - m_rcImage.left()) / wr;
        const float u2 = (b.x() - m_rcImage.left()) / wr;
        const float v1 = (a.y() - m_rcImage.top()) / hr;
        const float v2 = (b.y() - m_rcImage.top()) / hr;
        // The selection names image pixels, edges included: the last one is w - 1.
        auto toPixel = [](float u, int size) {
            return std::max(0, std::min(TbxWholeNumber::Trunc(u * size + 0.5f), size - 1));
        };
        m_rcSelImg.setCoords(toPixel(std::min(u1, u2), w), toPixel(std::min(v1, v2), h), toPixel(std::max(u1, u2), w),
                             toPixel(std::max(v1, v2), h));
    }
    // Cleared before the signal, so that receivers and the next paint see a finished selection and
    // GetSel already has the new rectangle.
    m_bSelecting = false;
    setCursor(Qt::ArrowCursor);
    emit SelectImg();
    RepaintView();
}

void ImageViewer::OnRButtonDown(QPoint p)
{
    if (m_eScaleMode == SCALE_MODE_FIXED)
        return;
    m_ptPress = p;
    // Moves are measured from this saved offset and the press point, so rounding does not add up
    // during a drag.
    m_ptSavedOffset = m_ptOffset;
    m_bPanning = true;
    setCursor(Qt::SizeAllCursor);
}

void ImageViewer::OnRButtonUp()
{
    m_bPanning = false;
    setCursor(Qt::ArrowCursor);
}

// Has to run before DrawImage and DrawOnImage, which use its result. Without a usable image the
// old rectangle stays.
void ImageViewer::CalculateImageRect()
{
    if (!HasUsableImage())
        return;
    const int ww = width();
    const int wh = height();
    if (m_eScaleMode == SCALE_MODE_FIXED) {
        // setCoords takes the last pixel included, hence the width and height less 1.
        if (m_bKeepAspect)
            m_rcImage = AspectFitRect(m_pImage->size(), rect());
        else
            m_rcImage.setCoords(0, 0, ww - 1, wh - 1);
        return;
    }
    // Adding 0.5 rounds the scaled size to the nearest pixel. The image is centred and then
    // shifted by the pan: 1000 pixels at scale 0.5 are 500, so in a widget 600 wide with offset 0,
    // left is 300 - 250 = 50.
    const int sw = TbxWholeNumber::Trunc(m_pImage->width() * m_fScale + 0.5f);
    const int sh = TbxWholeNumber::Trunc(m_pImage->height() * m_fScale + 0.5f);
    const int left = ww / 2 + m_ptOffset.x() - sw / 2;
    const int top = wh / 2 + m_ptOffset.y() - sh / 2;
    m_rcImage.setCoords(left, top, left + sw, top + sh);
}

void ImageViewer::DrawImage(QPainter &painter)
{
    if (!HasUsableImage() || m_rcImage.isEmpty())
        return;
    // Widened to 64 bits before multiplying, because the area of a strongly zoomed image can pass
    // the int range. A widget of 800 x 600 allows a copy of up to 4 * 480000 = 1920000 pixels.
    const qint64 copyArea = static_cast<qint64>(m_rcImage.width()) * m_rcImage.height();
    const qint64 viewArea = static_cast<qint64>(std::max(1, width())) * std::max(1, height());
    if (copyArea <= kMaxCopyViews * viewArea) {
        const QImage scaled = m_pImage->scaled(m_rcImage.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(m_rcImage.topLeft(), scaled);
        return;
    }
    // Zoomed far in, a scaled copy of the whole image would take many times the widget's memory
    // (or fail to allocate): only the part inside the widget is drawn, scaled as it is painted.
    const QRect visible = m_rcImage.intersected(rect());
    if (visible.isEmpty())
        return;
    // Image pixels per widget pixel. With 1000 image pixels drawn 8000 wide, sx is 0.125. If the
    // image starts at -800 and the visible part at 0, the source starts at 800 * 0.125 = 100, and
    // 800 visible pixels take 100 from the image.
    const double sx = static_cast<double>(m_pImage->width()) / m_rcImage.width();
    const double sy = static_cast<double>(m_pImage->height()) / m_rcImage.height();
    const QRectF source((visible.left() - m_rcImage.left()) * sx, (visible.top() - m_rcImage.top()) * sy,
                        visible.width() * sx, visible.height() * sy);
    // Saved and restored so that the smoothing hint does not carry over to the overlay.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(visible), *m_pImage, source);
    painter.restore();
}

// Draws the selection and then the assist lines through CleanGDI. Turning the overlay off hides
// both, and an override that wants the assist lines has to call this version or CleanGDI itself.
void ImageViewer::DrawOnImage(QPainter *painter)
{
    if (!painter || !HasUsableImage() || !m_bDrawOverlay)
        return;
    const int w = m_pImage->width();
    const int h = m_pImage->height();
    QPen pen(QColor(255, 0, 0));
    pen.setStyle(Qt::SolidLine);
    pen.setWidth(1);
    painter->setPen(pen);
    if (m_bSelecting) {
        drawClosedRect(*painter, m_rcSelWnd.left(), m_rcSelWnd.top(), m_rcSelWnd.right(), m_rcSelWnd.bottom());
    } else {
        // Once finished, the selection is mapped back from image pixels at each paint, so it
        // follows zoom and pan. Pixel 160 of 640 in a rectangle 320 wide gives 0.25 * 320 + 0.5,
        // truncated to 80, plus the left edge. A cleared selection collapses to the top-left
        // corner of the image.
        const float wr = static_cast<float>(m_rcImage.width());
        const float hr = static_cast<float>(m_rcImage.height());
        auto mapX = [&](int x) {
            return TbxWholeNumber::Trunc(static_cast<float>(x) / w * wr + 0.5f) + m_rcImage.left();
        };
        auto mapY = [&](int y) {
            return TbxWholeNumber::Trunc(static_cast<float>(y) / h * hr + 0.5f) + m_rcImage.top();
        };
        drawClosedRect(*painter, mapX(m_rcSelImg.left()), mapY(m_rcSelImg.top()), mapX(m_rcSelImg.right()),
                       mapY(m_rcSelImg.bottom()));
    }
    CleanGDI(*painter, pen);
}

// Draws the assist lines in the fixed mode and leaves its own pen set on the painter. The lines
// cross the whole widget, including the margins beside a fitted image.
void ImageViewer::CleanGDI(QPainter &painter, QPen &pen)
{
    Q_UNUSED(pen);
    if (!m_bShowAssistLines || m_eScaleMode != SCALE_MODE_FIXED || !HasUsableImage())
        return;
    const float w = static_cast<float>(m_pImage->width());
    const float h = static_cast<float>(m_pImage->height());
    const float wr = static_cast<float>(m_rcImage.width());
    const float hr = static_cast<float>(m_rcImage.height());
    QPen linePen(QColor(0, 255, 255));
    linePen.setStyle(Qt::SolidLine);
    linePen.setWidth(1);
    painter.setPen(linePen);
    for (int row : qAsConst(m_rowLines)) {
        // h is a float, so row / h keeps its fraction: row 120 of 480 in a rectangle 240 high lies
        // 60 below its top.
        const int y = TbxWholeNumber::Trunc(hr * (row / h)) + m_rcImage.top();
        painter.drawLine(0, y, width() - 1, y);
    }
    for (int column : qAsConst(m_colLines)) {
        const int x = TbxWholeNumber::Trunc(wr * (column / w)) + m_rcImage.left();
        painter.drawLine(x, 0, x, height() - 1);
    }
}

bool ImageViewer::Validate(QRect r, QPoint p) const
{
    return r.left() <= p.x() && p.x() <= r.right() && r.top() <= p.y() && p.y() <= r.bottom();
}

// The result is not limited to the image: a point beside it can give negative numbers or numbers
// past the last pixel. On false, as before the first paint with an image, imagePoint is left as it
// was.
bool ImageViewer::DQPointToImgPoint(QPoint widgetPoint, QPoint &imagePoint) const
{
    if (!HasUsableImage() || m_rcImage.width() <= 0 || m_rcImage.height() <= 0)
        return false;
    const float wr = static_cast<float>(m_rcImage.width());
    const float hr = static_cast<float>(m_rcImage.height());
    imagePoint.setX(TbxWholeNumber::Trunc((widgetPoint.x() - m_rcImage.left()) / wr * m_pImage->width()));
    imagePoint.setY(TbxWholeNumber::Trunc((widgetPoint.y() - m_rcImage.top()) / hr * m_pImage->height()));
    return true;
}

// The sign of delta picks the direction, and its size does not matter. The old scale is stored
// first and the limits are applied last, so m_fScale / m_fPrevScale is the change that really took
// place, which is 1 when already at a limit.
void ImageViewer::RefreshScale(short delta)
{
    m_fPrevScale = m_fScale;
    if (m_eScaleMethod == SCALE_METHOD_ADD) {
        if (delta < 0)
            m_fScale -= m_fScaleStep;
        else
            m_fScale += m_fScaleStep;
    } else if (m_eScaleMethod == SCALE_METHOD_MUL) {
        if (delta < 0)
            m_fScale /= m_fScaleStep;
        else
            m_fScale *= m_fScaleStep;
    }
    ClampScale();
}

// Keeps the image point under p in place while the scale changes by ratio. With p 100 right of the
// widget centre, an offset of 20 and a ratio of 2, the distance to the image centre grows from 80
// to 160, so the offset becomes 100 - 160 = -60.
void ImageViewer::RefreshPos(QPoint p, float ratio)
{
    const int dx = p.x() - width() / 2;
    const int dy = p.y() - height() / 2;
    m_ptOffset.setX(dx - TbxWholeNumber::Trunc((dx - m_ptOffset.x()) * ratio));
    m_ptOffset.setY(dy - TbxWholeNumber::Trunc((dy - m_ptOffset.y()) * ratio));
}

void ImageViewer::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // While this is set, RepaintView does nothing, so a DrawOnImage override that calls a setter
    // cannot start an endless chain of paints.
    m_bInPaint = true;
    {
        QPainter painter(this);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setBrush(QColor(127, 127, 127));
        // The outline adds a pixel to the right and bottom, hence the sizes less 1. The brush is
        // removed afterwards so that overlay shapes are not filled.
        painter.drawRect(0, 0, width() - 1, height() - 1);
        painter.setBrush(Qt::NoBrush);
        CalculateImageRect();
        DrawImage(painter);
        DrawOnImage(&painter);
    }
    m_bInPaint = false;
}

void ImageViewer::mousePressEvent(QMouseEvent *event)
{
    // Qt passes a double click on to this handler by default, and the type check keeps it from
    // starting a second gesture.
    if (event->type() == QEvent::MouseButtonPress) {
        const QPoint p = event->localPos().toPoint();
        if (event->button() == Qt::LeftButton)
            OnLButtonDown(p);
        else if (event->button() == Qt::RightButton)
            OnRButtonDown(p);
    }
    QLabel::mousePressEvent(event);
}

void ImageViewer::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (event->button() == Qt::LeftButton)
            OnLButtonUp(event->localPos().toPoint());
        else if (event->button() == Qt::RightButton && m_eScaleMode != SCALE_MODE_FIXED)
            OnRButtonUp();
    }
    QLabel::mouseReleaseEvent(event);
}

void ImageViewer::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->localPos().toPoint();
    QPoint imagePoint;
    // Reported in each mode, with or without a button held. A widget without a parent sends
    // nothing.
    if (DQPointToImgPoint(p, imagePoint) && parent())
        emit MsgImgViewMove(imagePoint.x(), imagePoint.y());
    if (m_eScaleMode != SCALE_MODE_FIXED) {
        // With both gestures active, neither one moves.
        if (m_bPanning && !m_bSelecting) {
            setCursor(Qt::SizeAllCursor);
            m_ptOffset = m_ptSavedOffset + (p - m_ptPress);
            RepaintView();
        } else if (m_bSelecting && !m_bPanning) {
            setCursor(Qt::CrossCursor);
            const QPoint a = ClampToImageRect(m_ptPress);
            const QPoint b = ClampToImageRect(p);
            m_rcSelWnd.setCoords(a.x(), a.y(), b.x(), b.y());
            RepaintView();
        }
    }
    QLabel::mouseMoveEvent(event);
}

void ImageViewer::wheelEvent(QWheelEvent *event)
{
    if (m_eScaleMode == SCALE_MODE_FIXED || m_bPanning || m_bSelecting) {
        QLabel::wheelEvent(event);
        return;
    }
    const QPoint angle = event->angleDelta();
    // The axis that turned further counts, so a sideways wheel zooms too.
    const short delta = static_cast<short>(std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y());
    if (m_eScaleMode == SCALE_MODE_VIEW) {
        RefreshScale(delta);
    } else if (m_eScaleMode == SCALE_MODE_POINTER) {
        // The pointer has to be over the painted image, otherwise there is no point to hold in
        // place and the event is passed on without zooming. RefreshPos needs both scales and so
        // comes after RefreshScale.
        const QPoint p = event->position().toPoint();
        if (!Validate(m_rcImage, p)) {
            QLabel::wheelEvent(event);
            return;
        }
        RefreshScale(delta);
        RefreshPos(p, m_fScale / m_fPrevScale);
    }
    RepaintView();
    if (parent())
        emit MsgImgViewScale();
    QLabel::wheelEvent(event);
}

void ImageViewer::RepaintView()
{
    if (!m_bInPaint)
        update();
}

bool ImageViewer::HasUsableImage() const
{
    return m_pImage && !m_pImage->isNull();
}

// The lower limit is applied last, so it wins if the two limits are set the wrong way round.
void ImageViewer::ClampScale()
{
    if (m_fScale > m_fMaxScale)
        m_fScale = m_fMaxScale;
    if (m_fScale < m_fMinScale)
        m_fScale = m_fMinScale;
}

// The edges count as inside: with an image from 50 to 549, an x of 700 becomes 549.
QPoint ImageViewer::ClampToImageRect(QPoint p) const
{
    return QPoint(std::max(m_rcImage.left(), std::min(p.x(), m_rcImage.right())),
                  std::max(m_rcImage.top(), std::min(p.y(), m_rcImage.bottom())));
}
