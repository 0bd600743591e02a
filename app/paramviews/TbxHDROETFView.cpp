/*
 * Constructs the view as the OETF kind of TbxHDRLutView, which supplies its behaviour.
 */
#include "paramviews/TbxHDROETFView.h"

TbxHDROETFView::TbxHDROETFView(QWidget *parent)
    : TbxHDRLutView(OETF, parent)
{
}

TbxHDROETFView::~TbxHDROETFView() = default;
