/*
 * Keeps a page list beside the tabs of QTabWidget, with the same index meaning the same page in
 * both. Adding, inserting and removing therefore change both lists together. SwitchTo and the
 * removal of pages go through ShowPage, which leaves one page visible.
 */
#include "widgets/QTableCtrlEx.h"

#include "widgets/QTabCtrlChangeListener.h"

#include <QPoint>
#include <QRect>
#include <QTabBar>

QTableCtrlEx::QTableCtrlEx(QWidget *parent)
    : QTabWidget(parent)
{
}

QTableCtrlEx::~QTableCtrlEx() = default;

void QTableCtrlEx::AddTabPage(QString title, QWidget &page)
{
    insertTab(count(), &page, title);
    m_pages.append(&page);
    page.hide();
    if (title.isEmpty())
        tabBar()->hide();
    AdjustLayout();
}

void QTableCtrlEx::InsertTabPage(int index, QString title, QWidget &page)
{
    // An index equal to count() is refused as well, so a page can be put at the end only with
    // AddTabPage.
    if (index < 0 || index >= count() || index >= m_pages.size())
        return;
    const int current = currentIndex();
    insertTab(index, &page, title);
    m_pages.insert(index, &page);
    AdjustLayout();
    // The page that was current has moved up one place, for example from 2 to 3.
    if (index < current)
        setCurrentIndex(current + 1);
}

void QTableCtrlEx::RemoveTabPage(int index)
{
    if (index < 0 || index >= count() || index >= m_pages.size())
        return;
    const int current = currentIndex();
    removeTab(index);
    QWidget *page = m_pages.takeAt(index);
    page->hide();
    AdjustLayout();
    // With three pages and the last one current, removing any page leaves current at 2 and count()
    // at 2, so the new last page, 1, is shown.
    if (count() == 0)
        setCurrentIndex(-1);
    else if (current >= count())
        ShowPage(m_pages.size() - 1);
}

void QTableCtrlEx::RemoveAllTablePage()
{
    while (count() > 0)
        removeTab(0);
    m_pages.clear();
}

void QTableCtrlEx::SwitchTo(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    ShowPage(index);
}

void QTableCtrlEx::Populate()
{
    if (m_pages.isEmpty())
        return;
    m_pCurrentPage = m_pages.first();
    m_pCurrentPage->show();
}

QWidget *QTableCtrlEx::GetCurrentPage() const
{
    return currentWidget();
}

int QTableCtrlEx::IsVailidPage(QWidget &page) const
{
    return m_pages.indexOf(&page);
}

void QTableCtrlEx::SetPadding(int left, int top, int right, int bottom)
{
    m_nPadLeft = left;
    m_nPadTop = top;
    m_nPadRight = right;
    m_nPadBottom = bottom;
}

void QTableCtrlEx::AdjustLayout()
{
    // By default a 200 by 100 widget gives the corners (4, 24) and (194, 95). The pages are only
    // asked to repaint that area; their geometry stays as it is.
    const QRect area(QPoint(m_nPadLeft, m_nPadTop), QPoint(width() - m_nPadRight, height() - m_nPadBottom));
    for (QWidget *page : qAsConst(m_pages))
        page->update(area);
}

void QTableCtrlEx::AddChangeListener(QTabCtrlChangeListener &listener)
{
    if (!m_listeners.contains(&listener))
        m_listeners.append(&listener);
}

void QTableCtrlEx::RemoveChangeListener(QTabCtrlChangeListener &listener)
{
    m_listeners.removeAll(&listener);
}

void QTableCtrlEx::RemoveAllListeners()
{
    m_listeners.clear();
}

void QTableCtrlEx::ShowPage(int index)
{
    for (QWidget *page : qAsConst(m_pages))
        page->hide();
    setCurrentIndex(index);
    // Needed even when index is already current: setCurrentIndex then changes nothing, and the
    // page would stay hidden by the loop above. The index must be valid, which the callers see to.
    m_pages[index]->show();
    m_pCurrentPage = m_pages[index];
}
