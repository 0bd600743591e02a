#pragma once

/* Colour helpers: gamma curves, patch means, JPEG YUV and register-format matrices.
 *
 * The result argument comes first (second in lut_gamma_fit) and is sized by the caller: the
 * functions write into its existing elements and never resize it. Inputs are taken by value.
 * Arguments of the wrong shape, gamma curves with values outside 0 ... 1, matrices with values
 * that are not finite, RGB planes with samples outside 0 ... 255 and YUV planes with samples
 * outside their ranges are not converted: the functions then leave the result as it was
 * (mean_3d marks a rectangle outside its planes, or one holding samples outside 0 ... 255, with
 * NaN; lut_gamma_map leaves the value of a level that is not finite as it was; the JPEG
 * matrices' coefficients must lie within +-32768). */

#include "CalcColorLutExport.h"
#include "clut_types.h"

/* Inverts the first 1025 entries of curve into fitted[0 ... 1024]: entry i is the curve
 * position of the level i/1024, scaled to 0 ... 1; fitted[0] = 0 and fitted[1024] = 1. */
CALC_COLOR_LUT_EXPORT void lut_gamma_fit(std::vector<double> curve, std::vector<double> &fitted);

/* out = curve interpolated linearly at every value of in (values 0 ... 1; 1 and above give 1,
 * 0 and below curve[0], with a note for a level outside 0 ... 1 on standard output). */
CALC_COLOR_LUT_EXPORT void lut_gamma_map(clut_colors &out, clut_colors in, std::vector<double> curve);

/* out[p][0 ... 2] = means of planes 0, 1, 2 over rectangle p, for p < count. */
CALC_COLOR_LUT_EXPORT void mean_3d(clut_colors &out, int count, clut_int_rows rects, clut_planes_i planes);

/* RGB planes (0 ... 255) to YUV planes: Y in 0 ... 255, U and V in -128 ... 127, whole numbers. */
CALC_COLOR_LUT_EXPORT void clut_rgb2yuv_jpeg(clut_planes_d &out, const clut_colors &matrix, clut_planes_i rgb);

/* YUV planes to RGB planes in 0 ... 255; column 3 of each matrix row is the offset added to
 * the component of the same index before the matrix is applied. */
CALC_COLOR_LUT_EXPORT void clut_yuv2rgb_jpeg(clut_planes_i &out, const clut_colors &matrix, clut_planes_d yuv);

/* 1 when the file starts with the JPEG start-of-image marker (and holds at least 9 bytes). */
CALC_COLOR_LUT_EXPORT int image_type(const char *path);

/* Register matrix to doubles: bit 15 is the sign, the other bits the magnitude in 1/256. */
CALC_COLOR_LUT_EXPORT void clut_int2double(clut_colors &out, clut_int_rows in);
