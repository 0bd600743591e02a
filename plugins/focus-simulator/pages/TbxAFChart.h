#pragma once

#include "widgets/TbxChart.h"

// The response chart of a filter page: a TbxChart whose title the page sets.
class TbxAFChart : public TbxChart
{
public:
    using TbxChart::TbxChart;

    void SetTitle(const QString &title) { m_strTitle = title; }
    QString Title() const { return m_strTitle; }
};
