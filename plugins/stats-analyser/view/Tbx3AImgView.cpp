/*
 * Draws the statistics zone grid of the current mode over the picture and turns mouse clicks into
 * a zone selection. Painting and picking both begin with PlaceGrid and take every line position
 * from BoundaryX and BoundaryY, so a click picks the zone drawn under it. The selection is kept by
 * the manager for each mode, while the view itself adds only the mode and the menu. The
 * light-source actions read the AWB selection back from the manager, change the model and then
 * write the register group.
 */
#include "view/Tbx3AImgView.h"

#include "dialogs/ELSRadiusDlg.h"
#include "manager/Tbx3AAnalyzeManager.h"

#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/TbxWholeNumber.h"
#include "util/TbxMessageBox.h"

#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace TUNEBENCH {

namespace {

// Grid size items of the statistics group, by display mode.
const char *const kRowKeys[BaseParam::TBX_3A_MODE_NUM] = {"u16AeRow", "u16AfRow", "u16AwbRow", "u16AeRow",
                                                          "u16AwbRow"};
// Indexed by mode like kRowKeys, so both tables must follow the order of the mode values. The
// detail modes repeat the AE and AWB keys because their grids are subdivisions of those.
const char *const kColumnKeys[BaseParam::TBX_3A_MODE_NUM] = {"u16AeColumn", "u16AfColumn", "u16AwbColumn",
                                                             "u16AeColumn", "u16AwbColumn"};

Tbx3AAnalyzeManager *Manager() { return Tbx3AAnalyzeManager::GetInstance(); }
Tbx3AStatModel *Model() { return Manager()->GetStatModel(); }

// A missing item counts as 0, which makes GetGridSize report no grid. The group must not be null;
// GetGridSize tests it first.
int CountOf(const TbxRegGroup *group, const char *key)
{
    const TbxRegItem *item = group->QueryItem(QString::fromLatin1(key));
    return item ? TbxWholeNumber::TruncOr(item->GetValue(0), 0) : 0;
}

// a * b / c with the quotient truncated toward zero; 0 for a zero divisor.
int MulDiv(int a, int b, int c) { return c != 0 ? int(qint64(a) * b / c) : 0; }

// Halves round up, also below zero: 10.5 gives 11 and -0.5 gives 0. Press and release round alike,
// so the equality test in mouseReleaseEvent compares like with like.
QPoint RoundedPoint(const QMouseEvent *event)
{
    const QPointF p = event->localPos();
    return QPoint(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5)));
}

// Keeps -1 and other out-of-range modes away from the key tables, which are indexed by mode
// directly.
bool ValidMode(int mode) { return mode >= 0 && mode < BaseParam::TBX_3A_MODE_NUM; }

} // namespace

Tbx3AImgView::Tbx3AImgView(QWidget *parent)
    : ImageViewer(parent)
{
    SetScaleMode(SCALE_MODE_FIXED);
}

Tbx3AImgView::~Tbx3AImgView() = default;

void Tbx3AImgView::SetMode(int mode)
{
    // Stored without a range check; DrawOnImage and SelectZone turn away a mode that has no grid.
    m_mode = mode;
    repaint();
}

