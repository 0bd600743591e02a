#pragma once

/* Mesh lens-shading calibration and the mesh shading block's hardware model.
 *
 * A RAW frame is img_height rows of img_width 16-bit samples without gaps. It is viewed as
 * (img_width / 2) x (img_height / 2) cells of 2 x 2 pixels; mesh positions and distances
 * are in cells. Channels: R 0, Gr 1, Gb 2, B 3; bayer names the colour of a cell's top-left
 * pixel (0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR) and channel c lies at row offset
 * ((c ^ bayer) >> 1) & 1 and column offset (c ^ bayer) & 1 inside the cell.
 *
 * Functions return 0 on success and -1 on failure, with diagnostic lines on standard
 * output. No state survives a call. */

#include <stdint.h>

#include "CalcMeshShadingExport.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MLSC_MAX_GRID 33
#define MLSC_MAX_NODES (MLSC_MAX_GRID * MLSC_MAX_GRID)
#define MLSC_HALF_INTERVALS 16
#define MLSC_RADIAL_NODES 129

typedef struct {
    uint32_t chip_type;      /* 0..5: 33 x 33 nodes, 17 x 17 for 3 and 5 */
    uint32_t bayer;          /* 0..3 */
    uint32_t raw_bit;        /* 8, 10, 12, 14 or 16 */
    uint16_t img_height;     /* 88..8192, multiple of 4 */
    uint16_t img_width;      /* 120..8192, multiple of 4 */
    uint32_t mesh_scale;     /* gain format 0..7 */
    uint16_t black_level[4]; /* R, Gr, Gb, B at the frame's bit depth, 0..4095 */
    uint32_t fish_eye_flag;  /* 0 normal, 1 fisheye */
    uint16_t center_x;       /* fisheye circle centre and radius in pixels */
    uint16_t center_y;
    uint16_t radius;
} mlsc_calib_cfg;

/* Node column j lies at the sum of step_x[0..j] cells, node row i likewise. */
typedef struct {
    uint16_t grid_num_x;
    uint16_t grid_num_y;
    uint32_t step_x[MLSC_MAX_GRID];
    uint32_t step_y[MLSC_MAX_GRID];
} lsc_grid_step_xy;

typedef struct {
    uint8_t mesh_scale;
    uint16_t x_grid_width[MLSC_HALF_INTERVALS]; /* left half, from the edge inward */
    uint16_t y_grid_width[MLSC_HALF_INTERVALS]; /* top half, from the edge inward */
    uint16_t r_gain[MLSC_MAX_NODES];            /* row-major node gains, 10 bits */
    uint16_t gr_gain[MLSC_MAX_NODES];
    uint16_t gb_gain[MLSC_MAX_NODES];
    uint16_t b_gain[MLSC_MAX_NODES];
    uint16_t bnr_r_gain[MLSC_RADIAL_NODES]; /* radial gains, centre to corner */
    uint16_t bnr_gr_gain[MLSC_RADIAL_NODES];
    uint16_t bnr_gb_gain[MLSC_RADIAL_NODES];
    uint16_t bnr_b_gain[MLSC_RADIAL_NODES];
} mlsc_calib_table;

typedef struct {
    uint32_t img_height;
    uint32_t img_width;
    uint32_t stride; /* samples per frame row */
    uint32_t center_x;
    uint32_t center_y;
    uint32_t area_width;
    uint32_t area_height;
    uint32_t win_size; /* initial sampling window edge in pixels */
    uint32_t reserved;
    uint32_t raw_bit;
    uint32_t bayer;
    uint32_t blc_enable;
    uint32_t black_level[4];
    uint32_t gain_scale; /* radial gain format */
} rlsc_gain_cfg;

/* Register image of the mesh shading block. */
typedef struct {
    int32_t grid_rows;
    int32_t grid_cols;
    int32_t stride;
    uint16_t r_gain[MLSC_MAX_NODES];
    uint16_t gr_gain[MLSC_MAX_NODES];
    uint16_t gb_gain[MLSC_MAX_NODES];
    uint16_t b_gain[MLSC_MAX_NODES];
    int32_t x_step[MLSC_HALF_INTERVALS];
    int32_t x_inv[MLSC_HALF_INTERVALS];
    int32_t y_step[MLSC_HALF_INTERVALS];
    int32_t y_inv[MLSC_HALF_INTERVALS];
    int32_t blc_sub_enable;
    int32_t blc_add_enable;
    int32_t black_level[4];
    int32_t raw_bit;
    uint16_t bayer;
    uint8_t mesh_scale;
    uint16_t gain_unit;
} lsc_hw_cfg;

/* Writes "V4.6.1" into a buffer of at least 128 bytes. */
CALC_MESH_SHADING_EXPORT int mpi_isp_mlsc_version(char *version);

/* Mesh gains, interval widths and (chip kinds 2 and 4) radial gains of a flat field. */
CALC_MESH_SHADING_EXPORT int mpi_isp_mlsc_calibration(const uint16_t *data_in, const mlsc_calib_cfg *mlsc_cfg,
                                                      mlsc_calib_table *mlsc_table);

/* Measures every node and writes the four gain planes and mesh_scale of the table. */
CALC_MESH_SHADING_EXPORT int lsc_generate_grid_info(const uint16_t *data, const mlsc_calib_cfg *mlsc_cfg,
                                                    const lsc_grid_step_xy *grid, mlsc_calib_table *mlsc_table);

/* Measures the radial profile and writes the four bnr gain arrays. */
CALC_MESH_SHADING_EXPORT int rlsc_generate_gain_info(const uint16_t *data, const rlsc_gain_cfg *rlsc_cfg,
                                                     mlsc_calib_table *mlsc_table);

/* Finds the usable image-circle radius and replaces every cell outside it in the frame;
 * the table is used as scratch. */
CALC_MESH_SHADING_EXPORT int lsc_fisheye_calibration(uint16_t *data, const mlsc_calib_cfg *mlsc_cfg,
                                                     const lsc_grid_step_xy *grid, mlsc_calib_table *mlsc_table);

/* Applies a table to a frame as the mesh shading block does; data_out may be data_in. Refuses a
 * table whose half-side interval widths are not each 1..4096 cells (the steps the block walks)
 * and black levels above raw_bit's largest sample. */
CALC_MESH_SHADING_EXPORT int mpi_isp_mlsc_correction(const uint16_t *data_in, uint16_t *data_out,
                                                     const mlsc_calib_cfg *mlsc_cfg,
                                                     const mlsc_calib_table *mlsc_table);

/* The block's arithmetic over cell_cols x cell_rows cells. Writes nothing for registers outside
 * their ranges (printing the field): steps 1..4096, inverses 1..4095, bayer 0..3, the black level
 * switches 0 or 1, black levels 0..2^raw_bit - 1. */
CALC_MESH_SHADING_EXPORT void zxisp_lsc_hw(const uint16_t *data_in, uint16_t *data_out, uint32_t cell_cols,
                                           uint32_t cell_rows, const lsc_hw_cfg *hw_cfg);

#ifdef __cplusplus
}
#endif
