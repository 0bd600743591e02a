/*
 * Constructs the view as the DEGAMMA kind of TbxHDRLutView, which supplies its behaviour.
 */
#include "paramviews/TbxHDRDEGAMMAView.h"

TbxHDRDEGAMMAView::TbxHDRDEGAMMAView(QWidget *parent)
    : TbxHDRLutView(DEGAMMA, parent)
{
}

TbxHDRDEGAMMAView::~TbxHDRDEGAMMAView() = default;
