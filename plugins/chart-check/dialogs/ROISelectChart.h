#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>


// A picture stretched into the widget with a 50-pixel margin and one rectangular selection whose
// corners the left mouse button drags. The selection is kept in image pixels. The image is
// borrowed; without one the chart paints nothing and ignores the mouse.
class ROISelectChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MARGIN = 50;
    enum Corner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3, NoCorner = 4 };

    explicit ROISelectChart(QWidget *parent = nullptr);
    ~ROISelectChart() override;

    // Selects (W / 5, H / 5)-(W x 8 / 10, H x 8 / 10).
    void SetImage(const QImage *image);
    QRect GetImageROI() const;
    QRect GetDisplayRect() const;
    void SetImageROIFromWidget(const QRect &widgetRect);
    QRect WidgetToImage(const QRect &r);
    QRect ImageToWidget(const QRect &r);
    void UpdateLayout();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static bool IsNearCorner(QPoint p, QPoint corner);
    // Image pixels to widget coordinates or back, through the display rectangle.
    QRect Map(const QRect &r, bool toImage);
    bool HasImage() const;
    void MoveCorner(QPoint p);

    // The image shown, a shallow copy of the caller's (m_shown), or null: the caller may replace or free its

    // own at any time.

    const QImage *m_image = nullptr;

    QImage m_shown;
    QRect m_widgetRect;
    QRect m_display;
    QRect m_imageSel;
    QRect m_widgetSel;
    int m_drag = NoCorner;
};
