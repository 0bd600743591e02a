#pragma once

/* Local black level: 33 x 33 meshes of the smoothed black level of each Bayer channel from
 * dark RAW frames, and the bit-exact model of the correction block that applies them.
 *
 * Samples are moved into a 16-bit domain (shifted left by 16 - raw_bit); meshes, offsets and
 * means are in that domain. Channels: 0 R, 1 Gr, 2 Gb, 3 B; bayer 0 RGGB, 1 GRBG, 2 GBRG,
 * 3 BGGR. Entry points return 0 or -1 and leave their diagnostic in g_debug_info; the model
 * prints to the standard output. Calls on different threads share no state: the diagnostic and
 * the dither state are the calling thread's own. */

#include <stdint.h>

#include "CalcLocalBlackLevelExport.h"

#define LBLC_GRID 33
#define LBLC_NODES (LBLC_GRID * LBLC_GRID)
#define LBLC_DEBUG_INFO_LEN 256

struct isp_lblc_roi {
    uint32_t x;
    uint32_t y;
    uint32_t width;
    uint32_t height;
};

struct isp_lblc_calibration_cfg {
    const char *raw_file_path;
    int32_t frame_num; /* 1..256 */
    int32_t bayer;     /* 0..3 */
    uint32_t raw_bit;  /* 8, 10, 12, 14 or 16 */
    int32_t img_height; /* 88..8192, multiple of 4 */
    int32_t img_width;  /* 120..8192, multiple of 4 */
    uint8_t roi_enable;
    isp_lblc_roi roi;
};

struct isp_lblc_attr {
    uint8_t enable;
    uint16_t strength; /* 256 = 1.0 */
};

struct isp_lblc_lut {
    uint16_t offset_r;
    uint16_t offset_gr;
    uint16_t offset_gb;
    uint16_t offset_b;
    uint16_t mesh_blc_r[LBLC_NODES]; /* row-major, row 0 at the top */
    uint16_t mesh_blc_gr[LBLC_NODES];
    uint16_t mesh_blc_gb[LBLC_NODES];
    uint16_t mesh_blc_b[LBLC_NODES];
};

struct isp_cmos_lblc {
    isp_lblc_attr lblc_attr;
    isp_lblc_lut lblc_lut;
};

/* Working buffers of one calibration. */
struct lblc_proc {
    int32_t *sum_plane;   /* img_width x img_height */
    int32_t *ch_plane[4]; /* (img_width / 2) x (img_height / 2) each */
    int32_t ch_mean[4];
};

struct isp_lblc_grid_step {
    uint16_t grid_num_x;
    uint16_t grid_num_y;
    int16_t step_x[LBLC_GRID]; /* entry 0 is 0; distances in channel-plane samples */
    int16_t step_y[LBLC_GRID];
};

/* Register image of the correction block. */
struct local_blc_hw_cfg {
    uint8_t enable;
    uint8_t dither_enable;
    int32_t bayer;
    uint16_t bit_width;
    uint8_t shift;
    uint16_t strength;
    int16_t x_offset;
    uint16_t grid_num_x;
    int16_t y_offset;
    uint16_t grid_num_y;
    uint16_t reserved;
    uint16_t step_x[32];
    uint16_t step_y[16];
    uint16_t inv_step_x[32];
    uint16_t inv_step_y[16];
    uint16_t lut[4][LBLC_NODES];
    uint16_t mean[4];
    uint8_t roi_enable;
    isp_lblc_roi roi;
};

/* The last diagnostic a function of the library wrote on the calling thread; the calibration and
 * the correction empty it when they start, so that it holds only their own call's texts. */
CALC_LOCAL_BLACK_LEVEL_EXPORT extern thread_local char g_debug_info[LBLC_DEBUG_INFO_LEN];
/* State of the calling thread's dither generator (0 or 1 each). */
CALC_LOCAL_BLACK_LEVEL_EXPORT extern thread_local uint16_t RegPrev[15];

CALC_LOCAL_BLACK_LEVEL_EXPORT int32_t mpi_isp_lblc_version(char *version);
CALC_LOCAL_BLACK_LEVEL_EXPORT int32_t mpi_isp_lblc_get_debug_info(char *info);
CALC_LOCAL_BLACK_LEVEL_EXPORT int32_t mpi_isp_lblc_calibration(const isp_lblc_calibration_cfg *lblc_cfg,
                                                               isp_cmos_lblc *lblc_table);
CALC_LOCAL_BLACK_LEVEL_EXPORT int32_t lblc_calibration_read_and_split_frames(const isp_lblc_calibration_cfg *lblc_cfg,
                                                                             lblc_proc *proc);
CALC_LOCAL_BLACK_LEVEL_EXPORT void lblc_calibration_image_process(const isp_lblc_calibration_cfg *lblc_cfg,
                                                                  lblc_proc *proc);
CALC_LOCAL_BLACK_LEVEL_EXPORT void resample_image(const isp_lblc_calibration_cfg *lblc_cfg, const lblc_proc *proc,
                                                  const isp_lblc_grid_step *grid, isp_cmos_lblc *lblc_table);

CALC_LOCAL_BLACK_LEVEL_EXPORT int32_t mpi_isp_lblc_correction(const isp_lblc_calibration_cfg *lblc_cfg,
                                                              const isp_cmos_lblc *lblc_table, uint16_t *raw_out);
CALC_LOCAL_BLACK_LEVEL_EXPORT void get_line_blc(int32_t row, int32_t width, uint16_t *line_blc, int32_t ch_even,
                                                int32_t ch_odd, const local_blc_hw_cfg *cfg);
CALC_LOCAL_BLACK_LEVEL_EXPORT void lblc_line_processing(const uint32_t *line_in, uint32_t *line_out, int32_t width,
                                                        int32_t row, const uint16_t *line_blc, int32_t ch_even,
                                                        int32_t ch_odd, const local_blc_hw_cfg *cfg);
CALC_LOCAL_BLACK_LEVEL_EXPORT int32_t bilinear_interp_func(const uint16_t *mesh, int32_t cell_row, int32_t cell_col,
                                                           int32_t row_len, int32_t dist_x, int32_t dist_y,
                                                           int32_t inv_step_x, int32_t inv_step_y, int32_t max_value);
CALC_LOCAL_BLACK_LEVEL_EXPORT uint16_t random_data(uint16_t *state);
CALC_LOCAL_BLACK_LEVEL_EXPORT uint16_t local_blc_processing(uint32_t sample, int32_t mean, uint16_t blc,
                                                            const local_blc_hw_cfg *cfg, bool apply);
CALC_LOCAL_BLACK_LEVEL_EXPORT void copy_input_line(const uint32_t *src, uint32_t *dst, int32_t count);
CALC_LOCAL_BLACK_LEVEL_EXPORT void reg_prev_init_1(uint16_t *values, int32_t count);

extern "C" {
CALC_LOCAL_BLACK_LEVEL_EXPORT int32_t isp_local_blc_correction(const uint32_t *data_in, uint32_t *data_out,
                                                               const isp_lblc_calibration_cfg *lblc_cfg,
                                                               const isp_cmos_lblc *lblc_table);
CALC_LOCAL_BLACK_LEVEL_EXPORT void isp_local_blc_hw(const uint32_t *data_in, uint32_t *data_out, int32_t width,
                                                    int32_t height, const local_blc_hw_cfg *cfg);
CALC_LOCAL_BLACK_LEVEL_EXPORT void isp_dither(const uint32_t *bayer_in, uint32_t *bayer_out, int32_t width,
                                              int32_t height, const local_blc_hw_cfg *cfg);
}
