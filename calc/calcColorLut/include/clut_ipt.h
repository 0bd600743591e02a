#pragma once

/* 3x3 colour matrices on colour lists, and the stages of the IPT colour space
 * (linear sRGB -> XYZ -> LMS -> IPT). direction 0 converts forward, 1 backward; the two
 * IPT functions take every non-zero direction as backward. */

#include "CalcColorLutExport.h"
#include "clut_types.h"

/* out[i][j] = sum over c of matrix[j][c] * in[i][c]. A matrix that is not 3x3 prints
 * "The matrix for color transformation is not 3x3." and leaves out unchanged; a row whose
 * result is not finite is skipped (every function here leaves such out rows as they were). */
CALC_COLOR_LUT_EXPORT void clut_convert_linear_space(clut_colors &out, clut_colors in, clut_colors matrix);
CALC_COLOR_LUT_EXPORT void clut_convert_rgb_to_xyz(clut_colors &out, clut_colors in, int direction);
CALC_COLOR_LUT_EXPORT void clut_convert_xyz_to_lms(clut_colors &out, clut_colors in, int direction);
CALC_COLOR_LUT_EXPORT void clut_convert_lms_to_ipt(clut_colors &out, clut_colors in, int direction);
CALC_COLOR_LUT_EXPORT void clut_convert_xyz_to_ipt(clut_colors &out, clut_colors in, int direction);
