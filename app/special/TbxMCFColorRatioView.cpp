/*
 * Sets up the shared MCF curve view for COLOR_RATIO.
 */
#include "special/TbxMCFColorRatioView.h"

TbxMCFColorRatioView::TbxMCFColorRatioView(QWidget *parent)
    : TbxMCFCurveView(COLOR_RATIO, parent)
{
}

TbxMCFColorRatioView::~TbxMCFColorRatioView() = default;
