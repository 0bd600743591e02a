/*
 * Sets up the shared HDR LUT view for DEGAMMA.
 */
#include "special/TbxHDRDEGAMMAView.h"

TbxHDRDEGAMMAView::TbxHDRDEGAMMAView(QWidget *parent)
    : TbxHDRLutView(DEGAMMA, parent)
{
}

TbxHDRDEGAMMAView::~TbxHDRDEGAMMAView() = default;
