#pragma once

#include "paramviews/TbxSingleCurveView.h"

// The DRC correction LUT: one curve.
class TbxDRCLUT : public TbxSingleCurveView
{
    Q_OBJECT

public:
    explicit TbxDRCLUT(QWidget *parent = nullptr);
    ~TbxDRCLUT() override;
};
