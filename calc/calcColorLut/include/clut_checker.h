#pragma once

/* Chart calibration: one RAW capture and one target image of a 24- or 140-patch chart give
 * pairs of measured (source) and wanted (target) linear colours. */

#include "CalcColorLutExport.h"
#include "clut_status.h"
#include "clut_types.h"

struct clut_checker_opt_param {
    int patch_num = 0;             /* 24 or 140; other counts leave the output as it was */
    char color_space[24] = {};     /* "2020" or "sRGB" */
    char bayer_pattern[24] = {};   /* "rggb", "grbg", "gbrg" or "bggr" */
    int raw_width = 0;
    int raw_height = 0;
    int raw_bits = 0;              /* full scale 2^raw_bits - 1 */
    std::vector<double> isp_gamma; /* not used by this entry */
    std::vector<double> target_gamma; /* at least 1025 rising values */
    int black_level = 0;
    clut_int_rows ccm;             /* 3 x 3, register format (256 is 1.0) */
    clut_colors yuv2rgb_matrix;    /* 3 rows of at least 4 values */
};

struct clut_checker_input_param {
    char raw_path[1024] = {};      /* headerless 16-bit little-endian samples, row after row */
    char image_path[1024] = {};
    clut_int_rows raw_roi;         /* patch rectangles in full-resolution RAW pixels */
    clut_int_rows image_roi;       /* patch rectangles in target-image pixels */
};

struct clut_checker_output_param {
    clut_colors target_rgb;
    clut_colors source_rgb;
};

/* Returns a clut_status. For 24 patches the output holds patches 0 ... 17, for 140 the 81
 * chromatic patches of the chart, in chart order. */
CALC_COLOR_LUT_EXPORT int clut_matrix_cal_checker(const clut_checker_opt_param &opt,
                                                  const clut_checker_input_param &input,
                                                  clut_checker_output_param &output);
