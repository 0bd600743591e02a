#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

class QPainter;

// The last captured frame fitted into the view in its proportions, the board's AF zone grid over it, a dot in
// every selected zone and each zone's current and largest focus value; a click toggles a zone.
class TbxFAZoneView : public QWidget
{
    Q_OBJECT

public:
    explicit TbxFAZoneView(QWidget *parent = nullptr);
    ~TbxFAZoneView() override;

    // Borrowed; null shows no frame.
    void SetImage(QImage *image);
    void SetShowZoneFv(bool show);
    bool IsShowZoneFv() const { return m_showZoneFv; }
    // The pixels of zone (row, column) in the current size: left, top, right and bottom inclusive.
    QRect ZoneRect(int row, int column) const;
    // Where the frame and the zone grid go: the largest centred rectangle of the frame's
    // proportions, the whole view without a frame.
    QRect ImageRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void DrawView(QPainter &painter);
    void DrawImage(QPainter &painter);
    void DrawGrid(QPainter &painter);
    void DrawSelection(QPainter &painter);
    void DrawZoneFv(QPainter &painter);
    void DrawValue(QPainter &painter, const QRect &room, const QString &text, const QColor &light,
                   const QColor &dark) const;
    // The mean colour of the frame (or the background without one) under area of the view.
    QColor ColourUnder(const QRect &area) const;
    const int m_rows = 15;
    const int m_columns = 17;
    // The image shown, a shallow copy of the caller's (m_shown), or null: the caller may replace or free its
    // own at any time.
    QImage *m_image = nullptr;
    QImage m_shown;
    bool m_showZoneFv = true;
};
