/*
 * Starts every bar with start, end and value at 0.
 */
#include "widgets/TbxChartRect.h"

TbxChartRect::TbxChartRect() = default;

TbxChartRect::~TbxChartRect() = default;
