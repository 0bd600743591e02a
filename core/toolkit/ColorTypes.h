#pragma once

#include <QtGlobal>

// Plain colour records of the toolkit's free functions.
namespace TUNEBENCH {

// Red, green, blue; 0..1 unless a function says otherwise.
struct rgb {
    double r;
    double g;
    double b;
};

// Hue in degrees, saturation 0..1 and a third component whose meaning depends on the function.
struct hsv {
    double h;
    double s;
    double v;
};

// Node of the colour LUT tables: hue, saturation and a third component.
using zxHSV_COORDINATE = hsv;

// A point on the hue-saturation disc: horizontal, then vertical picture coordinate.
struct zxBMP_COORDINATE {
    double x;
    double y;
};

constexpr int HSV_GRID_MAX_HUE_NODES = 25;
constexpr int HSV_GRID_MAX_SAT_NODES = 12;
constexpr int HSV_GRID_MAX_BRI_NODES = 9;
constexpr int HSV_GRID_REGION_NUM = 8;

struct HSVCalibRegion {
    qint32 reserved;
    quint16 index;
    double hueOffset[HSV_GRID_MAX_SAT_NODES];
    double satOffset[HSV_GRID_MAX_SAT_NODES];
    double extra[HSV_GRID_MAX_SAT_NODES];
};

// Hue, saturation and brightness nodes of the hue-saturation disc.
struct HSVCalibGrid {
    double hueStep;
    double satStep;
    double briStep;
    quint16 hueCount;
    quint16 satCount;
    quint16 briCount;
    double hueNodes[HSV_GRID_MAX_HUE_NODES];
    double satNodes[HSV_GRID_MAX_SAT_NODES];
    double briNodes[HSV_GRID_MAX_BRI_NODES];
    HSVCalibRegion regions[HSV_GRID_REGION_NUM];
};

} // namespace TUNEBENCH
