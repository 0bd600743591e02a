#pragma once

#include "widgets/TbxChart.h"

// The noise page's K-curve chart: a chart whose title and axis maxima the page sets.
class NRCalibChart : public TbxChart
{
public:
    explicit NRCalibChart(QWidget *parent = nullptr)
        : TbxChart(parent)
    {
    }

    void SetTitle(const QString &title)
    {
        m_strTitle = title;
        updateGeometry();
    }
    const QString &GetTitle() const { return m_strTitle; }
    void SetMaxima(float xMax, float yMax)
    {
        m_params.xMax = xMax;
        m_params.yMax = yMax;
        updateGeometry();
    }
    const ChartParamsS &GetParams() const { return m_params; }
};
