#pragma once

#include "paramviews/TbxCcmColors.h"

#include "widgets/ImageViewer.h"

#include <QPoint>
#include <QRect>

class QMouseEvent;
class QPainter;

// The hue-saturation picker of the CCM view: the picture disc divided into eight hue zones,
// each with an original colour (a circle, the colour the camera delivers) and a target colour
// (a square, shown with an arrow once the zone is edited). Circles and squares are dragged,
// a rubber band takes the colour at its centre as the original of the zone of its hue, and
// values can be set from outside; every change is told by the three signals.
class TbxCcmHsvView : public ImageViewer
{
    Q_OBJECT

public:
    explicit TbxCcmHsvView(QWidget *parent = nullptr);
    ~TbxCcmHsvView() override;

    // Shows the picture (borrowed) and puts every zone back to its default colours.
    void SetImage(const QImage *picture, bool repaint);
    TbxCcmNode GetNode(int zone, bool original) const;
    // The zone that was set, or -1 when the colour is out of range. An original goes to the
    // zone of its hue; a target to the given zone.
    int SetNodeFromRgb(int zone, const TUNEBENCH::rgb &linear, bool original);
    int SetNodeFromSrgb(int zone, const TUNEBENCH::rgb &srgb, bool original);
    // A gamma-encoded colour (0..1) linearised through the inverse gamma table (1025 entries);
    // always placed by its hue.
    int SetNodeFromImageColor(const TUNEBENCH::rgb &encoded, const double *inverseGamma, bool original);
    void SetCurrentZone(int zone);
    void ResetZone(int zone);

    int GetCurrentZone() const { return m_current; }
    bool IsEdited(int zone) const;
    int GetRadius() const { return m_radius; }
    double GetViewScale() const { return m_scale; }
    bool IsSelecting() const { return m_selecting; }

signals:
    void IndexChanged(int index);
    void TargetColorChanged(TbxCcmNode node);
    void OriginalColorChanged(TbxCcmNode node);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void DrawOnImage(QPainter *painter) override;

private:
    Q_DISABLE_COPY(TbxCcmHsvView)

    int SetNode(int zone, const TbxCcmNode &node, bool original);
    void MakeCurrent(int zone);
    bool HasPicture() const;
    void DrawMark(QPainter &painter, const TbxCcmNode &node, bool square) const;
    void DrawArrow(QPainter &painter, const TbxCcmNode &from, const TbxCcmNode &to) const;

    int m_radius = 0;
    double m_scale = 1.0;
    double m_directions[TbxCcmColors::ZONES][2] = {};
    TbxCcmNode m_originals[TbxCcmColors::ZONES];
    TbxCcmNode m_targets[TbxCcmColors::ZONES];
    bool m_edited[TbxCcmColors::ZONES] = {};
    int m_current = 0;
    bool m_selecting = false;
    QRect m_selection;
    QPoint m_press;
    bool m_moved = false;
    bool m_draggingTarget = false;
};
