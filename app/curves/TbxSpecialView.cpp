/*
 * Supplies the default binding, which ignores its page pointer, even a null one.
 */
#include "curves/TbxSpecialView.h"

TbxSpecialView::TbxSpecialView(QWidget *parent)
    : QWidget(parent)
{
}

TbxSpecialView::~TbxSpecialView() = default;

bool TbxSpecialView::SetRegPage(TbxRegPage *)
{
    return true;
}
