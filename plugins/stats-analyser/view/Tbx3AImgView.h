#pragma once

#include "widgets/ImageViewer.h"

class QMenu;
class QMouseEvent;
class QPainter;

namespace TUNEBENCH {

class Tbx3AStatModel;

// The zone grid of one display mode as one paint or one click sees it.
struct Tbx3AGridInfo {
    int columns = 0;
    int rows = 0;
    int selRow = 0;
    int selColumn = 0;
    int curX = 0;
    int curY = 0;
    int refWidth = 0;
    int refHeight = 0;
};

// The analyser's picture: the manager's captured picture with the statistics zone grid of the
// current display mode over it (lines with their numbers, the value of every zone, the selected
// zone in red). A left click selects the zone under the pointer; in AWB mode a right click opens
// the menu of light-source and manual white-balance actions built from the selected zone.
class Tbx3AImgView : public ImageViewer
{
    Q_OBJECT

public:
    explicit Tbx3AImgView(QWidget *parent = nullptr);
    ~Tbx3AImgView() override;

    // -1 (no grid) or a BaseParam::Tbx3AIdxE value; repaints at once.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    void CreateMenu();
    QMenu *Menu() const { return m_menu; }

    void DrawOnImage(QPainter *painter) override;

public slots:
    void OnClickALS1();
    void OnClickALS2();
    void OnClickALS3();
    void OnClickALS4();
    void OnClickDSC1();
    void OnClickDSC2();
    void OnClickDSC3();
    void OnClickDSC4();
    void OnClickApplyToGlobal();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Rows and columns of the mode (detail modes subdivided); false when either is 0.
    bool GetGridSize(int &rows, int &columns) const;
    void GetGridInfo(Tbx3AGridInfo &info) const;
    // The grid of the mode and whether it divides the picture evenly; false when there is none
    // to draw or pick in.
    bool PlaceGrid(Tbx3AGridInfo &info, bool &even) const;
    bool IsEvenGrid() const;
    // Offsets of boundary i of the columns (x) or rows (y) from the picture's left or top.
    int BoundaryX(const Tbx3AGridInfo &info, bool even, int i) const;
    int BoundaryY(const Tbx3AGridInfo &info, bool even, int j) const;
    QRect GetGridRect(const Tbx3AGridInfo &info, bool even) const;
    QRect CalcGridRect(const Tbx3AGridInfo &info) const;
    void DrawGrid(QPainter &painter, const Tbx3AGridInfo &info, bool even, const QRect &grid) const;
    void DrawZoneValues(QPainter &painter, const Tbx3AGridInfo &info, bool even) const;
    void DrawSelZone(QPainter &painter, const Tbx3AGridInfo &info, bool even) const;
    bool IsValueHidden() const;
    qint64 GetZoneValue(int row, int column) const;
    void SelectZone(QPoint point);
    // The zone whose drawn rectangle holds the widget point: -1 before the first boundary of a
    // direction, the last zone at or beyond its last boundary.
    void SelectZoneAt(QPoint point, const Tbx3AGridInfo &info, bool even, int &row, int &column) const;
    void EditLightSource(int index, bool add);

    int m_mode = -1;
    QMenu *m_menu = nullptr;
};

} // namespace TUNEBENCH
