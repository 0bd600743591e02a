#pragma once

#include "paramviews/TbxSingleCurveView.h"

// The DRC local mixing curves: four items, bound to the view, with linear following.
class TbxDRCLocalMixingView : public TbxSingleCurveView
{
    Q_OBJECT

public:
    explicit TbxDRCLocalMixingView(QWidget *parent = nullptr);
    ~TbxDRCLocalMixingView() override;
};
