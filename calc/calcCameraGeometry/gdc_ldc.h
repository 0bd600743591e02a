#pragma once

/* The board's geometric distortion correction (GDC) in lens-correction expert mode: the firmware
 * configuration derived from LDC v3 attributes, its scale search, and a bit-exact point query that
 * maps a corrected output pixel to its position in the distorted input.
 *
 * Fixed-point notation: Qn holds value x 2^n. */

#include <stdbool.h>
#include <stdint.h>

#include "CalcCameraGeometryExport.h"
#include "camera_calib.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    int32_t x;
    int32_t y;
} kz_point;

typedef struct {
    int32_t width;
    int32_t height;
    int32_t query_width;  /* valid input x: 0..query_width, both ends included */
    int32_t query_height; /* valid input y: 0..query_height */
    int32_t range_width;  /* tested before the centre scaling */
    int32_t range_height;
    uint8_t persp_enable;
    int64_t persp_matrix[9];
    uint8_t persp_shift_enable;
    uint8_t persp_shift;
    int32_t flip_mode; /* 0 mirrors the input y */
    int32_t focal_q2[2];
    int32_t center_q2[2];
    int32_t inv_focal[2]; /* 1/f with kinv_dec_bits fraction bits */
    int32_t offset[2];    /* -c/f, same format */
    uint8_t out_shift;
    uint8_t kinv_dec_bits;
    int32_t poly0[3]; /* c1, c2, c3 of the inner segment, Q13 */
    int32_t poly1[4]; /* c0..c3 of the outer segment, Q13 */
    int32_t junction_r2; /* Q12 */
    int32_t table[3][4];
    int32_t table_r2_limit[2];
    int32_t scale_q13[2];
    uint8_t stage1_enable;
    uint8_t stage2_enable;
} gdc_pointquery_cfg;

typedef struct {
    uint32_t width;
    uint32_t height;
} gdc_comm_cfg;

typedef struct {
    bool aspect;
    int32_t x_ratio; /* percent */
    int32_t y_ratio;
    int32_t xy_ratio;
    int32_t focal_len_x; /* x 100 */
    int32_t focal_len_y;
    int32_t coord_shift_x;
    int32_t coord_shift_y;
    int32_t src_calibration_ratio[8]; /* x 100000 */
    int32_t src_jun_pt;
    int32_t dst_calibration_ratio[8];
    int32_t dst_jun_pt;
    int32_t max_du; /* Q15 weight of the source table; 32768 = all source */
} gdc_ldc_v3_attr;

typedef struct {
    int32_t type;
    int32_t width;
    int32_t height;
    int32_t query_width;
    int32_t query_height;
    int32_t range_width;
    int32_t range_height;
} gdc_fw_comm_param;

typedef struct {
    int32_t focal_q2[2];
    int32_t center_q2[2];
    int32_t inv_focal[2];
    int32_t offset[2];
    uint8_t out_shift;
    int32_t poly0[3];
    uint8_t kinv_dec_bits;
    int32_t poly1[4];
    int32_t junction_r2;
    int32_t table[3][4];
    int32_t table_r2_limit[2];
    int32_t scale_q13[2];
    uint8_t reserved_flag0;
    int32_t reserved[9];
    uint8_t stage1_enable;
    uint8_t reserved_flag1;
    uint8_t stage2_enable;
} gdc_fw_ldc_exp_param;

typedef struct {
    float scale;
    uint8_t direction; /* 0 horizontal, 1 vertical, 2 both */
} ldc_scale_info;

/* A border error e has converged when lower <= e < upper. */
typedef struct {
    float upper;
    float lower;
} ldc_scale_convg_cond;

/* Maps the output pixel src to its Q4 source position dst; *clamped tells whether any clamp was
 * needed. Returns 0, or -1 (dst untouched) when src lies outside the query range or a field of the
 * configuration outside its range (printed): sides 1..8191, query sides up to the image's, range
 * sides 0..8191, focal_q2 17 and center_q2 14 bits, inv_focal 0 or above, offset 0 or below,
 * out_shift up to 51, kinv_dec_bits 13..26, poly0 and poly1 within +-131072 (16 in Q13), junction_r2
 * 0 or above, persp_shift up to 127. */
CALC_CAMERA_GEOMETRY_EXPORT int gdc_coor_convert_ldc_expert(kz_point *dst, kz_point src, bool *clamped,
                                                            const gdc_pointquery_cfg *cfg);
/* The perspective stage alone: Q4 result; -1 when a shifted result leaves [-0x200000, 0x1fffff], or
 * (dst untouched, printed) for a persp_shift above 127. */
CALC_CAMERA_GEOMETRY_EXPORT int perspective_mapping_function(kz_point *dst, kz_point src,
                                                             const gdc_pointquery_cfg *cfg);

/* Validates a converted LDC v3 parameter set: 0, 1 for a missing record, else the configuration's code. */
CALC_CAMERA_GEOMETRY_EXPORT int mpi_gdc_add_ldc_v3_task(const camera_calib_ldcv3_intrinsic_param *intrinsics,
                                                        const camera_calib_dis_param *dis_param);
/* Firmware parameters of the attribute set, then the scale search: 1 for a missing record,
 * -1 for a focal length outside 64..1173417 pixels (x 100), a principal point outside the image, an
 * image side outside 1..8191, a ratio outside 0..100, a max_du outside 0..32768, a coefficient
 * (index 1..7) beyond +-1600000 or a dst_jun_pt below 0, else the search's code (0, 10 or -1). */
CALC_CAMERA_GEOMETRY_EXPORT int gdc_ldc_exp_cfg(const gdc_comm_cfg *comm, const gdc_ldc_v3_attr *attr,
                                                gdc_fw_comm_param *fw_comm, gdc_fw_ldc_exp_param *fw_ldc);
/* Scales the configuration until the border point's error converges: 0, or 10 after 100 corrections,
 * for a window that is not a finite range or a configuration the query refuses. */
CALC_CAMERA_GEOMETRY_EXPORT int cal_scale_with_bi_search(gdc_pointquery_cfg *cfg, uint8_t direction,
                                                         kz_point border, kz_point centre,
                                                         ldc_scale_convg_cond window);
/* Scales the configuration in place, queries the border point and returns its error in pixels
 * (positive: its source lies nearer the centre); *factor receives the distance ratio. A scale that
 * is not finite, or a configuration the query refuses, gives NaN and changes nothing. */
CALC_CAMERA_GEOMETRY_EXPORT float boarder_error_with_scale(gdc_pointquery_cfg *cfg, ldc_scale_info info,
                                                           kz_point centre, kz_point border, float *factor);

#ifdef __cplusplus
}

namespace camgeom {
/* The first field of the query configuration outside its range (named as the query's refusal says),
 * or nullptr. */
const char *QueryConfigFault(const gdc_pointquery_cfg &cfg);
/* gdc_coor_convert_ldc_expert for non-null pointers and a configuration QueryConfigFault passed: the
 * searches check once and query many times. */
int QueryPoint(kz_point *dst, kz_point src, bool *clamped, const gdc_pointquery_cfg *cfg);
} // namespace camgeom
#endif
