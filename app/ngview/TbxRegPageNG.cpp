/*
 * Builds the widget grid of a layout-driven page and keeps it bound to one data set of a model.
 * The model has to be set with SetModelOnly before CreatePage, which first turns the layout's row
 * and column definitions into grid stretches and then reads those stretches back as cell sizes.
 * The created widgets go into one list in the order of the layout's cells, and rebinding, value
 * refresh, label search and tab order all work on that list. SetModel later points the same
 * widgets at another model or data set without building them again.
 */
#include "ngview/TbxRegPageNG.h"

#include "ngview/TbxRegCheckNG.h"
#include "ngview/TbxRegControlNG.h"
#include "ngview/TbxRegEditNG.h"
#include "ngview/TbxRegPageLayoutNG.h"
#include "ngview/TbxRegUIModelPageNG.h"
#include "shared/TbxLayoutVocabulary.h"

#include "util/TbxFiniteNumber.h"
#include "util/TbxMessageBox.h"

#include "ui_TbxRegPageNG.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <limits>

namespace {

constexpr int kGridSpacing = 8;
constexpr int kWidthMargin = 24;
const QString kAuto = QStringLiteral("AUTO");

bool ReadStretch(const QString &text, int &value)
{
    return TbxFiniteNumber::ReadInt(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
}

// Applies one ROWDEF or COLDEF part to line i; returns what the part adds to the total.
int ApplyDefinition(QGridLayout &grid, bool rows, int i, const QString &part)
{
    if (part == kAuto) {
        if (rows)
            grid.setRowMinimumHeight(i, 0);
        else
            grid.setColumnMinimumWidth(i, 0);
        return 0;
    }
    // A percent sign counts only as the last character, so "25%" gives stretch 25. Percent parts
    // return 0 and so do not widen the page's minimum width.
    const int percent = part.indexOf(QLatin1Char('%'));
    if (percent >= 0 && percent == part.size() - 1) {
        int n = 0;
        if (ReadStretch(part.left(percent), n) && n >= 1 && n <= 100) {
            if (rows)
                grid.setRowStretch(i, n);
            else
                grid.setColumnStretch(i, n);
        }
        return 0;
    }
    // A plain number becomes the stretch and, through CreateControls, also the cell size in
    // pixels. Text that is no number, or a number below 1, leaves the line's stretch alone and
    // adds nothing.
    int n = 0;
    if (!ReadStretch(part, n) || n < 1)
        return 0;
    if (rows)
        grid.setRowStretch(i, n);
    else
        grid.setColumnStretch(i, n);
    return n + kGridSpacing;
}

} // namespace

TbxRegPageNG::TbxRegPageNG(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_TbxRegPageNG)
{
    ui->setupUi(this);
    setParent(parent);
    setFocusPolicy(Qt::StrongFocus);
    m_grid = ui->gridLayout;
}

TbxRegPageNG::~TbxRegPageNG()
{
    // The cell widgets are deleted here, which also takes them off the child list, so QWidget does
    // not delete them again. Placeholders that no cell replaced are still children and go with the
    // base class.
    for (QWidget *widget : m_widgets)
        delete widget;
    m_widgets.clear();
    delete ui;
}

bool TbxRegPageNG::CreatePage()
{
    // The order matters: CreateControls takes each cell's size from the stretches that InitLayout
    // sets.
    InitLayout();
    return CreateControls();
}

void TbxRegPageNG::InitLayout()
{
    m_grid->setSpacing(kGridSpacing);
    const TbxRegPageLayoutNG *layout = m_model ? m_model->layout : nullptr;
    if (!layout)
        return;
    const QStringList rows = layout->rowDef.split(QLatin1Char(','));
    for (int i = 0; i < rows.size(); ++i) {
        // An empty widget holds column 0 of each row; CreateControls swaps it out when a cell
        // lands on that position.
        m_grid->addWidget(new QWidget(this), i, 0);
        ApplyDefinition(*m_grid, true, i, rows[i]);
    }
    int columnTotal = 0;
    const QStringList columns = layout->colDef.split(QLatin1Char(','));
    for (int i = 0; i < columns.size(); ++i) {
        // Position (0, 0) already has its placeholder from the row loop.
        if (i >= 1)
            m_grid->addWidget(new QWidget(this), 0, i);
        columnTotal += ApplyDefinition(*m_grid, false, i, columns[i]);
    }
    // With the columns "120,25%,AUTO" the total is 120 + 8, so the minimum width is 128 + 24 =
    // 152.
    setMinimumWidth(columnTotal + kWidthMargin);
}

bool TbxRegPageNG::CreateControls()
{
    const TbxRegPageLayoutNG *layout = m_model ? m_model->layout : nullptr;
    if (!layout)
        return false;
    for (int i = 0; i < layout->GetControlCount(); ++i) {
        const TbxRegControlNG *cell = layout->GetControl(i);
        if (!cell)
            continue;
        QWidget *widget = nullptr;
        switch (cell->type) {
        case TBX_NG_CONTROL_LABEL:
            widget = CreateLabel(*cell);
            break;
        case TBX_NG_CONTROL_EDIT:
            widget = CreateEdit(*cell);
            break;
        case TBX_NG_CONTROL_CHECK:
            widget = CreateCheck(*cell);
            break;
        default:
            break;
        }
        // The first cell that cannot be built ends the page. Widgets made before it stay in
        // m_widgets, so that list can be shorter than the layout's.
        if (!widget)
            return false;
        widget->setFont(font());
        const int row = std::max(cell->row, 0);
        const int column = std::max(cell->column, 0);
        // The stretches serve as pixels here: a column "120" and a row "24" give a cell fixed at
        // 120 x 24.
        const QSize size(m_grid->columnStretch(column), m_grid->rowStretch(row));
        widget->setMinimumSize(size);
        widget->setMaximumSize(size);
        QLayoutItem *present = m_grid->itemAtPosition(row, column);
        QWidget *placeholder = present ? present->widget() : nullptr;
        if (placeholder) {
            // replaceWidget hands back the old layout item, which the caller must delete; that
            // does not delete the placeholder widget, hence the second delete.
            delete m_grid->replaceWidget(placeholder, widget, Qt::FindChildrenRecursively);
            delete placeholder;
        } else {
            m_grid->addWidget(widget, row, column);
        }
        m_widgets.push_back(widget);
    }
    return true;
}

QWidget *TbxRegPageNG::CreateLabel(const TbxRegControlNG &cell)
{
    auto *label = new QLabel(cell.text, this);
    label->setAlignment(Qt::AlignRight);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A hidden label still takes its place in m_widgets, which keeps the later widgets in step
    // with their cells.
    if (cell.hidden)
        label->hide();
    return label;
}

QWidget *TbxRegPageNG::CreateEdit(const TbxRegControlNG &cell)
{
    // Creation binds data set 0; SetModel moves the binding to the model's current data set.
    TbxRegItem *item = m_model->QueryItem(cell.group, cell.bind, 0);
    if (!item) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("cannot find %1").arg(cell.bind));
        return nullptr;
    }
    auto *edit = new TbxRegEditNG;
    edit->setParent(this);
    edit->SetIndex(int(cell.index));
    edit->BindItem(item);
    edit->SetMin(cell.minText);
    edit->SetMax(cell.maxText);
    edit->setEnabled(cell.allowEdit != TBX_LAYOUT_EDIT_DENIED);
    QColor color(255, 255, 255, 255);
    if (!cell.bgColor.isEmpty()) {
        // Black for a colour that is no hexadecimal word, as the layout files expect ("zz" paints black).
        quint32 rgb = 0;
        TbxFiniteNumber::ReadUInt(cell.bgColor, 0, std::numeric_limits<quint32>::max(), rgb, TbxFiniteNumber::HEXADECIMAL);
        color = QColor(QRgb(rgb));
    }
    edit->SetBackgroundColor(color);
    // The string form of connect is matched at run time, so a changed signature of the signal or
    // slot still compiles but no longer connects.
    connect(edit, SIGNAL(PressTabKey(QWidget &)), this, SLOT(GetNextDlgTab(QWidget &)));
    return edit;
}

