#pragma once

#include "TbxCoreExport.h"
#include "widgets/ImageViewer.h"
#include "widgets/XriteDefs.h"

#include <QSize>

class QKeyEvent;
class QPainter;
class QPen;

// Image viewer on which the patches of a 24- or 140-patch colour chart are
// placed: by the four corner marks (coarse mode) or patch by patch.
class TBXCORE_EXPORT XriteViewer : public ImageViewer
{
    Q_OBJECT
public:
    explicit XriteViewer(QWidget *parent = nullptr);
    ~XriteViewer() override;

    void SetMode(XRITE::XriteModeE mode);
    void SetAdjustMode(XRITE::RoiAdjustMode mode);
    void SetPatchBlockSizeX(float width);
    void SetPatchBlockSizeY(float height);
    void InitROISize();
    void ApplyROI(const XRITE::XriteRoiS &roi, bool repaint);
    void SetROIParam(XRITE::XRITE_RESULT_S *result);
    // Recomputes the rectangles; the record is the viewer's own.
    XRITE::XRITE_RESULT_S *GetResult();
    // The current region record.
    const XRITE::XriteRoiS &GetROI() const;
    // (0, 0) while no image is shown.
    void GetImageSize(QSize &size) const;
    int DetectROIPatchCenterPoint(QPoint p) const;

    void RecalcROI();
    void UpdateToResult();
    void DrawImage(QPainter &painter);
    void Draw(QPainter &painter, int index, int width, int height, QPen &disabledPen, QPen &enabledPen);

    void DrawOnImage(QPainter *painter) override;

signals:
    void MdgXriteSelChange();
    void MsgXriteClicked(XriteViewer *view, int idx);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

    bool IsCorner(int index) const;
    // Mark centre of a patch in widget pixels.
    QPoint PatchCentre(int index) const;
    QSize PatchPixelSize(int index) const;

    XRITE::XRITE_RESULT_S m_result;
    XRITE::XriteRoiS m_roi;
    XRITE::XriteModeE m_eMode = XRITE::XRITE_MODE_24;
    int m_nPatchCount = 24;
    int m_nCols = 6;
    int m_nRows = 4;
    int m_nCornerTL = 0;
    int m_nCornerTR = 5;
    int m_nCornerBL = 18;
    int m_nCornerBR = 23;
    int m_nDragPatch = -1;
    XRITE::RoiAdjustMode m_eAdjustMode = XRITE::ROI_ADJUST_COARSE;
    bool m_bCtrlDown = false;
};
