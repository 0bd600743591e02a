/*
 * Declares a TbxHDRLutView that takes just a parent, its kind being fixed.
 */
#pragma once

#include "paramviews/TbxHDRLutView.h"

// The HDR OETF table.
class TbxHDROETFView : public TbxHDRLutView
{
    Q_OBJECT

public:
    explicit TbxHDROETFView(QWidget *parent = nullptr);
    ~TbxHDROETFView() override;
};