void Tbx3AImgView::CreateMenu()
{
    // A second call must not build another menu. Until the first call a right click only selects a
    // zone.
    if (m_menu)
        return;
    m_menu = new QMenu(this);
    // Entry i serves the menu line "Source i + 1" and must lead to the slot that passes index i.
    // These are string-based connections, so a renamed slot still compiles and fails only when
    // connect runs.
    const char *const addSlots[4] = {SLOT(OnClickALS1()), SLOT(OnClickALS2()), SLOT(OnClickALS3()), SLOT(OnClickALS4())};
    const char *const deleteSlots[4] = {SLOT(OnClickDSC1()), SLOT(OnClickDSC2()), SLOT(OnClickDSC3()),
                                        SLOT(OnClickDSC4())};
    const struct {
        const char *title;
        const char *const *targets;
    } submenus[2] = {{"Add Light Source", addSlots}, {"Delete Light Source", deleteSlots}};
    for (const auto &submenu : submenus) {
        QMenu *menu = m_menu->addMenu(QString::fromLatin1(submenu.title));
        for (int i = 0; i < 4; ++i) {
            auto *action = new QAction(QStringLiteral("Source %1").arg(i + 1), this);
            connect(action, SIGNAL(triggered()), this, submenu.targets[i]);
            menu->addAction(action);
        }
    }
    auto *apply = new QAction(QStringLiteral("Apply Result to Global"), this);
    connect(apply, SIGNAL(triggered()), this, SLOT(OnClickApplyToGlobal()));
    m_menu->addAction(apply);
}

// Grid

bool Tbx3AImgView::GetGridSize(int &rows, int &columns) const
{
    // Cleared first, so that a caller ignoring the result, as GetGridInfo does, sees an empty grid
    // on failure.
    rows = columns = 0;
    Tbx3AStatModel *model = Model();
    const TbxRegGroup *group = model->StatGroup();
    if (!ValidMode(m_mode) || !group)
        return false;
    if (m_mode == BaseParam::TBX_3A_AWB || m_mode == BaseParam::TBX_3A_DETAIL_AWB) {
        model->GetAwbGridSize(rows, columns);
    } else {
        rows = CountOf(group, kRowKeys[m_mode]);
        columns = CountOf(group, kColumnKeys[m_mode]);
    }
    // Comes last because it subdivides the base counts found above.
    if (m_mode == BaseParam::TBX_3A_DETAIL_AE || m_mode == BaseParam::TBX_3A_DETAIL_AWB)
        model->ScaleDetailGrid(rows, columns);
    return rows > 0 && columns > 0;
}

void Tbx3AImgView::GetGridInfo(Tbx3AGridInfo &info) const
{
    info = Tbx3AGridInfo();
    GetGridSize(info.rows, info.columns);
    Manager()->GetZoneSel(m_mode, info.selRow, info.selColumn);
    // A selection made on a larger grid is pulled to the last zone: row 16 of a grid with 15 rows
    // becomes 14. Only this copy changes, not the manager's selection. Negative values stay, since
    // they mean that nothing is selected.
    if (info.selRow >= 0 && info.selColumn >= 0) {
        if (info.selRow >= info.rows)
            info.selRow = std::max(info.rows - 1, 0);
        if (info.selColumn >= info.columns)
            info.selColumn = std::max(info.columns - 1, 0);
    }
    info.refWidth = Manager()->GetImageWidth();
    info.refHeight = Manager()->GetImageHeight();
}

// The common gate for painting and picking. The flag is set only once the grid is known to have
// zones, so callers may read it only after a true result.
bool Tbx3AImgView::PlaceGrid(Tbx3AGridInfo &info, bool &even) const
{
    GetGridInfo(info);
    if (info.rows <= 0 || info.columns <= 0)
        return false;
    even = IsEvenGrid();
    // Grid positions are in the reference size: without one there is nothing to place them by.
    return even || (info.refWidth > 0 && info.refHeight > 0);
}

// Stitching alone is enough for AE, while AWB also needs the VO image source. The other modes take
// their boundaries from the model.
bool Tbx3AImgView::IsEvenGrid() const
{
    Tbx3AStatModel *model = Model();
    if (m_mode == BaseParam::TBX_3A_AE)
        return model->AeInfo().stitch;
    if (m_mode == BaseParam::TBX_3A_AWB)
        return model->AwbInfo().stitch && model->GetImageSource() == Tbx3AAnalyzeManager::SOURCE_VO;
    return false;
}

