#pragma once

/* Linear RGB <-> CIE 1976 L*a*b* for the BT.2020 and the sRGB (BT.709) primaries, D65.
 * out has at least as many rows as the input; rows of fewer than three values, and rows whose
 * input or result is not finite, are skipped (their out rows stay as they were). The Lab-to-RGB
 * direction clips every component to 0 ... 1. */

#include "CalcColorLutExport.h"
#include "clut_types.h"

CALC_COLOR_LUT_EXPORT void clut_rgb2lab_2020(clut_colors &out, clut_colors rgb);
CALC_COLOR_LUT_EXPORT void clut_rgb2lab_srgb(clut_colors &out, clut_colors rgb);
CALC_COLOR_LUT_EXPORT void clut_lab2rgb_2020(clut_colors &out, clut_colors lab);
CALC_COLOR_LUT_EXPORT void clut_lab2rgb_srgb(clut_colors &out, clut_colors lab);
