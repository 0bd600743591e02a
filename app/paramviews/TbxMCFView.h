#pragma once

#include "paramviews/TbxMCFCurveView.h"

// The MCF alpha tables (the "Alpha" tab).
class TbxMCFView : public TbxMCFCurveView
{
    Q_OBJECT

public:
    explicit TbxMCFView(QWidget *parent = nullptr);
    ~TbxMCFView() override;
};
