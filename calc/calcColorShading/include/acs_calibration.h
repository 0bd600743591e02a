#pragma once

/* Auto colour shading (ACS) calibration: from one flat-field RAW frame per light source
 * (up to ten) it derives the mean and maximum R/G and B/G colour-shading tables, the
 * position of every light within a family of 25 model shadings, and two luminance gain
 * tables on a 33 x 33 grid.
 *
 * The entry points have C++ linkage (their parameter types are part of the exported
 * symbols). Every one returns 0 on success and -1 on failure, printing a diagnostic line
 * on standard output. No state survives a call. */

#include <stdint.h>

#include <vector>

#include "CalcColorShadingExport.h"

namespace cv {
class Mat;
}

constexpr int ACS_LIGHT_NUM = 10;
constexpr int ACS_GRID_NUM = 33;
constexpr int ACS_LIGHT_INDEX_NUM = 64;
constexpr int ACS_PATH_LEN = 256;

/* Light-source slots; the slot number is the light type. */
enum acs_light_list : int32_t {
    ACS_LIGHT_H = 0,
    ACS_LIGHT_A = 1,
    ACS_LIGHT_D50 = 2,
    ACS_LIGHT_D65 = 3,
    ACS_LIGHT_TL84 = 4,
    ACS_LIGHT_D75 = 5,
    ACS_LIGHT_CWF = 6,
    ACS_LIGHT_U30 = 7,
    ACS_LIGHT_U35 = 8,
    ACS_LIGHT_10K = 9
};

struct isp_acs_calibration_cfg {
    char raw_path[ACS_LIGHT_NUM][ACS_PATH_LEN]; /* headerless 16-bit little-endian RAW per slot */
    char tmp_path[ACS_PATH_LEN];                /* not used by the calculation */
    int32_t light_valid[ACS_LIGHT_NUM];         /* non-zero: the slot has a RAW file */
    int32_t y_light_type[2];                    /* slots of the luminance calibration */
    int32_t bayer;                              /* 0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR */
    int32_t raw_bit;                            /* 8, 10, 12, 14 or 16 */
    int32_t img_height;                         /* 120..8192, multiple of 4 */
    int32_t img_width;                          /* 120..8192, multiple of 4 */
    int32_t grid_num_x;                         /* not read: the grid is 33 x 33 */
    int32_t grid_num_y;
    int32_t black_level[4]; /* R, upper-row G, lower-row G, B; 0..4095 */
    double model_ar_min;
    double model_ar_step;
    double model_ab_min;
    double model_ab_step;
};

struct isp_acs_attr {
    int32_t en;
    uint16_t y_strength;
    uint16_t run_interval;
    int32_t lock_en;
};

struct isp_acs_calib_param {
    int16_t light_index[ACS_LIGHT_INDEX_NUM];
    float model_ar_min;
    float model_ar_step;
    float model_ab_min;
    float model_ab_step;
    int16_t light_type_g_high;
    int16_t light_type_g_low;
};

/* Luminance gains, 10 fraction bits (1024 = 1.0); rows are the vertical nodes. */
struct isp_acs_y_shading_lut {
    uint16_t g_param_high_ct[ACS_GRID_NUM][ACS_GRID_NUM];
    uint16_t g_param_low_ct[ACS_GRID_NUM][ACS_GRID_NUM];
};

/* Reciprocals of the mean and maximum normalised colour fall-offs. */
struct isp_acs_color_shading_lut {
    float avg_rg_map[ACS_GRID_NUM][ACS_GRID_NUM];
    float avg_bg_map[ACS_GRID_NUM][ACS_GRID_NUM];
    float prof_rg_map[ACS_GRID_NUM][ACS_GRID_NUM];
    float prof_bg_map[ACS_GRID_NUM][ACS_GRID_NUM];
};

struct isp_cmos_acs {
    isp_acs_attr acs_attr;
    isp_acs_calib_param acs_calib_param;
    isp_acs_y_shading_lut acs_y_shading_lut;
    isp_acs_color_shading_lut acs_color_shading_lut;
};

struct isp_acs_point {
    int32_t x;
    int32_t y;
};

/* Point k < 10: slot k at (B/G model, R/G model); point 10: the neutral models. */
struct isp_acs_light_coordinate {
    isp_acs_point light_coord[ACS_LIGHT_NUM + 1];
};

