#pragma once

/* Noise calibration: per-ISO photon-transfer lines (variance = k * mean + b) from flat-field
 * RAW frames, the curves of k and b over ISO and the sensor noise profiles.
 *
 * The records are shared verbatim with the calibration tool. Operations return the codes
 * 0 success, 1 allocation failure, 2 unreadable RAW or unusable noise data, 3 null argument
 * or value out of range, 5 zero frame size, -1 a message that cannot be formatted. User
 * messages are appended to the result's 260-byte message text; other diagnostics and the
 * trace go to the standard output. */

#include <stdint.h>
#include <stdio.h>

#include <atomic>
#include <utility>
#include <vector>

#include "CalcNoiseExport.h"

#define NR_MAX_BLOCK 24
#define NR_MAX_ISO 16
#define NR_PATH_LEN 260
#define NR_MSG_LEN 260
#define NR_COEF_NUM 16

struct nr_block_rect {
    int16_t x;
    int16_t y;
    int16_t w;
    int16_t h;
};

struct nr_iso_info {
    int iso;
    char bright_path[NR_PATH_LEN];
    char dark_path[NR_PATH_LEN];
    char black_path[NR_PATH_LEN];
    int blc[4]; /* R, Gr, Gb, B in sample units */
    int frame_num;
};

struct nr_calibration {
    int reserved;
    nr_block_rect block_rect[NR_MAX_BLOCK];
    int block_num;
    int width;
    int height;
    int bit_depth;
    int bayer_pattern; /* 0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR */
    int raw_byte;
    int fit_degree;
    uint8_t iso_ext_enable;
    int again_max; /* 1024 = 1x */
    nr_iso_info iso_info[NR_MAX_ISO];
    int iso_num;
    int dcg_level;
};

struct calib_tmp_result {
    struct {
        double k;
        double b;
    } kb[4];
};

/* coef_calib: [0] DCG level; [1..5] over-DCG k slope, k intercept, b quadratic, b linear,
 * b constant; [6..10] the under-DCG curves alike; [11] the fit limit. */
struct nr_calibration_res {
    calib_tmp_result kb[NR_MAX_ISO];
    int iso_value[NR_MAX_ISO];
    int iso_num;
    double coef_calib[NR_COEF_NUM];
    int coef_num;
    double msg_num;
    char msg[NR_MSG_LEN];
    std::vector<std::pair<int, double>> plot_points;
};

struct nr_calibration_convin {
    calib_tmp_result kb[NR_MAX_ISO];
    int iso_value[NR_MAX_ISO];
    int iso_num;
    int again_max;
    int dcg_level;
};

struct nr_calibration_convout {
    double coef_calib[NR_COEF_NUM];
    int coef_num;
};

struct noise_profile {
    uint8_t no_max_iso;
    int upper_iso;
    int dcg_iso;
    float coef[10];
};

/* Progress of the running calibration: ISO records walked so far. */
CALC_NOISE_EXPORT extern std::atomic<int32_t> iso_num_cur;

extern "C" CALC_NOISE_EXPORT int NRCalib_Version(char *version);

CALC_NOISE_EXPORT int GetNRCurIsoNum();

/* Checks */
CALC_NOISE_EXPORT int nr_calib_checkcalibparm(const nr_calibration *nr_calib, nr_calibration_res *nr_calib_res);
CALC_NOISE_EXPORT int para_check(nr_calibration *nr_calib, int iso_idx, nr_calibration_res *nr_calib_res);
CALC_NOISE_EXPORT int nr_calib_check(int width, int height, int bayer_pattern, int raw_byte, int fit_degree,
                                     int block_num, int frame_num, nr_calibration_res *nr_calib_res,
                                     const nr_block_rect *block_rect);
CALC_NOISE_EXPORT int calc_frame_num(const char *path, int *frame_num, int raw_byte, int width, int height);
CALC_NOISE_EXPORT int frame_num_check(const char *dark_path, const char *bright_path, int frame_num, int raw_byte,
                                      int width, int height, nr_calibration_res *nr_calib_res);
CALC_NOISE_EXPORT int check_iso(nr_calibration_res *nr_calib_res, int iso);
CALC_NOISE_EXPORT int check_iso(nr_calibration_res *nr_calib_res, const std::vector<double> &values, int n);

/* Statistics of one ISO */
CALC_NOISE_EXPORT void *malloc_s(long long size);
CALC_NOISE_EXPORT int read_raw_blc(uint16_t *dst, int width, int height, FILE *fp, int raw_byte);
/* Statistics of one rectangle of a frame pair: 0; 3 (after a line naming the argument, the
 * outputs untouched) for a missing buffer or a rectangle that is not inside the frame. */
CALC_NOISE_EXPORT int cacl_ave_var_rect(int x, int y, int w, int h, const uint16_t *frame_a,
                                        const uint16_t *frame_b, int bayer_pattern, int width, int height,
                                        int bit_depth, double *means, double *vars);
CALC_NOISE_EXPORT int cacl_ave_var_frames2(uint16_t *frame_a, uint16_t *frame_b, double *buf_avg, double *buf_var,
                                           FILE *fp, const nr_calibration *nr_calib, int iso_idx);
CALC_NOISE_EXPORT int cacl_ave_var_frames(uint16_t *frame_a, uint16_t *frame_b, FILE *fp,
                                          const nr_calibration *nr_calib, int iso_idx, int offset, double *means,
                                          double *vars, nr_calibration_res *nr_calib_res);
CALC_NOISE_EXPORT int black_level(nr_calibration *nr_calib, int iso_idx, FILE *fp_black, uint16_t *frame_a,
                                  uint16_t *frame_b, double *means, double *vars, nr_calibration_res *nr_calib_res);
