#pragma once

#include "paramviews/TbxMCFCurveView.h"

// The MCF colour ratio tables.
class TbxMCFColorRatioView : public TbxMCFCurveView
{
    Q_OBJECT

public:
    explicit TbxMCFColorRatioView(QWidget *parent = nullptr);
    ~TbxMCFColorRatioView() override;
};
