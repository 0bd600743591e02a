/*
 * Builds the grid in two steps: AddItem creates cells and indexes them by their requests, then
 * UpdateLayout places them all and shows them. m_items and m_byRequest hold the same cells and are
 * emptied together. Cells leave either deleted, through Clear, or detached and alive, through
 * Abandon.
 */
#include "grid/TbxI2cEditorItemView.h"

#include "grid/TbxI2cEditorItem.h"

#include "comm/CommRequest.h"

#include <QGridLayout>
#include <QScrollArea>

#include <algorithm>

namespace TbxI2c {

namespace {

constexpr int COLUMNS = 8;
constexpr int CONTENT_ROWS = 129;

} // namespace

TbxI2cEditorItemView::TbxI2cEditorItemView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TbxI2cEditorItemView"));
    setWindowTitle(QStringLiteral("Form"));
    resize(605, 425);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_contents = new QWidget();
    m_contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_contents->setGeometry(0, 0, 585, 405);
    m_scrollArea->setWidget(m_contents);
    m_scrollArea->setWidgetResizable(true);
    grid->addWidget(m_scrollArea, 0, 0);
}

TbxI2cEditorItemView::~TbxI2cEditorItemView()
{
    if (m_layout)
        DeleteItems();
}

void TbxI2cEditorItemView::AddItem(quint32 address)
{
    // Built without a parent and adopted afterwards, so the owner that the cell keeps from its
    // constructor stays null. The widths go in first because SetAddress formats the label with
    // them.
    auto *cell = new TbxI2cEditorItem(nullptr);
    cell->SetDataBytes(m_dataBytes);
    cell->SetAddress(m_addressBytes, address);
    cell->setParent(m_contents);
    m_items.push_back(cell);
    m_byRequest.insert(cell->GetReadRequest(), cell);
    m_byRequest.insert(cell->GetWriteRequest(), cell);
}

void TbxI2cEditorItemView::UpdateLayout()
{
    if (m_items.empty())
        return;
    // A widget takes no second layout while it has one, so an earlier grid must be cleared before
    // this runs.
    m_layout = new QGridLayout();
    m_layout->setSpacing(0);
    const QSize cellSize = m_items.front()->size();
    m_contents->resize(COLUMNS * cellSize.width(), CONTENT_ROWS * cellSize.height());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // Cell 16 lands in row 2, column 0, and cell 15 in row 1, column 7.
        const int row = int(i / COLUMNS);
        const int column = int(i % COLUMNS);
        m_layout->setRowStretch(row, 1);
        m_layout->setColumnStretch(column, 1);
        m_layout->addWidget(m_items[i], row, column, Qt::AlignLeft | Qt::AlignTop);
    }
    m_contents->setLayout(m_layout);
    for (TbxI2cEditorItem *cell : m_items)
        cell->show();
    update();
}

bool TbxI2cEditorItemView::IsBusy() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const TbxI2cEditorItem *cell) { return cell->IsBusy(); });
}

void TbxI2cEditorItemView::Clear()
{
    if (m_layout)
        DeleteItems();
    ForgetCells();
}

void TbxI2cEditorItemView::DeleteItems()
{
    // takeAt hands over the layout entry, and deleting that entry leaves its widget alive; the
    // cells are therefore deleted separately below.
    while (QLayoutItem *entry = m_layout->takeAt(0))
        delete entry;
    delete m_layout;
    m_layout = nullptr;
    for (TbxI2cEditorItem *cell : m_items)
        delete cell;
    ForgetCells();
}

void TbxI2cEditorItemView::Abandon()
{
    if (m_layout) {
        while (QLayoutItem *entry = m_layout->takeAt(0))
            delete entry;
        delete m_layout;
        m_layout = nullptr;
    }
    for (TbxI2cEditorItem *cell : m_items) {
        // Without a parent the cells outlive m_contents, which would otherwise delete them as its
        // children.
        cell->hide();
        cell->setParent(nullptr);
    }
    ForgetCells();
}

void TbxI2cEditorItemView::ForgetCells()
{
    m_items.clear();
    m_byRequest.clear();
}

TbxI2cEditorItem *TbxI2cEditorItemView::ItemByRequest(const QObject *request) const
{
    return m_byRequest.value(request);
}

} // namespace TbxI2c
