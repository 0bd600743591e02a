/*
 * Paints a chart measurement as a table with a heading row, two summary rows in difference modes,
 * and one row per patch. The setters store their value and schedule a repaint; the drawing itself
 * happens in DrawReport, which paintEvent also uses for the widget. DrawReport first sets m_area,
 * from which CellRect derives the cells and the grid and border their lines, so the drawing
 * helpers depend on that call. Cell contents come first, then headings, grid and border on top.
 */
#include "CorrectionGraph.h"

#include "GraphColor.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

using ColorBase::CC_PATCH_NUM;

namespace {

const int kValueColumn = 3; // first of the three value columns
const QColor kGridColor(192, 192, 192);
const QColor kSmallestFill(153, 204, 51);
const QColor kLargestFill(255, 153, 153);

bool IsPatch(int index)
{
    return index >= 0 && index < CC_PATCH_NUM;
}

} // namespace

CorrectionGraph::CorrectionGraph(QWidget *parent)
    : QWidget(parent)
{
}

CorrectionGraph::~CorrectionGraph() = default;

void CorrectionGraph::SetMode(int mode)
{
    m_mode = mode;
    update();
}

void CorrectionGraph::SetData(const ColorBase::CcInstS *inst)
{
    m_inst = inst;
    update();
}

void CorrectionGraph::ClearData()
{
    m_inst = nullptr;
    update();
}

bool CorrectionGraph::IsDifferenceMode(int mode)
{
    return mode == 0 || mode == 1 || mode == 3 || mode == 4;
}

int CorrectionGraph::RowCount(int mode)
{
    return IsDifferenceMode(mode) ? CC_PATCH_NUM + 3 : CC_PATCH_NUM + 1;
}

int CorrectionGraph::PatchRow(int patch) const
{
    // Patch 0 follows the heading, Mean and Sigma in row 3, or the heading alone in row 1.
    return patch + (IsDifferenceMode(m_mode) ? 3 : 1);
}

