#pragma once

#include "TbxCoreExport.h"

#include <QColor>
#include <QString>

// Base of the elements a TbxChart draws; the caller sets the members directly.
class TBXCORE_EXPORT TbxChartElement
{
public:
    TbxChartElement();
    virtual ~TbxChartElement();

    int width = 1; // pen width, also the size of point marks
    QColor color = QColor(0, 0, 0);
    QColor textColor = QColor(0, 0, 0);
    QString text;
};
