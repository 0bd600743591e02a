#pragma once

#include "toolkit/ColorBase.h"

#include <QColor>
#include <QRect>
#include <QWidget>

class QPainter;

// Per-patch table of a colour-chart measurement: number, reference and measured swatches
// and three values per patch. Colour modes 0, 1, 3 and 4 show the colour differences of the
// CIE1976 or CIEDE2000 block with Mean and Sigma rows (27 rows); other modes show the
// average red, green and blue (25 rows). The measurement is borrowed.
class CorrectionGraph : public QWidget
{
    Q_OBJECT
public:
    explicit CorrectionGraph(QWidget *parent = nullptr);
    ~CorrectionGraph() override;

    void SetMode(int mode);
    // The caller keeps the measurement alive while it is set.
    void SetData(const ColorBase::CcInstS *inst);
    void ClearData();
    // Fill of the header row; (224, 224, 224) unless set.
    void SetHeaderFill(const QColor &fill);
    // Draws the whole table into area of any painter, with the painter's font.
    void DrawReport(QPainter *painter, const QRect &area);

    static bool IsDifferenceMode(int mode);
    static int RowCount(int mode);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // First table row of patch 0..23.
    int PatchRow(int patch) const;
    QRect CellRect(int column, int row) const;
    void WriteCell(QPainter &painter, int column, int row, const QString &text, const QColor &fill = QColor()) const;
    void DrawMeasuredSwatches(QPainter &painter) const;
    void DrawDifferenceValues(QPainter &painter) const;
    void DrawAverageValues(QPainter &painter) const;
    void DrawHeadings(QPainter &painter) const;
    void DrawGrid(QPainter &painter) const;
    void DrawBorder(QPainter &painter) const;
    // The three series (uncorrected, corrected, full difference) of the mode's block.
    const ColorBase::CcCieS *Series(int column) const;

    int m_mode = 0;
    int m_columns = 6;
    QColor m_headerFill{224, 224, 224};
    const ColorBase::CcInstS *m_inst = nullptr;
    QRect m_area;
};
