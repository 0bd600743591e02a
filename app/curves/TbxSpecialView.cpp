#include "curves/TbxSpecialView.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

TbxSpecialView::TbxSpecialView(QWidget *parent)
    : QWidget(parent)
{
}

TbxSpecialView::~TbxSpecialView() = default;

bool TbxSpecialView::SetRegPage(TbxRegPage *)
{
    return true;
}

void TbxSpecialView::ScrollAreaTo(QScrollArea *area, int horizontal, int vertical)
{
    if (!area)
        return;
    if (QScrollBar *bar = area->verticalScrollBar())
        bar->setValue(vertical - 20);
    if (QScrollBar *bar = area->horizontalScrollBar())
        bar->setValue(horizontal);
}

bool TbxSpecialView::IsViewportKeyPress(const QScrollArea *area, const QObject *watched, const QEvent *event)
{
    return area && event && event->type() == QEvent::KeyPress && watched == area->viewport();
}
