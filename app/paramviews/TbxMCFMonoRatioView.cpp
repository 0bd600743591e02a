/*
 * Selects the MONO_RATIO key tables; the base class does everything else.
 */
#include "paramviews/TbxMCFMonoRatioView.h"

TbxMCFMonoRatioView::TbxMCFMonoRatioView(QWidget *parent)
    : TbxMCFCurveView(MONO_RATIO, parent)
{
}

TbxMCFMonoRatioView::~TbxMCFMonoRatioView() = default;
