#pragma once

#include "SynthMath.h"

#include <vector>

namespace synthcap {

// A pixel rectangle, 0-based, both ends included.
struct Rect
{
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool operator==(const Rect &o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// Where the patches of a chart lie in a frame: a grid of cols x rows cells
// inside margins, each patch a centred part of its cell, and the measured
// inner part a centred part of the patch (away from its edges).
struct ChartGeometry
{
    double margin = 0.0625; // fraction of the width (left, right) and of the height (top, bottom)
    double patchFill = 0.8; // patch size / cell size
    double innerFill = 0.6; // inner part size / patch size
    bool operator==(const ChartGeometry &o) const
    {
        return margin == o.margin && patchFill == o.patchFill && innerFill == o.innerFill;
    }
};

struct PatchPlacement
{
    Rect patch; // the whole patch as rendered
    Rect inner; // the part to measure
};

// Patch rectangles in reading order (row by row, left to right).
std::vector<PatchPlacement> PlacePatches(int width, int height, int cols, int rows, const ChartGeometry &geometry);

// A chart patch: colour under the D65 chart white and infrared reflectance.
struct PatchColour
{
    Vec3 xyz{};
    double ir = 0.0;
};

// The 24-patch colour checker (6 x 4; row 4 neutral, white to black) from
// the toolkit's reference Lab table (D65 Lab).
std::vector<PatchColour> ReferenceChart24();
const std::vector<Vec3> &ReferenceLab24();
// The 140-patch chart (14 x 10): chromatic colours spread over the sRGB
// gamut at the chart's colour positions, neutral greys elsewhere.
std::vector<PatchColour> GeneratedChart140();
// Whether patch p of the 140-patch chart is one of its colour positions.
bool IsChromatic140(int patch);
// A 24-step grey chart (6 x 4), reflectance falling in equal steps.
std::vector<PatchColour> GreySteps24();

} // namespace synthcap
