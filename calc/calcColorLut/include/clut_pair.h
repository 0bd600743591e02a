#pragma once

/* Image-pair calibration: two images of one scene give pairs of measured (source) and wanted
 * (target) linear colours, one per pair of patch rectangles. */

#include "CalcColorLutExport.h"
#include "clut_status.h"
#include "clut_types.h"

struct clut_pair_opt_param {
    int patch_num = 0;                /* number of rectangle pairs, at least 0 */
    char color_space[24] = {};        /* "2020" or "sRGB" */
    std::vector<double> isp_gamma;    /* curve of the source image, at least 1025 rising values */
    std::vector<double> target_gamma; /* curve of the target image, at least 1025 rising values */
    clut_colors yuv2rgb_matrix;       /* 3 rows of at least 4 values */
};

struct clut_pair_input_param {
    char source_path[1024] = {};
    char target_path[1024] = {};
    clut_int_rows source_roi;
    clut_int_rows target_roi;
};

struct clut_pair_output_param {
    clut_colors target_rgb;
    clut_colors source_rgb;
};

/* Returns a clut_status; the target image is read and checked before the source image. */
CALC_COLOR_LUT_EXPORT int clut_matrix_cal_pair(const clut_pair_opt_param &opt, const clut_pair_input_param &input,
                                               clut_pair_output_param &output);
