/*
 * Selects the MONO_FLAT key tables; the base class does everything else.
 */
#include "paramviews/TbxMCFMonoFlatView.h"

TbxMCFMonoFlatView::TbxMCFMonoFlatView(QWidget *parent)
    : TbxMCFCurveView(MONO_FLAT, parent)
{
}

TbxMCFMonoFlatView::~TbxMCFMonoFlatView() = default;