CALC_NOISE_EXPORT int cacl_ave_avr(nr_calibration *nr_calib, int iso_idx, calib_tmp_result *tmp_result, int base_iso,
                                   FILE *fp_dark, FILE *fp_bright, FILE *fp_black, uint16_t *frame_a,
                                   uint16_t *frame_b, double *means, double *vars, nr_calibration_res *nr_calib_res);
CALC_NOISE_EXPORT int nr_calib_main_call2_raw(nr_calibration *nr_calib, int iso_idx, calib_tmp_result *tmp_result,
                                              int base_iso, nr_calibration_res *nr_calib_res);
CALC_NOISE_EXPORT int fit_kb(const nr_calibration *nr_calib, int iso_idx, int base_iso, const double *means,
                             const double *vars, calib_tmp_result *tmp_result);
CALC_NOISE_EXPORT bool fitting2(const std::vector<double> &x, const std::vector<double> &y, double &k, double &b,
                                int bit_depth);

/* Curves over ISO */
CALC_NOISE_EXPORT int get_base_iso(const nr_calibration *nr_calib, nr_calibration_res *nr_calib_res, int &base_iso);
CALC_NOISE_EXPORT void print_vector(const std::vector<double> &values);
/* The fits give coefficients that are not numbers for points that are none, and the constrained
 * ones also for a constraint point of yc 0 or below. */
CALC_NOISE_EXPORT void m_fit2(const std::vector<double> &x, const std::vector<double> &y, std::vector<double> &out);
CALC_NOISE_EXPORT void m_fit3(const std::vector<double> &x, const std::vector<double> &y, std::vector<double> &out);
CALC_NOISE_EXPORT void m_c_fit2(const std::vector<double> &x, const std::vector<double> &y, double xc, double yc,
                                std::vector<double> &out);
CALC_NOISE_EXPORT void m_c_fit3(const std::vector<double> &x, const std::vector<double> &y, double xc, double yc,
                                std::vector<double> &out);
CALC_NOISE_EXPORT int abnorm_iso(nr_calibration_res *nr_calib_res, calib_tmp_result *tmp_result,
                                 const std::vector<double> &k, const std::vector<double> &b,
                                 const std::vector<double> &iso);
CALC_NOISE_EXPORT void cacl_k_b_iso_min(nr_calibration_res *nr_calib_res, const std::vector<double> &k,
                                        const std::vector<double> &b, const std::vector<double> &iso,
                                        std::vector<double> &k_coef, std::vector<double> &b_coef);
CALC_NOISE_EXPORT int cacl_k_b(int n, const std::vector<double> &k, const std::vector<double> &b,
                               const std::vector<double> &iso, int fit_limit, int dcg_level,
                               calib_tmp_result *tmp_result, nr_calibration_res *nr_calib_res);

/* The run and the conversion */
CALC_NOISE_EXPORT void cacl_tmp_result(nr_calibration *nr_calib, nr_calibration_res *nr_calib_res,
                                       calib_tmp_result *tmp_result, int base_iso);
CALC_NOISE_EXPORT int nr_calib_main_call2_raw_wrap0(nr_calibration *nr_calib, nr_calibration_res *nr_calib_res);
CALC_NOISE_EXPORT int NrCalibMainCall2Raw_wrap(nr_calibration *nr_calib, nr_calibration_res *nr_calib_res);
CALC_NOISE_EXPORT int NrCalib_conv(nr_calibration_convin *conv_in, nr_calibration_convout *conv_out);

/* Noise profiles */
CALC_NOISE_EXPORT noise_profile parse_noise_profile(std::vector<float> coef);
/* A profile is usable with no_max_iso 0 or 1, upper_iso 1..6553600, dcg_iso 0..6553600 and finite
 * coefficients at most 1e6 in size.
 * k and b of the profile at iso into kb; kb is left as it is for an ISO outside 0..6553600 or a
 * profile that is not usable. */
CALC_NOISE_EXPORT void get_sensor_kbmap(float iso, noise_profile profile, float *kb);
CALC_NOISE_EXPORT float get_up_b_frm_k(float k, float factor, int sensor_type);
CALC_NOISE_EXPORT float get_dn_b_frm_k(float k, float factor, int sensor_type);
CALC_NOISE_EXPORT float get_up_b(float k, float unused, float factor, int sensor_type);
CALC_NOISE_EXPORT float get_dn_b(float k, float unused, float factor, int sensor_type);
CALC_NOISE_EXPORT float get_b_value_frm_k(float k, noise_profile profile);
/* The mean score (0..100) over iso_from .. iso_to; -1 for a range that is empty or not within
 * 0..6553600, or a profile that is not usable. */
CALC_NOISE_EXPORT float get_score_from_sensor(int iso_from, int iso_to, noise_profile profile, int sensor_type);
/* The first ISO from iso_from below iso_to where k or b leaves its bounds, else iso_to (also for
 * an empty range); -1 for an iso_from or iso_to outside 0..6553600, or a profile that is not usable. */
CALC_NOISE_EXPORT int get_kb_maxrange_iso(int iso_from, int iso_to, noise_profile profile);
CALC_NOISE_EXPORT noise_profile get_imx485_noiseprofile();
CALC_NOISE_EXPORT noise_profile get_os08b_noiseprofile();
CALC_NOISE_EXPORT noise_profile get_os08b_snap_noiseprofile();
CALC_NOISE_EXPORT noise_profile get_os08a_noiseprofile();
CALC_NOISE_EXPORT noise_profile get_kestrel_noiseprofile();
