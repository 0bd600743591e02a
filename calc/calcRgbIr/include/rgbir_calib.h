#pragma once

/* RGB-IR 4x4 calibration: mean R, G, B and IR of the 24 patches of a colour chart in a frame
 * without and a frame with IR-cut filter, and the 4 x 5 matrix that maps the first (plus a
 * constant) onto the second.
 *
 * Patterns 0..7: "GRGBI", "RGBGI", "GBGRI", "BGRGI", "IGRGB", "IRGBG", "IBGRG", "IGBGR".
 * Channels: 0 R, 1 G, 2 B, 3 IR. Functions return 0 or -1 and print plain diagnostics. */

#include <stdint.h>

#include <Eigen/Dense>

#include "CalcRgbIrExport.h"

#define RGBIR_PATCHES 24
#define RGBIR_CHANNELS 4

/* Inclusive patch rectangles, patch index = row x 6 + column of a 6 x 4 chart. */
typedef struct {
    uint16_t left[RGBIR_PATCHES];
    uint16_t top[RGBIR_PATCHES];
    uint16_t right[RGBIR_PATCHES];
    uint16_t bottom[RGBIR_PATCHES];
} rgbir4x4_roi;

typedef struct {
    uint16_t pattern;    /* 0..7 */
    uint16_t width;      /* 128..8192 */
    uint16_t height;     /* 128..8192 */
    rgbir4x4_roi roi[2]; /* 0: frame without IR-cut filter, 1: with */
    int32_t blc_enable;
    uint16_t black_level; /* 0..16384 */
} rgbir4_x4_calib_cfg;

extern "C" {
CALC_RGB_IR_EXPORT int32_t rgb_ir_version(char *version, uint32_t size);
/* pf16Component[channel * 24 + patch]: patch means normalised by 4095. roi_set: 0 the ROI set of
 * the frame without IR-cut filter, 1 that with it (another value is refused). */
CALC_RGB_IR_EXPORT int32_t get_component_value(float *pf16Component, const uint16_t *pu16Data,
                                               const rgbir4_x4_calib_cfg *cfg, uint16_t roi_set);
/* result: 4 x 5 row-major; value tables: 24 patches x (R, G, B, IR). */
CALC_RGB_IR_EXPORT int32_t rgbir4x4calib(double *result, const double *rgbir_value_without_ir_cut,
                                         const double *rgbir_value_with_ir_cut, double offset_value);
}

CALC_RGB_IR_EXPORT int32_t get_roinum(uint16_t x, uint16_t y, const uint16_t *left, const uint16_t *top,
                                      const uint16_t *right, const uint16_t *bottom);
CALC_RGB_IR_EXPORT int32_t input_check(const rgbir4_x4_calib_cfg *cfg);
/* The pseudo-inverse (columns x rows) with the singular values below epsilon x the largest
 * dimension x the largest singular value dropped. A 0 x 0 matrix for an empty matrix, one with a
 * value that is no number, or an epsilon outside 0 up to (not including) 1 / the largest
 * dimension, which would drop every singular value. */
CALC_RGB_IR_EXPORT Eigen::MatrixXd pseudoInverse(const Eigen::MatrixXd &matrix, double epsilon);
