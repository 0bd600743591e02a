#pragma once

#include <QtGlobal>

// Records exchanged with the colour-checker chart viewer. Arrays always hold
// XRITE_PATCH_MAX entries whatever the chart; patches are numbered row by row.
namespace XRITE {

const int XRITE_PATCH_MAX = 140;

enum XriteModeE : qint32 {
    XRITE_MODE_24 = 0,    // 6 x 4 patches
    XRITE_MODE_140 = 1,   // 14 x 10 patches
    XRITE_MODE_BLACK = 2, // laid out as the 24-patch chart, nothing drawn
    XRITE_MODE_FLAT = 3,  // laid out as the 24-patch chart, nothing drawn
};

enum RoiAdjustMode : qint32 {
    ROI_ADJUST_COARSE = 0, // centres from the four corner marks, one common size
    ROI_ADJUST_PATCH = 1,  // own centre and size per patch, click selection
};

// Patch rectangles in image pixels: left, top, right, bottom.
struct XRITE_RESULT_S {
    XriteModeE mode;
    RoiAdjustMode adjustMode;
    qint32 rect[XRITE_PATCH_MAX][4];
    bool enabled[XRITE_PATCH_MAX];
};

struct XritePointF {
    float x;
    float y;
};

// Patch geometry as fractions of the image width and height.
struct XriteRoiS {
    XritePointF centre[XRITE_PATCH_MAX];
    float width;  // common size, coarse mode
    float height;
    float widths[XRITE_PATCH_MAX];
    float heights[XRITE_PATCH_MAX];
};

} // namespace XRITE
