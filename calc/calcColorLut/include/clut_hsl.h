#pragma once

/* Hue, saturation and lightness calibration: the patch colours of a chart image, rotated in
 * hue and scaled in chroma and intensity in IPT, give pairs of measured (source) and adjusted
 * (target) linear colours. */

#include "CalcColorLutExport.h"
#include "clut_status.h"
#include "clut_types.h"

struct clut_hsl_opt_param {
    int patch_num = 0;
    char color_space[24] = {};     /* "2020" or "sRGB" */
    int hue = 0;                   /* degrees */
    double saturation = 1.0;       /* gain on the IPT chroma */
    double lightness = 1.0;        /* gain on the IPT intensity */
    std::vector<double> isp_gamma; /* 1025 increasing values */
    clut_colors yuv2rgb_matrix;    /* 3 rows of at least 4 values */
};

struct clut_hsl_input_param {
    char image_path[1024] = {};
    clut_int_rows patch_roi;
};

struct clut_hsl_output_param {
    clut_colors target_rgb;
    clut_colors source_rgb;
};

/* Returns a clut_status. An unreadable image also prints a line to standard output. */
CALC_COLOR_LUT_EXPORT int clut_matrix_cal_hsl(const clut_hsl_opt_param &opt, const clut_hsl_input_param &input,
                                              clut_hsl_output_param &output);

/* The median of three: b when (a - b)(b - c) > 0, else a when (b - a)(a - c) > 0, else c. */
CALC_COLOR_LUT_EXPORT int median_int32(int a, int b, int c);
