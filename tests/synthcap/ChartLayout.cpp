/*
 * Computes where chart patches fall in a frame and which colours they carry, both in reading
 * order. PlacePatches returns rectangles row by row and the colour builders return flat lists, so
 * entry i of one pairs with entry i of the other when the grid has as many cells as the chart has
 * patches. Colours are XYZ relative to kWhiteD65, either converted from Lab or scaled from the
 * white itself, each with an infrared reflectance. The results are deterministic, with no random
 * source involved.
 */
#include "ChartLayout.h"

#include "Colorimetry.h"

#include <cmath>

namespace synthcap {

namespace {

// Centred part of [start, start + size) covering fill of it, as an inclusive range.
void CentredSpan(double start, double size, double fill, int &first, int &last)
{
    // The 1e-9 absorbs rounding: a bound that should be whole cannot slip up to the next pixel in
    // ceil, and floor leaves out the pixel that begins at the exclusive end. Start 0, size 10,
    // fill 0.8 gives a margin of 1 and the range 1..8.
    const double margin = size * (1.0 - fill) * 0.5;
    first = static_cast<int>(std::ceil(start + margin - 1e-9));
    last = static_cast<int>(std::floor(start + size - margin - 1e-9));
    // A part thinner than a pixel may contain no whole one; keep one so that the range is not
    // empty.
    if (last < first)
        last = first;
}

// Scaling the white keeps its chromaticity, and as its Y is 1 the resulting Y equals the
// reflectance.
Vec3 NeutralXyz(double reflectance)
{
    return {kWhiteD65[0] * reflectance, kWhiteD65[1] * reflectance, kWhiteD65[2] * reflectance};
}

// The chart's colour positions, as inclusive ranges of patch numbers.
const int kChromatic140[][2] = {{15, 26}, {29, 40}, {43, 54}, {57, 59},   {66, 68},   {71, 73},
                                {81, 82}, {85, 93}, {95, 96}, {99, 107}, {109, 110}, {113, 124}};

} // namespace

std::vector<PatchPlacement> PlacePatches(int width, int height, int cols, int rows, const ChartGeometry &geometry)
{
    const double left = std::round(width * geometry.margin);
    const double top = std::round(height * geometry.margin);
    const double pitchX = (width - 2.0 * left) / cols;
    const double pitchY = (height - 2.0 * top) / rows;
    std::vector<PatchPlacement> patches;
    patches.reserve(static_cast<size_t>(cols) * rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            PatchPlacement p;
            CentredSpan(left + c * pitchX, pitchX, geometry.patchFill, p.patch.left, p.patch.right);
            CentredSpan(top + r * pitchY, pitchY, geometry.patchFill, p.patch.top, p.patch.bottom);
            // The inner part is taken from the rounded patch, not from the cell, so for fills up
            // to 1 it stays inside the rendered pixels. With width 640, 6 columns and the default
            // geometry, the first cell starts at 40 and is 93.33 wide, its patch spans 50..123 and
            // its inner part 65..109.
            CentredSpan(p.patch.left, p.patch.Width(), geometry.innerFill, p.inner.left, p.inner.right);
            CentredSpan(p.patch.top, p.patch.Height(), geometry.innerFill, p.inner.top, p.inner.bottom);
            patches.push_back(p);
        }
    }
    return patches;
}

const std::vector<Vec3> &ReferenceLab24()
{
    static const std::vector<Vec3> lab = {
        {37.54, 12.02, 13.33},  {65.20, 14.82, 17.55},  {50.37, -1.57, -21.43}, {43.13, -14.63, 22.12},
        {55.34, 11.45, -25.29}, {71.36, -32.72, 1.64},  {61.37, 32.88, 55.16},  {40.71, 16.91, -45.09},
        {49.86, 45.93, 13.88},  {30.15, 24.91, -22.61}, {72.44, -27.46, 58.47}, {70.92, 15.58, 66.54},
        {29.62, 21.43, -49.03}, {55.64, -40.76, 33.27}, {40.55, 49.97, 25.46},  {80.98, -1.04, 80.03},
        {51.01, 49.88, -16.93}, {52.12, -24.61, -26.18}, {96.54, -0.69, 1.35},  {81.27, -0.61, -0.24},
        {66.79, -0.65, -0.43},  {50.87, -0.06, -0.25},  {35.68, -0.22, -1.21},  {20.48, 0.05, -0.97}};
    return lab;
}

