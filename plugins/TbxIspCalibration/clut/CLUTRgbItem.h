#pragma once

#include <QColor>

// One row of the colour LUT manager's RGB table: a source colour and the colour the LUT is
// to map it to (channels nominally 0..1), the swatches shown for both, whether the row takes
// part in the LUT fit, and its residual after the last fit.
struct CLUTRgbItem
{
    bool selected = true;
    QColor sourceColor;
    QColor targetColor;
    float sourceR = 0.0f;
    float sourceG = 0.0f;
    float sourceB = 0.0f;
    float targetR = 0.0f;
    float targetG = 0.0f;
    float targetB = 0.0f;
    float error = 0.0f;
};
