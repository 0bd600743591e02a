#pragma once

#include "paramviews/TbxMCFCurveView.h"

// The MCF mono flat tables.
class TbxMCFMonoFlatView : public TbxMCFCurveView
{
    Q_OBJECT

public:
    explicit TbxMCFMonoFlatView(QWidget *parent = nullptr);
    ~TbxMCFMonoFlatView() override;
};