QWidget *TbxRegPageNG::CreateCheck(const TbxRegControlNG &cell)
{
    TbxRegItem *item = m_model->QueryItem(cell.group, cell.bind, 0);
    if (!item) {
        TbxMessageBox::Error(QStringLiteral("Error"), QStringLiteral("cannot find %1").arg(cell.bind));
        return nullptr;
    }
    auto *check = new TbxRegCheckNG;
    check->setParent(this);
    check->SetIndex(int(cell.index));
    check->BindItem(item);
    return check;
}

void TbxRegPageNG::SetModel(TbxRegUIModelPageNG *model)
{
    BindDataSet(model);
    UpdateValues();
}

void TbxRegPageNG::BindDataSet(TbxRegUIModelPageNG *model)
{
    m_model = model;
    if (!model || !model->layout)
        return;
    const TbxRegPageLayoutNG *layout = model->layout;
    // Widget i belongs to layout cell i. The smaller count covers a page whose creation stopped
    // early.
    const size_t count = std::min(m_widgets.size(), size_t(layout->GetControlCount()));
    for (size_t i = 0; i < count; ++i) {
        const TbxRegControlNG *cell = layout->GetControl(int(i));
        TbxRegItem *item = model->QueryItem(cell->group, cell->bind, model->curDataSet);
        // Without an item in this data set the widget keeps its former binding.
        if (!item)
            continue;
        if (auto *edit = qobject_cast<TbxRegEditNG *>(m_widgets[i])) {
            if (cell->type == TBX_NG_CONTROL_EDIT)
                edit->BindItem(item);
        } else if (auto *check = qobject_cast<TbxRegCheckNG *>(m_widgets[i])) {
            if (cell->type == TBX_NG_CONTROL_CHECK)
                check->BindItem(item);
        }
    }
}

