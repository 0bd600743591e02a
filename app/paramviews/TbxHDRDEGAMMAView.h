/*
 * Declares a TbxHDRLutView that takes just a parent, its kind being fixed.
 */
#pragma once

#include "paramviews/TbxHDRLutView.h"

// The HDR de-gamma table.
class TbxHDRDEGAMMAView : public TbxHDRLutView
{
    Q_OBJECT

public:
    explicit TbxHDRDEGAMMAView(QWidget *parent = nullptr);
    ~TbxHDRDEGAMMAView() override;
};
