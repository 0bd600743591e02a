#pragma once

#include "paramviews/TbxCubicToneView.h"

// The DRC cubic tone curve of the chips with a cubic tone-mapping stage.
class TbxDRCCubicView : public TbxCubicToneView
{
    Q_OBJECT

public:
    explicit TbxDRCCubicView(QWidget *parent = nullptr);
    ~TbxDRCCubicView() override;
};