/* Working records. Every map is a row-major plane of (img_height / 2) x (img_width / 2)
 * doubles owned by the caller of the entry point that takes the record. */
struct acs_light_avg {
    double *rg_map;
    double *bg_map;
    double *g_map;
};

struct acs_light_fusion {
    double *rg_map[ACS_LIGHT_NUM];
    double *bg_map[ACS_LIGHT_NUM];
    double *y_g_map[2];
    double *avg_rg;
    double *avg_bg;
    double *prof_rg;
    double *prof_bg;
    double *y_gain_high;
    double *y_gain_low;
    int16_t light_type_g_high;
    int16_t light_type_g_low;
};

/* Lights that form each fused map; an empty list stands for every present light. */
struct acs_src_valid {
    std::vector<acs_light_list> avg_rg_lights;
    std::vector<acs_light_list> avg_bg_lights;
    std::vector<acs_light_list> prof_rg_lights;
    std::vector<acs_light_list> prof_bg_lights;
    std::vector<acs_light_list> y_lights;
};

/* Distances in half-resolution pixels between neighbouring grid nodes; entry 0 is 0. */
struct isp_lsc_grid_step {
    uint16_t grid_num_x;
    uint16_t grid_num_y;
    uint16_t x_step[ACS_GRID_NUM];
    uint16_t y_step[ACS_GRID_NUM];
};

/* Copies "V1.0.0" into a buffer of at least 256 bytes. */
CALC_COLOR_SHADING_EXPORT int mpi_isp_acs_version(char *version);

/* Full colour shading calibration; fills the whole ACS record and the light coordinates. */
CALC_COLOR_SHADING_EXPORT int mpi_isp_acs_calibration(const isp_acs_calibration_cfg *cfg, isp_cmos_acs *acs,
                                                      isp_acs_light_coordinate *coordinate);

/* Luminance calibration from the two y_light_type slots; fills only the two luminance
 * tables and their light types. */
CALC_COLOR_SHADING_EXPORT int mpi_isp_y_shading_calibration(const isp_acs_calibration_cfg *cfg, isp_cmos_acs *acs);

/* Reads and smooths the RAW of every present slot into its three maps. */
CALC_COLOR_SHADING_EXPORT int acs_single_light_average(const isp_acs_calibration_cfg *cfg,
                                                       acs_light_avg avg[ACS_LIGHT_NUM], int light_num);

/* Combines the present lights into the fused maps. A fusion map may be the same buffer as
 * the average map it is taken from. */
CALC_COLOR_SHADING_EXPORT void acs_multi_light_fusion(const isp_acs_calibration_cfg *cfg,
                                                      const acs_light_avg avg[ACS_LIGHT_NUM],
                                                      const acs_src_valid *valid, acs_light_fusion *fusion,
                                                      int light_num);

/* The 64 light-index entries: model numbers per slot, -1 for absent slots. */
CALC_COLOR_SHADING_EXPORT int acs_calc_light_index(const isp_acs_calibration_cfg *cfg,
                                                   const acs_light_fusion *fusion,
                                                   int16_t light_index[ACS_LIGHT_INDEX_NUM], int index_num);

/* Sampling coordinates (columns, rows) of the 33 x 33 grid nodes as single-precision
 * matrices. */
CALC_COLOR_SHADING_EXPORT int resample_image_map(cv::Mat &map_x, cv::Mat &map_y, const isp_lsc_grid_step *grid);

/* Writes the four colour tables and the two luminance tables from the fused maps. */
CALC_COLOR_SHADING_EXPORT int resample_image(const isp_acs_calibration_cfg *cfg, const acs_light_fusion *fusion,
                                             const isp_lsc_grid_step *grid, isp_cmos_acs *acs);

/* Writes the two luminance tables from a high and a low gain plane. */
CALC_COLOR_SHADING_EXPORT int resample_y_image(const isp_acs_calibration_cfg *cfg, const double *high,
                                               const double *low, const isp_lsc_grid_step *grid, isp_cmos_acs *acs);

/* Luminance gain planes from the two y_light_type RAW files. */
CALC_COLOR_SHADING_EXPORT int y_shading_calibration(const isp_acs_calibration_cfg *cfg, double *high, double *low,
                                                    int16_t &high_type, int16_t &low_type);
