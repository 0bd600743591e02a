/*
 * Lays out the group boxes of a page on a scrollable board. SetRegPage() and CreateGroupViews()
 * come first; placement then happens on each resize event, so boxes created later wait for the
 * next one. Each placement also updates the positions stored in the group and its items, keeping
 * them in board coordinates.
 */
#include "regview/TbxRegPageView.h"

#include "ui_TbxRegPageView.h"

#include "regview/TbxRegGroupView.h"

#include "model/TbxRegGroup.h"
#include "model/TbxRegPage.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kGap = 10;

} // namespace

TbxRegPageView::TbxRegPageView(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_TbxRegPageView)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

TbxRegPageView::~TbxRegPageView()
{
    delete ui;
}

void TbxRegPageView::SetRegPage(TbxRegPage *page)
{
    m_page = page;
}

QWidget *TbxRegPageView::GetBoard() const
{
    return ui->widget;
}

void TbxRegPageView::CreateGroupViews()
{
    if (!m_page)
        return;
    for (TbxRegGroup *group : m_page->GetGroups()) {
        if (!group)
            continue;
        auto *view = new TbxRegGroupView(ui->widget);
        view->SetRegGroup(group);
        view->InitGroupView();
        view->InitGroupHead();
        // The last box created sets the width used for all columns.
        m_columnWidth = view->width();
        view->resize(view->width(), view->maximumHeight());
        m_groupViews.emplace_back(group, view);
    }
}

void TbxRegPageView::ScrollTo(int x, int y)
{
    // The scroll bar clamps to its range, so a y of 10 gives -10 and ends at the top.
    if (QScrollBar *vertical = ui->scrollArea->verticalScrollBar())
        vertical->setValue(y - 20);
    if (QScrollBar *horizontal = ui->scrollArea->horizontalScrollBar())
        horizontal->setValue(x);
    for (const auto &entry : m_groupViews)
        entry.second->UpdateSelection();
}

int TbxRegPageView::PlaceGroupView(TbxRegGroup *group, TbxRegGroupView *view, int x, int y)
{
    const int height = view->height();
    view->setGeometry(x + kGap, y + kGap, m_columnWidth, height);
    group->SetPosition(x + kGap, y + kGap);
    view->SetItemPositions(x + kGap, y + kGap);
    return y + kGap + height;
}

void TbxRegPageView::LayoutGroupViews()
{
    // The gap keeps the divisor above zero even before any box exists. A width of 650 with boxes
    // 300 wide gives 650 / 310 = 2 columns; a view narrower than one box still gets 1.
    const int columns = std::max(1, width() / (m_columnWidth + kGap));
    std::vector<int> lefts;
    std::vector<int> bottoms;
    int x = 0;
    for (size_t i = 0; i < m_groupViews.size(); ++i) {
        TbxRegGroup *group = m_groupViews[i].first;
        TbxRegGroupView *view = m_groupViews[i].second;
        // The first boxes open the columns, so bottoms is full by the time the other branch
        // searches it. With two columns and heights 100, 200 and 50, the bottoms become 110 and
        // 210; the third box goes to the left column at y 120 and ends at 170, leaving a board
        // height of 210.
        if (i < size_t(columns)) {
            lefts.push_back(x);
            bottoms.push_back(PlaceGroupView(group, view, x, 0));
            x += m_columnWidth + kGap;
        } else {
            // The shortest column, the leftmost one on a tie.
            const size_t column = size_t(std::min_element(bottoms.begin(), bottoms.end()) - bottoms.begin());
            bottoms[column] = PlaceGroupView(group, view, lefts[column], bottoms[column]);
        }
    }
    const int height = bottoms.empty() ? 0 : *std::max_element(bottoms.begin(), bottoms.end());
    ui->widget->setMinimumSize(m_columnWidth, height);
}

void TbxRegPageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutGroupViews();
}
