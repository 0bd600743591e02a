/*
 * Stores the two coordinates exactly as given, with no check or conversion.
 */
#include "widgets/TbxChartPoint.h"

TbxChartPoint::TbxChartPoint(float x, float y)
    : x(x)
    , y(y)
{
}

TbxChartPoint::~TbxChartPoint() = default;