// An even grid scales by the width less one, so its last line falls on the last pixel column: with
// left 0, right 640 and 16 columns, boundary 4 is at 160 and boundary 16 at 640. Otherwise the
// model's position is scaled from the reference width by the full width: position 960 of 1920
// gives 641 * 960 / 1920 = 320, truncated.
int Tbx3AImgView::BoundaryX(const Tbx3AGridInfo &info, bool even, int i) const
{
    const QRect &r = m_rcImage;
    if (even)
        return MulDiv(r.right() - r.left(), i, info.columns);
    int position = 0;
    Model()->GetGridPos(m_mode, 1, i, position);
    return MulDiv(r.right() - r.left() + 1, position, info.refWidth);
}

int Tbx3AImgView::BoundaryY(const Tbx3AGridInfo &info, bool even, int j) const
{
    const QRect &r = m_rcImage;
    if (even)
        return MulDiv(r.bottom() - r.top(), j, info.rows);
    // The second argument picks the direction: 0 for rows here, 1 for columns in BoundaryX.
    int position = 0;
    Model()->GetGridPos(m_mode, 0, j, position);
    return MulDiv(r.bottom() - r.top() + 1, position, info.refHeight);
}

// Lines of an even grid span the whole picture. Other grids may cover only part of it, and their
// lines must stop at the outer boundaries.
QRect Tbx3AImgView::GetGridRect(const Tbx3AGridInfo &info, bool even) const
{
    return even ? m_rcImage : CalcGridRect(info);
}

QRect Tbx3AImgView::CalcGridRect(const Tbx3AGridInfo &info) const
{
    const QRect &r = m_rcImage;
    QRect grid;
    // setCoords takes inclusive corners, so right() and bottom() are exactly where DrawGrid puts
    // the last lines.
    grid.setCoords(r.left() + BoundaryX(info, false, 0), r.top() + BoundaryY(info, false, 0),
                   r.left() + BoundaryX(info, false, info.columns), r.top() + BoundaryY(info, false, info.rows));
    return grid;
}

// Paint

void Tbx3AImgView::DrawOnImage(QPainter *painter)
{
    if (!painter || !ValidMode(m_mode) || !HasUsableImage())
        return;
    Tbx3AStatModel *model = Model();
    if (m_mode == BaseParam::TBX_3A_DETAIL_AE && !model->IsDetailAeEnabled())
        return;
    if (m_mode == BaseParam::TBX_3A_DETAIL_AWB && !model->IsDetailAwbEnabled())
        return;
    Tbx3AGridInfo info;
    bool even = false;
    if (!PlaceGrid(info, even))
        return;
    const QRect grid = GetGridRect(info, even);
    // The painter belongs to the caller, and the steps below change its pen and brush.
    painter->save();
    DrawGrid(*painter, info, even, grid);
    DrawZoneValues(*painter, info, even);
    // Drawn last so that the red frame lies over the grid lines and values.
    DrawSelZone(*painter, info, even);
    painter->restore();
}

void Tbx3AImgView::DrawGrid(QPainter &painter, const Tbx3AGridInfo &info, bool even, const QRect &grid) const
{
    const int left = m_rcImage.left();
    const int top = m_rcImage.top();
    painter.setPen(QColor(Qt::yellow));
    painter.setBrush(Qt::NoBrush);
    // There is one more line than there are columns, hence <=; the closing line gets no number.
    for (int i = 0; i <= info.columns; ++i) {
        const int x = left + BoundaryX(info, even, i);
        painter.drawLine(x, grid.top(), x, grid.bottom());
        if (i < info.columns)
            painter.drawText(QPoint(x + 1, grid.top() + 11), QString::number(i));
    }
    for (int j = 0; j <= info.rows; ++j) {
        const int y = top + BoundaryY(info, even, j);
        painter.drawLine(grid.left(), y, grid.right(), y);
        // Row 0 has no label because it would land on the label of column 0 in the same corner.
        if (j >= 1 && j < info.rows)
            painter.drawText(QPoint(grid.left() + 1, y + 11), QString::number(j));
    }
}

