#pragma once

#include "TbxCoreExport.h"

#include <QImage>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QRect>

class QPainter;
class QPen;

// Preview of one QImage, shared with its caller: fitted into the widget in its proportions (mode 0) or
// zoomed and panned (other modes), with a left-button selection reported in
// image pixels, assist lines and an overlay hook for subclasses.
class TBXCORE_EXPORT ImageViewer : public QLabel
{
    Q_OBJECT
public:
    enum SCALE_MODE_E : qint32 {
        SCALE_MODE_FIXED = 0,   // image fitted into the widget; no zoom or pan
        SCALE_MODE_VIEW = 1,    // wheel zooms about the view
        SCALE_MODE_POINTER = 2, // wheel zooms about the image point under the pointer
    };
    enum SCALE_METHOD_E : qint32 {
        SCALE_METHOD_ADD = 0, // one wheel notch adds or subtracts the step
        SCALE_METHOD_MUL = 1, // one wheel notch multiplies or divides by the step
    };

    explicit ImageViewer(QWidget *parent = nullptr);
    ~ImageViewer() override;

    // Shows the image (null: none). The viewer keeps its own shallow copy, so that the caller may
    // replace or free its image, on any thread, without changing what is shown; a later change
    // of the caller's pixels is shown once it is set again.
    void SetImage(const QImage *image, bool repaint);
    void ReSetImage(bool repaint);
    bool IsNull() const;
    void Reset(bool keepScale, bool repaint);

    void SetScaleMode(SCALE_MODE_E mode);
    void SetParams(SCALE_METHOD_E method, float minScale, float maxScale, float step);
    void SetScale(float scale, bool repaint);
    float GetScale() const;

    // Left, top, right, bottom in image pixels, edges included.
    QRect GetSel() const;

    void AddAssistLine(bool horizontal, int position);
    void RemoveAssistLines(bool horizontal);
    void SetShowAssistLines(bool show);

    void SetIsDrawOnImage(bool draw);
    void SetStretchMode(int mode);
    // In the fixed mode: the image fills the largest centred rectangle of its own proportions
    // (true, the default) or the whole widget (false); clicks and overlays map through it either way.
    void SetKeepAspect(bool keep);

    // Mouse steps in widget pixels, for subclasses that take over the handlers.
    void OnLButtonDown(QPoint p);
    void OnLButtonUp(QPoint p);
    void OnRButtonDown(QPoint p);
    void OnRButtonUp();

    // Paint and conversion steps.
    void CalculateImageRect();
    void DrawImage(QPainter &painter);
    virtual void DrawOnImage(QPainter *painter);
    void CleanGDI(QPainter &painter, QPen &pen);
    bool Validate(QRect r, QPoint p) const;
    bool DQPointToImgPoint(QPoint widgetPoint, QPoint &imagePoint) const;
    void RefreshScale(short delta);
    void RefreshPos(QPoint p, float ratio);

signals:
    void MsgImgViewMove(int x, int y);
    void MsgImgViewScale();
    void SelectImg();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

    // Schedules a repaint; does nothing while the viewer's own paint step runs.
    void RepaintView();
    // An image is set and is not a null QImage.
    bool HasUsableImage() const;
    void ClampScale();
    // Clamps a widget point into the image rectangle.
    QPoint ClampToImageRect(QPoint p) const;

    // The shown image: m_shownImage while one is set, else null.
    const QImage *m_pImage = nullptr;
    QRect m_rcImage;
    int m_nLastWidth = 0;
    int m_nLastHeight = 0;
    SCALE_MODE_E m_eScaleMode = SCALE_MODE_FIXED;
    SCALE_METHOD_E m_eScaleMethod = SCALE_METHOD_ADD;
    float m_fMinScale = 0.25f;
    float m_fMaxScale = 8.0f;
    float m_fScaleStep = 0.25f;
    float m_fScale = 1.0f;
    float m_fPrevScale = 1.0f;
    QPoint m_ptOffset;
    QPoint m_ptSavedOffset;
    QPoint m_ptPress;
    bool m_bPanning = false;
    bool m_bSelecting = false;
    QRect m_rcSelWnd;
    QRect m_rcSelImg;
    QList<int> m_rowLines;
    QList<int> m_colLines;
    bool m_bShowAssistLines = false;
    int m_nStretchMode = 0;
    bool m_bDrawOverlay = true;

private:
    QImage m_shownImage;
    bool m_bInPaint = false;
    bool m_bKeepAspect = true;
};
