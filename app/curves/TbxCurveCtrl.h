#pragma once

#include "curves/TbxCurveChartGeometry.h"

#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QTimer;
class TbxCoordinateModel;
class TbxCurve;

// The interactive curve chart: one coordinate system and any number of curves. The user
// picks, drags and steps key points, turns plain points into key points and back, zooms with
// a rubber band and pans with the right button. Every change is reported by signals; the
// chart never writes registers. Curves and the coordinate model belong to the owner.
class TbxCurveCtrl : public QWidget
{
    Q_OBJECT

public:
    enum EditMode { EDIT_VERTICAL = 0, EDIT_HORIZONTAL = 1, EDIT_KNEE = 2 };
    enum SelectMode { SELECT_HOVER = 0, SELECT_PRESS = 1, SELECT_NONE = 2 };
    static constexpr int MAX_ZOOM = 99;
    static constexpr int KEY_REPORT_MS = 100;
    // Distance in pixels within which a click counts as one on a point.
    static constexpr int CLICK_REACH = 4;

    explicit TbxCurveCtrl(QWidget *parent = nullptr);
    ~TbxCurveCtrl() override;

    // Appends the curve unless it is in the list already.
    void AddCurve(TbxCurve *curve);
    // Widget and plot rectangles from the current size, repainted at once; zoom and pan stay.
    void ResetChartRect();
    void SetEditMode(int mode) { m_editMode = mode; }
    void SetSelectMode(int mode) { m_selectMode = mode; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    const std::vector<TbxCurve *> &GetCurves() const { return m_curves; }
    int GetZoomFactor() const { return m_zoom; }
    QPoint GetPanOffset() const { return m_panOffset; }
    const TbxCurveChartGeometry &GetGeometry() const { return m_geometry; }
    QPointF GetPointerData() const { return m_pointerData; }
    bool IsRubberBandShown() const { return m_rubberShown; }
    QRect GetRubberBand() const { return m_rubberRect; }

    // Set by the owner.
    QString title;
    TbxCoordinateModel *coordinateModel = nullptr;
    QString backgroundImage;
    bool showReadout = true;
    bool showKeyValues = false;
    bool showFirstCurveValues = false;
    bool clickToKey = true;

    // Fonts of labels and read-out, title and axis names.
    QFont labelFont;
    QFont titleFont;
    QFont xNameFont;
    QFont yNameFont;

signals:
    void SigUpdateHueValue(bool isClear);
    void CurveCtrlPtMove(double x, double y);
    void CurveCtrlPtMoveWithLineIndex(int lineIndex, int pointIndex);
    void CurveCtrlPtModify(int lineIndex, int pointIndex);
    void CurveSelectChange(int lineIndex, int pointIndex);
    void CurveMouseMove(double x, double y);
    void CurveMouseOutOfChart();
    void CurveValueModify(bool autowrite);
    void BezierPtModify(bool isAdd);
    void AuxLineModify(int lineIndex, int auxLineIndex);
    void CloseCurveCtrl();

public slots:
    void OnTimer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Q_DISABLE_COPY(TbxCurveCtrl)

    struct Hit
    {
        int line = -1;
        int index = -1;
    };

    void BuildForm();
    bool IsCurrent(int line) const;
    QPoint PlotPosOfPointer(const QPointF &local) const;
    std::optional<QPoint> PlotPosOf(double x, double y) const;
    QPointF ClampedData(const QPoint &plot) const;

    Hit HitKeyPoint(const QPoint &plot) const;
    Hit HitCtrlPoint(const QPoint &plot, int preferredLine) const;
    Hit HitAuxLine(const QPoint &plot) const;

    void OnLeftPress(const QPoint &p);
    void AddKeyPointAt(const QPoint &p);
    void OnMove(const QPoint &p);
    void DragKeyPoint(const QPoint &plot);
    void DragCtrlPoint(const QPoint &plot);
    void DragAuxLine(const QPoint &plot);
    void PanData(const QPoint &p);
    void OnLeftRelease();
    void RubberBandStep(const QPoint &p);
    void Zoom();
    void ResetZoom();
    void OnRightPress(const QPoint &p);
    void OnRightRelease(const QPoint &p);
    void OnKeyPress(int key);
    void OnKeyRelease(int key);
    void SelectNeighbour(int d);
    // Up/Down (vertical) or Left/Right steps of the selected points by the model's unit.
    void StepSelected(int d, bool vertical);
    void StepAuxLine(int d);
    void StepKnee(int d);
    void MoveAuxLine(int line, int aux, int value);
    void HoverSelect(const QPoint &p);

    std::vector<TbxCurve *> m_curves;
    TbxCurveChartGeometry m_geometry;
    int m_editMode = EDIT_VERTICAL;
    int m_selectMode = SELECT_HOVER;
    bool m_readOnly = false;

    QPointF m_pointerData;
    QPointF m_editedPoint;
    int m_dragPoint = -1;
    int m_dragLine = -1;
    int m_keyboardPoint = -1;
    int m_dragAuxLine = -1;
    int m_dragAux = -1;
    int m_keyboardAux = -1;
    int m_dragCtrl = -1;
    int m_dragCtrlLine = -1;

    QPoint m_panOffset;
    QPoint m_panOffsetAtPress;
    QPoint m_panPress;
    bool m_panning = false;
    std::optional<QPoint> m_rightPress;

    bool m_rubberArmed = false;
    bool m_rubberShown = false;
    bool m_rubberRightwards = false;
    QPoint m_rubberStart;
    QRect m_rubberRect;

    int m_zoom = 1;
    QPoint m_zoomCentre;
    QTimer *m_timer = nullptr;

    friend class TbxCurveChartPainter;
};
