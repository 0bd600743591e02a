#pragma once

/* Global chromatic aberration (GCAC): calibration of the block that shifts R and B
 * radially against G, its model, and the image preparation both share.
 *
 * Frames are height rows of width 16-bit samples without gaps, holding 12-bit values.
 * Channel codes: R 0, Gr 1, Gb 2, B 3; the code at row y, column x is
 * bayer ^ ((y & 1) x 2 + (x & 1)), and a Bayer row is the table {b, b ^ 1, b ^ 2, b ^ 3}
 * of the codes at (row parity, column parity) (0,0), (0,1), (1,0), (1,1).
 *
 * Functions return 0 on success and -1 on failure. No state survives a call. */

#include <stdint.h>

#include "CalcChromaAberrationExport.h"
#include "alg_lib.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The results of a calibration. Per colour the block displaces by
 * D(r) = A + (B r + C r^2 / 256) / 256 along the normalised radius r. */
typedef struct {
    int16_t param_red[3];  /* A, B, C, each -256..255 */
    int16_t param_blue[3];
    uint16_t hor_coordinate; /* column and row of the aberration centre */
    uint16_t ver_coordinate;
    uint8_t hor_norm_shift; /* radius normalisation */
    uint8_t hor_norm_factor;
    uint8_t ver_norm_shift;
    uint8_t ver_norm_factor;
} gcac_calib_result;

typedef struct {
    /* Fixed values that the calibration requires: 1.0, 1, {256, 256, 256}, 1, 4, 1, 1. */
    float aspect_ratio;  /* weight of the vertical distance in the radius */
    int32_t wb_auto;     /* 1: white balance from the image, 0: wb_gain */
    uint16_t wb_gain[3]; /* R, G, B; 256 = 1.0 */
    uint8_t weight_en;   /* 1: the fit weighs pixels by the radial weight map */
    uint16_t dir_thr;    /* threshold of the direction index */
    uint16_t red_scale;
    uint16_t blue_scale;

    int32_t edge_var_thr; /* least G variance of a start-value sample column */
    int32_t var_map_thd;  /* variance threshold of the start values and the variance map */
    int32_t calib_mode;   /* 0: start values from edges; other: init_red and init_blue */
    int32_t width;
    int32_t height;
    int32_t bit_depth; /* not read */
    int32_t ite_times; /* iteration limit of the fit */
    int32_t blc_enable;
    int32_t black_level[4]; /* R, Gr, Gb, B */
    int32_t bayer;          /* 0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR */
    int32_t init_red[3];    /* start values A, B, C */
    int32_t init_blue[3];
    int32_t ver_offset; /* aberration centre against the frame centre, rows and columns */
    int32_t hor_offset;
    gcac_calib_result result;
} gcac_calib_cfg;

/* Working arrays of the calibration for a W x H frame. */
typedef struct {
    int32_t *hor_coord; /* W: normalised coordinate of each column */
    int32_t *ver_coord; /* H */
    int16_t *weight;    /* W2 x H2: radial weight, the first W x H entries row by row */
    float *radius;      /* W x H: normalised radius */
    float *radius_sq;   /* W x H: its square / 256 */
    int16_t *pos_x;     /* W x H: column and row relative to the frame centre */
    int16_t *pos_y;
    uint16_t *plane_r; /* W x H: filtered R, interpolated G, filtered B */
    uint16_t *plane_g;
    uint16_t *plane_b;
} gcac_buffer;

/* Working planes of the preparation for W x H with borders bx, by. */
typedef struct {
    int16_t *sep_r; /* W x H separated samples */
    int16_t *sep_g;
    int16_t *sep_b;
    uint16_t *ext_r; /* (W + 2bx) x (H + 2by) bordered copies */
    uint16_t *ext_g;
    uint16_t *ext_b;
    uint8_t *dir_hor; /* W x H direction flags */
    uint8_t *dir_ver;
    int16_t *detail_r; /* W x H results of the directional G interpolation */
    uint16_t *interp_g;
    int16_t *detail_b;
} gcac_interp_buffer;

/* Full-resolution planes of W x H samples (caller-owned). */
typedef struct {
    uint16_t *r;
    uint16_t *g;
    uint16_t *b;
} gcac_rgb_planes;

