#pragma once

/* 3D LUT calibration: pairs of source and target colours, plus 39 grey identities, give three
 * lattices of colour offsets (target - source) fitted by lattice regression, quantised into the
 * hardware table format. */

#include "CalcColorLutExport.h"
#include "clut_status.h"
#include "clut_types.h"

#include <stdint.h>

struct clut_lut_opt_param {
    int lut_size = 17;          /* L, lattice points per axis, at least 2 */
    double smoothness = 0.0;    /* smoothness weight in thousandths */
    int bit_mode = 0;           /* 1, 2, 3: table formats; any other value gives zero tables */
    int gamma_mode = 0;         /* 2: fit in the square-root domain */
    int keep_lightness = 0;     /* 1: every target takes the L* of its source */
    char color_space[24] = {};  /* "2020" or "sRGB", for the lightness transfer */
};

struct clut_lut_input_param {
    clut_colors source_rgb;     /* N rows (R, G, B) */
    clut_colors target_rgb;     /* N rows; row i is the wanted rendering of source row i */
};

struct clut_lut_output_param {
    clut_table_i lut_r;         /* L x L x L, [red][blue][green] */
    clut_table_i lut_g;
    clut_table_i lut_b;
    uint32_t gain[3] = {0, 0, 0};
    std::vector<double> rgb_error; /* N fit errors, in the caller's order */
};

/* Returns CLUT_OK, CLUT_FIT_FAILED (a value is not finite, or the system cannot be
 * factorised) or CLUT_BAD_PARAMETERS (lists of other lengths, rows of fewer than 3 values,
 * L below 2 or too large); the output is written only with CLUT_OK. */
CALC_COLOR_LUT_EXPORT int clut_matrix_cal_lut(const clut_lut_opt_param &opt, const clut_lut_input_param &input,
                                              clut_lut_output_param &output);
