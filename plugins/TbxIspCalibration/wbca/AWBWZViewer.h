#pragma once

#include "widgets/ImageViewer.h"

class AWBCalibUnit;

// The white zone selector's viewer: the unit's RAW preview with the selection being dragged
// and the unit's zones drawn numbered over it. It paints only when asked to (its owner
// repaints it when the zones change).
class AWBWZViewer : public ImageViewer
{
    Q_OBJECT

public:
    explicit AWBWZViewer(QWidget *parent = nullptr);

    void SetCalibUnit(AWBCalibUnit *unit) { m_unit = unit; }
    void DrawOnImage(QPainter *painter) override;
    // Paint events handled so far.
    int PaintCount() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AWBCalibUnit *m_unit = nullptr;
    int m_paints = 0;
};
