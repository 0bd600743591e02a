#pragma once

#include "gdc_ldc.h"

namespace camgeom {

/* Multiplies the firmware's inverse focal lengths and offsets by the final x and y scales and,
 * while they exceed their bit widths, halves all four and drops one fraction bit. The products
 * are held in 64 bits until they fit. Returns 0, or -1 when 13 fraction bits are not enough. */
int ApplyFinalScale(gdc_fw_ldc_exp_param &fw, float final_x, float final_y);

} // namespace camgeom
