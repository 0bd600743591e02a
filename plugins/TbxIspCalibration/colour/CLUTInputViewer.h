#pragma once

#include <QImage>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QRect>


// Image label on which the user drags numbered rectangles over a caller-owned image. Each
// finished rectangle is kept in image pixels (what GetSelRects hands out) and in widget
// coordinates (recomputed from the image ones before every paint, so they follow a resize).
// At most eight rectangles, or one with the single-selection flag.
class CLUTInputViewer : public QLabel
{
    Q_OBJECT
public:
    enum DisplayModeFlag { DisplayStretch = 0x1 };
    enum SelectFlag { SelectSingle = 0x2 };
    static constexpr int MaxSelections = 8;

    explicit CLUTInputViewer(QWidget *parent = nullptr);
    ~CLUTInputViewer() override;

    // The image is not copied: the caller keeps it alive while it is set.
    void SetImage(const QImage *image);
    void SetDisplayMode(int mode);
    void SetSelectMode(int flags);
    const QList<QRect> &GetSelRects() const;
    // Where the image was last drawn, in widget pixels.
    QRect ImageArea() const { return m_imageArea; }
    void ClearSelRects();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    virtual void DrawViewer();

private:
    bool HasUsableImage() const;
    int SelectionLimit() const;
    void UpdateImageArea();
    QPoint ClampToImageArea(QPoint p) const;
    // The image rectangle of two clamped widget corners, ordered.
    QRect ToImageRect(QPoint a, QPoint b) const;
    QRect ToWidgetRect(const QRect &imageRect) const;
    void DrawNumbered(QPainter &painter, const QRect &rect, int number) const;

    QList<QRect> m_imageRects;
    // The image shown, a shallow copy of the caller's (m_shown), or null: the caller may replace or free its
    // own at any time.
    const QImage *m_image = nullptr;
    QImage m_shown;
    int m_displayMode = 0;
    int m_selectFlags = 0;
    float m_scale = 1.0f;
    QPoint m_offset;
    QPoint m_press;
    bool m_selecting = false;
    QRect m_curImageSel;
    QRect m_curWidgetSel;
    QList<QRect> m_widgetRects;
    QRect m_imageArea;
};
