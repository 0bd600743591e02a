#pragma once

#include "TbxCoreExport.h"
#include "toolkit/ColorTypes.h"

// The hue-saturation disc (angle = hue, distance from the centre = saturation), HSL,
// the lightness-preserving hue-saturation space and the HSV calibration grid.
namespace TUNEBENCH {

constexpr quint16 HUE_REGION_NONE = 255;

// Hue of the picture point (b, a): a is the vertical coordinate. 90 at the centre.
TBXCORE_EXPORT double GetHueFromXy(int a, int b, int centre);
TBXCORE_EXPORT double GetSatFromXy(int a, int b, int centre, double scale);
// Picture point of a hue and saturation, each coordinate clamped to 0..2 x centre.
TBXCORE_EXPORT void GetCoorFromHs(double hue, double sat, int centre, zxBMP_COORDINATE &point, double scale);

// HSL: hue in degrees, saturation, lightness.
TBXCORE_EXPORT void Rgb2hsl(rgb c, hsv *out);
TBXCORE_EXPORT void Hsl2rgb(hsv c, rgb *out);
// HSL hue and saturation with CIE lightness L* / 100 (the input taken as linear).
TBXCORE_EXPORT void Rgb2hsv(const rgb &c, hsv *out);
// Inverse of Rgb2hsv.
TBXCORE_EXPORT void LablHslhs2rgb(hsv c, rgb *out);

// hueSteps + 1 hue nodes over 0..360, satCount saturation nodes over 0..satMax and nine
// brightness nodes; counts beyond the grid's capacity are capped (1..24 hue steps, 0..12
// saturation nodes).
TBXCORE_EXPORT void ClutInitHsvTab(HSVCalibGrid &grid, int hueSteps, int satCount, double satMax);
// Nearest node of an axis (strictly nearer than 360, tolerance, 1 respectively); 0 when none.
TBXCORE_EXPORT quint16 GetHueIdxFromHsMap(double hue, HSVCalibGrid &grid);
TBXCORE_EXPORT quint16 GetSatIdxFromHsMap(double sat, HSVCalibGrid &grid, double tolerance);
TBXCORE_EXPORT quint16 GetBriIdxFromHsMap(double bri, HSVCalibGrid &grid);
// Signed hue difference the short way round.
TBXCORE_EXPORT double CalcDeltaHue(double from, double to);
// Fixed hue region 0..7 of a hue, or HUE_REGION_NONE.
TBXCORE_EXPORT quint16 GetHueIdxFromRoiDef(double hue);

} // namespace TUNEBENCH
