#pragma once

#include "TbxCoreExport.h"
#include "widgets/TbxChartElement.h"

// A marked point in plot units with an optional label below left of it.
class TBXCORE_EXPORT TbxChartPoint : public TbxChartElement
{
public:
    TbxChartPoint(float x, float y);
    ~TbxChartPoint() override;

    int shape = 0; // 0 filled ellipse, 1 upright cross, 2 diagonal cross, other: no mark
    float x;
    float y;
};
