#pragma once

#include <QtGlobal>

// Axes of a TbxChart: the value range at the plot's edges and the number of
// scale intervals per axis.
struct ChartParamsS {
    float xMin;
    float xMax;
    float yMin;
    float yMax;
    qint32 xDivs;
    qint32 yDivs;
};
