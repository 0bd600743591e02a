/*
 * Selects the ALPHA key tables; the base class does everything else.
 */
#include "paramviews/TbxMCFView.h"

TbxMCFView::TbxMCFView(QWidget *parent)
    : TbxMCFCurveView(ALPHA, parent)
{
}

TbxMCFView::~TbxMCFView() = default;