QRect CorrectionGraph::CellRect(int column, int row) const
{
    const int rows = RowCount(m_mode);
    // The null rectangle tells WriteCell to draw nothing.
    if (column < 0 || column >= m_columns || row < 0 || row >= rows)
        return QRect();
    const int w = m_area.width();
    const int h = m_area.height();
    // Multiplying before dividing spreads the leftover pixels over the table: a width of 100 in 6
    // columns puts the edges at 0, 16, 33, 50, 66, 83 and 100.
    const int x1 = m_area.left() + column * w / m_columns;
    const int x2 = m_area.left() + (column + 1) * w / m_columns;
    const int y1 = m_area.top() + row * h / rows;
    const int y2 = m_area.top() + (row + 1) * h / rows;
    // Both edges: the cell is x1..x2 and y1..y2.
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

void CorrectionGraph::WriteCell(QPainter &painter, int column, int row, const QString &text, const QColor &fill) const
{
    const QRect cell = CellRect(column, row);
    if (cell.isNull())
        return;
    // The cell includes the edge it shares with its neighbour; one pixel less in each direction
    // leaves that edge to the next cell.
    if (fill.isValid())
        painter.fillRect(QRect(cell.left(), cell.top(), cell.width() - 1, cell.height() - 1), fill);
    if (text.isEmpty())
        return;
    const int textWidth = painter.fontMetrics().horizontalAdvance(text);
    const int x = cell.left() + (cell.width() - textWidth) / 2;
    // drawText takes the baseline, so it is set 4 pixels below the middle to bring the digits
    // roughly to the centre.
    const int y = cell.top() + cell.height() / 2 + 4;
    painter.drawText(QPoint(x, y), text);
}

// Dereferences m_inst, so a measurement must be set. Modes 1 and 4 select the cie2000 block, other
// modes cie1976; a column outside 3..5 gives null.
const ColorBase::CcCieS *CorrectionGraph::Series(int column) const
{
    const bool cie2000 = m_mode == 1 || m_mode == 4;
    switch (column - kValueColumn) {
    case 0:
        return cie2000 ? &m_inst->cie2000 : &m_inst->cie1976;
    case 1:
        return cie2000 ? &m_inst->cie2000Corr : &m_inst->cie1976Corr;
    case 2:
        return cie2000 ? &m_inst->cie2000Full : &m_inst->cie1976Full;
    default:
        return nullptr;
    }
}

void CorrectionGraph::DrawMeasuredSwatches(QPainter &painter) const
{
    for (int i = 0; i < CC_PATCH_NUM; ++i) {
        const ColorBase::CcPatchS &p = m_inst->patch[i];
        // A mean that FromUnit refuses gives an invalid colour, and WriteCell then leaves the cell
        // unfilled.
        WriteCell(painter, 2, PatchRow(i), QString(), GraphColor::FromUnit(p.r, p.g, p.b));
    }
}

void CorrectionGraph::DrawDifferenceValues(QPainter &painter) const
{
    for (int column = kValueColumn; column < kValueColumn + 3; ++column) {
        // The loop stays within columns 3..5, for which Series does not return null.
        const ColorBase::CcCieS &s = *Series(column);
        WriteCell(painter, column, 1, GraphColor::TwoDecimals(s.mean));
        WriteCell(painter, column, 2, GraphColor::TwoDecimals(s.sigma));
        for (int i = 0; i < CC_PATCH_NUM; ++i) {
            // Stays invalid, meaning no fill, for patches that are neither extreme. If both
            // indices name the same patch, the smallest wins; an index outside 0..23 marks
            // nothing.
            QColor fill;
            if (IsPatch(s.minIndex) && i == s.minIndex)
                fill = kSmallestFill;
            else if (IsPatch(s.maxIndex) && i == s.maxIndex)
                fill = kLargestFill;
            WriteCell(painter, column, PatchRow(i), GraphColor::TwoDecimals(s.value[i]), fill);
        }
    }
}

void CorrectionGraph::DrawAverageValues(QPainter &painter) const
{
    for (int i = 0; i < CC_PATCH_NUM; ++i) {
        const ColorBase::CcPatchS &p = m_inst->patch[i];
        const float rgb[3] = {p.r, p.g, p.b};
        // The stored mean is 0..1 and is shown on the 0..255 scale without rounding to a level:
        // 0.5 appears as 127.50.
        for (int c = 0; c < 3; ++c)
            WriteCell(painter, kValueColumn + c, PatchRow(i), GraphColor::TwoDecimals(rgb[c] * 255.0f));
    }
}

void CorrectionGraph::DrawHeadings(QPainter &painter) const
{
    // One strip across all columns, painted before the titles so that it does not cover them; it
    // ends a pixel above the first line of row 1.
    const QRect header = CellRect(0, 0);
    painter.fillRect(QRect(QPoint(m_area.left(), header.top()), QPoint(m_area.right() - 1, header.bottom() - 1)),
                     m_headerFill);
    const bool difference = IsDifferenceMode(m_mode);
    // The loop below indexes this array up to m_columns - 1, so more columns need more titles
    // here.
    const QString titles[6] = {
        QStringLiteral("No."),
        QStringLiteral("Ref."),
        QStringLiteral("In."),
        difference ? QStringLiteral("\u25b3C_u") : QStringLiteral("avr. R"),
        difference ? QStringLiteral("\u25b3C_c") : QStringLiteral("avr. G"),
        difference ? QStringLiteral("\u25b3E") : QStringLiteral("avr. B"),
    };
    for (int column = 0; column < m_columns; ++column)
        WriteCell(painter, column, 0, titles[column]);
    if (difference) {
        WriteCell(painter, 0, 1, QStringLiteral("Mean"));
        WriteCell(painter, 0, 2, QStringLiteral("Sigma"));
    }
    // Nothing here reads m_inst, so the numbers and reference swatches also appear without a
    // measurement.
    for (int i = 0; i < CC_PATCH_NUM; ++i) {
        WriteCell(painter, 0, PatchRow(i), QString::number(i + 1));
        WriteCell(painter, 1, PatchRow(i), QString(), GraphColor::ReferenceColor(i));
    }
}

void CorrectionGraph::DrawGrid(QPainter &painter) const
{
    painter.setPen(QPen(kGridColor, 1));
    const int w = m_area.width();
    const int h = m_area.height();
    const int rows = RowCount(m_mode);
    // The same multiply-then-divide as in CellRect puts the lines on the cell edges; a different
    // rounding would let them drift off the fills.
    for (int k = 1; k <= m_columns; ++k) {
        const int x = m_area.left() + k * w / m_columns;
        painter.drawLine(x, m_area.top(), x, m_area.bottom());
    }
    for (int j = 1; j <= rows; ++j) {
        const int y = j * h / rows;
        painter.drawLine(m_area.left(), y, m_area.right(), y);
    }
}

void CorrectionGraph::DrawBorder(QPainter &painter) const
{
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // An outline only; a brush left in the painter would fill the polygon over the finished table.
    painter.setBrush(Qt::NoBrush);
    const QPoint corners[4] = {m_area.topLeft(), QPoint(m_area.right() - 1, m_area.top()),
                               QPoint(m_area.right() - 1, m_area.bottom() - 1),
                               QPoint(m_area.left(), m_area.bottom() - 1)};
    painter.drawPolygon(corners, 4);
}

void CorrectionGraph::SetHeaderFill(const QColor &fill)
{
    m_headerFill = fill;
    update();
}

void CorrectionGraph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    DrawReport(&painter, rect());
}

void CorrectionGraph::DrawReport(QPainter *target, const QRect &area)
{
    QPainter &painter = *target;
    painter.save();
    // Moves the origin to the area's corner, so m_area can start at 0, 0 wherever the table is
    // placed. The restore at the end undoes this for the caller's painter.
    painter.translate(area.topLeft());
    m_area = QRect(0, 0, area.width(), area.height());
    painter.setPen(Qt::black);
    if (m_inst) {
        DrawMeasuredSwatches(painter);
        if (IsDifferenceMode(m_mode))
            DrawDifferenceValues(painter);
        else
            DrawAverageValues(painter);
    }
    // Must precede DrawGrid, which changes the pen: the heading texts rely on the black pen set
    // above.
    DrawHeadings(painter);
    DrawGrid(painter);
    DrawBorder(painter);
    painter.restore();
}
