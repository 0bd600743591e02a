#pragma once

#include "widgets/TbxChart.h"

// A chart of the white balance page with its title.
class AWBCalibChart : public TbxChart
{
public:
    explicit AWBCalibChart(QWidget *parent = nullptr)
        : TbxChart(parent)
    {
    }

    void SetTitle(const QString &title) { m_strTitle = title; }
};
