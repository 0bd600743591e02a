#pragma once

#include "paramviews/TbxClutZone.h"

#include "widgets/ImageViewer.h"

#include <QPointF>
#include <QRect>

#include <array>
#include <vector>

class QMouseEvent;
class QPainter;

// One control point of the HSV map: the node of hue line hueIdx and ring satIdx, drawn where
// the node's colour goes (curPos) and marked where the node lies (origPos), in widget pixels.
struct TbxHsvPoint {
    bool anchor = false; // the centre and the rim: fixed ends of the line, always key points
    bool key = false;    // drawn large; bounds the interpolation of its line
    QPointF origPos;
    QPointF curPos;
    int satIdx = 0;
    int hueIdx = 0;
};

// The hue and saturation disc of the CLUT view: the host's disc picture with the HSV grid
// over it and one control point per hue line and ring of the HSV table. Dragging points
// (one at a time, or the selection with the points between key points following) changes
// the hue and saturation their nodes become; the view also owns the table, its grid and the
// eight colour zones, and marks the original colour of the host's current zone.
class TbxCLutHsvView : public ImageViewer
{
    Q_OBJECT

public:
    static constexpr double SATURATION_MAX = 1.17;
    static constexpr int PLANES = 9;
    // The plane of brightness 0.5, which the points show.
    static constexpr int SHOWN_PLANE = 4;
    // How near a press must be to a point to take it, in widget pixels.
    static constexpr int PICK_DISTANCE = 9;

    explicit TbxCLutHsvView(QWidget *parent = nullptr);
    ~TbxCLutHsvView() override;

    // The grid for hueCount hue lines, a fresh table and new points (the picture is set first).
    void InitHsvTable(int hueCount);
    TbxHsvTable GetHsvTable() const { return m_table; }
    const TbxHsvTable &HsvTable() const { return m_table; }
    bool SetHsvEntry(int plane, int sat, int hue, const TUNEBENCH::zxHSV_COORDINATE &entry);
    bool SetHsvEntryAndUpdate(int plane, int sat, int hue, const TUNEBENCH::zxHSV_COORDINATE &entry);
    void UpdatePointsAndRepaint();
    void UpdateOuterPoints();
    void SetSingleMode(bool single);
    // Values typed for the current point; nothing without one.
    void SetCurPointHsv(double hue, double saturation, double value);
    void ApplyZones();
    void ShowZoneMarker(int zone);

    bool IsSingleMode() const { return m_singleMode; }
    int GetHueLines() const { return m_lineCount; }
    int GetRings() const { return m_ringCount; }
    int GetMarkerSize() const { return m_markerSize; }
    int GetKeyRadius() const { return m_keyRadius; }
    const TbxHsvPoint *GetPoint(int line, int ring) const;
    const TbxHsvPoint *GetCurrentPoint() const { return m_current; }
    std::vector<const TbxHsvPoint *> GetSelection() const;
    QPointF GetZoneMarker() const { return m_zoneMarker; }
    bool IsRubberBandRunning() const { return m_bandRunning; }
    // The widget point of a hue and saturation.
    QPointF PositionOf(double hue, double saturation) const;

    std::array<TbxClutZone, TbxClutZone::ZONES> zones;
    TUNEBENCH::HSVCalibGrid grid{};

public slots:
    void OnReSetHSV();

signals:
    void SignPointSelect(double h, double s, double v);
    void SignPointMoving(double h, double s, double v);
    void SignFresh();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void DrawOnImage(QPainter *painter) override;

private:
    Q_DISABLE_COPY(TbxCLutHsvView)

    void ComputeGeometry();
    void CreatePoints();
    void HueSatAt(const QPointF &p, double &hue, double &saturation) const;
    void UpdatePoint(TbxHsvPoint &point);
    void ApplyPoint(const TbxHsvPoint &point);
    void InterpolateLine(int line);
    TbxHsvPoint *PointAt(const QPoint &p);
    bool IsSelected(const TbxHsvPoint *point) const;
    void MoveSelection(const QPointF &by, bool includeCurrent);
    void EmitSelected();
    void EmitMoving();
    QRect BandTo(const QPoint &p) const;
    void DrawGrid(QPainter &painter) const;
    void DrawMesh(QPainter &painter) const;
    void DrawPoints(QPainter &painter) const;

    bool m_singleMode = false;
    int m_lineCount = 0;
    int m_ringCount = 0;
    int m_markerSize = 0;
    int m_keyRadius = 0;
    int m_pointRadius = 0;
    int m_centre = 0;
    double m_scale = 0;
    std::vector<std::vector<TbxHsvPoint>> m_lines;
    std::vector<TbxHsvPoint *> m_selection;
    TbxHsvPoint *m_current = nullptr;
    QPointF m_zoneMarker;
    TbxHsvTable m_table;
    QPoint m_bandStart;
    bool m_bandRunning = false;
    QRect m_band;
    bool m_dragging = false;
};
