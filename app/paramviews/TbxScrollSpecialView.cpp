#include "paramviews/TbxScrollSpecialView.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

TbxScrollSpecialView::TbxScrollSpecialView(QWidget *parent)
    : TbxSpecialView(parent)
{
}

TbxScrollSpecialView::~TbxScrollSpecialView() = default;

void TbxScrollSpecialView::ScrollTo(int horizontal, int vertical)
{
    if (!m_form.scrollArea)
        return;
    if (QScrollBar *bar = m_form.scrollArea->verticalScrollBar())
        bar->setValue(vertical - 20);
    if (QScrollBar *bar = m_form.scrollArea->horizontalScrollBar())
        bar->setValue(horizontal);
}

bool TbxScrollSpecialView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_form.scrollArea && event->type() == QEvent::KeyPress && watched == m_form.scrollArea->viewport())
        return true;
    return TbxSpecialView::eventFilter(watched, event);
}
