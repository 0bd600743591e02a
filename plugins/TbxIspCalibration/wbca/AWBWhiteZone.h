#pragma once

#include <QtGlobal>

// One white zone of a white balance unit: a rectangle of its RAW in image pixels (right
// and bottom exclusive) and the mean R/G and B/G measured in it. A zone without a place
// (from a data file, or read from the project without coordinates) has left = top = 0 and
// right = bottom = -1.
struct AWBWhiteZone
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = -1;
    qint32 bottom = -1;
    float rg = 0.0f;
    float bg = 0.0f;
};
