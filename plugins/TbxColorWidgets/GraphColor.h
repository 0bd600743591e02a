#pragma once

#include <QColor>

// Colour helpers of the chart graphs.
namespace GraphColor {

// A float component in 0..1 as an 8-bit value, trunc(value x 255 + 0.5); false when the
// result lies outside 0..255 (or the value is not a number).
bool ToByte(float value, int &byte);
// An opaque colour from three float components; invalid when one is out of range.
QColor FromUnit(float red, float green, float blue);
// The reference colour of chart patch 0..23 from the process-wide reference values.
QColor ReferenceColor(int patch);
// A number in fixed notation with two decimals; "-0.00" becomes "0.00".
QString TwoDecimals(double value);

} // namespace GraphColor
