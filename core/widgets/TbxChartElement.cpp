/*
 * The virtual destructor lets a chart delete derived elements through this base.
 */
#include "widgets/TbxChartElement.h"

TbxChartElement::TbxChartElement() = default;

TbxChartElement::~TbxChartElement() = default;
