#pragma once

/* Radial lens-shading calibration and correction.
 *
 * Frames are img_height rows of img_width 16-bit samples without gaps. Channels: R 0,
 * Gr 1, Gb 2, B 3; the pixel at (row, col) holds channel bayer ^ ((row & 1) x 2 + (col & 1))
 * (bayer 0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR).
 *
 * A gain table holds 129 nodes per channel, equally spaced in the squared radius from the
 * centre (node 0) to the calibrated radius (node 128). Gain codes: for radial_scale s of
 * 0..6 the gain times 2^(15 - s), for 7..13 the gain less 1 times 2^(23 - s), at most 65535.
 *
 * Functions return 0 on success and -1 on failure, with a diagnostic line on standard
 * output. No state survives a call. */

#include <stdint.h>

#include "CalcRadialShadingExport.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RLSC_CHANNELS 4
#define RLSC_NODES 129

typedef struct {
    uint32_t bayer;          /* 0..3 */
    uint32_t raw_bit;        /* even, 8..16 */
    uint16_t img_height;     /* multiple of 4, 120..16383 */
    uint16_t img_width;      /* multiple of 4, 120..16383 */
    uint32_t manual_enable;  /* 1: the centre and end point below; 0: the frame centre and (0, 0) */
    uint16_t center_x;       /* even */
    uint16_t center_y;       /* even */
    uint16_t end_x;          /* the end point's distance from the centre is the calibrated radius */
    uint16_t end_y;
    uint16_t radial_scale;   /* gain format 0..13 */
    uint16_t blc_offset[4];  /* R, Gr, Gb, B; 0..4095 */
} rlsc_calib_cfg;

typedef struct {
    uint8_t radial_scale;
    uint16_t center_x;
    uint16_t center_y;
    uint16_t off_center; /* floor(2^31 / R2), R2 the squared calibrated radius */
    uint16_t gain[RLSC_CHANNELS][RLSC_NODES];
} rlsc_calib_table;

/* Writes "V1.4.1" into a buffer of at least 128 bytes. */
CALC_RADIAL_SHADING_EXPORT int mpi_isp_rlsc_version(char *version);

/* Calibrates the gain table of a flat-field frame. */
CALC_RADIAL_SHADING_EXPORT int mpi_isp_rlsc_calibration(const uint16_t *data_in, const rlsc_calib_cfg *rlsc_cfg,
                                                        rlsc_calib_table *rlsc_table);

/* Applies a gain table around the configuration's centre; the output is written only on
 * success. */
CALC_RADIAL_SHADING_EXPORT int mpi_isp_rlsc_correction(const uint16_t *data_in, uint16_t *data_out,
                                                       const rlsc_calib_cfg *rlsc_cfg,
                                                       const rlsc_calib_table *rlsc_table);

/* The calibration without the configuration check and the automatic centre. */
CALC_RADIAL_SHADING_EXPORT int isp_radial_shading_calibration(const uint16_t *data_in, const rlsc_calib_cfg *rlsc_cfg,
                                                              rlsc_calib_table *rlsc_table);

/* The correction without the configuration check. */
CALC_RADIAL_SHADING_EXPORT void isp_rlsc_correction(const uint16_t *data_in, uint16_t *data_out,
                                                    const rlsc_calib_cfg *rlsc_cfg, const rlsc_calib_table *rlsc_table);

#ifdef __cplusplus
}
#endif
