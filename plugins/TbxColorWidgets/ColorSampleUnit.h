#pragma once

#include "toolkit/ColorBase.h"

#include <QtGlobal>

// Byte order of the three colour bytes of a pixel in memory.
enum class ColorPixelOrder {
    Bgr, // blue, green, red: 32-bit RGB images (QImage::Format_RGB32 on little-endian machines)
    Rgb, // red, green, blue: 24-bit RGB images
};

// One colour-chart sampling: the caller fills the frame and the 24 patch rectangles, the
// sampling fills the patch records of `inst` (means, HSL, HSV) and `snr`. The image is
// borrowed. Rectangles are left, top, right, bottom in pixels, right and bottom exclusive;
// parts outside width x height are not read.
struct COLOR_SAMPLE_UNIT_S {
    quint8 *data;
    qint32 width;
    qint32 height;
    qint32 bytesPerLine;
    qint32 bitsPerPixel; // 24 or 32: the pixel step is bitsPerPixel / 8 bytes
    qint32 rects[ColorBase::CC_PATCH_NUM][4];
    ColorBase::CcInstS inst;
    ColorBase::CcSnrS snr;
};
