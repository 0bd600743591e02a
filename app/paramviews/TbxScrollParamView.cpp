#include "paramviews/TbxScrollParamView.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

TbxScrollParamView::TbxScrollParamView(QWidget *parent)
    : TbxSpecialView(parent)
{
}

TbxScrollParamView::~TbxScrollParamView() = default;

void TbxScrollParamView::ScrollTo(int horizontal, int vertical)
{
    if (!m_form.scrollArea)
        return;
    if (QScrollBar *bar = m_form.scrollArea->verticalScrollBar())
        bar->setValue(vertical - 20);
    if (QScrollBar *bar = m_form.scrollArea->horizontalScrollBar())
        bar->setValue(horizontal);
}

bool TbxScrollParamView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_form.scrollArea && event->type() == QEvent::KeyPress && watched == m_form.scrollArea->viewport())
        return true;
    return TbxSpecialView::eventFilter(watched, event);
}
