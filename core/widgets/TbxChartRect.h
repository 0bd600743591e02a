#pragma once

#include "TbxCoreExport.h"
#include "widgets/TbxChartElement.h"

// A bar from start to end in X units, standing on the value 0.
class TBXCORE_EXPORT TbxChartRect : public TbxChartElement
{
public:
    TbxChartRect();
    ~TbxChartRect() override;

    float start = 0.0f;
    float end = 0.0f;
    float value = 0.0f;
};