CALC_CHROMA_ABERRATION_EXPORT int gcac_version(char *version, uint32_t size);

CALC_CHROMA_ABERRATION_EXPORT int allocate_buffer(gcac_buffer *buffer, int32_t width, int32_t height, int32_t width2,
                                                  int32_t height2);
CALC_CHROMA_ABERRATION_EXPORT int clear_buffer(gcac_buffer *buffer);
CALC_CHROMA_ABERRATION_EXPORT int allocate_interp_buffer(gcac_interp_buffer *buffer, int32_t width, int32_t height,
                                                         int32_t border_x, int32_t border_y);
CALC_CHROMA_ABERRATION_EXPORT int clear_interp_buffer(gcac_interp_buffer *buffer);

/* Black-level-corrected samples into the separated planes (width and height of cfg). */
CALC_CHROMA_ABERRATION_EXPORT int separate_rgb(const uint16_t *frame, gcac_interp_buffer *buffer,
                                               const uint8_t bayer_row[4], const gcac_calib_cfg *cfg);
/* The separated planes into the inside of the bordered planes ext[0..2] (R, G, B). */
CALC_CHROMA_ABERRATION_EXPORT int mirror_cac_calib(const gcac_interp_buffer *buffer, uint16_t *const ext[3],
                                                   int32_t border_x, int32_t border_y, const gcac_calib_cfg *cfg);
/* White balance of the bordered planes ext[0..2], border included. */
CALC_CHROMA_ABERRATION_EXPORT int cac_white_balance(uint16_t *const ext[3], int32_t border_x, int32_t border_y,
                                                    const gcac_calib_cfg *cfg);
/* 3 x 3 interpolation filter at one index of a bordered plane; name "G" for the green
 * cross, any other for the binomial kernel. */
CALC_CHROMA_ABERRATION_EXPORT int get_cac_filter_value(const uint16_t *plane, int32_t index, int32_t row_length,
                                                       const char *name, double *value);
/* Direction flags from the bordered G plane (borders 1 and 1). */
CALC_CHROMA_ABERRATION_EXPORT int cac_ind_sci5x5(gcac_interp_buffer *buffer, int32_t border_x, int32_t border_y,
                                                 const uint8_t bayer_row[4], const gcac_calib_cfg *cfg);
/* Fills every array of the buffer and the normalisation results of cfg. */
CALC_CHROMA_ABERRATION_EXPORT int gcac_interp(const uint16_t *frame, gcac_buffer *buffer, int32_t width,
                                              int32_t height, gcac_calib_cfg *cfg);
/* Copies a height x width plane into the middle of a destination with border_rows and
 * border_cols on each side, filling the border with same-phase samples. */
CALC_CHROMA_ABERRATION_EXPORT int gcac_raw_extend(const uint16_t *source, uint16_t *destination, uint8_t border_rows,
                                                  uint8_t border_cols, uint16_t height, uint16_t width);
/* Local variance of a plane at (x, y), which needs two samples on every side. */
CALC_CHROMA_ABERRATION_EXPORT int variance_cal(const uint16_t *plane, uint16_t x, uint16_t y, uint16_t row_length,
                                               uint32_t low_threshold, uint32_t high_threshold, uint32_t *result);

/* Calibrates A, B, C of red and blue against G and the centre and normalisation. Refuses a
 * frame that shows no chart: G without edges, or colour planes that follow none of them. */
CALC_CHROMA_ABERRATION_EXPORT int gcac_calib(const uint16_t *frame, gcac_calib_cfg *cfg);
/* The block's correction with the results held in cfg, into full-resolution planes. */
CALC_CHROMA_ABERRATION_EXPORT int gcac_cor(const uint16_t *frame, gcac_rgb_planes *planes, const gcac_calib_cfg *cfg);
/* An 8-bit preview of three 12-bit planes into planes 0..2 of an initialised picture. */
CALC_CHROMA_ABERRATION_EXPORT int bmp_show(const gcac_rgb_planes *planes, algVIDEO_FRAME_S *picture, uint32_t width,
                                           uint32_t height);

#ifdef __cplusplus
}
#endif
