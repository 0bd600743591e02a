#pragma once

#include "toolkit/ColorBase.h"

#include "EmulatorYuvCapture.h"

#include <QImage>
#include <QRect>

#include <array>
#include <vector>

// Charts rendered with known truth for the colour checker's tests.
namespace chartfixture {

using LabSet = std::array<std::array<float, 3>, ColorBase::CC_PATCH_NUM>;

// A 24-patch chart as an 8-bit sRGB picture, with the truth of its patches.
struct RenderedChart {
    QImage image;                                     // RGB888, grey (128) around the patches
    std::vector<QRect> inner;                         // measured part of each patch, both ends included
    std::array<std::array<int, 3>, ColorBase::CC_PATCH_NUM> rgb{}; // 8-bit colour of each patch
    // CIEDE2000 difference of each rendered colour from the reference, with mean, rms and extremes.
    std::array<double, ColorBase::CC_PATCH_NUM> de00{};
    double mean = 0.0;
    double sigma = 0.0;
    int largest = 0;
    int smallest = 0;
};

// The built-in reference values of the checker (QValueMan without settings).
LabSet ReferenceLab();
// The reference with a fixed, patch-dependent offset of a few units in L*, a* and b*.
LabSet PerturbedLab();
// Renders lab (through calcColorimetry's sRGB) in width x height; the truth is against reference.
// nv12Colours: each patch takes the nearest colour an NV12 frame can carry, so that a board frame
// of the chart shows the same colours as its file.
RenderedChart Render(int width, int height, const LabSet &lab, const LabSet &reference, bool nv12Colours = false);

// The chart's patch rectangles as the checker's patch grid hands them over (right and bottom
// exclusive), a little inside each measured part.
std::array<QRect, ColorBase::CC_PATCH_NUM> GridRects(const RenderedChart &chart);

// The picture as an NV12 frame that the board converter's BT.709 full-range matrix turns back
// into it (chroma bytes V then U, averaged over 2 x 2).
EmulatorYuvFrame Nv12Frame(const QImage &rgb888);

} // namespace chartfixture
