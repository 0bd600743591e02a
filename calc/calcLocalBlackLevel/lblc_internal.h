#pragma once

/* Helpers shared by the calcLocalBlackLevel sources and their tests. */

#include "lblc_calib.h"

namespace lblc {

/* Writes a diagnostic into g_debug_info (overwriting it); prints "snprintf_s failed!\n" when
 * the text cannot be formatted. */
void DebugInfo(const char *format, ...) __attribute__((format(printf, 1, 2)));

/* Validates a configuration for the calibration and the correction. */
int32_t isp_lblc_check_cfg(const isp_lblc_calibration_cfg *cfg);

/* Channel 0..3 of the sample at (row, col) for pattern bayer 0..3. */
inline int BayerChannel(int bayer, int row, int col)
{
    return bayer ^ (((row & 1) << 1) | (col & 1));
}

/* The 16 steps of half a side and their inverses (4096 / step, rounded). */
void calc_hw_grid_step(uint16_t half_side, uint16_t *step, uint16_t *inv_step);

/* The calibration's grid of a configuration. */
bool BuildGrid(int32_t width, int32_t height, isp_lblc_grid_step &grid);

} // namespace lblc
