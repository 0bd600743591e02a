#pragma once

#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QRect>

#include <utility>
#include <vector>

class QMouseEvent;
class QPaintEvent;
class QPainter;

// A frame picture on which the user marks rectangular zones by dragging with the left button.
// Each zone is a rectangle in image pixels with an id, outlined and labelled with it. After
// every release the widget emits ZoneSelectClutImg; the host reads the selection and samples
// the pixels under it.
class TunerInputViewer : public QLabel
{
    Q_OBJECT

public:
    using Zone = std::pair<QRect, int>;

    explicit TunerInputViewer(QWidget *parent = nullptr);
    ~TunerInputViewer() override;

    // The image is borrowed: the host keeps it alive while it is shown (null hides it).
    void SetImage(const QImage *image);
    // The last zone whose rectangle equals rect goes.
    void RemoveZone(const QRect &rect);
    // The first zone whose rectangle equals rect takes the id.
    void SetZoneId(const QRect &rect, int id);
    void ClearZones();
    void RemoveZonesById(int id);

    const std::vector<Zone> &GetZones() const { return m_zones; }
    // Where the image is drawn, in widget pixels: when fitted, the largest rectangle of the image's
    // proportions centred in the widget, else the image centred at its own size (one pixel more
    // each way); null without an image.
    QRect ImageRect() const;

    // The id the next drag gives (or moves) its zone.
    int currentZoneId = 0;
    // true: the image is zoomed to the widget in its proportions.
    bool fitToWidget = false;
    // The last dragged rectangle in image pixels.
    QRect selectionRect;

signals:
    void ZoneSelectClutImg();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY(TunerInputViewer)

    bool HasImage() const;
    // The rubber band from the press point to p, clamped into the image rectangle.
    void StretchBand(const QPoint &p, const QRect &image);
    void TakeSelection(const QRect &image);
    void DrawZones(QPainter &painter, const QRect &image);

    std::vector<Zone> m_zones;
    std::vector<QRect> m_displayRects;
    // The image shown, a shallow copy of the caller's (m_shown), or null: the caller may replace or free its
    // own at any time.
    const QImage *m_image = nullptr;
    QImage m_shown;
    bool m_dragging = false;
    QPoint m_press;
    // Press corner and current corner of the drag, not normalised.
    QPoint m_bandStart;
    QPoint m_bandEnd{-1, -1};
};
