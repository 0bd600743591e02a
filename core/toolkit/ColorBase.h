#pragma once

#include <QtGlobal>

// Value records of colour-chart measurements (24 patches, 4 rows of 6, reading order).
namespace ColorBase {

// Colour mode: 3 and 4 select BT.2020 primaries and transfer curve, every other value sRGB.
// Both use the D65 white point.
enum CcModeE : qint32 {
    CC_MODE_SRGB = 0,
    CC_MODE_BT2020 = 3,
    CC_MODE_BT2020_ALT = 4,
};

constexpr int CC_PATCH_NUM = 24;

// Display-encoded red, green, blue, nominally 0..1.
struct CcRgbS {
    float r;
    float g;
    float b;
};

struct CcLabS {
    float L;
    float a;
    float b;
};

// One error series over the 24 patches.
struct CcCieS {
    float value[CC_PATCH_NUM];
    qint32 maxIndex;
    qint32 minIndex;
    float mean;
    float sigma; // root mean square about 0
};

struct CcPatchS {
    float r;
    float g;
    float b;
    float hslH;
    float hslS;
    float hslL;
    float hsvH;
    float hsvS;
    float hsvV;
};

// One chart measurement.
struct CcInstS {
    CcPatchS patch[CC_PATCH_NUM];
    float measuredLab[CC_PATCH_NUM][3];
    float referenceLab[CC_PATCH_NUM][3];
    CcCieS cie1976;      // chroma difference
    CcCieS cie1976Corr;  // chroma difference corrected for saturation
    CcCieS cie1976Full;  // with lightness
    CcCieS cie2000;      // without lightness
    CcCieS cie2000Corr;  // without lightness, corrected for saturation
    CcCieS cie2000Full;  // with lightness
    float satRatio;
};

// White-balance signal-to-noise record; channels red, green, blue, luma.
struct CcSnrS {
    qint32 level[4];      // mean levels of the bright patch, 0..255
    qint32 black[4];      // mean levels of the dark patch
    qint32 noiseLevel[4]; // mean levels of the noise patch
    float sigma[4];       // noise of that patch
    float snr[4];         // decibels
};

} // namespace ColorBase
