/*
 * Selects the COLOR_RATIO key tables; the base class does everything else.
 */
#include "paramviews/TbxMCFColorRatioView.h"

TbxMCFColorRatioView::TbxMCFColorRatioView(QWidget *parent)
    : TbxMCFCurveView(COLOR_RATIO, parent)
{
}

TbxMCFColorRatioView::~TbxMCFColorRatioView() = default;