void TbxRegPageNG::UpdateValues()
{
    for (QWidget *widget : m_widgets) {
        if (auto *edit = qobject_cast<TbxRegEditNG *>(widget))
            edit->UpdateValue();
        else if (auto *check = qobject_cast<TbxRegCheckNG *>(widget))
            check->UpdateValue();
    }
}

void TbxRegPageNG::ClearHighlight()
{
    // Switching off the background fill is enough to hide the colour, although the label's palette
    // keeps it.
    if (m_current >= 0 && size_t(m_current) < m_matches.size())
        m_matches[size_t(m_current)]->setAutoFillBackground(false);
}

void TbxRegPageNG::Search(const QString &text)
{
    const QString warning = QStringLiteral("No matched items are found.");
    // This must come before FindMatches, which empties the list that tells which label is
    // highlighted.
    ClearHighlight();
    // New text starts again at the first match, while the same text steps on and wraps: three
    // matches are shown as 0, 1, 2, 0. This comparison is case-sensitive, although the matching is
    // not.
    if (text != m_lastSearch) {
        m_lastSearch = text;
        FindMatches(text);
        if (m_matches.empty()) {
            TbxMessageBox::Warning(QStringLiteral("WARNING"), warning);
            return;
        }
        m_current = 0;
    } else {
        if (m_matches.empty()) {
            TbxMessageBox::Warning(QStringLiteral("WARNING"), warning);
            return;
        }
        m_current = (m_current + 1) % int(m_matches.size());
    }
    ShowMatch();
}

void TbxRegPageNG::FindMatches(const QString &text)
{
    m_matches.clear();
    m_current = 0;
    const QString wanted = text.toLower();
    for (QWidget *widget : m_widgets) {
        auto *label = qobject_cast<QLabel *>(widget);
        if (label && label->text().toLower().contains(wanted))
            m_matches.push_back(label);
    }
}

void TbxRegPageNG::ShowMatch()
{
    if (m_current < 0 || size_t(m_current) >= m_matches.size())
        return;
    QLabel *label = m_matches[size_t(m_current)];
    QPalette palette = label->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(255, 128, 64), Qt::SolidPattern));
    label->setPalette(palette);
    // A label paints its Window brush only with this flag on.
    label->setAutoFillBackground(true);
    emit RegNGRefreshScroll(label->y() - y(), label->x() - x());
}

TbxRegEditNG *TbxRegPageNG::GetNextDlgTab(QWidget &ctrl)
{
    const auto found = std::find(m_widgets.begin(), m_widgets.end(), &ctrl);
    if (found == m_widgets.end())
        return nullptr;
    const size_t start = size_t(found - m_widgets.begin());
    // The search runs in layout order, wraps at the end and passes over labels and checks. The
    // last step comes back to ctrl itself, so a lone edit cell gets the focus again. With label,
    // edit, check, edit, the step from index 3 goes past 0 to the edit at 1.
    for (size_t step = 1; step <= m_widgets.size(); ++step) {
        auto *edit = qobject_cast<TbxRegEditNG *>(m_widgets[(start + step) % m_widgets.size()]);
        if (edit) {
            edit->setFocus(Qt::OtherFocusReason);
            return edit;
        }
    }
    return nullptr;
}