void Tbx3AImgView::DrawZoneValues(QPainter &painter, const Tbx3AGridInfo &info, bool even) const
{
    if (IsValueHidden())
        return;
    const QFontMetrics metrics{QFont()};
    painter.setPen(QColor(Qt::cyan));
    // Each number is anchored to the lower right corner of its zone, so r names the lower boundary
    // and the zone itself is r - 1. A right boundary at offset 160 and a text 20 wide start the
    // text at offset 134.
    for (int r = 1; r <= info.rows; ++r) {
        const int y = m_rcImage.top() + BoundaryY(info, even, r) - 6;
        for (int c = 0; c < info.columns; ++c) {
            // The value is shown as unsigned 32-bit, so -1 would read 4294967295.
            const QString text = QString::number(quint32(GetZoneValue(r - 1, c)));
            const int x = m_rcImage.left() + BoundaryX(info, even, c + 1) - metrics.horizontalAdvance(text) - 6;
            painter.drawText(QPoint(x, y), text);
        }
    }
}

void Tbx3AImgView::DrawSelZone(QPainter &painter, const Tbx3AGridInfo &info, bool even) const
{
    if (info.selRow < 0 || info.selColumn < 0)
        return;
    painter.setPen(QPen(QBrush(Qt::red), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    const int x0 = BoundaryX(info, even, info.selColumn);
    const int x1 = BoundaryX(info, even, info.selColumn + 1);
    const int y0 = BoundaryY(info, even, info.selRow);
    const int y1 = BoundaryY(info, even, info.selRow + 1);
    const int left = m_rcImage.left();
    const int top = m_rcImage.top();
    // The corners are inclusive, so -1 makes the width x1 - x0. drawRect puts the outline's right
    // edge at left plus width: offsets 40 and 80 give pixels 40 to 79 and an edge on 80, centred
    // on the grid line.
    painter.drawRect(QRect(QPoint(left + x0, top + y0), QPoint(left + x1 - 1, top + y1 - 1)));
}

// Item 4 removes the numbers but leaves the grid and the selection. AF has no such choice and
// reaches the default.
bool Tbx3AImgView::IsValueHidden() const
{
    Tbx3AStatModel *model = Model();
    switch (m_mode) {
    case BaseParam::TBX_3A_AE:
        return model->AeInfo().item == 4;
    case BaseParam::TBX_3A_AWB:
        return model->AwbInfo().item == 4;
    case BaseParam::TBX_3A_DETAIL_AE:
        return model->DetailAeInfo().item == 4;
    case BaseParam::TBX_3A_DETAIL_AWB:
        return model->DetailAwbInfo().item == 4;
    default:
        return false;
    }
}

// Row and column count from 0. Each mode reads the item chosen in its own info, so switching modes
// keeps the choices apart.
qint64 Tbx3AImgView::GetZoneValue(int row, int column) const
{
    Tbx3AStatModel *model = Model();
    switch (m_mode) {
    case BaseParam::TBX_3A_AE:
        return model->GetAeZoneAvg(row, column, model->AeInfo().item);
    case BaseParam::TBX_3A_AF:
        return model->GetAfZoneMetric(row, column, model->AfInfo().item);
    case BaseParam::TBX_3A_AWB:
        return model->GetAwbZoneValue(row, column, model->AwbInfo().item);
    case BaseParam::TBX_3A_DETAIL_AE:
        return model->GetDetailAeZoneAvg(row, column, model->DetailAeInfo().item);
    case BaseParam::TBX_3A_DETAIL_AWB:
        return model->GetDetailAwbZoneValue(row, column, model->DetailAwbInfo().item);
    default:
        return 0;
    }
}

// Picking

void Tbx3AImgView::SelectZone(QPoint point)
{
    if (!ValidMode(m_mode) || !HasUsableImage() || !Model()->StatGroup())
        return;
    Tbx3AGridInfo info;
    bool even = false;
    if (!PlaceGrid(info, even))
        return;
    int row = -1, column = -1;
    SelectZoneAt(point, info, even, row, column);
    // A click left of or above the grid stores -1 for that direction, which DrawSelZone shows as
    // no selection and EditLightSource refuses.
    Manager()->SetZoneSel(m_mode, row, column);
}

// Keeps the last boundary not beyond the point, which relies on boundaries that do not decrease.
// With boundaries at 0, 40 and 80, an offset of 39 gives zone 0, 40 gives zone 1 and 500 still
// gives zone 1.
void Tbx3AImgView::SelectZoneAt(QPoint point, const Tbx3AGridInfo &info, bool even, int &row, int &column) const
{
    const int dx = point.x() - m_rcImage.left();
    const int dy = point.y() - m_rcImage.top();
    column = -1;
    for (int i = 0; i < info.columns && BoundaryX(info, even, i) <= dx; ++i)
        column = i;
    row = -1;
    for (int j = 0; j < info.rows && BoundaryY(info, even, j) <= dy; ++j)
        row = j;
}

// Mouse

void Tbx3AImgView::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = RoundedPoint(event);
    if (event->button() == Qt::LeftButton) {
        SelectZone(point);
        OnLButtonDown(point);
    } else if (event->button() == Qt::RightButton) {
        OnRButtonDown(point);
    }
}

void Tbx3AImgView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint point = RoundedPoint(event);
    if (event->button() == Qt::RightButton) {
        // The release must be on the very pixel of the press, so a drag neither opens the menu nor
        // moves the selection. The base class state is tested before OnRButtonUp handles the
        // release.
        if (m_mode == BaseParam::TBX_3A_AWB && point == m_ptPress && m_bPanning) {
            // popup returns at once, unlike exec, so SelectZone below runs before an action can be
            // triggered, and the actions then work on the zone just clicked.
            if (m_menu)
                m_menu->popup(mapToGlobal(point));
            SelectZone(point);
        }
        OnRButtonUp();
    } else {
        // Reached for every button but the right one, the middle button included.
        OnLButtonUp(point);
    }
}

