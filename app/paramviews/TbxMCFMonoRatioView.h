#pragma once

#include "paramviews/TbxMCFCurveView.h"

// The MCF mono ratio tables.
class TbxMCFMonoRatioView : public TbxMCFCurveView
{
    Q_OBJECT

public:
    explicit TbxMCFMonoRatioView(QWidget *parent = nullptr);
    ~TbxMCFMonoRatioView() override;
};
