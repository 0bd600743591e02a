#pragma once

#include "paramviews/TbxSingleCurveView.h"

// The BNR curves: one to five items, each with its own models and title.
class TbxBNRView : public TbxSingleCurveView
{
    Q_OBJECT

public:
    explicit TbxBNRView(QWidget *parent = nullptr);
    ~TbxBNRView() override;
};