// Menu actions

void Tbx3AImgView::OnClickALS1() { EditLightSource(0, true); }
void Tbx3AImgView::OnClickALS2() { EditLightSource(1, true); }
void Tbx3AImgView::OnClickALS3() { EditLightSource(2, true); }
void Tbx3AImgView::OnClickALS4() { EditLightSource(3, true); }
void Tbx3AImgView::OnClickDSC1() { EditLightSource(0, false); }
void Tbx3AImgView::OnClickDSC2() { EditLightSource(1, false); }
void Tbx3AImgView::OnClickDSC3() { EditLightSource(2, false); }
void Tbx3AImgView::OnClickDSC4() { EditLightSource(3, false); }

void Tbx3AImgView::OnClickApplyToGlobal()
{
    // Success is silent; on failure the manager supplies the message.
    if (!Manager()->ApplyZoneToGlobal())
        TbxMessageBox::Error(QStringLiteral("Error"), Manager()->GetLastError(), QMessageBox::Ok);
}

void Tbx3AImgView::EditLightSource(int index, bool add)
{
    ELSRadiusDlg dialog(nullptr);
    // Leaving the dialog without accepting changes nothing.
    if (!dialog.Run())
        return;
    int row = -1, column = -1;
    // Asks for the AWB selection whatever mode is shown, and only after the dialog has closed.
    // Both directions must be set.
    Manager()->GetZoneSel(BaseParam::TBX_3A_AWB, row, column);
    if (row == -1 || column == -1)
        return;
    Tbx3AStatModel *model = Model();
    model->SetLightSourceFromZone(row, column, index, add, dialog.GetRadius());
    // The model is changed first so that the write carries the new light source. Without a group
    // the write is skipped.
    if (TbxRegGroup *group = model->AwbAttrExGroup())
        group->WriteGroupWhenFree();
}

} // namespace TUNEBENCH
