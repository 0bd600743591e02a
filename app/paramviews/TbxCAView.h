#pragma once

#include "paramviews/TbxSingleCurveView.h"

// The CA curves: one or two items on one shared pair of models.
class TbxCAView : public TbxSingleCurveView
{
    Q_OBJECT

public:
    explicit TbxCAView(QWidget *parent = nullptr);
    ~TbxCAView() override;
};
