#pragma once

/* RGB-IR 4x4 conversion: a 12-bit RAW frame of a 4x4 RGB-IR sensor becomes a Bayer RAW frame
 * with the infrared removed by a 3 x 4 matrix, plus the IR value kept at every pixel, exactly
 * as the ISP's conversion block computes them.
 *
 * Input patterns here: 0 "GRGBI", 1 "RGBGI", 2 "GBGRI", 3 "BGRGI", 4 "IGRGB", 5 "IRGBG",
 * 6 "IGBGR", 7 "IBGRG". Output Bayer patterns: 0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR.
 * Functions return 0 or -1 and print plain diagnostics. */

#include <stdint.h>

#include "CalcRgbIrConvertExport.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    uint32_t reserved;
    uint32_t width;  /* 128..8192 */
    uint32_t height; /* 128..8192 */
    uint8_t in_pattern;
    uint32_t out_pattern;
    uint32_t spare;
    uint32_t in_bits;
    uint32_t out_bits;
    uint32_t stride;
    uint16_t exp_ctrl[2]; /* 0..2048 */
    uint16_t gain[2];     /* 0..4096, 256 = 1.0 */
    int16_t conv_matrix[12]; /* thousandths; rows R, G, B; columns R, G, B, IR */
    uint32_t in_blc_enable;
    uint32_t out_blc_enable;
    uint16_t channel_black_level[4]; /* R, G, B, IR on the 14-bit scale, 0..16384 */
} rgbir4x4_cvt_cfg;

typedef struct {
    uint32_t width;
    uint32_t height;
    uint32_t bits;
    uint32_t stride;
    uint32_t pattern;
    uint16_t *data;
} rgbir4x4_image;

typedef struct {
    uint32_t reserved;
    uint16_t width;
    uint16_t height;
    uint8_t ext_x;
    uint8_t ext_y;
    uint8_t in_pattern;
    uint32_t out_pattern;
    uint8_t dir_margin_v;
    uint8_t dir_margin_h;
    int16_t conv_matrix[12]; /* 64ths; entry 4c + j weighs input j for output colour c */
    uint32_t in_blc_enable;
    uint32_t out_blc_enable;
    uint16_t channel_black_level[4]; /* 12-bit */
    uint32_t ir_sum;
    uint16_t ir_gain[2];
    uint16_t ir_range[2];
    uint16_t g_gain[2];
} rgbir4x4_hw_regs;

CALC_RGB_IR_CONVERT_EXPORT int32_t isp_rgbir4x4_cvt_version(char *version, uint32_t size);
CALC_RGB_IR_CONVERT_EXPORT int32_t zx_isp_rgbir4x4_input_check(const rgbir4x4_cvt_cfg *cfg);
CALC_RGB_IR_CONVERT_EXPORT int32_t isp_rgbir4x4_func(uint16_t *in, uint16_t *bayer_out, uint16_t *ir_out,
                                                     const rgbir4x4_cvt_cfg *cfg);
/* Each frame's data holds stride x height samples (its descriptor); a frame that holds fewer than the
 * registers' width x height is refused. */
CALC_RGB_IR_CONVERT_EXPORT int32_t zx_isp_rgbir4x4_hw(rgbir4x4_image *in, rgbir4x4_image *bayer_out,
                                                      rgbir4x4_image *ir_out, rgbir4x4_hw_regs *regs);

#ifdef __cplusplus
}
#endif
