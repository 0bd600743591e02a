#pragma once

#include "paramviews/TbxCubicToneView.h"

// The HDR tone-mapping curve of five control points.
class TbxHDRTMView : public TbxCubicToneView
{
    Q_OBJECT

public:
    explicit TbxHDRTMView(QWidget *parent = nullptr);
    ~TbxHDRTMView() override;
};
