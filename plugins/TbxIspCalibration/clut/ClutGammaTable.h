#pragma once

#include <QtGlobal>

// A gamma curve of the colour LUT calibration: entry i is the curve's value (0..1) at input
// i / 1024, count the number of valid entries (1025 for a full curve).
struct ClutGammaTable
{
    static constexpr int Size = 1025;
    double values[Size] = {};
    quint32 count = 0;
};

namespace ClutGammaPresets {

enum Choice { Srgb = 0, Bt2020 = 1, Custom = 2 };

// The built-in curves, each with count 1025: the sRGB transfer function rounded to five
// decimals, the BT.2020 one rounded half away from zero to eight.
const ClutGammaTable &SrgbTable();
const ClutGammaTable &Bt2020Table();
// The table of a built-in choice; null for any other choice.
const ClutGammaTable *Preset(int choice);

} // namespace ClutGammaPresets