std::vector<PatchColour> ReferenceChart24()
{
    // Infrared reflectance of the colour patches (foliage and warm colours reflect more).
    static const double ir[18] = {0.35, 0.60, 0.25, 0.50, 0.30, 0.40, 0.70, 0.20, 0.55,
                                  0.40, 0.50, 0.75, 0.15, 0.35, 0.60, 0.80, 0.60, 0.25};
    std::vector<PatchColour> patches;
    for (int i = 0; i < 24; ++i) {
        PatchColour p;
        p.xyz = LabToXyz(ReferenceLab24()[i], kWhiteD65);
        // The six neutrals from index 18 on reflect infrared as they do visible light, so their Y
        // is reused.
        p.ir = i < 18 ? ir[i] : p.xyz[1];
        patches.push_back(p);
    }
    return patches;
}

bool IsChromatic140(int patch)
{
    for (const auto &range : kChromatic140)
        if (patch >= range[0] && patch <= range[1])
            return true;
    return false;
}

std::vector<PatchColour> GeneratedChart140()
{
    std::vector<PatchColour> patches(140);
    int colour = 0;
    int neutral = 0;
    for (int p = 0; p < 140; ++p) {
        PatchColour &out = patches[p];
        if (!IsChromatic140(p)) {
            // As 7 and 12 share no factor, twelve successive neutrals take twelve different levels
            // from 0.05 to 0.90, with neighbours far apart: 0.05, 0.59, 0.20 and so on. Patches 61
            // to 63 get fixed levels instead but still advance the counter.
            double reflectance = 0.05 + 0.85 * ((neutral * 7) % 12) / 11.0;
            if (p >= 61 && p <= 63)
                reflectance = p == 61 ? 0.6 : p == 62 ? 0.4 : 0.25;
            out.xyz = NeutralXyz(reflectance);
            out.ir = reflectance;
            ++neutral;
            continue;
        }
        // Hue by the golden angle, lightness by a second low-discrepancy step,
        // chroma as large as the gamut allows, up to 70.
        const double hue = std::fmod(colour * 137.50776405, 360.0) * kPi / 180.0;
        const double lightness = 35.0 + 40.0 * std::fmod(colour * 0.6180339887 + 0.3, 1.0);
        double chroma = 70.0;
        Vec3 xyz{};
        for (;;) {
            xyz = LabToXyz({lightness, chroma * std::cos(hue), chroma * std::sin(hue)}, kWhiteD65);
            const Vec3 rgb = XyzToLinearSrgb(xyz);
            const bool inside = rgb[0] >= 0.02 && rgb[0] <= 0.95 && rgb[1] >= 0.02 && rgb[1] <= 0.95 &&
                                rgb[2] >= 0.02 && rgb[2] <= 0.95;
            // Below chroma 1 the colour is taken as it is, which bounds the loop: from 70,
            // shrinking by 5 % a turn, that takes at most 83 reductions.
            if (inside || chroma < 1.0)
                break;
            chroma *= 0.95;
        }
        out.xyz = xyz;
        out.ir = 0.2 + 0.5 * std::fmod(colour * 0.41421356, 1.0);
        ++colour;
    }
    return patches;
}

std::vector<PatchColour> GreySteps24()
{
    std::vector<PatchColour> patches;
    for (int i = 0; i < 24; ++i) {
        // Falls from 0.95 to about 0.04, so the darkest step is still above zero.
        const double reflectance = 0.95 * (24 - i) / 24.0;
        patches.push_back({NeutralXyz(reflectance), reflectance});
    }
    return patches;
}

} // namespace synthcap
